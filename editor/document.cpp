/*
 * Holds one script: its text, path, title and file format, and moves it between disk and editor.
 * Opening reads the bytes, decodes them and then replaces the state; saving encodes the text,
 * writes it and then updates the same state. A failure on either way is reported to the user and
 * leaves the document as it was. savedBytes_ keeps the bytes last read or written, so that an
 * unmodified script is written back byte for byte. Views follow the document through the signals
 * for title, format and modified state.
 */
#include "document.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextDocumentLayout>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTextDocument>
#include <optional>

#include "script_highlighter.h"
#include "string_table.h"

namespace {

void warn(QWidget* parent, const QString& message) {
  QMessageBox::warning(parent, document_text::messageTitle(), message);
}

QString shown(const QString& path) {
  return QDir::toNativeSeparators(path);
}

// The bytes of the script at `path`, or the message that refuses it.
std::optional<QByteArray> readScriptFile(const QString& path, QString* message) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *message = QFileInfo::exists(path) ? document_text::accessDenied().arg(shown(path))
                                       : document_text::fileNotFound().arg(shown(path));
    return std::nullopt;
  }
  const qint64 size = file.size();
  // Checked before reading, so an oversized file is never loaded; a file of exactly
  // kMaxScriptBytes is accepted.
  if (size > kMaxScriptBytes) {
    *message = document_text::fileTooLarge();
    return std::nullopt;
  }
  QByteArray bytes = file.read(size);
  // A short read is refused, since saving a partly loaded script would cut off the rest of the
  // file.
  if (bytes.size() < size) {
    *message = document_text::unexpectedFormat();
    return std::nullopt;
  }
  return bytes;
}

// Writes through a temporary file that replaces `path` only once it is complete, so a
// failure leaves the old script intact. Empty on success, else the message.
QString writeScriptFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    // The target need not exist yet, so "not found" here is about its directory.
    return QFileInfo(path).absoluteDir().exists() ? document_text::accessDenied().arg(shown(path))
                                                  : document_text::fileNotFound().arg(shown(path));
  }
  if (file.write(bytes) == bytes.size() && file.commit())
    return {};
  // The write has already failed; the free space just decides which message explains it.
  const QStorageInfo storage(QFileInfo(path).absolutePath());
  if (storage.isValid() && storage.bytesAvailable() < bytes.size()) {
    return document_text::diskFull().arg(shown(path));
  }
  return document_text::failedToSave();
}

// The file name chosen in the Save as dialog, with ".tmb" added to a name typed
// without extension and the user's consent to replace an existing file. Empty when
// the user cancelled.
QString askSaveAsPath(QWidget* parent, const QString& proposal) {
  QFileDialog dialog(parent, document_text::saveAsTitle(), proposal);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(document_text::fileFilters().split(QStringLiteral(";;")));
  // The extension may still be added, so the replace question comes after that.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // Answering No to the replace question shows the dialog again, and cancelling it ends the loop.
  while (dialog.exec() == QDialog::Accepted) {
    QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty())
      continue;
    if (QFileInfo(path).suffix().isEmpty())
      path += QLatin1Char('.') + document_text::defaultExtension();
    // Tested on the completed name: for a typed "a" the question is about "a.tmb".
    if (!QFileInfo::exists(path))
      return path;
    const auto answer = QMessageBox::warning(&dialog, document_text::saveAsTitle(),
                                             document_text::askToReplace().arg(shown(path)),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
      return path;
  }
  return {};
}

}  // namespace

// lineEndStyle_ is computed from format_, so format_ must be declared before it in the class.
CTambloGUIDoc::CTambloGUIDoc(QObject* parent)
    : QObject(parent),
      text_(new QTextDocument(this)),
      format_(hostScriptFormat()),
      lineEndStyle_(lineEndStyleOf({}, format_.lineEnd)) {
  // QPlainTextEdit accepts a document only with this kind of layout.
  text_->setDocumentLayout(new QPlainTextDocumentLayout(text_));
  new ScriptHighlighter(text_);
  connect(text_, &QTextDocument::modificationChanged, this, &CTambloGUIDoc::modifiedChanged);
}

void CTambloGUIDoc::newDocument(const QString& title) {
  setText(QString());
  savedBytes_.clear();
  setFormat(hostScriptFormat(), savedBytes_);
  // With no path, the next save() asks for a name.
  pathName_.clear();
  setTitle(title);
}

bool CTambloGUIDoc::openDocument(const QString& path, QWidget* dialogParent) {
  QString message;
  std::optional<QByteArray> bytes = readScriptFile(path, &message);
  if (!bytes) {
    warn(dialogParent, message);
    return false;
  }
  std::optional<DecodedScript> script = decodeScript(*bytes);
  if (!script) {
    warn(dialogParent, document_text::failedToOpen());
    return false;
  }
  setText(script->text);
  // Stored before setFormat, which works out the line-end style from these bytes.
  savedBytes_ = *bytes;
  setFormat(script->format, savedBytes_);
  setPathName(path);
  return true;
}

