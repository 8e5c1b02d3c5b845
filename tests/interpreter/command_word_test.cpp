/*
 * Compares commandWord's answer for whole command lines with a table, then asks two name lookups
 * about words they must know and words they must refuse.
 */
#include "command_word.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tamblo {
namespace {

TEST(CommandWord, IsTheFirstWordAfterAssignments) {
  struct WordCase {
    const char* line;
    std::optional<std::string> word;
  };
  // A row holds nullopt where the text alone names no command: the word needs expansion, as
  // $EDITOR or to*ls do, its quote is unclosed, or the line opens with a redirection or a
  // subshell. In A=1 B="x y" make all, the quoted blank stays within B's value, so make is the
  // first word.
  const WordCase cases[] = {
      {"del out\\*.bak", "del"},
      {"  \tls -l", "ls"},
      {"A=1 B=\"x y\" make all", "make"},
      {"PATH=$PATH:/opt/bin build", "build"},
      {"./publish.sh --now", "./publish.sh"},
      {"cp a b; rm c", "cp"},
      {"echo>out.txt", "echo"},
      {"'my tool' arg", "my tool"},
      {"\"my tool\" arg", "my tool"},
      {"my\\ tool arg", "my tool"},
      {"[ -f a ] && rm a", "["},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"# a comment", std::nullopt},
      {"A=1", std::nullopt},
      {"> out.txt echo", std::nullopt},
      {"(cd out && ls)", std::nullopt},
      {"$EDITOR a.txt", std::nullopt},
      {"`which tool` a", std::nullopt},
      {"\"$TOOL\" a", std::nullopt},
      {"~/bin/tool", std::nullopt},
      {"to*ls", std::nullopt},
      {"'unclosed tool", std::nullopt},
      {"\"\" a", std::nullopt},
  };
  for (const WordCase& c : cases)
    EXPECT_EQ(commandWord(c.line), c.word) << c.line;
}

TEST(CommandWord, KnowsTheShellsBuiltinsAndWindowsCommands) {
  for (const char* word : {"cd", "echo", "exit", "export", "set", "test", "[", "if", "for", ":",
                           ".", "type", "while", "{"}) {
    EXPECT_TRUE(isShellBuiltin(word)) << word;
  }
  // Echo is refused here while DEL and Copy pass below: builtins are matched in their exact case,
  // Windows commands in either.
  for (const char* word : {"ls", "del", "Echo", "source", ""})
    EXPECT_FALSE(isShellBuiltin(word)) << word;
  for (const char* word : {"del", "DEL", "Copy", "xcopy", "ren", "md"})
    EXPECT_TRUE(isWindowsCommand(word)) << word;
  for (const char* word : {"ls", "cp", "echo", "delete", ""})
    EXPECT_FALSE(isWindowsCommand(word)) << word;
}

}  // namespace
}  // namespace tamblo
