/*
 * Checks which folders are accepted for the instance sockets and which one is picked by default.
 * The pure status checks run on made-up stat values, so they need no real files or special rights.
 * The OpenSocketFolder tests work on real folders, and the last test steers DefaultSocketFolder
 * through environment variables that are put back afterwards.
 */
#include "platform/shell/instance/SocketFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "TestFolder.h"
#include "platform/shell/instance/FallbackSocketFolder.h"

namespace device {
namespace {

using testing::ModeOf;
using testing::TestFolder;

// Fills in just the mode and the owner and leaves the rest zero, so owners and file types can be
// tried without root.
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
    // Any group or other permission bit is too much: 0750 leaves 050 and 0701 leaves 001, while
    // 0500 leaves nothing and passes. Root as owner is refused like any other stranger. The link
    // row has wide bits too but expects NotDirectory, so the type is judged before the mode.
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
    // Under the umask of 022, a folder made with mkdir's usual 0777 would come out as 0755, so
    // 0700 shows that a narrower mode was asked for.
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
    // A refused folder must keep its mode; tightening it silently would hide that others had
    // access.
    EXPECT_EQ(ModeOf(wide), 0755u);

    std::string good = parent / "good";
    // The link points to a folder that would pass, so NotDirectory shows that the link itself is
    // examined, not its target.
    std::string link = parent / "link";
    ::mkdir(good.c_str(), 0700);
    ASSERT_EQ(::symlink(good.c_str(), link.c_str()), 0);
    EXPECT_EQ(OpenSocketFolder(link, ::geteuid()).fault, FolderFault::NotDirectory);

    // Asking on behalf of the next user id makes our own folder look like a stranger's, without
    // needing root.
    EXPECT_EQ(OpenSocketFolder(good, ::geteuid() + 1).fault, FolderFault::WrongOwner);
    EXPECT_EQ(OpenSocketFolder("relative/sockets", ::geteuid()).fault, FolderFault::NotAbsolute);
    // The path is 5 + 100 = 105 characters, and sun_path holds 108 bytes on Linux, which leaves
    // too little for a slash and a socket name.
    EXPECT_EQ(OpenSocketFolder("/tmp/" + std::string(100, 'x'), ::geteuid()).fault, FolderFault::PathTooLong);
    // The parent folder is absent as well, and missing parents are not created.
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

// Sets (or with null, unsets) one environment variable for a scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name(name) {
        // The old value is copied because the setenv that follows may invalidate getenv's pointer.
        // An empty optional means the variable was unset, so the destructor unsets it again
        // instead of leaving it empty.
        if (const char* old = std::getenv(name)) saved = old;
        Set(value);
    }
    ~ScopedVariable() { Set(saved ? saved->c_str() : nullptr); }

private:
    void Set(const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Kept as a bare pointer, so the name must outlive the object; the callers here pass literals.
    const char* name;
    std::optional<std::string> saved;
};

TEST(SocketFolder, RuntimeFolderCheckRefusesWhatOthersCanWriteIn) {
    const uid_t me = 1000;
    // Others may read the runtime folder but not write in it: 0755 & 022 is 0 and passes, while
    // 0770 & 022 is 020 and fails. The socket folder check above is stricter and refuses any such
    // bit.
    const struct {
        mode_t mode;
        uid_t owner;
        FolderFault expected;
    } cases[] = {
        {S_IFDIR | 0700, me, FolderFault::None},   {S_IFDIR | 0755, me, FolderFault::None},
        {S_IFDIR | 0770, me, FolderFault::ModeTooWide}, {S_IFDIR | 01777, me, FolderFault::ModeTooWide},
        {S_IFDIR | 0700, 0, FolderFault::WrongOwner},   {S_IFREG | 0700, me, FolderFault::NotDirectory},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckRuntimeFolderStatus(StatusOf(c.mode, c.owner), me), c.expected) << std::oct << c.mode;
    // A folder everyone can write in is accepted as a parent with the sticky bit, which stops
    // others from renaming or removing entries they do not own. That holds with root as owner, but
    // not with another ordinary user.
    const struct {
        mode_t mode;
        uid_t owner;
        bool safe;
    } parents[] = {
        {S_IFDIR | 01777, 0, true}, {S_IFDIR | 0777, 0, false}, {S_IFDIR | 0755, me, true},
        {S_IFDIR | 01777, me + 1, false}, {S_IFREG | 0600, me, false},
    };
    for (const auto& c : parents) EXPECT_EQ(IsSafeParentFolder(StatusOf(c.mode, c.owner), me), c.safe) << std::oct << c.mode;
}

// The runtime folder when it is trusted; else one private folder in the temporary folder, the same for
// every process of the user (recorded), and a new one when the recorded one was taken over.
TEST(SocketFolder, DefaultIsInATrustedRuntimeFolderElseARecordedPrivateOne) {
    // The temporary and state folders are redirected so that the test neither reads nor changes
    // the user's own record. The variables are declared after the folders, so they are restored
    // before the folders are deleted.
    TestFolder runtime, temporary, state;
    ScopedVariable tmpdir("TMPDIR", temporary.Path().c_str());
    ScopedVariable stateHome("XDG_STATE_HOME", state.Path().c_str());
    {
        ScopedVariable set("XDG_RUNTIME_DIR", runtime.Path().c_str());
        EXPECT_EQ(DefaultSocketFolder(), runtime / "quiltpage");
    }
    ::chmod(runtime.Path().c_str(), 0777);
    std::string first;
    // Three unusable runtime folders: one open to all, a relative path and none. Each must lead to
    // the same recorded folder.
    for (const char* value : {runtime.Path().c_str(), "relative/run", static_cast<const char*>(nullptr)}) {
        ScopedVariable set("XDG_RUNTIME_DIR", value);
        const std::string folder = DefaultSocketFolder();
        if (first.empty()) first = folder;
        EXPECT_EQ(folder, first) << "one folder for every start";
    }
    const std::string prefix = temporary / ("quiltpage-" + std::to_string(::geteuid()) + "-");
    // rfind from position 0 is a starts-with test. For user 1000 the name begins with
    // "quiltpage-1000-", and what follows is left open.
    EXPECT_EQ(first.rfind(prefix, 0), 0u) << first;
    EXPECT_EQ(ModeOf(first), 0700u);

    // Widened by someone: not trusted again, a fresh one is made and recorded.
    ::chmod(first.c_str(), 0777);
    // After the loop the variable is back to what the environment had, perhaps a usable runtime
    // folder, which would bypass the fallback.
    ScopedVariable unset("XDG_RUNTIME_DIR", nullptr);
    const std::string second = DefaultSocketFolder();
    EXPECT_NE(second, first);
    EXPECT_EQ(second.rfind(prefix, 0), 0u) << second;
    // A second call must return the replacement, which shows that the record was updated.
    EXPECT_EQ(DefaultSocketFolder(), second);

    // A temporary folder others can rename in is no place for it.
    ::chmod(temporary.Path().c_str(), 0777);
    EXPECT_EQ(DefaultSocketFolder(), "");
}

}  // namespace
}  // namespace device
