#!/bin/bash
# The layering check on a small tree: one include or link per rule that it must report, and a tree
# that keeps every rule, which it must pass.
set -u
checker="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

put() { mkdir -p "$tree/$(dirname "$1")"; printf '%s\n' "$2" > "$tree/$1"; }

# A tree that keeps the rules.
put CMakeLists.txt 'target_link_libraries(qp_user PUBLIC qp_gdi qp_kernel)
target_link_libraries(qp_host PUBLIC qp_host_sdl qp_shell)'
put app/Window.cpp '#include <string>
#include "platform/api/user.h"
#include "core/WideString.h"'
put platform/user/Queue.cpp '#include "platform/host/Host.h"
#include "platform/gdi/Framebuffer.h"'
put platform/gdi/Screen.cpp '#include <ft2build.h>
#include "platform/host/Inspection.h"'
put platform/host/script/Runner.cpp '#include "platform/host/Inspection.h"
#include "platform/api/user.h"'
put platform/host/sdl/Window.cpp '#include <SDL.h>'
if ! out=$(python3 "$checker" "$tree" 2>&1); then
    echo "a tree that keeps the rules was refused:"; echo "$out"; exit 1
fi

# One breach of each rule.
put CMakeLists.txt 'target_link_libraries(qp_user PUBLIC qp_gdi qp_shell)'
put app/Reach.cpp '#include "platform/user/Window.h"'
put core/Draw.cpp '#include <SDL.h>'
put platform/shell/Text.cpp '#include <fontconfig/fontconfig.h>'
put platform/user/Up.cpp '#include "platform/shell/MenuBar.h"'
put platform/shell/Peer.cpp '#include "platform/comctl/UpDownControl.h"'
put platform/kernel/Slot.cpp '#include "platform/host/Host.h"'
put platform/host/script/Deep.cpp '#include "platform/user/menus/PopupState.h"'
put platform/api/user.h '#include "platform/kernel/Heap.h"'
put platform/gdi/Back.cpp '#include "html/EditorWindow.h"'
if out=$(python3 "$checker" "$tree" 2>&1); then
    echo "breaches passed:"; echo "$out"; exit 1
fi
status=0
for expected in "qp_user links qp_shell" "app/Reach.cpp:1" "core/Draw.cpp:1" "platform/shell/Text.cpp:1" \
                "platform/user/Up.cpp:1" "platform/shell/Peer.cpp:1" "platform/kernel/Slot.cpp:1" \
                "platform/host/script/Deep.cpp:1" "platform/api/user.h:1" "platform/gdi/Back.cpp:1"; do
    if ! grep -qF "$expected" <<< "$out"; then
        echo "not reported: $expected"; status=1
    fi
done
[ "$status" = 0 ] || echo "$out"
exit $status
