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
