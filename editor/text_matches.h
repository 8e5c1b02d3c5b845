// Replace all in one pass: the matches are found as positions, not as text cursors
// (each live cursor is moved by every edit, which made replacing square in their
// number), and the text from the first to the last is rewritten in one edit.
#pragma once

#include <QList>
#include <QString>
#include <QTextDocument>

struct TextMatch {
  int start = 0;
  int length = 0;
};

// Every match of `wanted` in `text` under `options`, front to back, none overlapping.
QList<TextMatch> FindAll(const QTextDocument* text, const QString& wanted,
                         QTextDocument::FindFlags options);

// The text from the first match's start to the last match's end; line breaks are
// U+2029, as the text cursor gives them.
QString SpanText(const QTextDocument* text, const QList<TextMatch>& matches);
// `span`, the SpanText() of `matches`, with each match replaced by `replacement`.
QString ReplacedSpanText(const QString& span, const QList<TextMatch>& matches,
                         const QString& replacement);

// Where `position` is once every match is replaced by `replacementLength` characters;
// inside a match, its start.
int PositionAfterReplacing(const QList<TextMatch>& matches, int replacementLength, int position);
