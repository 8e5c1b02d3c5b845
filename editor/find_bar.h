// The find bar below the script windows. It searches the active script window, with
// case and whole-word options, wraps around the script and says so, and replaces one
// match or all of them, each as one undo step. Escape gives the text back the focus.
#pragma once

#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <functional>

class CTambloGUIView;
class QCheckBox;
class QLabel;
class QLineEdit;

class FindBar : public QWidget {
  Q_OBJECT
 public:
  using ViewSource = std::function<CTambloGUIView*()>;
  explicit FindBar(ViewSource activeView, QWidget* parent = nullptr);

 public slots:
  void openFind();     // ID_EDIT_FIND: the bar with the text selected in the view
  void openReplace();  // ID_EDIT_REPLACE: the same with the replace row
  // The next or previous match selected in the view; false when there is none.
  bool findNext();      // ID_EDIT_REPEAT (F3)
  bool findPrevious();  // ID_EDIT_FIND_PREV (Shift+F3)
  // Replaces the match selected in the view, if it is one, then finds the next.
  void replace();
  // The number of matches replaced.
  int replaceAll();
  void closeBar();

 signals:
  // A status-bar message: wrapped around, not found, replaced.
  void message(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void open(bool replacing);
  bool find(bool backward);
  bool findFrom(QTextCursor from, bool backward);
  void findAsTyped();
  bool isMatch(const QTextCursor& selection) const;
  // Whether the script stays within its size limit with `before` replaced by `after`;
  // says so when it does not.
  bool fits(const CTambloGUIView* view, const QString& before, const QString& after);
  void showFound(bool found);
  // Which match `found` is of all of them, beside the field; nothing when null.
  void showCount(const QTextCursor& found);
  QTextDocument::FindFlags flags() const;

  ViewSource activeView_;
  QLineEdit* findText_;
  QLineEdit* replaceText_;
  QCheckBox* matchCase_;
  QCheckBox* wholeWord_;
  QLabel* count_;
  QList<QWidget*> replaceRow_;
  // Just after Replace All the undo keys in the fields are the script's.
  bool undoIsTheScripts_ = false;
};
