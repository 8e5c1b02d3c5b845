// The main frame's Check and Preview, and the check that Run makes first: each runs
// the interpreter beside the editor on a copy of the script and shows what it said.
#include <QFile>
#include <QMessageBox>
#include <QStatusBar>

#include "check_panel.h"
#include "document.h"
#include "editor_directory.h"
#include "main_frame.h"
#include "preview_window.h"
#include "run_script.h"
#include "script_check.h"
#include "string_table.h"
#include "view.h"

namespace {

// The problems of a finished check; a check that ended without saying why is one.
QList<ScriptProblem> checkProblems(const InterpreterJob& job, int status,
                                   const QByteArray& output) {
  QList<ScriptProblem> problems = parseCheckReport(decodeReport(output), job.scriptPath());
  // With status 3 and no error in the report, one problem naming 3 is added; when the report
  // already holds an error, it is left to speak for itself.
  if (status != 0 && status != 1 && errorCount(problems) == 0)
    problems.append({0, true, check_text::endedBadly().arg(status)});
  return problems;
}

}  // namespace

// Returns as soon as the interpreter is started; the results are handled later in the lambda. On
// false the reason is in `err` and `then` is not called. On true `then` is still skipped if the
// document closes before the check ends.
bool CMainFrame::checkScript(CTambloGUIDoc* doc, const QByteArray& bytes,
                             const std::function<void(const QList<ScriptProblem>&)>& then,
                             QString* err) {
  auto* job = new InterpreterJob(QStringLiteral("--check"), this);
  job->setWorkingDirectory(runDirectory(doc));
  if (!job->start(EditorDirectory(), bytes, err)) {
    job->deleteLater();
    return false;
  }
  // Connected only once the job has started, so finished() has to arrive later, from the event
  // loop.
  connect(
      job, &InterpreterJob::finished, this,
      [this, job, doc = QPointer<CTambloGUIDoc>(doc), then](int status, const QByteArray& output) {
        // Deletion waits for the event loop, so `job` can still be read below for its script path.
        job->deleteLater();
        if (!doc)
          return;
        const QList<ScriptProblem> problems = checkProblems(*job, status, output);
        doc->setProblems(problems);
        // Sized only when it comes into view, so a height the user has set since is kept by later
        // checks. A frame 800 pixels high asks for 200.
        if (checkPanel_->isHidden()) {
          checkPanel_->show();
          resizeDocks({checkPanel_}, {height() / 4}, Qt::Vertical);  // the text comes first
        }
        checkPanel_->showProblems(doc);
        // The leading `::` reaches the free function, which the frame's member of the same name
        // would otherwise hide.
        const QString folder = ::runDirectory(doc->pathName(), true);
        if (!runInScriptFolder_ && !doc->pathName().isEmpty() &&
            missingHereFoundIn(problems, folder))
          checkPanel_->addNote(check_text::foundInScriptFolder());
        const int errors = errorCount(problems);
        // The second number is the problems that are not errors: 5 problems with 2 errors show 2
        // and 3.
        statusBar()->showMessage(check_text::checked().arg(errors).arg(problems.size() - errors),
                                 5000);
        // Called last, as prepareRun() may open a question here and the panel then already lists
        // the errors it asks about. Empty when only a check was wanted.
        if (then)
          then(problems);
      });
  return true;
}

void CMainFrame::onCheckScript() {
  CTambloGUIView* view = activeView();
  if (!view)
    return;
  QString err;
  if (!checkScript(view->doc(), view->doc()->bytesToWrite(), {}, &err))
    QMessageBox::warning(this, document_text::messageTitle(), check_text::cannotStart().arg(err));
}

void CMainFrame::onRunScript() {
  prepareRun(activeView(), [this](CTambloGUIView* view) { runInTerminal(view); });
}

// Run checks the script as saved, the one the interpreter will read, and asks before
// running one with errors.
void CMainFrame::prepareRun(CTambloGUIView* view, const std::function<void(CTambloGUIView*)>& run) {
  if (!view || !view->doc()->saveForRun(this))
    return;
  QFile saved(view->doc()->pathName());
  QString err;
  // The check ends after this method has returned, and the view may close meanwhile or while the
  // question is open; the pointer is then null and nothing runs.
  const QPointer<CTambloGUIView> target(view);
  // `run` is called at most once: from here when the check has started, or directly below when it
  // has not.
  auto runUnlessRefused = [this, target, run](const QList<ScriptProblem>& problems) {
    const int errors = errorCount(problems);
    if (errors > 0 && QMessageBox::question(this, document_text::messageTitle(),
                                            check_text::runDespiteErrors().arg(errors),
                                            QMessageBox::Yes | QMessageBox::No,
                                            QMessageBox::No) != QMessageBox::Yes)
      return;
    if (target)
      run(target);
  };
  // Without a check (no interpreter, no saved file) Run goes on and meets the
  // problem itself.
  if (!saved.open(QIODevice::ReadOnly) ||
      !checkScript(view->doc(), saved.readAll(), runUnlessRefused, &err))
    run(view);
}

void CMainFrame::onPreviewScript() {
  CTambloGUIView* view = activeView();
  if (!view)
    return;
  auto* job = new InterpreterJob(QStringLiteral("--diff"), this);
  job->setWorkingDirectory(runDirectory(view->doc()));
  QString err;
  if (!job->start(EditorDirectory(), view->doc()->bytesToWrite(), &err)) {
    // No finished() handler is connected yet to delete the job, so it is done here.
    job->deleteLater();
    QMessageBox::warning(this, document_text::messageTitle(), check_text::cannotStart().arg(err));
    return;
  }
  connect(job, &InterpreterJob::finished, this,
          [this, job, doc = QPointer<CTambloGUIDoc>(view->doc())](int status,
                                                                  const QByteArray& output) {
            job->deleteLater();
            if (!doc)
              return;
            // When the job cut the output, the window shows its beginning, a line saying so, and
            // then the tail the job kept.
            QString shown = decodeReport(output);
            if (job->truncated()) {
              shown += QLatin1Char('\n') + preview_text::cutShort() + QLatin1Char('\n') +
                       decodeReport(job->tail());
            }
            preview_->showPreview(doc->title(), shown, status);
          });
}
