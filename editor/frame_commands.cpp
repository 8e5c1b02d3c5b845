// The main frame's commands: an action each, connected to its own slot, enabled by
// the signals of the active script window.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextDocument>

#include "command_action.h"
#include "commands.h"
#include "document.h"
#include "find_bar.h"
#include "frame_status_bar.h"
#include "frame_tool_bar.h"
#include "go_to_line.h"
#include "main_frame.h"
#include "recent_files.h"
#include "string_table.h"
#include "view.h"

namespace {

// How long the size limit's message stays in the status bar.
constexpr int kLimitMessageMs = 5000;

}  // namespace

// Enters the action under its command id, where commandAction() looks it up. Each id is to be
// added once: a second call would create another action and the map would keep only that one.
QAction* CMainFrame::addCommand(int command) {
  QAction* action = NewCommandAction(command, this);
  addAction(action);  // accelerators work whichever menu is shown
  actions_.insert(command, action);
  return action;
}

void CMainFrame::createActions() {
  // For commands that need nothing but an active script window: watchActiveView() switches the
  // whole list together. Undo, Redo, Cut, Copy and Paste depend on more than that, so they go
  // through addCommand() and are set one by one.
  auto viewCommand = [this](int command) {
    QAction* action = addCommand(command);
    viewActions_.append(action);
    return action;
  };

  connect(addCommand(ID_FILE_NEW), &QAction::triggered, this, &CMainFrame::OnFileNew);
  connect(addCommand(ID_FILE_OPEN), &QAction::triggered, this, &CMainFrame::onFileOpen);
  connect(viewCommand(ID_FILE_CLOSE), &QAction::triggered, this, &CMainFrame::onFileClose);
  connect(viewCommand(ID_FILE_SAVE), &QAction::triggered, this, &CMainFrame::onFileSave);
  connect(viewCommand(ID_FILE_SAVE_AS), &QAction::triggered, this, &CMainFrame::onFileSaveAs);
  connect(viewCommand(ID_FILE_SAVE_ALL), &QAction::triggered, this, &CMainFrame::onFileSaveAll);
  connect(viewCommand(ID_FILE_PRINT), &QAction::triggered, this, &CMainFrame::onFilePrint);
  // The recent-file ids must be consecutive: ID_FILE_MRU_FILE1 + 2 opens the entry at index 2, the
  // third in the list. `i` is captured by value, so each action keeps its own index.
  for (int i = 0; i < kRecentFileCount; ++i) {
    connect(addCommand(ID_FILE_MRU_FILE1 + i), &QAction::triggered, this,
            [this, i] { openRecentFile(i); });
  }
  connect(addCommand(ID_APP_EXIT), &QAction::triggered, this, &CMainFrame::close);

  undoAct_ = addCommand(ID_EDIT_UNDO);
  connect(undoAct_, &QAction::triggered, this, &CMainFrame::onEditUndo);
  redoAct_ = addCommand(ID_EDIT_REDO);
  connect(redoAct_, &QAction::triggered, this, &CMainFrame::onEditRedo);
  connect(viewCommand(ID_FILE_REOPEN_UTF8), &QAction::triggered, this,
          &CMainFrame::onFileReopenUtf8);
  connect(viewCommand(ID_FILE_REOPEN_GB18030), &QAction::triggered, this,
          &CMainFrame::onFileReopenGb18030);
  cutAct_ = addCommand(ID_EDIT_CUT);
  connect(cutAct_, &QAction::triggered, this, &CMainFrame::onEditCut);
  copyAct_ = addCommand(ID_EDIT_COPY);
  connect(copyAct_, &QAction::triggered, this, &CMainFrame::onEditCopy);
  pasteAct_ = addCommand(ID_EDIT_PASTE);
  connect(pasteAct_, &QAction::triggered, this, &CMainFrame::onEditPaste);
  // Other programs change the clipboard too, so Paste follows this signal as well as the change of
  // active window.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::updatePaste);
  // `findBar_`, and `mdi_` further down, are receivers of these connections, so both must exist
  // before createActions() is called.
  connect(viewCommand(ID_EDIT_FIND), &QAction::triggered, findBar_, &FindBar::openFind);
  connect(viewCommand(ID_EDIT_REPEAT), &QAction::triggered, findBar_, &FindBar::findNext);
  connect(viewCommand(ID_EDIT_FIND_PREV), &QAction::triggered, findBar_, &FindBar::findPrevious);
  connect(viewCommand(ID_EDIT_REPLACE), &QAction::triggered, findBar_, &FindBar::openReplace);
  connect(viewCommand(ID_EDIT_GOTO_LINE), &QAction::triggered, this, &CMainFrame::onEditGoToLine);
  connect(viewCommand(ID_EDIT_INSERT_ENTRIES), &QAction::triggered, this,
          &CMainFrame::onEditInsertEntries);

  QAction* toolBar = addCommand(ID_VIEW_TOOLBAR);
  toolBar->setCheckable(true);
  toolBar->setChecked(true);
  connect(toolBar, &QAction::triggered, this, &CMainFrame::onViewToolBar);
  QAction* statusBar = addCommand(ID_VIEW_STATUS_BAR);
  statusBar->setCheckable(true);
  statusBar->setChecked(true);
  connect(statusBar, &QAction::triggered, this, &CMainFrame::onViewStatusBar);
  createViewCommands();

  connect(viewCommand(ID_RUN_SCRIPT), &QAction::triggered, this, &CMainFrame::onRunScript);
  connect(viewCommand(ID_RUN_IN_EDITOR), &QAction::triggered, this, &CMainFrame::onRunInEditor);
  connect(viewCommand(ID_CHECK_SCRIPT), &QAction::triggered, this, &CMainFrame::onCheckScript);
  connect(viewCommand(ID_NEXT_PROBLEM), &QAction::triggered, this, &CMainFrame::onNextProblem);
  connect(viewCommand(ID_PREV_PROBLEM), &QAction::triggered, this, &CMainFrame::onPreviousProblem);
  connect(addCommand(ID_SHOW_PROBLEMS), &QAction::triggered, this, &CMainFrame::onShowProblems);
  QAction* inScriptFolder = addCommand(ID_RUN_IN_SCRIPT_FOLDER);
  inScriptFolder->setCheckable(true);
  // Unlike the triggered signal used for the two bars, toggled also fires when code sets the check
  // mark, so the slot hears of a state set that way too.
  connect(inScriptFolder, &QAction::toggled, this, &CMainFrame::onRunInScriptFolder);
  connect(viewCommand(ID_PREVIEW_SCRIPT), &QAction::triggered, this, &CMainFrame::onPreviewScript);
  connect(viewCommand(ID_UNDO_RUN), &QAction::triggered, this, &CMainFrame::onUndoRun);

  connect(viewCommand(ID_WINDOW_NEW), &QAction::triggered, this, &CMainFrame::onWindowNew);
  connect(viewCommand(ID_WINDOW_CASCADE), &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);
  connect(viewCommand(ID_WINDOW_TILE_HORZ), &QAction::triggered, mdi_, &QMdiArea::tileSubWindows);
  connect(viewCommand(ID_WINDOW_ARRANGE), &QAction::triggered, this, &CMainFrame::onWindowArrange);
  connect(viewCommand(ID_WINDOW_CLOSE_ALL), &QAction::triggered, this,
          &CMainFrame::onWindowCloseAll);

  connect(addCommand(ID_SYNTAX_TABLE), &QAction::triggered, this, &CMainFrame::OnSyntaxTable);
  connect(addCommand(ID_APP_ABOUT), &QAction::triggered, this, &CMainFrame::aboutRequested);

  // Accelerators of the framework's panes; script windows have none.
  addCommand(ID_NEXT_PANE)->setEnabled(false);
  addCommand(ID_PREV_PANE)->setEnabled(false);
}

