#include "view.h"

#include <QPrintDialog>
#include <QPrinter>

#include "document.h"

CTambloGUIView::CTambloGUIView(CTambloGUIDoc* doc, QWidget* parent)
    : QPlainTextEdit(parent), doc_(doc) {
  setDocument(doc->textDocument());
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

CTambloGUIDoc* CTambloGUIView::doc() const {
  return doc_;
}

void CTambloGUIView::OnRunScript() {
  // Starting the interpreter belongs to the real view.
}

void CTambloGUIView::print(QWidget* dialogParent, bool withDialog) {
  QPrinter printer;
  if (withDialog) {
    QPrintDialog dialog(&printer, dialogParent);
    if (dialog.exec() != QDialog::Accepted) {
      return;
    }
  }
  QPlainTextEdit::print(&printer);
}
