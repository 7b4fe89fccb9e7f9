/*
 * Picks and starts a host program for a document. Web pages try three routes in order, each used
 * only when the one before it started nothing: the entries of BROWSER, the desktop entry of the
 * default browser, then xdg-open; other documents go straight to the last. The desktop route asks
 * xdg-settings for an id, finds that file in the data folders, takes its Exec line and turns it
 * into arguments. No shell is involved, so the two parsers here do the quoting and keep the
 * document path inside a single argument.
 */
#include "platform/shell/DocumentLauncher.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/shell/HostProcess.h"

namespace device {
namespace {

// The caller blocks while the query runs, so this bounds the delay before the next route is tried.
constexpr int DefaultBrowserQueryTimeoutMs = 5000;

// Touches A to Z only, whatever the locale, so the bytes of UTF-8 names pass through unchanged.
std::string LowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

// Strips line ends too, because the id read from a command's output may carry a trailing newline.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The string-value escapes of desktop entries (\s \n \t \r \\) come off before the Exec rules apply.
std::string UnescapedValue(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        switch (next) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        // An unknown escape keeps both characters, so a quoting escape such as \" survives for
        // DesktopExecArguments to interpret.
        default:
            out += '\\';
            out += next;
            break;
        }
    }
    return out;
}

bool IsFileCode(char code) { return code == 'f' || code == 'F' || code == 'u' || code == 'U'; }

// Leaves text untouched when the file cannot be opened.
bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

// Keeps empty parts: "a::b" gives "a", "" and "b", and an empty list gives one empty part. Callers
// have to drop or reject them.
std::vector<std::string> SplitColons(const std::string& list) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound includes size() so that a trailing colon yields a last empty part; start then
    // becomes size() + 1 and ends the loop.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        parts.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Each step can fail on its own, and any failure gives nullopt so that the caller falls through to
// the desktop opener.
std::optional<std::vector<std::string>> DefaultBrowserCommand(const std::string& path,
                                                              const EnvironmentLookup& environment) {
    std::optional<std::string> id =
        RunForOutput({"xdg-settings", "get", "default-web-browser"}, environment, DefaultBrowserQueryTimeoutMs);
    if (!id) return std::nullopt;
    const std::string name = Trimmed(*id);
    // The id is joined to a folder path later; a slash would let it name a file outside the folder
    // being searched.
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    const std::string file = FindDesktopFile(name, environment);
    std::string text;
    if (file.empty() || !ReadWholeFile(file, text)) return std::nullopt;
    std::optional<std::string> exec = DesktopEntryExec(text);
    if (!exec) return std::nullopt;
    return DesktopExecArguments(*exec, path);
}

}  // namespace

// One pass splits and substitutes together. With path "/d/a b.html", the line `view --tab %u`
// gives "view", "--tab" and "/d/a b.html": the path is appended to the current argument and not
// scanned again, so its blanks cannot split it.
std::optional<std::vector<std::string>> DesktopExecArguments(const std::string& execLine, const std::string& path) {
    const std::string line = UnescapedValue(execLine);
    std::vector<std::string> arguments;
    bool usedFile = false;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string argument;
        bool keep = false;  // a quoted empty argument or one that held a file code still counts
        // Quoted and bare pieces that touch form one argument, so a"b c"d becomes "ab cd". Field
        // codes are expanded only outside quotes.
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            if (line[i] == '"') {
                keep = true;
                for (++i; i < line.size() && line[i] != '"'; ++i) {
                    if (line[i] == '\\' && i + 1 < line.size()) ++i;
                    argument += line[i];
                }
                if (i == line.size()) return std::nullopt;  // unterminated quote
                ++i;
                continue;
            }
            if (line[i] == '%' && i + 1 < line.size()) {
                const char code = line[i + 1];
                // Both characters are consumed first, so a code with no branch below disappears.
                // That includes a second file code, since the path is inserted once. A % at the
                // end of the line is ordinary text.
                i += 2;
                if (code == '%') {
                    argument += '%';
                } else if (IsFileCode(code) && !usedFile) {
                    argument += path;
                    usedFile = true;
                    keep = true;
                }
                continue;
            }
            argument += line[i++];
        }
        // An argument made only of a dropped code, such as %i, is empty and left out instead of
        // being passed as "".
        if (keep || !argument.empty()) arguments.push_back(argument);
    }
    if (arguments.empty()) return std::nullopt;
    if (!usedFile) arguments.push_back(path);
    return arguments;
}

