#!/usr/bin/env bash
# Saving where no file can be made beside the target, and a file with more than one name: the file is
# written in place, after a private copy of its old bytes, and no copy is left once it is written.
source "$(dirname "$0")/lib/common.bash"
need_user
DOCS="$XDG_DOCUMENTS_DIR"
STATE="$HOME/.local/state/quiltpage"
mkdir -p "$DOCS/locked"

open_and_type() {
    printf 'menu Tools "Open File..."\ntype %s\ndone\nkey ctrl+end\ntype %s\n' "$1" "$2"
}

# A writable file in a folder the user cannot write: Save, then the exit save, both succeed.
printf 'old\r\n' > "$DOCS/locked/page.html"
as_user chmod 644 "$DOCS/locked/page.html"
as_user chmod 555 "$DOCS/locked"
run_script_as_user < <(open_and_type 'locked\\page.html' new; echo 'menu Tools Save'; echo 'type !')
expect_eq "$CODE" 0 "exit code in a locked folder"
grep -q 'Unable to save' <<< "$OUT" && fail "a save in a locked folder failed"
expect_eq "$(cat -v "$DOCS/locked/page.html")" $'old^M\nnew!^M' "text saved in place"
expect_eq "$(stat -c %a "$DOCS/locked/page.html")" 644 "mode kept"
expect_eq "$(ls -A "$DOCS/locked")" "page.html" "nothing else in the folder"
expect_eq "$(ls -A "$STATE" | grep -v '^backups$' || true)" "" "no private copy left behind"

# Hard links: every name shows the new text, and the file stays one file.
printf 'shared\r\n' > "$DOCS/one.html"
ln "$DOCS/one.html" "$DOCS/two.html"
inode=$(stat -c %i "$DOCS/one.html")
run_script_as_user < <(open_and_type one.html +)
expect_eq "$(cat -v "$DOCS/two.html")" $'shared^M\n+^M' "the other name sees the new text"
expect_eq "$(stat -c %i "$DOCS/one.html")" "$inode" "the same file"
expect_eq "$(stat -c %h "$DOCS/one.html")" 2 "both names kept"

# A file the user may not write stays refused and says so; at exit its text goes to a recovery file.
printf 'theirs\r\n' > "$DOCS/locked2.html"
as_user chmod 444 "$DOCS/locked2.html"
run_script_as_user < <(open_and_type locked2.html x; echo 'menu Tools Save'; echo 'dump'; echo 'key enter')
grep -q '"Unable to save the file.' <<< "$OUT" || fail "no save error shown"
recovered=$(ls "$STATE/recovered/")
[[ "$recovered" =~ ^locked2-[0-9]{8}-[0-9]{6}\.html$ ]] || fail "recovery file: [$recovered]"
expect_eq "$(cat -v "$STATE/recovered/$recovered")" $'theirs^M\nx^M' "recovered text"
expect_eq "$ERR" "quiltpage: the document could not be saved; its text was kept in $STATE/recovered/$recovered" \
    "where the text went, on standard error"
expect_eq "$(cat -v "$DOCS/locked2.html")" 'theirs^M' "a read-only file is not written"
echo "save in place: ok"
