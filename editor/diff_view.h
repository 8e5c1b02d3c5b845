// The unified diffs the interpreter prints for a preview and for an undo, shown
// read-only, monospaced and unwrapped, each line coloured by what it is.
#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QStringList>

class DiffHighlighter;

// How each line is shown. A hunk's lines are counted off its "@@" line, so that a
// removed line that itself starts with "-- " is not taken for a header.
enum class DiffLine { Plain, Header, Hunk, Added, Removed, Summary };
QList<DiffLine> classifyDiff(const QStringList& lines);

class DiffView : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit DiffView(QWidget* parent = nullptr);

  // Shows `lines`, each coloured by its kind; the kinds.
  QList<DiffLine> showLines(const QStringList& lines);

 private:
  DiffHighlighter* highlighter_;  // owned by the document
};
