/*
 * Moves the caret to a line chosen by number, either given by the caller or asked for in a dialog.
 */
#include "go_to_line.h"

#include <QInputDialog>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "string_table.h"

void GoToLine(QPlainTextEdit* view, int line) {
  const int last = view->blockCount();
  // Lines count from 1, blocks from 0: in a 10-line script, 0 lands on block 0 and 99 on block 9.
  const QTextBlock block = view->document()->findBlockByNumber(qBound(1, line, last) - 1);
  view->setTextCursor(QTextCursor(block));
  view->centerCursor();
}

bool AskGoToLine(QPlainTextEdit* view, QWidget* dialogParent) {
  const int last = view->blockCount();
  bool ok = false;
  const int line =
      QInputDialog::getInt(dialogParent, find_text::goToTitle(), find_text::goToLabel().arg(last),
                           view->textCursor().blockNumber() + 1, 1, last, 1, &ok);
  if (!ok) {
    return false;
  }
  GoToLine(view, line);
  view->setFocus();
  return true;
}
