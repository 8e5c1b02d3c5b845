# Completion of tamblo's command line in bash: options, scripts (*.tmb), the runs that
# `tamblo --runs` lists after --undo, and directories after --entries.

# The options, as `tamblo --help` lists them.
_tamblo_options="--check --diff --dry-run --keep-line-ends --fsync --all-or-nothing
--no-journal --no-pause -q --quiet -v --verbose --color --color=auto --color=always
--color=never --undo --force --runs --entries -j --jobs -h --help --version"

# The run ids of `tamblo --runs`: each line starts with the start time (date and time),
# then the id; a run whose journal cannot be read starts with its id.
_tamblo_runs() {
  "$1" --runs 2>/dev/null | awk '
    $1 ~ /^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/ { print $3; next }
    $1 ~ /^[0-9]+-[0-9.]+-[0-9]+$/ { print $1 }'
}

_tamblo() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  case $prev in
    -j | --jobs)
      COMPREPLY=($(compgen -W "1 2 4 8 16" -- "$cur"))
      return
      ;;
    --entries)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -d -- "$cur"))
      return
      ;;
  esac
  local i undo="" ended=""
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --entries) return ;;  # then the name patterns, which are the user's
      --undo) undo=1 ;;
      --) ended=1 ;;
      -*) ;;
      *) [ -z "$ended" ] && [ "${COMP_WORDS[i - 1]}" != -j ] &&
        [ "${COMP_WORDS[i - 1]}" != --jobs ] && return ;;  # the script is named
    esac
  done
  if [[ -z $ended && $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$_tamblo_options" -- "$cur"))
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return
  fi
  if [ -n "$undo" ]; then
    COMPREPLY=($(compgen -W "$(_tamblo_runs "${COMP_WORDS[0]}")" -- "$cur"))
  fi
  compopt -o filenames 2>/dev/null
  local IFS=$'\n'
  COMPREPLY+=($(compgen -f -X '!*.[tT][mM][bB]' -- "$cur") $(compgen -d -- "$cur"))
}

complete -F _tamblo tamblo
