/*
 * Runs the interpreter as a child process and gathers its two output streams until it ends or
 * passes the byte limit. start() only launches it; the slots fill the buffers as data comes, and
 * finished() tells the owner that the results can be read. One object serves one run, since
 * nothing resets the buffers or `truncated_`.
 */
#include "entry_list_job.h"

#include <QDir>

#include "run_script.h"

EntryListJob::EntryListJob(QObject* parent) : QObject(parent) {
  process_.setStandardInputFile(QProcess::nullDevice());
  connect(&process_, &QProcess::readyReadStandardOutput, this, &EntryListJob::onOutput);
  connect(&process_, &QProcess::readyReadStandardError, this,
          [this] { errors_ += process_.readAllStandardError(); });
  connect(&process_, &QProcess::finished, this, &EntryListJob::onFinished);
  onFailedStart(process_, this, [this](const QString& reason) {
    errors_ = reason.toUtf8();
    emit finished();
  });
}

EntryListJob::~EntryListJob() {
  // Waiting below can still bring the process's end to onFinished(), and its finished() must not
  // reach the owner of a job being destroyed.
  blockSignals(true);
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(-1);
  }
}

bool EntryListJob::start(const QString& interpreterDirectory, const QString& directory,
                         const QString& pattern, QString* err) {
  const QString interpreter = runnableInterpreterIn(interpreterDirectory, err);
  if (interpreter.isEmpty())
    return false;
  QStringList arguments{QStringLiteral("--entries"), QDir::toNativeSeparators(directory)};
  if (!pattern.isEmpty())
    arguments << pattern;
  process_.start(interpreter, arguments);
  return true;
}

void EntryListJob::onOutput() {
  if (truncated_) {
    process_.readAllStandardOutput();
    return;
  }
  output_ += process_.readAllStandardOutput();
  if (output_.size() > outputLimit_) {
    truncated_ = true;
    process_.kill();
  }
}

void EntryListJob::onFinished(int exitCode, QProcess::ExitStatus exitStatus) {
  // The last bytes may themselves cross the limit, so they are read before `truncated_` decides
  // about the status.
  onOutput();
  errors_ += process_.readAllStandardError();
  if (exitStatus == QProcess::NormalExit && !truncated_)
    status_ = exitCode;
  emit finished();
}
