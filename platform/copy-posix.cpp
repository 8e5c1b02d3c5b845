#include "command.h"
// placeholder until the copy lands
namespace tamblo::cmd {
void run(const Copy&) {}
}  // namespace tamblo::cmd
