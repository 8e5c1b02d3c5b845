// Where the backups of unsaved documents live: one directory per running editor,
// locked while it runs, so that an editor beside it never takes them for left over.
#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// $XDG_STATE_HOME/TambloGUI, or ~/.local/state/TambloGUI.
QString BackupRoot();

// The backups of an editor that ended without removing them. Holding this keeps its
// directory locked, so a second editor starting beside us does not offer them too.
struct LeftBackups {
  QString directory;
  std::unique_ptr<QLockFile> lock;
  QStringList files;
};

class BackupStore {
 public:
  explicit BackupStore(const QString& root = BackupRoot());
  // Our backups and directory go with us: the documents they keep are being closed.
  ~BackupStore();
  BackupStore(const BackupStore&) = delete;
  BackupStore& operator=(const BackupStore&) = delete;

  // A file name of our own for one more document's backup.
  QString newBackupFile();
  // The backups of editors that are gone, oldest directory first.
  std::vector<LeftBackups> leftBehind() const;

 private:
  QString root_;
  QString directory_;
  QLockFile lock_;
  int serial_ = 0;
};

// Removes the directory of `left` with all it holds.
void RemoveLeftBackups(LeftBackups& left);
