// Our own viewer of the compiled syntax help: shows its default topic and follows
// its links inside the file.
#pragma once

#include <QTextBrowser>
#include <memory>

class ChmFile;

class CHelpWindow : public QTextBrowser {
  Q_OBJECT
 public:
  explicit CHelpWindow(QWidget* parent = nullptr);
  ~CHelpWindow() override;

  // Opens `path` and shows its default topic; false, showing nothing new, when the
  // file cannot be read.
  bool openFile(const QString& path);

  QVariant loadResource(int type, const QUrl& name) override;

 private:
  std::unique_ptr<ChmFile> file_;
};
