// The main frame's status bar: the prompt pane, "就绪" while idle, the panes of the
// active script window (caret position, encoding, line ends), and the panes of the
// lock keys, read again with every key.
#pragma once

#include <QList>
#include <QMetaObject>
#include <QStatusBar>

class CTambloGUIView;
class QLabel;

class FrameStatusBar : public QStatusBar {
  Q_OBJECT
 public:
  explicit FrameStatusBar(QWidget* parent);

 public slots:
  // While the pointer is over a command without a prompt the pane shows nothing
  // rather than the idle message.
  void blankIdleMessage(bool blank);
  // The script window whose state the panes show; none blanks them.
  void followView(CTambloGUIView* view);
  // The directory Run, Check and Preview start in; empty blanks its pane.
  void showRunDirectory(const QString& directory);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateIndicators();
  QLabel* addPane(int id);

  QLabel* message_;
  QLabel* runDirectory_;
  QLabel* position_;
  QLabel* encoding_;
  QLabel* lineEnd_;
  QLabel* readOnly_;
  QList<QLabel*> indicators_;
  QList<QMetaObject::Connection> viewLinks_;
};
