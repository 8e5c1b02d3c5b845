// The interpreter's own words in the user's language (LANGUAGE, LC_MESSAGES, LANG),
// from the catalogue "tamblo"; the English text is the key and what is said without a
// catalogue. The console lines that tools read are never looked up here.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tamblo {

// Loads the catalogue from ../share/locale beside the program at `programPath` (also the
// build tree's layout), else from the system's locale directory. Only the messages'
// category follows the environment: files are still read in the C locale.
void useMessageCatalogue(const char* programPath);

// Marks `english` for the catalogue where it is defined, as in a table; tr() looks it up
// where it is said.
constexpr const char* toTranslate(const char* english) {
  return english;
}

// `english` in the user's language.
const char* tr(const char* english);

// tr(english) with {1}, {2}, ... replaced by the `values`, in any order the words need.
std::string tr(const char* english, std::initializer_list<std::string_view> values);

// The words for a count: `one` or `other` in English, each with {1} for `count`.
std::string trCount(const char* one, const char* other, unsigned long long count);

// The system's words for errno `error` in English, whatever the language: for the lines
// that stay as they are.
std::string englishErrorText(int error);

}  // namespace tamblo
