/*
 * Cuts fuzz inputs into fields and turns a failed check into a message on standard error and an
 * abort; a check that holds returns silently, so a target can run many in a row.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tamblo::fuzz {

namespace fs = std::filesystem;

std::vector<std::string_view> fields(std::string_view input, std::size_t count) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < count) {
    const std::size_t cut = input.find('\x1f');
    out.push_back(input.substr(0, cut));
    // The last field keeps any further separators: with a count of 2, "a\x1fb\x1fc" gives "a" and
    // "b\x1fc". The views point into the caller's bytes.
    input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  }
  out.push_back(input);
  return out;
}

std::string widened(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // A CR already there is kept, so CR LF becomes CR CR LF.
    if (c == '\n')
      out += '\r';
    out += c;
  }
  return out;
}

namespace {

std::string escaped(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    // Where char is signed, byte 0xff would otherwise reach the %02x below as -1 and overrun two
    // digits.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u >= 0x20 && u < 0x7f) {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    }
  }
  return out + '"';
}

}  // namespace

void expectEqual(std::string_view actual, std::string_view expected, std::string_view what) {
  if (actual == expected)
    return;
  std::fprintf(stderr, "MISMATCH: %.*s\n  got:      %s\n  expected: %s\n",
               static_cast<int>(what.size()), what.data(), escaped(actual).c_str(),
               escaped(expected).c_str());
  std::abort();
}

void expect(bool holds, std::string_view what) {
  if (holds)
    return;
  // A view need not end in NUL, so its length is passed.
  std::fprintf(stderr, "FAILED: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace tamblo::fuzz
