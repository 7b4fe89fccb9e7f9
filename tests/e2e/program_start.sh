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

# Each popup lists its items in order while it is open (separators are gaps, not items).
popup_items() {  # MENU [SUBMENU] — "id caption" of every open popup's items, a submenu's included
    local script="menu $1"$'\n'"dump"$'\n'
    [ $# -gt 1 ] && script="menu $1 $2"$'\n'"dump"$'\n'
    run_script <<< "${script}key esc"$'\n'"key esc"
    grep -E '^ +MENUITEM ' <<< "$OUT" | sed -E 's/^ +MENUITEM id=([0-9]+) "([^"]*)".*/\1 \2/' | tr '\n' '|'
}
expect_eq "$(popup_items Insert)" "40014 Paragraph|40015 Line Break|40016 Anchor|40021 Image|40022 Horizontial Rule|0 List|40030 Table...|40023 Non-Breaking Space|40024 Comment|40025 Preformat|40026 Code|" "Insert popup"
expect_eq "$(popup_items Format)" "40012 Bold|40013 Italic|40019 Underline|0 Heading|40031 Span|40032 Division|" "Format popup"
expect_eq "$(popup_items Doc)" "40040 Insert HTML Template|40041 Link Statement...|" "Doc popup"
expect_eq "$(popup_items Tools)" "40033 New File...|40034 Open File...|40046 Save|40035 Save As...|40037 Set Font...|40003 About...|" "Tools popup"
case "$(popup_items Insert List)" in *"40027 Unordered|40028 Ordered|"*) ;; *) fail "List submenu: $(popup_items Insert List)" ;; esac
case "$(popup_items Format Heading)" in
    *"40006 H1|40007 H2|40008 H3|40009 H4|40010 H5|40011 H6|"*) ;;
    *) fail "Heading submenu: $(popup_items Format Heading)" ;;
esac

# A submenu lists only its own items and opens beside its parent, never over it, at both densities.
for DPI in 96 192; do
    run_script --dpi "$DPI" <<'SCRIPT'
menu Insert List
dump
SCRIPT
    POPUPS=$(grep -E '^QpPopupMenu ' <<< "$OUT")
    SUB_ITEMS=$(awk '/^QpPopupMenu /{n++} n==1 && /^ +MENUITEM /' <<< "$OUT" |
        sed -E 's/^ +MENUITEM id=([0-9]+) "([^"]*)".*/\1 \2/' | tr '\n' '|')
    expect_eq "$SUB_ITEMS" "40027 Unordered|40028 Ordered|" "List submenu's own items at $DPI dpi"
    SUB_LEFT=$(rect_of "$(sed -n 1p <<< "$POPUPS")" | cut -d, -f1)
    PARENT_RIGHT=$(rect_of "$(sed -n 2p <<< "$POPUPS")" | cut -d, -f3)
    expect_eq "$SUB_LEFT" "$PARENT_RIGHT" "List submenu beside Insert at $DPI dpi"
done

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
