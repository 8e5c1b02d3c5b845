#include "document.h"

#include <QAbstractUndoItem>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextDocumentLayout>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <iterator>
#include <optional>

#include "long_lines.h"
#include "problem_marks.h"
#include "script_highlighter.h"
#include "string_table.h"

namespace {

void warn(QWidget* parent, const QString& message) {
  QMessageBox::warning(parent, document_text::messageTitle(), message);
}

QString shown(const QString& path) {
  return QDir::toNativeSeparators(path);
}

// A size as the messages give it: 1,048,575.
QString byteCount(qint64 bytes) {
  return QLocale(QLocale::English).toString(bytes);
}

// The bytes of the script at `path`, or the message that refuses it.
std::optional<QByteArray> readScriptFile(const QString& path, QString* message) {
  QFile file(path);
  // A FIFO or device would hold the editor up on its open or its read.
  const QFileInfo info(path);
  if (info.exists() && !info.isFile()) {
    *message = document_text::accessDenied().arg(shown(path));
    return std::nullopt;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    *message = QFileInfo::exists(path) ? document_text::accessDenied().arg(shown(path))
                                       : document_text::fileNotFound().arg(shown(path));
    return std::nullopt;
  }
  const qint64 size = file.size();
  if (size > kMaxScriptBytes) {
    *message = document_text::fileTooLarge() + QLatin1Char('\n') +
               document_text::sizeLimit().arg(byteCount(size), byteCount(kMaxScriptBytes));
    return std::nullopt;
  }
  QByteArray bytes = file.read(size);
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
    return QFileInfo(path).absoluteDir().exists() ? document_text::accessDenied().arg(shown(path))
                                                  : document_text::fileNotFound().arg(shown(path));
  }
  // A short write can show only when the buffer is flushed, and commit() would not
  // tell: flushed first, a full disk fails here and the old file stays.
  if (file.write(bytes) == bytes.size() && file.flush() && file.commit())
    return {};
  const QStorageInfo storage(QFileInfo(path).absolutePath());
  if (storage.isValid() && storage.bytesAvailable() < bytes.size()) {
    return document_text::diskFull().arg(shown(path));
  }
  return document_text::failedToSave();
}

// The encodings a script can be saved in, as the Save as dialog offers them.
const ScriptFormat kEncodings[] = {
    {ScriptEncoding::Utf8, false},
    {ScriptEncoding::Gb18030, false},
    {ScriptEncoding::Utf8, true},
};

struct SaveAsChoice {
  QString path;
  ScriptFormat format;
};

// A list of the encodings below the file type in the (Qt-drawn) dialog's grid.
QComboBox* addEncodingChoice(QFileDialog* dialog, const ScriptFormat& current) {
  auto* encodings = new QComboBox(dialog);
  encodings->setObjectName(QStringLiteral("encoding"));
  for (const ScriptFormat& format : kEncodings) {
    encodings->addItem(EncodingText(format));
    if (format.encoding == current.encoding && format.byteOrderMark == current.byteOrderMark)
      encodings->setCurrentIndex(encodings->count() - 1);
  }
  auto* label = new QLabel(document_text::encodingLabel(), dialog);
  label->setBuddy(encodings);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(encodings, row, 1);
  }
  return encodings;
}

// The file name chosen in the Save as dialog, with ".tmb" added to a name typed
// without extension and the user's consent to replace an existing file, and the
// encoding chosen (the line ends stay). Nothing when the user cancelled.
std::optional<SaveAsChoice> askSaveAs(QWidget* parent, const QString& proposal,
                                      const ScriptFormat& current) {
  QFileDialog dialog(parent, document_text::saveAsTitle(), proposal);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(document_text::fileFilters().split(QStringLiteral(";;")));
  // The extension may still be added, so the replace question comes after that.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // A dialog of the desktop's would have no room for the encodings.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const QComboBox* encodings = addEncodingChoice(&dialog, current);
  while (dialog.exec() == QDialog::Accepted) {
    QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty())
      continue;
    if (QFileInfo(path).suffix().isEmpty())
      path += QLatin1Char('.') + document_text::defaultExtension();
    const int last = static_cast<int>(std::size(kEncodings)) - 1;
    ScriptFormat format = kEncodings[qBound(0, encodings->currentIndex(), last)];
    format.lineEnd = current.lineEnd;
    if (!QFileInfo::exists(path))
      return SaveAsChoice{path, format};
    const auto answer = QMessageBox::warning(&dialog, document_text::saveAsTitle(),
                                             document_text::askToReplace().arg(shown(path)),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
      return SaveAsChoice{path, format};
  }
  return std::nullopt;
}

// The two ends of a rewrite on the undo stack. An undo passes the end first and the
// start last, a redo the other way, so each end tells the views what it saw happen.
class RewriteEnd : public QAbstractUndoItem {
 public:
  RewriteEnd(CTambloGUIDoc* doc, bool start) : doc_(doc), start_(start) {}
  void undo() override { start_ ? doc_->putMarksBack() : doc_->keepMarks(); }
  void redo() override { start_ ? doc_->keepMarks() : doc_->putMarksBack(); }

