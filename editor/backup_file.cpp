#include "backup_file.h"

#include <QFile>
#include <QSaveFile>

namespace {

// A header of "name: value" lines, an empty line, then the text in UTF-8. Names may
// hold line breaks, so the values are percent-encoded.
constexpr char kMagic[] = "TambloGUI backup 1";

QByteArray headerLine(const char* name, const QByteArray& value) {
  return QByteArray(name) + ": " + value.toPercentEncoding() + '\n';
}

QByteArray encodingName(ScriptEncoding encoding) {
  return encoding == ScriptEncoding::Gb18030 ? "GB18030" : "UTF-8";
}

QByteArray serialize(const BackupRecord& record) {
  QByteArray bytes = QByteArray(kMagic) + '\n';
  bytes += headerLine("path", record.path.toUtf8());
  bytes += headerLine("title", record.title.toUtf8());
  bytes += headerLine("encoding", encodingName(record.format.encoding));
  bytes += headerLine("bom", record.format.byteOrderMark ? "1" : "0");
  bytes += headerLine("line-end", record.format.lineEnd);
  bytes += '\n';
  bytes += record.text.toUtf8();
  return bytes;
}

// Fills `record` from one header line; false for a line that no backup holds.
bool parseHeaderLine(const QByteArray& line, BackupRecord* record) {
  const qsizetype colon = line.indexOf(": ");
  if (colon < 0)
    return false;
  const QByteArray name = line.left(colon);
  const QByteArray value = QByteArray::fromPercentEncoding(line.mid(colon + 2));
  if (name == "path") {
    record->path = QString::fromUtf8(value);
  } else if (name == "title") {
    record->title = QString::fromUtf8(value);
  } else if (name == "encoding") {
    if (value != encodingName(ScriptEncoding::Utf8) &&
        value != encodingName(ScriptEncoding::Gb18030))
      return false;
    record->format.encoding = value == "GB18030" ? ScriptEncoding::Gb18030 : ScriptEncoding::Utf8;
  } else if (name == "bom") {
    record->format.byteOrderMark = value == "1";
  } else if (name == "line-end") {
    record->format.lineEnd = value;
  }
  return true;  // names of later versions are passed over
}

}  // namespace

QString WriteBackup(const QString& file, const BackupRecord& record) {
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly))
    return out.errorString();
  const QByteArray bytes = serialize(record);
  // Flushed before the commit, which would not tell of a short write (a full disk).
  if (out.write(bytes) != bytes.size() || !out.flush() || !out.commit())
    return out.errorString();
  return {};
}

std::optional<BackupRecord> ReadBackup(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly))
    return std::nullopt;
  const QByteArray bytes = in.readAll();
  qsizetype at = bytes.indexOf('\n');
  if (at < 0 || bytes.left(at) != kMagic)
    return std::nullopt;
  BackupRecord record;
  for (;;) {
    const qsizetype end = bytes.indexOf('\n', at + 1);
    if (end < 0)
      return std::nullopt;  // cut short before its text
    const QByteArray line = bytes.mid(at + 1, end - at - 1);
    at = end;
    if (line.isEmpty())
      break;
    if (!parseHeaderLine(line, &record))
      return std::nullopt;
  }
  record.text = QString::fromUtf8(bytes.mid(at + 1));
  return record;
}