// Null for a command that was never added, as value() then returns a default pointer.
QAction* CMainFrame::commandAction(int command) const {
  return actions_.value(command);
}

// The edit commands follow the active script window: their state is read when it
// becomes active and then follows its signals.
void CMainFrame::watchActiveView() {
  // Links to the previous view go first, or its selection and undo changes would go on switching
  // actions that now speak for another window. For a view already destroyed Qt has dropped the
  // link, and disconnecting does nothing.
  for (const QMetaObject::Connection& link : viewLinks_) {
    disconnect(link);
  }
  // Without an active view the list is not filled again below, so it has to be emptied here.
  viewLinks_.clear();
  CTambloGUIView* view = activeView();
  for (QAction* action : viewActions_) {
    action->setEnabled(view);
  }
  const bool selected = view && view->textCursor().hasSelection();
  undoAct_->setEnabled(view && view->document()->isUndoAvailable());
  redoAct_->setEnabled(view && view->document()->isRedoAvailable());
  cutAct_->setEnabled(selected);
  copyAct_->setEnabled(selected);
  updatePaste();
  if (view) {
    // The undo, redo and copy signals carry the new state as a bool, which goes straight into
    // setEnabled(). copyAvailable drives both Cut and Copy, as both need a selection.
    viewLinks_ = {
        connect(view, &QPlainTextEdit::undoAvailable, undoAct_, &QAction::setEnabled),
        connect(view, &QPlainTextEdit::redoAvailable, redoAct_, &QAction::setEnabled),
        connect(view, &QPlainTextEdit::copyAvailable, cutAct_, &QAction::setEnabled),
        connect(view, &QPlainTextEdit::copyAvailable, copyAct_, &QAction::setEnabled),
        connect(view, &CTambloGUIView::limitReached, this,
                [this] {
                  statusBar_->showMessage(document_text::limitReached().arg(kMaxScriptBytes),
                                          kLimitMessageMs);
                }),
    };
  }
}

