// How the program reports every failure: a string-table text with the stop icon and an OK button.
#pragma once

#include "platform/api/platform.h"

int ShowErrorBox(HINSTANCE instance, HWND owner, UINT stringId, LPCWSTR title);
