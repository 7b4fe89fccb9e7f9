// What the script's query commands print, read from the device through the platform API.
#pragma once

#include <optional>
#include <string>

#include "platform/api/types.h"

namespace device {

// The document control's id in the program's main window.
constexpr int DocumentControlId = 101;

// Every top-level window (front to back) and its children (in the order they were made), one line
// each, two spaces a level:
// CLASS id=N "TEXT" L,T,R,B visible|hidden [focus]
std::string DumpWindows();

// The document control: the first one with that id in an unowned top-level window. Null when none.
HWND FindDocumentControl();

// The document escaped on one line; the selection as "START END"; nullopt without a document.
std::optional<std::string> PrintedDocumentText();
std::optional<std::string> PrintedSelection();

// "open PATH" for each recorded open request, one a line (empty when there were none).
std::string PrintedLaunches();
// What other processes asked of this one's windows, one request a line.
std::string PrintedRequests();

// "caret shown X Y" or "caret hidden X Y" (X Y: its top left on the screen; hidden: in the blink's
// off phase, or hidden by its owner), or "caret none" when no window has one.
std::string PrintedCaret();

// The control with that id in window or, failing that, anywhere below it. Null when none.
HWND FindControlById(HWND window, int id);

std::u16string WindowTextOf(HWND window);
std::u16string ClassNameOf(HWND window);

}  // namespace device
