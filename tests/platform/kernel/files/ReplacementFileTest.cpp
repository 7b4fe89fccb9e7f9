#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/platform/kernel/KernelTestFolder.h"
#include "platform/api/kernel.h"
#include "platform/kernel/faults/FaultInjection.h"

using kerneltest::ModeOf;
using kerneltest::ReadHostFile;
using kerneltest::TestFolder;
using kerneltest::WriteHostFile;

namespace {

bool WriteAll(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
}

// Names in the folder that are neither the target nor expected: leftovers of a replacement.
int TemporaryFiles(const TestFolder& folder) {
    int count = 0;
    std::string listing = folder.Listing();
    for (std::size_t at = listing.find(".tmp\n"); at != std::string::npos; at = listing.find(".tmp\n", at + 1)) ++count;
    return count;
}

class ReplacementFileTest : public ::testing::Test {
protected:
    TestFolder folder;
};

}  // namespace

TEST_F(ReplacementFileTest, NewTargetAppearsOnlyAtCommitWithTheDefaultMode) {
    HANDLE file = CreateReplacementFileW(folder.Platform("new.html").c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteAll(file, "<p>\r\n"));
    EXPECT_EQ(::access(folder.Host("new.html").c_str(), F_OK), -1);
    EXPECT_EQ(TemporaryFiles(folder), 1);  // the temporary sits beside the target
    EXPECT_TRUE(CommitReplacementFile(file));
    EXPECT_EQ(ReadHostFile(folder.Host("new.html")), "<p>\r\n");
    EXPECT_EQ(TemporaryFiles(folder), 0);
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(folder.Host("new.html")), 0666 & ~mask);
    // The handle is gone after the commit.
    EXPECT_FALSE(CloseHandle(file));
}

TEST_F(ReplacementFileTest, TargetWithTheLongestNameAllowed) {
    const std::string name = std::string(250, 'n') + ".html";
    HANDLE file = CreateReplacementFileW(folder.Platform(name).c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    EXPECT_TRUE(WriteAll(file, "x"));
    EXPECT_TRUE(CommitReplacementFile(file));
    EXPECT_EQ(ReadHostFile(folder.Host(name)), "x");
}

TEST_F(ReplacementFileTest, ExistingTargetKeepsItsPermissions) {
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}}) {
        WriteHostFile(folder.Host("doc.txt"), "old");
        ::chmod(folder.Host("doc.txt").c_str(), mode);
        HANDLE file = CreateReplacementFileW(folder.Platform("doc.txt").c_str());
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(WriteAll(file, "new"));
        EXPECT_EQ(ReadHostFile(folder.Host("doc.txt")), "old");
        EXPECT_TRUE(CommitReplacementFile(file));
        EXPECT_EQ(ReadHostFile(folder.Host("doc.txt")), "new");
        EXPECT_EQ(ModeOf(folder.Host("doc.txt")), mode);
    }
}

