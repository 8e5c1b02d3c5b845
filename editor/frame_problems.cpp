// The check's problems from the main frame: going to a problem's line, F8 and Shift+F8
// from one to the next, and Ctrl+F8 to the panel.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTextBlock>
#include <QTreeWidget>
#include <algorithm>

#include "check_panel.h"
#include "child_frame.h"
#include "document.h"
#include "main_frame.h"
#include "string_table.h"
#include "view.h"

namespace {

// A script window placed before a panel came up may reach below the MDI area, its
// lower lines behind the panel: it is moved up, and cut to the area when taller.
void fitInArea(QMdiSubWindow* window, const QWidget* area) {
  const QRect placed = window->geometry();
  if (window->isMaximized() || window->isMinimized() || placed.bottom() < area->height())
    return;
  const int height = std::min(placed.height(), area->height());
  window->setGeometry(placed.left(), std::max(0, area->height() - height), placed.width(), height);
}

}  // namespace

void CMainFrame::showProblemLine(CTambloGUIDoc* doc, int line) {
  const QList<CChildFrame*> frames = framesOf(doc);
  if (frames.isEmpty())
    return;
  mdi_->setActiveSubWindow(frames.first());
  fitInArea(frames.first(), mdi_->viewport());
  CTambloGUIView* view = frames.first()->view();
  QTextCursor cursor(view->document()->findBlockByNumber(line - 1));
  view->setTextCursor(cursor);
  view->ensureCursorVisible();
  view->setFocus();
}

void CMainFrame::goToProblem(int step) {
  CTambloGUIView* view = activeView();
  if (!view)
    return;
  CTambloGUIDoc* doc = view->doc();
  const int caret = view->caretLine();
  qsizetype best = -1;
  qsizetype wrapped = -1;  // the first (last) problem, for a step round the end
  for (qsizetype i = 0; i < doc->problems().size(); ++i) {
    const int line = doc->problemLine(i);
    if (line <= 0)
      continue;
    auto before = [&](qsizetype other) {
      return other < 0 || line * step < doc->problemLine(other) * step;
    };
    if (line * step > caret * step && before(best))
      best = i;
    if (before(wrapped))
      wrapped = i;
  }
  if (best < 0)
    best = wrapped;
  if (best < 0) {
    statusBar()->showMessage(run_text::noProblems(), 5000);
    return;
  }
  if (checkPanel_->document() == doc)
    checkPanel_->selectProblem(best);
  showProblemLine(doc, doc->problemLine(best));
}

void CMainFrame::onNextProblem() {
  goToProblem(1);
}

void CMainFrame::onPreviousProblem() {
  goToProblem(-1);
}

void CMainFrame::onShowProblems() {
  if (checkPanel_->document() == nullptr) {
    statusBar()->showMessage(run_text::noProblems(), 5000);
    return;
  }
  checkPanel_->show();
  checkPanel_->raise();
  QTreeWidget* list = checkPanel_->list();
  if (!list->currentItem() && list->topLevelItemCount() > 0)
    list->setCurrentItem(list->topLevelItem(0));
  list->setFocus();
}
