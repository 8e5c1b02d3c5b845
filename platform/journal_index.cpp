/*
 * Turns a run's journal records into the text lines of its index and reads such text back into a
 * JournalRun. The writing functions only build strings and leave the file to their caller. Reading
 * starts in parseIndex(), which splits the content into lines; parseLine() drops the damaged ones
 * and sorts the rest, and parseRecord() fills in the records, kept in the order of their lines.
 * The two sides share no state but the format, so a field added or moved on one side must change
 * on the other too.
 */
#include "journal_index.h"

#include <charconv>

namespace tamblo {

namespace {

constexpr std::string_view kMagic = "tamblo journal 1";
// Every line but the first ends in a field of its own, so that a line cut short is told
// from a whole one even where a later line gave it an end.
constexpr std::string_view kLineEnd = "\t.\n";
constexpr std::string_view kHex = "0123456789ABCDEF";

template <typename Number>
void appendNumber(Number value, std::string& out) {
  // A 64-bit number takes at most 20 characters, sign included, so the room cannot run out and
  // `error` needs no check.
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// Spaces, not tabs, part the numbers, so that an identity stays one field; parseIdentity() reads
// them in this same order.
void appendIdentity(const FileIdentity& id, std::string& out) {
  appendNumber(id.device, out);
  out += ' ';
  appendNumber(id.inode, out);
  out += ' ';
  appendNumber(id.size, out);
  out += ' ';
  appendNumber(id.modified, out);
  out += ' ';
  appendNumber(id.mode, out);
}

// Zeros, tabs and line ends must not reach the index raw, since the reader splits or skips at
// them: a tab becomes `%09`, and `%` itself `%25`. Bytes from 0x80 up pass unchanged, the unsigned
// cast keeping them from counting as below 0x20.
void appendEncoded(std::string_view text, std::string& out) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == '%') {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
}

// Takes one number off the front of `text`, after any spaces, so that calls in a row walk through
// a field. Without digits, or with a number too large for its type, it returns false and `value`
// keeps what it held.
template <typename Number>
bool parseNumber(std::string_view& text, Number& value) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc())
    return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

bool parseIdentity(std::string_view text, FileIdentity& id) {
  return parseNumber(text, id.device) && parseNumber(text, id.inode) &&
         parseNumber(text, id.size) && parseNumber(text, id.modified) &&
         parseNumber(text, id.mode) && text.empty();
}

// Gives at least one field, an empty one for an empty line, so f[0] exists for the callers. The
// fields are views into `line`, not copies.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos)
      return fields;
    line.remove_prefix(tab + 1);
  }
}

// One record line's fields into `record`; false for a line that is not one.
bool parseRecord(const std::vector<std::string_view>& f, JournalRecord& record) {
  using Kind = JournalRecord::Kind;
  if (f[0] == "replaced" && f.size() == 6) {
    record.kind = Kind::replaced;
    record.copied = f[2] == "copy";
    record.path = decodeField(f[5]);
    std::string_view number = f[1];
    return parseNumber(number, record.number) && parseIdentity(f[3], record.old) &&
           parseIdentity(f[4], record.now);
  }
  if (f[0] == "created" && f.size() == 3) {
    record.kind = Kind::created;
    record.path = decodeField(f[2]);
    return parseIdentity(f[1], record.now);
  }
  if (f[0] == "directory" && f.size() == 2) {
    record.kind = Kind::directory;
    record.path = decodeField(f[1]);
    return true;
  }
  if (f[0] == "command" && f.size() == 3) {
    record.kind = Kind::command;
    record.path = decodeField(f[2]);
    std::string_view line = f[1];
    return parseNumber(line, record.line);
  }
  return false;
}

