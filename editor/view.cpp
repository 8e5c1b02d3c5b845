#include "view.h"

#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QToolTip>
#include <QWheelEvent>

#include "editor_directory.h"
#include "long_lines.h"
#include "print_text.h"
#include "problem_marks.h"
#include "run_script.h"

namespace {

// Chinese text and the columns of a script both read best in a monospaced CJK face.
constexpr char16_t kFontFamily[] = u"WenQuanYi Micro Hei Mono";

const QColor kCaretLineColor(0xFF, 0xF8, 0xDC);
const QColor kMarginColor(0xF0, 0xF0, 0xF0);
const QColor kNumberColor(0x90, 0x90, 0x90);
const QColor kErrorColor(0xE0, 0x00, 0x00);
const QColor kWarningColor(0xD0, 0x90, 0x00);

}  // namespace

// The margin left of the text; the view paints it and keeps its width.
class LineNumberArea : public QWidget {
 public:
  explicit LineNumberArea(CTambloGUIView* view) : QWidget(view), view_(view) {
    setObjectName(QStringLiteral("lineNumberArea"));
  }
  QSize sizeHint() const override { return {view_->lineNumberAreaWidth(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override { view_->paintLineNumbers(event); }

 private:
  CTambloGUIView* view_;
};

CTambloGUIView::CTambloGUIView(CTambloGUIDoc* doc, QWidget* parent)
    : QPlainTextEdit(parent), doc_(doc), lineNumbers_(new LineNumberArea(this)) {
  setDocument(doc->textDocument());
  // Wrapping is display only; a wrapped line stays one line of the script.
  applyWrapping();
  QFont mono = font();
  mono.setFamilies({QString::fromUtf16(kFontFamily)});
  mono.setStyleHint(QFont::Monospace);
  setFont(mono);
  pointSize_ = font().pointSize();
  setTabStops();

  connect(this, &QPlainTextEdit::blockCountChanged, this,
          &CTambloGUIView::updateLineNumberAreaWidth);
  connect(this, &QPlainTextEdit::updateRequest, this, &CTambloGUIView::updateLineNumberArea);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CTambloGUIView::highlightCaretLine);
  connect(doc, &CTambloGUIDoc::problemsChanged, this, &CTambloGUIView::markProblems);
  connect(doc, &CTambloGUIDoc::longLineChanged, this, &CTambloGUIView::applyWrapping);
  // The shown lines change as the text scrolls or is edited.
  connect(this, &QPlainTextEdit::updateRequest, this, &CTambloGUIView::markProblems);
  updateLineNumberAreaWidth();
  markProblems();
}

CTambloGUIDoc* CTambloGUIView::doc() const {
  return doc_;
}

bool CTambloGUIView::runScript(const QString& interpreterDirectory, QString* why) {
  if (!doc_ || !doc_->saveModified(this))
    return false;
  return startInterpreter(interpreterDirectory, doc_->pathName(), QString(), why);
}

int CTambloGUIView::caretLine() const {
  return textCursor().blockNumber() + 1;
}

int CTambloGUIView::caretColumn() const {
  const QTextCursor cursor = textCursor();
  const QString before = cursor.block().text().left(cursor.positionInBlock());
  return static_cast<int>(before.toUcs4().size()) + 1;
}

QList<int> CTambloGUIView::markedLines() const {
  return MarkedLines(document());
}

QWidget* CTambloGUIView::lineNumberArea() const {
  return lineNumbers_;
}

int CTambloGUIView::lineNumberAreaWidth() const {
  // Room for two digits at least, so the margin keeps still while a script is begun.
  int digits = 2;
  for (int lines = blockCount(); lines >= 100; lines /= 10)
    ++digits;
  const QFontMetrics metrics = fontMetrics();
  return digits * metrics.horizontalAdvance(QLatin1Char('9')) + metrics.averageCharWidth();
}

void CTambloGUIView::OnRunScript() {
  runScript(EditorDirectory());
}

void CTambloGUIView::print(QWidget* dialogParent, bool withDialog) {
  const QString name = doc_ ? doc_->title() : QString();
  printText(this, name, dialogParent, withDialog, printerSetUp());
}

void CTambloGUIView::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    setTabStops();
    updateLineNumberAreaWidth();
  }
}

