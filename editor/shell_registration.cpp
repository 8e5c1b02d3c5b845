#include "shell_registration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <vector>

#include "commands.h"
#include "pictures.h"
#include "string_table.h"

namespace {

QString DataHome() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString IconName() {
  return ScriptMimeType().replace(QLatin1Char('/'), QLatin1Char('-'));
}

QString IconPath(int size, const QString& kind, const QString& name) {
  return QStringLiteral("%1/icons/hicolor/%2x%2/%3/%4.png")
      .arg(DataHome())
      .arg(size)
      .arg(kind, name);
}

QByteArray ResourceBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program of an Exec line: quoted, with the quoting's escapes, then the
// string escapes of the file format, then field codes kept literal.
QString DesktopExecQuoted(const QString& executable) {
  QString quoted;
  for (const QChar c : executable) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\')) {
      quoted += QLatin1Char('\\');
    }
    quoted += c;
  }
  quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The installed desktop entry, with the program named by its full path: a user's
// registration must work whether or not the editor is on the PATH.
QByteArray DesktopEntry(const QString& executable) {
  QStringList lines = QString::fromUtf8(ResourceBytes(QStringLiteral(":/res/TambloGUI.desktop")))
                          .split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.startsWith(QLatin1String("Exec="))) {
      line = QStringLiteral("Exec=") + DesktopExecQuoted(executable) + QLatin1Char(' ') +
             line.section(QLatin1Char(' '), 1);
    }
  }
  return lines.join(QLatin1Char('\n')).toUtf8();
}

enum class Written { Unchanged, Changed, Failed };

Written WriteIfDifferent(const QString& path, const QByteArray& bytes) {
  QFile old(path);
  if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes) {
    return Written::Unchanged;
  }
  if (!QDir().mkpath(QFileInfo(path).path())) {
    return Written::Failed;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    return Written::Failed;
  }
  return Written::Changed;
}

// The desktop reads the MIME database's caches, not the packages themselves. They
// are rebuilt before we go on, so the next start sees the type as ours.
void RefreshDatabases() {
  const struct {
    const char* program;
    const char* dir;
  } tools[] = {{"update-mime-database", "/mime"}, {"update-desktop-database", "/applications"}};
  for (const auto& tool : tools) {
    const QString program = QStandardPaths::findExecutable(QLatin1String(tool.program));
    if (!program.isEmpty()) {
      QProcess process;
      process.start(program, {DataHome() + QLatin1String(tool.dir)});
      process.waitForFinished();
    }
  }
}

// Whether a MIME type other than ours claims "*.tmb" in the user's or the system's
// database.
bool TakenByAnotherType() {
  const QString name = QStringLiteral("a") + DocString(DocField::FilterExt);
  for (const QMimeType& type : QMimeDatabase().mimeTypesForFileName(name)) {
    if (type.name() != ScriptMimeType()) {
      return true;
    }
  }
  return false;
}

// A file of the registration and the resource it copies.
struct UserFile {
  QString path;
  QString resource;
};

std::vector<UserFile> UserFiles() {
  const QString app = LoadString(AFX_IDS_APP_TITLE);
  std::vector<UserFile> files;
  for (int size : {32, 16}) {
    files.push_back({IconPath(size, QStringLiteral("apps"), app), IconFile(IDR_MAINFRAME, size)});
    files.push_back(
        {IconPath(size, QStringLiteral("mimetypes"), IconName()), IconFile(IDR_TAMBTYPE, size)});
  }
  files.push_back({UserMimePackagePath(), QStringLiteral(":/res/TambloGUI.Document.xml")});
  files.push_back({UserDesktopEntryPath(), QStringLiteral(":/res/TambloGUI.desktop")});
  return files;
}

QByteArray Contents(const UserFile& file, const QString& executable) {
  return file.path == UserDesktopEntryPath() ? DesktopEntry(executable)
                                             : ResourceBytes(file.resource);
}

}  // namespace

QString ScriptMimeType() {
  return QStringLiteral("application/x-tamblogui-document");
}

QString UserMimePackagePath() {
  return DataHome() + QStringLiteral("/mime/packages/") + DocString(DocField::RegFileTypeId) +
         QStringLiteral(".xml");
}

QString UserDesktopEntryPath() {
  return DataHome() + QStringLiteral("/applications/TambloGUI.desktop");
}

bool RegisterShellFileTypes(const QString& executable) {
  if (TakenByAnotherType()) {
    return false;
  }
  bool changed = false;
  for (const UserFile& file : UserFiles()) {
    const Written result = WriteIfDifferent(file.path, Contents(file, executable));
    if (result == Written::Failed) {
      return false;  // the rest of the registration is left out quietly
    }
    changed = changed || result == Written::Changed;
  }
  if (changed) {
    RefreshDatabases();
  }
  return true;
}

void UnregisterShellFileTypes() {
  bool removed = false;
  for (const UserFile& file : UserFiles()) {
    removed = QFile::remove(file.path) || removed;
  }
  if (removed) {
    RefreshDatabases();
  }
}
