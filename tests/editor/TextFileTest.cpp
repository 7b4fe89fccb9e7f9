// Reading and writing documents byte for byte, in both code pages code page 0 can stand for.
#include "editor/TextFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/kernel/DeviceOptions.h"
#include "support/ProgramDevice.h"

namespace {

using Bytes = std::string;
using namespace std::string_literals;

// Each test runs with the device's code page set to the parameter. Files are written and read on
// the host side, while loading and saving go through the device paths of the same folder.
class TextFileTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // The option belongs to the process, so the old value is kept for TearDown.
        savedCodePage = device::Options().codePage;
        device::Options().codePage = GetParam();
        // The process id keeps parallel runs apart, and the counter keeps apart the tests of one
        // run.
        folder = std::filesystem::temp_directory_path() /
                 ("qp-textfile-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder);
        RECT area{0, 0, 200, 200};
        ASSERT_TRUE(control.Create(device.parent, device.instance, area, EditorControl::MainStyle & ~WS_VISIBLE));
    }
    void TearDown() override {
        device::Options().codePage = savedCodePage;
        std::filesystem::remove_all(folder);
    }

    std::string HostPath(const char* name) const { return (folder / name).string(); }
    std::u16string DevicePath(const char* name) const { return test::DevicePath(folder / name); }
    void WriteHostFile(const char* name, const Bytes& bytes) const { test::WriteHostFile(folder / name, bytes); }
    Bytes ReadHostFile(const char* name) const { return test::ReadHostFile(folder / name); }
    // The buffer has one unit more than the text for the terminator, which the resize then cuts
    // off.
    std::u16string Text() {
        std::u16string text(static_cast<size_t>(control.TextLength()) + 1, u'\0');
        GetWindowTextW(control.Handle(), text.data(), static_cast<int>(text.size()));
        text.resize(static_cast<size_t>(control.TextLength()));
        return text;
    }
    void SetText(const std::u16string& text) { SetWindowTextW(control.Handle(), text.c_str()); }
    bool Load(const Bytes& bytes) {
        WriteHostFile("in.txt", bytes);
        return LoadTextFile(control, DevicePath("in.txt").c_str());
    }
    bool Save(const char* name = "out.txt") { return SaveTextFile(control, DevicePath(name).c_str()); }
    bool Utf8() const { return GetParam() == 65001; }
    // A default-built directory iterator marks the end, so this counts the entries directly in the
    // folder.
    size_t FolderEntries() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    }

    // Declared before control, which is created on the device's parent window and so has to be
    // destroyed first.
    test::ProgramDevice device;
    EditorControl control;
    std::filesystem::path folder;
    int savedCodePage = 0;
    static inline int counter = 0;
};

struct LoadCase {
    Bytes bytes;
    bool loaded;
    std::u16string text;  // in both code pages unless the bytes are beyond ASCII
};

TEST_P(TextFileTest, LoadsTheFormsTheFirstBytesName) {
    // The s suffix keeps the length of each literal, so zero bytes inside it survive. Literals are
    // split before an "A" or "B" because a hex escape would swallow the letter as another digit.
    const LoadCase cases[] = {
        {""s, false, u""},
        {"A"s, true, u"A"},
        {"\xFF\xFE"s, true, u""},
        {"\xFF\xFE" "A"s, true, u""},
        {"\xFF\xFE\x00\x00" "A\x00"s, false, u""},
        {"\xFF\xFE" "A\x00" "B"s, true, u"A"},                  // the odd last byte makes no character
        {"\xFF\xFE" "A\x00\x0D\x00\x0A\x00"s, true, u"A\r\n"},
        {"abc\r\n"s, true, u"abc\r\n"},
        {"A\x00" "B"s, false, u""},                              // a zero byte: not plain text
        {"\xFF\xFE" "A\x00\x00\x00" "B\x00"s, false, u""},       // a zero character likewise
    };
    for (const LoadCase& c : cases) {
        // Text left over from before would show up if a load reported success without replacing
        // it.
        SetText(u"previous");
        EXPECT_EQ(Load(c.bytes), c.loaded) << testing::PrintToString(c.bytes);
        if (c.loaded) {
            EXPECT_EQ(Text(), c.text) << testing::PrintToString(c.bytes);
        }
    }
}

