#include "cmd_messages.h"

#include <cerrno>
#include <cstring>

#include "descriptor.h"
#include "messages.h"

namespace tamblo::cmd {

// The message the command prints for a system error.
std::string messageFor(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
#ifdef EROFS
    case EROFS:
#endif
    case EISDIR:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
    case kNotRegularFile:  // a device or a FIFO in the way is not written through
      return kAccessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return "There is not enough space on the disk.";
    case ENAMETOOLONG:
      return "The filename or extension is too long.";
    default:
      return englishErrorText(error) + ".";
  }
}

}  // namespace tamblo::cmd
