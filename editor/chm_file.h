// Read access to a compiled help file through chmlib.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

struct chmFile;

class ChmFile {
 public:
  // Null when the file cannot be read as compiled help (missing, damaged, or no
  // chmlib in this build).
  static std::unique_ptr<ChmFile> Open(const QString& path);
  ~ChmFile();
  ChmFile(const ChmFile&) = delete;
  ChmFile& operator=(const ChmFile&) = delete;

  // The bytes of the object at `objectPath` ("/html/intro.htm"); empty when absent.
  QByteArray read(const QString& objectPath) const;
  // From the system record: the default topic as an object path, and the title.
  QString defaultTopic() const { return defaultTopic_; }
  QString title() const { return title_; }

 private:
  explicit ChmFile(chmFile* handle);

  chmFile* handle_;
  QString defaultTopic_;
  QString title_;
};
