// What the fuzz targets share: the layout of their inputs and failing with a readable
// message. Scratch files come from the tests' own support (temp_dir.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tamblo::fuzz {

// The input cut at its first `count - 1` unit separators (0x1F) into `count` fields;
// fields the input does not reach are empty. Seeds stay readable text this way.
std::vector<std::string_view> fields(std::string_view input, std::size_t count);

// The text as a TextWriter writes it: every LF as CR LF.
std::string widened(std::string_view text);

// Reports a mismatch with both sides shown escaped, and aborts so that the fuzzer keeps
// the input.
void expectEqual(std::string_view actual, std::string_view expected, std::string_view what);
void expect(bool holds, std::string_view what);

}  // namespace tamblo::fuzz
