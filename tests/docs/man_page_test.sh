#!/bin/sh
# The manual page and `tamblo --help' list the same options and environment variables,
# the page formats without a warning and the help fits a terminal of 80 columns.
#
#   tests/docs/man_page_test.sh path/to/tamblo docs/tamblo.1
set -eu
tamblo=$1
page=$2
command -v groff >/dev/null || { echo "no groff (Debian package groff-base)"; exit 77; }

warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warns about $page:"
  echo "$warnings"
  exit 1
fi

# The names that begin the items of a list: the options of an item up to the first word
# that is none, or the one variable name. `indent` is the items' own indentation.
items() {
  awk -v indent="$1" '
    index($0, indent) == 1 && substr($0, length(indent) + 1, 1) ~ /[-A-Z]/ {
      for (i = 1; i <= NF; i++) {
        name = $i
        sub(/,$/, "", name)
        if (name !~ /^(-|[A-Z][A-Z_]+$)/) break
        print name
      }
    }' | sort
}

# A part of a text: from the line `first` to the next line that begins without a blank.
part() {
  awk -v first="$1" '$0 == first { on = 1; next } on && /^[^ ]/ { on = 0 } on'
}

help=$("$tamblo" --help)
wide=$(echo "$help" | awk 'length($0) >= 80')
if [ -n "$wide" ]; then
  echo "help lines of 80 columns or more:"
  echo "$wide"
  exit 1
fi
manual=$(groff -man -Tascii -P-cbou "$page")
status=0
for list in "Options: OPTIONS" "Environment: ENVIRONMENT"; do
  helpName=${list% *}
  pageName=${list#* }
  fromHelp=$(echo "$help" | part "$helpName" | items "  ")
  fromPage=$(echo "$manual" | part "$pageName" | items "       ")
  if [ -z "$fromHelp" ] || [ "$fromHelp" != "$fromPage" ]; then
    echo "$helpName in --help:" $fromHelp
    echo "$pageName in $page:" $fromPage
    status=1
  fi
done
exit $status
