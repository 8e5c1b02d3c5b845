#include "usage.h"

namespace tamblo {

// Kept in step with the manual page, docs/tamblo.1.
std::string usageText() {
  return R"(Usage: tamblo [OPTION]... SCRIPT

Carries out a script of sections, one after another; each section line is
followed by its parameter lines, then by its entry lines:
  [txt_content_replace]
      parameters: find text, replacement, source directory, target directory
      each entry: a file, copied from the source to the target directory
      with every occurrence of the find text replaced
  [txt_content_replace_no_case]
      the same, letters A-Z matched in either case
  [txt_content_replace_txt]
      no parameters; each entry six lines: begin marker, end marker, source
      file, target begin marker, target end marker, target file: the marked
      block of lines moves from the source into the target
  [copy_file]
      parameters: source directory, target directory
      each entry: "A > B" or "B < A": files matching pattern A are copied
      under names made from pattern B
  [system_command]
      no parameters; each entry: a command line, run as it stands

Options:
  --check            report every problem that can be known before anything
                     is written (SCRIPT:LINE: error|warning: TEXT), files
                     read as the entries above leave them; write nothing
  --diff, --dry-run  carry out the script into a staging area, run no command
                     line, and print a unified diff of every file that would
                     be created or changed, then how many
  --keep-line-ends   write files byte for byte apart from the replacements,
                     without the CR LF line ends written by default
  --fsync            also put each file's data on disk before it takes its
                     place: a power loss during the run leaves each target
                     old or new, never empty (a completed run is always on
                     disk before it ends)
  -h, --help         print this help
  --version          print the version

Environment:
  TAMBLO_DRIVES      the directory that drive letters map into (X: is
                     $TAMBLO_DRIVES/x); default ~/.local/share/tamblo/drives
  TAMBLO_LINE_ENDS   "keep" does what --keep-line-ends does
  TAMBLO_FSYNC       "1" does what --fsync does
  TMPDIR             where --check and --diff keep their staging area
                     (default /tmp), removed when they end
  COMSPEC            the command interpreter of [system_command] lines
                     ($COMSPEC /c LINE); unset, /bin/sh -c LINE

Exit status:
  0      complete (--check: no error, warnings at most)
  1      an entry failed, or what was written could not be put on disk
         (--check: errors found)
  2      a wrong command line
  128+N  stopped by signal N
)";
}

std::string versionText() {
  return "tamblo " TAMBLO_VERSION "\n";
}

}  // namespace tamblo