// A byte that UTF-8 cannot decode becomes the single unit 0xDC00 plus the byte, so 0xFF loads as
// U+DCFF. Saving turns that unit back into its byte, which is why the file returns unchanged apart
// from the final line end.
TEST_P(TextFileTest, OnlyFfFeAtTheStartMakesUtf16) {
    struct Case {
        Bytes bytes;
        bool loaded;
        std::u16string cp1252;
        std::u16string utf8;
    };
    const Case cases[] = {
        {"\xFF"s, true, u"\u00FF", u"\xDCFF"},
        {"\xFF" "A"s, true, u"\u00FF" "A", u"\xDCFF" "A"},
        {"\xFF\x00"s, false, u"", u""},
        {"\xFF\xFF"s, true, u"\u00FF\u00FF", u"\xDCFF\xDCFF"},
        {"\xFE\xFF"s, true, u"\u00FE\u00FF", u"\xDCFE\xDCFF"},
        {"\xFE\xFE"s, true, u"\u00FE\u00FE", u"\xDCFE\xDCFE"},
        {"A\xFE"s, true, u"A\u00FE", u"A\xDCFE"},
        {"\xEF\xBB\xBF"s, true, u"\u00EF\u00BB\u00BF", u"\uFEFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        SetText(u"previous");
        ASSERT_EQ(Load(c.bytes), c.loaded);
        if (!c.loaded) continue;
        EXPECT_EQ(Text(), Utf8() ? c.utf8 : c.cp1252);
        ASSERT_TRUE(Save());
        EXPECT_EQ(ReadHostFile("out.txt"), c.bytes + "\r\n");
    }
}

// Runs under code page 1252 as well, which has no byte for most of these characters: UTF-16 input
// must reach the control without passing through the code page.
TEST_P(TextFileTest, Utf16BeyondLatin1LoadsWholeAcrossChunks) {
    // After the mark a chunk holds 32 units; the pair of U+1F600 straddles the first boundary.
    std::u16string text;
    for (int i = 0; i < 31; ++i) text += static_cast<char16_t>(u'\u0410' + i);
    text += u"\U0001F600";
    for (int i = 0; i < 60; ++i) text += i % 3 == 0 ? u'\u20AC' : i % 3 == 1 ? u'\u4E2D' : u'\u0100';
    text += u"\r\nend";
    Bytes bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        // Low byte first, the order that the mark FF FE announces.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(Text(), text);
}

TEST_P(TextFileTest, MarksOtherThanFfFeAreText) {
    ASSERT_TRUE(Load("\xEF\xBB\xBF" "A"));
    EXPECT_EQ(Text(), Utf8() ? u"\uFEFFA" : u"\u00EF\u00BB\u00BF" "A");
    ASSERT_TRUE(Load("\xFE\xFF" "A"));
    // Under UTF-8 only the saved bytes are checked below, not the text in between.
    if (!Utf8()) {
        EXPECT_EQ(Text(), u"\u00FE\u00FF" "A");
    }
    ASSERT_TRUE(Save());
    EXPECT_EQ(ReadHostFile("out.txt"), "\xFE\xFF" "A\r\n");
}

TEST_P(TextFileTest, AFileThatCannotBeOpenedLeavesTheControlAlone) {
    SetText(u"kept");
    EXPECT_FALSE(LoadTextFile(control, DevicePath("missing.txt").c_str()));
    EXPECT_EQ(Text(), u"kept");
    EXPECT_EQ(LoadTextFileWithOutcome(control, DevicePath("missing.txt").c_str()), LoadOutcome::NotOpened);
}

// An empty file is told apart from one refused part way: it has nothing a save could lose.
TEST_P(TextFileTest, AnEmptyFileIsRefusedAsEmpty) {
    SetText(u"before");
    WriteHostFile("empty.txt", "");
    EXPECT_EQ(LoadTextFileWithOutcome(control, DevicePath("empty.txt").c_str()), LoadOutcome::Empty);
    // Unlike a file that cannot be opened, an empty one does clear the control.
    EXPECT_EQ(Text(), u"");
    // The length is given because the literal contains zero bytes. A zero character after the mark
    // makes the file refused, not empty.
    WriteHostFile("marked.txt", Bytes("\xFF\xFE\0\0", 4));
    EXPECT_EQ(LoadTextFileWithOutcome(control, DevicePath("marked.txt").c_str()), LoadOutcome::Refused);
}

TEST_P(TextFileTest, ACharacterSplitBetweenChunksIsKept) {
    // 63 ASCII bytes put the euro sign's three bytes across the first 64-byte boundary.
    const Bytes euro = Utf8() ? "\xE2\x82\xAC" : "\x80";
    const Bytes bytes = Bytes(63, 'a') + euro + Bytes(70, 'b');
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(Text(), std::u16string(63, u'a') + u"\u20AC" + std::u16string(70, u'b'));
    ASSERT_TRUE(Save());
    EXPECT_EQ(ReadHostFile("out.txt"), bytes + "\r\n");
}

// Characters, undecodable bytes and zero bytes at every place around the first 64-byte chunk's end,
// where the start of a character waits for the rest of it and the conversion buffer is reused.
TEST_P(TextFileTest, WhatLiesAcrossAChunkEdgeLoadsAsItWouldAlone) {
    struct Case {
        Bytes bytes;
        std::u16string utf8;
        std::u16string cp1252;
    };
    const Case cases[] = {
        {"\xC3\xA9", u"\u00E9", u"\u00C3\u00A9"},
        {"\xE2\x82\xAC", u"\u20AC", u"\u00E2\u201A\u00AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600", u"\u00F0\u0178\u02DC\u20AC"},
        {"\xE2\x82", u"\xDCE2\xDC82", u"\u00E2\u201A"},  // a character that never ends
        {"\x81", u"\xDC81", u"\xDC81"},                    // undefined in both pages
    };
    for (const Case& c : cases) {
        // Moves the case across the edge: a four-byte character after 60 letters just fits into
        // the chunk, after 61 to 63 it is cut, and after 64 it opens the next one.
        for (int ascii = 58; ascii <= 66; ++ascii) {
            SCOPED_TRACE(testing::PrintToString(c.bytes) + " after " + std::to_string(ascii));
            const Bytes bytes = Bytes(static_cast<size_t>(ascii), 'a') + c.bytes + Bytes(70, 'b');
            ASSERT_TRUE(Load(bytes));
            EXPECT_EQ(Text(), std::u16string(static_cast<size_t>(ascii), u'a') + (Utf8() ? c.utf8 : c.cp1252) +
                                  std::u16string(70, u'b'));
            // The same file without its tail: bytes still waiting for the rest of a character have
            // to come out when the file ends.
            ASSERT_TRUE(Load(bytes.substr(0, static_cast<size_t>(ascii) + c.bytes.size())));
            EXPECT_EQ(Text(), std::u16string(static_cast<size_t>(ascii), u'a') + (Utf8() ? c.utf8 : c.cp1252));
        }
    }
    // Covers the first byte, both sides of the edges at 64 and 128, and the last byte, so no chunk
    // may skip the check.
    for (size_t at : {0, 62, 63, 64, 65, 127, 128, 199}) {
        Bytes bytes(200, 'a');
        bytes[at] = '\0';
        EXPECT_FALSE(Load(bytes)) << "zero at " << at;
    }
}

TEST_P(TextFileTest, Utf16AcrossChunkEdgesKeepsEveryUnitAndDropsAnOddLastByte) {
    // 32 and 64 units fill whole chunks after the mark; the others fall one short of an edge or
    // one past it.
    for (int units : {31, 32, 33, 64, 65}) {
        std::u16string text;
        Bytes bytes = "\xFF\xFE";
        for (int i = 0; i < units; ++i) {
            // Letters have a zero high byte and the euro sign does not, so a zero byte alone must
            // not count as a zero character here.
            const auto unit = static_cast<char16_t>(i % 2 ? u'\u20AC' : u'a' + i % 26);
            text += unit;
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        SCOPED_TRACE(units);
        ASSERT_TRUE(Load(bytes + "\x41"));
        EXPECT_EQ(Text(), text);
        Bytes zero = bytes;
        // Zeroes both bytes of the last unit, which makes a real zero character at the very end.
        zero[zero.size() - 2] = zero[zero.size() - 1] = '\0';
        EXPECT_FALSE(Load(zero));
    }
}

struct SaveCase {
    std::u16string text;
    Bytes utf8;
    Bytes cp1252;
};

// Every line is written with its own line end, the last one included. Text that already ends in
// one therefore gains another, and an empty control still gives one line end.
TEST_P(TextFileTest, WritesEveryLineWithCrLf) {
    const SaveCase cases[] = {
        {u"abc", "abc\r\n", "abc\r\n"},
        {u"", "\r\n", "\r\n"},
        {u"abc\r\n", "abc\r\n\r\n", "abc\r\n\r\n"},
        {u"a\nb\rc", "a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\n"},
        {u"\u20AC \u00E9", "\xE2\x82\xAC \xC3\xA9\r\n", "\x80 \xE9\r\n"},
    };
    for (const SaveCase& c : cases) {
        SetText(c.text);
        ASSERT_TRUE(Save());
        EXPECT_EQ(ReadHostFile("out.txt"), Utf8() ? c.utf8 : c.cp1252) << testing::PrintToString(c.utf8);
    }
}

TEST_P(TextFileTest, LoadThenSaveKeepsEveryByteAndEndsWithCrLf) {
    // A fixed seed for each code page gives the same bytes on every run, so a failing round can be
    // repeated.
    std::mt19937 random(1234u + static_cast<unsigned>(GetParam()));
    for (int round = 0; round < 40; ++round) {
        Bytes bytes;
        Bytes expected;
        const int length = static_cast<int>(random() % 400);
        for (int i = 0; i < length; ++i) {
            // One pick in 16 is a full line end and one a bare line feed, which has to come back
            // as CR LF.
            const unsigned pick = random() % 16;
            if (pick == 0) {
                bytes += "\r\n";
                expected += "\r\n";
            } else if (pick == 1) {
                bytes += "\n";
                expected += "\r\n";
            } else {
                // Between 1 and 255, because a zero byte would make the load refuse the file.
                const char byte = static_cast<char>(1 + random() % 255);
                // A stray CR or LF would be saved as CR LF, and a CR before a later "\n" would
                // merge with it, so expected would no longer match.
                if (byte == '\r' || byte == '\n') continue;
                bytes += byte;
                expected += byte;
            }
        }
        // An empty file is refused by the load, so there is nothing to compare.
        if (bytes.empty()) continue;
        ASSERT_TRUE(Load(bytes)) << round;
        ASSERT_TRUE(Save()) << round;
        ASSERT_EQ(ReadHostFile("out.txt"), expected + "\r\n") << round;
    }
}

TEST_P(TextFileTest, ALineLongerThanTheCapacityWordSavesWhole) {
    // Longer than 65535, the largest count 16 bits can hold.
    const std::u16string line(70000, u'x');
    SetText(line + u"\r\nend");
    ASSERT_TRUE(Save());
    EXPECT_EQ(ReadHostFile("out.txt"), Bytes(70000, 'x') + "\r\nend\r\n");
}

TEST_P(TextFileTest, APairAcrossThePiecesOfALongLineSavesAsOne) {
    // The line goes out in pieces of one copy's capacity; the pair straddles the first boundary.
    if (GetParam() != CP_UTF8) GTEST_SKIP() << "a pair has no byte form in a single-byte page";
    // The high half lands at index 65533 and the low half at 65534, the first unit of the next
    // piece.
    std::u16string line(65533, u'x');
    line += u"\xD83D\xDE00";
    line += std::u16string(10, u'y');
    SetText(line);
    ASSERT_TRUE(Save());
    // Three bytes for each unit is the most UTF-8 needs. The expected bytes come from converting
    // the line in one call, where the pair takes four bytes.
    std::string whole(3 * line.size(), '\0');
    whole.resize(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, line.data(), static_cast<int>(line.size()),
                                                         whole.data(), static_cast<int>(whole.size()), nullptr, nullptr)));
    EXPECT_EQ(ReadHostFile("out.txt"), whole + "\r\n");
}

