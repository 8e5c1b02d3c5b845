// The 运行结果 panel's text: read-only lines of output. A line that names a script line
// carries that number in its block and is a link; a click on the link or a
// double-click anywhere on the line asks for that script line.
#pragma once

#include <QPlainTextEdit>

class RunOutput : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit RunOutput(QWidget* parent = nullptr);

  // Adds `text` as a line of its own in `colour`; `scriptLine` > 0 makes it a link.
  void addLine(const QString& text, const QColor& colour, int scriptLine = 0);

 signals:
  void lineActivated(int line);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};
