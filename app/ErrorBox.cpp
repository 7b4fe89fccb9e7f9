/*
 * Loads the message by string ID, cut to 255 characters, and waits for the user's answer.
 */
#include "app/ErrorBox.h"

namespace {

constexpr int MessageBufferSize = 256;

}  // namespace

int ShowErrorBox(HINSTANCE instance, HWND owner, UINT stringId, LPCWSTR title) {
    WCHAR text[MessageBufferSize] = {};
    LoadStringW(instance, stringId, text, MessageBufferSize);
    return MessageBoxW(owner, text, title, MB_OK | MB_ICONSTOP);
}
