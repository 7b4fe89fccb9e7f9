#!/usr/bin/env bash
# kill -9 at moments spread over the save of a large file: the file always holds the old or the new
# bytes. Nothing else is left in its folder, but for the one moment between the new file getting its
# name and its rename over the target: that name holds the whole new text and goes with the next save.
source "$(dirname "$0")/lib/common.bash"
DOCS="$XDG_DOCUMENTS_DIR"
mkdir -p "$DOCS"
python3 - "$E2E_HOME/old.html" <<'PY'
import sys
open(sys.argv[1], 'wb').write(('x' * 78 + '\r\n').encode() * 25000)
PY
cp "$E2E_HOME/old.html" "$E2E_HOME/new.html"
printf 'X\r\n' >> "$E2E_HOME/new.html"

SCRIPT=$'menu Tools "Open File..."\ntype big.html\ndone\nkey ctrl+end\ntype X\nprint selection\nmenu Tools Save\nprint saved\nsleep 20000'
script() { sed 's/^print saved$/print selection/' <<< "$SCRIPT"; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# How long a save takes in this build, from the line before it to the line after it.
cp "$E2E_HOME/old.html" "$DOCS/big.html"
start_script < <(script)
wait_for_output ' '
began=$(now_ms)
for _ in $(seq 1 1000); do [ "$(wc -l < "$E2E_HOME/live.out")" -ge 2 ] && break; sleep 0.005; done
took=$(( $(now_ms) - began + 10 ))
kill -9 "$RUN_PID"; finish_script
cmp -s "$DOCS/big.html" "$E2E_HOME/new.html" || fail "the measuring save did not write the new text"

old=0; new=0; named=0
for i in $(seq 0 11); do
    cp "$E2E_HOME/old.html" "$DOCS/big.html"
    start_script < <(script)
    wait_for_output ' '
    # The moments of the kill step across the save's length, and a little beyond it.
    sleep "$(awk -v t="$took" -v i="$i" 'BEGIN { printf "%.3f", t * i / 9 / 1000 }')"
    kill -9 "$RUN_PID"; finish_script
    if cmp -s "$DOCS/big.html" "$E2E_HOME/old.html"; then old=$((old + 1))
    elif cmp -s "$DOCS/big.html" "$E2E_HOME/new.html"; then new=$((new + 1))
    else fail "kill -9 after $i/9 of a save left $(stat -c %s "$DOCS/big.html") bytes, neither old nor new"; fi
    for left in $(ls -A "$DOCS"); do
        [ "$left" = big.html ] && continue
        [[ "$left" =~ ^\.big\.html\.[0-9]+\.[a-z0-9]{8}\.tmp$ ]] && cmp -s "$DOCS/$left" "$E2E_HOME/new.html" ||
            fail "kill -9 at $i/9 of a save left $left"
        named=$((named + 1))
    done
done
# The next save clears what a killed one left.
run_script < <(script | sed '/^sleep/d')
expect_eq "$(ls -A "$DOCS")" "big.html" "files left after the sweep and one more save"
echo "save crash: ok (a save takes about $took ms; old text kept $old times, new text $new times, a new file's name left $named times)"
