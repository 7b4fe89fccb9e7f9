#!/usr/bin/env bash
# Start-up and shut-down: the window between the bars, the input panel, typing, the popups, Ctrl+Q.
source "$(dirname "$0")/lib/common.bash"

# The line of `dump` for the window of that class, or the control with that id.
window_line() { grep -E "^$1 " <<< "$OUT" | head -n 1; }
control_line() { grep -E "^ +[A-Za-z_0-9]+ id=$1 " <<< "$OUT" | head -n 1; }
rect_of() { sed -E 's/.*" (-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+) .*/\1/' <<< "$1"; }

run_script <<'SCRIPT'
type a	b\tc
print text
dump
SCRIPT
expect_eq "$CODE" 0 "exit code"
expect_eq "$(out_line 1)" 'a\tb\tc' "typed text with tabs"
MAIN=$(window_line QUILTPAGE)
[ -n "$MAIN" ] || fail "no main window in the dump"
grep -q '"Quiltpage"' <<< "$MAIN" || fail "main window title: $MAIN"
EDIT=$(control_line 101)
grep -q ' focus' <<< "$EDIT" || fail "the text control does not have the focus: $EDIT"
# The text control fills the main window's client area exactly.
expect_eq "$(rect_of "$EDIT")" "$(rect_of "$MAIN")" "text control fills the main window"
read -r LEFT TOP RIGHT BOTTOM <<< "$(rect_of "$MAIN" | tr ',' ' ')"
expect_eq "$LEFT,$RIGHT" "0,240" "full width"
expect_eq "$BOTTOM" 294 "bottom 26 pixels above the screen's bottom"
[ "$TOP" -gt 0 ] || fail "the window should start below the navigation bar: $MAIN"

# At 192 dpi every length doubles: the bar takes 52 pixels of a 480x640 screen.
run_script --dpi 192 --screen 480x640 <<'SCRIPT'
dump
SCRIPT
MAIN=$(window_line QUILTPAGE)
expect_eq "$(rect_of "$MAIN" | cut -d, -f3,4)" "480,588" "window at 192 dpi"
expect_eq "$(rect_of "$(control_line 101)")" "$(rect_of "$MAIN")" "text control fills the window at 192 dpi"

# The input panel moves the bottom up to the panel's top, and back.
run_script <<'SCRIPT'
sip up
dump
sip down
dump
SCRIPT
UP=$(grep -E '^QUILTPAGE ' <<< "$OUT" | sed -n 1p)
DOWN=$(grep -E '^QUILTPAGE ' <<< "$OUT" | sed -n 2p)
UP_BOTTOM=$(rect_of "$UP" | cut -d, -f4)
[ "$UP_BOTTOM" -lt 294 ] || fail "sip up did not shrink the window: $UP"
expect_eq "$(rect_of "$DOWN" | cut -d, -f4)" 294 "sip down restores the bottom"

# Each popup lists its items in order while it is open.
run_script <<'SCRIPT'
menu Tools
dump
key esc
SCRIPT
for item in "New File..." "Open File..." "Save" "Save As..." "Set Font..." "About..."; do
    grep -qF "\"$item\"" <<< "$OUT" || fail "Tools popup lacks $item"
done
ORDER=$(grep -oE '"(New File\.\.\.|Open File\.\.\.|Save|Save As\.\.\.|Set Font\.\.\.|About\.\.\.)"' <<< "$OUT" | tr '\n' '|')
expect_eq "$ORDER" '"New File..."|"Open File..."|"Save"|"Save As..."|"Set Font..."|"About..."|' "Tools items in order"

# Ctrl+Q ends the program with exit code 0, and the script stops there.
run_script <<'SCRIPT'
key ctrl+q
SCRIPT
expect_eq "$CODE" 0 "exit code after ctrl+q"

# Ctrl+A opens the About box full screen; done closes it and the document is unchanged.
run_script <<'SCRIPT'
type keep
key ctrl+a
dump
done
print text
dump
SCRIPT
expect_eq "$CODE" 0 "exit code with about"
grep -qE '^ +STATIC id=1019 "Quiltpage"' <<< "$OUT" || fail "About box lacks its name line"
grep -q '"Version 1.23.88"' <<< "$OUT" || fail "About box lacks its version line"
grep -qx 'keep' <<< "$OUT" || fail "document changed by the About box"
LAST_DUMP=$(sed -n '/^keep$/,$p' <<< "$OUT")
grep -q '1019' <<< "$LAST_DUMP" && fail "About box still open after done"

# A line that cannot be carried out ends the script with exit code 3.
ALLOW_SCRIPT_ERROR=1 run_script <<'SCRIPT'
menu NoSuchMenu
SCRIPT
expect_eq "$CODE" 3 "exit code after a failed line"
grep -q '^script:1: error: ' <<< "$ERR" || fail "no error line: $ERR"
# Without a menu bar the window is destroyed before the loop runs, and the exit code is 0.
export XDG_DOCUMENTS_DIR="$E2E_HOME/untouched"
run_script --fail-menu-bar <<'SCRIPT'
dump
SCRIPT
expect_eq "$CODE" 0 "exit code without a menu bar"
grep -q '^QUILTPAGE ' <<< "$OUT" && fail "the main window outlived its missing menu bar"
[ -z "$(ls -A "$XDG_DOCUMENTS_DIR" 2>/dev/null)" ] || fail "a file was written without a menu bar"
echo "program start: ok"
