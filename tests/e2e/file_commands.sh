#!/usr/bin/env bash
# File commands: the silent save, the default name series, Save As, Open, Preview.
source "$(dirname "$0")/lib/common.bash"
DOCS="$XDG_DOCUMENTS_DIR"

# Typing and Save without naming the document writes Default1.html.
run_script <<'SCRIPT'
type abc
menu Tools Save
SCRIPT
expect_eq "$CODE" 0 "exit code after save"
expect_eq "$(hex_of "$DOCS/Default1.html")" "61 62 63 0d 0a" "saved bytes"

# With Default1.html taken, and a folder named Default2.html, the next start saves to Default3.html.
mkdir "$DOCS/Default2.html"
run_script <<'SCRIPT'
type x
key ctrl+q
SCRIPT
expect_eq "$CODE" 0 "exit code after ctrl+q"
expect_eq "$(hex_of "$DOCS/Default3.html")" "78 0d 0a" "ctrl+q saves to the first free name"

# An empty document is never saved silently.
rm -rf "$DOCS"/*
run_script <<'SCRIPT'
menu Tools Save
menu "Browser Preview"
print launches
SCRIPT
expect_eq "$CODE" 0 "exit code"
[ -z "$(ls -A "$DOCS")" ] || fail "an empty document created a file: $(ls "$DOCS")"
case "$(out_line 1)" in
    "open "*Default1.html) ;;
    *) fail "preview of an unsaved document: $(out_line 1)" ;;
esac

# Preview saves first.
run_script <<'SCRIPT'
type <p>
menu "Browser Preview"
print launches
SCRIPT
expect_eq "$(hex_of "$DOCS/Default1.html")" "3c 70 3e 0d 0a" "preview saved first"
case "$OUT" in "open "*Default1.html) ;; *) fail "launch: $OUT" ;; esac

# Save As of an empty document writes CR LF.
rm -rf "$DOCS"/*
run_script <<'SCRIPT'
menu Tools "Save As..."
type empty
done
SCRIPT
expect_eq "$CODE" 0 "exit code after save as"
expect_eq "$(hex_of "$DOCS/empty.html")" "0d 0a" "save as of an empty document"

# Open of an empty file reports it and leaves the control empty.
: > "$DOCS/blank.html"
run_script <<'SCRIPT'
type old
menu Tools "Open File..."
type blank.html
done
dump
done
print text
print selection
SCRIPT
grep -q 'Unable to load the file.' <<< "$OUT" || fail "no load error shown"
expect_eq "$(tail -n 2 <<< "$OUT" | head -n 1)" "" "control after a failed open"
expect_eq "$(hex_of "$DOCS/blank.html")" "" "the chosen file was not overwritten"
expect_eq "$(hex_of "$DOCS/Default1.html")" "6f 6c 64 0d 0a" "the previous document was saved first"

# An empty file has nothing to lose: what is typed after opening it is saved to it.
run_script <<'SCRIPT'
menu Tools "Open File..."
type blank.html
done
done
type now
menu Tools Save
SCRIPT
expect_eq "$(hex_of "$DOCS/blank.html")" "6e 6f 77 0d 0a" "text typed into an opened empty file"
XDG_DOCUMENTS_DIR=/proc
# A failed silent save tells the user and the command goes on (even root cannot create files in /proc).
run_script <<'SCRIPT'
type abc
menu Tools "New File..."
dump
done
type fresh
done
print text
print selection
SCRIPT
expect_eq "$CODE" 0 "exit code after a failed silent save"
grep -q 'Unable to save the file. Storage may be full. Please try again using a different storage location.' <<< "$OUT" \
    || fail "no save error shown"
expect_eq "$(tail -n 2 <<< "$OUT" | head -n 1)" "" "New went on after the failed save"
echo "file commands: ok"
