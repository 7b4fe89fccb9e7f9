/*
 * Loads a whole file into a string, from disk or from an in-memory map, with nullopt for a failed
 * read, and resolves names against the folder of the file that names them.
 */
#include "tools/rc/SourceFiles.h"

#include <fstream>
#include <sstream>

namespace rc {

std::optional<std::string> DiskSourceFiles::Read(const std::string& path) {
    // Binary mode keeps image bytes free of newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::optional<std::string> MemorySourceFiles::Read(const std::string& path) {
    auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
}

std::string ResolveRelative(const std::string& includingFile, const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    const auto slash = includingFile.find_last_of('/');
    if (slash == std::string::npos) return name;
    // The slash is kept: "res/app.rc" with "a.ico" gives "res/a.ico".
    return includingFile.substr(0, slash + 1) + name;
}

}  // namespace rc
