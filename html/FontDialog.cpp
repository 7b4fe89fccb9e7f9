/*
 * Fills a dialog with the installed font families, a fixed list of point sizes and a bold box, and
 * builds a new font from what is picked. The caller sets the font member before the dialog runs;
 * OnInitDialog preselects that font's face, size and weight, and OnCommand applies the choices to
 * the same object on OK. Two conversions link the point sizes shown to the negative heights stored
 * in a LOGFONTW, using the vertical dpi of the dialog's device context.
 */
#include "html/FontDialog.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace {

constexpr int TextBufferSize = 32;
constexpr LPCWSTR SizeItems[] = {u"8", u"9", u"10", u"11", u"12", u"14", u"16"};
// 1/72 as the exact double the conversion is defined with.
const double OneOver72 = std::bit_cast<double>(std::uint64_t{0x3F8C71C71C71C71C});

// Runs once per family; the non-zero result keeps the enumeration going.
int AddFace(const LOGFONTW* record, const TEXTMETRICW*, DWORD, LPARAM list) {
    SendMessageW(reinterpret_cast<HWND>(list), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record->lfFaceName));
    return 1;
}

// An exact match is needed because a prefix search for "1" would settle on "10". Without a match
// the selection stays as it was.
void SelectExact(HWND list, LPCWSTR text) {
    const LRESULT index = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    if (index != CB_ERR) SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// The text of a list's current item, or false when no item is current.
bool CurrentItemText(HWND list, LPWSTR text, int capacity) {
    const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return false;
    const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // The reported length leaves out the terminator, so a text of exactly capacity units is
    // refused too.
    if (length == CB_ERR || length >= capacity) return false;
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return true;
}

// Stops growing at INT_MAX: the text comes from an editable list.
int LeadingNumber(LPCWSTR text) {
    int value = 0;
    // The long long product cannot overflow before the clamp. "12pt" gives 12, and text without a
    // leading digit gives 0.
    for (; *text >= u'0' && *text <= u'9'; ++text) value = std::min<long long>(INT_MAX, value * 10LL + (*text - u'0'));
    return value;
}

// A stored height can be anything; the result saturates instead of leaving int's range.
template <typename Int>
Int SaturatingCast(double value) {
    return static_cast<Int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

FontDialog::FontDialog(HINSTANCE instance) : ModalDialog(IDD_FONT, instance), font(nullptr) {}

FontDialog::~FontDialog() = default;

int FontDialog::PointSizeFromHeight(LONG height, int dpi) {
    return dpi ? SaturatingCast<int>(height * -72.0 / dpi) : 0;
}

LONG FontDialog::HeightFromPointSize(int size, int dpi) {
    // 12 points at 96 dpi give -(16 + 0.5), cut to -16; PointSizeFromHeight turns -16 back into
    // 12.
    return SaturatingCast<LONG>(-(static_cast<double>(dpi) * size * OneOver72 + 0.5));
}

INT_PTR FontDialog::OnInitDialog(HWND dialogWindow, WPARAM) {
    LOGFONTW record{};
    HWND faces = GetDlgItem(dialogWindow, IDC_FONT_FACE);
    HWND sizes = GetDlgItem(dialogWindow, IDC_FONT_SIZE);
    HDC dc = GetDC(dialogWindow);
    EnumFontFamiliesW(dc, nullptr, AddFace, reinterpret_cast<LPARAM>(faces));
    const int saved = SaveDC(dc);
    HFONT current = font ? font->GetFont() : nullptr;
    if (current) GetObjectW(current, sizeof(record), &record);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    const int size = PointSizeFromHeight(record.lfHeight, dpi);
    WCHAR text[TextBufferSize] = {};
    if (current) SelectObject(dc, current);
    // Asks for the family really in use, which can differ from the name stored in the font's
    // record. Without a font it is the context's own face.
    GetTextFaceW(dc, TextBufferSize, text);
    // Takes the editor font out of the context before the context is released.
    RestoreDC(dc, saved);
    ReleaseDC(dialogWindow, dc);
    if (text[0]) SelectExact(faces, text);
    for (LPCWSTR item : SizeItems) SendMessageW(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // Without a font the height is 0, so "0" matches no item and no size is selected.
    wnsprintfW(text, TextBufferSize, u"%d", size);
    SelectExact(sizes, text);
    SendDlgItemMessageW(dialogWindow, IDC_FONT_BOLD, BM_SETCHECK, record.lfWeight == FW_BOLD ? BST_CHECKED : BST_UNCHECKED,
                        0);
    return 1;
}

INT_PTR FontDialog::OnCommand(HWND dialogWindow, int id, LPARAM control, int code) {
    if (id == IDOK && font) {
        LOGFONTW record{};
        HDC dc = GetDC(dialogWindow);
        const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(dialogWindow, dc);
        WCHAR text[TextBufferSize] = {};
        if (CurrentItemText(GetDlgItem(dialogWindow, IDC_FONT_SIZE), text, TextBufferSize)) {
            record.lfHeight = HeightFromPointSize(LeadingNumber(text), dpi);
        } else {
            // No size item is current (the font's size is not in the list): keep its height.
            LOGFONTW current{};
            if (font->GetFont()) GetObjectW(font->GetFont(), sizeof(current), &current);
            record.lfHeight = current.lfHeight;
        }
        // Bold is the only weight kept apart: any other weight leaves the box clear at start-up
        // and becomes FW_NORMAL on OK.
        record.lfWeight =
            SendDlgItemMessageW(dialogWindow, IDC_FONT_BOLD, BM_GETCHECK, 0, 0) == BST_CHECKED ? FW_BOLD : FW_NORMAL;
        CurrentItemText(GetDlgItem(dialogWindow, IDC_FONT_FACE), record.lfFaceName, LF_FACESIZE);
        font->CreateFromRecord(record);
    }
    return ModalDialog::OnCommand(dialogWindow, id, control, code);
}
