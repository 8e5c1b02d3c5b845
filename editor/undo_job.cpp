/*
 * Runs the interpreter with --undo, either to show what would be restored or to restore it, and
 * collects its output. The constructor connects the handlers before start() launches the process;
 * output then gathers through keep() until onFinished, or a failed start, emits finished().
 */
#include "undo_job.h"

#include <QDir>

#include "run_script.h"

UndoJob::UndoJob(Step step, QObject* parent) : QObject(parent), step_(step) {
  process_.setWorkingDirectory(QDir::currentPath());
  process_.setStandardInputFile(QProcess::nullDevice());
  connect(&process_, &QProcess::readyReadStandardOutput, this,
          [this] { keep(&output_, process_.readAllStandardOutput()); });
  connect(&process_, &QProcess::readyReadStandardError, this,
          [this] { keep(&errors_, process_.readAllStandardError()); });
  connect(&process_, &QProcess::finished, this, &UndoJob::onFinished);
  onFailedStart(process_, this, [this](const QString& reason) {
    errors_ = reason.toUtf8();
    emit finished();
  });
}

UndoJob::~UndoJob() {
  // Whoever would be told of the end is going too.
  blockSignals(true);
  // Waits without limit, since destroying a running QProcess kills it and would cut the undo
  // short. A diff is left to that fate.
  if (step_ == Step::Undo)
    process_.waitForFinished(-1);
}

// True means only that the launch was requested; a launch that fails is reported later through
// finished().
bool UndoJob::start(const QString& interpreterDirectory, const QString& scriptPath, QString* err) {
  const QString interpreter = runnableInterpreterIn(interpreterDirectory, err);
  if (interpreter.isEmpty())
    return false;
  QStringList arguments{QStringLiteral("--undo")};
  if (step_ == Step::Diff)
    arguments << QStringLiteral("--diff");
  // The "--" ends the options, so a path starting with a dash is still read as a path.
  arguments << QStringLiteral("--") << QDir::toNativeSeparators(scriptPath);
  process_.start(interpreter, arguments);
  return true;
}

void UndoJob::keep(QByteArray* kept, const QByteArray& more) {
  // The limit holds for each stream separately: at a limit of 100, with 90 bytes kept, 20 more add
  // 10 and set truncated_.
  if (kept->size() + more.size() <= outputLimit_) {
    *kept += more;
    return;
  }
  kept->append(more.left(outputLimit_ - kept->size()));
  truncated_ = true;
  // A diff changes nothing and may stop; an undo stopped halfway would leave files half
  // taken back.
  if (step_ == Step::Diff)
    process_.kill();
}

void UndoJob::onFinished(int exitCode, QProcess::ExitStatus exitStatus) {
  // Fetches what arrived after the last ready signal, before listeners hear of the end.
  keep(&output_, process_.readAllStandardOutput());
  keep(&errors_, process_.readAllStandardError());
  if (exitStatus == QProcess::NormalExit)
    status_ = exitCode;
  else if (truncated_ && step_ == Step::Diff)
    status_ = 0;  // stopped for its length, not failed
  emit finished();
}
