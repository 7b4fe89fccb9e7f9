#!/usr/bin/env bash
# Markup commands from the menus: caret placement, selections, undo grouping.
source "$(dirname "$0")/lib/common.bash"

run_script <<'SCRIPT'
menu Format Bold
print text
print selection
SCRIPT
expect_eq "$CODE" 0 "exit code"
expect_eq "$(out_line 1)" '<b></b>' "bold in an empty document"
expect_eq "$(out_line 2)" '3 3' "caret between the tags"

run_script <<'SCRIPT'
type word
key shift+left shift+left shift+left shift+left
menu Format Bold
print text
print selection
menu Insert "Line Break"
print text
SCRIPT
expect_eq "$(out_line 1)" '<b>word</b>' "bold around a selected word"
expect_eq "$(out_line 2)" '7 7' "caret after the word"
expect_eq "$(out_line 3)" '<b>word<br /></b>' "line break at the caret"

run_script <<'SCRIPT'
type pic
key shift+home
menu Insert Image
print text
print selection
SCRIPT
expect_eq "$(out_line 1)" '<img src="" alt="" border=0>pic' "image before the selection"
expect_eq "$(out_line 2)" '28 28' "caret after the image tag"

run_script <<'SCRIPT'
menu Insert List Unordered
print text
print selection
SCRIPT
expect_eq "$(out_line 1)" '<ul>\r\n\t<li>\r\n</ul>' "unordered list"
expect_eq "$(out_line 2)" '11 11' "caret after <li>"

run_script <<'SCRIPT'
menu Doc "Insert HTML Template"
print selection
SCRIPT
expect_eq "$(out_line 1)" '120 120' "template caret"

run_script <<'SCRIPT'
type body
key shift+home
menu Doc "Insert HTML Template"
print text
SCRIPT
expect_eq "$(out_line 1)" '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.0 Transitional//EN"><html>\r\n<head>\r\n<title>Untitled</title>\r\n</head>\r\n<body>\r\nbody\r\n</body>\r\n</html>\r\n' "template around a selection"

# One Ctrl+Z takes back one whole command, the next the command before it.
run_script <<'SCRIPT'
menu Format Italic
menu Format Bold
print text
key ctrl+z
print text
key ctrl+z
print text
SCRIPT
expect_eq "$(out_line 1)" '<i><b></b></i>' "two commands"
expect_eq "$(out_line 2)" '<i></i>' "first undo takes back bold"
expect_eq "$(out_line 3)" '' "second undo takes back italic"
echo "markup commands: ok"
