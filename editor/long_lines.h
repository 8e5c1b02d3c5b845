// Wrapping a line at word boundaries costs Qt time in the square of the line's length
// when the line has few places to break (a million characters without a blank took
// half a minute), so a script holding a line past kLongLine wraps at any character.
#pragma once

#include <QString>
#include <QTextOption>

class QTextDocument;

inline constexpr qsizetype kLongLine = 10000;

// Whether a line of `text` (lines separated by '\n' or U+2029) is longer than kLongLine.
bool HasLongLine(const QString& text);
// Whether a line of `text` from the one holding `from` to the one holding `to` is.
bool HasLongLine(const QTextDocument* text, int from, int to);

// Where the lines of a script wrap.
QTextOption::WrapMode WrapModeFor(bool longLine);
