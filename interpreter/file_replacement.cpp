#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>

#include "atomic_file.h"
#include "descriptor.h"
#include "file_replacement.h"
#include "host_path.h"
#include "interruption.h"
#include "matcher.h"
#include "operations.h"
#include "parallel_replace.h"
#include "shown.h"

namespace tamblo {

namespace {

// Ends the console line of this call. Not flushed: a console shows each line as it
// comes, and a file or pipe is better served in blocks; commands flush before they run.
bool report(std::string_view message) {
  std::cout << message << '\n';
  return true;
}

// Why a target could not be opened, in words a person acts on.
std::string causeOf(int error) {
  switch (error) {
    case ENOTDIR:
      return "a file stands where a directory must be";
    case ENOENT:
      return "its directory cannot be made";
    case EACCES:
    case EPERM:
      return "it is read-only or its directory may not be written";
    case EISDIR:
      return "a directory of that name is in the way";
    case kNotRegularFile:
      return "not a regular file";
    default:
      return std::strerror(error);
  }
}

// Replaces on this thread as the source is read, counting the occurrences into
// `replacements`; false when the run is asked to stop.
bool replaceStreaming(const FileReplacement& job, TextReader& reader, TextWriter& writer,
                      std::size_t& replacements) {
  StreamReplacer replacer(std::string(job.findText), std::string(job.replaceText), job.ignoreCase,
                          writer);
  // With kept line ends the text is read straight into the writer's buffer while
  // occurrences are sparse. A target that can no longer be written (a full disk) is given
  // up at once.
  while (writer.ok() && replacer.readInPlace(reader)) {
    if (interrupted())
      return false;
  }
  for (std::string_view block = reader.block(); !block.empty() && writer.ok();
       block = reader.block()) {
    // A run asked to stop drops the target it was writing.
    if (interrupted())
      return false;
    replacer.feed(block);
  }
  if (interrupted())
    return false;
  replacer.finish();
  replacements = replacer.replacements();
  return true;
}

// What replacing through a whole source came to.
struct Replaced {
  bool stopped = false;  // the run was asked to stop
  int writeError = 0;    // of a write by the threads, which the target's commit cannot tell
  bool readWhole = false;
  std::size_t replacements = 0;
  bool linesEndInLf = false;
};

// Replaces through the whole source; a large one is shared out to both cores, when it
// can be.
Replaced replaceAll(const FileReplacement& job, TextReader& reader, TextWriter& writer) {
  const std::optional<FileStamp>& opened = reader.openedStamp();
  const ParallelOutcome parallel =
      opened ? replaceInParallel(reader.descriptor(), opened->size, job.findText, job.replaceText,
                                 job.ignoreCase, job.lineEnds, writer, job.threads)
             : ParallelOutcome{};
  if (parallel.applied) {
    return {interrupted(), parallel.writeError, parallel.readWhole, parallel.replacements,
            parallel.linesEndInLf};
  }
  Replaced replaced;
  replaced.stopped = !replaceStreaming(job, reader, writer, replaced.replacements);
  replaced.readWhole = !reader.failed();
  replaced.linesEndInLf = reader.linesEndInLf();
  return replaced;
}

void note(ReplacementFindings& findings, const FileReplacement& job, const Replaced& replaced) {
  ++findings.files;
  findings.replacements += replaced.replacements;
  if (replaced.linesEndInLf && findings.lfSource.empty())
    findings.lfSource = job.source;
}

bool failed(Failure* failure, std::string message, std::string reason = {}, int error = 0) {
  *failure = {std::move(message), std::move(reason), error};
  return false;
}

bool openSource(const FileReplacement& job, HostPaths& paths, TextReader& reader,
                Failure* failure) {
  for (const std::string* path : {&job.source, &job.target}) {
    if (isNetworkPath(*path))
      return failed(failure,
                    "open " + shown(*path) + " failed: " + std::string(kNetworkPathRefused));
  }
  const std::string& source = job.source;
  // Nearly every script names its sources exactly: they are opened without a lookup.
  FileSystem& files = paths.files();
  if (reader.open(files, hostPathAsWritten(files, source)) ||
      reader.open(files, paths.find(source)))
    return true;
  return failed(
      failure, "open " + shown(source) + " failed.",
      "open " + shown(source) + " failed: " + readingCause(files, source, reader.openError()));
}

// Most targets go into directories that exist; the others are made, level by level,
// when the first try finds them missing. `targetFile` is where the target was found.
bool openTarget(const FileReplacement& job, HostPaths& paths, std::string& targetFile,
                std::optional<AtomicFile>& output, Failure* failure) {
  const std::string& target = job.target;
  FileSystem& files = paths.files();
  output.emplace(files, targetFile, job.lineEnds, job.durability);
  if (output->open(paths.knownMissing(targetFile)))
    return true;
  // Nothing makes a drive but c: a mistyped letter must not send files into hiding.
  if (onMissingDrive(target)) {
    std::cerr << missingDriveHint(target) << '\n';
    return failed(failure, "open " + shown(target) + " failed.",
                  "open " + shown(target) + " failed: " + driveNotMapped(target));
  }
  paths.makeDirectoriesAbove(target);
  targetFile = paths.find(target);
  output.emplace(files, targetFile, job.lineEnds, job.durability);
  if (output->open())
    return true;
  return failed(failure, "open " + shown(target) + " failed.",
                "open " + shown(target) + " failed: " + causeOf(output->error()), output->error());
}

// The whole source replaced into the target, which is put in place only when it is what
// the script asked for.
bool replaceInto(const FileReplacement& job, TextReader& reader, AtomicFile& output,
                 Replaced& replaced, Failure* failure) {
  const std::string& target = job.target;
  const std::optional<FileStamp> before = reader.openedStamp();
  replaced = replaceAll(job, reader, output.writer());
  if (replaced.stopped)
    return failed(failure, {});
  if (replaced.writeError != 0) {
    return failed(failure, "write " + shown(target) + " failed.",
                  "write " + shown(target) + " failed: " + std::strerror(replaced.writeError),
                  replaced.writeError);
  }
  const std::optional<FileStamp> after = fileStamp(reader.descriptor());
  reader.close();

  // A source that changed under us, or could not be read to its end, gave a target
  // that is not what the script asked for: keep the old one.
  if (!replaced.readWhole || !before || after != before)
    return failed(failure, "Replace error, sorry.",
                  shown(job.source) + " could not be read whole, or changed while read");
  if (!output.commit()) {
    return failed(failure, "write " + shown(target) + " failed.",
                  "write " + shown(target) + " failed: " + std::strerror(output.error()),
                  output.error());
  }
  return true;
}

// From this size a file is replaced by the run's own thread, with every worker's help.
constexpr std::uint64_t kLargeFile = 4 * std::uint64_t{kParallelBlock};

// The new content of the prepared entry's target, opened: in the target's directory or,
// while that is missing, above it.
bool openPrepared(PreparedReplacement& entry, FileSystem& files) {
  const FileReplacement& job = entry.job;
  AtomicFile& output = entry.output.emplace(files, entry.targetFile, job.lineEnds, job.durability);
  if (entry.knownMissing)
    return output.open(true);
  // Nothing makes a drive but c:, nor a directory before the commit.
  return !onMissingDrive(job.target) && output.openAhead();
}

bool prepared(PreparedReplacement& entry, FileSystem& files) {
  const FileReplacement& job = entry.job;
  if (job.findText.empty() || isNetworkPath(job.source) || isNetworkPath(job.target))
    return false;
  TextReader reader(job.lineEnds);
  if (!reader.open(files, entry.sourceFile))
    return false;
  const std::optional<FileStamp> before = reader.openedStamp();
  if (!before || before->size >= kLargeFile || !openPrepared(entry, files))
    return false;
  const Replaced replaced = replaceAll(job, reader, entry.output->writer());
  if (replaced.stopped || replaced.writeError != 0 || !replaced.readWhole)
    return false;
  if (fileStamp(reader.descriptor()) != before)
    return false;
  entry.source = *before;
  return entry.output->finishWriting(entry.startWriteback);
}

}  // namespace

void prepareReplacement(PreparedReplacement& entry, FileSystem& files) {
  if (!prepared(entry, files))
    entry.output.reset();
}

bool commitReplacement(PreparedReplacement& entry, HostPaths& paths, Failure* failure) {
  const FileReplacement& job = entry.job;
  if (entry.output) {
    AtomicFile& output = *entry.output;
    std::string targetFile = entry.targetFile;
    if (output.ahead()) {
      paths.makeDirectoriesAbove(job.target);
      targetFile = paths.find(job.target);
      output.retarget(targetFile);
    }
    if (output.commit()) {
      output.replacedIdentity(entry.replaced.device, entry.replaced.inode);
      paths.created(targetFile);
      std::cout << shown(job.source) << ' ';
      return report("to " + shown(job.target) + " successed!");
    }
    // The target is as it was: the entry is carried out again, and fails as it would.
  }
  entry.output.reset();
  return replaceFile(job, paths, failure, false, &entry.replaced);
}

bool replaceFile(const FileReplacement& job, HostPaths& paths, Failure* failure, bool sourceShown,
                 ReplacedFile* replacedFile) {
  TextReader reader(job.lineEnds);
  if (!openSource(job, paths, reader, failure))
    return false;
  if (!sourceShown)
    std::cout << shown(job.source) << ' ';
  if (job.findText.empty())
    return failed(failure, kEmptyFindText);

  std::string targetFile = paths.find(job.target);
  std::optional<AtomicFile> output;
  if (!openTarget(job, paths, targetFile, output, failure))
    return false;
  Replaced replaced;
  if (!replaceInto(job, reader, *output, replaced, failure))
    return false;
  if (replacedFile)
    output->replacedIdentity(replacedFile->device, replacedFile->inode);
  paths.created(targetFile);
  if (job.findings)
    note(*job.findings, job, replaced);
  return report("to " + shown(job.target) + " successed!");
}

}  // namespace tamblo
