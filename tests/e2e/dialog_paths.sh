#!/usr/bin/env bash
# The file dialogs' Name field takes desktop paths: '/' separates, "~/" is the home folder, ".." goes up.
source "$(dirname "$0")/lib/common.bash"
DOCS="$XDG_DOCUMENTS_DIR"
mkdir -p "$DOCS/sub" "$E2E_HOME/srv/site"

# save_as NAME — types "page" into a new document and saves it under NAME from the dialog's own folder.
save_as() {
    run_script <<SCRIPT
type page
menu Tools "Save As..."
type $1
done
SCRIPT
    expect_eq "$CODE" 0 "exit code after saving as $1"
}

# saved FILE — the text of a saved page, without its line end.
saved() {
    tr -d "\r\n" < "$1"
}

save_as "$E2E_HOME/srv/site/a.html"
expect_eq "$(saved "$E2E_HOME/srv/site/a.html")" "page" "a full path with /"
save_as "sub/b.html"
expect_eq "$(saved "$DOCS/sub/b.html")" "page" "a relative path with /"
save_as "../c.html"
expect_eq "$(saved "$E2E_HOME/c.html")" "page" "a path that goes up"
save_as "~/d"
expect_eq "$(saved "$HOME/d.html")" "page" "a path in the home folder, with the default extension"

printf 'opened' > "$E2E_HOME/srv/site/e.html"
run_script <<SCRIPT
menu Tools "Open File..."
type ~/srv/./site/e.html
done
print text
SCRIPT
expect_eq "$OUT" "opened" "open through ~/ and ."
echo "dialog paths: ok"
