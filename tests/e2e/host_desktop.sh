#!/usr/bin/env bash
# The editor in the window host as a desktop user meets it, under a virtual X display: no display is an
# error, chords type nothing, the keypad moves, the clipboard speaks LF, the window zooms to fit, carries
# the icon and title, grows its screen when resized, closes a menu when it loses the focus, a second
# start only brings the first forward, and every close from the window manager ends the editor.
source "$(dirname "$0")/lib/common.bash"
HERE="$(dirname "$0")"
X11_CLIENT="$HERE/host_program/x11_client.py"
PNG_REGION="$HERE/host_program/png_region.py"
for tool in xvfb-run xdotool xclip xprop setxkbmap python3; do
    command -v "$tool" > /dev/null || { echo "host desktop: skipped ($tool is not installed)"; exit 0; }
done
export LSAN_OPTIONS="detect_leaks=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"  # as in host_window.sh

# No display: an error and exit 1, never SDL's invisible offscreen window.
for display in "DISPLAY=:93" "WAYLAND_DISPLAY=wayland-93"; do
    set +e
    ERR=$(env "$display" timeout -k 5 20 "$QUILTPAGE" 2>&1 > /dev/null)
    CODE=$?
    set -e
    expect_eq "$CODE" 1 "exit code with $display"
    grep -q "no display to open a window on" <<< "$ERR" || fail "no-display message with $display: $ERR"
done

S="$E2E_HOME/s"
mkdir -p "$S"
# Each part's script sleeps in windows of $STEP ms; the xdotool side acts half a window later.
STEP=4000
printf 'sleep %s\nprint text\n' $((STEP * 2)) > "$S/typing.txt"
printf 'sleep %s\ndump\nsleep %s\ndump\nsleep %s\ndump\n' $STEP $STEP $STEP > "$S/window.txt"
printf 'sleep %s\nprint requests\n' $((STEP * 2)) > "$S/first.txt"
printf 'sleep %s\nprint text\n' $((STEP * 2)) > "$S/german.txt"
for shot in 1 2 3; do printf 'sleep %s\nscreenshot %s/wheel%s.png\n' $STEP "$S" $shot; done > "$S/wheel.txt"

cat > "$S/inside.sh" <<'INSIDE'
set -u
cd "$S"
half() { sleep "$(awk "BEGIN { print $STEP / 2000 }")"; }
visible() { timeout 10 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }

# Typing: Alt, Super and Ctrl chords type nothing; the keypad moves with NumLock off; paste brings CR LF,
# copy takes LF out. Its zoom follows the desktop's Xft.dpi.
python3 "$X11_CLIENT" resources "Xft.dpi:	192"
"$QUILTPAGE" --script typing.txt > typing.out 2> typing.err &
pid=$!
w=$(visible '^Quiltpage$')
xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: //p' > xft.geometry
xdotool type --delay 40 'ab'
xdotool key --delay 40 alt+f alt+1 super+a ctrl+1 ctrl+comma
xdotool type --delay 40 'cd'
xdotool key --delay 40 KP_Left KP_Left KP_Enter KP_End
xdotool type --delay 40 'x'
xdotool key --delay 40 Num_Lock KP_1 KP_2 Num_Lock
printf 'p\nq \303\251' | xclip -selection clipboard -i
xdotool key --delay 100 ctrl+v shift+Up shift+Home ctrl+c
sleep 0.5
xclip -selection clipboard -o > copied
wait "$pid"

# The window: zoom from GDK_SCALE, which outweighs Xft.dpi; icon sizes, title; a menu closes when the
# focus goes; resizing.
python3 "$X11_CLIENT" resources "Xft.dpi:	96"
GDK_SCALE=2 "$QUILTPAGE" --script window.txt > window.out 2> window.err &
pid=$!
w=$(visible '^Quiltpage$')
xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: //p' > geometry
# The icon comes once the program's window is up, just after the first frame.
for _ in $(seq 50); do
    xprop -id "$w" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ' > icons
    [ -s icons ] && break
    sleep 0.1
done
xprop -id "$w" WM_NAME > title
half
xdotool mousemove --window "$w" 40 614 click 1
sleep "$(awk "BEGIN { print $STEP / 1000 }")"
python3 "$X11_CLIENT" unfocus
sleep "$(awk "BEGIN { print $STEP / 1000 }")"
xdotool windowsize "$w" 960 800
wait "$pid"

# The horizontal wheel scrolls a long line to the right, Shift and the wheel back to the left.
"$QUILTPAGE" --zoom 1 --script wheel.txt > wheel.out 2> wheel.err &
pid=$!
w=$(visible '^Quiltpage$')
xdotool type --delay 5 '0123456789abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ'
xdotool key Home
sleep "$(awk "BEGIN { print $STEP * 1.5 / 1000 }")"
xdotool mousemove --window "$w" 100 100 click 7 click 7
sleep "$(awk "BEGIN { print $STEP / 1000 }")"
xdotool keydown shift click 4 keyup shift
wait "$pid"

