/*
 * Finds matches as plain positions and computes the text and caret that replacing them gives,
 * without editing the document. FindAll's list feeds the other three functions, which rely on its
 * order and lack of overlap; positions refer to the text before replacement.
 */
#include "text_matches.h"

#include <QTextCursor>

QList<TextMatch> FindAll(const QTextDocument* text, const QString& wanted,
                         QTextDocument::FindFlags options) {
  QList<TextMatch> matches;
  if (wanted.isEmpty()) {
    return matches;
  }
  int from = 0;
  for (;;) {
    const QTextCursor found = text->find(wanted, from, options);
    if (found.isNull()) {
      return matches;
    }
    const int start = found.selectionStart();
    matches.append({start, found.selectionEnd() - start});
    // Going on from the match's end prevents overlaps: "aa" in "aaaa" matches at 0 and 2. The
    // options must therefore search forward.
    from = found.selectionEnd();
  }
}

QString SpanText(const QTextDocument* text, const QList<TextMatch>& matches) {
  if (matches.isEmpty()) {
    return {};
  }
  QTextCursor span(const_cast<QTextDocument*>(text));
  span.setPosition(matches.first().start);
  span.setPosition(matches.last().start + matches.last().length, QTextCursor::KeepAnchor);
  return span.selectedText();
}

QString ReplacedSpanText(const QString& span, const QList<TextMatch>& matches,
                         const QString& replacement) {
  if (matches.isEmpty()) {
    return span;
  }
  const int offset = matches.first().start;
  QString replaced;
  replaced.reserve(span.size() + matches.size() * qMax<qsizetype>(0, replacement.size()));
  int copied = 0;
  for (const TextMatch& match : matches) {
    // Match positions count from the document's start, span from the first match. For matches of
    // length 3 at 10 and 20, the second pass copies 7 characters from index 3.
    replaced += QStringView(span).mid(copied, match.start - offset - copied);
    replaced += replacement;
    copied = match.start - offset + match.length;
  }
  return replaced;
}

// With those matches and a replacement of 5, position 15 becomes 17, and 21, inside the second
// match, becomes 22.
int PositionAfterReplacing(const QList<TextMatch>& matches, int replacementLength, int position) {
  int shift = 0;
  for (const TextMatch& match : matches) {
    if (position < match.start + match.length) {
      return position <= match.start ? position + shift : match.start + shift;
    }
    shift += replacementLength - match.length;
  }
  return position + shift;
}
