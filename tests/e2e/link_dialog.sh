#!/usr/bin/env bash
# Doc > Link Statement...: attributes in their fixed order, typed values, the 255-character cut, Cancel.
source "$(dirname "$0")/lib/common.bash"

run_script <<'SCRIPT'
menu Doc "Link Statement..."
done
print text
menu Doc "Link Statement..."
click 1022
done
print text
SCRIPT
expect_eq "$CODE" 0 "exit code"
expect_eq "$(out_line 1)" '<link >' "all fields empty"
expect_eq "$(out_line 2)" '<link ><link disabled>' "disabled, at the caret after the first statement"

# Fields filled out of order come out Rel, Href, Type; a Rel value that is no item is used as typed.
run_script <<'SCRIPT'
menu Doc "Link Statement..."
click 1018
type text/css
click 1017
type a"b&c<d>
click 1016
type mine
done
print text
SCRIPT
expect_eq "$(out_line 1)" '<link rel="mine" href="a"b&c<d>" type="text/css" >' "order and unchanged values"

# An item chosen from the list; a 300-character value gives its first 255.
LONG=$(printf 'x%.0s' $(seq 300))
run_script <<SCRIPT
menu Doc "Link Statement..."
select 1016 stylesheet
click 1019
type $LONG
done
print text
SCRIPT
expect_eq "$(out_line 1)" "<link rel=\"stylesheet\" title=\"${LONG:0:255}\" >" "chosen item and cut value"

# Cancel inserts nothing; with a selection the statement lands before it.
run_script <<'SCRIPT'
type sel
key shift+home
menu Doc "Link Statement..."
click 1020
type id1
click 2
print text
menu Doc "Link Statement..."
click 1020
type id1
done
print text
SCRIPT
expect_eq "$(out_line 1)" 'sel' "cancel"
expect_eq "$(out_line 2)" '<link id="id1" >sel' "statement before the selection"
echo "link dialog: ok"
