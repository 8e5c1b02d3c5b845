// One `tamblo --undo` of a saved script: with `--diff` what it would restore, else the
// undo itself. Unlike a check it runs on the script's own file, as the journal knows
// runs by their script's path.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

class UndoJob : public QObject {
  Q_OBJECT
 public:
  enum class Step { Diff, Undo };

  explicit UndoJob(Step step, QObject* parent = nullptr);
  // Waits for an undo still running (the editor closed meanwhile): stopped halfway, it
  // would leave the run half taken back. A diff is stopped.
  ~UndoJob() override;

  // Starts the interpreter found in `interpreterDirectory` on `scriptPath`; false with
  // the interpreter's path in `err` when it is missing.
  bool start(const QString& interpreterDirectory, const QString& scriptPath, QString* err);

  Step step() const { return step_; }
  // Once finished: the exit status (-1 when it crashed or did not start), what it wrote
  // on standard output and on standard error (or why it did not start).
  int status() const { return status_; }
  const QByteArray& output() const { return output_; }
  const QByteArray& errors() const { return errors_; }
  // More was written than is kept; a diff is stopped there, an undo never is.
  bool truncated() const { return truncated_; }

 signals:
  void finished();

 private:
  void onFinished(int exitCode, QProcess::ExitStatus exitStatus);
  void keep(QByteArray* kept, const QByteArray& more);

  Step step_;
  qint64 outputLimit_ = qint64{8} * 1024 * 1024;  // more is no longer read on screen
  int status_ = -1;
  bool truncated_ = false;
  QByteArray output_;
  QByteArray errors_;
  QProcess process_;
};
