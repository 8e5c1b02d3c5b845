// Keeps whole scripts run by a fuzz target from changing anything but their own files.
#pragma once

#include <filesystem>
#include <vector>

namespace tamblo::fuzz {

// Confines the calling thread, and every process it starts, with Landlock: it may write
// only beneath the `writable` directories and may read anything but devices, so that no
// script path, however absolute or full of "..", reaches the host's files or an endless
// device. False when the kernel cannot confine.
bool confineThread(const std::vector<std::filesystem::path>& writable);

}  // namespace tamblo::fuzz
