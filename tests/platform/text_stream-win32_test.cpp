/*
 * Checks on Windows that the text streams and other openers can hold the same file at once. One
 * test reads through a second handle what a still open writer has flushed; the other keeps a
 * foreign handle open while a reader, then a writer, use the file. Windows refuses an open whose
 * access or share mode conflicts with a handle already there, so both sides have to share.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "host_files.h"
#include "temp_dir.h"
#include "text_stream.h"

namespace tamblo {
namespace {

using test::hostFiles;

using test::readFile;
using test::TempDir;
using test::writeFile;

// A handle of another opener that shares reading and writing, as our own opens must.
HANDLE openShared(const std::string& path, DWORD access) {
  return ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(TextStreamSharing, OthersMayReadAndWriteWhileWeWrite) {
  TempDir dir;
  std::string path = dir.str() + "\\out.txt";
  TextWriter writer;
  ASSERT_TRUE(writer.open(hostFiles(), path));
  writer.write("ours\n");
  // Without the flush the line could still be in the writer's buffer and the other handle would
  // read 0 bytes.
  ASSERT_TRUE(writer.flush());

  HANDLE other = openShared(path, GENERIC_READ | GENERIC_WRITE);
  ASSERT_NE(other, INVALID_HANDLE_VALUE) << "error " << ::GetLastError();
  char bytes[16] = {};
  DWORD n = 0;
  EXPECT_TRUE(::ReadFile(other, bytes, sizeof bytes, &n, nullptr));
  EXPECT_EQ(std::string(bytes, n), "ours\r\n");
  ::CloseHandle(other);
  EXPECT_TRUE(writer.close());
}

TEST(TextStreamSharing, WeMayReadAndWriteWhatOthersHoldOpen) {
  TempDir dir;
  std::string path = dir.str() + "\\held.txt";
  writeFile(path, "line\r\n");
  HANDLE other = openShared(path, GENERIC_READ | GENERIC_WRITE);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);

  TextReader reader;
  ASSERT_TRUE(reader.open(hostFiles(), path));
  std::string line;
  EXPECT_TRUE(reader.readLine(line));
  EXPECT_EQ(line, "line");
  reader.close();

  TextWriter writer;
  ASSERT_TRUE(writer.open(hostFiles(), path));
  writer.write("new\n");
  EXPECT_TRUE(writer.close());
  ::CloseHandle(other);
  EXPECT_EQ(readFile(path), "new\r\n");
}

}  // namespace
}  // namespace tamblo
