#include "messages.h"

#include <clocale>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef TAMBLO_GETTEXT
#include <libintl.h>
#endif

namespace tamblo {

namespace {

#ifdef TAMBLO_GETTEXT
constexpr const char* kDomain = "tamblo";

std::filesystem::path programFile(const char* programPath) {
  // argv[0] may be a bare name found on PATH; the kernel knows the file itself.
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error && programPath)
    self = std::filesystem::absolute(programPath, error);
  return error ? std::filesystem::path() : self;
}

// Whether `directory` holds a catalogue of ours, in any language.
bool holdsCatalogue(const std::filesystem::path& directory) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    if (std::filesystem::is_regular_file(it->path() / "LC_MESSAGES" / "tamblo.mo", error))
      return true;
  }
  return false;
}

std::string catalogueDirectory(const char* programPath) {
  const std::filesystem::path self = programFile(programPath);
  if (!self.empty()) {
    // A prefix of its own (~/.local, the build tree) may have a share/locale of others'.
    const std::filesystem::path beside = self.parent_path().parent_path() / "share" / "locale";
    if (beside != TAMBLO_LOCALE_DIR && holdsCatalogue(beside))
      return beside.string();
  }
  return TAMBLO_LOCALE_DIR;
}
#endif

// The {N} of `text` replaced by values[N - 1]; an unknown one is left as it stands.
std::string substituted(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  while (!text.empty()) {
    const std::size_t open = text.find('{');
    out += text.substr(0, open);
    if (open == std::string_view::npos)
      break;
    text.remove_prefix(open);
    const std::size_t index = text.size() > 2 && text[2] == '}' ? text[1] - '1' : values.size();
    if (index < values.size()) {
      out += values.begin()[index];
      text.remove_prefix(3);
    } else {
      out += '{';
      text.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace

void useMessageCatalogue([[maybe_unused]] const char* programPath) {
#ifdef TAMBLO_GETTEXT
  std::setlocale(LC_MESSAGES, "");
  bindtextdomain(kDomain, catalogueDirectory(programPath).c_str());
  // The catalogue is UTF-8, as the editor reads the output; under LC_CTYPE "C" gettext
  // would otherwise turn every letter outside ASCII into '?'.
  bind_textdomain_codeset(kDomain, "UTF-8");
  textdomain(kDomain);
#endif
}

const char* tr(const char* english) {
#ifdef TAMBLO_GETTEXT
  return dgettext(kDomain, english);
#else
  return english;
#endif
}

std::string tr(const char* english, std::initializer_list<std::string_view> values) {
  return substituted(tr(english), values);
}

std::string trCount(const char* one, const char* other, unsigned long long count) {
#ifdef TAMBLO_GETTEXT
  const char* text = dngettext(kDomain, one, other, static_cast<unsigned long>(count));
#else
  const char* text = count == 1 ? one : other;
#endif
  return substituted(text, {std::to_string(count)});
}

std::string englishErrorText(int error) {
#ifdef __GLIBC__
  // strerror() speaks the language of LC_MESSAGES once the catalogue is in use.
  if (const char* text = strerrordesc_np(error))
    return text;
#endif
  return std::strerror(error);
}

}  // namespace tamblo
