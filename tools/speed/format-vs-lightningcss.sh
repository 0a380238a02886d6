#!/bin/bash
# Paired whole-process runs of "vemora-css format" and the lightningcss command-line tool on
# the corpus sheets concatenated to about 20 MB and 200 MB: each round runs both on the same
# file, one after the other, and the table gives the medians of wall time and of peak resident
# memory (from /usr/bin/time -v), and the median of the per-round ratios. vemora-css writes
# through its safe save (the output synced to disk); lightningcss writes as it does.
# Not run by the tests: a developer measures with it on a quiet machine.
#
#   tools/speed/format-vs-lightningcss.sh [-r ROUNDS] [-t TOOL] [-l LIGHTNINGCSS] [-w WORKDIR]
#
# TOOL defaults to build/release/vemora-css (else build/dev/vemora-css); LIGHTNINGCSS to
# /tmp/lcss/node_modules/.bin/lightningcss (npm install lightningcss-cli@1.33 in /tmp/lcss).
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
rounds=7
tool=""
lcss=/tmp/lcss/node_modules/.bin/lightningcss
work=${TMPDIR:-/tmp}/vemora-speed
while getopts "r:t:l:w:" option; do
    case $option in
    r) rounds=$OPTARG ;;
    t) tool=$OPTARG ;;
    l) lcss=$OPTARG ;;
    w) work=$OPTARG ;;
    *) sed -n '2,13p' "$0"; exit 2 ;;
    esac
done
if [ -z "$tool" ]; then
    tool=$here/build/release/vemora-css
    [ -x "$tool" ] || tool=$here/build/dev/vemora-css
fi
for program in "$tool" "$lcss" /usr/bin/time; do
    [ -x "$program" ] || { echo "missing: $program" >&2; exit 1; }
done

mkdir -p "$work"
# The sheets: every corpus sheet and a line end, over and over until the size is reached.
make_sheet() { # name bytes
    local target=$work/$1
    [ -s "$target" ] && return
    local all=$work/all.css
    : > "$all"
    for sheet in "$here"/tests/corpus/*.css; do
        cat "$sheet" >> "$all"
        printf '\n' >> "$all"
    done
    : > "$target"
    while [ "$(stat -c %s "$target")" -lt "$2" ]; do
        cat "$all" >> "$target"
    done
}
make_sheet 20mb.css 20000000
make_sheet 200mb.css 200000000

# One run: "seconds kilobytes" of the command, from /usr/bin/time -v.
measure() {
    local report=$work/time.txt
    /usr/bin/time -v "$@" > /dev/null 2> "$report" || { cat "$report" >&2; exit 1; }
    local wall kb
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$report" \
        | awk -F: '{ s = 0; for (i = 1; i <= NF; ++i) s = s * 60 + $i; print s }')
    kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$report")
    echo "$wall $kb"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-10s %12s %10s %12s %10s %8s\n' sheet vemora-s vemora-MB lightning-s lightning-MB ratio
for sheet in 20mb.css 200mb.css; do
    in=$work/$sheet
    ours=() theirs=() ratios=() ourKB=() theirKB=()
    for ((round = 0; round < rounds; ++round)); do
        read -r ws wk < <(measure "$tool" format -o "$work/out-vemora.css" "$in")
        read -r ls lk < <(measure "$lcss" --error-recovery "$in" -o "$work/out-lightning.css")
        ours+=("$ws") theirs+=("$ls") ourKB+=("$wk") theirKB+=("$lk")
        ratios+=("$(awk -v a="$ls" -v b="$ws" 'BEGIN { print (b > 0) ? a / b : 0 }')")
    done
    printf '%-10s %12s %10s %12s %10s %8s\n' "$sheet" \
        "$(printf '%s\n' "${ours[@]}" | median)" \
        "$(printf '%s\n' "${ourKB[@]}" | median | awk '{ printf "%.1f", $1 / 1024 }')" \
        "$(printf '%s\n' "${theirs[@]}" | median)" \
        "$(printf '%s\n' "${theirKB[@]}" | median | awk '{ printf "%.1f", $1 / 1024 }')" \
        "$(printf '%s\n' "${ratios[@]}" | median | awk '{ printf "%.2f", $1 }')"
done
rm -f "$work/out-vemora.css" "$work/out-lightning.css" "$work/time.txt"
