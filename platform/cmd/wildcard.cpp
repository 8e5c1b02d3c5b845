#include "wildcard.h"

#include <algorithm>
#include <vector>

#include "ascii_case.h"

namespace tamblo::wildcard {

namespace {

// A listing pattern as the file system sees it: `*` before a `.` stops at the name's
// last dot, `?` never takes a dot and takes nothing at a dot or the end, and a `.`
// before a wildcard or at the end also matches the end of the name.
enum class Kind { Star, StarBeforeDot, AnyChar, DotOrEnd, Literal };

struct Token {
  Kind kind;
  char c;
};

std::vector<Token> translate(std::string_view pattern) {
  std::vector<Token> tokens;
  tokens.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    bool last = i + 1 == pattern.size();
    char next = last ? '\0' : pattern[i + 1];
    if (c == '*') {
      tokens.push_back({next == '.' ? Kind::StarBeforeDot : Kind::Star, c});
    } else if (c == '?') {
      tokens.push_back({Kind::AnyChar, c});
    } else if (c == '.' && (last || next == '*' || next == '?')) {
      tokens.push_back({Kind::DotOrEnd, c});
    } else {
      tokens.push_back({Kind::Literal, asciiUpper(c)});
    }
  }
  return tokens;
}

// Whether a token matches nothing at this point of the name (`atEnd`, or facing `c`).
bool matchesEmpty(const Token& token, bool atEnd, char c) {
  switch (token.kind) {
    case Kind::Star:
    case Kind::StarBeforeDot:
      return true;
    case Kind::AnyChar:
      return atEnd || c == '.';
    case Kind::DotOrEnd:
      return atEnd;
    case Kind::Literal:
      return false;
  }
  return false;
}

}  // namespace

bool matches(std::string_view pattern, std::string_view name) {
  // The set of pattern positions reached so far, advanced one name byte at a time:
  // linear in the name whatever the number of stars.
  std::vector<Token> tokens = translate(pattern);
  std::size_t m = tokens.size();
  std::size_t lastDot = name.rfind('.');
  std::vector<char> current(m + 1, 0), next(m + 1, 0);
  current[0] = 1;
  for (std::size_t j = 0;; ++j) {
    bool atEnd = j == name.size();
    char c = atEnd ? '\0' : name[j];
    for (std::size_t i = 0; i < m; ++i) {
      if (current[i] && matchesEmpty(tokens[i], atEnd, c))
        current[i + 1] = 1;
    }
    if (atEnd)
      return current[m] != 0;

    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    for (std::size_t i = 0; i < m; ++i) {
      if (!current[i])
        continue;
      const Token& token = tokens[i];
      std::size_t to = m + 1;  // none
      switch (token.kind) {
        case Kind::Star:
          to = i;
          break;
        case Kind::StarBeforeDot:
          if (c != '.' || j < lastDot)
            to = i;  // never the last dot
          break;
        case Kind::AnyChar:
          if (c != '.')
            to = i + 1;
          break;
        case Kind::DotOrEnd:
          if (c == '.')
            to = i + 1;
          break;
        case Kind::Literal:
          if (asciiUpper(c) == token.c)
            to = i + 1;
          break;
      }
      if (to <= m) {
        next[to] = 1;
        any = true;
      }
    }
    if (!any)
      return false;
    current.swap(next);
  }
}

std::string destinationName(std::string_view sourceName, std::string_view destinationTemplate) {
  std::string_view source = sourceName, pattern = destinationTemplate;
  std::string result;
  std::size_t p = 0;  // read position in the source name
  const std::size_t end = source.size();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '?') {
      if (p < end && source[p] != '.')
        result += source[p++];
    } else if (c == '*') {
      // A star takes the rest of the name unless a plain character follows it; then it
      // runs to the last occurrence of that character (letter case counts here). A star
      // before another wildcard (`*?`, `**`) takes the rest as well.
      char following = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
      if (i + 1 == pattern.size() || following == '?' || following == '*') {
        result.append(source.substr(p));
        p = end;
        if (following == '?')
          ++i;
        continue;
      }
      ++i;
      std::size_t k = source.rfind(following);
      if (k != std::string_view::npos && k >= p) {
        result.append(source.substr(p, k + 1 - p));
        p = k + 1;
      } else {
        result.append(source.substr(p));
        result += following;
        p = end;
      }
    } else if (c == '.') {
      std::size_t dot = source.find('.', p);
      p = dot == std::string_view::npos ? end : dot + 1;
      result += '.';
    } else {
      result += c;
      if (p < end)
        ++p;
    }
  }
  // A name never ends in a dot or a blank.
  while (!result.empty() && (result.back() == '.' || result.back() == ' '))
    result.pop_back();
  return result;
}

bool listedBefore(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(asciiUpper(a[i]));
    auto y = static_cast<unsigned char>(asciiUpper(b[i]));
    if (x != y)
      return x < y;
  }
  if (a.size() != b.size())
    return a.size() < b.size();
  // Names that differ in letter case only: their own bytes decide.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

}  // namespace tamblo::wildcard
