// 运行 > 撤消上次运行: the interpreter beside the editor shows what undoing the script's
// last run would restore, the user is asked, and on Yes it undoes the run. Both work on
// the script as saved, as the journal names runs by their script's file.
#include <QGuiApplication>
#include <QMessageBox>
#include <QStatusBar>

#include "document.h"
#include "editor_directory.h"
#include "main_frame.h"
#include "script_check.h"
#include "string_table.h"
#include "undo_dialog.h"
#include "undo_job.h"
#include "view.h"

namespace {

// All the interpreter said: its output, then its complaints.
QString shownOutput(const UndoJob& job) {
  QString shown = decodeReport(job.output());
  if (!job.errors().isEmpty()) {
    if (!shown.isEmpty() && !shown.endsWith(QLatin1Char('\n')))
      shown += QLatin1Char('\n');
    shown += decodeReport(job.errors());
  }
  if (job.truncated())
    shown += QLatin1Char('\n') + undo_text::cutShort();
  return shown;
}

// Why a diff that showed nothing ended: the interpreter's own words (nothing to undo,
// undone already, being undone), or how it ended when it said none.
QString whyNothingShown(const UndoJob& job) {
  const QString said = decodeReport(job.errors()).trimmed();
  return said.isEmpty() ? check_text::endedBadly().arg(job.status()) : said;
}

}  // namespace

void CMainFrame::onUndoRun() {
  CTambloGUIView* view = activeView();
  if (!view || undoing_ || !view->doc()->saveForRun(this))
    return;
  const QString path = view->doc()->pathName();
  const QString title = undo_text::title().arg(view->doc()->title());
  startUndoJob(UndoJob::Step::Diff, path, [this, path, title](const UndoJob& diff) {
    if (diff.status() != 0 && diff.output().isEmpty()) {
      QMessageBox::information(this, title, undo_text::cannotUndo().arg(whyNothingShown(diff)));
      return;
    }
    UndoDialog ask(UndoDialog::Kind::Ask, title, undo_text::askToUndo(), shownOutput(diff), this);
    if (ask.exec() != QDialog::Accepted)
      return;
    startUndoJob(UndoJob::Step::Undo, path, [this, title](const UndoJob& undo) {
      const bool whole = undo.status() == 0;
      UndoDialog told(whole ? UndoDialog::Kind::Done : UndoDialog::Kind::Failed, title,
                      whole ? undo_text::undone() : undo_text::notAllUndone().arg(undo.status()),
                      shownOutput(undo), this);
      told.exec();
    });
  });
}

void CMainFrame::startUndoJob(UndoJob::Step step, const QString& scriptPath,
                              const std::function<void(const UndoJob&)>& then) {
  auto* job = new UndoJob(step, this);
  QString err;
  if (!job->start(EditorDirectory(), scriptPath, &err)) {
    job->deleteLater();
    QMessageBox::warning(this, document_text::messageTitle(), check_text::cannotStart().arg(err));
    return;
  }
  undoing_ = true;
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  statusBar()->showMessage(step == UndoJob::Step::Diff ? undo_text::looking()
                                                       : undo_text::undoing());
  connect(job, &UndoJob::finished, this, [this, job, then] {
    job->deleteLater();
    QGuiApplication::restoreOverrideCursor();
    statusBar()->clearMessage();
    undoing_ = false;
    then(*job);
  });
}