void CTambloGUIView::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect area = contentsRect();
  lineNumbers_->setGeometry(area.left(), area.top(), lineNumberAreaWidth(), area.height());
}

void CTambloGUIView::updateLineNumberAreaWidth() {
  setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
  const QRect area = contentsRect();
  lineNumbers_->setGeometry(area.left(), area.top(), lineNumberAreaWidth(), area.height());
}

void CTambloGUIView::updateLineNumberArea(const QRect& rect, int dy) {
  if (dy != 0)
    lineNumbers_->scroll(0, dy);
  else
    lineNumbers_->update(0, rect.y(), lineNumbers_->width(), rect.height());
}

// Each script line's number at the top of its first shown line; the caret's is darker.
void CTambloGUIView::paintLineNumbers(QPaintEvent* event) {
  QPainter painter(lineNumbers_);
  painter.fillRect(event->rect(), kMarginColor);
  painter.setFont(font());
  const int caret = textCursor().blockNumber();
  const int right = lineNumbers_->width() - fontMetrics().averageCharWidth() / 2;
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  while (block.isValid() && top <= event->rect().bottom()) {
    const int bottom = top + qRound(blockBoundingRect(block).height());
    if (block.isVisible() && bottom >= event->rect().top()) {
      painter.setPen(block.blockNumber() == caret ? palette().color(QPalette::Text) : kNumberColor);
      painter.drawText(0, top, right, fontMetrics().height(), Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
    }
    block = block.next();
    top = bottom;
  }
}

// The whole script line of the caret, over every shown line it wraps to.
void CTambloGUIView::highlightCaretLine() {
  QTextEdit::ExtraSelection line;
  line.format.setBackground(kCaretLineColor);
  line.format.setProperty(QTextFormat::FullWidthSelection, true);
  line.cursor = textCursor();
  line.cursor.movePosition(QTextCursor::StartOfBlock);
  line.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  setExtraSelections(problemMarks_ + QList<QTextEdit::ExtraSelection>{line});
  lineNumbers_->update();  // the caret's number stands out
}

// Only the shown lines' marks are selections: each selection's cursor would be moved
// by every edit. The marks themselves follow their lines (problem_marks.h).
void CTambloGUIView::markProblems() {
  QList<QTextEdit::ExtraSelection> marks;
  const int bottom = viewport()->height();
  for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
    if (blockBoundingGeometry(block).translated(contentOffset()).top() > bottom)
      break;
    const ScriptProblem* problem = MarkOf(block);
    if (!problem)
      continue;
    QTextEdit::ExtraSelection mark;
    mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    mark.format.setUnderlineColor(problem->error ? kErrorColor : kWarningColor);
    mark.format.setToolTip(problem->text);
    mark.cursor = QTextCursor(block);
    mark.cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    marks.append(mark);
  }
  const auto same = [](const QTextEdit::ExtraSelection& a, const QTextEdit::ExtraSelection& b) {
    return a.cursor == b.cursor && a.format == b.format;
  };
  if (std::equal(marks.begin(), marks.end(), problemMarks_.begin(), problemMarks_.end(), same))
    return;
  problemMarks_ = marks;
  highlightCaretLine();
}

// An extra selection has no tooltip of its own: the marks under the pointer give it.
bool CTambloGUIView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip)
    return QPlainTextEdit::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QString text = problemsAt(help->pos());
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), text, viewport());
  return true;
}

QString CTambloGUIView::problemsAt(const QPoint& point) const {
  const QTextCursor at = cursorForPosition(point);
  // Past the end of a line the nearest position is its end, but no underline is there.
  if (point.x() > cursorRect(at).right() + fontMetrics().averageCharWidth())
    return {};
  QStringList texts;
  for (const QTextEdit::ExtraSelection& mark : problemMarks_) {
    if (at.position() >= mark.cursor.selectionStart() &&
        at.position() <= mark.cursor.selectionEnd())
      texts.append(mark.format.toolTip());
  }
  return texts.join(QLatin1Char('\n'));
}

