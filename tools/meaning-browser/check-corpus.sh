#!/bin/sh
# Formats every style sheet and page of tests/corpus with each layout and case option of
# vemora-css and asks vemora-meaning-browser whether each result means what the original
# meant (for a page: the rules of its style elements).
#   tools/meaning-browser/check-corpus.sh [VEMORA_BUILD_DIR] [CHECKER_BUILD_DIR]
# Exit 0 when every result means the same.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
cli=${1:-$root/build/dev}/vemora-css
checker=${2:-$root/build/meaning-browser}/vemora-meaning-browser
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
n=0
# Writes each FILE formatted with $options into $out and runs the checker ($mode) on the pairs.
check() {
    mode=$1
    shift
    files="$*"
    set --
    for file in $files; do
        written="$out/$n-$(basename "$file")"
        # shellcheck disable=SC2086 # the options are words
        "$cli" format $options -o "$written" "$file" || status=1
        set -- "$@" "$file" "$written"
    done
    "$checker" $mode "$@" 2>/dev/null || status=1
}
for options in "" "--compact" "--indent 4" "--uppercase-selectors" "--uppercase-properties" \
               "--compact --uppercase-selectors --uppercase-properties"; do
    n=$((n + 1))
    echo "format ${options:-(default)}"
    check "" "$root"/tests/corpus/*.css
    check --documents "$root"/tests/corpus/html/*.html "$root"/tests/corpus/markup/*.*
done
exit $status