TEST_F(ReplacementFileTest, RootKeepsTheOwnerOfSomeoneElsesFile) {
    if (!kerneltest::RunningAsRoot()) GTEST_SKIP() << "only root can give a file away";
    WriteHostFile(folder.Host("theirs.html"), "old");
    ASSERT_EQ(::chown(folder.Host("theirs.html").c_str(), 12345, 23456), 0);
    HANDLE file = CreateReplacementFileW(folder.Platform("theirs.html").c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteAll(file, "new"));
    EXPECT_TRUE(CommitReplacementFile(file));
    struct stat info {};
    ASSERT_EQ(::stat(folder.Host("theirs.html").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 23456u);
}

TEST_F(ReplacementFileTest, WritesThroughASymbolicLinkChain) {
    ::mkdir(folder.Host("real").c_str(), 0755);
    WriteHostFile(folder.Host("real/page.html"), "old");
    ::chmod(folder.Host("real/page.html").c_str(), 0604);
    ::symlink("real/page.html", folder.Host("hop").c_str());  // relative link
    ::symlink(folder.Host("hop").c_str(), folder.Host("link.html").c_str());

    HANDLE file = CreateReplacementFileW(folder.Platform("link.html").c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteAll(file, "through"));
    EXPECT_TRUE(CommitReplacementFile(file));

    struct stat info {};
    ASSERT_EQ(::lstat(folder.Host("link.html").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::lstat(folder.Host("hop").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadHostFile(folder.Host("real/page.html")), "through");
    EXPECT_EQ(ModeOf(folder.Host("real/page.html")), 0604u);
}

TEST_F(ReplacementFileTest, AStrangersLinkInASharedStickyFolderIsNotFollowed) {
    if (!kerneltest::RunningAsRoot()) GTEST_SKIP() << "only root can leave a link owned by someone else";
    ::mkdir(folder.Host("shared").c_str(), 0700);
    ::chmod(folder.Host("shared").c_str(), 01777);
    WriteHostFile(folder.Host("mine.txt"), "precious");
    struct Case {
        const char* name;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"stranger.html", 12345, false},
        {"own.html", ::geteuid(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string link = folder.Host(std::string("shared/") + c.name);
        ASSERT_EQ(::symlink(folder.Host("mine.txt").c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        HANDLE file = CreateReplacementFileW(folder.Platform(std::string("shared/") + c.name).c_str());
        if (!c.followed) {
            EXPECT_EQ(file, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
            EXPECT_EQ(ReadHostFile(folder.Host("mine.txt")), "precious");
            continue;
        }
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(WriteAll(file, "saved"));
        EXPECT_TRUE(CommitReplacementFile(file));
        EXPECT_EQ(ReadHostFile(folder.Host("mine.txt")), "saved");
    }
    EXPECT_EQ(TemporaryFiles(folder), 0);
}

TEST_F(ReplacementFileTest, DanglingLinkGetsItsFileAndALoopIsRefused) {
    ::symlink("later.html", folder.Host("dangling.html").c_str());
    HANDLE file = CreateReplacementFileW(folder.Platform("dangling.html").c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteAll(file, "made"));
    EXPECT_TRUE(CommitReplacementFile(file));
    EXPECT_EQ(ReadHostFile(folder.Host("later.html")), "made");

    ::symlink("loop-b", folder.Host("loop-a").c_str());
    ::symlink("loop-a", folder.Host("loop-b").c_str());
    EXPECT_EQ(CreateReplacementFileW(folder.Platform("loop-a").c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_CANT_RESOLVE_FILENAME);
}

TEST_F(ReplacementFileTest, EveryFailureLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* name;
        void (*arm)();
        bool writeFails;
        DWORD error;
    };
    const Case cases[] = {
        {"write fails", [] { device::FailNthWrite(2, ERROR_DISK_FULL); }, true, ERROR_DISK_FULL},
        {"commit fails", [] { device::FailNextCommit(ERROR_WRITE_FAULT); }, false, ERROR_WRITE_FAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHostFile(folder.Host("keep.html"), "precious");
        HANDLE file = CreateReplacementFileW(folder.Platform("keep.html").c_str());
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        c.arm();
        EXPECT_TRUE(WriteAll(file, "part one, "));
        bool wrote = WriteAll(file, "part two");
        EXPECT_EQ(wrote, !c.writeFails);
        if (wrote) {
            EXPECT_FALSE(CommitReplacementFile(file));
            EXPECT_EQ(GetLastError(), c.error);
        } else {
            EXPECT_EQ(GetLastError(), c.error);
            AbandonReplacementFile(file);
        }
        device::ResetFaultInjection();
        EXPECT_EQ(ReadHostFile(folder.Host("keep.html")), "precious");
        EXPECT_EQ(TemporaryFiles(folder), 0);
    }
}

TEST_F(ReplacementFileTest, ClosingWithoutCommitAbandons) {
    WriteHostFile(folder.Host("keep.html"), "precious");
    HANDLE file = CreateReplacementFileW(folder.Platform("keep.html").c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteAll(file, "scratch"));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(ReadHostFile(folder.Host("keep.html")), "precious");
    EXPECT_EQ(TemporaryFiles(folder), 0);
    EXPECT_FALSE(CommitReplacementFile(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ReplacementFileTest, UnusableTargetsAreRefused) {
    ::mkdir(folder.Host("dir").c_str(), 0755);
    struct Case {
        std::u16string target;
        DWORD error;
    };
    const Case cases[] = {
        {folder.Platform("missing\\file.html"), ERROR_PATH_NOT_FOUND},
        {folder.Platform("dir"), ERROR_ACCESS_DENIED},
        {u"", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CreateReplacementFileW(c.target.c_str()), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A plain file handle is not a replacement.
    HANDLE plain = CreateFileW(folder.Platform("plain").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(CommitReplacementFile(plain));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(CloseHandle(plain));
}

TEST_F(ReplacementFileTest, ReadOnlyTargetIsRefusedUnlessRoot) {
    if (kerneltest::RunningAsRoot()) GTEST_SKIP() << "root may write any file";
    WriteHostFile(folder.Host("ro.html"), "old");
    ::chmod(folder.Host("ro.html").c_str(), 0444);
    EXPECT_EQ(CreateReplacementFileW(folder.Platform("ro.html").c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadHostFile(folder.Host("ro.html")), "old");
}

TEST_F(ReplacementFileTest, RealFullDiskLeavesTheOldFile) {
    if (!kerneltest::RunningAsRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    std::string disk = folder.Host("disk");
    ::mkdir(disk.c_str(), 0755);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount(path.c_str()); }
    } unmount{disk};
    WriteHostFile(disk + "/doc.html", std::string(16 * 1024, 'o'));
    std::u16string target = folder.Platform("disk\\doc.html");

    HANDLE file = CreateReplacementFileW(target.c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::string chunk(8 * 1024, 'n');
    bool failed = false;
    for (int i = 0; i < 32 && !failed; ++i) failed = !WriteAll(file, chunk);
    EXPECT_TRUE(failed);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    AbandonReplacementFile(file);
    EXPECT_EQ(ReadHostFile(disk + "/doc.html"), std::string(16 * 1024, 'o'));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk), std::filesystem::directory_iterator()), 1);
}
