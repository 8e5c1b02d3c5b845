// The preview of a run: what `tamblo --diff` prints for a script, in a read-only
// window of its own, the diff coloured and its summary shown below it.
#pragma once

#include <QWidget>

#include "diff_view.h"

class QLabel;

class PreviewWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewWindow(QWidget* parent = nullptr);

  // Shows the preview of the script `title`: what the interpreter printed and the
  // exit status it ended with.
  void showPreview(const QString& title, const QString& output, int status);
  DiffView* text() const { return text_; }
  QLabel* summary() const { return summary_; }

 private:
  DiffView* text_;
  QLabel* summary_;
};