void parseLine(std::string_view line, JournalRun& run) {
  // A line cut short and then ended by a later one lacks the mark.
  if (!line.ends_with(kLineEnd.substr(0, 2)))
    return;
  line.remove_suffix(2);
  const std::vector<std::string_view> f = fieldsOf(line);
  // A word that comes again overwrites what its earlier line set, so the last `undone` line is the
  // one that counts.
  if (f[0] == "script" && f.size() == 2) {
    run.script = decodeField(f[1]);
  } else if (f[0] == "started" && f.size() == 3) {
    std::string_view started = f[1], pid = f[2];
    (void)parseNumber(started, run.started);
    (void)parseNumber(pid, run.pid);
  } else if (f[0] == "end" && f.size() == 2) {
    run.ending = decodeField(f[1]);
  } else if (f[0] == "undone" && f.size() == 2) {
    run.undone = decodeField(f[1]);
  } else if (JournalRecord record; parseRecord(f, record)) {
    // A line of an unknown word, or with the wrong number of fields, is passed over and the lines
    // after it are still read.
    run.records.push_back(std::move(record));
  }
}

}  // namespace

std::string encodeField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendEncoded(text, out);
  return out;
}

std::string decodeField(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Two upper-case hex digits must follow a `%`, or it stands for itself: `%41` gives 4 * 16 + 1
    // = 65, an `A`, while `%4` at the end of the text stays as it is.
    const std::size_t high = at + 2 < text.size() ? kHex.find(text[at + 1]) : kHex.npos;
    const std::size_t low = high != kHex.npos ? kHex.find(text[at + 2]) : kHex.npos;
    if (text[at] == '%' && low != kHex.npos) {
      out += static_cast<char>(high * 16 + low);
      at += 2;
    } else {
      out += text[at];
    }
  }
  return out;
}

std::string indexHeader(std::string_view script, std::int64_t started, long pid) {
  // The first line goes without the end mark, since parseIndex() compares it whole with kMagic and
  // never hands it to parseLine().
  return std::string(kMagic) + "\nscript\t" + encodeField(script) + std::string(kLineEnd) +
         "started\t" + std::to_string(started) + '\t' + std::to_string(pid) + std::string(kLineEnd);
}

std::string indexLine(const JournalRecord& record) {
  std::string line;
  appendIndexLine(record, line);
  return line;
}

void appendIndexLine(const JournalRecord& record, std::string& out) {
  using Kind = JournalRecord::Kind;
  switch (record.kind) {
    case Kind::replaced:
      out += "replaced\t";
      appendNumber(record.number, out);
      out += record.copied ? "\tcopy\t" : "\tlink\t";
      appendIdentity(record.old, out);
      out += '\t';
      appendIdentity(record.now, out);
      break;
    case Kind::created:
      out += "created\t";
      appendIdentity(record.now, out);
      break;
    case Kind::directory:
      out += "directory";
      break;
    case Kind::command:
      out += "command\t";
      appendNumber(record.line, out);
      break;
  }
  // The path comes last in each kind of record. A directory has no field before it, so `/a` gives
  // the word, a tab, `/a` and the end mark.
  out += '\t';
  appendEncoded(record.path, out);
  out += kLineEnd;
}

std::string endingLine(std::string_view ending) {
  return "end\t" + encodeField(ending) + std::string(kLineEnd);
}

std::string undoneLine(std::string_view undone) {
  // On a line of its own also after a run killed halfway through a record.
  return "\nundone\t" + encodeField(undone) + std::string(kLineEnd);
}

void parseIndex(std::string_view content, JournalRun& run) {
  // A last line without its end was cut short.
  content = content.substr(0, content.rfind('\n') + 1);
  run.readable = content.starts_with(std::string(kMagic) + '\n');
  if (!run.readable)
    return;
  content.remove_prefix(kMagic.size() + 1);
  while (!content.empty()) {
    // Always found, as the content was cut above to finish with a line end.
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    // Zeros are room a run kept ahead of its records, or what a power loss left of a
    // record: what follows the last of them was written after them.
    if (const std::size_t zero = line.rfind('\0'); zero != std::string_view::npos)
      line.remove_prefix(zero + 1);
    parseLine(line, run);
    content.remove_prefix(end + 1);
  }
}

}  // namespace tamblo
