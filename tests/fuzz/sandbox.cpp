/*
 * Confines a thread with a Landlock ruleset: the rights it handles are denied wherever no rule
 * grants them. The writable directories get all handled rights, the other top-level directories
 * but one get reading and executing. The rules must be in before the thread is restricted, as
 * later ones would not bind it.
 */
#include "sandbox.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

#include "descriptor.h"

// Newer than some kernel headers.
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif

namespace tamblo::fuzz {

namespace {

constexpr std::uint64_t kRead =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

std::uint64_t handledRights(long abi) {
  // MAKE_SYM is the highest right of ABI 1, so twice its bit less one sets it and every bit below.
  // Later rights depend on the ABI, as a kernel refuses a ruleset with rights it does not know.
  std::uint64_t rights = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;
  if (abi >= 2)
    rights |= LANDLOCK_ACCESS_FS_REFER;
  if (abi >= 3)
    rights |= LANDLOCK_ACCESS_FS_TRUNCATE;
  return rights;
}

bool allow(int ruleset, const std::filesystem::path& path, std::uint64_t rights) {
  Descriptor dir(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.isOpen())
    return false;
  landlock_path_beneath_attr rule{};
  rule.allowed_access = rights;
  rule.parent_fd = dir.get();
  return ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
}

}  // namespace

bool confineThread(const std::vector<std::filesystem::path>& writable) {
  const long abi =
      ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 1)
    return false;
  const std::uint64_t rights = handledRights(abi);
  landlock_ruleset_attr attributes{};
  attributes.handled_access_fs = rights;
  Descriptor ruleset(
      static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0)));
  if (!ruleset.isOpen())
    return false;
  for (const auto& path : writable) {
    if (!allow(ruleset.get(), path, rights))
      return false;
  }
  // Everything readable but /dev: a script that copies /dev/zero would fill the disk.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/", ec)) {
    // A failure here only leaves that directory unreadable. Rights add up along a path, so a
    // writable directory beneath one of these stays writable.
    if (entry.path() != "/dev" && entry.is_directory(ec))
      allow(ruleset.get(), entry.path(), kRead);
  }
  // An unprivileged thread may restrict itself only after it has given up gaining privileges.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::syscall(SYS_landlock_restrict_self, ruleset.get(), 0) == 0;
}

}  // namespace tamblo::fuzz
