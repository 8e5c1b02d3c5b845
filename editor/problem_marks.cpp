/*
 * Keeps each problem as user data on the text block of its line and finds it again by walking the
 * blocks from the top. MarkProblemLines() is the one writer here; the other functions read what it
 * left. They cast the user data to ProblemMark without a test, so these blocks must carry no other
 * kind of user data.
 */
#include "problem_marks.h"

#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>

namespace {

class ProblemMark : public QTextBlockUserData {
 public:
  explicit ProblemMark(const ScriptProblem& problem) : problem(problem) {}
  ScriptProblem problem;     // the one underlined
  QList<qsizetype> indices;  // of every problem on the line
};

}  // namespace

void MarkProblemLines(QTextDocument* text, const QList<ScriptProblem>& problems) {
  // The old marks go first, because the loop below adds to a mark that it finds on a block.
  for (QTextBlock block = text->firstBlock(); block.isValid(); block = block.next()) {
    if (block.userData())
      block.setUserData(nullptr);
  }
  for (qsizetype i = 0; i < problems.size(); ++i) {
    const ScriptProblem& problem = problems[i];
    QTextBlock block = text->findBlockByNumber(problem.line - 1);
    if (problem.line <= 0 || !block.isValid())
      continue;
    auto* mark = static_cast<ProblemMark*>(block.userData());
    if (!mark) {
      mark = new ProblemMark(problem);
      block.setUserData(mark);
    } else if (problem.error && !mark->problem.error) {
      mark->problem = problem;  // an error shows before a warning on the same line
    }
    // With problems 0 and 2 on one line the block holds {0, 2}, whichever of the two is
    // underlined.
    mark->indices.append(i);
  }
}

const ScriptProblem* MarkOf(const QTextBlock& block) {
  const auto* mark = static_cast<const ProblemMark*>(block.userData());
  return mark ? &mark->problem : nullptr;
}

QList<int> MarkedLines(const QTextDocument* text) {
  QList<int> lines;
  int line = 1;
  for (QTextBlock block = text->firstBlock(); block.isValid(); block = block.next(), ++line) {
    if (MarkOf(block))
      lines.append(line);
  }
  return lines;
}

QList<int> ProblemLines(const QTextDocument* text, qsizetype count) {
  QList<int> lines(count, 0);
  int line = 1;
  for (QTextBlock block = text->firstBlock(); block.isValid(); block = block.next(), ++line) {
    if (const auto* mark = static_cast<const ProblemMark*>(block.userData())) {
      for (const qsizetype index : mark->indices) {
        // A count smaller than the list that was marked leaves the higher indices out instead of
        // writing past the end.
        if (index < count)
          lines[index] = line;
      }
    }
  }
  return lines;
}

QList<ScriptProblem> CurrentMarks(const QTextDocument* text, QList<ScriptProblem> problems) {
  const QList<int> lines = ProblemLines(text, problems.size());
  for (qsizetype i = 0; i < problems.size(); ++i)
    problems[i].line = lines[i];
  return problems;
}
