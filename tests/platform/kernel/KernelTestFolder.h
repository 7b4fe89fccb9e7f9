// A private host folder for one test, and the platform path of a file in it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/faults/FaultInjection.h"

namespace kerneltest {

// Owns one temporary directory from construction to destruction. Copying is deleted because the
// first copy destroyed would remove the tree under the other.
class TestFolder {
public:
    TestFolder() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array rather
        // than a pointer to a literal.
        char pattern[] = "/tmp/qp-kernel-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) path = pattern;
    }
    ~TestFolder() {
        // Faults a test left set must not reach the cleanup below or the next test.
        device::ResetFaultInjection();
        std::error_code ignored;
        // A test may have taken away rights on the folder, and without them its entries could not
        // be listed or removed. The error_code overloads report failure without throwing, which a
        // destructor must not do.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& Path() const { return path; }
    std::string Host(const std::string& name) const { return path + "/" + name; }
    // The same file as the program names it: '\' separators.
    std::u16string Platform(const std::string& name) const {
        std::u16string out;
        // Each byte widens to one unit with no UTF-8 decoding. Going through unsigned char keeps
        // 0xC3 as 0x00C3 instead of sign-extending it to 0xFFC3.
        for (char c : Host(name)) out += c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c));
        return out;
    }
    // Names in the folder, sorted, one per line.
    std::string Listing() const {
        std::string out;
        std::set<std::string> names;
        // Directory iteration has no fixed order, so the set provides the sorting.
        for (const auto& entry : std::filesystem::directory_iterator(path)) names.insert(entry.path().filename());
        for (const auto& name : names) out += name + "\n";
        return out;
    }

private:
    std::string path;
};

inline void WriteHostFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100644 becomes 0644.
    return info.st_mode & 07777;
}

inline bool RunningAsRoot() { return ::geteuid() == 0; }

}  // namespace kerneltest
