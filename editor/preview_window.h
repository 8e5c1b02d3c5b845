// The preview of a run: what `tamblo --diff` prints for a script, in a read-only
// window of its own, the diff coloured and its summary shown below it.
#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class DiffHighlighter;

class PreviewWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewWindow(QWidget* parent = nullptr);

  // Shows the preview of the script `title`: what the interpreter printed and the
  // exit status it ended with.
  void showPreview(const QString& title, const QString& output, int status);
  QPlainTextEdit* text() const { return text_; }
  QLabel* summary() const { return summary_; }

 private:
  QPlainTextEdit* text_;
  QLabel* summary_;
  DiffHighlighter* highlighter_;
};

// How each line of a preview is shown. A hunk's lines are counted off its "@@" line,
// so that a removed line that itself starts with "-- " is not taken for a header.
enum class DiffLine { Plain, Header, Hunk, Added, Removed, Summary };
QList<DiffLine> classifyDiff(const QStringList& lines);
