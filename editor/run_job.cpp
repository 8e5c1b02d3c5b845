/*
 * Runs the interpreter as a child process and turns what it writes into signals. start() returns
 * without waiting; read() then runs as bytes arrive and emits whole lines, and onFinished() emits
 * what is left before finished(). A process that could not be started reports through the same two
 * signals. The count of stops and the pending bytes are not reset, so each run takes a new object.
 */
#include "run_job.h"

#include <QDir>

#include "run_script.h"
#include "script_check.h"

#ifndef Q_OS_WIN
#include <signal.h>
#endif

namespace {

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
  onFailedStart(process_, this, [this](const QString& reason) {
    emit line(reason, Channel::Errors);
    emit finished(-1, clock_.elapsed());
  });
}

RunJob::~RunJob() {
  // The waits below can still lead to read() and onFinished(); with signals blocked, no listener
  // hears from an object that is being destroyed.
  blockSignals(true);
  if (!isRunning())
    return;
  // If a stop was asked before, this one is the second and kills at once. Otherwise the run has
  // 3000 ms to end before the kill, and the second wait brings the worst case to six seconds.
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
  // Nobody can press a key in the panel: no closing pause, and no prompt for it.
  process_.start(interpreter, {QStringLiteral("--no-pause"), QStringLiteral("--"),
                               QDir::toNativeSeparators(scriptPath)});
  return true;
}

void RunJob::stop() {
  if (!isRunning())
    return;
  ++stops_;
#ifndef Q_OS_WIN
  // Only the first stop sends SIGINT; a later one falls through to kill(). On Windows the first
  // stop already kills.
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
  // Only whole lines are taken: "ab\ncd" gives end 3, so "ab" is emitted and "cd" stays pending.
  // Without a line feed lastIndexOf() gives -1, end is 0 and nothing is emitted yet. Cutting at
  // line ends also keeps decodeReport() from getting half a character.
  const qsizetype end = toTheEnd ? pending.size() : pending.lastIndexOf('\n') + 1;
  if (end <= 0)
    return;
  const QString text = decodeReport(pending.left(end));
  pending.remove(0, end);
  QStringList lines = text.split(QLatin1Char('\n'));
  // Text that ends in a line feed splits into one empty part too many. Blank lines before it are
  // kept.
  if (lines.last().isEmpty())
    lines.removeLast();
  for (const QString& shown : lines)
    emit line(shown, channel);
}

void RunJob::onFinished(int exitCode, QProcess::ExitStatus exitStatus) {
  // The last line may have no line end, so both channels are emptied to the end, and before
  // finished(), after which no more lines are expected.
  read(Channel::Output, true);
  read(Channel::Errors, true);
  emit finished(exitStatus == QProcess::NormalExit ? exitCode : -1, clock_.elapsed());
}
