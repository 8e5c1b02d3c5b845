// The main frame's status bar: the prompt pane, "就绪" while idle, and the panes of
// the lock keys, read again with every key.
#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

class FrameStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit FrameStatusBar(QWidget* parent);

 public slots:
  // While the pointer is over a command without a prompt the pane shows nothing
  // rather than the idle message.
  void blankIdleMessage(bool blank);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateIndicators();

  QLabel* message_;
  QList<QLabel*> indicators_;
};
