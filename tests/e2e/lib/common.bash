# Shared set-up for the end-to-end scripts: a private home and runtime folder per test, and
# run_script to drive the real editor headless with a script read from standard input.
set -euo pipefail
: "${QUILTPAGE:?QUILTPAGE must name the editor binary}"

E2E_HOME=$(mktemp -d)
trap 'rm -rf "$E2E_HOME"' EXIT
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
    OUT=$(timeout -k 5 60 "$QUILTPAGE" --headless --script "$script" "$@" 2> "$E2E_HOME/stderr")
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
