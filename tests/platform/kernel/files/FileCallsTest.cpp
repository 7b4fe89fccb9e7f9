/*
 * Drives the platform's file calls against real files in a test folder and compares results,
 * last-error codes and positions with what the host sees. Tests typically prepare files through
 * host calls, act through backslash paths and handles, then read the outcome back from the host.
 * Since small writes may wait in a buffer, contents are checked on the host only after the handle
 * is closed. Injected faults are state outside the handle, so the test that sets them also resets
 * them.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "tests/platform/kernel/KernelTestFolder.h"
#include "platform/api/kernel.h"
#include "platform/kernel/faults/FaultInjection.h"

using kerneltest::ReadHostFile;
using kerneltest::TestFolder;
using kerneltest::WriteHostFile;

namespace {

// Opens with share mode 0 and leaves the last error as CreateFileW set it, so callers can check it
// next.
HANDLE Open(const std::u16string& path, DWORD access, DWORD disposition) {
    return CreateFileW(path.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The count is handed back even when the call fails, which lets a test check that a failed write
// reports 0 bytes.
bool Write(HANDLE file, const std::string& bytes, DWORD* written = nullptr) {
    DWORD count = 0;
    BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr);
    if (written != nullptr) *written = count;
    return ok != FALSE;
}

// A failure comes back as "<failed>", which keeps it apart from the end of the file, where the
// read succeeds and gives an empty string.
std::string Read(HANDLE file, DWORD max) {
    std::string bytes(max, '\0');
    DWORD count = 0;
    if (!ReadFile(file, bytes.data(), max, &count, nullptr)) return "<failed>";
    bytes.resize(count);
    return bytes;
}

// Returns the matching names in the order the search gives them. The error is set only when the
// search can't start, so a caller that asks for it should start it at 0.
std::vector<std::u16string> Find(const std::u16string& pattern, DWORD* error = nullptr) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        if (error != nullptr) *error = GetLastError();
        return names;
    }
    // FindFirstFileW has already filled in the first match, so the name is taken before the next
    // one is asked for.
    do names.push_back(data.cFileName);
    while (FindNextFileW(find, &data));
    // Checked before FindClose, which could replace the last error. It shows that the listing
    // ended because the names ran out and not because of some other failure.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(find));
    return names;
}

// The test framework builds a new fixture for each test. Host() gives a path for direct host
// calls, and Platform() gives the same place as the platform calls name it.
class FileCallsTest : public ::testing::Test {
protected:
    TestFolder folder;
};

}  // namespace

TEST_F(FileCallsTest, DispositionsOnMissingAndExistingFiles) {
    struct Case {
        const char* name;
        bool exists;
        DWORD disposition;
        bool opens;
        DWORD lastError;
        const char* contentAfter;  // null: the file does not exist afterwards
    };
    // A successful open can still set an error code: CREATE_ALWAYS and OPEN_ALWAYS report
    // ERROR_ALREADY_EXISTS when the file was there. A refused open must leave the old content
    // alone, as the disposition 9 shows, which is outside the defined values 1 to 5.
    const Case cases[] = {
        {"always-new-missing", false, CREATE_ALWAYS, true, ERROR_SUCCESS, ""},
        {"always-new-existing", true, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        {"open-existing-missing", false, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"open-existing-existing", true, OPEN_EXISTING, true, ERROR_SUCCESS, "old"},
        {"create-new-existing", true, CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
        {"create-new-missing", false, CREATE_NEW, true, ERROR_SUCCESS, ""},
        {"open-always-existing", true, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
        {"truncate-existing", true, TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
        {"bad-disposition", true, 9, false, ERROR_INVALID_PARAMETER, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses its own name as the file name, so what one case leaves behind can't
        // affect another.
        if (c.exists) WriteHostFile(folder.Host(c.name), "old");
        HANDLE file = Open(folder.Platform(c.name), GENERIC_READ | GENERIC_WRITE, c.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
        // The last error is not cleared beforehand, so ERROR_SUCCESS here means the open itself
        // reset it: "open-existing-existing" runs right after a case that ended in
        // ERROR_FILE_NOT_FOUND.
        EXPECT_EQ(GetLastError(), c.lastError);
        if (file != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(file));
        }
        if (c.contentAfter == nullptr) {
            EXPECT_EQ(::access(folder.Host(c.name).c_str(), F_OK), -1);
        } else {
            EXPECT_EQ(ReadHostFile(folder.Host(c.name)), c.contentAfter);
        }
    }
}

TEST_F(FileCallsTest, ErrorCodesComeFromTheHost) {
    WriteHostFile(folder.Host("plain"), "x");
    ::mkdir(folder.Host("dir").c_str(), 0755);
    struct Case {
        std::u16string path;
        DWORD disposition;
        DWORD error;
    };
    // A missing last part of the path is ERROR_FILE_NOT_FOUND, while a missing folder on the way,
    // or a plain file used as one, is ERROR_PATH_NOT_FOUND. A folder opened as a file is refused
    // as access denied, and a wildcard can't be part of a new name.
    const Case cases[] = {
        {folder.Platform("missing"), OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {folder.Platform("no-such-folder\\file"), OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {folder.Platform("no-such-folder\\file"), CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {folder.Platform("plain\\below"), CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {folder.Platform("dir"), OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {folder.Platform("wild*"), CREATE_ALWAYS, ERROR_INVALID_NAME},
        {u"", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        // Neighbouring cases expect the same code, so without this a code left by the case before
        // could pass for the right one.
        SetLastError(0);
        EXPECT_EQ(Open(c.path, GENERIC_WRITE, c.disposition), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    SetLastError(0);
    EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(FileCallsTest, ANamedPipeIsRefusedWithoutWaitingForAPeer) {
    // On the host, opening a pipe for one direction normally blocks until the other end is opened
    // too. No other end exists here, so an open that went straight through would hang.
    ASSERT_EQ(::mkfifo(folder.Host("pipe.html").c_str(), 0600), 0);
    for (DWORD access : {GENERIC_READ, GENERIC_WRITE}) {
        SCOPED_TRACE(access);
        // The last error belongs to the thread that made the call.
        auto opening = std::async(std::launch::async, [&] {
            HANDLE file = Open(folder.Platform("pipe.html"), access, OPEN_EXISTING);
            return std::pair{file, GetLastError()};
        });
        // The open runs on its own thread so that a hang turns into a failure after 5 seconds
        // instead of stopping the whole run.
        if (opening.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Let the blocked open through so the test can end.
            int peer = ::open(folder.Host("pipe.html").c_str(), (access == GENERIC_READ ? O_WRONLY : O_RDONLY) | O_NONBLOCK);
            // get() waits for the released open to return, and only then is the peer closed.
            // Leaving the test with the open still blocked would hang too, because the future's
            // destructor waits for its thread.
            CloseHandle(opening.get().first);
            if (peer >= 0) ::close(peer);
            FAIL() << "the open waited for the other end of the pipe";
        }
        auto [file, error] = opening.get();
        EXPECT_EQ(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
}

TEST_F(FileCallsTest, AccessDeniedWithoutPermissionUnlessRoot) {
    if (kerneltest::RunningAsRoot()) GTEST_SKIP() << "root ignores file permissions";
    WriteHostFile(folder.Host("locked"), "x");
    ::chmod(folder.Host("locked").c_str(), 0444);
    EXPECT_EQ(Open(folder.Platform("locked"), GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Mode 0444 has no write bit for anyone, and the same mode shows as the read-only attribute.
    EXPECT_EQ(GetFileAttributesW(folder.Platform("locked").c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
}

TEST_F(FileCallsTest, WriteReadSeekAndSizeThroughBackslashPaths) {
    ::mkdir(folder.Host("sub").c_str(), 0755);
    HANDLE file = Open(folder.Platform("sub\\data.bin"), GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // The length 11 is given because the text holds a null byte; without it the string would stop
    // after "hello".
    EXPECT_TRUE(Write(file, std::string("hello\0world", 11), &written));
    EXPECT_EQ(written, 11u);
    EXPECT_EQ(GetFileSize(file, nullptr), 11u);

    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), 0u);
    EXPECT_EQ(Read(file, 5), "hello");
    // Reading "hello" left the position at 5, so one step on skips the null byte and reaches the
    // "w" at 6.
    EXPECT_EQ(SetFilePointer(file, 1, nullptr, FILE_CURRENT), 6u);
    EXPECT_EQ(Read(file, 100), "world");
    EXPECT_EQ(Read(file, 100), "");  // the end reads as 0 bytes and succeeds
    // Counted from the size: 11 - 5 = 6.
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
    EXPECT_EQ(Read(file, 1), "w");

    // The position is 7 after reading "w", so this would land at -93.
    EXPECT_EQ(SetFilePointer(file, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    LONG high = 1;  // positions past 4 GiB are reached through the high part
    // The two halves form one 64-bit position: a high part of 1 and a low part of 16 mean 4 GiB +
    // 16. The new high half comes back through the pointer.
    EXPECT_EQ(SetFilePointer(file, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    LONG top = 0x7FFFFFFF;  // with a low part of all ones: the largest offset there is, from the end
    // The offset is 2^63 - 1, and adding the file's 11 bytes goes beyond a signed 64-bit position.
    // The call must refuse this instead of wrapping round to a negative one.
    EXPECT_EQ(SetFilePointer(file, -1, &top, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(CloseHandle(file));
    // Still 11 bytes: moving the position far past the end does not make the file longer.
    EXPECT_EQ(ReadHostFile(folder.Host("sub/data.bin")), std::string("hello\0world", 11));
}

TEST_F(FileCallsTest, HandlesAreCheckedAndAccessIsEnforced) {
    WriteHostFile(folder.Host("f"), "abc");
    HANDLE reader = Open(folder.Platform("f"), GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // Starts at a value other than 0, so the check below proves that the refused call itself
    // cleared the count.
    DWORD written = 7;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(CloseHandle(reader));

    // A closed handle, a stray value and the invalid handle are all refused.
    for (HANDLE bad : {reader, reinterpret_cast<HANDLE>(0x1230), INVALID_HANDLE_VALUE}) {
        DWORD count = 9;
        char byte;
        EXPECT_FALSE(ReadFile(bad, &byte, 1, &count, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(count, 0u);
        // For the first value this is a second close of the same handle, which must fail just like
        // a handle that was never given out.
        EXPECT_FALSE(CloseHandle(bad));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(GetFileSize(bad, nullptr), INVALID_FILE_SIZE);
    }
}

TEST_F(FileCallsTest, InjectedReadAndWriteFaults) {
    HANDLE file = Open(folder.Platform("f"), GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    // The call counters keep running, so the test compares differences and not totals.
    const std::size_t writesBefore = device::WriteCalls();
    // The count starts when the fault is set: "one" goes through and "two" fails.
    device::FailNthWrite(2, ERROR_DISK_FULL);
    DWORD written = 0;
    EXPECT_TRUE(Write(file, "one", &written));
    EXPECT_FALSE(Write(file, "two", &written));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(Write(file, "three", &written));  // the fault fires once
    // The failed write counts as a call too.
    EXPECT_EQ(device::WriteCalls() - writesBefore, 3u);

    // Unlike the fault for one numbered write, this one stays on until the reset.
    device::FailAllWrites();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Write(file, "never", &written));
        EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    }
    device::ResetFaultInjection();

    // A silent short write: success with fewer bytes, then nothing at all.
    device::ShortWriteAfter(4);
    EXPECT_TRUE(Write(file, "abc", &written));
    EXPECT_EQ(written, 3u);
    EXPECT_TRUE(Write(file, "defgh", &written));
    EXPECT_EQ(written, 1u);
    EXPECT_TRUE(Write(file, "ijk", &written));
    EXPECT_EQ(written, 0u);
    device::ResetFaultInjection();

    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    const std::size_t readsBefore = device::ReadCalls();
    device::FailNthRead(1, ERROR_READ_FAULT);
    EXPECT_EQ(Read(file, 100), "<failed>");
    EXPECT_EQ(GetLastError(), ERROR_READ_FAULT);
    // The failed read did not move the position, so this one starts at 0. The file holds just what
    // was accepted: "one", "three", "abc" and the "d" of the short write, and nothing of "two" or
    // "never".
    EXPECT_EQ(Read(file, 100), "onethreeabcd");
    EXPECT_EQ(device::ReadCalls() - readsBefore, 2u);
    EXPECT_TRUE(CloseHandle(file));
}

// On Linux, writes to /dev/full fail for lack of space, which tests the host's own error without
// injection. Even for 4 bytes the failure must show on the write itself and not wait for the
// close.
TEST_F(FileCallsTest, RealFullDeviceReportsDiskFull) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    HANDLE full = CreateFileW(u"\\dev\\full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(full, INVALID_HANDLE_VALUE);
    DWORD written = 5;
    EXPECT_FALSE(Write(full, "data", &written));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(written, 0u);
    CloseHandle(full);
}

// Small reads and writes are gathered in a buffer; whatever order the calls come in, the file and
// the position behave as if every call went straight to the disk.
TEST_F(FileCallsTest, BufferedCallsKeepPositionsAndContents) {
    // Far more text than the calls below read or overwrite, so the tail of the file shows whether
    // anything landed in the wrong place.
    WriteHostFile(folder.Host("mixed.txt"), std::string(100000, 'a'));
    HANDLE file = Open(folder.Platform("mixed.txt"), GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Read(file, 3), "aaa");                            // read-ahead now runs far past 3
    ASSERT_TRUE(Write(file, "XY"));                             // lands at 3, not where the read-ahead ended
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 5u);
    EXPECT_EQ(Read(file, 2), "aa");
    // Writes 10000 bytes from position 7 on, in pieces small enough to be gathered.
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(Write(file, "0123456789"));
    // The writes end at 10007, inside the old contents, so the size must not grow by them.
    EXPECT_EQ(GetFileSize(file, nullptr), 100000u);             // waiting writes counted
    EXPECT_EQ(SetFilePointer(file, 7, nullptr, FILE_BEGIN), 7u);
    // Seeking back must show the bytes just written, whether or not they have reached the disk.
    EXPECT_EQ(Read(file, 4), "0123");
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), 100000u);
    ASSERT_TRUE(Write(file, "end"));
    ASSERT_TRUE(CloseHandle(file));
    // 7 bytes from the start, 10000 digits, 89993 untouched letters and "end" make 100003 bytes.
    const std::string expected =
        "aaaXYaa" + [] { std::string s; for (int i = 0; i < 1000; ++i) s += "0123456789"; return s; }() +
        std::string(100000 - 7 - 10000, 'a') + "end";
    EXPECT_EQ(ReadHostFile(folder.Host("mixed.txt")), expected);
}

TEST_F(FileCallsTest, FindFirstFileMatchesWithoutCaseAndListsFolders) {
    WriteHostFile(folder.Host("Default1.html"), "12345");
    WriteHostFile(folder.Host("default2.HTML"), "");
    WriteHostFile(folder.Host("notes.txt"), "");
    WriteHostFile(folder.Host("noext"), "");
    ::mkdir(folder.Host("sub.html").c_str(), 0755);

    struct Case {
        const char* pattern;
        std::vector<std::u16string> names;
    };
    // As on Windows, "*.*" also matches a name without a dot. Folders are matched like files, and
    // the entries "." and ".." do not appear.
    const Case cases[] = {
        {"*.html", {u"Default1.html", u"default2.HTML", u"sub.html"}},
        {"DEFAULT?.html", {u"Default1.html", u"default2.HTML"}},
        {"Default1.html", {u"Default1.html"}},
        {"*.*", {u"Default1.html", u"default2.HTML", u"noext", u"notes.txt", u"sub.html"}},
        {"*t", {u"notes.txt", u"noext"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::vector<std::u16string> found = Find(folder.Platform(c.pattern));
        // The order of a listing is not part of what is tested, so both lists are sorted.
        std::sort(found.begin(), found.end());
        std::vector<std::u16string> expected = c.names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }

    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(folder.Platform("Default1.html").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // File times count 100-nanosecond steps from 1601, so the high half of a present-day time
    // can't be 0.
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    FindClose(find);
    find = FindFirstFileW(folder.Platform("sub.html").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(find);
}

TEST_F(FileCallsTest, FindFirstFileErrors) {
    DWORD error = 0;
    // An existing folder with no match and a folder that does not exist give different errors.
    EXPECT_TRUE(Find(folder.Platform("*.none"), &error).empty());
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(Find(folder.Platform("missing\\*.html"), &error).empty());
    EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
    WIN32_FIND_DATAW data{};
    EXPECT_FALSE(FindNextFileW(reinterpret_cast<HANDLE>(0x4440), &data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FindClose(reinterpret_cast<HANDLE>(0x4440)));
}

TEST_F(FileCallsTest, DeleteAttributesAndFolders) {
    WriteHostFile(folder.Host("gone"), "x");
    WriteHostFile(folder.Host(".hidden"), "x");
    // FILE_ATTRIBUTE_NORMAL stands alone, for a file with no other attribute to report.
    EXPECT_EQ(GetFileAttributesW(folder.Platform("gone").c_str()), FILE_ATTRIBUTE_NORMAL);
    // The host has no hidden flag here; the leading dot in the name makes the file hidden.
    EXPECT_EQ(GetFileAttributesW(folder.Platform(".hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(DeleteFileW(folder.Platform("gone").c_str()));
    EXPECT_EQ(GetFileAttributesW(folder.Platform("gone").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileW(folder.Platform("gone").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    EXPECT_TRUE(CreateDirectoryW(folder.Platform("made").c_str(), nullptr));
    EXPECT_EQ(GetFileAttributesW(folder.Platform("made").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(CreateDirectoryW(folder.Platform("made").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Only the last folder of a path is created; a missing parent is an error.
    EXPECT_FALSE(CreateDirectoryW(folder.Platform("no\\made").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileCallsTest, NonAsciiNamesTravelAsUtf8) {
    std::u16string name = folder.Platform("") + u"caf\u00e9 \u6587.html";
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // Looks for the UTF-8 bytes on the host: U+00E9 becomes C3 A9 and U+6587 becomes E6 96 87. The
    // search below checks the way back to UTF-16.
    EXPECT_EQ(::access(folder.Host("caf\xC3\xA9 \xE6\x96\x87.html").c_str(), F_OK), 0);
    EXPECT_EQ(Find(folder.Platform("*.html")), std::vector<std::u16string>{u"caf\u00e9 \u6587.html"});
}

TEST_F(FileCallsTest, AHandleClosedOnAnotherThreadIsGoneHereAtOnce) {
    // This thread used the handle last; the close elsewhere must still write the file out and close it,
    // and the next call here must be refused.
    HANDLE file = Open(folder.Platform("f"), GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(Write(file, "abc"));
    // get() waits for the other thread, so the close is complete before the file is read on the
    // host.
    EXPECT_TRUE(std::async(std::launch::async, [file] { return CloseHandle(file) != FALSE; }).get());
    EXPECT_EQ(ReadHostFile(folder.Host("f")), "abc");
    EXPECT_FALSE(Write(file, "d"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // A handle opened after the close is a different one, found at once.
    HANDLE reader = Open(folder.Platform("f"), GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // The old value must not come back for the new file, or a stale copy of the handle would reach
    // it.
    EXPECT_NE(reader, file);
    EXPECT_EQ(Read(reader, 8), "abc");
    EXPECT_TRUE(CloseHandle(reader));
}
