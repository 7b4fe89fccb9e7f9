#!/usr/bin/env bash
# Seeded random input through every menu, dialog and key: whatever a person does, the editor never
# crashes: it exits 0, or 3 when a line named something that was not on the screen.
source "$(dirname "$0")/lib/common.bash"

ITEMS=('Insert Paragraph' 'Insert "Line Break"' 'Insert Image' 'Insert "Table..."' 'Insert List Unordered'
       'Insert Comment' 'Format Bold' 'Format Heading H2' 'Format Division' 'Doc "Insert HTML Template"'
       'Doc "Link Statement..."' 'Tools "Set Font..."' 'Tools "About..."' 'Tools Save' 'Tools "Save As..."'
       'Tools "Open File..."' 'Tools "New File..."')
KEYS=(enter tab backspace delete left right up down home end pageup pagedown shift+left shift+home ctrl+z
      ctrl+y ctrl+c ctrl+v ctrl+x ctrl+home ctrl+end esc a 7 space)
OTHER=(done "sip up" "sip down" close "print text" dump "click 1" "click 2" "click 1003" "click 1022"
       "select 1014 12" "select 1016 index")
TEXTS=('<p>' 'abc' ' & ' '"q"' 'x\ty' '</b>' 'line\r\n')

random_script() {
    local lines=$((5 + RANDOM % 30))
    for ((n = 0; n < lines; n++)); do
        case $((RANDOM % 10)) in
            0 | 1 | 2) echo "type ${TEXTS[RANDOM % ${#TEXTS[@]}]}" ;;
            3 | 4) echo "key ${KEYS[RANDOM % ${#KEYS[@]}]} ${KEYS[RANDOM % ${#KEYS[@]}]}" ;;
            5 | 6) echo "menu ${ITEMS[RANDOM % ${#ITEMS[@]}]}" ;;
            7) echo "tap $((RANDOM % 240)) $((RANDOM % 320))" ;;
            8) echo "drag $((RANDOM % 240)) $((RANDOM % 320)) $((RANDOM % 240)) $((RANDOM % 320))" ;;
            9) echo "${OTHER[RANDOM % ${#OTHER[@]}]}" ;;
        esac
    done
}

# The seed is fixed, so the same scripts run every time; 16 of them run to their end today. Far
# fewer would mean script lines stopped finding what they name: a menu, a dialog or a control gone.
RANDOM=2026
SCRIPTS=60
FINISHED_FLOOR=5
finished=0
for seed in $(seq 1 "$SCRIPTS"); do
    random_script > "$E2E_HOME/random.txt"
    ALLOW_SCRIPT_ERROR=1 run_script < "$E2E_HOME/random.txt"
    case "$CODE" in
        0) finished=$((finished + 1)) ;;
        3) ;;
        *) fail "script $seed ended with code $CODE:
$(cat "$E2E_HOME/random.txt")" ;;
    esac
done
[ "$finished" -ge "$FINISHED_FLOOR" ] || fail "only $finished of $SCRIPTS scripts ran to their end"
echo "random scripts: ok"
