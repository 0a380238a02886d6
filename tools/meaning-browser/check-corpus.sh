#!/bin/sh
# Formats every style sheet of tests/corpus with each layout and case option of vemora-css
# and asks vemora-meaning-browser whether each result means what the sheet meant.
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
for options in "" "--compact" "--indent 4" "--uppercase-selectors" "--uppercase-properties" \
               "--compact --uppercase-selectors --uppercase-properties"; do
    n=$((n + 1))
    set --
    for sheet in "$root"/tests/corpus/*.css; do
        written="$out/$n-$(basename "$sheet")"
        # shellcheck disable=SC2086 # the options are words
        "$cli" format $options -o "$written" "$sheet" || status=1
        set -- "$@" "$sheet" "$written"
    done
    echo "format ${options:-(default)}"
    "$checker" "$@" 2>/dev/null || status=1
done
exit $status
