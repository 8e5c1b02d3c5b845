/*
 * Replaces the contents of marked Windows roots with a case's trees, letter by letter from c to z.
 * setUp empties each marked root, copies the tree in and deletes the tree; after the run, collect
 * copies the root's contents to where the tree stood. setUp must come first, since it clears the
 * names that collect copies to.
 */
#include <system_error>

#include "host_drives.h"

namespace tamblo::test {

namespace fs = std::filesystem;

namespace {

const char* const kMarker = ".tamblo-test-drive";

// Where drives/<letter>/<part> lives on this host, and which part of the tree it is.
struct Root {
  fs::path host;
  fs::path part;
};

Root rootOf(char letter) {
  if (letter == 'c')
    return {"C:\\temp", "temp"};
  // For 'd', 100 less 32 is 68, 'D', which gives D:\; the empty part stands for the whole tree.
  return {std::string(1, static_cast<char>(letter - 32)) + ":\\", ""};
}

void empty(const fs::path& root) {
  for (const auto& entry : fs::directory_iterator(root)) {
    if (entry.path().filename() != kMarker)
      fs::remove_all(entry.path());
  }
}

// Copies the entries of one directory into another, the marker left out.
void copyEntries(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    if (entry.path().filename() != kMarker)
      fs::copy(entry.path(), to / entry.path().filename(), fs::copy_options::recursive);
  }
}

bool isTestDrive(const fs::path& root) {
  // With an error code, a drive that does not exist counts as unmarked instead of throwing.
  std::error_code ec;
  return fs::exists(root / kMarker, ec);
}

}  // namespace

std::string HostDrives::setUp() {
  std::error_code ec;
  for (char letter = 'c'; letter <= 'z'; ++letter) {
    fs::path tree = workDrives_ / std::string(1, letter);
    Root root = rootOf(letter);
    bool used = fs::exists(tree, ec);
    if (!isTestDrive(root.host)) {
      if (used)
        return "drive " + root.host.string() + " is not a test drive (no " + kMarker + ")";
      continue;
    }
    empty(root.host);
    if (used && fs::exists(tree / root.part))
      copyEntries(tree / root.part, root.host);
    fs::remove_all(tree);
  }
  return "";
}

void HostDrives::collect() {
  for (char letter = 'c'; letter <= 'z'; ++letter) {
    Root root = rootOf(letter);
    if (isTestDrive(root.host))
      copyEntries(root.host, workDrives_ / std::string(1, letter) / root.part);
  }
}

}  // namespace tamblo::test
