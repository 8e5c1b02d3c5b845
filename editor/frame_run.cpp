// The main frame's two ways to run: Run in a terminal of its own, and 在编辑器中运行
// with the output in the 运行结果 panel; and where runs start (运行 > 在脚本所在目录中运行).
#include <QAction>
#include <QMessageBox>
#include <QStatusBar>

#include "check_panel.h"
#include "commands.h"
#include "document.h"
#include "editor_directory.h"
#include "frame_status_bar.h"
#include "main_frame.h"
#include "run_panel.h"
#include "run_script.h"
#include "settings.h"
#include "string_table.h"
#include "view.h"

namespace {

constexpr char kRunInScriptFolderKey[] = "Settings/RunInScriptFolder";

}  // namespace

void CMainFrame::createRunPanel() {
  runPanel_ = new RunPanel(this);
  addDockWidget(Qt::BottomDockWidgetArea, runPanel_);
  runPanel_->hide();  // until the first run in the editor
  connect(runPanel_, &RunPanel::lineActivated, this, &CMainFrame::showProblemLine);
  runInScriptFolder_ = OpenSettings()->value(QLatin1String(kRunInScriptFolderKey)).toBool();
  commandAction(ID_RUN_IN_SCRIPT_FOLDER)->setChecked(runInScriptFolder_);
}

QString CMainFrame::runDirectory(const CTambloGUIDoc* doc) const {
  return ::runDirectory(doc ? doc->pathName() : QString(), runInScriptFolder_);
}

void CMainFrame::runInTerminal(CTambloGUIView* view) {
  QString why;
  if (!startInterpreter(EditorDirectory(), view->doc()->pathName(), runDirectory(view->doc()),
                        &why))
    QMessageBox::warning(this, document_text::messageTitle(), check_text::cannotStart().arg(why));
}

void CMainFrame::runInPanel(CTambloGUIView* view) {
  QString why;
  if (!runPanel_->run(view->doc(), EditorDirectory(), runDirectory(view->doc()), &why)) {
    QMessageBox::warning(this, document_text::messageTitle(), check_text::cannotStart().arg(why));
    return;
  }
  const bool first = runPanel_->isHidden();
  runPanel_->show();
  // Beside the check's panel, not over the text.
  if (!checkPanel_->isHidden() && !tabifiedDockWidgets(checkPanel_).contains(runPanel_))
    tabifyDockWidget(checkPanel_, runPanel_);
  runPanel_->raise();
  if (first)
    resizeDocks({runPanel_}, {height() / 3}, Qt::Vertical);  // the text comes first
}

void CMainFrame::onRunInEditor() {
  if (runPanel_->isRunning()) {
    statusBar()->showMessage(run_text::stillRunning(), 5000);
    return;
  }
  prepareRun(activeView(), [this](CTambloGUIView* view) { runInPanel(view); });
}

void CMainFrame::onRunInScriptFolder(bool inScriptFolder) {
  runInScriptFolder_ = inScriptFolder;
  OpenSettings()->setValue(QLatin1String(kRunInScriptFolderKey), inScriptFolder);
  updateRunDirectory();
}

void CMainFrame::updateRunDirectory() {
  const CTambloGUIView* view = activeView();
  statusBar_->showRunDirectory(view ? runDirectory(view->doc()) : QString());
}
