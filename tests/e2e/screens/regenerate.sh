#!/usr/bin/env bash
# Writes the reference screens of tests/e2e/reference_screens.sh anew, on purpose, from a build:
#   tests/e2e/screens/regenerate.sh [BUILD_FOLDER]     (default: build)
# Look at every changed picture before committing it.
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "${1:-$HERE/../../../build}" && pwd)
export QUILTPAGE="$BUILD/quiltpage"
source "$HERE/../lib/common.bash"
source "$HERE/../lib/screens.bash"
restrict_fonts
# A folder of the same name each time, so that the file dialogs' pictures (which show it) only change
# when something else does; the comparison leaves the name out.
export XDG_DOCUMENTS_DIR=/tmp/quiltpage-reference-screens/Documents
trap 'rm -rf "$E2E_HOME" /tmp/quiltpage-reference-screens' EXIT
for dpi in 96 192; do
    for scene in "${SCENES[@]}"; do
        shoot_scene "$scene" "$dpi" "$HERE/$scene-$dpi.png" --headless
        [ "$CODE" = 0 ] || fail "scene $scene at $dpi dpi ended with $CODE"
        echo "wrote $scene-$dpi.png"
    done
done
