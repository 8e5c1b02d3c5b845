// The dockable 运行结果 panel: the output of the last run in the editor as it comes,
// both channels, ended by the exit status and the time taken. The failing entry's
// line is a link to that line of the script. The output stays until the next run.
#pragma once

#include <QDockWidget>
#include <QPointer>

#include "run_job.h"

class CTambloGUIDoc;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class RunOutput;

class RunPanel : public QDockWidget {
  Q_OBJECT
 public:
  explicit RunPanel(QWidget* parent = nullptr);

  // Runs the saved script of `doc` in `workingDirectory` with the interpreter found in
  // `interpreterDirectory`; false with the reason in `err` when it cannot start. A run
  // still going is not replaced.
  bool run(CTambloGUIDoc* doc, const QString& interpreterDirectory, const QString& workingDirectory,
           QString* err);
  bool isRunning() const { return job_ && job_->isRunning(); }
  CTambloGUIDoc* document() const { return doc_; }
  QPlainTextEdit* output() const;
  QPushButton* stopButton() const { return stop_; }
  QLabel* summary() const { return summary_; }

 public slots:
  void stop();

 signals:
  void lineActivated(CTambloGUIDoc* doc, int line);
  void runFinished(int status);

 private:
  void onLine(const QString& text, RunJob::Channel channel);
  void onFinished(int status, qint64 milliseconds);

  RunOutput* output_;
  QLabel* summary_;
  QPushButton* stop_;
  QPointer<RunJob> job_;
  QPointer<CTambloGUIDoc> doc_;
  QString scriptPath_;
};