 private:
  CTambloGUIDoc* doc_;  // owns the text that owns this step
  bool start_;
};

}  // namespace

CTambloGUIDoc::CTambloGUIDoc(QObject* parent)
    : QObject(parent),
      text_(new QTextDocument(this)),
      format_(hostScriptFormat()),
      lineEndStyle_(lineEndStyleOf({}, format_.lineEnd)) {
  text_->setDocumentLayout(new QPlainTextDocumentLayout(text_));
  new ScriptHighlighter(text_);
  connect(text_, &QTextDocument::modificationChanged, this, &CTambloGUIDoc::modifiedChanged);
  connect(text_, &QTextDocument::contentsChange, this,
          [this](int position, int, int added) { watchLineLengths(position, added); });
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
  if (!load(path, dialogParent))
    return false;
  setPathName(path);
  return true;
}

bool CTambloGUIDoc::reload(QWidget* dialogParent) {
  return load(pathName_, dialogParent);
}

bool CTambloGUIDoc::load(const QString& path, QWidget* dialogParent) {
  QString message;
  std::optional<QByteArray> bytes = readScriptFile(path, &message);
  if (!bytes) {
    warn(dialogParent, message);
    return false;
  }
  std::optional<DecodedScript> script = decodeScript(*bytes);
  if (!script) {
    const bool binary = refusalOf(*bytes) == DecodeRefusal::BinaryData;
    warn(dialogParent,
         (binary ? document_text::binaryData() : document_text::notText()).arg(shown(path)));
    return false;
  }
  load(*script, *bytes);
  loadNotice_ = script->format.encoding == ScriptEncoding::Gb18030
                    ? document_text::readAsGb18030().arg(QFileInfo(path).fileName())
                    : QString();
  return true;
}

bool CTambloGUIDoc::reopen(ScriptEncoding encoding, QWidget* dialogParent) {
  if (pathName_.isEmpty())
    return false;
  if (isModified() &&
      QMessageBox::question(dialogParent, document_text::messageTitle(),
                            document_text::askToDiscard().arg(title_)) != QMessageBox::Yes) {
    return false;
  }
  QString message;
  const std::optional<QByteArray> bytes = readScriptFile(pathName_, &message);
  if (bytes && refusalOf(*bytes) == DecodeRefusal::BinaryData)
    message = document_text::binaryData().arg(shown(pathName_));
  if (!message.isEmpty()) {
    warn(dialogParent, message);
    return false;
  }
  bool exact = false;
  const DecodedScript script = decodeScriptAs(*bytes, encoding, &exact);
  load(script, *bytes);
  const QString name = EncodingText({encoding, false});
  loadNotice_ =
      (exact ? document_text::reopened() : document_text::reopenedInexactly()).arg(title_, name);
  return true;
}

void CTambloGUIDoc::load(const DecodedScript& script, const QByteArray& bytes) {
  setText(script.text);
  savedBytes_ = bytes;
  keptOver_.reset();
  setFormat(script.format, savedBytes_);
}

std::optional<QByteArray> CTambloGUIDoc::bytesOnDisk() const {
  QString ignored;
  return readScriptFile(pathName_, &ignored);
}

void CTambloGUIDoc::restore(const QString& path, const QString& title, const QString& text,
                            const ScriptFormat& format) {
  if (path.isEmpty()) {
    pathName_.clear();
    setTitle(title);
  } else {
    setPathName(path);
  }
  // What the file holds now is what a save would replace.
  savedBytes_ = bytesOnDisk().value_or(QByteArray());
  keptOver_.reset();
  setFormat(format, savedBytes_);
  text_->setPlainText(text);
  text_->setModified(true);
}

bool CTambloGUIDoc::changedOnDisk() const {
  if (pathName_.isEmpty())
    return false;
  const std::optional<QByteArray> bytes = bytesOnDisk();
  return bytes && *bytes != savedBytes_ && bytes != keptOver_;
}

void CTambloGUIDoc::keepEditsOver() {
  keptOver_ = bytesOnDisk();
}

