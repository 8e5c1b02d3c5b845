// One `tamblo --entries DIR [PATTERN]`: the entry lines naming the files under a
// directory, to be inserted into a script.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

class EntryListJob : public QObject {
  Q_OBJECT
 public:
  explicit EntryListJob(QObject* parent = nullptr);
  // Stops a listing still running: nobody is left to insert it.
  ~EntryListJob() override;

  // Starts the interpreter found in `interpreterDirectory` on `directory`, listing only
  // the names that match `pattern` unless it is empty; false with the interpreter's
  // path in `err` when it is missing.
  bool start(const QString& interpreterDirectory, const QString& directory, const QString& pattern,
             QString* err);

  // Past `bytes` of entry lines the interpreter is stopped: no script could hold them.
  void setOutputLimit(qint64 bytes) { outputLimit_ = bytes; }

  // Once finished: the exit status (-1 when it crashed, was stopped or did not start),
  // the entry lines, and what it said on standard error (or why it did not start).
  int status() const { return status_; }
  const QByteArray& output() const { return output_; }
  const QByteArray& errors() const { return errors_; }
  bool truncated() const { return truncated_; }

 signals:
  void finished();

 private:
  void onOutput();
  void onFinished(int exitCode, QProcess::ExitStatus exitStatus);

  qint64 outputLimit_ = qint64{64} * 1024 * 1024;
  int status_ = -1;
  bool truncated_ = false;
  QByteArray output_;
  QByteArray errors_;
  QProcess process_;
};
