#include "colour.h"

#include <cstdlib>

#include <unistd.h>

namespace tamblo {

bool colourWanted(ColourChoice choice, const char* noColour, bool terminal) {
  switch (choice) {
    case ColourChoice::always:
      return true;
    case ColourChoice::never:
      return false;
    case ColourChoice::automatic:
      break;
  }
  return terminal && !(noColour && *noColour);
}

bool outputColoured(ColourChoice choice) {
  return colourWanted(choice, std::getenv("NO_COLOR"), ::isatty(STDOUT_FILENO) != 0);
}

}  // namespace tamblo
