// The folder and name parts of host paths, which the file calls, the saves and the settings store share.
#include <gtest/gtest.h>

#include "platform/kernel/files/HostPaths.h"

namespace {

struct PathParts {
    const char* path;
    const char* folder;
    const char* name;
};

TEST(HostPathsTest, FolderAndNameOfAHostPath) {
    const PathParts cases[] = {
        {"notes.txt", ".", "notes.txt"},
        {"/notes.txt", "/", "notes.txt"},
        {"/", "/", ""},
        {"/home/me/notes.txt", "/home/me", "notes.txt"},
        {"docs/", "docs", ""},
        {"a/b/.hidden", "a/b", ".hidden"},
        {"", ".", ""},
    };
    for (const PathParts& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(device::FolderOf(c.path), c.folder);
        EXPECT_EQ(device::NameOf(c.path), c.name);
    }
}

}  // namespace
