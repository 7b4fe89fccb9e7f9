/*
 * Offers suggestions for two of the link fields and, on OK, joins the filled-in fields into one
 * element held in statement. OnCommand rebuilds that text from the start on each OK, walking the
 * attribute table and adding every piece through AppendBounded, then passes the command on to
 * ModalDialog. The caller reads statement afterwards.
 */
#include "html/LinkDialog.h"

#include <algorithm>

namespace {

constexpr LPCWSTR RelItems[] = {u"stylesheet", u"fontdef", u"home", u"toc",      u"contents", u"index",
                                u"glossary",   u"up",      u"parent", u"child",  u"next",     u"previous",
                                u"last",       u"end",     u"first",  u"help"};
constexpr LPCWSTR TypeItems[] = {u"text/css"};

struct Attribute {
    int control;
    LPCWSTR prefix;
};
// Row order is the order of the attributes in the element. StatementSize counts six rows with
// prefixes of at most 7 units, as in the title row; more rows or longer prefixes need it raised,
// or the end is cut off.
constexpr Attribute Attributes[] = {
    {IDC_LINK_REL, u"rel=\""},     {IDC_LINK_HREF, u"href=\""},
    {IDC_LINK_SRC, u"src=\""},    {IDC_LINK_TYPE, u"type=\""},
    {IDC_LINK_TITLE, u"title=\""}, {IDC_LINK_ID, u"id=\""},
};

// Appends text at length, never past the buffer's last unit, which stays the terminator.
void AppendBounded(LPWSTR buffer, int capacity, int& length, LPCWSTR text) {
    while (*text && length < capacity - 1) buffer[length++] = *text++;
    buffer[length] = 0;
}

}  // namespace

// Leaves an empty string to read when the dialog ends without OK.
LinkDialog::LinkDialog(HINSTANCE instance) : ModalDialog(IDD_LINK, instance) { statement[0] = 0; }

LinkDialog::~LinkDialog() = default;

INT_PTR LinkDialog::OnInitDialog(HWND dialogWindow, WPARAM) {
    for (LPCWSTR item : RelItems) SendDlgItemMessageW(dialogWindow, IDC_LINK_REL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    for (LPCWSTR item : TypeItems)
        SendDlgItemMessageW(dialogWindow, IDC_LINK_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return 1;
}

INT_PTR LinkDialog::OnCommand(HWND dialogWindow, int id, LPARAM control, int code) {
    if (id == IDOK) {
        int length = 0;
        statement[0] = 0;
        AppendBounded(statement, StatementSize, length, u"<link ");
        for (const Attribute& attribute : Attributes) {
            WCHAR text[FieldTextSize] = {};
            GetWindowTextW(GetDlgItem(dialogWindow, attribute.control), text, FieldTextSize);
            // An empty field adds nothing, not even its attribute name.
            if (text[0] == 0) continue;
            AppendBounded(statement, StatementSize, length, attribute.prefix);
            AppendBounded(statement, StatementSize, length, text);
            AppendBounded(statement, StatementSize, length, u"\" ");
        }
        if (SendDlgItemMessageW(dialogWindow, IDC_LINK_DISABLED, BM_GETCHECK, 0, 0) == BST_CHECKED)
            AppendBounded(statement, StatementSize, length, u"disabled");
        AppendBounded(statement, StatementSize, length, u">");
    }
    return ModalDialog::OnCommand(dialogWindow, id, control, code);
}
