// Names that a script saved as GB18030 holds, looked up on a host whose file names are
// UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamblo {

// Whether `text` is well-formed UTF-8: no stray or missing continuation bytes, no
// overlong form, no surrogate, nothing past U+10FFFF. ASCII is.
bool isUtf8(std::string_view text);

// `text` read as GB18030 and written as UTF-8; none when some of its bytes are no
// GB18030 character, or the last one is cut short. POSIX only.
std::optional<std::string> gb18030ToUtf8(std::string_view text);

// A name that is not UTF-8 as its GB18030 reading in UTF-8, when it has one: the other
// spelling under which a host of UTF-8 names may hold it. None for a UTF-8 name, and
// always none on Windows, whose names are in the scripts' code page.
std::optional<std::string> utf8Spelling(std::string_view name);

}  // namespace tamblo
