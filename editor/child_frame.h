// The frame of one script window inside the main frame's MDI area.
#pragma once

#include <QMdiSubWindow>

class CTambloGUIDoc;
class CTambloGUIView;
class QMdiArea;

class CChildFrame : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit CChildFrame(CTambloGUIView* view, QWidget* parent = nullptr);

  CTambloGUIView* view() const { return view_; }
  CTambloGUIDoc* doc() const;
  bool isClosing() const { return closing_; }

  // Closes without the save prompt, which the caller has already shown.
  void closeWithoutPrompt();

 signals:
  void frameClosed(CChildFrame* frame);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool isLastOfDocument() const;

  CTambloGUIView* view_;
  bool prompted_ = false;
  bool closing_ = false;
};

// `name` in a window title that ends in the "[*]" of Qt's modified mark, so that a
// "[*]" in the name itself shows as written.
QString ModifiableTitle(QString name);
// The title as `window` shows it: the modified mark as "*" or nothing.
QString ShownTitle(const QWidget* window);

// The script windows of `area` in the order they were made, without those closing.
QList<CChildFrame*> LiveFrames(const QMdiArea* area);
