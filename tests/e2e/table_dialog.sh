#!/usr/bin/env bash
# Insert > Table...: the markup for the fields, hand-typed counts, the spin arrows, Cancel.
source "$(dirname "$0")/lib/common.bash"

INITIAL='<table border=2 cellpadding=1 cellspacing=1>\r\n<tr>\r\n<td></td>\r\n</tr>\r\n</table>\r\n'

run_script <<'SCRIPT'
menu Insert "Table..."
done
print text
print selection
SCRIPT
expect_eq "$CODE" 0 "exit code"
expect_eq "$(out_line 1)" "$INITIAL" "the initial values"
expect_eq "$(out_line 2)" "80 80" "caret after the 80 characters"

# Fields set by hand: rows 0, then columns 0 with two rows, an emptied border, a wide border.
run_script <<'SCRIPT'
menu Insert "Table..."
click 1003
key end shift+home
type 0
done
print text
key ctrl+z
menu Insert "Table..."
click 1001
key end shift+home
type 0
click 1003
key end shift+home
type 2
click 1011
key end shift+home backspace
click 1005
key end shift+home
type 99
done
print text
SCRIPT
expect_eq "$(out_line 1)" '<table border=2 cellpadding=1 cellspacing=1>\r\n</table>\r\n' "rows 0"
expect_eq "$(out_line 2)" '<table border=0 cellpadding=1 cellspacing=99>\r\n<tr>\r\n</tr>\r\n<tr>\r\n</tr>\r\n</table>\r\n' "columns 0, emptied border, spacing beyond the arrows"

# Counts beyond the spin ranges are taken as typed.
run_script <<'SCRIPT'
menu Insert "Table..."
click 1003
key end shift+home
type 60
done
print text
SCRIPT
expect_eq "$(grep -o '<tr>' <<< "$(out_line 1)" | wc -l)" 60 "60 rows typed by hand"

# A selection stays, behind the markup; Cancel inserts nothing and the next dialog starts afresh.
run_script <<'SCRIPT'
type sel
key shift+home
menu Insert "Table..."
click 1003
key end shift+home
type 7
click 2
print text
menu Insert "Table..."
done
print text
SCRIPT
expect_eq "$(out_line 1)" 'sel' "cancel inserts nothing"
expect_eq "$(out_line 2)" "${INITIAL}sel" "markup before the selection, initial values again"

# The arrow keys in a field move its spin control within its range, wrapping at the ends.
run_script <<'SCRIPT'
menu Insert "Table..."
click 1001
key down
click 1003
key up up
click 1011
key up
done
print text
SCRIPT
case "$(out_line 1)" in
    '<table border=3 cellpadding=1 cellspacing=1>\r\n<tr>\r\n'*) ;;
    *) fail "arrows: $(out_line 1)" ;;
esac
expect_eq "$(grep -o '<tr>' <<< "$(out_line 1)" | wc -l)" 3 "rows 1 up twice"
expect_eq "$(grep -o '<td></td>' <<< "$(out_line 1)" | wc -l)" 60 "columns 1 down wraps to 20 (3 rows of 20)"

# A count too large for the editor is refused with a message and the dialog stays open.
run_script <<'SCRIPT'
menu Insert "Table..."
click 1003
key end shift+home
type 100000
done
dump
done
click 2
print text
print selection
SCRIPT
grep -q 'A table can have at most 500 rows and 100 columns.' <<< "$OUT" || fail "no message for a huge table"
expect_eq "$(tail -n 2 <<< "$OUT" | head -n 1)" '' "nothing inserted"
echo "table dialog: ok"
