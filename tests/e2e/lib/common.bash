# Shared set-up for the end-to-end scripts: a private home and runtime folder per test, and
# run_script to drive the real editor headless with a script read from standard input.
set -euo pipefail
: "${QUILTPAGE:?QUILTPAGE must name the editor binary}"

E2E_HOME=$(mktemp -d)
RUN_PID=
# An editor left running by a failed test must not outlive it.
trap '[ -z "$RUN_PID" ] || kill -9 "$RUN_PID" 2> /dev/null; rm -rf "$E2E_HOME"' EXIT
export HOME="$E2E_HOME"
export XDG_CONFIG_HOME="$E2E_HOME/.config"
export XDG_RUNTIME_DIR="$E2E_HOME/run"
export XDG_DOCUMENTS_DIR="$E2E_HOME/Documents"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset BROWSER DISPLAY WAYLAND_DISPLAY
export LC_ALL=C.UTF-8

# run_script [device options...] < script  — sets OUT (stdout), ERR (stderr) and CODE (exit code).
# Exit code 3 (a script line failed) fails the test unless ALLOW_SCRIPT_ERROR is set.
run_script() {
    local script="$E2E_HOME/script.txt"
    cat > "$script"
    set +e
    OUT=$(${E2E_RUN_AS:-} timeout -k 5 60 "$QUILTPAGE" --headless --script "$script" "$@" 2> "$E2E_HOME/stderr")
    CODE=$?
    set -e
    ERR=$(cat "$E2E_HOME/stderr")
    # A line the device could not carry out is a failure unless the caller is testing exactly that.
    if [ "$CODE" = 3 ] && [ -z "${ALLOW_SCRIPT_ERROR:-}" ]; then fail "a script line failed"; fi
}

fail() {
    echo "FAIL: $*" >&2
    echo "--- stdout:" >&2; echo "$OUT" >&2
    echo "--- stderr:" >&2; echo "$ERR" >&2
    exit 1
}

# expect_eq ACTUAL EXPECTED WHAT
expect_eq() {
    [ "$1" == "$2" ] || fail "$3: expected [$2], got [$1]"
}

# line N of OUT (from 1)
out_line() { sed -n "${1}p" <<< "$OUT"; }

# hex bytes of a file, space-separated
hex_of() { od -An -tx1 -v "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

# as_user CMD...  — runs CMD as a user who is not root: as root, under an unused uid made for the
# test (the private home handed to it); otherwise as ourselves. Returns 77 when that cannot be done.
E2E_UID=54321
as_user() {
    if [ "$(id -u)" != 0 ]; then "$@"; return; fi
    command -v setpriv > /dev/null || return 77
    chown -R "$E2E_UID:$E2E_UID" "$E2E_HOME"
    setpriv --reuid="$E2E_UID" --regid="$E2E_UID" --clear-groups -- "$@"
}

# need_user  — ends the script with a message (as passed) when no unprivileged user can be had.
need_user() {
    if ! as_user true; then echo "SKIP: no way to run as a user who is not root (setpriv missing)"; exit 0; fi
    # The binary must be reachable by that user.
    as_user test -x "$QUILTPAGE" || { echo "SKIP: the editor binary is out of an unprivileged user's reach"; exit 0; }
}

# run_script_as_user [device options...] < script  — run_script, as the user of as_user.
run_script_as_user() { E2E_RUN_AS=as_user run_script "$@"; }

# start_script [device options...] < script  — runs the editor in the background (its own PID in
# RUN_PID, for signals), its standard output going to $E2E_HOME/live.out, so a test can act while it
# runs.
start_script() {
    cat > "$E2E_HOME/live.txt"
    : > "$E2E_HOME/live.out"
    "$QUILTPAGE" --headless --script "$E2E_HOME/live.txt" "$@" > "$E2E_HOME/live.out" 2> "$E2E_HOME/stderr" &
    RUN_PID=$!
}

# wait_for_output TEXT  — until the running editor has printed a line holding TEXT (10 s at most).
wait_for_output() {
    for _ in $(seq 1 1000); do
        grep -qF -- "$1" "$E2E_HOME/live.out" && return 0
        sleep 0.01
    done
    OUT=$(cat "$E2E_HOME/live.out"); ERR=$(cat "$E2E_HOME/stderr"); fail "no output [$1] from the running editor"
}

# finish_script  — waits for the background editor; sets OUT, ERR and CODE as run_script does.
finish_script() {
    set +e
    wait "$RUN_PID" 2> /dev/null
    CODE=$?
    RUN_PID=
    set -e
    OUT=$(cat "$E2E_HOME/live.out")
    ERR=$(cat "$E2E_HOME/stderr")
}
