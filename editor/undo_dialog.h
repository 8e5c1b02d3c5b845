// What undoing a script's last run will restore, asked about before it is done, or what
// it restored once done: the interpreter's words in a monospaced, scrollable text under
// a line that sums them up, their counts below it.
#pragma once

#include <QDialog>

class DiffView;
class QDialogButtonBox;
class QLabel;

class UndoDialog : public QDialog {
  Q_OBJECT
 public:
  // Ask: Yes and No, No the default; accepted on Yes. Done, Failed: OK only.
  enum class Kind { Ask, Done, Failed };

  UndoDialog(Kind kind, const QString& title, const QString& summary, const QString& output,
             QWidget* parent = nullptr);

  Kind kind() const { return kind_; }
  QLabel* summary() const { return summary_; }
  DiffView* text() const { return text_; }
  QLabel* counts() const { return counts_; }
  QDialogButtonBox* buttons() const { return buttons_; }

 private:
  Kind kind_;
  QLabel* summary_;
  DiffView* text_;
  QLabel* counts_;
  QDialogButtonBox* buttons_;
};