bool CTambloGUIDoc::save(QWidget* dialogParent) {
  const QFileInfo file(pathName_);
  // A script without a path, or whose file has vanished or become read-only, is saved under a name
  // the user chooses.
  if (pathName_.isEmpty() || !file.exists() || !file.isWritable())
    return saveAs(dialogParent);
  return writeTo(pathName_, dialogParent);
}

bool CTambloGUIDoc::saveAs(QWidget* dialogParent) {
  const QString proposal =
      pathName_.isEmpty()
          ? QDir::current().filePath(title_ + QLatin1Char('.') + document_text::defaultExtension())
          : pathName_;
  const QString path = askSaveAsPath(dialogParent, proposal);
  return !path.isEmpty() && writeTo(path, dialogParent);
}

// True means the caller may go on and drop the text: nothing had changed, the save succeeded, or
// the user chose No. Cancel and a failed save both give false, which keeps a closing window open.
bool CTambloGUIDoc::saveModified(QWidget* dialogParent) {
  if (!isModified())
    return true;
  const auto answer = QMessageBox::warning(
      dialogParent, document_text::messageTitle(), document_text::askToSave().arg(title_),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Yes)
    return save(dialogParent);
  return answer == QMessageBox::No;
}

QString CTambloGUIDoc::pathName() const {
  return pathName_;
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

ScriptFormat CTambloGUIDoc::format() const {
  return format_;
}

LineEndStyle CTambloGUIDoc::lineEndStyle() const {
  return lineEndStyle_;
}

qsizetype CTambloGUIDoc::fileSize() const {
  // Encodes the whole text on each call, so the cost grows with the script.
  return encodeScript(plainText(), format_).size();
}

qsizetype CTambloGUIDoc::fileSizeOf(const QString& text) const {
  ScriptFormat piece = format_;
  // The byte order mark belongs to the start of the file, so a piece of text is counted without
  // it.
  piece.byteOrderMark = false;
  QString lines = text;
  // Text selected in a QTextDocument separates its lines with U+2029.
  lines.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return encodeScript(lines, piece).size();
}

void CTambloGUIDoc::setText(const QString& text) {
  // Loading is no edit: no undo step, no modified mark.
  text_->setUndoRedoEnabled(false);
  // Turning undo off has also cleared the old steps, so undo cannot bring back the previous
  // script.
  text_->setPlainText(text);
  text_->setUndoRedoEnabled(true);
  text_->setModified(false);
}

QByteArray CTambloGUIDoc::bytesToWrite() const {
  // An untouched script keeps its exact bytes, even under a new name. A new, untouched document
  // has none and writes an empty file.
  if (!text_->isModified())
    return savedBytes_;
  return encodeScript(plainText(), format_);
}

QString CTambloGUIDoc::plainText() const {
  // The raw text keeps characters such as U+00A0 that the plain text folds.
  QString text = text_->toRawText();
  // Raw text separates blocks with U+2029, while the encoder is given "\n".
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

bool CTambloGUIDoc::writeTo(const QString& path, QWidget* dialogParent) {
  const QByteArray bytes = bytesToWrite();
  const QString message = writeScriptFile(path, bytes);
  if (!message.isEmpty()) {
    warn(dialogParent, message);
    return false;
  }
  savedBytes_ = bytes;
  // The format is unchanged, but newly encoded bytes can have another line-end style than the
  // loaded ones.
  setFormat(format_, savedBytes_);
  // Cleared after savedBytes_ is set, because bytesToWrite returns those bytes as soon as the mark
  // is gone.
  text_->setModified(false);
  setPathName(path);
  return true;
}

void CTambloGUIDoc::setPathName(const QString& path) {
  // Made absolute, so a later change of the current directory does not move the save target.
  pathName_ = QFileInfo(path).absoluteFilePath();
  setTitle(QFileInfo(pathName_).fileName());
}

void CTambloGUIDoc::setTitle(const QString& title) {
  if (title == title_)
    return;
  title_ = title;
  emit titleChanged(title_);
}

void CTambloGUIDoc::setFormat(const ScriptFormat& format, const QByteArray& bytes) {
  const LineEndStyle style = lineEndStyleOf(bytes, format.lineEnd);
  // The style is compared too, since it can change while the format stays the same; with both
  // equal no signal is sent.
  if (format == format_ && style == lineEndStyle_)
    return;
  format_ = format;
  lineEndStyle_ = style;
  emit formatChanged();
}
