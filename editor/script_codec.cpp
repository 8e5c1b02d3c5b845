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

// The script of `text`, read from `bytes` in `encoding`: its byte order mark dropped and
// its line breaks made '\n'.
DecodedScript scriptOf(QString text, const QByteArray& bytes, ScriptEncoding encoding) {
  DecodedScript script;
  script.format.encoding = encoding;
  script.format.byteOrderMark = encoding == ScriptEncoding::Utf8 && bytes.startsWith(kUtf8Bom);
  if (script.format.byteOrderMark)
    text.remove(0, 1);
  script.format.lineEnd = lineEndOf(bytes);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  script.text = text;
  return script;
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
  for (const ScriptEncoding encoding : {ScriptEncoding::Utf8, ScriptEncoding::Gb18030}) {
    if (std::optional<QString> text = decodeExactly(bytes, encoding))
      return scriptOf(*text, bytes, encoding);
  }
  return std::nullopt;
}

DecodeRefusal refusalOf(const QByteArray& bytes) {
  return bytes.contains('\0') ? DecodeRefusal::BinaryData : DecodeRefusal::NotText;
}

DecodedScript decodeScriptAs(const QByteArray& bytes, ScriptEncoding encoding, bool* exact) {
  std::optional<QString> text = decodeExactly(bytes, encoding);
  *exact = text.has_value();
  if (!text) {
    QStringDecoder decoder(encodingName(encoding), QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    text = decoder.decode(bytes);
  }
  return scriptOf(*text, bytes, encoding);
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

QByteArray recodeScript(const QByteArray& bytes, const ScriptFormat& from, const ScriptFormat& to) {
  const QByteArray body = from.byteOrderMark && bytes.startsWith(kUtf8Bom) ? bytes.mid(3) : bytes;
  // A U+FEFF that starts the text itself is text, not a mark.
  QStringDecoder decoder(
      encodingName(from.encoding),
      QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  const QString text = decoder.decode(body);
  QStringEncoder encoder(encodingName(to.encoding), QStringConverter::Flag::Stateless);
  QByteArray recoded = to.byteOrderMark ? QByteArray(kUtf8Bom) : QByteArray();
  recoded += encoder.encode(text);
  return recoded;
}
