#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A script file holds its text and nothing else. How the text was written (encoding,
// byte order mark, line ends) is kept so that an edited script is written back the
// way it came.

// The largest script the editor opens, in bytes; editing never makes one larger.
inline constexpr qint64 kMaxScriptBytes = 1048575;

enum class ScriptEncoding { Utf8, Gb18030 };

struct ScriptFormat {
  ScriptEncoding encoding = ScriptEncoding::Utf8;
  bool byteOrderMark = false;
  QByteArray lineEnd = "\n";

  friend bool operator==(const ScriptFormat&, const ScriptFormat&) = default;
};

// How a new script is written on this host.
ScriptFormat hostScriptFormat();

struct DecodedScript {
  QString text;  // lines separated by '\n'
  ScriptFormat format;
};

// The text of a script file: UTF-8 when the bytes are valid UTF-8, else GB18030.
// Nothing when the bytes hold a NUL or neither encoding gives them back unchanged.
std::optional<DecodedScript> decodeScript(const QByteArray& bytes);

// Why decodeScript() refused `bytes`.
enum class DecodeRefusal { BinaryData, NotText };
DecodeRefusal refusalOf(const QByteArray& bytes);

// The text of `bytes` read in `encoding` whatever they hold, what cannot be read as
// U+FFFD; `exact` tells whether every byte was read.
DecodedScript decodeScriptAs(const QByteArray& bytes, ScriptEncoding encoding, bool* exact);

// The line breaks a script file holds: one style throughout, or more than one.
enum class LineEndStyle { CrLf, Lf, Cr, Mixed };

// The style of the line breaks in `bytes`; that of `none` when there are none.
LineEndStyle lineEndStyleOf(const QByteArray& bytes, const QByteArray& none);

// The bytes of `text` (lines separated by '\n') written in `format`.
QByteArray encodeScript(const QString& text, const ScriptFormat& format);

// The same text, byte order mark and line ends as `bytes`, a script written in `from`,
// written in the encoding and byte order mark of `to`.
QByteArray recodeScript(const QByteArray& bytes, const ScriptFormat& from, const ScriptFormat& to);
