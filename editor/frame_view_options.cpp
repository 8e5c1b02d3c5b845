// The View menu's ways of showing a script: zoom, wrapping, blanks and tabs, and the
// script windows as tabs (remembered).
#include <QAction>
#include <QMdiArea>

#include "child_frame.h"
#include "commands.h"
#include "main_frame.h"
#include "settings.h"
#include "view.h"

namespace {

const QString kTabbedKey = QStringLiteral("Settings/TabbedWindows");

// Hands the action back so that it can be set up inside a connect call.
QAction* checkable(QAction* action, bool checked) {
  action->setCheckable(true);
  action->setChecked(checked);
  return action;
}

}  // namespace

void CMainFrame::createViewCommands() {
  // Adds a command and also records it in viewActions_. The tabbed command below goes through
  // addCommand directly and so stays out of that list.
  auto viewCommand = [this](int command) {
    QAction* action = addCommand(command);
    viewActions_.append(action);
    return action;
  };
  connect(viewCommand(ID_VIEW_ZOOM_IN), &QAction::triggered, this, &CMainFrame::onViewZoomIn);
  connect(viewCommand(ID_VIEW_ZOOM_OUT), &QAction::triggered, this, &CMainFrame::onViewZoomOut);
  connect(viewCommand(ID_VIEW_ZOOM_RESET), &QAction::triggered, this, &CMainFrame::onViewZoomReset);
  connect(checkable(viewCommand(ID_VIEW_WORD_WRAP), true), &QAction::triggered, this,
          &CMainFrame::onViewWordWrap);
  connect(checkable(viewCommand(ID_VIEW_SHOW_BLANKS), false), &QAction::triggered, this,
          &CMainFrame::onViewShowBlanks);
  // Windows are untabbed until the user has chosen otherwise.
  const bool tabbed = OpenSettings()->value(kTabbedKey, false).toBool();
  connect(checkable(addCommand(ID_VIEW_TABBED), tabbed), &QAction::triggered, this,
          &CMainFrame::onViewTabbed);
  // Checking an action from code does not emit triggered, so onViewTabbed has not run and the
  // remembered mode is applied here. mdi_ must exist before this method is called.
  mdi_->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
  mdi_->setTabsClosable(true);
  mdi_->setTabsMovable(true);
}

// The check marks of the two actions are the only record of these options here, so a view that is
// handed in takes on whatever the menu shows.
void CMainFrame::applyViewOptions(CTambloGUIView* view) const {
  view->setWrapping(commandAction(ID_VIEW_WORD_WRAP)->isChecked());
  view->setShowBlanks(commandAction(ID_VIEW_SHOW_BLANKS)->isChecked());
}

void CMainFrame::onViewZoomIn() {
  // Zoom is per window: only the active view changes, and without one the command does nothing.
  if (CTambloGUIView* view = activeView()) {
    view->zoomIn(1);
  }
}

void CMainFrame::onViewZoomOut() {
  if (CTambloGUIView* view = activeView()) {
    view->zoomOut(1);
  }
}

void CMainFrame::onViewZoomReset() {
  if (CTambloGUIView* view = activeView()) {
    view->resetZoom();
  }
}

// Wrapping and blanks are the script windows' alike, as the text they share lays out
// one way.
void CMainFrame::onViewWordWrap(bool) {
  // The argument is not needed: the action already has its new check mark when triggered is
  // emitted, and applyViewOptions reads it from there.
  for (CChildFrame* frame : LiveFrames(mdi_)) {
    applyViewOptions(frame->view());
  }
}

void CMainFrame::onViewShowBlanks(bool) {
  for (CChildFrame* frame : LiveFrames(mdi_)) {
    applyViewOptions(frame->view());
  }
}

void CMainFrame::onViewTabbed(bool tabbed) {
  mdi_->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
  // Stored at once, not at exit, so createViewCommands finds the choice in the next session even
  // if this one ends abruptly.
  OpenSettings()->setValue(kTabbedKey, tabbed);
  updateTitle();
}
