# The reference screens: each scene is a short script from a fresh start, ending where the screen is
# captured. Shared by reference_screens.sh (compares) and screens/regenerate.sh (writes the references).
SCENES=(start typed popup submenu about table message font font-list link open save)

# The script of one scene, without its screenshot line.
scene_script() {
    case "$1" in
        start) ;;
        typed)
            printf '%s\n' 'type <p>Quiltpage \u4E2D\u6587 \u26C4 caf\u00E9</p>\r\n\tindented' \
                'type \r\na line long enough to need the horizontal scroll bar, and more\r\n' 'key ctrl+home end' ;;
        popup) echo 'menu Format' ;;
        submenu) echo 'menu Insert List' ;;
        about) echo 'key ctrl+a' ;;
        table) echo 'menu Insert "Table..."' ;;
        message) printf '%s\n' 'menu Insert "Table..."' 'click 1003' 'key end shift+home' 'type 100000' 'done' ;;
        font) echo 'menu Tools "Set Font..."' ;;
        font-list) printf '%s\n' 'menu Tools "Set Font..."' 'click 1013' ;;
        link) echo 'menu Doc "Link Statement..."' ;;
        # The folder's name is the test's own: its label is left out of the comparison.
        open) printf '%s\n' 'menu Tools "Open File..."' 'dump' ;;
        save) printf '%s\n' 'menu Tools "Save As..."' 'dump' ;;
        *) echo "no such scene: $1" >&2; return 1 ;;
    esac
}

# Areas of a scene's screen that name host paths, as L,T,R,B, from the `dump` in OUT.
scene_ignored() {
    [ "$1" = open ] || [ "$1" = save ] || return 0
    grep -E '^ +STATIC id=1088 ' <<< "$OUT" | sed -E 's/.*" (-?[0-9]+,-?[0-9]+,-?[0-9]+,-?[0-9]+) .*/\1/'
}

# Only the fonts of the Debian packages `make deps` installs, so that another font on the machine
# changes neither a face the device picks nor the font dialog's list.
restrict_fonts() {
    command -v dpkg > /dev/null && command -v fc-list > /dev/null || return 0
    local packaged config="$E2E_HOME/fonts.conf"
    packaged=$(dpkg -L fonts-dejavu-core fonts-liberation fonts-wqy-microhei fonts-symbola 2> /dev/null |
        grep -E '\.(ttf|ttc|otf)$' | xargs -r -n1 readlink -f | sort -u)
    {
        echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
        echo '<include ignore_missing="yes">/etc/fonts/fonts.conf</include><selectfont><rejectfont>'
        fc-list --format '%{file}\n' | sort -u | while read -r file; do
            grep -qxF "$file" <<< "$packaged" || echo "<glob>$file</glob>"
        done
        echo '</rejectfont></selectfont></fontconfig>'
    } > "$config"
    export FONTCONFIG_FILE="$config"
}

# shoot_scene NAME DPI PNG [device options...] [-- SCRIPT LINES...] — runs the scene from a fresh
# settings store and documents folder, then the extra lines; sets OUT, ERR and CODE like run_script.
shoot_scene() {
    local name=$1 dpi=$2 png=$3
    shift 3
    local options=() extra=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift && extra=("$@")
    rm -rf "$XDG_CONFIG_HOME" "$XDG_DOCUMENTS_DIR"
    mkdir -p "$XDG_DOCUMENTS_DIR"
    local script="$E2E_HOME/scene.txt"
    { scene_script "$name"; [ ${#extra[@]} -gt 0 ] && printf '%s\n' "${extra[@]}"; echo "screenshot $png"; } > "$script"
    set +e
    OUT=$(timeout -k 5 60 "$QUILTPAGE" --script "$script" --dpi "$dpi" "${options[@]}" 2> "$E2E_HOME/stderr")
    CODE=$?
    set -e
    ERR=$(cat "$E2E_HOME/stderr")
}
