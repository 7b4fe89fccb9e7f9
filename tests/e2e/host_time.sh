#!/usr/bin/env bash
# Time in the window host, under a virtual X display: a held key repeats at the desktop's rate, and
# an idle editor sleeps. With its caret blinking it wakes for the blink and its frame only, and with
# no caret (a message box in front) not at all; counted as the process's voluntary context switches
# over two seconds, where a host that polled every 20 ms would make over a hundred.
source "$(dirname "$0")/lib/common.bash"
for tool in xvfb-run xdotool; do
    command -v "$tool" > /dev/null || { echo "host time: skipped ($tool is not installed)"; exit 0; }
done
export LSAN_OPTIONS="detect_leaks=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

printf 'menu Tools About...\nsleep 60000\n' > "$E2E_HOME/about.txt"
printf 'sleep 2500\nprint text\nkey ctrl+q\n' > "$E2E_HOME/repeat.txt"

cat > "$E2E_HOME/inside.sh" <<'INSIDE'
set -u
# switches PID: the voluntary context switches of all the process's threads so far.
switches() {
    local total=0 n
    for status in /proc/"$1"/task/*/status; do
        n=$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "$status" 2>/dev/null) || n=0
        total=$((total + ${n:-0}))
    done
    echo "$total"
}
measure() {
    "$QUILTPAGE" --zoom 1 "$@" > /dev/null 2>> "$E2E_HOME/err" &
    local pid=$!
    sleep 2  # started, drawn and settled
    local before after
    before=$(switches "$pid")
    sleep 2
    after=$(switches "$pid")
    kill -KILL "$pid"  # a close request would only close the box in front
    wait "$pid" 2> /dev/null
    echo $((after - before))
}
# The desktop repeats a key held for 1.2 s: after its delay (under a second), at its rate.
"$QUILTPAGE" --zoom 1 --script "$E2E_HOME/repeat.txt" > "$E2E_HOME/typed" 2>> "$E2E_HOME/err" &
pid=$!
window=$(timeout 10 xdotool search --sync --name '^Quiltpage$' | head -n 1)
xdotool mousemove --window "$window" 100 100 click 1
sleep 0.2
xdotool keydown --window "$window" a
sleep 1.2
xdotool keyup --window "$window" a
wait "$pid"
measure > "$E2E_HOME/blinking"
measure --script "$E2E_HOME/about.txt" > "$E2E_HOME/still"
INSIDE

set +e
QUILTPAGE="$QUILTPAGE" E2E_HOME="$E2E_HOME" SDL_VIDEODRIVER=x11 \
    timeout -k 5 60 xvfb-run -a -e "$E2E_HOME/xvfb.err" -s "-screen 0 640x720x24" bash "$E2E_HOME/inside.sh"
set -e
OUT="typed: $(cat "$E2E_HOME/typed" 2>/dev/null) blinking: $(cat "$E2E_HOME/blinking" 2>/dev/null) still: $(cat "$E2E_HOME/still" 2>/dev/null)"
TYPED=$(cat "$E2E_HOME/typed" 2>/dev/null || true)
[[ "$TYPED" =~ ^aaaaa+$ ]] || fail "a held key: expected it repeated, got [$TYPED]"
ERR=$(cat "$E2E_HOME/err" "$E2E_HOME/xvfb.err" 2>/dev/null || true)
BLINKING=$(cat "$E2E_HOME/blinking" 2>/dev/null || echo 999)
STILL=$(cat "$E2E_HOME/still" 2>/dev/null || echo 999)
# Four blinks in two seconds, each a timer wake and the display's reply to its frame.
[ "$BLINKING" -lt 20 ] || fail "blinking caret: $BLINKING wake-ups in 2 s"
[ "$STILL" -lt 10 ] || fail "no caret: $STILL wake-ups in 2 s"
echo "host time: ok ($OUT)"
