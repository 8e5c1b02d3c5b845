// The command lines the interpreter hands to the system's command interpreter.
//
// The commands the interpreter builds itself are values, not strings: each renders to
// the exact line that cmd.exe receives on Windows, and on POSIX hosts is carried out
// in-process with the same effect, so no file name ever reaches a shell parser there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamblo {
class ConvertedNames;
class Durability;
class FileSystem;
}  // namespace tamblo

namespace tamblo::cmd {

// `dir /B /A:-D-H-S "<directory>\<pattern>" > <listFile>`: bare names of the files of
// `directory` that match `pattern`, one per line, into `listFile`.
struct Listing {
  std::string directory;
  std::string pattern;
  std::string listFile;
};

// `copy /Y "<source>" "<destination>"`; the copy-back of the block transplant writes
// its fixed scratch source without quotes, so quoting the source is part of the value.
struct Copy {
  std::string source;
  std::string destination;
  bool quoteSource = true;
  // The source is a file that nothing of ours writes in place (the transplant's scratch
  // file): where the system allows, the destination becomes a second name for its data
  // instead of a copy of it. The line rendered is the same.
  bool shareSource = false;
};

// `pause`: prompt, wait for one key (or one byte, or the end of input).
struct Pause {};

// The banner's "cmd.exe" and "command.exe": an interactive interpreter in this console.
struct Shell {
  std::string program;
};

// A script path cut after its last separator, or after its drive.
struct SplitPath {
  std::string_view directory;
  std::string_view name;
};
SplitPath splitLast(std::string_view path);

// The file a copy writes, as the script would name it: a destination name with
// wildcards filled in from the source's name.
std::string madeDestination(const Copy& copy);

std::string render(const Listing& listing);
std::string render(const Copy& copy);
std::string render(const Pause& pause);
std::string render(const Shell& shell);

// Each runs the command and waits for it. Our own buffered output is flushed first so
// that it stays in order with what the command prints. A listing or a copy that fails
// returns false with one line in `err` naming the file and the cause; a listing that
// finds nothing has not failed. A run stopped by a signal stops there and fails. Copies
// tell `durability` (null: nobody) of every file they put in place; on Windows the
// command interpreter's copies are its own. Paths found through the UTF-8 spelling of
// their names (hostPath()) are told to `converted` (null: nobody); on Windows none are.
// The listing and the copies work in `files`.
bool run(FileSystem& files, const Listing& listing, std::string* err,
         ConvertedNames* converted = nullptr);
bool run(FileSystem& files, const Copy& copy, std::string* err, Durability* durability = nullptr);
void run(const Pause& pause);
void run(const Shell& shell);

// The listing as POSIX hosts always carry it out, and Windows hosts in a staging area:
// in-process, with the command interpreter's names, order and messages.
bool listInProcess(FileSystem& files, const Listing& listing, std::string* err,
                   ConvertedNames* converted = nullptr);

// The copies of one entry, one after another up to the first that fails. The same as
// running each, only faster: a destination directory is read once for all of them, and
// with more than one of `workers`, where no two copies can touch one file, the bytes
// are copied on threads while the files copied before are put in place in order.
bool run(FileSystem& files, const std::vector<Copy>& copies, std::string* err,
         Durability* durability = nullptr, ConvertedNames* converted = nullptr,
         std::size_t workers = 1);

// A user's own "[system_command]" line, handed over as it stands. Its outcome is its own
// business; false, with the reason in `err`, only when it could not be run at all.
bool runLine(const std::string& line, std::string* err);

}  // namespace tamblo::cmd
