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

// A name of a script path that is not UTF-8 (so was written in GB18030) as its GB18030
// reading in UTF-8: the other spelling under which a host of UTF-8 names may hold it.
// None when it is the same (ASCII) or the name is not GB18030, and always none on
// Windows, whose names are in the scripts' code page. A name alone may be UTF-8 and
// GB18030 both (源 is D4 B4, which UTF-8 reads as U+0534): only the whole path tells.
std::optional<std::string> utf8Spelling(std::string_view name);

}  // namespace tamblo
