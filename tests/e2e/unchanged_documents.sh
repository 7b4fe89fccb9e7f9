#!/usr/bin/env bash
# A document only read is never rewritten by a silent save; a changed one is, and Save always writes.
source "$(dirname "$0")/lib/common.bash"
DOCS="$XDG_DOCUMENTS_DIR"
mkdir -p "$DOCS"

open_script() {
    printf 'menu Tools "Open File..."\ntype %s\ndone\n' "$1"
}

# Files a save would change: a last line without CR LF, UTF-16, bare LF, a byte-order mark.
printf 'abc\r\n' > "$DOCS/crlf.html"
printf '\xff\xfea\x00b\x00' > "$DOCS/utf16.html"
printf 'one\ntwo\n' > "$DOCS/lf.html"
printf '\xef\xbb\xbfmark' > "$DOCS/bom.html"
for name in crlf utf16 lf bom; do
    before=$(hex_of "$DOCS/$name.html")
    touch -d '2001-01-01 00:00' "$DOCS/$name.html"
    # Opened, looked at, then each silent save in turn: Open of another file, Preview, New, exit.
    { open_script "$name.html"; echo 'print text'; echo 'menu "Browser Preview"'; echo 'print launches'
      printf 'menu Tools "New File..."\nkey esc\n'; } > "$E2E_HOME/steps"
    run_script < "$E2E_HOME/steps"
    expect_eq "$CODE" 0 "$name: exit code"
    expect_eq "$(hex_of "$DOCS/$name.html")" "$before" "$name: bytes after only reading"
    expect_eq "$(stat -c %Y "$DOCS/$name.html")" "$(date -d '2001-01-01 00:00' +%s)" "$name: not written at all"
    case "$OUT" in *"open "*"$name.html"*) ;; *) fail "$name: preview did not launch the file" ;; esac
done
[ ! -e "$DOCS/Default1.html" ] || fail "an unchanged document made a default file"

# Undo back to the loaded text counts as unchanged; a change counts even when undone and redone.
run_script < <(open_script crlf.html; echo 'type X'; echo 'key ctrl+z')
expect_eq "$(hex_of "$DOCS/crlf.html")" "61 62 63 0d 0a" "undone back to the loaded text"
run_script < <(open_script crlf.html; echo 'type X'; echo 'key ctrl+z ctrl+shift+z')
expect_eq "$(hex_of "$DOCS/crlf.html")" "61 62 63 0d 0a 58 0d 0a" "a change redone is saved at exit"

# Save always writes, changed or not (here: one more CR LF, as a save of loaded text gives).
printf 'abc\r\n' > "$DOCS/crlf.html"
run_script < <(open_script crlf.html; echo 'menu Tools Save')
expect_eq "$(hex_of "$DOCS/crlf.html")" "61 62 63 0d 0a 0d 0a" "Save of an unchanged document"

# Preview of a document whose file is gone writes it, so the browser has something to show.
printf 'abc\r\n' > "$DOCS/gone.html"
start_script < <(open_script gone.html; echo 'print text'; echo 'sleep 1000'; echo 'menu "Browser Preview"')
wait_for_output abc
rm "$DOCS/gone.html"
finish_script
[ -e "$DOCS/gone.html" ] || fail "preview of a document whose file was removed did not write it"
echo "unchanged documents: ok"
