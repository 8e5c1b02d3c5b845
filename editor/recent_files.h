// The recent-file list, kept in the settings' section "Recent File List".
#pragma once

#include <QObject>
#include <QStringList>

class QSettings;

// How the File menu shows a recent file: the bare name when it lies in
// `currentDir`, else its path, shortened to about `maxLength` characters by
// leaving out middle directories ("/home/.../scripts/site.tmb").
QString RecentFileDisplayName(const QString& path, const QString& currentDir, int maxLength = 30);

class RecentFileList : public QObject {
  Q_OBJECT
 public:
  explicit RecentFileList(int size, QObject* parent = nullptr);

  void load(QSettings& settings);
  void save(QSettings& settings) const;

  // Puts `path` first, dropping an older entry of the same file and the oldest
  // entry when the list is full.
  void add(const QString& path);
  void remove(int index);
  void clear();
  const QStringList& paths() const { return paths_; }

 signals:
  void changed();

 private:
  int size_;
  QStringList paths_;
};