bool CTambloGUIDoc::mayOverwrite(QWidget* dialogParent) const {
  const std::optional<QByteArray> bytes = bytesOnDisk();
  if (!bytes || *bytes == savedBytes_)
    return true;
  const auto answer =
      QMessageBox::warning(dialogParent, document_text::messageTitle(),
                           document_text::askToOverwriteChanged().arg(shown(pathName_)),
                           QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
  return answer == QMessageBox::Save;
}

bool CTambloGUIDoc::save(QWidget* dialogParent) {
  const QFileInfo file(pathName_);
  if (pathName_.isEmpty() || !file.exists() || !file.isWritable())
    return saveAs(dialogParent);
  return mayOverwrite(dialogParent) && writeTo(pathName_, format_, dialogParent);
}

bool CTambloGUIDoc::saveAs(QWidget* dialogParent) {
  const QString proposal =
      pathName_.isEmpty()
          ? QDir::current().filePath(title_ + QLatin1Char('.') + document_text::defaultExtension())
          : pathName_;
  const std::optional<SaveAsChoice> choice = askSaveAs(dialogParent, proposal, format_);
  return choice && writeTo(choice->path, choice->format, dialogParent);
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

bool CTambloGUIDoc::saveForRun(QWidget* dialogParent) {
  if (!pathName_.isEmpty())
    return saveModified(dialogParent);
  return QMessageBox::warning(
             dialogParent, document_text::messageTitle(), document_text::askToSave().arg(title_),
             QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes) == QMessageBox::Yes &&
         save(dialogParent);
}

QString CTambloGUIDoc::pathName() const {
  return pathName_;
}

QString CTambloGUIDoc::title() const {
  return title_;
}

bool CTambloGUIDoc::isReadOnly() const {
  const QFileInfo file(pathName_);
  return !pathName_.isEmpty() && file.exists() && !file.isWritable();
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
  return encodeScript(text(), format_).size();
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
  // The views wrap anywhere before they lay a long line out, not after.
  setLongLine(HasLongLine(text));
  loading_ = true;
  // Loading is no edit: no undo step, no modified mark.
  text_->setUndoRedoEnabled(false);
  text_->setPlainText(text);
  problemLinesAt_ = -1;
  loading_ = false;
  text_->setUndoRedoEnabled(true);
  text_->setModified(false);
}

void CTambloGUIDoc::setProblems(const QList<ScriptProblem>& problems) {
  problems_ = problems;
  MarkProblemLines(text_, problems_);
  problemLinesAt_ = -1;
  emit problemsChanged();
}

void CTambloGUIDoc::rewriteLines(int from, int to, const QString& text) {
  keepMarks();
  QTextCursor edit(text_);
  edit.beginEditBlock();
  text_->appendUndoItem(new RewriteEnd(this, true));
  edit.setPosition(from);
  edit.setPosition(to, QTextCursor::KeepAnchor);
  edit.insertText(text);
  text_->appendUndoItem(new RewriteEnd(this, false));
  edit.endEditBlock();
  putMarksBack();
}

void CTambloGUIDoc::keepMarks() {
  keptMarks_ = CurrentMarks(text_, problems_);
}

void CTambloGUIDoc::putMarksBack() {
  MarkProblemLines(text_, keptMarks_);
  keptMarks_.clear();
  problemLinesAt_ = -1;
  emit problemsChanged();
}

int CTambloGUIDoc::problemLine(qsizetype index) const {
  // Found for every problem at once, again only after the text changed.
  if (problemLines_.size() != problems_.size() || problemLinesAt_ != text_->revision()) {
    problemLines_ = ProblemLines(text_, problems_.size());
    problemLinesAt_ = text_->revision();
  }
  return index >= 0 && index < problemLines_.size() ? problemLines_[index] : 0;
}

QByteArray CTambloGUIDoc::bytesToWrite() const {
  return bytesToWrite(format_);
}

QByteArray CTambloGUIDoc::bytesToWrite(const ScriptFormat& format) const {
  if (text_->isModified())
    return encodeScript(text(), format);
  if (format == format_)
    return savedBytes_;
  // Unedited, only the encoding changes: the line ends stay as they were read.
  return recodeScript(savedBytes_, format_, format);
}

QString CTambloGUIDoc::text() const {
  // The raw text keeps characters such as U+00A0 that the plain text folds.
  QString text = text_->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

bool CTambloGUIDoc::writeTo(const QString& path, const ScriptFormat& format,
                            QWidget* dialogParent) {
  const QByteArray bytes = bytesToWrite(format);
  const QString message = writeScriptFile(path, bytes);
  if (!message.isEmpty()) {
    warn(dialogParent, message);
    return false;
  }
  savedBytes_ = bytes;
  keptOver_.reset();
  setFormat(format, savedBytes_);
  text_->setModified(false);
  setPathName(path);
  return true;
}

void CTambloGUIDoc::setPathName(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  const bool moved = full != pathName_;
  pathName_ = full;
  setTitle(QFileInfo(pathName_).fileName());
  if (moved)
    emit pathNameChanged(pathName_);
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

void CTambloGUIDoc::setLongLine(bool longLine) {
  if (longLine == longLine_)
    return;
  longLine_ = longLine;
  emit longLineChanged();
}

// An edit can only make its own lines long; once a long line is there, any edit may
// have shortened it.
void CTambloGUIDoc::watchLineLengths(int position, int added) {
  if (loading_)
    return;
  if (longLine_)
    setLongLine(HasLongLine(text_, 0, text_->characterCount() - 1));
  else
    setLongLine(HasLongLine(text_, position, position + added));
}
