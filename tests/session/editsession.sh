#!/usr/bin/env bash
# A day of editing in a few minutes: the real editor, driven with xdotool as a user drives
# it, edits a page's two linked sheets through the tree, the edit bar, a space, the colour
# picker, a paste from another program and Format, saves, and the files must read as the
# hand-made expected texts; then every change is undone and saved, and the files must be
# their original bytes again.
#
#   editsession.sh EDITOR FIXTURES [WORK]
#
# EDITOR is the `vemora` executable (its data folder beside it), FIXTURES the folder with
# index.html, base.css, theme.css and their *.expected texts, WORK a folder to work in (a new
# temporary one when not given). DISPLAY must name a running X server with no window
# manager (Xvfb). On a mismatch or a timeout the script says what it waited for, leaves a
# screenshot and the files in WORK, and fails.
set -u

EDITOR_BIN=${1:?editor executable}
FIXTURES=${2:?fixture folder}
WORK=${3:-$(mktemp -d "${TMPDIR:-/tmp}/vemora-session.XXXXXX")}

for tool in xdotool xclip import; do
    command -v "$tool" >/dev/null || { echo "editsession: $tool is missing" >&2; exit 1; }
done
[ -n "${DISPLAY:-}" ] || { echo "editsession: no DISPLAY (run under xvfb-run)" >&2; exit 1; }

rm -rf "$WORK/project" "$WORK/config" "$WORK/home"
mkdir -p "$WORK/project" "$WORK/config" "$WORK/home"
cp "$FIXTURES/index.html" "$FIXTURES/base.css" "$FIXTURES/theme.css" "$WORK/project/"
# A fresh configuration: no remembered window state, and no question about the desktop's
# program for style sheets.
printf '[General]\nPrompt%%20default=1\n' >"$WORK/config/Vemora.conf"

EDITOR_PID=
WID=
STEP="starting"
LOG="$WORK/editor.log"

stop_editor() {
    if [ -n "$EDITOR_PID" ] && kill -0 "$EDITOR_PID" 2>/dev/null; then
        kill "$EDITOR_PID" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$EDITOR_PID" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$EDITOR_PID" 2>/dev/null
    fi
    EDITOR_PID=
}

fail() {
    local shot="$WORK/failure.png"
    import -window root "$shot" 2>/dev/null || shot="(no screenshot: import failed)"
    echo "editsession: FAILED at step \"$STEP\": $*" >&2
    echo "editsession: screenshot $shot; files and editor log in $WORK" >&2
    stop_editor
    exit 1
}

trap 'stop_editor' EXIT

# wait_for SECONDS DESCRIPTION COMMAND...: polls COMMAND every 0.1 s.
wait_for() {
    local seconds=$1 what=$2
    shift 2
    local tries=$((seconds * 10))
    while [ $tries -gt 0 ]; do
        "$@" && return 0
        kill -0 "$EDITOR_PID" 2>/dev/null || fail "the editor ended while waiting for $what"
        sleep 0.1
        tries=$((tries - 1))
    done
    fail "timed out after ${seconds}s waiting for $what"
}

title() { xdotool getwindowname "$WID" 2>/dev/null; }
title_is() { [ "$(title)" = "$1" ]; }
title_has() { case "$(title)" in *"$1"*) return 0 ;; esac; return 1; }

# The window that has the keyboard focus now is the main one (no dialog above it).
main_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WID" ]; }

# key KEY...: keys to the focused window, a short pause after each for the editor to follow.
key() {
    local k
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
        sleep 0.15
    done
}

type_text() {
    xdotool type --clearmodifiers --delay 30 "$1"
    sleep 0.2
}

# click X Y: a left click at a point of the main window.
click() {
    xdotool mousemove --window "$WID" --sync "$1" "$2" click 1
    sleep 0.3
}

# find_item TEXT: the tree's keyboard search, from the top: the first visible item whose
# line starts with TEXT gets the focus.
find_item() {
    key Escape Home
    type_text "$1"
    sleep 0.8 # past the view's search interval, so the next search starts afresh
}

same_file() { cmp -s "$1" "$2"; }

# expect_file NAME EXPECTED: the saved file becomes EXPECTED within a few seconds.
expect_file() {
    local name=$1 expected=$2
    local tries=80
    while [ $tries -gt 0 ]; do
        same_file "$WORK/project/$name" "$expected" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    echo "--- expected $expected" >&2
    diff <(cat -A "$expected") <(cat -A "$WORK/project/$name") >&2
    fail "$name does not read as $(basename "$expected")"
}

# ----------------------------------------------------------------------------------------
STEP="start the editor"
cd "$WORK/project" || fail "no project folder"
XDG_CONFIG_HOME="$WORK/config" HOME="$WORK/home" QTWEBENGINE_DISABLE_SANDBOX=1 \
    "$EDITOR_BIN" index.html >"$LOG" 2>&1 &
EDITOR_PID=$!

wait_for 60 "the editor's window" bash -c 'xdotool search --onlyvisible --name "Vemora CSS editor" >/dev/null 2>&1'
WID=$(xdotool search --onlyvisible --name "Vemora CSS editor" | head -n1)
# No window manager: the window goes where the clicks below expect it.
xdotool windowmove --sync "$WID" 0 0
xdotool windowsize --sync "$WID" 1200 800
xdotool windowfocus --sync "$WID"
wait_for 30 "index.html in the tree" title_has "index.html"
sleep 1
