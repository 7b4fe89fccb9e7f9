#!/usr/bin/env bash
# The device's entry and headless host, driving a small test program: options, the script's input
# and queries, its errors, and the close sequence with the program's own exit code.
source "$(dirname "$0")/lib/common.bash"
: "${QP_BUILD_DIR:?QP_BUILD_DIR must name the build folder}"
PROGRAM="$QP_BUILD_DIR/qp_host_test_program"
[ -x "$PROGRAM" ] || { echo "FAIL: $PROGRAM is not built" >&2; exit 1; }

# Runs the test program instead of the editor.
run_program() { QUILTPAGE="$PROGRAM" run_script "$@"; }
window_line() { grep -E "^$1 " <<< "$OUT" | tail -n 1; }

# Typing, keys, a tap on a button and a choice from a list, all seen in the dump. On the way out the
# program asks (a message box) because it holds text: the box closes first, then the window, and the
# exit code is the program's (40 + the length of its text).
run_program <<'SCRIPT'
type caf\u00e9\t1
key shift+a space backspace
print text
key shift+home
print selection
click 200
select 300 blue
dump
SCRIPT
expect_eq "$CODE" 54 "exit code: 40 + the 14 characters of the text"
expect_eq "$ERR" "" "stderr"
expect_eq "$(out_line 1)" 'caf\u00E9\t1A' "typed text with escapes and keys"
expect_eq "$(out_line 2)" '0 7' "selection from shift+home"
expect_eq "$(window_line HOSTTEST)" 'HOSTTEST id=0 "Host test: blue" 0,0,240,320 visible' "main window line"
expect_eq "$(grep -E '^  TYPEBOX ' <<< "$OUT")" '  TYPEBOX id=101 "caf\u00E9\t1A[stamp]" 0,30,240,120 visible' "text box line"
expect_eq "$(grep -E '^  COMBOBOX ' <<< "$OUT")" '  COMBOBOX id=300 "blue" 100,130,220,153 visible focus' "combo box line"
# Children are listed in the order they were made.
expect_eq "$(grep -oE '^  [A-Z]+' <<< "$OUT" | tr -d ' ' | tr '\n' ' ')" "TYPEBOX BUTTON COMBOBOX " "child order"

# The same script from standard input.
printf 'type xy\nprint text\n' > "$E2E_HOME/stdin.txt"
set +e
OUT=$(timeout -k 5 60 "$PROGRAM" --headless --script - < "$E2E_HOME/stdin.txt" 2> "$E2E_HOME/stderr")
CODE=$?
set -e
ERR=$(cat "$E2E_HOME/stderr")
expect_eq "$OUT" "xy" "script on standard input"
expect_eq "$CODE" 42 "exit code with two characters"

# A failed line ends the script: later lines do nothing, the program is still closed, the exit code is 3.
ALLOW_SCRIPT_ERROR=1 run_program <<'SCRIPT'
type a
click 999
type never
SCRIPT
expect_eq "$CODE" 3 "exit code after a failed line"
expect_eq "$ERR" "script:2: error: no control with id 999 in the window in front" "error line"
ALLOW_SCRIPT_ERROR=1 run_program <<'SCRIPT'
# a comment, then a blank line

frobnicate
SCRIPT
expect_eq "$CODE" 3 "exit code after an unknown command"
expect_eq "$ERR" "script:3: error: unknown command 'frobnicate'" "unknown command"

# Without a script the headless device closes the program at once.
set +e
"$PROGRAM" --headless > /dev/null 2>&1
CODE=$?
set -e
expect_eq "$CODE" 40 "headless without a script"

# The rest of the command line reaches the program; the screenshot is a PNG of the screen's size.
run_program --screen 320x240 'my notes.txt' <<SCRIPT
type shot
dump
screenshot $E2E_HOME/shot.png
SCRIPT
expect_eq "$CODE" 44 "exit code with a screenshot"
expect_eq "$(window_line HOSTTEST)" 'HOSTTEST id=0 "Host test: my notes.txt" 0,0,240,320 visible' "command line"
expect_eq "$(hex_of "$E2E_HOME/shot.png" | cut -d' ' -f1-8)" "89 50 4e 47 0d 0a 1a 0a" "PNG signature"
expect_eq "$(od -An -tx1 -j16 -N8 -v "$E2E_HOME/shot.png" | tr -d ' \n')" "00000140000000f0" "PNG is 320x240"

# Device options: help and version succeed; a bad option or an unreadable script is exit code 2.
set +e
HELP=$("$PROGRAM" --help); HELP_CODE=$?
VERSION=$("$PROGRAM" --version); VERSION_CODE=$?
BAD=$("$PROGRAM" --headless --dpi=lots 2>&1 >/dev/null); BAD_CODE=$?
MISSING=$("$PROGRAM" --headless --script "$E2E_HOME/none.txt" 2>&1 >/dev/null); MISSING_CODE=$?
FOLDER=$("$PROGRAM" --headless --script "$E2E_HOME" 2>&1 >/dev/null); FOLDER_CODE=$?
NODISPLAY=$(env -u SDL_VIDEODRIVER "$PROGRAM" 2>&1 >/dev/null); NODISPLAY_CODE=$?
set -e
expect_eq "$HELP_CODE/$VERSION_CODE" "0/0" "help and version exit codes"
grep -q -- '--script FILE' <<< "$HELP" || fail "help lacks --script: $HELP"
[[ "$VERSION" =~ ^quiltpage\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version: $VERSION"
expect_eq "$BAD_CODE" 2 "bad option exit code"
expect_eq "$BAD" "quiltpage: --dpi takes a number from 48 to 480, not 'lots'" "bad option message"
expect_eq "$MISSING_CODE" 2 "missing script exit code"
grep -q "cannot read script" <<< "$MISSING" || fail "missing script message: $MISSING"
expect_eq "$FOLDER_CODE" 2 "a folder as the script"
grep -q "it is a folder" <<< "$FOLDER" || fail "folder as script message: $FOLDER"
# No display and no --headless: one clear line and a non-zero exit.
[ "$NODISPLAY_CODE" -ne 0 ] || fail "started without a display"
expect_eq "$(wc -l <<< "$NODISPLAY")" 1 "one line without a display"
grep -q "no display" <<< "$NODISPLAY" || fail "no-display message: $NODISPLAY"
echo "host device: ok"
