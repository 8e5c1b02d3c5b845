/*
 * Looks for a line over kLongLine in a string or a range of document blocks, stopping at the
 * first, and picks the wrap mode to match.
 */
#include "long_lines.h"

#include <QTextBlock>
#include <QTextDocument>

bool HasLongLine(const QString& text) {
  qsizetype start = 0;
  for (qsizetype at = 0; at <= text.size(); ++at) {
    // The end of the text closes the last line, which may have no separator.
    if (at == text.size() || text[at] == u'\n' || text[at] == QChar::ParagraphSeparator) {
      if (at - start > kLongLine) {
        return true;
      }
      start = at + 1;
    }
  }
  return false;
}

bool HasLongLine(const QTextDocument* text, int from, int to) {
  const QTextBlock last = text->findBlock(to);
  for (QTextBlock block = text->findBlock(from); block.isValid(); block = block.next()) {
    // A block's length counts its separator.
    if (block.length() - 1 > kLongLine) {
      return true;
    }
    if (block == last) {
      break;
    }
  }
  return false;
}

QTextOption::WrapMode WrapModeFor(bool longLine) {
  return longLine ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
}
