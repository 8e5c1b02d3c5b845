// The interpreter's check and preview of a script, run on the document's text as it
// stands: unsaved changes are checked and previewed too, and nothing is saved.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

// One line of the check's report.
struct ScriptProblem {
  int line = 0;  // script line from 1; 0 when the report names none
  bool error = false;
  QString text;

  friend bool operator==(const ScriptProblem&, const ScriptProblem&) = default;
};

// The problems in `output` of a check of the script at `scriptPath`, in report
// order. Lines that are no problem of that script (a message of the interpreter
// itself) become problems without a line, so that nothing said is lost.
QList<ScriptProblem> parseCheckReport(const QString& output, const QString& scriptPath);

// The text of what the interpreter printed, its line ends made '\n'.
QString decodeReport(const QByteArray& output);

// `environment` for an interpreter that speaks the editor's language, Simplified
// Chinese, where its catalogue is found; the console lines it prints stay English.
QProcessEnvironment inEditorsLanguage(QProcessEnvironment environment);

// The number of errors among `problems`.
int errorCount(const QList<ScriptProblem>& problems);

// Every error of `problems` is a file that could not be read for want of it, and each
// of those files is there relative to `folder`: the script was meant to run there.
bool missingHereFoundIn(const QList<ScriptProblem>& problems, const QString& folder);

// One run of the interpreter with an option ("--check", "--diff") on `scriptBytes`,
// written to a temporary copy. It runs in the editor's current directory, or where it
// is told to, where Run starts the interpreter, so relative paths in the script
// resolve as a run would resolve them. The copy is removed with the job.
class InterpreterJob : public QObject {
  Q_OBJECT
 public:
  InterpreterJob(const QString& option, QObject* parent = nullptr);

  // Starts the interpreter found in `interpreterDirectory`; false with the reason in
  // `err` when it is missing or the copy could not be written.
  bool start(const QString& interpreterDirectory, const QByteArray& scriptBytes, QString* err);
  void setWorkingDirectory(const QString& directory) { process_.setWorkingDirectory(directory); }
  // The temporary copy's path, as the interpreter names the script.
  QString scriptPath() const;
  // Past `bytes` of output the output is cut there; the interpreter goes on, and of
  // the rest only its last whole lines are kept (tail()), where its summary stands.
  void setOutputLimit(qint64 bytes) { outputLimit_ = bytes; }
  bool truncated() const { return truncated_; }
  QByteArray tail() const;

 signals:
  // The interpreter's exit status (-1 when it crashed) and all it printed.
  void finished(int status, const QByteArray& output);

 private:
  void onFinished(int exitCode, QProcess::ExitStatus exitStatus);
  void onOutput();

  QString option_;
  qint64 outputLimit_ = qint64{8} * 1024 * 1024;  // more is no longer read on screen
  bool truncated_ = false;
  QByteArray output_;
  QByteArray tail_;  // the last bytes past the limit
  QTemporaryFile copy_;
  QProcess process_;
};