// Runs on a clipboard change as well as on a change of window, so it looks up the active view
// itself and copes with there being none.
void CMainFrame::updatePaste() {
  const CTambloGUIView* view = activeView();
  pasteAct_->setEnabled(view && view->canPaste());
}

void CMainFrame::onFileOpen() {
  // Qt's file dialog expects its filters in one string, separated by two semicolons.
  const QString filters =
      DocString(DocField::FilterName) + QStringLiteral(";;") + LoadString(AFX_IDS_ALLFILTER);
  const QString path =
      QFileDialog::getOpenFileName(this, LoadString(AFX_IDS_OPENFILE), QString(), filters);
  // A cancelled dialog returns an empty path, and nothing is opened.
  if (!path.isEmpty()) {
    OpenDocumentFile(path);
  }
}

void CMainFrame::onFileClose() {
  // The slots test for a view themselves and do not rely on their action being disabled, so
  // calling one without a script window does nothing.
  if (CTambloGUIView* view = activeView()) {
    closeDocument(view->doc());
  }
}

void CMainFrame::onFileSave() {
  CTambloGUIView* view = activeView();
  if (view && view->doc()->isReadOnly()) {
    // Shown before save() is called, which still goes ahead, so the message is already there while
    // save() runs.
    statusBar_->showMessage(document_text::readOnlySaveAs().arg(view->doc()->title()));
  }
  if (view && view->doc()->save(this)) {
    // The path is read after save() has succeeded, so a document that gets its name during the
    // save is listed under it. A failed or cancelled save leaves the list alone.
    recent_->add(view->doc()->pathName());
  }
}

void CMainFrame::onFileSaveAs() {
  if (CTambloGUIView* view = activeView(); view && view->doc()->saveAs(this)) {
    recent_->add(view->doc()->pathName());
  }
}

void CMainFrame::onFilePrint() {
  if (CTambloGUIView* view = activeView()) {
    view->print(this, true);
  }
}

void CMainFrame::openRecentFile(int index) {
  // value() gives an empty string for an index past the end: with two files listed, index 3 does
  // nothing.
  const QString path = recent_->paths().value(index);
  if (!path.isEmpty() && !OpenDocumentFile(path)) {
    // An entry whose file could not be opened is dropped, so the list does not offer it again.
    recent_->remove(index);
  }
}

void CMainFrame::onEditUndo() {
  if (CTambloGUIView* view = activeView()) {
    view->undo();
  }
}

void CMainFrame::onEditRedo() {
  if (CTambloGUIView* view = activeView()) {
    view->redo();
  }
}

void CMainFrame::onFileReopenUtf8() {
  reopenAs(ScriptEncoding::Utf8);
}

void CMainFrame::onFileReopenGb18030() {
  reopenAs(ScriptEncoding::Gb18030);
}

void CMainFrame::reopenAs(ScriptEncoding encoding) {
  if (CTambloGUIView* view = activeView(); view && view->doc()->reopen(encoding, this)) {
    // The notice is read only after reopen() has succeeded, so it belongs to the new reading of
    // the file.
    statusBar_->showMessage(view->doc()->loadNotice());
  }
}

void CMainFrame::onEditCut() {
  if (CTambloGUIView* view = activeView()) {
    view->cut();
  }
}

void CMainFrame::onEditCopy() {
  if (CTambloGUIView* view = activeView()) {
    view->copy();
  }
}

void CMainFrame::onEditPaste() {
  if (CTambloGUIView* view = activeView()) {
    view->paste();
  }
}

void CMainFrame::onEditGoToLine() {
  if (CTambloGUIView* view = activeView()) {
    AskGoToLine(view, this);
  }
}

void CMainFrame::onWindowNew() {
  if (CTambloGUIView* view = activeView()) {
    // The new window gets the same document, not a copy, so two windows can share one script.
    createFrame(view->doc());
  }
}

void CMainFrame::onWindowArrange() {
  // Minimized windows are lined up from the left along the bottom edge: two of width 160 go to x 0
  // and 160. In a viewport 600 high, a window 30 high gets y 570. Windows that are not minimized
  // stay where they are and take up no room in the row.
  int x = 0;
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    if (window->isMinimized()) {
      window->move(x, mdi_->viewport()->height() - window->height());
      x += window->width();
    }
  }
}

// `shown` is the action's check state, already flipped by the time the slot runs, so it is applied
// as it comes.
void CMainFrame::onViewToolBar(bool shown) {
  toolBar_->setVisible(shown);
}

void CMainFrame::onViewStatusBar(bool shown) {
  statusBar_->setVisible(shown);
}
