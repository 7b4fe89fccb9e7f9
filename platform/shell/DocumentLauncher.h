// Chooses the host program that opens a document, the way the desktop would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/shell/DocumentsFolder.h"

namespace device {

// The arguments of a desktop entry's Exec line with the file in place of its field code: quoting
// and escapes as desktop entries define them, %f %F %u %U become the path as one argument, %% a
// percent sign, other codes vanish. When the line has no file code the path is appended. Nullopt
// for a line that does not parse.
std::optional<std::vector<std::string>> DesktopExecArguments(const std::string& execLine, const std::string& path);

// One entry of $BROWSER as arguments: words split at blanks (single and double quotes group, a
// backslash escapes the next character), "%s" in a word becomes the path and "%%" a percent sign;
// without "%s" the path is appended. Nullopt for an empty entry or an unterminated quote.
std::optional<std::vector<std::string>> BrowserEntryArguments(const std::string& entry, const std::string& path);

// The Exec value of the [Desktop Entry] group of a desktop file's text.
std::optional<std::string> DesktopEntryExec(const std::string& text);

// The desktop file `id` (such as "browser.desktop") on the data search path: $XDG_DATA_HOME
// (default ~/.local/share) then $XDG_DATA_DIRS (default /usr/local/share:/usr/share), under
// applications/. Empty when none exists.
std::string FindDesktopFile(const std::string& id, const EnvironmentLookup& environment);

enum class DocumentKind { WebPage, Other };
DocumentKind KindOfDocument(const std::string& path);

// Starts the program for the document: for a web page the entries of $BROWSER in turn, else the
// desktop's default web browser; for everything, and when those fail, the desktop opener. True once one started.
bool OpenDocumentOnHost(const std::string& path, const EnvironmentLookup& environment);

}  // namespace device
