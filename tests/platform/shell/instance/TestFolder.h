// A private folder for one test, removed with everything in it afterwards.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace device::testing {

class TestFolder {
public:
    TestFolder() {
        // mkdtemp writes the final name over the X's, so this must be a writable array. It creates
        // the folder with mode 0700; if it fails, path stays empty.
        char pattern[] = "/tmp/qp-inst-XXXXXX";
        if (::mkdtemp(pattern)) path = pattern;
    }
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A copy would delete the folder while the other object still used it.
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& Path() const { return path; }
    std::string operator/(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

// lstat reports on a link itself, not its target. The mask keeps the sticky and set-id bits with
// the permissions; a failed call gives 0.
inline mode_t ModeOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

}  // namespace device::testing
