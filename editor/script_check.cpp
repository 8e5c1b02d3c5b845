#include "script_check.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "run_script.h"
#include "script_codec.h"

namespace {

// Enough for the summary and the lines just before it.
constexpr qsizetype kTailBytes = 4096;

}  // namespace

QList<ScriptProblem> parseCheckReport(const QString& output, const QString& scriptPath) {
  const QString prefix = QDir::toNativeSeparators(scriptPath) + QLatin1Char(':');
  QList<ScriptProblem> problems;
  for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    ScriptProblem problem;
    problem.text = line;
    problem.error = true;  // what the interpreter says outside the report is no warning
    if (line.startsWith(prefix)) {
      const QString rest = line.mid(prefix.size());
      const qsizetype colon = rest.indexOf(QLatin1Char(':'));
      bool isNumber = false;
      const int number = rest.left(colon).toInt(&isNumber);
      const QString kind = rest.mid(colon + 1);
      // A note is listed as a warning is: neither stops a run.
      const std::pair<QLatin1String, bool> kinds[] = {{QLatin1String(" error: "), true},
                                                      {QLatin1String(" warning: "), false},
                                                      {QLatin1String(" note: "), false}};
      for (const auto& [word, error] : kinds) {
        if (isNumber && number > 0 && kind.startsWith(word)) {
          problem = {number, error, kind.mid(word.size())};
          break;
        }
      }
    }
    problems.append(problem);
  }
  return problems;
}

QString decodeReport(const QByteArray& output) {
  // The interpreter quotes the script's own bytes, in the script's encoding, and says its
  // own words in UTF-8: each line is read in the encoding it holds.
  QStringList lines;
  for (QByteArray line : output.split('\n')) {
    if (line.endsWith('\r'))
      line.chop(1);
    const std::optional<DecodedScript> decoded = decodeScript(line);
    lines.append(decoded ? decoded->text : QString::fromUtf8(line));
  }
  return lines.join(QLatin1Char('\n'));
}

QProcessEnvironment inEditorsLanguage(QProcessEnvironment environment) {
  // gettext heeds LANGUAGE under any locale but C and POSIX; C.UTF-8 is in every glibc,
  // and LC_ALL would stand over it. The interpreter takes nothing else from the locale.
  environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN"));
  environment.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C.UTF-8"));
  environment.remove(QStringLiteral("LC_ALL"));
  return environment;
}

int errorCount(const QList<ScriptProblem>& problems) {
  return static_cast<int>(std::count_if(problems.begin(), problems.end(),
                                        [](const ScriptProblem& p) { return p.error; }));
}

bool missingHereFoundIn(const QList<ScriptProblem>& problems, const QString& folder) {
  // The interpreter's words for a file it could not open for want of it.
  static const QLatin1String kOpen("open ");
  static const QLatin1String kMissing(" failed: no such file");
  bool any = false;
  for (const ScriptProblem& problem : problems) {
    if (!problem.error)
      continue;
    if (!problem.text.startsWith(kOpen) || !problem.text.endsWith(kMissing))
      return false;
    QString path =
        problem.text.mid(kOpen.size(), problem.text.size() - kOpen.size() - kMissing.size());
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(path) || path.contains(QLatin1Char(':')) ||
        !QFileInfo(QDir(folder).filePath(path)).isFile())
      return false;
    any = true;
  }
  return any;
}

InterpreterJob::InterpreterJob(const QString& option, QObject* parent)
    : QObject(parent),
      option_(option),
      copy_(QDir::temp().filePath(QStringLiteral("tamblo-edit-XXXXXX.tmb"))) {
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setWorkingDirectory(QDir::currentPath());
  process_.setStandardInputFile(QProcess::nullDevice());
  process_.setProcessEnvironment(inEditorsLanguage(QProcessEnvironment::systemEnvironment()));
  connect(&process_, &QProcess::readyRead, this, &InterpreterJob::onOutput);
  connect(&process_, &QProcess::finished, this, &InterpreterJob::onFinished);
  onFailedStart(process_, this,
                [this](const QString& reason) { emit finished(-1, reason.toUtf8()); });
}

bool InterpreterJob::start(const QString& interpreterDirectory, const QByteArray& scriptBytes,
                           QString* err) {
  const QString interpreter = runnableInterpreterIn(interpreterDirectory, err);
  if (interpreter.isEmpty())
    return false;
  if (!copy_.open() || copy_.write(scriptBytes) != scriptBytes.size() || !copy_.flush()) {
    const QString name = copy_.fileName().isEmpty() ? copy_.fileTemplate() : copy_.fileName();
    *err = QDir::toNativeSeparators(name) + QStringLiteral(": ") + copy_.errorString();
    return false;
  }
  copy_.close();
  process_.start(interpreter, {option_, QStringLiteral("--"), scriptPath()});
  return true;
}

QString InterpreterJob::scriptPath() const {
  return QDir::toNativeSeparators(copy_.fileName());
}

void InterpreterJob::onOutput() {
  if (truncated_) {
    tail_ += process_.readAll();
    if (tail_.size() > kTailBytes)
      tail_.remove(0, tail_.size() - kTailBytes);
    return;
  }
  output_ += process_.read(outputLimit_ - output_.size());
  if (output_.size() >= outputLimit_ && process_.bytesAvailable() > 0) {
    truncated_ = true;
    onOutput();
  }
}

QByteArray InterpreterJob::tail() const {
  // The first line may have lost its start, unless the tail is all there was.
  const qsizetype start = tail_.size() < kTailBytes ? 0 : tail_.indexOf('\n') + 1;
  return tail_.mid(start);
}

void InterpreterJob::onFinished(int exitCode, QProcess::ExitStatus exitStatus) {
  onOutput();
  emit finished(exitStatus == QProcess::NormalExit ? exitCode : -1, output_);
}
