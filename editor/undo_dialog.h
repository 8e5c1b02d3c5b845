// What undoing a script's last run will restore, asked about before it is done, or what
// it restored once done: the interpreter's words in a monospaced, scrollable text under
// a line that sums them up.
#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;

class UndoDialog : public QDialog {
  Q_OBJECT
 public:
  // Ask: Yes and No, No the default; accepted on Yes. Done, Failed: OK only.
  enum class Kind { Ask, Done, Failed };

  UndoDialog(Kind kind, const QString& title, const QString& summary, const QString& output,
             QWidget* parent = nullptr);

  Kind kind() const { return kind_; }
  QLabel* summary() const { return summary_; }
  QPlainTextEdit* text() const { return text_; }
  QDialogButtonBox* buttons() const { return buttons_; }

 private:
  Kind kind_;
  QLabel* summary_;
  QPlainTextEdit* text_;
  QDialogButtonBox* buttons_;
};
