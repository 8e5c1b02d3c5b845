// Paths as scripts write them (Windows style) turned into paths of this host.
#pragma once

#include <string>
#include <string_view>

#include "file_system.h"

namespace tamblo {

class DirectoryNames;

// The script paths that are not UTF-8 found only through the UTF-8 spelling of their
// names (utf8Spelling(), gb18030.h): the first of them, spelt so, for a message.
class ConvertedNames {
 public:
  // `scriptPath` was found so: kept in UTF-8 when it is the first. POSIX only.
  void found(std::string_view scriptPath);
  // Empty while none was.
  const std::string& first() const { return first_; }

 private:
  std::string first_;
};

// On POSIX: `\` and `/` both separate components; a leading drive "X:" maps to
// $TAMBLO_DRIVES/x (drive c is created on first use), a leading single `\` stands for the
// current drive, c:, and `..` stops at the drive's root as on Windows (paths that begin
// with `/` take `.` and `..` as the host does); each existing component is found exactly
// or, failing that, by ASCII case-insensitive match; components that do not exist yet are
// kept as written. In a path that is not UTF-8, a name that no entry has in any letter
// case is looked for again as its GB18030 reading in UTF-8 (the path is then told to
// `converted`, when given), and missing both ways it is kept in that spelling, so that
// what a run creates is named in UTF-8 as the rest of the tree. A network path gives an empty path,
// which names no file. On Windows the path is returned unchanged.
// Directories read for the case-insensitive matches are kept in `names` when given.
std::string hostPath(FileSystem& files, std::string_view path, DirectoryNames* names = nullptr,
                     ConvertedNames* converted = nullptr);

// The host path with every name as written: what hostPath() gives when they all exist
// exactly, found without asking the system.
std::string hostPathAsWritten(FileSystem& files, std::string_view path);

// The entry `name` of a host directory, found as hostPath() finds a component: exactly,
// else by ASCII case-insensitive match, else as written. `name` is one component even
// when it holds a separator. POSIX only.
std::string findEntry(FileSystem& files, const std::string& hostDirectory, std::string_view name);

// Whether a script path lies on a drive that is not there (not mapped on POSIX), which
// nothing may create: only drive c is made on first use.
bool onMissingDrive(std::string_view path);
// A line for standard error that says how to map the drive of such a path.
std::string missingDriveHint(std::string_view path);
// What a message says of such a path: "drive x: is not mapped", the letter as written.
std::string driveNotMapped(std::string_view path);

// The directory that drive letters map into ($TAMBLO_DRIVES, or its default under
// the user's data directory). POSIX only.
std::string drivesRoot();

// A host path cut at its last `/`: the directory before it (`/` for a name at the root,
// empty for a bare name) and the name after it.
struct HostPathParts {
  std::string_view directory;
  std::string_view name;
};
HostPathParts splitHostPath(std::string_view hostPath);

// Whether Windows could hold `name` as one file name: not empty, not `.` or `..`, and
// free of control bytes and of `\ / : " < > |` and, unless `wildcards`, of `* ?`.
// Names that fail are never listed or copied, and never taken for a path.
bool isWindowsName(std::string_view name, bool wildcards = false);

// Whether an existing file's name is one Windows could hold: a Windows name that does not
// end in a dot or a blank either, which Windows drops from a name (`a.` would be `a`,
// `...` nothing at all). New names may end so: the copy drops those ends itself.
bool isWindowsFileName(std::string_view name);

// Whether a script path names a network share, `\\server\share`: a `\` and a second
// separator at its start. No host here reaches one, so none is opened.
bool isNetworkPath(std::string_view path);
inline constexpr std::string_view kNetworkPathRefused = "network paths are not supported";

}  // namespace tamblo
