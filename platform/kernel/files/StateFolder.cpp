/*
 * Works out the user's state folder from the environment, with the password database and then the
 * root as fallbacks for the home, and creates it on demand.
 */
#include "platform/kernel/files/StateFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace device {
namespace {

// Makes every missing folder of an absolute path, private to the user.
bool MakeFolders(const std::string& path) {
    // For "/a/b" the prefixes are "/a" and then "/a/b": starting at 1 skips the root, and npos
    // makes substr take the whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // EEXIST also comes back when a plain file has the name, so the end of the path must prove to
    // be a folder.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != 0) return home;
    if (passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
    return "/";
}

std::string StateHome() {
    const char* state = std::getenv("XDG_STATE_HOME");
    return state != nullptr && state[0] == '/' ? std::string(state) : HomeFolder() + "/.local/state";
}

std::string StateFolder(const std::string& sub) {
    std::string folder = StateHome() + "/quiltpage";
    if (!sub.empty()) folder += "/" + sub;
    return MakeFolders(folder) ? folder : std::string();
}

}  // namespace device
