#include "script_highlighter.h"

#include <QColor>
#include <QString>

namespace {

enum class Section : std::uint8_t { none, replacement, transplant, copy, command };

struct SectionLine {
  QLatin1String line;
  Section section;
};

constexpr std::array<SectionLine, 5> kSectionLines{{
    {QLatin1String("[txt_content_replace]"), Section::replacement},
    {QLatin1String("[txt_content_replace_no_case]"), Section::replacement},
    {QLatin1String("[txt_content_replace_txt]"), Section::transplant},
    {QLatin1String("[copy_file]"), Section::copy},
    {QLatin1String("[system_command]"), Section::command},
}};

int parameterCount(Section section) {
  switch (section) {
    case Section::replacement:
      return 4;
    case Section::copy:
      return 2;
    default:
      return 0;
  }
}

constexpr int kTransplantLines = 6;

// Where the next line stands. A block state packs it with the line itself: bits 0-2
// the position (parameter line, then entries; the line of a six-line entry), bit 3 the
// six-line entry's parity, bits 4-6 the section; bits 8-11 the line's kind, 12-14 its
// index, 15 its entry's parity.
struct Place {
  Section section = Section::none;
  int position = 0;
  bool odd = false;
};

int packState(const ScriptLine& line, Place next) {
  return next.position | (next.odd ? 1 << 3 : 0) | (static_cast<int>(next.section) << 4) |
         (static_cast<int>(line.kind) << 8) | (line.index << 12) | (line.oddEntry ? 1 << 15 : 0);
}

Place unpackPlace(int state) {
  if (state < 0)
    return {};
  return {static_cast<Section>((state >> 4) & 7), state & 7, (state & (1 << 3)) != 0};
}

bool isBlank(QChar c) {
  return c == u' ' || c == u'\t';
}

// The kind of an entry line of `section`, but for the six-line entries.
ScriptLineKind entryKind(Section section) {
  switch (section) {
    case Section::replacement:
      return ScriptLineKind::FileName;
    case Section::copy:
      return ScriptLineKind::CopyEntry;
    case Section::command:
      return ScriptLineKind::Command;
    default:
      return ScriptLineKind::Plain;
  }
}

// The token starting at or after `pos`, read as the interpreter reads a copy entry:
// blanks and tabs separate tokens outside double quotes. Leaves `pos` after it.
LineSpan nextToken(QStringView text, qsizetype& pos) {
  while (pos < text.size() && isBlank(text[pos]))
    ++pos;
  const qsizetype start = pos;
  bool quoted = false;
  while (pos < text.size() && (quoted || !isBlank(text[pos]))) {
    if (text[pos] == u'"')
      quoted = !quoted;
    ++pos;
  }
  return {start, pos - start};
}

}  // namespace

ScriptLine classifyScriptLine(QStringView text, int previousState) {
  const Place place = unpackPlace(previousState);
  // The interpreter reads parameter lines, and the five lines after a six-line entry's
  // first, as they stand, whatever they start with.
  const bool sectionMayStand = place.position >= parameterCount(place.section) &&
                               (place.section != Section::transplant || place.position == 0);
  ScriptLine line;
  Place next = place;
  if (place.position < parameterCount(place.section)) {
    line.kind = ScriptLineKind::Parameter;
    line.index = place.position;
    ++next.position;
  } else if (sectionMayStand && text.startsWith(u'[')) {
    line.kind = ScriptLineKind::UnknownSection;
    next = {};
    for (const SectionLine& known : kSectionLines) {
      if (text == known.line) {
        line.kind = ScriptLineKind::Section;
        next = {known.section, 0, false};
        break;
      }
    }
  } else if (place.section == Section::transplant) {
    // Lines 3 and 6 of an entry name files, the others are markers.
    line.kind =
        place.position % 3 == 2 ? ScriptLineKind::TransplantFile : ScriptLineKind::TransplantMarker;
    line.index = place.position;
    line.oddEntry = place.odd;
    next.position = (place.position + 1) % kTransplantLines;
    if (next.position == 0)
      next.odd = !place.odd;
  } else {
    line.kind = entryKind(place.section);
  }
  line.state = packState(line, next);
  return line;
}

