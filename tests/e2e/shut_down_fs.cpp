// Stops an ext4 file system at once, as a power loss would: what is not yet on its disk
// is dropped, the journal included, and every later call on it fails.
//
//   shut_down_fs MOUNT_POINT
#include <fcntl.h>
#include <linux/types.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr unsigned long kShutDown = _IOR('X', 125, __u32);  // EXT4_IOC_SHUTDOWN
constexpr __u32 kNoLogFlush = 2;                            // EXT4_GOING_FLAGS_NOLOGFLUSH

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: shut_down_fs MOUNT_POINT\n", stderr);
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  __u32 flags = kNoLogFlush;
  if (fd < 0 || ::ioctl(fd, kShutDown, &flags) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  ::close(fd);
  return 0;
}
