// Watches the files of the open documents and tells when another program changed one.
// A program that saves by writing a new file and renaming it over the old one leaves
// the watcher watching nothing: the file is watched again as soon as it is back.
#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

class CTambloGUIDoc;

class DiskWatch : public QObject {
  Q_OBJECT
 public:
  // Changes are told this long after the last notice, so one save is one change.
  static constexpr int kSettleMs = 150;

  explicit DiskWatch(QObject* parent = nullptr);
  // Watches the file of `doc` as long as the document lives, wherever it is saved.
  void watch(CTambloGUIDoc* doc);

 signals:
  // The file of `doc` was written or replaced; whether its bytes changed is the
  // document's to tell.
  void touched(CTambloGUIDoc* doc);

 private:
  void follow(CTambloGUIDoc* doc, const QString& path);
  void forget(CTambloGUIDoc* doc);
  void onFileChanged(const QString& path);
  void onDirectoryChanged(const QString& directory);
  void tellPending();
  void watchAgain(const QString& path);

  QFileSystemWatcher watcher_;
  QHash<CTambloGUIDoc*, QString> files_;  // each document's path as watched
  QSet<CTambloGUIDoc*> pending_;
  QTimer settle_;
  bool telling_ = false;  // a question about a change is open: later ones wait for it
};
