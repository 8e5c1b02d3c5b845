#include "view.h"

#include <QEvent>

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

void CTambloGUIView::setTabStops() {
  setTabStopDistance(8 * fontMetrics().averageCharWidth());
}
