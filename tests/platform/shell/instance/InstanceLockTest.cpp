/*
 * Checks that an InstanceLock on a path excludes other holders, in the same process and in a
 * forked one, and that it can be taken again after Release or after the holder's process ends. The
 * last test puts a symbolic link where the lock file belongs.
 */
#include "platform/shell/instance/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestFolder.h"

namespace device {
namespace {

using namespace std::chrono_literals;
using testing::TestFolder;

TEST(InstanceLock, OneHolderAtATimeUntilReleased) {
    TestFolder folder;
    InstanceLock first;
    InstanceLock second;
    ASSERT_TRUE(first.Acquire(folder / "lock", 0ms));
    // Both objects live in one process, so the lock has to conflict per object; POSIX record
    // locks, which belong to the process, would let this through.
    EXPECT_FALSE(second.Acquire(folder / "lock", 20ms));
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_TRUE(second.Acquire(folder / "lock", 0ms));
}

TEST(InstanceLock, ALockOfAProcessThatEndsIsFreed) {
    TestFolder folder;
    // The child reports on ready whether it got the lock, then blocks on go, so it surely still
    // holds the lock during the parent's first attempt.
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock held;
        char ok = held.Acquire(folder / "lock", 0ms) ? 1 : 0;
        (void)!::write(ready[1], &ok, 1);
        (void)!::read(go[0], &ok, 1);
        ::_exit(0);  // without releasing: the kernel must
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    InstanceLock waiting;
    EXPECT_FALSE(waiting.Acquire(folder / "lock", 0ms));
    (void)!::write(go[1], &ok, 1);
    // The child may still be exiting after it is told to go, hence a wait instead of 0ms.
    EXPECT_TRUE(waiting.Acquire(folder / "lock", 5s));
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

TEST(InstanceLock, DoesNotFollowALinkPlantedAsTheLockFile) {
    TestFolder folder;
    ASSERT_EQ(::symlink((folder / "elsewhere").c_str(), (folder / "lock").c_str()), 0);
    InstanceLock lock;
    EXPECT_FALSE(lock.Acquire(folder / "lock", 0ms));
    // Opening through the dangling link with creation allowed would have made its target, so the
    // target must still be absent.
    EXPECT_NE(::access((folder / "elsewhere").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace device