# Too large a zoom for the desktop is reduced until the window fits, and it is placed on the desktop.
"$QUILTPAGE" --zoom 3 > zoom.out 2> zoom.err &
pid=$!
w=$(visible '^Quiltpage$')
xdotool getwindowgeometry "$w" | sed -n 's/ (screen.*//; s/.*\(Position\|Geometry\): //p' | tr '\n' ' ' > zoomed
python3 "$X11_CLIENT" close "$w"
wait "$pid"

# A second start hands over and shows nothing; the first editor's window gets the focus.
"$QUILTPAGE" --zoom 1 --script first.txt > first.out 2> first.err &
pid=$!
w=$(visible '^Quiltpage$')
python3 "$X11_CLIENT" unfocus
"$QUILTPAGE" --zoom 1 second.html > second.out 2> second.err
echo $? > second.code
xdotool search --name '^Quiltpage$' | wc -l > windows
xdotool getwindowfocus > focus 2> /dev/null
echo "$w" > first.window
wait "$pid"

# Every close the window manager sends ends the editor, also one sent the moment the window shows.
: > closes
for i in $(seq 10); do
    "$QUILTPAGE" --zoom 1 > close.out 2>> close.err &
    pid=$!
    w=$(visible '^Quiltpage$')
    python3 "$X11_CLIENT" close "$w"
    if timeout 5 tail --pid="$pid" -f /dev/null; then echo closed >> closes; else echo "ignored $i" >> closes; kill "$pid"; fi
done

# The German layout, last since it stays: Shift+2 types '"', AltGr+Q '@', a dead accent joins the next
# letter, and a left-Alt chord still types nothing.
setxkbmap -layout de
"$QUILTPAGE" --zoom 1 --script german.txt > german.out 2> german.err &
pid=$!
w=$(visible '^Quiltpage$')
xdotool key --delay 40 z shift+2 alt+q
xdotool keydown ISO_Level3_Shift key q keyup ISO_Level3_Shift
xdotool key --delay 100 dead_acute e
wait "$pid"
INSIDE

set +e
# -noreset: the resource database set between two editors must outlive the moment no client is connected.
S="$S" STEP="$STEP" QUILTPAGE="$QUILTPAGE" X11_CLIENT="$X11_CLIENT" SDL_VIDEODRIVER=x11 \
    timeout -k 5 150 xvfb-run -a -e "$S/xvfb.err" -s "-screen 0 1024x800x24 -noreset" bash "$S/inside.sh"
set -e
ERR=$(cat "$S"/*.err 2>/dev/null || true)

OUT=$(cat "$S/typing.out")
expect_eq "$OUT" 'ab\r\ncdx12p\r\nq \u00E9' "typed, moved and pasted text"
expect_eq "$(cat "$S/xft.geometry")" "480x640" "window at Xft.dpi 192"
expect_eq "$(hex_of "$S/copied")" "63 64 78 31 32 70 0a 71 20 c3 a9" "copied text (cdx12p LF q e-acute)"

OUT=$(cat "$S/window.out")
expect_eq "$(cat "$S/geometry")" "480x640" "window at GDK_SCALE=2"
expect_eq "$(cat "$S/icons")" "Icon (16 x 16) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) Icon (128 x 128) " "icon sizes"
expect_eq "$(cat "$S/title")" 'WM_NAME(STRING) = "Quiltpage"' "window title"
DUMPS=$(awk '/^QpMenuBar/ { n++ } /^QpPopupMenu/ { print "popup in dump " n + 1 }' <<< "$OUT")
expect_eq "$DUMPS" "popup in dump 1" "the menu is open, then closed by the focus loss"
grep -q '^QUILTPAGE id=0 "Quiltpage" 0,26,480,374 visible' <<< "$OUT" || fail "main window after the resize"
grep -q '^QpMenuBar id=0 "" 0,374,480,400 visible' <<< "$OUT" || fail "menu bar after the resize"

# The first row of text: each shot shows another part of the line (the caret, at its start, is off it
# once the line has scrolled).
ROWS=$(for shot in 1 2 3; do python3 "$PNG_REGION" "$S/wheel$shot.png" 8 27 230 45 | cut -d' ' -f3; done | sort -u | wc -l)
expect_eq "$ROWS" 3 "different parts of the line after each turn of the wheel"

read -r POSITION GEOMETRY <<< "$(cat "$S/zoomed")"
expect_eq "$GEOMETRY" "480x640" "--zoom 3 reduced to what fits 800 rows"
Y=${POSITION#*,}
[ "$Y" -ge 0 ] && [ $((Y + 640)) -le 800 ] || fail "window placed off the desktop at $POSITION"

expect_eq "$(cat "$S/second.code")" 0 "second start's exit code"
expect_eq "$(cat "$S/windows")" 1 "windows named Quiltpage after the second start"
expect_eq "$(cat "$S/focus")" "$(cat "$S/first.window")" "focus after the hand-over"
expect_eq "$(cat "$S/first.out")" "$(printf 'copydata 24\nforeground')" "requests the first editor got"

expect_eq "$(sort "$S/closes" | uniq -c | sed 's/^ *//')" "10 closed" "closes honoured"

OUT=$(cat "$S/german.out")
expect_eq "$OUT" 'z"@\u00E9' "typed on the German layout"
echo "host desktop: ok"
