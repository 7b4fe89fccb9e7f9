#include "platform/kernel/files/ReplacementNames.h"

#include <fcntl.h>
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
    return folder + "/." + NameOf(target).substr(0, MaxTemporaryStem) + "." + RandomSuffix() + ".tmp";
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
