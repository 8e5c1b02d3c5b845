#include "command.h"
// placeholder until the listing lands
namespace tamblo::cmd {
void run(const Listing&) {}
}  // namespace tamblo::cmd
