#include "options.h"

#include <string_view>

namespace tamblo {

bool startsWithOption(int argc, char** argv) {
  return argc >= 2 && argv[1][0] == '-' && argv[1][1] != '\0';
}

bool keepLineEndsAsked(const char* lineEnds) {
  return lineEnds && std::string_view(lineEnds) == "keep";
}

bool fsyncAsked(const char* value) {
  return value && std::string_view(value) == "1";
}

bool parseOptions(int argc, char** argv, const char* lineEnds, Options& options, std::string* err) {
  options.keepLineEnds = keepLineEndsAsked(lineEnds);
  int at = 1;
  // Options end at the first argument that is not one, or after `--`.
  for (; at < argc; ++at) {
    const std::string_view arg = argv[at];
    if (arg == "--") {
      ++at;
      break;
    }
    if (arg.size() < 2 || arg[0] != '-')
      break;
    if (arg == "--check") {
      options.kind = RunKind::check;
    } else if (arg == "--diff" || arg == "--dry-run") {
      options.kind = RunKind::diff;
    } else if (arg == "--keep-line-ends") {
      options.keepLineEnds = true;
    } else if (arg == "--fsync") {
      options.fsync = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else {
      *err = "tamblo: unknown option '" + std::string(arg) + "' (see tamblo --help)";
      return false;
    }
  }
  if (options.help || options.version)
    return true;
  if (argc - at != 1) {
    *err = argc - at == 0 ? "tamblo: no script given (see tamblo --help)"
                          : "tamblo: one script only (see tamblo --help)";
    return false;
  }
  options.script = argv[at];
  return true;
}

}  // namespace tamblo
