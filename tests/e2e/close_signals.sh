#!/usr/bin/env bash
# The signals that end a session close the editor the normal way: the typed text is saved and the
# exit code is 0. A second signal while it closes ends it at once.
source "$(dirname "$0")/lib/common.bash"
DOCS="$XDG_DOCUMENTS_DIR"

for signal in TERM HUP INT; do
    rm -rf "$DOCS"
    start_script < <(echo "type by $signal"; echo 'print text'; echo 'sleep 20000')
    wait_for_output "by $signal"
    kill -"$signal" "$RUN_PID"
    finish_script
    expect_eq "$CODE" 0 "exit code after SIG$signal"
    expect_eq "$(cat -v "$DOCS/Default1.html")" "by $signal^M" "text saved on SIG$signal"
done

# A dialog in front is closed first, then the main window, whose exit save still runs.
rm -rf "$DOCS"
start_script < <(echo 'type behind a dialog'; echo 'menu Tools "Open File..."'; echo 'print text'; echo 'sleep 20000')
wait_for_output 'behind a dialog'
kill -TERM "$RUN_PID"
finish_script
expect_eq "$CODE" 0 "exit code with a dialog open"
expect_eq "$(cat -v "$DOCS/Default1.html")" "behind a dialog^M" "text saved with a dialog open"

# Two signals at once (two kinds, as the same one would merge while pending): the second arrives
# while the first is being served and ends the process by that signal.
start_script < <(echo 'type twice'; echo 'print text'; echo 'sleep 20000')
wait_for_output twice
kill -TERM "$RUN_PID"; kill -INT "$RUN_PID"
finish_script
case "$CODE" in 130|143) ;; *) fail "a second signal while closing: exit code $CODE, not death by the signal" ;; esac

# The window host, driven by a person (no script): SIGHUP from the desktop session saves too.
if ! command -v xvfb-run > /dev/null || ! command -v xdotool > /dev/null; then
    echo "close signals: window host skipped (xvfb-run or xdotool is not installed)"
    echo "close signals: ok"
    exit 0
fi
export LSAN_OPTIONS="detect_leaks=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
rm -rf "$DOCS"
cat > "$E2E_HOME/inside.sh" <<'INSIDE'
set -u
"$QUILTPAGE" > "$E2E_HOME/out" 2> "$E2E_HOME/err" &
pid=$!
window=$(timeout 10 xdotool search --sync --name '^Quiltpage$' | head -n 1)
xdotool mousemove --window "$window" 100 100 click 1
sleep 0.3
xdotool type --delay 50 'hup'
sleep 0.5
kill -HUP "$pid"
wait "$pid"
echo $? > "$E2E_HOME/code"
INSIDE
set +e
E2E_HOME="$E2E_HOME" SDL_VIDEODRIVER=x11 timeout -k 5 60 xvfb-run -a -e "$E2E_HOME/xvfb.err" \
    -s "-screen 0 640x720x24" bash "$E2E_HOME/inside.sh"
set -e
ERR=$(cat "$E2E_HOME/err" "$E2E_HOME/xvfb.err" 2>/dev/null || true)
expect_eq "$(cat "$E2E_HOME/code" 2>/dev/null)" 0 "window host: exit code after SIGHUP"
expect_eq "$(cat -v "$DOCS/Default1.html")" "hup^M" "window host: text saved on SIGHUP"
echo "close signals: ok"
