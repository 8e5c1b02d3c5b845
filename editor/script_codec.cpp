/*
 * Converts between the bytes of a script file and text with '\n' line ends, recording the format
 * needed to write it back. decodeScript accepts an encoding only if decodeExactly can reproduce
 * the input, and encodeScript applies the recorded format in reverse. The format holds one line
 * end, that of the first break, so a file with mixed breaks is written back in that style
 * throughout; lineEndStyleOf is what detects the mixture.
 */
#include "script_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";

const char* encodingName(ScriptEncoding encoding) {
  return encoding == ScriptEncoding::Utf8 ? "UTF-8" : "GB18030";
}

// The style of the first line break, or the host's when there is none. CR LF, LF and
// CR never occur inside a character of either encoding, so bytes can be searched.
QByteArray lineEndOf(const QByteArray& bytes) {
  qsizetype at = 0;
  while (at < bytes.size() && bytes[at] != '\r' && bytes[at] != '\n')
    ++at;
  if (at == bytes.size())
    return hostScriptFormat().lineEnd;
  if (bytes[at] == '\n')
    return "\n";
  return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? "\r\n" : "\r";
}

// The text of `bytes` in `encoding`, only when encoding it again gives the same bytes.
std::optional<QString> decodeExactly(const QByteArray& bytes, ScriptEncoding encoding) {
  // Stateless makes an incomplete character at the end an error instead of keeping it for a next
  // call. ConvertInitialBom leaves a leading byte order mark in the text as U+FEFF, without which
  // the comparison below would fail for files that have one.
  QStringDecoder decoder(encodingName(encoding), QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
  if (!decoder.isValid())
    return std::nullopt;
  QString text = decoder.decode(bytes);
  if (decoder.hasError())
    return std::nullopt;
  QStringEncoder encoder(encodingName(encoding), QStringConverter::Flag::Stateless);
  QByteArray again = encoder.encode(text);
  if (encoder.hasError() || again != bytes)
    return std::nullopt;
  return text;
}

}  // namespace

ScriptFormat hostScriptFormat() {
  ScriptFormat format;
#ifdef Q_OS_WIN
  format.lineEnd = "\r\n";
#endif
  return format;
}

std::optional<DecodedScript> decodeScript(const QByteArray& bytes) {
  if (bytes.contains('\0'))
    return std::nullopt;
  DecodedScript script;
  // UTF-8 must be tried first: its multibyte characters can often be read as GB18030 too, as the
  // wrong text. Pure ASCII therefore counts as UTF-8.
  std::optional<QString> text = decodeExactly(bytes, ScriptEncoding::Utf8);
  if (text) {
    script.format.encoding = ScriptEncoding::Utf8;
    script.format.byteOrderMark = bytes.startsWith(kUtf8Bom);
    // The mark is three bytes in the file but a single character here.
    if (script.format.byteOrderMark)
      text->remove(0, 1);
  } else {
    text = decodeExactly(bytes, ScriptEncoding::Gb18030);
    if (!text)
      return std::nullopt;
    script.format.encoding = ScriptEncoding::Gb18030;
  }
  script.format.lineEnd = lineEndOf(bytes);
  // Pairs go first; in the other order "a\r\nb" would become "a\n\nb", with an extra empty line.
  text->replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text->replace(QLatin1Char('\r'), QLatin1Char('\n'));
  script.text = *text;
  return script;
}

LineEndStyle lineEndStyleOf(const QByteArray& bytes, const QByteArray& none) {
  const auto styleOf = [](const QByteArray& lineEnd) {
    return lineEnd == "\r\n" ? LineEndStyle::CrLf
           : lineEnd == "\r" ? LineEndStyle::Cr
                             : LineEndStyle::Lf;
  };
  std::optional<LineEndStyle> seen;
  for (qsizetype at = 0; at < bytes.size(); ++at) {
    LineEndStyle style;
    if (bytes[at] == '\n') {
      style = LineEndStyle::Lf;
    } else if (bytes[at] != '\r') {
      continue;
    } else if (at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      style = LineEndStyle::CrLf;
      // Steps over the LF of the pair, which would otherwise count as a break of its own and make
      // every CR LF file Mixed.
      ++at;
    } else {
      style = LineEndStyle::Cr;
    }
    if (seen && *seen != style)
      return LineEndStyle::Mixed;
    seen = style;
  }
  return seen.value_or(styleOf(none));
}

QByteArray encodeScript(const QString& text, const ScriptFormat& format) {
  QString lines = text;
  if (format.lineEnd != "\n")
    lines.replace(QLatin1Char('\n'), QString::fromLatin1(format.lineEnd));
  QStringEncoder encoder(encodingName(format.encoding));
  // The mark is added by hand because QStringEncoder writes none by default.
  QByteArray bytes = format.byteOrderMark ? QByteArray(kUtf8Bom) : QByteArray();
  bytes += encoder.encode(lines);
  return bytes;
}
