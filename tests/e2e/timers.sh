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
# A script piped in sleeps on its pipe and the instance socket together: while its next line has not
# come, another start is still answered.
mkfifo "$E2E_HOME/pipe"
timeout -k 5 60 "$QUILTPAGE" --headless --script - < "$E2E_HOME/pipe" > "$E2E_HOME/first.out" 2>&1 &
FIRST=$!
exec 3> "$E2E_HOME/pipe"
echo "type x" >&3
for _ in $(seq 100); do
    [ -n "$(find "$XDG_RUNTIME_DIR" -type s 2>/dev/null)" ] && break
    sleep 0.05
done
set +e
timeout -k 5 20 "$QUILTPAGE" --headless --script /dev/null other.html > "$E2E_HOME/second.out" 2>&1
CODE=$?
set -e
printf 'print requests\nkey ctrl+q\n' >&3
exec 3>&-
wait "$FIRST"
OUT=$(cat "$E2E_HOME/first.out")
expect_eq "$CODE" 0 "the second start, answered while the first waits for its script"
expect_eq "$(grep -E '^(copydata|foreground)' <<< "$OUT" | tr '\n' '|')" "copydata 22|foreground|" "requests seen"
echo "timers: ok"
