#!/usr/bin/env bash
# The whole screen, pixel for pixel, against the references in screens/ (regenerated on purpose by
# screens/regenerate.sh): the start screen, popups, every dialog, at both densities; the same screens
# after a full repaint or a popup closed; and in the window host under a virtual display.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/screens.bash"
: "${QP_BUILD_DIR:?QP_BUILD_DIR must name the build folder}"
REFERENCES="$(cd "$(dirname "$0")" && pwd)/screens"
COMPARE="$QP_BUILD_DIR/qp_png_compare"
# The screens taken are kept in the build folder, for a look when one differs.
TAKEN="$QP_BUILD_DIR/screens"
rm -rf "$TAKEN" && mkdir -p "$TAKEN"
restrict_fonts
FAILURES=()

# compare REFERENCE TAKEN WHAT [L,T,R,B ...]
compare() {
    local reference=$1 taken=$2 what=$3 result
    shift 3
    [ "$CODE" = 0 ] || { FAILURES+=("$what: the run ended with $CODE: $ERR"); return; }
    result=$("$COMPARE" "$reference" "$taken" "$@" 2>&1) || FAILURES+=("$what: $result (see $taken)")
}

for dpi in 96 192; do
    for scene in "${SCENES[@]}"; do
        shoot_scene "$scene" "$dpi" "$TAKEN/$scene-$dpi.png" --headless
        # shellcheck disable=SC2046
        compare "$REFERENCES/$scene-$dpi.png" "$TAKEN/$scene-$dpi.png" "$scene at $dpi dpi" $(scene_ignored "$scene")
    done
    # The first frame is the frame any later full repaint draws, and a closed popup leaves nothing.
    shoot_scene start "$dpi" "$TAKEN/start-panel-$dpi.png" --headless -- 'sip up' 'sip down'
    compare "$REFERENCES/start-$dpi.png" "$TAKEN/start-panel-$dpi.png" "start after the input panel at $dpi dpi"
    shoot_scene start "$dpi" "$TAKEN/start-popup-$dpi.png" --headless -- 'menu Tools' 'key esc'
    compare "$REFERENCES/start-$dpi.png" "$TAKEN/start-popup-$dpi.png" "start after a popup at $dpi dpi"
    shoot_scene typed "$dpi" "$TAKEN/typed-panel-$dpi.png" --headless -- 'sip up' 'sip down'
    compare "$REFERENCES/typed-$dpi.png" "$TAKEN/typed-panel-$dpi.png" "typed text after the input panel at $dpi dpi"
    shoot_scene submenu "$dpi" "$TAKEN/submenu-closed-$dpi.png" --headless -- 'key esc' 'key esc'
    compare "$REFERENCES/start-$dpi.png" "$TAKEN/submenu-closed-$dpi.png" "start after a submenu at $dpi dpi"
    shoot_scene font-list "$dpi" "$TAKEN/font-list-closed-$dpi.png" --headless -- 'key esc'
    compare "$REFERENCES/font-$dpi.png" "$TAKEN/font-list-closed-$dpi.png" "font dialog after its list at $dpi dpi"
done

# The window host composes the same screen: every scene in one virtual display, started once.
WINDOW_SCENES=(start submenu about)
if command -v xvfb-run > /dev/null; then
    export LSAN_OPTIONS="detect_leaks=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    for dpi in 96 192; do
        for scene in "${WINDOW_SCENES[@]}"; do
            { scene_script "$scene"; echo "screenshot $TAKEN/$scene-$dpi-window.png"; } > "$E2E_HOME/$scene-$dpi.txt"
        done
    done
    cat > "$E2E_HOME/inside.sh" <<INSIDE
for dpi in 96 192; do
    for scene in ${WINDOW_SCENES[*]}; do
        rm -rf "$XDG_CONFIG_HOME" "$XDG_DOCUMENTS_DIR" && mkdir -p "$XDG_DOCUMENTS_DIR"
        "$QUILTPAGE" --script "$E2E_HOME/\$scene-\$dpi.txt" --dpi \$dpi --zoom 1 > /dev/null 2> "$E2E_HOME/\$scene-\$dpi.err"
        echo \$? > "$E2E_HOME/\$scene-\$dpi.code"
    done
done
INSIDE
    # A display number another test took at the same moment fails the start: one more try.
    for attempt in 1 2; do
        set +e
        SDL_VIDEODRIVER=x11 timeout -k 5 120 xvfb-run -a -e "$E2E_HOME/xvfb.err" -s "-screen 0 1024x768x24" \
            bash "$E2E_HOME/inside.sh"
        started=$?
        set -e
        [ -f "$E2E_HOME/about-192.code" ] && break
    done
    for dpi in 96 192; do
        for scene in "${WINDOW_SCENES[@]}"; do
            CODE=$(cat "$E2E_HOME/$scene-$dpi.code" 2> /dev/null || echo "none (xvfb-run: $started)")
            ERR=$(cat "$E2E_HOME/$scene-$dpi.err" "$E2E_HOME/xvfb.err" 2> /dev/null || true)
            compare "$REFERENCES/$scene-$dpi.png" "$TAKEN/$scene-$dpi-window.png" "$scene at $dpi dpi in the window host"
        done
    done
else
    echo "reference screens: the window host was skipped (xvfb-run is not installed)"
fi

if [ ${#FAILURES[@]} -gt 0 ]; then
    printf 'FAIL: %s\n' "${FAILURES[@]}" >&2
    echo "If the change is meant, run tests/e2e/screens/regenerate.sh and look at every picture." >&2
    exit 1
fi
echo "reference screens: ok"
