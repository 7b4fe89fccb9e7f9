/*
 * Checks that a save through a replacement handle either puts the complete new text in the target
 * or leaves the old file as it was. A test opens a handle for a target path, writes to it, then
 * commits, abandons or closes it, and afterwards looks at the host folder directly for contents,
 * modes, links and stray names. The fixture keeps the targets in one folder and points
 * XDG_STATE_HOME at another, where the device puts its private copies and backups. Injected faults
 * are armed shortly before the step they should hit and reset afterwards, so that they do not
 * reach a later save.
 */
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/platform/kernel/KernelTestFolder.h"
#include "platform/api/kernel.h"
#include "platform/kernel/faults/FaultInjection.h"

using kerneltest::ModeOf;
using kerneltest::ReadHostFile;
using kerneltest::TestFolder;
using kerneltest::WriteHostFile;

namespace {

// A short write counts as a failure too, so true means that all the bytes were accepted. The
// handle stays open either way; ending it is up to the caller.
bool WriteAll(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
}

// Names in the folder that are neither the target nor expected: leftovers of a replacement.
int TemporaryFiles(const TestFolder& folder) {
    // Counts by suffix alone: the listing has one name per line, so ".tmp\n" matches where a name
    // ends in .tmp. A listing of "a.tmp\nb.html\nc.tmp\n" gives 2.
    int count = 0;
    std::string listing = folder.Listing();
    for (std::size_t at = listing.find(".tmp\n"); at != std::string::npos; at = listing.find(".tmp\n", at + 1)) ++count;
    return count;
}

// Gives each test a fresh pair of folders and puts the environment back afterwards. The variable
// is changed for the whole process, so a test that skipped the restore would redirect the state
// folder of the tests after it.
class ReplacementFileTest : public ::testing::Test {
protected:
    // The device's own files (private copies, backups) go to a state folder of the test's.
    void SetUp() override {
        // The old value is copied at once, because the setenv below may invalidate the pointer
        // that getenv returned. An empty optional means the variable was not set, which differs
        // from being set to an empty string.
        const char* before = std::getenv("XDG_STATE_HOME");
        savedState = before ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
    }
    // An unset variable is removed again rather than set to an empty string, so later tests see
    // the environment they would have seen without this one.
    void TearDown() override {
        if (savedState)
            ::setenv("XDG_STATE_HOME", savedState->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    // What the device keeps in its state folder: "NAME" lines, "backups/NAME" for each backup.
    std::string StateFiles() const {
        // A missing root gives an empty string, the same result as a root that holds nothing but
        // folders. Callers can therefore compare with "" whether or not the device has made its
        // folder.
        std::string out;
        std::set<std::string> names;
        const std::string root = state.Path() + "/quiltpage";
        if (!std::filesystem::exists(root)) return out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (!entry.is_directory()) names.insert(std::filesystem::relative(entry.path(), root).string());
        // The set has sorted the names; the directory iterator promises no order, and the result
        // has to be comparable as one string.
        for (const auto& name : names) out += name + "\n";
        return out;
    }
    // Returns full host paths in whatever order the directory yields them, so a caller that relies
    // on positions must sort first. No backups folder gives an empty vector.
    std::vector<std::string> Backups() const {
        std::vector<std::string> names;
        const std::string folder = state.Path() + "/quiltpage/backups";
        if (std::filesystem::exists(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().string());
        return names;
    }

    // Targets and device files live in separate folders, so a listing of this one shows just what
    // a save left beside its target.
    TestFolder folder;
    TestFolder state;
    std::optional<std::string> savedState;
};

std::size_t OpenDescriptors() {
    // The iterator's own descriptor on /proc/self/fd is included in the count. That cancels out
    // when two results are compared, but a single result is not an exact number of descriptors in
    // use elsewhere.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                  std::filesystem::directory_iterator()));
}

// Saves `bytes` over the file, the commit failing at `step` when one is given; the commit's result.
bool SaveAt(const std::u16string& target, const std::string& bytes, std::optional<device::CommitStep> step = std::nullopt,
            DWORD flags = 0) {
    HANDLE file = CreateReplacementFileExW(target.c_str(), flags);
    if (file == INVALID_HANDLE_VALUE) return false;
    if (!WriteAll(file, bytes)) {
        // After a failed write there is nothing worth committing, and the handle has to be ended
        // here because the caller never sees it.
        AbandonReplacementFile(file);
        return false;
    }
    // Armed after the writes, right before the commit it is meant for. A failed commit needs no
    // abandon after it: SavesLeaveNoDescriptorOpen counts descriptors across such failures.
    if (step) device::FailCommitStep(*step, ERROR_DISK_FULL);
    const bool committed = CommitReplacementFile(file) != FALSE;
    // Also clears a fault that the commit did not reach, which would otherwise hit the next save.
    device::ResetFaultInjection();
    return committed;
}

// Does the same for a name inside a test folder, which is first turned into the platform's form of
// the path.
bool Save(const TestFolder& folder, const std::string& name, const std::string& bytes,
          std::optional<device::CommitStep> step = std::nullopt, DWORD flags = 0) {
    return SaveAt(folder.Platform(name), bytes, step, flags);
}

}  // namespace

TEST_F(ReplacementFileTest, NewTargetAppearsOnlyAtCommitWithTheDefaultMode) {
    HANDLE file = CreateReplacementFileW(folder.Platform("new.html").c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteAll(file, "<p>\r\n"));
    // While the handle is open the target name must not exist, so another program cannot see a
    // half-written page.
    EXPECT_EQ(::access(folder.Host("new.html").c_str(), F_OK), -1);
    // The new file has no name while it is written: a crash now leaves nothing behind.
    EXPECT_EQ(folder.Listing(), "");
    EXPECT_TRUE(CommitReplacementFile(file));
    EXPECT_EQ(ReadHostFile(folder.Host("new.html")), "<p>\r\n");
    EXPECT_EQ(TemporaryFiles(folder), 0);
    // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the expected mode is 0666 & ~022 = 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(folder.Host("new.html")), 0666 & ~mask);
    // The handle is gone after the commit.
    EXPECT_FALSE(CloseHandle(file));
}

TEST_F(ReplacementFileTest, TargetWithTheLongestNameAllowed) {
    // 250 letters and the five of ".html" make 255 bytes, the usual limit for one name on Linux. A
    // temporary name built by adding to the target's name would not fit, so this case fails if a
    // save depends on one.
    const std::string name = std::string(250, 'n') + ".html";
    HANDLE file = CreateReplacementFileW(folder.Platform(name).c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    EXPECT_TRUE(WriteAll(file, "x"));
    EXPECT_TRUE(CommitReplacementFile(file));
    EXPECT_EQ(ReadHostFile(folder.Host(name)), "x");
}

TEST_F(ReplacementFileTest, ExistingTargetKeepsItsPermissions) {
    // Under the common mask of 022 a new file would get 0644, which is none of these modes, so a
    // commit that forgot to carry the old mode over would show.
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}}) {
        WriteHostFile(folder.Host("doc.txt"), "old");
        ::chmod(folder.Host("doc.txt").c_str(), mode);
        HANDLE file = CreateReplacementFileW(folder.Platform("doc.txt").c_str());
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(WriteAll(file, "new"));
        // The text is already written to the handle here, yet a reader of the target must still
        // get the old version until the commit.
        EXPECT_EQ(ReadHostFile(folder.Host("doc.txt")), "old");
        EXPECT_TRUE(CommitReplacementFile(file));
        EXPECT_EQ(ReadHostFile(folder.Host("doc.txt")), "new");
        EXPECT_EQ(ModeOf(folder.Host("doc.txt")), mode);
    }
}

TEST_F(ReplacementFileTest, RootKeepsTheOwnerOfSomeoneElsesFile) {
    if (!kerneltest::RunningAsRoot()) GTEST_SKIP() << "only root can give a file away";
    WriteHostFile(folder.Host("theirs.html"), "old");
    // Numeric ids need no matching accounts. Both differ from root's 0, so a replacement left with
    // the saving process's own owner would be noticed.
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

// The chain is link.html to hop by an absolute path, then hop to real/page.html by a relative one.
// The relative step has to be resolved against the folder that holds hop, not against the current
// directory.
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
    // lstat looks at the link itself. A rename onto link.html instead of onto the file at the end
    // of the chain would leave a regular file here and the old text in real/page.html.
    ASSERT_EQ(::lstat(folder.Host("link.html").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::lstat(folder.Host("hop").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadHostFile(folder.Host("real/page.html")), "through");
    EXPECT_EQ(ModeOf(folder.Host("real/page.html")), 0604u);
}

// Whose links are followed where, as the kernel's protected-symlinks rule has it: in a folder that is
// both sticky and world-writable, only a link of our own or of the folder's owner.
TEST_F(ReplacementFileTest, LinksInSharedFoldersFollowTheProtectedLinksRule) {
    if (!kerneltest::RunningAsRoot()) GTEST_SKIP() << "only root can leave links owned by someone else";
    constexpr uid_t Stranger = 12345, FolderOwner = 23456;
    WriteHostFile(folder.Host("mine.txt"), "precious");
    // Mode 01777 is both sticky and world-writable, and there the link's owner decides. The others
    // lack one half of the condition: 00777 has no sticky bit, 01755 and 01770 give no write
    // permission to others, so even a stranger's link is followed.
    struct Case {
        mode_t folderMode;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {01777, Stranger, false}, {01777, ::geteuid(), true}, {01777, FolderOwner, true},
        {00777, Stranger, true},  {01755, Stranger, true},    {00755, Stranger, true},
        {01770, Stranger, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.folderMode << " link of " << std::dec << c.linkOwner);
        const std::string shared = "shared" + std::to_string(++n);
        // The final mode is set by the chmod further down, not here, because mkdir applies the
        // umask: 0777 under a mask of 022 would become 0755 and the case would test another rule.
        ASSERT_EQ(::mkdir(folder.Host(shared).c_str(), 0700), 0);
        const std::string link = folder.Host(shared + "/page.html");
        ASSERT_EQ(::symlink(folder.Host("mine.txt").c_str(), link.c_str()), 0);
        // lchown changes the owner of the link; chown would follow it and give away mine.txt
        // instead.
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(::chown(folder.Host(shared).c_str(), FolderOwner, FolderOwner), 0);
        ASSERT_EQ(::chmod(folder.Host(shared).c_str(), c.folderMode), 0);
        HANDLE file = CreateReplacementFileW(folder.Platform(shared + "\\page.html").c_str());
        if (!c.followed) {
            EXPECT_EQ(file, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
            // This holds because the refused case comes first. The cases after it save over
            // mine.txt through their links, so a refused case placed later would have to expect
            // the text of the last save.
            EXPECT_EQ(ReadHostFile(folder.Host("mine.txt")), "precious");
            continue;
        }
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(WriteAll(file, "saved " + std::to_string(n)));
        EXPECT_TRUE(CommitReplacementFile(file));
        // The case number is part of the text, so a save that did nothing cannot pass on what the
        // previous case wrote.
        EXPECT_EQ(ReadHostFile(folder.Host("mine.txt")), "saved " + std::to_string(n));
    }
    EXPECT_EQ(TemporaryFiles(folder), 0);
}

// Forty is also the number of links Linux itself follows in one path lookup, so a path that opens
// normally can be saved as well.
TEST_F(ReplacementFileTest, FortyLinksAreFollowedAndTheFortyFirstIsRefused) {
    for (int chain : {40, 41}) {
        SCOPED_TRACE(chain);
        const std::string prefix = "c" + std::to_string(chain) + "-";
        WriteHostFile(folder.Host(prefix + "end"), "old");
        for (int i = 1; i <= chain; ++i) {
            // Link i points to link i + 1 and the last one to the file: c40-1 to c40-2 and so on
            // up to c40-40, which points to c40-end. The names are relative and may be made before
            // the name they point to exists.
            const std::string next = i == chain ? prefix + "end" : prefix + std::to_string(i + 1);
            ASSERT_EQ(::symlink(next.c_str(), folder.Host(prefix + std::to_string(i)).c_str()), 0);
        }
        HANDLE file = CreateReplacementFileW(folder.Platform(prefix + "1").c_str());
        if (chain == 41) {
            EXPECT_EQ(file, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), ERROR_CANT_RESOLVE_FILENAME);
            continue;
        }
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(WriteAll(file, "new"));
        EXPECT_TRUE(CommitReplacementFile(file));
        EXPECT_EQ(ReadHostFile(folder.Host(prefix + "end")), "new");
    }
}

TEST_F(ReplacementFileTest, DanglingLinkGetsItsFileAndALoopIsRefused) {
    ::symlink("later.html", folder.Host("dangling.html").c_str());
    // The link's target does not exist yet. The save must create later.html, the name the link
    // gives, and not fail for want of an old file.
    HANDLE file = CreateReplacementFileW(folder.Platform("dangling.html").c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteAll(file, "made"));
    EXPECT_TRUE(CommitReplacementFile(file));
    EXPECT_EQ(ReadHostFile(folder.Host("later.html")), "made");

    ::symlink("loop-b", folder.Host("loop-a").c_str());
    ::symlink("loop-a", folder.Host("loop-b").c_str());
    // The two links point at each other, so no file is ever reached; the result is the same error
    // as for a chain that is too long.
    EXPECT_EQ(CreateReplacementFileW(folder.Platform("loop-a").c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_CANT_RESOLVE_FILENAME);
}

TEST_F(ReplacementFileTest, EveryFailureLeavesTheOldFileAndNoTemporary) {
    struct Case {
        const char* name;
        // Arms the fault after the handle is open. The lambdas capture nothing and so convert to
        // plain function pointers.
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
        // Writes are counted from here: with FailNthWrite(2) "part one, " goes through and "part
        // two" fails, so the failure comes when the new file already has some bytes.
        c.arm();
        EXPECT_TRUE(WriteAll(file, "part one, "));
        bool wrote = WriteAll(file, "part two");
        EXPECT_EQ(wrote, !c.writeFails);
        // The two failures end differently. A failed commit has finished with the handle, while
        // after a failed write it is still open and must be abandoned.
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
    // The close has ended the handle, so a late commit must be refused and cannot bring the
    // scratch text back.
    EXPECT_FALSE(CommitReplacementFile(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ReplacementFileTest, UnusableTargetsAreRefused) {
    ::mkdir(folder.Host("dir").c_str(), 0755);
    struct Case {
        std::u16string target;
        DWORD error;
    };
    // A missing parent folder, a folder as the target and an empty path. All of them must be
    // refused at the open, before a caller has written anything.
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
    // The refused commit must leave a handle of another kind open and usable, which this
    // successful close shows.
    EXPECT_TRUE(CloseHandle(plain));
}

TEST_F(ReplacementFileTest, ReadOnlyTargetIsRefusedUnlessRoot) {
    if (kerneltest::RunningAsRoot()) GTEST_SKIP() << "root may write any file";
    WriteHostFile(folder.Host("ro.html"), "old");
    ::chmod(folder.Host("ro.html").c_str(), 0444);
    // The folder is writable, so a rename could replace the file in spite of its mode. The refusal
    // must therefore come from the file's own permissions, checked when the handle is opened.
    EXPECT_EQ(CreateReplacementFileW(folder.Platform("ro.html").c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadHostFile(folder.Host("ro.html")), "old");
}

TEST_F(ReplacementFileTest, RealFullDiskLeavesTheOldFile) {
    if (!kerneltest::RunningAsRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    std::string disk = folder.Host("disk");
    ::mkdir(disk.c_str(), 0755);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    // Unmounts on every way out of the test, including the return inside a failed ASSERT. It is a
    // local, so it runs before the fixture's folders are destroyed, which could not remove a
    // mounted folder.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount(path.c_str()); }
    } unmount{disk};
    // Takes 16 of the 64 KiB, leaving room for at most six chunks of 8 KiB for the new text.
    WriteHostFile(disk + "/doc.html", std::string(16 * 1024, 'o'));
    std::u16string target = folder.Platform("disk\\doc.html");

    HANDLE file = CreateReplacementFileW(target.c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::string chunk(8 * 1024, 'n');
    bool failed = false;
    // Up to 32 chunks make 256 KiB, far more than the disk holds, so a write has to fail. The loop
    // stops at the first failure, so no later write can change the error checked below.
    for (int i = 0; i < 32 && !failed; ++i) failed = !WriteAll(file, chunk);
    EXPECT_TRUE(failed);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    AbandonReplacementFile(file);
    EXPECT_EQ(ReadHostFile(disk + "/doc.html"), std::string(16 * 1024, 'o'));
    // One entry, doc.html itself: the partly written new file must be gone from the disk.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk), std::filesystem::directory_iterator()), 1);
}

// Each step of the commit that can fail: the old file stays, and nothing of the new one is left,
// whether the file is replaced by a rename or, having another link, written in place.
TEST_F(ReplacementFileTest, AFailedCommitStepLeavesTheOldFileAndNothingElse) {
    using device::CommitStep;
    struct Case {
        const char* name;
        CommitStep step;
        // Gives keep.html a second name, which makes the commit write into the existing file
        // instead of renaming over it.
        bool linked;
    } cases[] = {
        {"flush", CommitStep::Flush, false},       {"mode change", CommitStep::ModeChange, false},
        {"rename", CommitStep::Rename, false},     {"close", CommitStep::Close, false},
        {"in place: flush", CommitStep::Flush, true}, {"in place: close", CommitStep::Close, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder. A leftover other.html from a linked case would
        // otherwise spoil the listing and the link made below.
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directory(folder.Path());
        WriteHostFile(folder.Host("keep.html"), "precious");
        if (c.linked) ::link(folder.Host("keep.html").c_str(), folder.Host("other.html").c_str());
        HANDLE file = CreateReplacementFileW(folder.Platform("keep.html").c_str());
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // The new text has 33 bytes and "precious" 8. When an in-place write is undone, putting
        // the old bytes back is not enough: the file must also be cut to 8, or 25 bytes of the new
        // text would follow them.
        EXPECT_TRUE(WriteAll(file, "the new text, longer than the old"));
        device::FailCommitStep(c.step, ERROR_DISK_FULL);
        EXPECT_FALSE(CommitReplacementFile(file));
        EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
        device::ResetFaultInjection();
        EXPECT_EQ(ReadHostFile(folder.Host("keep.html")), "precious");
        EXPECT_EQ(folder.Listing(), c.linked ? "keep.html\nother.html\n" : "keep.html\n");
        EXPECT_EQ(StateFiles(), "") << "no private copy left once the old bytes are back";
        // The same save without the fault goes through.
        EXPECT_TRUE(Save(folder, "keep.html", "new"));
        EXPECT_EQ(ReadHostFile(folder.Host("keep.html")), "new");
    }
}

TEST_F(ReplacementFileTest, SavesLeaveNoDescriptorOpen) {
    WriteHostFile(folder.Host("page.html"), "old");
    ::link(folder.Host("page.html").c_str(), folder.Host("linked.html").c_str());
    // Taken after the files are made, so that the two counts differ just by what the saves leave
    // open.
    const std::size_t before = OpenDescriptors();
    // A round goes through successful saves, failed commits, a new file with flags and an
    // abandoned handle. The results are not checked here, and over 15 rounds even one lost
    // descriptor per round shows clearly.
    for (int i = 0; i < 15; ++i) {
        Save(folder, "page.html", "text " + std::to_string(i));
        Save(folder, "linked.html", "text " + std::to_string(i));
        Save(folder, "page.html", "fails", device::CommitStep::Close);
        Save(folder, "linked.html", "fails", device::CommitStep::Flush);
        // The name changes with the round because REPLACEMENT_NEW_ONLY refuses one that exists
        // already.
        Save(folder, "new" + std::to_string(i), "x", std::nullopt, REPLACEMENT_NEW_ONLY | REPLACEMENT_KEEP_BACKUP);
        HANDLE abandoned = CreateReplacementFileW(folder.Platform("page.html").c_str());
        AbandonReplacementFile(abandoned);
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

// A file with other names is written in place: every name shows the new text, the file stays one.
TEST_F(ReplacementFileTest, AFileWithOtherLinksIsWrittenInPlace) {
    WriteHostFile(folder.Host("one.html"), "old text");
    ::chmod(folder.Host("one.html").c_str(), 0640);
    ASSERT_EQ(::link(folder.Host("one.html").c_str(), folder.Host("two.html").c_str()), 0);
    struct stat before {};
    ::stat(folder.Host("one.html").c_str(), &before);
    HANDLE file = CreateReplacementFileW(folder.Platform("one.html").c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteAll(file, "new"));
    EXPECT_EQ(ReadHostFile(folder.Host("two.html")), "old text") << "untouched until the commit";
    EXPECT_TRUE(CommitReplacementFile(file));
    struct stat after {};
    ::stat(folder.Host("one.html").c_str(), &after);
    // The same inode proves that the file was written in place. A rename would put a new inode
    // under one.html, leaving two.html with the old text and a link count of 1.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(ModeOf(folder.Host("one.html")), 0640u);
    EXPECT_EQ(ReadHostFile(folder.Host("two.html")), "new");
    EXPECT_EQ(folder.Listing(), "one.html\ntwo.html\n");
    EXPECT_EQ(StateFiles(), "");
}

TEST_F(ReplacementFileTest, NewOnlyNeverReplacesAFile) {
    WriteHostFile(folder.Host("taken.html"), "theirs");
    // A name already taken is refused at the open, which spares the caller the writing.
    EXPECT_EQ(CreateReplacementFileExW(folder.Platform("taken.html").c_str(), REPLACEMENT_NEW_ONLY), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    // A file that takes the name between the open and the commit.
    HANDLE file = CreateReplacementFileExW(folder.Platform("late.html").c_str(), REPLACEMENT_NEW_ONLY);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteAll(file, "mine"));
    WriteHostFile(folder.Host("late.html"), "theirs too");
    // The check at the open is not enough, since the name was free then. The commit itself must
    // refuse to replace a file that has appeared in the meantime.
    EXPECT_FALSE(CommitReplacementFile(file));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadHostFile(folder.Host("late.html")), "theirs too");
    EXPECT_EQ(folder.Listing(), "late.html\ntaken.html\n");
    EXPECT_TRUE(Save(folder, "free.html", "mine", std::nullopt, REPLACEMENT_NEW_ONLY));
    EXPECT_EQ(ReadHostFile(folder.Host("free.html")), "mine");
    EXPECT_EQ(CreateReplacementFileExW(folder.Platform("x").c_str(), 0x100), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// One backup per file and run: of the first replacement of a file this run did not write.
TEST_F(ReplacementFileTest, TheFirstReplacementOfAFileKeepsItsOldBytes) {
    WriteHostFile(folder.Host("theirs.html"), "version 1");
    WriteHostFile(folder.Host("linked.html"), "linked 1");
    ::link(folder.Host("linked.html").c_str(), folder.Host("link2.html").c_str());
    for (const char* name : {"theirs.html", "linked.html"}) {
        // The first save backs up version 1. The second finds a file that this run wrote, so
        // version 2 gets no backup although the flag is given again.
        EXPECT_TRUE(Save(folder, name, "version 2", std::nullopt, REPLACEMENT_KEEP_BACKUP));
        EXPECT_TRUE(Save(folder, name, "version 3", std::nullopt, REPLACEMENT_KEEP_BACKUP));
    }
    // The first save has no old bytes to keep and the second replaces this run's own text, so
    // made.html adds no backup at all.
    EXPECT_TRUE(Save(folder, "made.html", "new", std::nullopt, REPLACEMENT_KEEP_BACKUP));
    EXPECT_TRUE(Save(folder, "made.html", "newer", std::nullopt, REPLACEMENT_KEEP_BACKUP));
    EXPECT_TRUE(Save(folder, "plain.html", "a"));
    WriteHostFile(folder.Host("plain.html"), "rewritten by another program");
    EXPECT_TRUE(Save(folder, "plain.html", "b"));  // no backup asked for

    std::vector<std::string> backups = Backups();
    // The paths share a folder, so the file names decide the order: linked.html comes first and
    // theirs.html second, as the indexes below expect.
    std::sort(backups.begin(), backups.end());
    ASSERT_EQ(backups.size(), 2u);
    // rfind with position 0 tests for a prefix: a backup is named after its file, followed by a
    // dot and more text.
    EXPECT_EQ(std::filesystem::path(backups[0]).filename().string().rfind("linked.html.", 0), 0u);
    EXPECT_EQ(ReadHostFile(backups[0]), "linked 1");
    EXPECT_EQ(ReadHostFile(backups[1]), "version 1");
    struct stat info {};
    ::stat(folder.Host("theirs.html").c_str(), &info);
    EXPECT_EQ(info.st_nlink, 1u) << "a backup is never a second name of the user's file";
    // The linked file was written in place both times, so its second name shows the latest text
    // while the backup keeps the first.
    EXPECT_EQ(ReadHostFile(folder.Host("link2.html")), "version 3");
}

// Where the file system makes no unnamed files, a named temporary beside the target stands in; it
// goes with the commit, an abandon or a failed commit alike.
TEST_F(ReplacementFileTest, WithoutUnnamedFilesANamedTemporaryStandsIn) {
    WriteHostFile(folder.Host("page.html"), "old");
    // Outcome 0 commits, 1 abandons and 2 fails at the rename. The order matters: the last round
    // expects "new 0", the text of the one round that committed.
    for (int outcome = 0; outcome < 3; ++outcome) {
        SCOPED_TRACE(outcome);
        // Has to be armed again in each round, because the reset at the end of the round clears
        // it.
        device::RefuseUnnamedFiles();
        HANDLE file = CreateReplacementFileW(folder.Platform("page.html").c_str());
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(WriteAll(file, "new " + std::to_string(outcome)));
        EXPECT_EQ(TemporaryFiles(folder), 1);
        if (outcome == 0) {
            EXPECT_TRUE(CommitReplacementFile(file));
            EXPECT_EQ(ReadHostFile(folder.Host("page.html")), "new 0");
        } else if (outcome == 1) {
            AbandonReplacementFile(file);
        } else {
            device::FailCommitStep(device::CommitStep::Rename);
            EXPECT_FALSE(CommitReplacementFile(file));
            EXPECT_EQ(ReadHostFile(folder.Host("page.html")), "new 0");
        }
        device::ResetFaultInjection();
        EXPECT_EQ(folder.Listing(), "page.html\n");
    }
}

// As a user who is not root (root writes any folder): a writable file in a folder the user cannot
// write is written in place; without a state folder for the private copy it is refused, untouched.
// The child process takes that user's identity; its exit code names what went wrong.
enum LockedFolderBroken { NotWritten = 10, WrongText, ModeChanged, StrangerInFolder, CopyLeft, NotRefused, Touched };

// Runs in the child process of EXPECT_EXIT and leaves through _exit, which skips the exit handlers
// and destructors the child inherited from the test process. The first check that fails decides
// the exit code.
void SaveInLockedFolder(const std::string& folder, const std::string& state, uid_t user) {
    // The groups must go before the user: once setuid has given up root, the process may no longer
    // change them, and keeping root's groups could grant access the test means to deny. Exit code
    // 1 means the identity could not be changed.
    if (user != ::geteuid() && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)) _exit(1);
    const std::string page = folder + "/locked/page.html";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    std::u16string target;
    // Builds the platform path from the host path by hand, turning "/a/b" into "\\a\\b". Bytes are
    // widened one by one, which is right for ASCII paths.
    for (char c : page) target += c == '/' ? u'\\' : static_cast<char16_t>(c);
    if (!SaveAt(target, "new text")) _exit(NotWritten);
    if (ReadHostFile(page) != "new text") _exit(WrongText);
    if (ModeOf(page) != 0644) _exit(ModeChanged);
    if (std::distance(std::filesystem::directory_iterator(folder + "/locked"), std::filesystem::directory_iterator()) != 1)
        _exit(StrangerInFolder);
    // Empty folders may stay in the state folder, but a file there would be the private copy of
    // the old bytes, no longer needed after a successful save.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(state))
        if (!entry.is_directory()) _exit(CopyLeft);
    // No state folder can be made: nowhere for the old bytes, so no write.
    ::setenv("XDG_STATE_HOME", (folder + "/locked/state").c_str(), 1);
    // The locked folder has mode 0555, so this user cannot create the state folder inside it.
    if (SaveAt(target, "lost")) _exit(NotRefused);
    if (ReadHostFile(page) != "new text") _exit(Touched);
    _exit(0);
}

TEST_F(ReplacementFileTest, AFileInAFolderTheUserCannotWriteIsWrittenInPlace) {
    // Root would pass the folder's permissions, so the child takes an unprivileged id then;
    // otherwise the present user serves as it is.
    const uid_t user = kerneltest::RunningAsRoot() ? 54321 : ::geteuid();
    ASSERT_EQ(::mkdir(folder.Host("locked").c_str(), 0755), 0);
    WriteHostFile(folder.Host("locked/page.html"), "old text");
    ::chmod(folder.Host("locked/page.html").c_str(), 0644);
    ASSERT_EQ(::chown(folder.Path().c_str(), user, user), 0);
    ASSERT_EQ(::chown(folder.Host("locked").c_str(), user, user), 0);
    ASSERT_EQ(::chown(folder.Host("locked/page.html").c_str(), user, user), 0);
    ASSERT_EQ(::chown(state.Path().c_str(), user, user), 0);
    // Locked last, since a user who is not root could not create the page in it afterwards. The
    // page keeps 0644 and stays writable for its owner.
    ASSERT_EQ(::chmod(folder.Host("locked").c_str(), 0555), 0);
    // The change of identity is confined to the child, so this process can unlock the folder again
    // afterwards for the cleanup.
    EXPECT_EXIT(SaveInLockedFolder(folder.Path(), state.Path(), user), testing::ExitedWithCode(0), "");
    ::chmod(folder.Host("locked").c_str(), 0755);
}

// A process killed between naming its new file and the rename leaves that name behind; the next
// save of the target removes it, and only it: not a running process's, not another target's.
TEST_F(ReplacementFileTest, ASaveRemovesTheTemporariesOfEndedProcesses) {
    const pid_t child = ::fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    // Waiting also reaps the child. Until then its id would still belong to a process, and a check
    // for a running one would find it.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);  // an ended process's id
    const std::string ended = ".page.html." + std::to_string(child) + ".abcdefgh.tmp";
    // The parent of the test process is alive and is not the process that saves, so its file must
    // be kept.
    const std::string running = ".page.html." + std::to_string(::getppid()) + ".abcdefgh.tmp";
    const std::string otherTarget = ".other.html." + std::to_string(child) + ".abcdefgh.tmp";
    // Has the target's name and the .tmp ending but no process id in between, so it must be taken
    // for a user's file.
    const std::string notOurs = ".page.html.notes.tmp";
    for (const std::string& name : {ended, running, otherTarget, notOurs}) WriteHostFile(folder.Host(name), "left");
    WriteHostFile(folder.Host("page.html"), "old");
    EXPECT_TRUE(Save(folder, "page.html", "new"));
    // All names but the ended process's. The set sorts them, which gives the order the listing
    // uses.
    std::set<std::string> expected{running, otherTarget, notOurs, "page.html"};
    std::string listing;
    for (const std::string& name : expected) listing += name + "\n";
    EXPECT_EQ(folder.Listing(), listing);
}
