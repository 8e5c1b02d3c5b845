/*
 * Shows topics of a compiled help file by serving "chm:" addresses from the open ChmFile in
 * loadResource, which the text browser calls for pages and pictures.
 */
#include "help_window.h"

#include <QUrl>

#include "chm_file.h"
#include "commands.h"
#include "pictures.h"

namespace {

const QString kScheme = QStringLiteral("chm");

}  // namespace

CHelpWindow::CHelpWindow(QWidget* parent) : QTextBrowser(parent) {
  setWindowIcon(AppIcon(IDR_MAINFRAME));
  resize(720, 560);
}

CHelpWindow::~CHelpWindow() = default;

bool CHelpWindow::openFile(const QString& path) {
  std::unique_ptr<ChmFile> file = ChmFile::Open(path);
  if (!file) {
    return false;
  }
  file_ = std::move(file);
  setWindowTitle(file_->title());
  QUrl topic;
  topic.setScheme(kScheme);
  topic.setPath(file_->defaultTopic());
  clearHistory();
  // Topic addresses do not name the file, so the same topic in a newly opened file would count as
  // already shown; emptying the source first forces a load.
  setSource(QUrl());
  setSource(topic);
  return true;
}

QVariant CHelpWindow::loadResource(int type, const QUrl& name) {
  if (file_ && name.scheme() == kScheme) {
    const QByteArray bytes = file_->read(name.path());
    if (!bytes.isEmpty()) {
      return bytes;
    }
  }
  return QTextBrowser::loadResource(type, name);
}
