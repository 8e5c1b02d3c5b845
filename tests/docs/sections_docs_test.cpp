// Every page that tells the sections tells the interpreter's: the manual page, the
// editor's syntax help (a page each, its contents and its table) and the README's table,
// with the names in the table's order and the parameter lines each section takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sections.h"

namespace tamblo {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = TAMBLO_SOURCE_DIR;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text from the line `first` up to the next line that starts with `end`.
std::string linesFrom(const std::string& text, const std::string& first, const std::string& end) {
  const std::size_t begin = text.find(first + '\n');
  if (begin == std::string::npos)
    return {};
  const std::size_t stop = text.find('\n' + end, begin + first.size());
  return text.substr(begin, stop == std::string::npos ? std::string::npos : stop - begin);
}

std::vector<std::string> tableNames() {
  std::vector<std::string> names;
  for (const Section& section : sections())
    names.emplace_back(section.name);
  return names;
}

// The section a page tells as "the same" has the parameter lines of the one above it.
bool sameAsAbove(const Section& section) {
  return &section != sections().data() &&
         parameterNames(*(&section - 1)) == parameterNames(section);
}

// A page's words for the parameter lines of `section`: `none` for no line at all,
// `same` for those of the section above, else the names joined by ", ".
void expectParameters(const Section& section, const std::string& said, const std::string& none,
                      const std::string& same, const std::string& where) {
  SCOPED_TRACE(where + ": " + std::string(section.name) + " says \"" + said + "\"");
  if (said == none)
    EXPECT_TRUE(section.parameters.empty());
  else if (said == same)
    EXPECT_TRUE(sameAsAbove(section));
  else
    EXPECT_EQ(said, parameterNames(section));
}

// The manual page's subsections of SCRIPT FORMAT, each with its first line.
TEST(SectionsDocs, ManualPageTellsEachSection) {
  const std::string page = readText(kSource / "docs/tamblo.1");
  const std::string format = linesFrom(page, ".SH SCRIPT FORMAT", ".SH ");
  ASSERT_FALSE(format.empty());
  std::vector<std::string> names;
  static const std::regex subsection(R"(\n\.SS (.*)\n(.*)(?=\n))");
  for (std::sregex_iterator it(format.begin(), format.end(), subsection), end; it != end; ++it) {
    names.push_back((*it)[1]);
    const Section* section = sectionNamed(names.back());
    if (!section)
      continue;
    std::string first = (*it)[2];
    if (first.starts_with("The same"))
      first = "the same";
    else if (first.starts_with("Parameter lines: ") && first.ends_with('.'))
      first = first.substr(17, first.size() - 18);
    expectParameters(*section, first, "No parameter lines.", "the same", "docs/tamblo.1");
  }
  EXPECT_EQ(names, tableNames());
  constexpr std::array<const char*, 10> kCounts = {"one", "two",   "three", "four", "five",
                                                   "six", "seven", "eight", "nine", "ten"};
  ASSERT_LE(sections().size(), kCounts.size());
  EXPECT_NE(format.find(std::string("one of the ") + kCounts[sections().size() - 1] +
                        " section names below"),
            std::string::npos);
}

std::string pageName(const Section& section) {
  return std::string(section.name.substr(1, section.name.size() - 2)) + ".htm";
}

// What a failed entry prints, without the blank lines and blanks around it.
std::string failureWords(const Section& section) {
  const std::string_view failure = section.failure;
  const std::size_t first = failure.find_first_not_of("\n ");
  const std::size_t last = failure.find_last_not_of("\n ");
  return first == std::string_view::npos ? std::string()
                                         : std::string(failure.substr(first, last - first + 1));
}

// One page of the syntax help for each section, and no other page beside the index and
// the script format.
TEST(SectionsDocs, HelpHasAPageForEachSection) {
  const fs::path html = kSource / "editor/help/html";
  std::set<std::string> pages;
  for (const fs::directory_entry& entry : fs::directory_iterator(html))
    pages.insert(entry.path().filename().string());
  std::set<std::string> expected = {"index.htm", "format.htm"};
  const std::string contents = readText(kSource / "editor/help/tamblo.hhc");
  const std::string project = readText(kSource / "editor/help/tamblo.hhp");
  for (const Section& section : sections()) {
    const std::string name = pageName(section);
    SCOPED_TRACE(name);
    expected.insert(name);
    const std::string page = readText(html / name);
    EXPECT_NE(page.find("<h1>" + std::string(section.name) + "</h1>"), std::string::npos);
    const std::string parameters = linesFrom(page, "<h2>参数行</h2>", "<h2>");
    ASSERT_FALSE(parameters.empty());
    std::size_t items = 0;
    for (std::size_t at = parameters.find("<li>"); at != std::string::npos;
         at = parameters.find("<li>", at + 1))
      ++items;
    EXPECT_EQ(items, section.parameters.size());
    if (section.parameters.empty())
      EXPECT_NE(parameters.find("<p>无。</p>"), std::string::npos);
    if (!section.failure.empty())
      EXPECT_NE(page.find("<code>" + failureWords(section) + "</code>"), std::string::npos);
    EXPECT_NE(contents.find("value=\"" + std::string(section.name) +
                            "\"><param name=\"Local\" value=\"html/" + name + "\">"),
              std::string::npos);
    EXPECT_NE(project.find("\nhtml\\" + name + '\n'), std::string::npos);
  }
  EXPECT_EQ(pages, expected);
}

// The syntax table of the help: a row each, in order, with the count of parameter lines.
TEST(SectionsDocs, HelpTableHasARowForEachSection) {
  const std::string page = readText(kSource / "editor/help/html/index.htm");
  static const std::regex row(
      R"re(<tr><td><a href="([^"]*)">([^<]*)</a></td>\s*<td>([^<]*)</td>)re");
  std::vector<std::string> names;
  for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it) {
    names.push_back((*it)[2]);
    const Section* section = sectionNamed(names.back());
    if (!section)
      continue;
    EXPECT_EQ((*it)[1], pageName(*section));
    const std::string count = (*it)[3];
    EXPECT_EQ(count == "无" ? 0 : std::stoul(count), section->parameters.size()) << count;
  }
  EXPECT_EQ(names, tableNames());
}

// The help's script format names every section line, and how many there are.
TEST(SectionsDocs, HelpFormatNamesEverySection) {
  const std::string page = readText(kSource / "editor/help/html/format.htm");
  const std::size_t begin = page.find("<li><b>节行</b>");
  ASSERT_NE(begin, std::string::npos);
  const std::string item = page.substr(begin, page.find("</li>", begin) - begin);
  static const std::regex code(R"(<code>(\[[^<]*\])</code>)");
  std::vector<std::string> names;
  for (std::sregex_iterator it(item.begin(), item.end(), code), end; it != end; ++it)
    names.push_back((*it)[1]);
  EXPECT_EQ(names, tableNames());
  constexpr std::array<const char*, 10> kCounts = {"一", "二", "三", "四", "五",
                                                   "六", "七", "八", "九", "十"};
  ASSERT_LE(sections().size(), kCounts.size());
  EXPECT_NE(item.find(std::string("下面") + kCounts[sections().size() - 1] + "个关键字之一"),
            std::string::npos);
}

TEST(SectionsDocs, ReadmeTableHasARowForEachSection) {
  const std::string readme = readText(kSource / "README.md");
  static const std::regex row(R"(\n\| `(\[[^`]*\])` \| ([^|]*) \|)");
  std::vector<std::string> names;
  for (std::sregex_iterator it(readme.begin(), readme.end(), row), end; it != end; ++it) {
    names.push_back((*it)[1]);
    if (const Section* section = sectionNamed(names.back()))
      expectParameters(*section, (*it)[2], "none", "the same", "README.md");
  }
  EXPECT_EQ(names, tableNames());
}

}  // namespace
}  // namespace tamblo