ScriptLine scriptLineOf(int state) {
  if (state < 0)
    return {};
  return {static_cast<ScriptLineKind>((state >> 8) & 15), (state >> 12) & 7,
          (state & (1 << 15)) != 0, state};
}

LineSpan trailingBlanks(QStringView text) {
  qsizetype start = text.size();
  while (start > 0 && isBlank(text[start - 1]))
    --start;
  return {start, text.size() - start};
}

LineSpan copyDirection(QStringView text) {
  qsizetype pos = 0;
  if (nextToken(text, pos).length == 0)
    return {};
  const LineSpan direction = nextToken(text, pos);
  const QStringView token = text.sliced(direction.start, direction.length);
  if (token == u">" || token == u"<")
    return direction;
  return {};
}

ScriptHighlighter::ScriptHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  for (int kind = 0; kind < kScriptLineKinds; ++kind) {
    for (QTextCharFormat& format : lineFormats_[kind])
      format.setProperty(KindProperty, kind);
  }
  auto style = [this](ScriptLineKind kind, auto&& apply) {
    for (QTextCharFormat& format : lineFormats_[static_cast<int>(kind)])
      apply(format);
  };
  style(ScriptLineKind::Section, [](QTextCharFormat& format) {
    format.setForeground(QColor(0x1a, 0x4f, 0x9c));
    format.setFontWeight(QFont::Bold);
  });
  style(ScriptLineKind::UnknownSection, [](QTextCharFormat& format) {
    format.setForeground(QColor(0xc0, 0x00, 0x00));
    format.setFontWeight(QFont::Bold);
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    format.setUnderlineColor(QColor(0xe0, 0x00, 0x00));
  });
  style(ScriptLineKind::Parameter, [](QTextCharFormat& format) {
    format.setForeground(QColor(0x7a, 0x5c, 0x1e));
    format.setBackground(QColor(0xf8, 0xf3, 0xe4));
  });
  style(ScriptLineKind::TransplantMarker,
        [](QTextCharFormat& format) { format.setForeground(QColor(0x1e, 0x6e, 0x2e)); });
  style(ScriptLineKind::TransplantFile,
        [](QTextCharFormat& format) { format.setForeground(QColor(0x6a, 0x1b, 0x9a)); });
  // Neighbouring six-line entries in tints of their own, so each reads as one.
  for (const ScriptLineKind kind :
       {ScriptLineKind::TransplantMarker, ScriptLineKind::TransplantFile}) {
    auto& formats = lineFormats_[static_cast<int>(kind)];
    formats[0].setBackground(QColor(0xe8, 0xf0, 0xfe));
    formats[1].setBackground(QColor(0xfd, 0xf0, 0xdc));
  }
  trailingBlanks_ = lineFormats_[static_cast<int>(ScriptLineKind::Parameter)][0];
  trailingBlanks_.setBackground(QColor(0xf2, 0xa0, 0xa0));
  direction_ = lineFormats_[static_cast<int>(ScriptLineKind::CopyEntry)][0];
  direction_.setForeground(QColor(0xc2, 0x4e, 0x00));
  direction_.setFontWeight(QFont::Bold);
}

void ScriptHighlighter::highlightBlock(const QString& text) {
  const ScriptLine line = classifyScriptLine(text, previousBlockState());
  setCurrentBlockState(line.state);
  if (text.isEmpty())
    return;
  setFormat(0, static_cast<int>(text.size()),
            lineFormats_[static_cast<int>(line.kind)][line.oddEntry ? 1 : 0]);
  LineSpan mark;
  const QTextCharFormat* markFormat = nullptr;
  if (line.kind == ScriptLineKind::Parameter) {
    // Trailing blanks are part of the value (of a find text too), yet hard to see.
    mark = trailingBlanks(text);
    markFormat = &trailingBlanks_;
  } else if (line.kind == ScriptLineKind::CopyEntry) {
    mark = copyDirection(text);
    markFormat = &direction_;
  }
  if (mark.length > 0)
    setFormat(static_cast<int>(mark.start), static_cast<int>(mark.length), *markFormat);
}
