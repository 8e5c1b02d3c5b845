/*
 * Shows one run at a time, with a summary and a stop button above the output. run() makes a RunJob
 * for each run and connects it to onLine() and onFinished(), which fill the output and close it
 * with an end line. doc_ and job_ become null when their objects are destroyed, so they are tested
 * before use.
 */
#include "run_panel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document.h"
#include "run_output.h"
#include "script_check.h"
#include "string_table.h"

namespace {

const QColor kErrorsColor(0xC0, 0x00, 0x00);
const QColor kNoteColor(0x60, 0x60, 0x60);

// Seconds with one decimal, as the end line gives them.
QString seconds(qint64 milliseconds) {
  // 1234 ms gives "1.2".
  return QString::number(static_cast<double>(milliseconds) / 1000.0, 'f', 1);
}

}  // namespace

RunPanel::RunPanel(QWidget* parent)
    : QDockWidget(run_text::panelTitle(), parent),
      output_(new RunOutput(this)),
      summary_(new QLabel(this)),
      stop_(new QPushButton(run_text::stop(), this)) {
  setObjectName(QStringLiteral("runPanel"));
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(2, 2, 2, 2);
  auto* top = new QHBoxLayout;
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  top->addWidget(summary_, 1);
  stop_->setToolTip(run_text::stopTip());
  stop_->setEnabled(false);
  top->addWidget(stop_);
  column->addLayout(top);
  column->addWidget(output_, 1);
  setWidget(body);
  connect(stop_, &QPushButton::clicked, this, &RunPanel::stop);
  // The output can outlive its document; a click on a link then does nothing.
  connect(output_, &RunOutput::lineActivated, this, [this](int line) {
    if (doc_)
      emit lineActivated(doc_, line);
  });
}

QPlainTextEdit* RunPanel::output() const {
  return output_;
}

bool RunPanel::run(CTambloGUIDoc* doc, const QString& interpreterDirectory,
                   const QString& workingDirectory, QString* err) {
  if (isRunning()) {
    *err = run_text::stillRunning();
    return false;
  }
  // The new job is started before the panel lets go of the old one. If the start fails, the
  // output, title and document shown still belong to the run before.
  auto* job = new RunJob(this);
  if (!job->start(interpreterDirectory, doc->pathName(), workingDirectory, err)) {
    job->deleteLater();
    return false;
  }
  // The old job has ended, as the test at the top made sure. It is deleted later, not at once,
  // because run() may be called from a handler of runFinished(), while that job is still emitting.
  if (job_)
    job_->deleteLater();
  job_ = job;
  doc_ = doc;
  // This is the form in which RunJob passes the path to the interpreter, so it matches the start
  // of the lines that name the script. It is kept for the whole run, even if the document gets
  // another path meanwhile.
  scriptPath_ = QDir::toNativeSeparators(doc->pathName());
  setWindowTitle(run_text::panelTitle() + QStringLiteral(" - ") + doc->title());
  output_->clear();
  const QString shownDirectory = QDir::toNativeSeparators(workingDirectory);
  summary_->setText(run_text::started().arg(scriptPath_, shownDirectory));
  stop_->setEnabled(true);
  connect(job, &RunJob::line, this, &RunPanel::onLine);
  connect(job, &RunJob::finished, this, &RunPanel::onFinished);
  return true;
}

void RunPanel::stop() {
  if (!isRunning())
    return;
  // The button stays enabled until onFinished(), so that a second press can reach the job and kill
  // it.
  job_->stop();
  summary_->setText(run_text::stopping());
}

void RunPanel::onLine(const QString& text, RunJob::Channel channel) {
  if (channel == RunJob::Channel::Output) {
    output_->addLine(text, palette().color(QPalette::Text));
    return;
  }
  // The interpreter names the failing entry as SCRIPT:LINE: error: CAUSE.
  const QList<ScriptProblem> said = parseCheckReport(text, scriptPath_);
  output_->addLine(text, kErrorsColor, said.isEmpty() ? 0 : said.first().line);
}

void RunPanel::onFinished(int status, qint64 milliseconds) {
  stop_->setEnabled(false);
  const bool stopped = job_ && job_->stopAsked();
  QString end;
  // A negative status is no exit status, so that text takes the time alone. The other two take the
  // status first and the time second, since each arg() fills the lowest place number left.
  if (status < 0)
    end = run_text::crashed().arg(seconds(milliseconds));
  else
    end = (stopped ? run_text::stopped() : run_text::finished())
              .arg(status)
              .arg(seconds(milliseconds));
  output_->addLine(end, kNoteColor);
  summary_->setText(end);
  // Sent last, so a listener finds the end line and the summary already in place.
  emit runFinished(status);
}
