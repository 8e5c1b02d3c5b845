// The name rules of the listing and copy commands. The destination rule against what
// must hold of any result; the listing match against a table over pattern and name
// positions written from the rule; the listing order against a plain sort key.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "wildcard.h"

namespace {

using namespace tamblo;

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return upper(c); });
  return out;
}

// A name of nothing but dots and blanks becomes empty, and `a. .` becomes `a`; the dot in `a.b`
// stays.
std::string withoutTrailingDotsAndBlanks(std::string_view name) {
  const std::size_t end = name.find_last_not_of(". ");
  return std::string(name.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// Checks what holds of any result without working it out. Only a template without wildcards has
// its exact result compared here.
void checkDestination(std::string_view source, std::string_view pattern) {
  const std::string name = wildcard::destinationName(source, pattern);
  fuzz::expect(name.empty() || (name.back() != '.' && name.back() != ' '),
               "a destination name never ends in a dot or a blank");
  fuzz::expect(name.size() <= source.size() + pattern.size(),
               "a destination name is made of the source name and the template");
  for (const char c : name) {
    fuzz::expect(source.find(c) != std::string_view::npos || pattern.find(c) != pattern.npos,
                 "every byte of a destination name comes from the source name or the template");
  }
  // A separator in either input may be carried into the name, so this is asked only when both are
  // free of them.
  if (std::none_of(source.begin(), source.end(), isSeparator) &&
      std::none_of(pattern.begin(), pattern.end(), isSeparator)) {
    fuzz::expect(std::none_of(name.begin(), name.end(), isSeparator),
                 "a destination name holds no separator");
  }
  if (pattern.find_first_of("*?") == std::string_view::npos)
    fuzz::expectEqual(name, withoutTrailingDotsAndBlanks(pattern), "a template without wildcards");
}

void checkWholeNameTemplates(std::string_view source) {
  const std::string whole = withoutTrailingDotsAndBlanks(source);
  fuzz::expectEqual(wildcard::destinationName(source, "*"), whole, "template *");
  fuzz::expectEqual(wildcard::destinationName(source, "*.*"), whole, "template *.*");
  // Each `?` takes a byte up to the first dot.
  for (std::size_t marks = 0; marks <= 3; ++marks) {
    // Without a dot, find gives npos and the marks alone set the length; substr stops at the end
    // of a shorter name. For `ab.txt`, three marks give `ab`; no marks give an empty name.
    const std::string_view stem = source.substr(0, std::min(marks, source.find('.')));
    fuzz::expectEqual(wildcard::destinationName(source, std::string(marks, '?')),
                      withoutTrailingDotsAndBlanks(stem), "template of question marks");
  }
}

// The rule as a table: whether pattern[p..] matches name[j..].
bool modelMatches(std::string_view pattern, std::string_view name) {
  const std::size_t m = pattern.size(), n = name.size();
  const std::size_t lastDot = name.rfind('.');
  // The extra row and column stand for the end of the pattern and of the name. The cells are char
  // because a vector of bool could not hand out the reference that `ok` returns.
  std::vector<char> table((m + 1) * (n + 1), 0);
  auto ok = [&](std::size_t p, std::size_t j) -> char& { return table[p * (n + 1) + j]; };
  ok(m, n) = 1;
  // A cell reads row p + 1 or the cell at j + 1, so both loops run down from the end.
  for (std::size_t p = m; p-- > 0;) {
    const char c = pattern[p];
    const char next = p + 1 < m ? pattern[p + 1] : '\0';
    // A dot that is last or stands before a wildcard also matches the end of the name: so `*.*`
    // matches `readme`, with the dot and the second star taking nothing.
    const bool dotOrEnd = c == '.' && (p + 1 == m || next == '*' || next == '?');
    for (std::size_t j = n + 1; j-- > 0;) {
      const bool end = j == n;
      bool result;
      if (c == '*') {
        // A star before a dot may not take the name's last dot. So `*.` does not match `a.b`: the
        // star stops after `a`, the pattern's dot takes the name's, and `b` is left over.
        const bool mayTake = !end && !(next == '.' && j == lastDot);
        result = ok(p + 1, j) || (mayTake && ok(p, j + 1));
      } else if (c == '?') {
        result = ((end || name[j] == '.') && ok(p + 1, j)) ||
                 (!end && name[j] != '.' && ok(p + 1, j + 1));
      } else if (dotOrEnd) {
        result = (end && ok(p + 1, j)) || (!end && name[j] == '.' && ok(p + 1, j + 1));
      } else {
        result = !end && upper(name[j]) == upper(c) && ok(p + 1, j + 1);
      }
      ok(p, j) = result;
    }
  }
  return ok(0, 0) != 0;
}

void checkOrder(std::string_view a, std::string_view b) {
  fuzz::expect(!wildcard::listedBefore(a, a), "no name is listed before itself");
  // The folded names decide first and the bytes as given break ties, so `A` comes before `a`.
  // Equal names must give false in both directions.
  const bool before = std::pair(upper(a), std::string(a)) < std::pair(upper(b), std::string(b));
  fuzz::expect(wildcard::listedBefore(a, b) == before, "listing order of a and b");
  const bool after = std::pair(upper(b), std::string(b)) < std::pair(upper(a), std::string(a));
  fuzz::expect(wildcard::listedBefore(b, a) == after, "listing order of b and a");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Long inputs only cost time: the table grows with the product of both lengths.
  if (size > 1024)
    return 0;
  const std::vector<std::string_view> texts =
      fuzz::fields(std::string_view(reinterpret_cast<const char*>(data), size), 2);
  const std::string_view name = texts[0], pattern = texts[1];

  checkDestination(name, pattern);
  checkWholeNameTemplates(name);
  fuzz::expect(wildcard::matches(pattern, name) == modelMatches(pattern, name),
               "listing match of the pattern against the name");
  fuzz::expect(wildcard::matches("*", name), "* matches every name");
  fuzz::expect(wildcard::matches("*.*", name), "*.* matches every name");
  // The pattern serves as a second name here.
  checkOrder(name, pattern);
  return 0;
}
