// Highlighting of a script, line by line, from where each line stands in its section.
#pragma once

#include <QStringView>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextFormat>
#include <array>
#include <cstdint>

class QTextDocument;

// What a script line is to the interpreter.
enum class ScriptLineKind : std::uint8_t {
  Plain,             // before the first section line, or after an unknown one
  Section,           // one of the interpreter's section lines
  UnknownSection,    // starts with '[' where a section line may stand, but is none
  Parameter,         // taken as it stands, even when it starts with '['
  FileName,          // an entry of a replacement section
  TransplantMarker,  // a begin or end marker of a six-line entry
  TransplantFile,    // the source or target file of a six-line entry
  CopyEntry,         // "A > B" or "B < A"
  Command,           // a command line
};
inline constexpr int kScriptLineKinds = static_cast<int>(ScriptLineKind::Command) + 1;

// One line classified.
struct ScriptLine {
  ScriptLineKind kind = ScriptLineKind::Plain;
  int index = 0;          // which parameter line, or which line of a six-line entry (0-5)
  bool oddEntry = false;  // a six-line entry after an odd number of others in its section
  // The block state: the line as above, and where the next line stands.
  int state = -1;
};

// The line `text` after a line whose state was `previousState` (-1 before the first).
ScriptLine classifyScriptLine(QStringView text, int previousState);
// The line that left `state` (a block's state); a Plain line for -1.
ScriptLine scriptLineOf(int state);

// A piece of a line, empty when length is 0.
struct LineSpan {
  qsizetype start = 0;
  qsizetype length = 0;
};
// The blanks and tabs that end `text`.
LineSpan trailingBlanks(QStringView text);
// The direction token of a copy entry: its second token, when that is ">" or "<".
LineSpan copyDirection(QStringView text);

// Highlights the script in a document. Each block's state says where the next line
// stands, so an edit re-highlights only while the states change.
class ScriptHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  // Every format it sets holds the line's ScriptLineKind in this property.
  static constexpr int KindProperty = QTextFormat::UserProperty + 1;

  explicit ScriptHighlighter(QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  // By kind, then by entry parity (only the six-line entries differ).
  std::array<std::array<QTextCharFormat, 2>, kScriptLineKinds> lineFormats_;
  QTextCharFormat trailingBlanks_;
  QTextCharFormat direction_;
};
