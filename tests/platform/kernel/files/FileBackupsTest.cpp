/*
 * Checks how backup copies are named and which are given up when there are too many. An entry is
 * just a name and a size in bytes, and its age comes from the time stamp in the name, so no case
 * needs a file on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/kernel/files/FileBackups.h"

namespace {

using device::BackupEntry;
using device::BackupsToDrop;

// Version("a", 1, 10) gives "a.20260101-120000.010". The zero padding makes the versions of one
// file sort by time.
std::string Version(const std::string& file, int day, int millisecond = 0) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, ".202601%02d-120000.%03d", day, millisecond);
    return file + stamp;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileBackups, ANameShowsTheFileAndTheTime) {
    // 2026-01-02 03:04:05.678 UTC; the name shows local time, so only its shape is fixed here.
    const std::string name = device::BackupName("page.html", 1767323045678);
    ASSERT_EQ(name.size(), std::string("page.html.20260102-030405.678").size());
    EXPECT_EQ(name.substr(0, 10), "page.html.");
    EXPECT_EQ(name.substr(name.size() - 4), ".678");
    EXPECT_EQ(BackupsToDrop({{name, 1}}, 1, 10), std::vector<std::string>{}) << "read back as a backup";
}

TEST(FileBackups, WhatTheLimitsDrop) {
    struct Case {
        const char* name;
        std::vector<BackupEntry> entries;
        std::size_t perFile;
        std::uint64_t inAll;
        std::vector<std::string> dropped;
    };
    // A limit may be reached but not passed: three entries of 4 bytes make 12 against 8, and
    // dropping the oldest leaves exactly 8. Names without the stamp's shape, or with no file name
    // before it, are neither dropped nor counted, or their 50 bytes would break the limit of 10.
    const Case cases[] = {
        {"within the limits", {{Version("a", 1), 5}, {Version("a", 2), 5}}, 2, 10, {}},
        {"beyond the versions of a file: the oldest go",
         {{Version("a", 3), 1}, {Version("a", 1), 1}, {Version("a", 2), 1}, {Version("b", 1), 1}},
         2, 100, {Version("a", 1)}},
        {"the milliseconds order versions of one second",
         {{Version("a", 1, 2), 1}, {Version("a", 1, 10), 1}, {Version("a", 1, 1), 1}}, 2, 100,
         {Version("a", 1, 1)}},
        {"beyond the bytes in all: the oldest of any file go",
         {{Version("a", 1), 4}, {Version("b", 2), 4}, {Version("a", 3), 4}}, 20, 8, {Version("a", 1)}},
        {"one newer file too large for the rest",
         {{Version("a", 1), 1}, {Version("b", 2), 9}}, 20, 9, {Version("a", 1)}},
        {"names of other files are left alone",
         {{"notes.txt", 50}, {"a.2026010-120000.000", 50}, {"a.20260101x120000.000", 50}, {Version("", 1), 50},
          {Version("a", 1), 1}},
         1, 10, {}},
        {"a file name with dots", {{Version("my.page.html", 1), 1}, {Version("my.page.html", 2), 1}}, 1, 10,
         {Version("my.page.html", 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order of the returned names is left open, so both sides are sorted.
        EXPECT_EQ(Sorted(BackupsToDrop(c.entries, c.perFile, c.inAll)), Sorted(c.dropped));
    }
}

}  // namespace
