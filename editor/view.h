#pragma once

#include <QPlainTextEdit>
#include <QPointer>

#include "document.h"

class LineNumberArea;

// The edit view of a script document: the text wrapped at the window's edge, tab stops
// every 8 average character widths, line numbers in a margin on the left, the caret's
// line highlighted, the last check's problems underlined, and the Run command.
class CTambloGUIView : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit CTambloGUIView(CTambloGUIDoc* doc, QWidget* parent = nullptr);
  CTambloGUIDoc* doc() const;
  // Run with the interpreter looked for in `interpreterDirectory`: offers to save the
  // changes, then starts the interpreter on the script as last saved. False when
  // nothing was started; why, when it was not the user's choice, in `why`.
  bool runScript(const QString& interpreterDirectory, QString* why = nullptr);
  // The caret's script line and column, from 1; a column is one character.
  int caretLine() const;
  int caretColumn() const;
  QWidget* lineNumberArea() const;
  // The lines the last check found problems on, as they are marked now.
  QList<int> markedLines() const;
  int lineNumberAreaWidth() const;
  // Long lines wrapped at the window's edge (the default), or one shown line each.
  bool isWrapping() const { return wrapping_; }
  void setWrapping(bool wrapping);
  // Blanks and tabs drawn on every line.
  bool showsBlanks() const { return blanks_; }
  void setShowBlanks(bool shown);
  // The text in the size it was made with.
  void resetZoom();

 public slots:
  void OnRunScript();                                  // ID_RUN_SCRIPT 32771
  void print(QWidget* dialogParent, bool withDialog);  // File Print; "p"/"pt" without dialog

 signals:
  // Input was cut short at the script's size limit.
  void limitReached();

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  friend class LineNumberArea;
  void paintLineNumbers(QPaintEvent* event);
  void updateLineNumberAreaWidth();
  void updateLineNumberArea(const QRect& rect, int dy);
  void highlightCaretLine();
  void markProblems();
  void setTabStops();
  void applyWrapping();
  // The part of `text` that fits when it replaces the selection (or, typed over,
  // the character after the cursor); beeps when that is not all of it.
  QString fitting(QString text, bool typed);
  // The texts of the problems underlined at `point` of the viewport, one a line.
  QString problemsAt(const QPoint& point) const;

  QPointer<CTambloGUIDoc> doc_;
  LineNumberArea* lineNumbers_;
  QList<QTextEdit::ExtraSelection> problemMarks_;  // the last check's, on the shown lines
  bool wrapping_ = true;
  bool blanks_ = false;
  int pointSize_ = 0;  // as made, before any zoom
};
