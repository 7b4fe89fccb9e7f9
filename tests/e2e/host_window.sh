#!/usr/bin/env bash
# The window host under a virtual X display: the window has the zoomed size, a click and typed text
# (non-ASCII too) reach the program, and the screenshot shows the text where it was drawn.
source "$(dirname "$0")/lib/common.bash"
: "${QP_BUILD_DIR:?QP_BUILD_DIR must name the build folder}"
PROGRAM="$QP_BUILD_DIR/qp_host_test_program"
PNG_REGION="$(dirname "$0")/host_program/png_region.py"
for tool in xvfb-run xdotool python3; do
    command -v "$tool" > /dev/null || { echo "host window: skipped ($tool is not installed)"; exit 0; }
done

# Under the sanitizer build, SDL's session-bus library (loaded and unloaded by SDL itself) leaves
# blocks that cannot be told apart from ours; the leak check of our code is the headless tests' job.
export LSAN_OPTIONS="detect_leaks=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

cat > "$E2E_HOME/script.txt" <<SCRIPT
sleep 6000
print text
screenshot $E2E_HOME/window.png
SCRIPT

# Inside the display: start the program, find its window, click into the text box, type.
cat > "$E2E_HOME/inside.sh" <<'INSIDE'
set -u
"$PROGRAM" --script "$E2E_HOME/script.txt" --zoom 2 > "$E2E_HOME/out" 2> "$E2E_HOME/err" &
pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Host test$' | head -n 1)
xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p' > "$E2E_HOME/geometry"
xdotool mousemove --window "$window" 100 100 click 1
sleep 0.3
xdotool type --delay 80 'Wq '
# A character the keymap lacks is bound to a spare key while it is typed: give the program time to
# read it before the binding goes again.
xdotool type --delay 300 'é'
wait "$pid"
echo $? > "$E2E_HOME/code"
INSIDE

set +e
PROGRAM="$PROGRAM" E2E_HOME="$E2E_HOME" SDL_VIDEODRIVER=x11 \
    timeout -k 5 60 xvfb-run -a -e "$E2E_HOME/xvfb.err" -s "-screen 0 640x720x24" bash "$E2E_HOME/inside.sh"
set -e
OUT=$(cat "$E2E_HOME/out" 2>/dev/null || true)
ERR=$(cat "$E2E_HOME/err" "$E2E_HOME/xvfb.err" 2>/dev/null || true)
expect_eq "$(cat "$E2E_HOME/geometry" 2>/dev/null)" "480x640" "window size at zoom 2"
expect_eq "$OUT" 'Wq \u00E9' "typed text"
expect_eq "$(cat "$E2E_HOME/code")" 44 "exit code: 40 + four characters"
# The text box starts at screen row 30; the text sits at its top left, the rest of its row is blank.
read -r DARK _ <<< "$(python3 "$PNG_REGION" "$E2E_HOME/window.png" 1 31 60 48)"
[ "$DARK" -gt 10 ] || fail "no text drawn in the text box ($DARK dark pixels)"
read -r DARK _ <<< "$(python3 "$PNG_REGION" "$E2E_HOME/window.png" 120 31 238 48)"
expect_eq "$DARK" 0 "dark pixels right of the text"
echo "host window: ok"
