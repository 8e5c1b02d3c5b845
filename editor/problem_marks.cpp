#include "problem_marks.h"

#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>

namespace {

class ProblemMark : public QTextBlockUserData {
 public:
  explicit ProblemMark(const ScriptProblem& problem) : problem(problem) {}
  ScriptProblem problem;
};

}  // namespace

void MarkProblemLines(QTextDocument* text, const QList<ScriptProblem>& problems) {
  for (QTextBlock block = text->firstBlock(); block.isValid(); block = block.next()) {
    if (block.userData())
      block.setUserData(nullptr);
  }
  for (const ScriptProblem& problem : problems) {
    QTextBlock block = text->findBlockByNumber(problem.line - 1);
    // An error shows before a warning on the same line.
    const ScriptProblem* shown = MarkOf(block);
    if (problem.line > 0 && block.isValid() && (!shown || (problem.error && !shown->error)))
      block.setUserData(new ProblemMark(problem));
  }
}

const ScriptProblem* MarkOf(const QTextBlock& block) {
  const auto* mark = static_cast<const ProblemMark*>(block.userData());
  return mark ? &mark->problem : nullptr;
}

QList<int> MarkedLines(const QTextDocument* text) {
  QList<int> lines;
  for (const ScriptProblem& mark : CurrentMarks(text))
    lines.append(mark.line);
  return lines;
}

QList<ScriptProblem> CurrentMarks(const QTextDocument* text) {
  QList<ScriptProblem> marks;
  int line = 1;
  for (QTextBlock block = text->firstBlock(); block.isValid(); block = block.next(), ++line) {
    if (const ScriptProblem* mark = MarkOf(block)) {
      marks.append(*mark);
      marks.last().line = line;
    }
  }
  return marks;
}
