#include "platform/shell/instance/SocketFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "TestFolder.h"

namespace device {
namespace {

using testing::ModeOf;
using testing::TestFolder;

struct stat StatusOf(mode_t mode, uid_t owner) {
    struct stat status {};
    status.st_mode = mode;
    status.st_uid = owner;
    return status;
}

TEST(SocketFolder, StatusCheckAcceptsOnlyAPrivateDirectoryOfTheUser) {
    const uid_t me = 1000;
    struct Case {
        mode_t mode;
        uid_t owner;
        FolderFault expected;
    };
    const Case cases[] = {
        {S_IFDIR | 0700, me, FolderFault::None},
        {S_IFDIR | 0500, me, FolderFault::None},
        {S_IFDIR | 0750, me, FolderFault::ModeTooWide},
        {S_IFDIR | 0701, me, FolderFault::ModeTooWide},
        {S_IFDIR | 01777, me, FolderFault::ModeTooWide},
        {S_IFDIR | 0700, me + 1, FolderFault::WrongOwner},
        {S_IFDIR | 0700, 0, FolderFault::WrongOwner},
        {S_IFLNK | 0777, me, FolderFault::NotDirectory},
        {S_IFREG | 0600, me, FolderFault::NotDirectory},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckFolderStatus(StatusOf(c.mode, c.owner), me), c.expected) << std::oct << c.mode << " " << c.owner;
}

TEST(SocketFolder, CreatesAMissingFolderPrivate) {
    TestFolder parent;
    ::umask(022);
    std::string path = parent / "sockets";
    EXPECT_EQ(OpenSocketFolder(path, ::geteuid()).fault, FolderFault::None);
    EXPECT_EQ(ModeOf(path), 0700u);
    // Opening it again finds it as it was left.
    EXPECT_EQ(OpenSocketFolder(path, ::geteuid()).fault, FolderFault::None);
}

TEST(SocketFolder, RefusesAnExistingFolderItCannotTrustAndLeavesItAlone) {
    TestFolder parent;
    std::string wide = parent / "wide";
    ::mkdir(wide.c_str(), 0700);
    ::chmod(wide.c_str(), 0755);
    EXPECT_EQ(OpenSocketFolder(wide, ::geteuid()).fault, FolderFault::ModeTooWide);
    EXPECT_EQ(ModeOf(wide), 0755u);

    std::string good = parent / "good";
    std::string link = parent / "link";
    ::mkdir(good.c_str(), 0700);
    ASSERT_EQ(::symlink(good.c_str(), link.c_str()), 0);
    EXPECT_EQ(OpenSocketFolder(link, ::geteuid()).fault, FolderFault::NotDirectory);

    EXPECT_EQ(OpenSocketFolder(good, ::geteuid() + 1).fault, FolderFault::WrongOwner);
    EXPECT_EQ(OpenSocketFolder("relative/sockets", ::geteuid()).fault, FolderFault::NotAbsolute);
    EXPECT_EQ(OpenSocketFolder("/tmp/" + std::string(100, 'x'), ::geteuid()).fault, FolderFault::PathTooLong);
    EXPECT_EQ(OpenSocketFolder(parent / "missing/below", ::geteuid()).fault, FolderFault::CannotCreate);
}

TEST(SocketFolder, RefusesAFolderReallyOwnedByAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder away";
    TestFolder parent;
    std::string theirs = parent / "theirs";
    ::mkdir(theirs.c_str(), 0700);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_EQ(OpenSocketFolder(theirs, ::geteuid()).fault, FolderFault::WrongOwner);
}

class RuntimeDirectory {
public:
    explicit RuntimeDirectory(const char* value) {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved = old;
        if (value)
            ::setenv("XDG_RUNTIME_DIR", value, 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    ~RuntimeDirectory() {
        if (saved)
            ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

private:
    std::optional<std::string> saved;
};

TEST(SocketFolder, DefaultIsInTheRuntimeDirectoryElseAPerUserFolderInTmp) {
    const std::string fallback = "/tmp/quiltpage-" + std::to_string(::geteuid());
    {
        RuntimeDirectory set("/run/user/1234");
        EXPECT_EQ(DefaultSocketFolder(), "/run/user/1234/quiltpage");
    }
    {
        RuntimeDirectory unset(nullptr);
        EXPECT_EQ(DefaultSocketFolder(), fallback);
    }
    {
        RuntimeDirectory relative("run/user");
        EXPECT_EQ(DefaultSocketFolder(), fallback);
    }
}

}  // namespace
}  // namespace device
