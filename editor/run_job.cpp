#include "run_job.h"

#include <QDir>

#include "run_script.h"
#include "script_check.h"

#ifndef Q_OS_WIN
#include <signal.h>
#endif

namespace {

// The closing pause's prompt. Its input is empty, so it returns at once: the prompt
// is left out rather than asking for a key nobody can press.
constexpr QLatin1String kPausePrompt("Press any key to continue . . .");

// How long a run that is stopped as the editor goes may take to end its entry.
constexpr int kStopWaitMs = 3000;

}  // namespace

RunJob::RunJob(QObject* parent) : QObject(parent) {
  process_.setStandardInputFile(QProcess::nullDevice());
#ifndef Q_OS_WIN
  // An editor started in the background ignores SIGINT, and so would the interpreter:
  // Stop asks with SIGINT.
  process_.setChildProcessModifier([] { ::signal(SIGINT, SIG_DFL); });
#endif
  connect(&process_, &QProcess::readyReadStandardOutput, this,
          [this] { read(Channel::Output, false); });
  connect(&process_, &QProcess::readyReadStandardError, this,
          [this] { read(Channel::Errors, false); });
  connect(&process_, &QProcess::finished, this, &RunJob::onFinished);
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart)
      return;
    emit line(process_.errorString(), Channel::Errors);
    emit finished(-1, clock_.elapsed());
  });
}

RunJob::~RunJob() {
  blockSignals(true);
  if (!isRunning())
    return;
  stop();
  if (!process_.waitForFinished(kStopWaitMs))
    process_.kill();
  process_.waitForFinished(kStopWaitMs);
}

bool RunJob::start(const QString& interpreterDirectory, const QString& scriptPath,
                   const QString& workingDirectory, QString* err) {
  const QString interpreter = runnableInterpreterIn(interpreterDirectory, err);
  if (interpreter.isEmpty())
    return false;
  process_.setWorkingDirectory(workingDirectory);
  clock_.start();
  process_.start(interpreter, {QDir::toNativeSeparators(scriptPath)});
  return true;
}

void RunJob::stop() {
  if (!isRunning())
    return;
  ++stops_;
#ifndef Q_OS_WIN
  if (stops_ == 1) {
    ::kill(static_cast<pid_t>(process_.processId()), SIGINT);
    return;
  }
#endif
  process_.kill();
}

void RunJob::read(Channel channel, bool toTheEnd) {
  const int index = channel == Channel::Output ? 0 : 1;
  QByteArray& pending = pending_[index];
  process_.setReadChannel(channel == Channel::Output ? QProcess::StandardOutput
                                                     : QProcess::StandardError);
  pending += process_.readAll();
  const qsizetype end = toTheEnd ? pending.size() : pending.lastIndexOf('\n') + 1;
  if (end <= 0)
    return;
  const QString text = decodeReport(pending.left(end));
  pending.remove(0, end);
  QStringList lines = text.split(QLatin1Char('\n'));
  if (lines.last().isEmpty())
    lines.removeLast();
  for (const QString& shown : lines) {
    if (channel == Channel::Errors) {
      emit line(shown, channel);
      continue;
    }
    // Only the last line of the output can be the closing pause's.
    if (promptHeld_)
      emit line(kPausePrompt, Channel::Output);
    promptHeld_ = shown.trimmed() == kPausePrompt;
    if (!promptHeld_)
      emit line(shown, channel);
  }
}

void RunJob::onFinished(int exitCode, QProcess::ExitStatus exitStatus) {
  read(Channel::Output, true);
  read(Channel::Errors, true);
  emit finished(exitStatus == QProcess::NormalExit ? exitCode : -1, clock_.elapsed());
}
