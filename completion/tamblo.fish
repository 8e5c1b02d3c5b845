# Completion of tamblo's command line in fish: options, scripts (*.tmb), the runs that
# `tamblo --runs` lists after --undo, and a directory after --entries.

function __tamblo_runs
    # Each line starts with the start time (date and time), then the run's id.
    command tamblo --runs 2>/dev/null | string replace -rf '^\d{4}-\d\d-\d\d \S+\s+(\S+).*' '$1'
end

# Scripts, *.tmb in any letter case, and directories to find them in.
function __tamblo_scripts
    for path in (commandline -ct)*
        if test -d $path
            echo $path/
        else if string match -qi -- '*.tmb' $path
            echo $path
        end
    end
end

complete -c tamblo -f
complete -c tamblo -n 'not __fish_seen_subcommand_from --entries' -a '(__tamblo_scripts)'
complete -c tamblo -n '__fish_seen_subcommand_from --undo' -a '(__tamblo_runs)' -d run
complete -c tamblo -l check -d 'report every problem before anything is written'
complete -c tamblo -l diff -d 'show what the script would change as a diff'
complete -c tamblo -l dry-run -d 'show what the script would change as a diff'
complete -c tamblo -l keep-line-ends -d 'write files byte for byte, with their own line ends'
complete -c tamblo -l fsync -d 'put each file on disk before it takes its place'
complete -c tamblo -l all-or-nothing -d 'take the run back when it fails or is stopped'
complete -c tamblo -l no-journal -d 'keep no journal: the run cannot be undone'
complete -c tamblo -l no-pause -d 'end without waiting for a key'
complete -c tamblo -s q -l quiet -d 'no console line for an entry carried out'
complete -c tamblo -s v -l verbose -d 'a closing summary on standard error'
complete -c tamblo -l color -x -a 'auto always never' -d 'colour the diffs and the check report'
complete -c tamblo -l undo -d 'take back the latest run, or the one named'
complete -c tamblo -l force -d 'with --undo: files changed since the run too'
complete -c tamblo -l runs -d 'list the runs the journal keeps'
complete -c tamblo -l entries -x -a '(__fish_complete_directories)' -d 'print the entry lines of the files under a directory'
complete -c tamblo -s j -l jobs -x -d 'workers that prepare files'
complete -c tamblo -s h -l help -d 'print the help'
complete -c tamblo -l version -d 'print the version'
