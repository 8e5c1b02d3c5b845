/*
 * Gathers file and directory notices and tells them per document. A notice that concerns a
 * document puts it into pending_ and restarts the settle timer; when that runs out, tellPending()
 * empties the set through touched(). Documents may share a file or directory, so a watch goes only
 * with its last user.
 */
#include "disk_watch.h"

#include <QFileInfo>
#include <algorithm>

#include "document.h"

DiskWatch::DiskWatch(QObject* parent) : QObject(parent) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &DiskWatch::tellPending);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &DiskWatch::onFileChanged);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &DiskWatch::onDirectoryChanged);
}

void DiskWatch::watch(CTambloGUIDoc* doc) {
  follow(doc, doc->pathName());
  connect(doc, &CTambloGUIDoc::pathNameChanged, this,
          [this, doc](const QString& path) { follow(doc, path); });
  // Only the QObject part of the document is left by now, so forget() uses the pointer just as a
  // key.
  connect(doc, &QObject::destroyed, this, [this, doc] { forget(doc); });
}

void DiskWatch::follow(CTambloGUIDoc* doc, const QString& path) {
  forget(doc);
  if (path.isEmpty())
    return;
  files_.insert(doc, path);
  watchAgain(path);
  // The directory tells when a file renamed over the old one arrives.
  watcher_.addPath(QFileInfo(path).absolutePath());
}

void DiskWatch::forget(CTambloGUIDoc* doc) {
  pending_.remove(doc);
  // Taken out before the others are listed, or the document's own path would keep its watch alive.
  const QString path = files_.take(doc);
  if (path.isEmpty())
    return;
  const QList<QString> others = files_.values();
  if (!others.contains(path))
    watcher_.removePath(path);
  const QString directory = QFileInfo(path).absolutePath();
  const bool dirStillUsed = std::any_of(others.begin(), others.end(), [&](const QString& other) {
    return QFileInfo(other).absolutePath() == directory;
  });
  if (!dirStillUsed)
    watcher_.removePath(directory);
}

void DiskWatch::watchAgain(const QString& path) {
  if (!watcher_.files().contains(path) && QFileInfo::exists(path))
    watcher_.addPath(path);
}

void DiskWatch::onFileChanged(const QString& path) {
  for (auto it = files_.cbegin(); it != files_.cend(); ++it) {
    if (it.value() == path)
      pending_.insert(it.key());
  }
  // Restarts a running timer: notices at 0 and 100 ms are told together at 250 ms.
  settle_.start();
}

void DiskWatch::onDirectoryChanged(const QString& directory) {
  // Only a file that the watcher lost can have come back; the others tell for
  // themselves, and a busy directory costs no reads.
  const QStringList watched = watcher_.files();
  for (auto it = files_.cbegin(); it != files_.cend(); ++it) {
    if (!watched.contains(it.value()) && QFileInfo(it.value()).absolutePath() == directory &&
        QFileInfo::exists(it.value()))
      pending_.insert(it.key());
  }
  if (!pending_.isEmpty())
    settle_.start();
}

void DiskWatch::tellPending() {
  // Reached when a slot of touched() runs an event loop; pending documents wait another interval.
  if (telling_) {
    settle_.start();
    return;
  }
  telling_ = true;
  while (!pending_.isEmpty()) {
    CTambloGUIDoc* doc = *pending_.begin();
    // Removed before the signal, so that a change arriving during it can queue the document again.
    pending_.erase(pending_.begin());
    watchAgain(files_.value(doc));
    emit touched(doc);  // may ask the user; a document closed meanwhile leaves pending_
  }
  telling_ = false;
}
