// Toolbar 128: a button per command in the resource's order. Tooltips come from the
// command strings; a button whose command has no prompt says so while pointed at.
#pragma once

#include <QToolBar>
#include <functional>

class FrameToolBar : public QToolBar {
  Q_OBJECT
 public:
  FrameToolBar(const std::function<QAction*(int command)>& actionOf, QWidget* parent);

 signals:
  void promptlessButtonHovered(bool hovered);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