// Works in two passes, splitting first and substituting second. With path "/d/a.html", the entry
// `view -t '%s'` splits into "view", "-t" and "%s", and the last word then becomes the path.
std::optional<std::vector<std::string>> BrowserEntryArguments(const std::string& entry, const std::string& path) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < entry.size()) {
        if (entry[i] == ' ' || entry[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        while (i < entry.size() && entry[i] != ' ' && entry[i] != '\t') {
            const char c = entry[i++];
            if (c == '\'') {
                // Inside single quotes a backslash is literal, so the next single quote always
                // closes the group.
                const std::size_t close = entry.find('\'', i);
                if (close == std::string::npos) return std::nullopt;
                word.append(entry, i, close - i);
                i = close + 1;
            } else if (c == '"') {
                for (; i < entry.size() && entry[i] != '"'; ++i) {
                    // Within double quotes a backslash escapes only a quote or another backslash;
                    // before other characters it stays in the word.
                    if (entry[i] == '\\' && i + 1 < entry.size() && (entry[i + 1] == '"' || entry[i + 1] == '\\')) ++i;
                    word += entry[i];
                }
                if (i == entry.size()) return std::nullopt;
                ++i;
            } else if (c == '\\' && i < entry.size()) {
                word += entry[i++];
            } else {
                word += c;
            }
        }
        words.push_back(std::move(word));
    }
    if (words.empty()) return std::nullopt;
    // Placeholders are replaced only after the split, so the path stays within its word.
    bool usedPath = false;
    for (std::string& word : words) {
        std::string out;
        // Scans left to right and skips the second character of each pair, so "%%s" becomes a
        // literal "%s" and does not take the path.
        for (std::size_t k = 0; k < word.size(); ++k) {
            const char next = k + 1 < word.size() ? word[k + 1] : 0;
            if (word[k] == '%' && next == 's') {
                out += path;
                usedPath = true;
                ++k;
            } else if (word[k] == '%' && next == '%') {
                out += '%';
                ++k;
            } else {
                out += word[k];
            }
        }
        word = std::move(out);
    }
    if (!usedPath) words.push_back(path);
    return words;
}

// Lines outside the main group are skipped, because other groups can hold Exec keys of their own.
// The first Exec in the group decides, and an empty one gives nullopt without looking further.
std::optional<std::string> DesktopEntryExec(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool inEntry = false;
    while (std::getline(lines, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const auto equals = line.find('=');
        // The whole key is compared, so TryExec or a localized key does not match.
        if (equals == std::string::npos || Trimmed(line.substr(0, equals)) != "Exec") continue;
        std::string value = Trimmed(line.substr(equals + 1));
        if (value.empty()) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// Roots are searched in order and the first hit wins, so a user's own entry hides a system one
// with the same id.
std::string FindDesktopFile(const std::string& id, const EnvironmentLookup& environment) {
    std::vector<std::string> roots;
    std::optional<std::string> dataHome = environment("XDG_DATA_HOME");
    if (dataHome && !dataHome->empty()) {
        roots.push_back(*dataHome);
    } else if (std::optional<std::string> home = environment("HOME"); home && !home->empty()) {
        roots.push_back(*home + "/.local/share");
    }
    std::optional<std::string> dataDirs = environment("XDG_DATA_DIRS");
    for (const std::string& folder :
         SplitColons(dataDirs && !dataDirs->empty() ? *dataDirs : std::string("/usr/local/share:/usr/share"))) {
        if (!folder.empty()) roots.push_back(folder);
    }
    for (const std::string& root : roots) {
        const std::string candidate = root + "/applications/" + id;
        // Opening the file is the test, so an entry that exists but cannot be read is passed over.
        std::ifstream file(candidate);
        if (file) return candidate;
    }
    return {};
}

// The folder part is cut off before the dot is sought, so "/site.html/readme" is Other, while
// "/d/Page.HTM" is WebPage.
DocumentKind KindOfDocument(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string name = LowerAscii(path.substr(slash == std::string::npos ? 0 : slash + 1));
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return DocumentKind::Other;
    const std::string extension = name.substr(dot);
    return extension == ".html" || extension == ".htm" ? DocumentKind::WebPage : DocumentKind::Other;
}

bool OpenDocumentOnHost(const std::string& hostPath, const EnvironmentLookup& environment) {
    // A name that looks like an option must never be read as one.
    const std::string path = !hostPath.empty() && hostPath[0] == '-' ? "./" + hostPath : hostPath;
    if (KindOfDocument(path) == DocumentKind::WebPage) {
        if (std::optional<std::string> browser = environment("BROWSER"); browser && !browser->empty()) {
            // Empty entries come back from BrowserEntryArguments as nullopt and are skipped. A
            // true from StartDetached means the program started, not that it showed the page.
            for (const std::string& entry : SplitColons(*browser)) {
                std::optional<std::vector<std::string>> command = BrowserEntryArguments(entry, path);
                if (command && StartDetached(*command, environment)) return true;
            }
        }
        // An editor may be registered for web pages; the preview must reach a browser.
        if (std::optional<std::vector<std::string>> desktop = DefaultBrowserCommand(path, environment)) {
            if (StartDetached(*desktop, environment)) return true;
        }
    }
    return StartDetached({"xdg-open", path}, environment);
}

}  // namespace device
