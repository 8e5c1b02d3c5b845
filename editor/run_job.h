// One run of the interpreter on a saved script inside the editor: no terminal and no
// keyboard, its two channels read line by line as they come.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>

class RunJob : public QObject {
  Q_OBJECT
 public:
  enum class Channel { Output, Errors };

  explicit RunJob(QObject* parent = nullptr);
  // Stops a run still going, as Stop would, and waits for it a little.
  ~RunJob() override;

  // Starts the interpreter found in `interpreterDirectory` on `scriptPath` in
  // `workingDirectory`; false with the interpreter's path in `err` when it is missing.
  bool start(const QString& interpreterDirectory, const QString& scriptPath,
             const QString& workingDirectory, QString* err);
  bool isRunning() const { return process_.state() != QProcess::NotRunning; }
  // The first stop asks the interpreter to stop (it ends its entry and says so); a
  // second one kills it.
  void stop();
  bool stopAsked() const { return stops_ > 0; }

 signals:
  // One line without its line end, in the order the channels were read.
  void line(const QString& text, RunJob::Channel channel);
  // The exit status (-1 when it crashed or did not start) and the time it took.
  void finished(int status, qint64 milliseconds);

 private:
  void read(Channel channel, bool toTheEnd);
  void onFinished(int exitCode, QProcess::ExitStatus exitStatus);

  QProcess process_;
  QElapsedTimer clock_;
  QByteArray pending_[2];  // the unfinished last line of each channel
  int stops_ = 0;
};
