#!/usr/bin/env python3
"""Lists every #include that crosses a forbidden boundary; exits 1 if there is any.

Rules, for the sources under app/ core/ editor/ html/ res/ platform/ tools/ (tests and benchmarks may
include anything):

  1. The program (app/ core/ editor/ html/ res/) includes the standard library, its own folders and
     platform/api/ only.
  2. SDL headers only under platform/host/sdl/.
  3. FreeType and fontconfig headers only under platform/gdi/.
  4. The device's layers include only their own layer, a lower one or the API:
         kernel < gdi < user < shell, comctl < commdlg < host
     shell and comctl are peers and include neither each other.  The interfaces directly in
     platform/host/ (Host.h, Inspection.h and their neighbours) sit with gdi: gdi and everything above
     may include them (to use or to implement them), and they include nothing above gdi themselves.
  5. The script host (platform/host/script/) sees the device only through the interfaces in
     platform/host/ and the API, never a layer's own headers.
  6. platform/api/ includes only itself and the standard library; tools/ only itself and the API.
  7. The device's libraries link one way too: in CMakeLists.txt a qp_ library of a layer links only
     libraries of lower layers (qp_host may link qp_host_sdl), so the link graph has no cycle.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository holding this script)
"""
import os
import re
import sys

PROGRAM = ("app", "core", "editor", "html", "res")
RANKS = {"kernel": 0, "gdi": 1, "hostapi": 1, "user": 2, "shell": 3, "comctl": 3, "commdlg": 4, "host": 5}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SDL = re.compile(r"^SDL2?[/_.]|^SDL\.h$")
FREETYPE = re.compile(r"^(ft2build\.h|freetype/|fontconfig/)")


def device_layer(path):
    """The device layer a repository path belongs to, or None outside platform/ (api counts apart)."""
    parts = path.split("/")
    if len(parts) < 3 or parts[0] != "platform":
        return None
    if parts[1] == "host" and len(parts) == 3:
        return "hostapi"
    return parts[1]


def top(path):
    return path.split("/", 1)[0]


def violation(source, quoted, target):
    """Why source may not include target, or None if it may."""
    if not quoted:
        if SDL.search(target) and not source.startswith("platform/host/sdl/"):
            return "SDL outside platform/host/sdl"
        if FREETYPE.search(target) and not source.startswith("platform/gdi/"):
            return "FreeType or fontconfig outside platform/gdi"
        return None
    if "/" not in target:
        return None  # a header beside the source (the generated resource ids)
    if top(source) in PROGRAM:
        if top(target) in PROGRAM or target.startswith("platform/api/"):
            return None
        return "the program past platform/api"
    if source.startswith("platform/api/"):
        return None if target.startswith("platform/api/") else "the API includes the device"
    if top(source) == "tools":
        return None if top(target) == "tools" or target.startswith("platform/api/") else "a tool includes the device"
    if top(target) in PROGRAM:
        return "the device includes the program"
    src, dst = device_layer(source), device_layer(target)
    if source.startswith("platform/host/script/") and dst in ("kernel", "gdi", "user", "shell", "comctl", "commdlg"):
        return "the script host past the host interfaces"
    if src is None or dst is None or dst == "api" or src == dst:
        return None
    if RANKS[dst] > RANKS[src]:
        return f"{src} includes the higher layer {dst}"
    if RANKS[dst] == RANKS[src] and {src, dst} != {"gdi", "hostapi"}:
        return f"{src} includes its peer {dst}"
    return None


# The window host is one library of the host layer, below the one holding the entry that picks a host.
LIBRARY_RANKS = {"qp_kernel": 0, "qp_gdi": 1, "qp_user": 2, "qp_shell": 3, "qp_comctl": 3, "qp_commdlg": 4,
                 "qp_host_sdl": 5, "qp_host": 6}
LINK = re.compile(r"target_link_libraries\(\s*(qp_\w+)\s+(?:PUBLIC|PRIVATE|INTERFACE)?([^)]*)\)")


def link_violations(root):
    """Each link of a device library to one that is not below it."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as listing:
        text = listing.read()
    found = []
    for match in LINK.finditer(text):
        source = match.group(1)
        if source not in LIBRARY_RANKS:
            continue
        for target in match.group(2).split():
            if target in LIBRARY_RANKS and LIBRARY_RANKS[target] >= LIBRARY_RANKS[source]:
                found.append(f"CMakeLists.txt: {source} links {target}, which is not below it")
    return found


def sources(root):
    for folder in PROGRAM + ("platform", "tools"):
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith((".h", ".cpp")):
                    full = os.path.join(base, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = 0
    for line in link_violations(root):
        print(line)
        found += 1
    for path, full in sorted(sources(root)):
        with open(full, encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(2)
                why = violation(path, match.group(1) == '"', target)
                if why:
                    print(f"{path}:{number}: includes {target}: {why}")
                    found += 1
    if found:
        print(f"{found} include(s) cross a layer boundary", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