// Arms one fault at a time and requires three things of each failed save: it reports failure, the
// old contents are still there, and the folder holds nothing but out.txt.
TEST_P(TextFileTest, EveryFailureLeavesTheOldFileAsItWas) {
    const Bytes old = "old contents\r\n";
    enum class Fault { Write, ShortWrite, Allocation, Commit };
    // A save reuses its buffers from line to line: each allocation it makes fails in turn.
    SetText(u"first line\r\nsecond\r\n\r\nlast");
    const std::size_t before = device::AllocationCalls();
    ASSERT_TRUE(Save());
    // A successful save tells how many allocations there are to fail, so the loop follows the code
    // if that number changes.
    const auto allocations = static_cast<int>(device::AllocationCalls() - before);
    ASSERT_GT(allocations, 0);
    for (Fault fault : {Fault::Write, Fault::ShortWrite, Fault::Allocation, Fault::Commit}) {
        for (int nth = 1; nth <= (fault == Fault::Allocation ? allocations : 4); ++nth) {
            WriteHostFile("out.txt", old);
            SetText(u"first line\r\nsecond\r\n\r\nlast");
            switch (fault) {
                case Fault::Write: device::FailNthWrite(nth); break;
                // The limits are 5, 10, 15 and 20 bytes, and the full output is 12 + 8 + 2 + 6 =
                // 28, so each one cuts the save short.
                case Fault::ShortWrite: device::ShortWriteAfter(static_cast<size_t>(nth) * 5); break;
                case Fault::Allocation: device::FailNthAllocation(nth); break;
                case Fault::Commit: device::FailNextCommit(); break;
            }
            EXPECT_FALSE(Save()) << static_cast<int>(fault) << "/" << nth;
            // Disarmed before the file is read and the next round writes it again, so a leftover
            // fault cannot hit the test's own steps.
            device::ResetFaultInjection();
            EXPECT_EQ(ReadHostFile("out.txt"), old) << static_cast<int>(fault) << "/" << nth;
            EXPECT_EQ(FolderEntries(), 1u) << "a temporary file was left behind";
        }
    }
}

