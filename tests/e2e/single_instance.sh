#!/usr/bin/env bash
# One editor per user: a second start hands its command line over and ends; two at once leave one.
source "$(dirname "$0")/lib/common.bash"

# start_first SCRIPT OUTFILE — the running instance, in the background; waits until its window is published.
start_first() {
    printf '%s\n' "$1" > "$E2E_HOME/first.txt"
    timeout -k 5 60 "$QUILTPAGE" --headless --script "$E2E_HOME/first.txt" > "$2" 2>&1 &
    FIRST=$!
    for _ in $(seq 100); do
        [ -n "$(find "$XDG_RUNTIME_DIR" -type s 2>/dev/null)" ] && break
        sleep 0.05
    done
}

second_start() {  # ARGS... — sets CODE
    set +e
    timeout -k 5 20 "$QUILTPAGE" --headless --script /dev/null "$@" > "$E2E_HOME/second.out" 2>&1
    CODE=$?
    set -e
}

# A command line is forwarded as copy-data of (characters + 1) * 2 bytes, then the window comes forward.
start_first 'dump
sleep 1500
print requests' "$E2E_HOME/first.out"
second_start hello.html
expect_eq "$CODE" 0 "the second start's exit code"
wait "$FIRST"
OUT=$(cat "$E2E_HOME/first.out")
expect_eq "$(grep -E '^(copydata|foreground)' <<< "$OUT" | tr '\n' '|')" "copydata 22|foreground|" "requests seen by the first"
[ ! -e "$XDG_DOCUMENTS_DIR/Default2.html" ] || fail "the second start touched the documents folder"

# An empty command line sends no copy-data.
start_first 'sleep 1500
print requests' "$E2E_HOME/first.out"
second_start
expect_eq "$CODE" 0 "exit code without a command line"
wait "$FIRST"
OUT=$(cat "$E2E_HOME/first.out")
expect_eq "$(grep -E '^(copydata|foreground)' <<< "$OUT" | tr '\n' '|')" "foreground|" "only foreground"

# Two starts at the same moment leave exactly one instance running.
printf 'sleep 1000\ndump\n' > "$E2E_HOME/both.txt"
timeout -k 5 30 "$QUILTPAGE" --headless --script "$E2E_HOME/both.txt" > "$E2E_HOME/a.out" 2>&1 &
A=$!
timeout -k 5 30 "$QUILTPAGE" --headless --script "$E2E_HOME/both.txt" > "$E2E_HOME/b.out" 2>&1 &
B=$!
wait "$A" "$B" || true
MAIN_WINDOWS=$(cat "$E2E_HOME/a.out" "$E2E_HOME/b.out" | grep -c '^QUILTPAGE ' || true)
expect_eq "$MAIN_WINDOWS" 1 "main windows among two simultaneous starts"
echo "single instance: ok"
