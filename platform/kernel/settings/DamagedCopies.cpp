#include "platform/kernel/settings/DamagedCopies.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace device {
namespace {

bool Exists(const std::string& name) {
    return ::access(name.c_str(), F_OK) == 0 || errno != ENOENT;
}

// Fails rather than replace a copy that appeared in the meantime.
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the flag: a hard link cannot replace either.
    if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0;
    if (errno == EEXIST) return false;
    return !Exists(to) && ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string DamagedCopyName(const std::string& path, int n) {
    return n == 0 ? path + ".damaged" : path + ".damaged." + std::to_string(n);
}

bool KeepDamagedCopy(const std::string& path) {
    std::vector<int> taken;
    for (int n = 0; n < MaxDamagedCopies; ++n) {
        if (Exists(DamagedCopyName(path, n))) taken.push_back(n);
    }
    int next = taken.empty() ? 0 : taken.back() + 1;
    if (next == MaxDamagedCopies) {
        // Full: drop the oldest and close the gaps, keeping the order.
        ::unlink(DamagedCopyName(path, taken.front()).c_str());
        next = 0;
        for (std::size_t i = 1; i < taken.size(); ++i) {
            if (taken[i] != next && !MoveWithoutReplacing(DamagedCopyName(path, taken[i]), DamagedCopyName(path, next))) {
                return false;
            }
            ++next;
        }
    }
    for (; next < MaxDamagedCopies; ++next) {
        if (MoveWithoutReplacing(path, DamagedCopyName(path, next))) return true;
        if (errno != EEXIST && errno != ENOTEMPTY) return false;
    }
    return false;
}

}  // namespace device
