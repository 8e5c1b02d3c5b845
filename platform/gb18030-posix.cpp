#include "gb18030.h"

#include <iconv.h>

#include <algorithm>

namespace tamblo {

namespace {

// One conversion descriptor of iconv, closed with its owner.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Converter() {
    if (isOpen())
      ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // iconv_open() fails with the descriptor -1.
  bool isOpen() const {
    return cd_ != reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
  }

  // All of `text` converted; none at the first byte that cannot be.
  std::optional<std::string> convert(std::string_view text) {
    // A GB18030 character of one to four bytes takes at most four in UTF-8.
    std::string out(text.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    if (::iconv(cd_, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) ||
        ::iconv(cd_, nullptr, nullptr, &to, &outLeft) == static_cast<std::size_t>(-1)) {
      return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> gb18030ToUtf8(std::string_view text) {
  Converter converter("UTF-8", "GB18030");
  if (!converter.isOpen())
    return std::nullopt;
  return converter.convert(text);
}

std::optional<std::string> utf8Spelling(std::string_view name) {
  if (std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; }))
    return std::nullopt;
  return gb18030ToUtf8(name);
}

}  // namespace tamblo
