#!/usr/bin/env bash
# Time in the headless device: the caret's blink, a held key's repeats and a held drag's
# auto-scroll, all on the host's clock, which moves only while the script sleeps or holds.
source "$(dirname "$0")/lib/common.bash"

# The caret shows for half a second and hides for half; a key shows it solid and starts over.
run_script <<'SCRIPT'
type hello
print caret
sleep 499
print caret
sleep 1
print caret
sleep 500
print caret
sleep 250
key left
print caret
sleep 499
print caret
sleep 1
print caret
key ctrl+q
SCRIPT
expect_eq "$CODE" 0 "exit code"
expect_eq "$OUT" "caret shown 37 27
caret shown 37 27
caret hidden 37 27
caret shown 37 27
caret shown 30 27
caret shown 30 27
caret hidden 30 27" "blink states"

# The press, then repeats after 500 ms at 25 a second while held: 1 + 13 in one second; a held
# shift+left for 560 ms selects three (the press, 500 and 540), which delete takes away.
run_script <<'SCRIPT'
hold x 1000
hold shift+left 560
key delete
print text
print selection
key ctrl+q
SCRIPT
expect_eq "$(out_line 1)" "xxxxxxxxxxx" "fourteen typed, three selected and deleted"
expect_eq "$(out_line 2)" "11 11" "caret after three selected characters went"

# Held below the text the drag goes on extending the selection, three lines a tick here, since
# the stylus is three lines below the text; held above, it goes back up.
LINES=$(for i in $(seq 1 60); do printf 'line%02d\\r' "$i"; done)
run_script <<SCRIPT
type $LINES
key ctrl+home
drag 20 40 20 300
print selection
key ctrl+home
drag 20 40 20 300 600
print selection
key ctrl+end
drag 20 200 20 10 600
print selection
key ctrl+q
SCRIPT
expect_eq "$(out_line 1)" "3 171" "a drag let go at once: one line past the visible ones"
expect_eq "$(out_line 2)" "3 411" "held 600 ms below the text: ten more steps"
expect_eq "$(out_line 3)" "267 451" "held 600 ms above the text"
echo "timers: ok"
