#!/usr/bin/env bash
# Input no one should give, given anyway: endless or unreadable scripts end with a clear error and a bounded
# amount of memory.
source "$(dirname "$0")/lib/common.bash"

# run_from FILE [device options...] — like run_script, with the script read from FILE as it is.
run_from() {
    local file=$1
    shift
    set +e
    OUT=$(timeout -k 5 60 "$QUILTPAGE" --headless --script "$file" "$@" 2> "$E2E_HOME/stderr")
    CODE=$?
    set -e
    ERR=$(cat "$E2E_HOME/stderr")
}

# An endless line is refused once it passes the bound, not read until memory runs out (or the timeout).
run_from /dev/zero
expect_eq "$CODE" 3 "exit code for an endless line"
expect_eq "$ERR" "script:1: error: line too long" "endless line"

printf 'type ok\n%*s\nprint text\n' 1048577 x > "$E2E_HOME/long.txt"
run_from "$E2E_HOME/long.txt"
expect_eq "$CODE" 3 "exit code for a long line"
expect_eq "$ERR" "script:2: error: line too long" "the long line's number"

# A read error is not the script's end: the run fails as unreadable.
run_from /proc/self/mem
expect_eq "$CODE" 2 "exit code for a script that cannot be read"
expect_eq "$ERR" "script:1: error: cannot read the script" "unreadable script"

# A runtime folder others may write in is not where the sockets go: a private folder in TMPDIR is.
mkdir -m 777 "$E2E_HOME/open-run" && chmod 777 "$E2E_HOME/open-run"
mkdir -m 700 "$E2E_HOME/tmp"
echo 'print text' > "$E2E_HOME/short.txt"
XDG_RUNTIME_DIR="$E2E_HOME/open-run" TMPDIR="$E2E_HOME/tmp" run_from "$E2E_HOME/short.txt"
expect_eq "$CODE" 0 "exit code with an open runtime folder"
expect_eq "$ERR" "quiltpage: runtime folder $E2E_HOME/open-run: open to other users; using a private folder instead" \
    "the refused runtime folder is named"
[ -z "$(ls -A "$E2E_HOME/open-run")" ] || fail "something was made in the open runtime folder"
PRIVATE=$(cat "$E2E_HOME/.local/state/quiltpage/socket-folder")
case "$PRIVATE" in "$E2E_HOME/tmp/quiltpage-$(id -u)-"*) ;; *) fail "recorded folder: $PRIVATE" ;; esac
expect_eq "$(stat -c %a "$PRIVATE")" 700 "the private folder's mode"
