// The last check's problems, each kept with the block of its line, so that a mark
// follows its line through edits without a text cursor: each live cursor is moved by
// every edit, and with one per marked line a large edit or its undo took minutes.
#pragma once

#include <QList>
#include <QString>

#include "script_check.h"

class QTextBlock;
class QTextDocument;

// Puts each problem with a line on that line's block, in place of the marks before; a
// block remembers the place in `problems` of each problem on it.
void MarkProblemLines(QTextDocument* text, const QList<ScriptProblem>& problems);
// The problem marked on `block` (an error before a warning), or null.
const ScriptProblem* MarkOf(const QTextBlock& block);
// The marked lines, from 1, top to bottom.
QList<int> MarkedLines(const QTextDocument* text);
// The line, from 1, that each of the `count` problems marked stands on now; 0 for one
// whose line is gone.
QList<int> ProblemLines(const QTextDocument* text, qsizetype count);
// `problems` with the lines they stand on now, to put back with MarkProblemLines() once
// the lines have been rewritten.
QList<ScriptProblem> CurrentMarks(const QTextDocument* text, QList<ScriptProblem> problems);
