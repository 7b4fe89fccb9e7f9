/*
 * Finds the host's documents folder by trying sources from most to least specific: a direct
 * environment variable, the user-dirs.dirs file, then a fixed folder under the home folder. A
 * source that is missing, empty or not absolute passes the search on to the next. The environment
 * arrives as a function, so the lookup can run against values other than the process's own.
 */
#include "platform/shell/DocumentsFolder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace device {
namespace {

// Folds "set but empty" into "unset", so callers have one case to handle.
std::optional<std::string> NonEmpty(const EnvironmentLookup& environment, const char* name) {
    std::optional<std::string> value = environment(name);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Stops at one character so that the root folder "/" is not reduced to an empty string.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// home + rest, where rest is empty or starts with '/'.
std::string UnderHome(const std::string& home, const std::string& rest) {
    // Dropping the trailing slashes avoids doubled ones: "/home/u/" with "/Documents" gives
    // "/home/u/Documents". A home of "/" leaves an empty base, which is why an empty rest must
    // then put "/" back.
    std::string base = home;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return WithoutTrailingSlashes(base + (rest.empty() && base.empty() ? "/" : rest));
}

// Removing \r lets files with CRLF line ends parse; getline has already taken the \n.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The file is shell syntax written by a tool: a double-quoted value where \ escapes the next byte.
std::optional<std::string> Unquoted(const std::string& value) {
    // The size check matters for a value that is one lone quote, which is both its front and its
    // back.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        // The bound keeps an escape from consuming the closing quote: in "a\" the backslash is the
        // last inner character and is copied as it is.
        if (value[i] == '\\' && i + 2 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

}  // namespace

// Copies the value at once, since the storage getenv points to may change with later environment
// changes.
EnvironmentLookup ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

// Reads every line instead of stopping at the first match. An unusable assignment is skipped and
// leaves an earlier usable one in force.
std::optional<std::string> UserDirsEntry(const std::string& text, const std::string& key, const std::string& home) {
    std::istringstream lines(text);
    std::string line;
    std::optional<std::string> found;
    while (std::getline(lines, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos || Trimmed(line.substr(0, equals)) != key) continue;
        std::optional<std::string> value = Unquoted(Trimmed(line.substr(equals + 1)));
        if (!value) continue;
        std::string path;
        // The name must end after $HOME, so "$HOME" and "$HOME/Docs" are expanded while
        // "$HOMES/Docs" is not; that one is not absolute either and is skipped.
        if (value->rfind("$HOME", 0) == 0 && (value->size() == 5 || (*value)[5] == '/')) {
            if (!IsAbsolute(home)) continue;
            path = UnderHome(home, value->substr(5));
        } else if (IsAbsolute(*value)) {
            path = *value;
        } else {
            continue;
        }
        // A later assignment overrides an earlier one, as when the file is sourced.
        found = WithoutTrailingSlashes(path);
    }
    return found;
}

std::optional<std::string> DocumentsFolderHostPath(const EnvironmentLookup& environment) {
    if (std::optional<std::string> direct = NonEmpty(environment, "XDG_DOCUMENTS_DIR"); direct && IsAbsolute(*direct)) {
        return WithoutTrailingSlashes(*direct);
    }
    // An unset home becomes "", which IsAbsolute rejects, so the steps below need no separate
    // check.
    const std::string home = NonEmpty(environment, "HOME").value_or("");
    std::string configHome;
    if (std::optional<std::string> config = NonEmpty(environment, "XDG_CONFIG_HOME"); config && IsAbsolute(*config)) {
        configHome = *config;
    } else if (IsAbsolute(home)) {
        configHome = UnderHome(home, "/.config");
    }
    if (!configHome.empty()) {
        std::ifstream file(configHome + "/user-dirs.dirs", std::ios::binary);
        if (file) {
            std::ostringstream text;
            text << file.rdbuf();
            // A file without a usable entry does not end the search; the default under the home
            // folder still applies.
            if (std::optional<std::string> entry = UserDirsEntry(text.str(), "XDG_DOCUMENTS_DIR", home)) return entry;
        }
    }
    if (!IsAbsolute(home)) return std::nullopt;
    return UnderHome(home, "/Documents");
}

}  // namespace device
