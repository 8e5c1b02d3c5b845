#include "view.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include "editor_directory.h"
#include "print_text.h"
#include "run_script.h"

CTambloGUIView::CTambloGUIView(CTambloGUIDoc* doc, QWidget* parent)
    : QPlainTextEdit(parent), doc_(doc) {
  setDocument(doc->textDocument());
  // Wrapping is display only; a wrapped line stays one line of the script.
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabStops();
}

CTambloGUIDoc* CTambloGUIView::doc() const {
  return doc_;
}

bool CTambloGUIView::runScript(const QString& interpreterDirectory) {
  if (!doc_ || !doc_->saveModified(this))
    return false;
  return startInterpreter(interpreterDirectory, doc_->pathName());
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
  if (event->type() == QEvent::FontChange)
    setTabStops();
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
  if (fit.size() == text.size()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  QMimeData cut;
  cut.setText(fit);
  QPlainTextEdit::insertFromMimeData(&cut);
}

QString CTambloGUIView::fitting(QString text, bool typed) const {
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
  return text;
}

void CTambloGUIView::setTabStops() {
  setTabStopDistance(8 * fontMetrics().averageCharWidth());
}