// Input past the script's limit is cut to what fits, with a beep, as an edit control
// cuts it; otherwise an edited script could be saved too large to open again.
void CTambloGUIView::keyPressEvent(QKeyEvent* event) {
  QString text;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    text = QStringLiteral("\n");
  } else if (!(event->modifiers() & Qt::ControlModifier) && !event->text().isEmpty() &&
             (event->text().front().isPrint() || event->text().front() == QLatin1Char('\t'))) {
    text = event->text();
  }
  if (text.isEmpty() || isReadOnly()) {
    QPlainTextEdit::keyPressEvent(event);
    return;
  }
  const QString fit = fitting(text, true);
  if (fit.size() == text.size()) {
    QPlainTextEdit::keyPressEvent(event);
  } else if (!fit.isEmpty()) {
    insertPlainText(fit);
  }
  event->accept();
}

void CTambloGUIView::inputMethodEvent(QInputMethodEvent* event) {
  const QString fit = fitting(event->commitString(), true);
  if (fit.size() == event->commitString().size()) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent cut(event->preeditString(), event->attributes());
  cut.setCommitString(fit, event->replacementStart(), event->replacementLength());
  QPlainTextEdit::inputMethodEvent(&cut);
}

void CTambloGUIView::insertFromMimeData(const QMimeData* source) {
  if (!source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  QString text = source->text();
  // Line breaks as the text cursor would make them, so each counts once.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QString fit = fitting(text, false);
  if (HasLongLine(fit)) {
    setWordWrapMode(WrapModeFor(true));  // before the pasted line is laid out
  }
  if (fit.size() == text.size()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  QMimeData cut;
  cut.setText(fit);
  QPlainTextEdit::insertFromMimeData(&cut);
}

QString CTambloGUIView::fitting(QString text, bool typed) {
  if (!doc_ || text.isEmpty()) {
    return text;
  }
  // No character or line end takes more than four bytes, a byte order mark three.
  if ((document()->characterCount() + text.size()) * 4 + 3 <= kMaxScriptBytes) {
    return text;
  }
  const QTextCursor cursor = textCursor();
  qsizetype replaced = doc_->fileSizeOf(cursor.selectedText());
  if (typed && overwriteMode() && !cursor.hasSelection() && !cursor.atBlockEnd()) {
    // Typing over a character replaces it.
    const int at = cursor.positionInBlock();
    replaced = doc_->fileSizeOf(cursor.block().text().mid(at, 1));
  }
  const qsizetype room = kMaxScriptBytes - (doc_->fileSize() - replaced);
  if (doc_->fileSizeOf(text) <= room) {
    return text;
  }
  // The longest beginning of the text that fits.
  qsizetype fits = 0;
  qsizetype tooLong = text.size();
  while (tooLong - fits > 1) {
    const qsizetype middle = fits + (tooLong - fits) / 2;
    (doc_->fileSizeOf(text.left(middle)) <= room ? fits : tooLong) = middle;
  }
  if (fits > 0 && text.at(fits - 1).isHighSurrogate()) {
    --fits;  // never half a character
  }
  text.truncate(fits);
  QApplication::beep();
  emit limitReached();
  return text;
}

void CTambloGUIView::setWrapping(bool wrapping) {
  wrapping_ = wrapping;
  applyWrapping();
}

void CTambloGUIView::setShowBlanks(bool shown) {
  blanks_ = shown;
  applyWrapping();
}

void CTambloGUIView::resetZoom() {
  QFont original = font();
  original.setPointSize(pointSize_);
  setFont(original);
}

// An editable text does not zoom on Ctrl+wheel by itself.
void CTambloGUIView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QPlainTextEdit::wheelEvent(event);
    return;
  }
  const int steps = event->angleDelta().y() / 120;
  if (steps > 0)
    zoomIn(steps);
  else if (steps < 0)
    zoomOut(-steps);
  event->accept();
}

void CTambloGUIView::applyWrapping() {
  QTextOption option = document()->defaultTextOption();
  option.setFlags(blanks_ ? option.flags() | QTextOption::ShowTabsAndSpaces
                          : option.flags() & ~QTextOption::ShowTabsAndSpaces);
  if (option.flags() != document()->defaultTextOption().flags())
    document()->setDefaultTextOption(option);
  setWordWrapMode(WrapModeFor(doc_ && doc_->hasLongLine()));
  setLineWrapMode(wrapping_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(wrapping_ ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void CTambloGUIView::setTabStops() {
  setTabStopDistance(8 * fontMetrics().averageCharWidth());
}
