#!/usr/bin/env bash
# Tools > Set Font...: the default font, sizes and heights both ways at both dpis, bold, Cancel,
# and the stored choice across restarts.
source "$(dirname "$0")/lib/common.bash"
SETTINGS="$XDG_CONFIG_HOME/quiltpage/settings.reg"

# The stored LogFont value as bare comma-separated hex bytes.
logfont() {
    sed -n '/^"LogFont"=hex:/,/[^\\]$/p' "$SETTINGS" | sed 's/^"LogFont"=hex://' | tr -d ' \\\r\n'
}
zeros() { local n=$1 s=""; for ((i = 0; i < n; i++)); do s+="00,"; done; echo "${s%,}"; }
# A record with only height and weight (and pitch/family) set, as the program builds them.
record() {  # HEIGHT_BYTES WEIGHT_BYTES PITCH_FAMILY FACE_BYTES
    local face=${4:-$(zeros 64)}
    echo "$1,$(zeros 12),$2,$(zeros 7),$3,$face"
}
# The text of a control in the `dump` output.
control_text() { grep -E "^ +COMBOBOX id=$1 " <<< "$OUT" | head -n 1 | sed -E 's/^[^"]*"([^"]*)".*/\1/'; }

# First start: the default record is used and stored at exit.
run_script <<'SCRIPT'
key ctrl+q
SCRIPT
expect_eq "$CODE" 0 "exit code"
expect_eq "$(logfont)" "$(record f4,ff,ff,ff 90,01,00,00 31)" "default record at 96 dpi"

# The dialog opens on 9 and the face fontconfig matched for a fixed-pitch font.
run_script <<'SCRIPT'
menu Tools "Set Font..."
dump
key esc
SCRIPT
expect_eq "$CODE" 0 "exit code after looking at the dialog"
expect_eq "$(control_text 1014)" "9" "size shown for the default font"
FACE=$(control_text 1013)
[ -n "$FACE" ] || fail "no face shown for the default font"
expect_eq "$(fc-match -f '%{family[0]}' monospace)" "$FACE" "face the platform picked"
expect_eq "$(logfont)" "$(record f4,ff,ff,ff 90,01,00,00 31)" "cancel changes nothing"

# 10 at 96 dpi stores -13 and reopens on 9; 16 stores -21 and reopens with no size.
for case in "10 f3,ff,ff,ff 9" "16 eb,ff,ff,ff " "12 f0,ff,ff,ff 12"; do
    read -r size height shown <<< "$case"
    run_script <<SCRIPT
menu Tools "Set Font..."
select 1014 $size
done
key ctrl+q
SCRIPT
    expect_eq "$(logfont | cut -d, -f1-4)" "$height" "height stored for $size"
    run_script <<'SCRIPT'
menu Tools "Set Font..."
dump
key esc
SCRIPT
    expect_eq "$CODE" 0 "exit code after reopening"
    expect_eq "$(control_text 1014)" "$shown" "size shown after choosing $size"
done

# At 192 dpi, 11 gives -29 and reopens on 10; bold stores 700.
run_script --dpi 192 <<'SCRIPT'
menu Tools "Set Font..."
select 1014 11
click 1015
done
key ctrl+q
SCRIPT
expect_eq "$(logfont | cut -d, -f1-4)" "e3,ff,ff,ff" "height for 11 at 192 dpi"
expect_eq "$(logfont | cut -d, -f17-20)" "bc,02,00,00" "bold weight"
run_script --dpi 192 <<'SCRIPT'
menu Tools "Set Font..."
dump
key esc
SCRIPT
expect_eq "$(control_text 1014)" "10" "size shown for -29 at 192 dpi"

# A damaged settings file falls back to the default and is kept aside, not lost.
printf 'garbage \x01\x02 [[[\n"LogFont"=hex:zz\n' > "$SETTINGS"
run_script <<'SCRIPT'
key ctrl+q
SCRIPT
expect_eq "$CODE" 0 "exit code with damaged settings"
expect_eq "$(logfont)" "$(record f4,ff,ff,ff 90,01,00,00 31)" "default after damaged settings"
grep -rlq 'garbage' "$XDG_CONFIG_HOME/quiltpage" || fail "the damaged settings file was lost"
echo "font dialog: ok"
