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

EDITOR_BIN=$(readlink -f "${1:?editor executable}")
FIXTURES=$(readlink -f "${2:?fixture folder}")
WORK=$(readlink -f "${3:-$(mktemp -d "${TMPDIR:-/tmp}/vemora-session.XXXXXX")}")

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

# Points of the main window at 1200x800: the page tabs, and a row of the space or colour list.
TAB_PROPERTIES="561 71"
TAB_CODE="695 71"
COLOR_LIST_ROW="600 400"
PROPERTY_GROUP_TEXT="540 220"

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

# The caption names the focused file before the application's name.
wait_for 60 "the editor's window" bash -c 'xdotool search --pid '"$EDITOR_PID"' --name "Vemora CSS editor" >/dev/null 2>&1'
WID=$(xdotool search --pid "$EDITOR_PID" --name "Vemora CSS editor" 2>/dev/null | head -n1)
# No window manager: the window goes where the clicks below expect it.
# The file given opens once the window is on screen.
wait_for 30 "index.html in the tree" title_has "index.html"
xdotool windowmove --sync "$WID" 0 0
xdotool windowsize --sync "$WID" 1200 800
xdotool windowfocus --sync "$WID" || fail "the window does not take the keyboard focus"
sleep 1

# The page and its sheets: expand the page, then each sheet (Right on a collapsed item).
STEP="expand the tree"
find_item "index"
key Right
find_item "base"
key Right
find_item "theme"
key Right
main_focused || fail "a dialog is in front of the window"

STEP="tree: add a declaration to p (Alt+P)"
find_item "p"
key alt+p
type_text "font-weight"
key Tab
type_text "bold"
key Escape

STEP="edit bar: change the selector h1 (F2)"
find_item "h1"
key F2 ctrl+a
type_text "h1, h2"
key Escape

STEP="picker: teal from the Colors page for body's color"
find_item "body"
key Right Down F2
sleep 0.5
title_has "base.css" || fail "the colour's declaration is not in base.css"
click $COLOR_LIST_ROW
type_text "teal"
key Return
sleep 0.3

STEP="paste a rule from another program into theme.css"
printf '.card {\n    font-style: italic;\n    text-transform: uppercase;\n}\n' | xclip -selection clipboard >/dev/null 2>&1 # it stays to serve the text: not on our output
find_item "theme"
key ctrl+v
sleep 0.5
key Return # "Paste as Text"
sleep 0.3

STEP="format the rule a from the Code page"
find_item "a"
click $TAB_CODE
key ctrl+shift+f
sleep 0.3

STEP="space: tick text-align on the Properties page for .note"
find_item ".note"
click $TAB_PROPERTIES
# The page may open scrolled to the entries of the focused item: go to the group by name
click $PROPERTY_GROUP_TEXT
key Home
type_text "Text"
key Right Down Right
type_text "text-align"
key space
sleep 0.3

STEP="save both sheets"
find_item "base"
key ctrl+s
expect_file base.css "$FIXTURES/base.css.expected"
find_item "theme"
key ctrl+s
expect_file theme.css "$FIXTURES/theme.css.expected"
same_file index.html "$FIXTURES/index.html" || fail "index.html changed"

STEP="undo everything"
# Undo works on the focused item's file: each sheet in turn, more often than it has steps
# (an undo with nothing left does nothing).
for sheet in base theme; do
    find_item "$sheet"
    for _ in $(seq 20); do
        key ctrl+z
    done
done
main_focused || fail "a dialog is in front of the window"

STEP="save the undone sheets"
find_item "base"
key ctrl+s
expect_file base.css "$FIXTURES/base.css"
find_item "theme"
key ctrl+s
expect_file theme.css "$FIXTURES/theme.css"
same_file index.html "$FIXTURES/index.html" || fail "index.html changed"

STEP="quit"
key ctrl+q
for _ in $(seq 30); do
    kill -0 "$EDITOR_PID" 2>/dev/null || break
    # Any question about unsaved changes: nothing is left to save, so No.
    main_focused || key alt+n
    sleep 0.3
done
kill -0 "$EDITOR_PID" 2>/dev/null && fail "the editor did not quit"
wait "$EDITOR_PID"
EDITOR_PID=
for name in index.html base.css theme.css; do
    same_file "$WORK/project/$name" "$FIXTURES/$name" || fail "$name changed when the editor quit"
done
echo "editsession: passed"
