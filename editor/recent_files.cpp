/*
 * Keeps a bounded list of absolute paths, newest first, and shortens a path for display. add,
 * remove and clear change only the list in memory; load and save copy it from and to numbered
 * settings entries, so a change is stored only once save is called. Listeners follow the list
 * through changed().
 */
#include "recent_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString EntryName(int index) {
  return QStringLiteral("File%1").arg(index + 1);
}

bool SameFile(const QString& a, const QString& b) {
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

}  // namespace

QString RecentFileDisplayName(const QString& path, const QString& currentDir, int maxLength) {
  const QFileInfo info(path);
  if (QFileInfo(info.path()) == QFileInfo(currentDir)) {
    return info.fileName();
  }
  const QString full = QDir::fromNativeSeparators(path);
  const QStringList parts = full.split(QLatin1Char('/'));
  // With fewer than four parts there is no middle directory to leave out.
  if (full.size() <= maxLength || parts.size() < 4) {
    return QDir::toNativeSeparators(full);
  }
  // Keep the first directory (with the root) and as many of the last ones as fit.
  const QString head = parts[0] + QLatin1Char('/') + parts[1] + QStringLiteral("/...");
  QString tail = parts.last();
  for (qsizetype i = parts.size() - 2; i > 1; --i) {
    // The two 1s are slashes. For "/home/ann/work/scripts/site.tmb" and 30, "scripts" fits
    // (9+1+7+1+8 = 26) but "work" does not (9+1+4+1+16 = 31), giving "/home/.../scripts/site.tmb".
    // The file name is kept whatever its length.
    if (head.size() + 1 + parts[i].size() + 1 + tail.size() > maxLength) {
      break;
    }
    tail = parts[i] + QLatin1Char('/') + tail;
  }
  return QDir::toNativeSeparators(head + QLatin1Char('/') + tail);
}

RecentFileList::RecentFileList(int size, QObject* parent) : QObject(parent), size_(size) {}

void RecentFileList::load(QSettings& settings) {
  paths_.clear();
  settings.beginGroup(kSection);
  for (int i = 0; i < size_; ++i) {
    const QString path = settings.value(EntryName(i)).toString();
    if (!path.isEmpty()) {
      paths_.append(path);
    }
  }
  settings.endGroup();
  emit changed();
}

void RecentFileList::save(QSettings& settings) const {
  settings.beginGroup(kSection);
  for (int i = 0; i < size_; ++i) {
    if (i < paths_.size()) {
      settings.setValue(EntryName(i), paths_[i]);
    } else {
      // Unused slots are removed, or entries dropped from the list would come back on the next
      // load.
      settings.remove(EntryName(i));
    }
  }
  settings.endGroup();
}

void RecentFileList::add(const QString& path) {
  const QString full = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  paths_.removeIf([&](const QString& old) { return SameFile(old, full); });
  paths_.prepend(full);
  while (paths_.size() > size_) {
    paths_.removeLast();
  }
  emit changed();
}

void RecentFileList::remove(int index) {
  if (index >= 0 && index < paths_.size()) {
    paths_.removeAt(index);
    emit changed();
  }
}

void RecentFileList::clear() {
  paths_.clear();
  emit changed();
}
