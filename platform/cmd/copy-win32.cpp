#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ascii_case.h"
#include "atomic_file.h"
#include "cmd_messages.h"
#include "command.h"
#include "console.h"
#include "descriptor.h"
#include "directory.h"
#include "file_system.h"
#include "host_path.h"
#include "interruption.h"

namespace tamblo::cmd {

namespace {

std::string failedCopy(const Copy& copy) {
  return "copy " + copy.source + " to " + madeDestination(copy) + " failed";
}

// cmd.exe's own copy, with its wildcard destinations and its messages; its exit status
// tells a copy that failed.
bool runCommand(const Copy& copy, std::string* err) {
  flushOutput();
  if (std::system(render(copy).c_str()) != 0) {
    *err = failedCopy(copy) + '.';
    return false;
  }
  return true;
}

bool copyBytes(int in, int out) {
  std::vector<char> buffer(std::size_t{128} * 1024);
  for (;;) {
    const std::ptrdiff_t n = readSome(in, buffer.data(), buffer.size());
    if (n <= 0)
      return n == 0;
    if (!writeAll(out, buffer.data(), static_cast<std::size_t>(n)))
      return false;
  }
}

// The copy's last write time is its source's, as the command gives it.
void keepWriteTime(int in, int out) {
  FILETIME written;
  const auto from = reinterpret_cast<HANDLE>(::_get_osfhandle(in));
  if (::GetFileTime(from, nullptr, nullptr, &written))
    ::SetFileTime(reinterpret_cast<HANDLE>(::_get_osfhandle(out)), nullptr, nullptr, &written);
}

// A copy made here as the command makes it: in a staging area, which cmd.exe would write
// outside, or in a run with a journal, which notes only what passes through AtomicFile.
// The message of its failure, or nothing.
std::string copyInProcess(FileSystem& files, const Copy& copy, Durability* durability) {
  struct stat from;
  if (!files.status(copy.source, &from, true))
    return isDirectory(files, std::string(splitHostPath(copy.source).directory)) ? kFileNotFound
                                                                                 : kPathNotFound;
  // A directory would have the command join the files inside it; that is left undone.
  if (!S_ISREG(from.st_mode))
    return kFileNotFound;
  std::string target = madeDestination(copy);
  if (isDirectory(files, target))
    target = findEntry(files, target, splitHostPath(copy.source).name);
  if (sameIgnoringAsciiCase(target, copy.source))
    return kOntoItself;
  Outcome opened;
  Descriptor in = openForReading(files, copy.source, FileKind::regular, &opened);
  if (!in.isOpen())
    return messageFor(opened.error);
  AtomicFile out(files, target, LineEnds::crlf, durability);
  if (!out.open())
    return messageFor(out.error());
  if (!copyBytes(in.get(), out.descriptor()))
    return messageFor(errno);
  keepWriteTime(in.get(), out.descriptor());
  if (!out.commit())
    return messageFor(out.error());
  return {};
}

bool runInProcess(FileSystem& files, const Copy& copy, std::string* err, Durability* durability) {
  flushOutput();
  const std::string error = copyInProcess(files, copy, durability);
  if (!error.empty()) {
    std::fflush(stdout);  // the count lines before the message, as the command has them
    std::fputs((error + '\n').c_str(), stderr);
    std::fputs("        0 file(s) copied.\n", stdout);
    // A real run says what it says when the command copies; the message is said above.
    *err = failedCopy(copy) + (files.writesInPlace() ? "." : ": " + error);
    return false;
  }
  std::fputs("        1 file(s) copied.\n", stdout);
  return true;
}

}  // namespace

// cmd.exe's copies are its own, so they reach the durability given only when made here.
bool run(FileSystem& files, const Copy& copy, std::string* err, Durability* durability) {
  if (interrupted())
    return false;
  if (files.writesInPlace() && !files.journals())
    return runCommand(copy, err);
  return runInProcess(files, copy, err, durability);
}

// One command line per copy, as the interpreter always handed them over.
bool run(FileSystem& files, const std::vector<Copy>& copies, std::string* err,
         Durability* durability, ConvertedNames* /*converted*/, std::size_t /*workers*/) {
  for (const Copy& copy : copies) {
    if (!run(files, copy, err, durability))
      return false;
  }
  return true;
}

}  // namespace tamblo::cmd
