#include "platform/kernel/files/ReplacementNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <random>

#include "platform/kernel/files/HostPaths.h"

namespace device {

std::string RandomSuffix() {
    static std::mutex lock;
    static std::mt19937 generator{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::lock_guard guard(lock);
    std::uniform_int_distribution<int> pick(0, 35);
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += letters[pick(generator)];
    return suffix;
}

std::string TemporaryName(const std::string& folder, const std::string& target) {
    // Cut so that a target whose name is as long as names may be still gets a temporary beside it.
    return folder + "/." + NameOf(target).substr(0, MaxTemporaryStem) + "." + std::to_string(::getpid()) + "." +
           RandomSuffix() + ".tmp";
}

void RemoveTemporariesOfEndedProcesses(const std::string& folder, const std::string& target) {
    // Built step by step: GCC 12's optimiser warns falsely (-Wrestrict) about "." + std::string here.
    std::string prefix = ".";
    prefix += NameOf(target).substr(0, MaxTemporaryStem);
    prefix += '.';
    const std::string suffix = ".tmp";
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    while (dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // What stands between them must be "PID.XXXXXXXX".
        const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        const std::size_t dot = middle.find('.');
        if (dot == 0 || dot == std::string::npos || dot > 10 || middle.size() - dot - 1 != 8) continue;
        if (middle.find_first_not_of("0123456789") != dot) continue;
        const long pid = std::stol(middle.substr(0, dot));
        // A process that still runs, ours or another user's, may be about to rename its file.
        if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::closedir(listing);
}

int OpenPrivateScratch(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string name = folder + "/.scratch." + RandomSuffix();
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::unlink(name.c_str());
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace device
