// What a run leaves behind when it is killed where it cannot clean up (kill -9, a power
// loss): the hidden copies beside targets and the staging areas of dry runs. Their names
// hold the process id of their run, so that a later run can tell those whose run is gone
// and remove them, while those of runs still working stay.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamblo {

class FileSystem;

// `prefix`, this process's id and a dash: the start of a name that tells its run.
std::string nameOfThisRun(std::string_view prefix);

// The process id that `name` holds after `marker` and before a dash and a suffix of
// letters and digits up to its end; 0 when it holds none. `marker` must begin the name
// when `atStart`.
long runOfName(std::string_view name, std::string_view marker, bool atStart = false);

// Whether `name` holds the process id of a run (runOfName()) and that process is gone.
bool leftByGoneRun(std::string_view name, std::string_view marker, bool atStart = false);

// The marker of a hidden copy's name: `.NAME` then this, the run's id and a suffix.
inline constexpr std::string_view kHiddenCopyMarker = ".tamblo-";

// The names of the hidden copies in the host directory `directory` whose run is gone.
std::vector<std::string> hiddenCopiesOfGoneRuns(FileSystem& files, const std::string& directory);
// Those of them left by the run of process `pid`, once it is gone.
std::vector<std::string> hiddenCopiesOfRun(FileSystem& files, const std::string& directory,
                                           long pid);

// Whether no process of this id runs on this machine; one that cannot be told is not.
bool processIsGone(long pid);
long thisProcess();

}  // namespace tamblo
