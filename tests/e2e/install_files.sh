#!/usr/bin/env bash
# Installing: the file list under a staging DESTDIR, a valid desktop entry and AppStream file, a man page
# that documents every option, theme icons of the sizes their folders name, an uninstall that takes it
# all away, and a Debian package holding the same files.
source "$(dirname "$0")/lib/common.bash"
: "${QP_BUILD_DIR:?QP_BUILD_DIR must name the build folder}"
: "${QP_SOURCE_DIR:?QP_SOURCE_DIR must name the source folder}"
for tool in desktop-file-validate appstreamcli python3; do
    command -v "$tool" > /dev/null || { echo "install files: skipped ($tool is not installed)"; exit 0; }
done
STAGE="$E2E_HOME/stage"
OUT=$(DESTDIR="$STAGE" cmake --install "$QP_BUILD_DIR" --prefix /usr/local 2>&1) || fail "cmake --install failed"

ICONS=""
for size in 16 32 48 64 128 256; do ICONS="$ICONS share/icons/hicolor/${size}x${size}/apps/quiltpage.png"; done
EXPECTED=$(printf '%s\n' bin/quiltpage libexec/quiltpage/quiltpage-window.so share/applications/quiltpage.desktop share/man/man1/quiltpage.1 \
    share/metainfo/org.quiltpage.quiltpage.metainfo.xml $ICONS | sort)
expect_eq "$(cd "$STAGE/usr/local" && find . -type f | sed 's|^\./||' | sort)" "$EXPECTED" "installed files"
[ -x "$STAGE/usr/local/bin/quiltpage" ] || fail "the binary is not executable"
# The installed binary finds its window host: without a display it reports that, not a missing module.
set +e
ERR=$(env DISPLAY=:93 "$STAGE/usr/local/bin/quiltpage" 2>&1 > /dev/null)
CODE=$?
set -e
expect_eq "$CODE" 1 "installed binary without a display"
grep -q "no display to open a window on" <<< "$ERR" || fail "installed binary: $ERR"

DESKTOP="$STAGE/usr/local/share/applications/quiltpage.desktop"
OUT=$(desktop-file-validate "$DESKTOP" 2>&1) || fail "desktop entry: $OUT"
grep -qx 'Categories=Development;TextEditor;' "$DESKTOP" || fail "desktop entry categories"
# The program opens nothing from its command line, so the entry takes no file.
grep -qx 'Exec=quiltpage' "$DESKTOP" || fail "desktop entry Exec: $(grep Exec "$DESKTOP")"

METAINFO="$STAGE/usr/local/share/metainfo/org.quiltpage.quiltpage.metainfo.xml"
OUT=$(appstreamcli validate --no-net "$METAINFO" 2>&1) || fail "metainfo: $OUT"
VERSION=$("$QUILTPAGE" --version)
grep -q "<release version=\"${VERSION#quiltpage }\"" "$METAINFO" || fail "metainfo release is not $VERSION"

# Every option --help names is in the man page, and its sections are there.
MAN="$STAGE/usr/local/share/man/man1/quiltpage.1"
for option in $("$QUILTPAGE" --help | grep -o -- '--[a-z-]*' | sort -u); do
    grep -q -- "$(sed 's/-/\\\\-/g' <<< "$option")" "$MAN" || fail "man page lacks $option"
done
for section in NAME SYNOPSIS OPTIONS "AUTOMATION SCRIPT" FILES ENVIRONMENT "EXIT STATUS"; do
    grep -q "^\.SH \"\?$section" "$MAN" || fail "man page lacks the section $section"
done
grep -q "$VERSION" <<< "$(sed -n 1p "$MAN" | tr 'A-Z' 'a-z')" || fail "man page header does not name $VERSION"

# Each theme icon is an RGBA PNG of the size its folder names.
for icon in $ICONS; do
    size=${icon#share/icons/hicolor/}
    size=${size%%x*}
    HEADER=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(29); w,h,depth,colour=struct.unpack(">IIBB",d[16:26]); print(w,h,depth,colour)' "$STAGE/usr/local/$icon")
    expect_eq "$HEADER" "$size $size 8 6" "icon $icon (width height depth colour-type)"
done

DESTDIR="$STAGE" cmake -DMANIFEST="$QP_BUILD_DIR/install_manifest.txt" -P "$QP_SOURCE_DIR/cmake/Uninstall.cmake" > /dev/null
expect_eq "$(find "$STAGE" -type f | wc -l)" 0 "files left after uninstall"

# The package, built from the same install rules (the sanitizer build's binary is no package).
if command -v dpkg-deb > /dev/null && ! grep -q '^QP_SANITIZE:BOOL=ON' "$QP_BUILD_DIR/CMakeCache.txt"; then
    (cd "$E2E_HOME" && cpack --config "$QP_BUILD_DIR/CPackConfig.cmake" -B "$E2E_HOME/cpack" \
        -D CPACK_OUTPUT_FILE_PREFIX="$E2E_HOME/deb" > /dev/null 2>&1) || fail "cpack failed"
    DEB=$(ls "$E2E_HOME"/deb/quiltpage_*_*.deb)
    expect_eq "$(dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort)" "$EXPECTED" "package files"
    dpkg-deb -f "$DEB" Depends | grep -q 'libsdl2' || fail "package does not depend on SDL: $(dpkg-deb -f "$DEB" Depends)"
fi
echo "install files: ok"
