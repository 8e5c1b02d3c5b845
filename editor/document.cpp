#include "document.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextDocumentLayout>
#include <QTextDocument>

CTambloGUIDoc::CTambloGUIDoc(QObject* parent) : QObject(parent), text_(new QTextDocument(this)) {
  text_->setDocumentLayout(new QPlainTextDocumentLayout(text_));
  connect(text_, &QTextDocument::modificationChanged, this, &CTambloGUIDoc::modifiedChanged);
}

void CTambloGUIDoc::newDocument(const QString& title) {
  title_ = title;
  emit titleChanged(title_);
}

bool CTambloGUIDoc::openDocument(const QString& path, QWidget* dialogParent) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    QMessageBox::warning(dialogParent, QString(), file.errorString());
    return false;
  }
  text_->setPlainText(QString::fromLocal8Bit(file.readAll()));
  text_->setModified(false);
  setPathName(path);
  return true;
}

bool CTambloGUIDoc::save(QWidget* dialogParent) {
  return path_.isEmpty() ? saveAs(dialogParent) : write(path_, dialogParent);
}

bool CTambloGUIDoc::saveAs(QWidget* dialogParent) {
  const QString path = QFileDialog::getSaveFileName(dialogParent, QString(), title_);
  return !path.isEmpty() && write(path, dialogParent);
}

bool CTambloGUIDoc::saveModified(QWidget* dialogParent) {
  if (!isModified()) {
    return true;
  }
  const auto answer = QMessageBox::question(
      dialogParent, QString(), title_, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  return answer == QMessageBox::No || (answer == QMessageBox::Yes && save(dialogParent));
}

QString CTambloGUIDoc::pathName() const {
  return path_;
}

QString CTambloGUIDoc::title() const {
  return title_;
}

bool CTambloGUIDoc::isModified() const {
  return text_->isModified();
}

QTextDocument* CTambloGUIDoc::textDocument() const {
  return text_;
}

bool CTambloGUIDoc::write(const QString& path, QWidget* dialogParent) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text_->toPlainText().toLocal8Bit()) < 0) {
    QMessageBox::warning(dialogParent, QString(), file.errorString());
    return false;
  }
  text_->setModified(false);
  setPathName(path);
  return true;
}

void CTambloGUIDoc::setPathName(const QString& path) {
  path_ = QFileInfo(path).absoluteFilePath();
  title_ = QFileInfo(path).fileName();
  emit titleChanged(title_);
}
