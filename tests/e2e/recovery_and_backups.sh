#!/usr/bin/env bash
# What the editor keeps in its state folder: the text it could not save at exit, the bytes of files
# its saves replaced, and the default name that another program took meanwhile.
source "$(dirname "$0")/lib/common.bash"
DOCS="$XDG_DOCUMENTS_DIR"
export XDG_STATE_HOME="$E2E_HOME/state"
STATE="$XDG_STATE_HOME/quiltpage"
mkdir -p "$DOCS"

# The documents folder is gone by the time of the exit save: the text goes to a recovery file,
# named after the document, and standard error says where. The message box still shows.
start_script < <(echo 'type lost words'; echo 'print text'; echo 'sleep 10000')
wait_for_output 'lost words'
rm -rf "$DOCS"
kill -TERM "$RUN_PID"
finish_script
expect_eq "$CODE" 0 "exit code after a failed exit save"
recovered=$(ls "$STATE/recovered")
[[ "$recovered" =~ ^Default1-[0-9]{8}-[0-9]{6}\.html$ ]] || fail "recovery file name: [$recovered]"
expect_eq "$(cat "$STATE/recovered/$recovered")" $'lost words\r' "the recovered text"
mkdir -p "$DOCS"

# The path of a failed Save As (even root cannot make files in /proc): the exit save fails there too.
run_script < <(echo 'type kept'; echo 'menu Tools "Save As..."'; echo 'type \\proc\\x.html'; echo 'done'; echo 'key enter')
grep -q "kept in $STATE/recovered/x-" <<< "$ERR" || fail "no recovery after a failed Save As: $ERR"
expect_eq "$(cat "$STATE"/recovered/x-*.html)" $'kept\r' "text of the failed Save As"

# Only the newest 50 recovery files are kept.
rm -rf "$STATE/recovered"; mkdir -p "$STATE/recovered"
for i in $(seq -w 1 55); do
    : > "$STATE/recovered/old$i-20000101-0000$i.html"
    touch -d "2000-01-01 00:00:$i" "$STATE/recovered/old$i-20000101-0000$i.html"
done
run_script < <(echo 'type again'; echo 'menu Tools "Save As..."'; echo 'type \\proc\\y.html'; echo 'done'; echo 'key enter')
expect_eq "$(ls "$STATE/recovered" | wc -l)" 50 "recovery files kept"
[ ! -e "$STATE/recovered/old06-20000101-000006.html" ] || fail "the oldest recovery files were kept"
[ -e "$STATE/recovered/old07-20000101-000007.html" ] || fail "a newer recovery file was dropped"
ls "$STATE"/recovered/y-*.html > /dev/null || fail "the new recovery file was dropped"

# The default name taken by another program after start-up: the first save takes the next one.
start_script < <(echo 'type mine'; echo 'print text'; echo 'sleep 10000')
wait_for_output mine
printf 'theirs' > "$DOCS/Default1.html"
kill -TERM "$RUN_PID"
finish_script
expect_eq "$(cat "$DOCS/Default1.html")" "theirs" "the other program's file"
expect_eq "$(cat -v "$DOCS/Default2.html")" "mine^M" "the document under the next free name"

# Backups: the first replacement in a run of a file this run did not create keeps its old bytes;
# later saves of the run and files the run created keep none.
printf 'version 1\r\n' > "$DOCS/page.html"
run_script < <(printf 'menu Tools "Open File..."\ntype page.html\ndone\n'; echo 'type A'; echo 'menu Tools Save';
               echo 'type B'; echo 'menu Tools Save'; echo 'menu Tools "Save As..."'; echo 'type fresh.html'; echo 'done';
               echo 'type C')
backups=$(ls "$STATE/backups")
[[ "$backups" =~ ^page\.html\.[0-9]{8}-[0-9]{6}\.[0-9]{3}$ ]] || fail "backups: [$backups]"
expect_eq "$(cat -v "$STATE/backups/$backups")" 'version 1^M' "the backup holds the bytes replaced"
expect_eq "$(cat -v "$DOCS/page.html")" $'version 1^M\nAB^M' "the file holds the last save"
# The next run backs the file up again: its current version is not that run's.
run_script < <(printf 'menu Tools "Open File..."\ntype page.html\ndone\n'; echo 'type D')
expect_eq "$(ls "$STATE/backups" | grep -c '^page\.html\.')" 2 "one backup per run"

# The newest 20 versions of a file are kept.
for i in $(seq -w 10 40); do printf 'x' > "$STATE/backups/page.html.20000101-0000$i.000"; done
run_script < <(printf 'menu Tools "Open File..."\ntype page.html\ndone\n'; echo 'type E')
expect_eq "$(ls "$STATE/backups" | grep -c '^page\.html\.')" 20 "versions kept"
[ ! -e "$STATE/backups/page.html.20000101-000023.000" ] || fail "an old version was kept over a newer one"
[ -e "$STATE/backups/page.html.20000101-000024.000" ] || fail "one of the newest 20 was dropped"
echo "recovery and backups: ok"