TEST_P(TextFileTest, AFailedReadIsReported) {
    WriteHostFile("in.txt", Bytes(200, 'a'));
    // At 64 bytes a chunk the 200 bytes take at least four reads, so the third one fails after
    // part of the file has been loaded.
    device::FailNthRead(3);
    EXPECT_FALSE(LoadTextFile(control, DevicePath("in.txt").c_str()));
    device::ResetFaultInjection();
    EXPECT_EQ(ReadHostFile("in.txt"), Bytes(200, 'a'));
}

TEST_P(TextFileTest, SavingKeepsPermissionsAndWritesThroughALink) {
    WriteHostFile("target.txt", "old\r\n");
    // The mode has to survive the save, whichever way the new contents get into place.
    chmod(HostPath("target.txt").c_str(), 0640);
    ASSERT_EQ(symlink(HostPath("target.txt").c_str(), HostPath("link.txt").c_str()), 0);
    SetText(u"new");
    ASSERT_TRUE(Save("link.txt"));
    // Had the save replaced the link with a file of its own, this would fail and target.txt would
    // still hold "old".
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
    EXPECT_EQ(ReadHostFile("target.txt"), "new\r\n");
    struct stat info {};
    ASSERT_EQ(stat(HostPath("target.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// The bad character is on the second line, after one that converts, so a save that fails half way
// must still leave the old file alone.
TEST_P(TextFileTest, ACharacterTheCodePageCannotHoldFailsTheSave) {
    if (Utf8()) {
        // UTF-8 holds every character but a lone surrogate half.
        SetText(u"ok\r\nbad \xD800 here");
    } else {
        SetText(u"ok\r\nbad \u4E2D here");
    }
    WriteHostFile("out.txt", "old\r\n");
    EXPECT_FALSE(Save());
    EXPECT_EQ(ReadHostFile("out.txt"), "old\r\n");
    // front() needs at least one entry, so the test stops here if no message box was shown.
    ASSERT_FALSE(device.boxes.empty());
    EXPECT_EQ(device.boxes.front().caption, u"Fernleaf");
}

TEST_P(TextFileTest, ARealFullDiskLeavesTheOldFile) {
    const std::string disk = HostPath("disk");
    std::filesystem::create_directory(disk);
    const std::string mount = "mount -t tmpfs -o size=64k tmpfs '" + disk + "' 2>/dev/null";
    // The mount is tried only as root. Any other user, or a failed mount, skips the test.
    if (geteuid() != 0 || std::system(mount.c_str()) != 0) GTEST_SKIP() << "needs root and tmpfs to fill a disk";
    WriteHostFile("disk/doc.txt", "old\r\n");
    // 200000 bytes cannot fit on the 64 KiB disk, in either code page.
    SetText(std::u16string(200000, u'y'));
    const bool saved = Save("disk/doc.txt");
    const Bytes after = ReadHostFile("disk/doc.txt");
    const size_t entries = static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator(folder / "disk"), {}));
    // The result is collected before this, since the disk's files vanish with the mount, and
    // TearDown can remove the folder only once it is unmounted.
    std::system(("umount '" + disk + "'").c_str());
    EXPECT_FALSE(saved);
    EXPECT_EQ(after, "old\r\n");
    EXPECT_EQ(entries, 1u);
}

// Runs every test once for each code page and puts the page's name at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(CodePages, TextFileTest, ::testing::Values(65001, 1252),
                         [](const auto& info) { return info.param == 65001 ? "Utf8" : "Cp1252"; });

}  // namespace
