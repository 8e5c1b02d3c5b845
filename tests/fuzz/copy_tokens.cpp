// The token reader and the pattern stripping of a "[copy_file]" entry against plain models:
// a line is blanks and tabs between tokens, and a double quote shields blanks up to the next
// one; a pattern loses its quotes, then a trailing and a leading star, unless it is shorter
// than two bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "copy_file.h"
#include "fuzz_support.h"

namespace {

using namespace tamblo;

struct Token {
  std::string text;
  std::size_t end;  // where the reader stops
};

std::vector<Token> modelTokens(const std::string& line) {
  std::vector<Token> tokens;
  bool inToken = false;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool blank = line[i] == ' ' || line[i] == '\t';
    if (blank && !quoted) {
      if (inToken)
        tokens.back().end = i;
      inToken = false;
      continue;
    }
    if (!inToken)
      tokens.push_back({"", line.size()});
    inToken = true;
    tokens.back().text += line[i];
    if (line[i] == '"')
      quoted = !quoted;
  }
  return tokens;
}

std::string modelStrip(const std::string& pattern) {
  std::string text;
  for (const char c : pattern) {
    if (c != '"')
      text += c;
  }
  if (text.size() < 2 || (text.front() != '*' && text.back() != '*'))
    return pattern;
  const std::size_t begin = text.front() == '*' ? 1 : 0;
  const std::size_t end = text.back() == '*' ? text.size() - 1 : text.size();
  return text.substr(begin, end - begin);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const std::vector<Token> expected = modelTokens(line);

  std::size_t pos = 0;
  std::string token = "stale";
  for (const Token& want : expected) {
    fuzz::expect(readToken(line, pos, token), "a token is read while one is left");
    fuzz::expectEqual(token, want.text, "token");
    fuzz::expect(pos == want.end, "the reader stops where the token ends");

    std::string pattern = token;
    stripPattern(pattern);
    fuzz::expectEqual(pattern, modelStrip(token), "stripped pattern");
  }
  fuzz::expect(!readToken(line, pos, token), "no token after the last");
  fuzz::expect(token.empty(), "no token leaves the token empty");
  fuzz::expect(pos == line.size(), "no token leaves the reader at the end");

  // Whole lines as patterns too: blanks and odd quotes in them.
  std::string pattern = line;
  stripPattern(pattern);
  fuzz::expectEqual(pattern, modelStrip(line), "stripped line");
  return 0;
}
