#include "backup_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

namespace {

constexpr char kLockName[] = "lock";
constexpr char kBackupFilter[] = "*.backup";

QString sessionName() {
  return QStringLiteral("%1-%2")
      .arg(QCoreApplication::applicationPid())
      .arg(QDateTime::currentMSecsSinceEpoch());
}

}  // namespace

QString BackupRoot() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  // XDG base directories must be absolute; a relative one is ignored.
  if (state.isEmpty() || QDir::isRelativePath(state))
    state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/TambloGUI");
}

BackupStore::BackupStore(const QString& root)
    : root_(root),
      directory_(root + QLatin1Char('/') + sessionName()),
      lock_(directory_ + QLatin1Char('/') + QLatin1String(kLockName)) {
  // Private: the backups hold the user's unsaved text.
  if (QDir().mkpath(directory_)) {
    QFile::setPermissions(directory_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    lock_.tryLock(0);
  }
}

BackupStore::~BackupStore() {
  lock_.unlock();
  QDir(directory_).removeRecursively();
}

QString BackupStore::newBackupFile() {
  if (!lock_.isLocked()) {  // the directory could not be made at start: try again
    QDir().mkpath(directory_);
    lock_.tryLock(0);
  }
  return directory_ + QStringLiteral("/%1.backup").arg(++serial_);
}

std::vector<LeftBackups> BackupStore::leftBehind() const {
  std::vector<LeftBackups> found;
  const QDir root(root_);
  for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                            QDir::Time | QDir::Reversed)) {
    const QString directory = root.filePath(name);
    if (directory == directory_)
      continue;
    auto lock =
        std::make_unique<QLockFile>(directory + QLatin1Char('/') + QLatin1String(kLockName));
    // Only a process that is gone leaves its lock to us, however old the lock is.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
      continue;
    QStringList files;
    for (const QString& file :
         QDir(directory).entryList({QLatin1String(kBackupFilter)}, QDir::Files, QDir::Name))
      files.append(QDir(directory).filePath(file));
    found.push_back({directory, std::move(lock), files});
  }
  return found;
}

void RemoveLeftBackups(LeftBackups& left) {
  left.files.clear();
  left.lock->unlock();
  // With the temporary of a backup the editor was killed in the middle of writing.
  QDir(left.directory).removeRecursively();
}
