/*
 * Checks settings from the text format up to the registry calls that store them. The
 * SettingsFileTest cases work on documents in memory, while the SettingsStoreTest cases go through
 * a real file in a temporary folder chosen by XDG_CONFIG_HOME. Opening a key is the point at which
 * the store notices a changed file, so those tests prepare the file first and call OpenProgramKey
 * afterwards. Data is compared as raw bytes: numbers are little-endian, and strings are UTF-16
 * with their closing zero.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "tests/platform/kernel/KernelTestFolder.h"
#include "platform/api/kernel.h"
#include "platform/kernel/faults/FaultInjection.h"
#include "platform/kernel/settings/DamagedCopies.h"
#include "platform/kernel/settings/SettingsFile.h"
#include "platform/kernel/settings/SettingsStore.h"

using kerneltest::ReadHostFile;
using kerneltest::TestFolder;
using kerneltest::WriteHostFile;

namespace {

// Points the store at a private folder for the test and puts the environment back afterwards.
class SettingsStoreTest : public ::testing::Test {
protected:
    // Both variables are saved before the first setenv, or TearDown would put back the test's own
    // folder. HOME is untouched here but saved too, because FileLocationFollowsTheEnvironment
    // changes it.
    void SetUp() override {
        Save("XDG_CONFIG_HOME", savedConfig);
        Save("HOME", savedHome);
        ::setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    }
    // Runs even when an ASSERT leaves a test early, so a fault still armed at that moment can't
    // reach the next test.
    void TearDown() override {
        Restore("XDG_CONFIG_HOME", savedConfig);
        Restore("HOME", savedHome);
        device::ResetFaultInjection();
    }

    std::string File() const { return folder.Host("quiltpage/settings.reg"); }

    // Creates the key if it is missing and hands the handle to the caller to close. Creating it
    // writes no file by itself: NamesTheFileCannotCarryAreRefused still finds none afterwards.
    // EXPECT is used because ASSERT doesn't compile in a function that returns a value.
    HKEY OpenProgramKey(DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Quiltpage", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, disposition),
                  ERROR_SUCCESS);
        return key;
    }

    TestFolder folder;

private:
    // The flag keeps an unset variable apart from one set to an empty string, so Restore can unset
    // the former. The text is copied because a later setenv may invalidate the pointer from
    // getenv.
    static void Save(const char* name, std::pair<bool, std::string>& saved) {
        const char* value = std::getenv(name);
        saved = {value != nullptr, value != nullptr ? value : ""};
    }
    static void Restore(const char* name, const std::pair<bool, std::string>& saved) {
        if (saved.first) {
            ::setenv(name, saved.second.c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::pair<bool, std::string> savedConfig, savedHome;
};

// Byte i is (i * 7 + 1) mod 256, which begins 01, 08, 0f, the digits the format test looks for.
// All 92 bytes differ from one another, so a lost, repeated or swapped byte shows up in a
// comparison.
std::vector<BYTE> FontRecord() {
    std::vector<BYTE> record(92);
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<BYTE>(i * 7 + 1);
    return record;
}

}  // namespace

TEST(SettingsFileTest, FormatThenParseKeepsEveryValue) {
    device::SettingsDocument document;
    // This section stays empty and comes first, so the count of two below proves that a section
    // without values survives, and the filled one is found at position 1.
    document.Ensure(u"HKEY_LOCAL_MACHINE\\Other");
    device::SettingsSection& section = document.Ensure(u"HKEY_CURRENT_USER\\Software\\Quiltpage");
    section.Set({u"LogFont", REG_BINARY, FontRecord()});
    section.Set({u"Empty", REG_BINARY, {}});
    // Little-endian bytes 0a 00 00 80 make the number 0x8000000a, written as dword:8000000a; the
    // high bit must not turn it into a negative number.
    section.Set({u"Count", REG_DWORD, {0x0a, 0, 0, 0x80}});
    // Quotes and a backslash need escaping both in a name and in a string value, and the accented
    // letter needs more than one byte in UTF-8.
    section.Set({u"Quote \"and\" \\ caf\u00e9", REG_SZ, {'a', 0, '"', 0, '\\', 0, 0xe9, 0, 0, 0}});
    section.Set({u"", REG_SZ, {'d', 0, 0, 0}});
    section.Set({u"Odd", 7, {0x41, 0, 0, 0}});
    section.Set({u"Escaped", REG_SZ, {0x80, 0xDC, 0, 0}});  // not showable as text: kept as hex

    std::string text = device::FormatSettings(document);
    // With a start position of 0, rfind can match only at the very beginning, so this means
    // "starts with the header".
    EXPECT_EQ(text.rfind(std::string(device::SettingsHeader) + "\n", 0), 0u);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Quiltpage]\n"), std::string::npos);
    EXPECT_NE(text.find("\"Count\"=dword:8000000a\n"), std::string::npos);
    EXPECT_NE(text.find("@=\"d\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"LogFont\"=hex:01,08,0f,"), std::string::npos);
    // The loop condition sets end to the next newline, so end - start is the line length without
    // it. The 92 bytes of LogFont take 275 characters of digits and commas, so they need at least
    // four lines.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 80u) << "long values are wrapped";
    }

    device::SettingsParseResult parsed = device::ParseSettings(text);
    ASSERT_TRUE(parsed.ok) << "line " << parsed.errorLine << "\n" << text;
    ASSERT_EQ(parsed.document.SectionCount(), 2u);
    const std::vector<device::SettingsValue> back = parsed.document.Section(1).Values();
    const std::vector<device::SettingsValue> sent = section.Values();
    ASSERT_EQ(back.size(), sent.size());
    // Comparing by position also proves that the order of the values is kept.
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].name, sent[i].name);
        EXPECT_EQ(back[i].type, sent[i].type);
        EXPECT_EQ(back[i].data, sent[i].data);
    }
    // Names compare without regard to case.
    EXPECT_NE(parsed.document.Find(u"hkey_current_user\\SOFTWARE\\quiltpage"), nullptr);
}

TEST(SettingsFileTest, TheIndexFollowsEveryChange) {
    device::SettingsDocument document;
    document.Ensure(u"HKEY_CURRENT_USER\\Software\\Quiltpage\\Recent");
    document.Ensure(u"HKEY_CURRENT_USER\\Software\\Quiltpage!");
    // The addresses are compared, so Ensure must return the section that already exists and not an
    // equal second one made for the other spelling.
    EXPECT_EQ(&document.Ensure(u"hkey_current_user\\software\\QUILTPAGE\\recent"), &document.Section(0));
    const struct {
        const char16_t* path;
        bool exists;
    } keys[] = {
        {u"HKEY_CURRENT_USER", true},
        {u"hkey_current_user\\SOFTWARE\\quiltpage", true},  // lies on the path to a section
        {u"HKEY_CURRENT_USER\\Software\\Quiltpage!", true},
        {u"HKEY_CURRENT_USER\\Software\\Quilt", false},  // a prefix of a name is not a key
        {u"HKEY_CURRENT_USER\\Software\\Quiltpage\\Recent\\Deeper", false},
        {u"HKEY_LOCAL_MACHINE", false},
    };
    for (const auto& key : keys) EXPECT_EQ(document.KeyExists(key.path), key.exists) << std::string(key.path, key.path + std::char_traits<char16_t>::length(key.path));

    device::SettingsSection& section = document.Ensure(u"HKEY_CURRENT_USER\\Software\\Quiltpage\\Recent");
    for (const char16_t* name : {u"a", u"B", u"c", u"D"}) section.Set({name, REG_DWORD, {1, 0, 0, 0}});
    // Replaces the value first stored as B, which is why four names remain and B later reads 2.
    section.Set({u"b", REG_DWORD, {2, 0, 0, 0}});
    ASSERT_EQ(section.Count(), 4u) << "a name of another case replaces";
    // Takes out the first value, so each of the other three moves down one place. An index still
    // holding the old positions would give the neighbour's value, or run past the end for the
    // last.
    EXPECT_TRUE(section.Remove(u"A"));
    EXPECT_FALSE(section.Remove(u"a"));
    // Positions after the removed value moved down; every name still finds its own value.
    for (const char16_t* name : {u"b", u"C", u"d"}) {
        const device::SettingsValue* value = section.Find(name);
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(device::SameSettingsName(value->name, name));
    }
    EXPECT_EQ(section.Find(u"B")->data[0], 2);
    section.Set({u"e", REG_DWORD, {5, 0, 0, 0}});
    // The new value goes to position 3, right after b, C and D, and must be indexed there.
    EXPECT_EQ(section.Values().back().name, u"e");
    EXPECT_EQ(section.Find(u"E")->data[0], 5);
}

TEST(SettingsFileTest, ValuesReadFromTextActAsIfSetOneByOne) {
    // The section A appears twice in different case with B\C between. One is set to 1 and later to
    // 2 as ONE, so A ends with three values in the order ONE, Blob, Two.
    const std::string text = std::string(device::SettingsHeader) +
                             "\n[HKEY_CURRENT_USER\\A]\n\"One\"=dword:00000001\n; note\n\"Blob\"=hex:01,\\\n  02\n"
                             "[HKEY_CURRENT_USER\\B\\C]\n@=\"b\"\n"
                             "[hkey_current_user\\a]\n\"ONE\"=dword:00000002\n\"Two\"=\"caf\xC3\xA9\"\n";
    device::SettingsParseResult parsed = device::ParseSettings(text);
    ASSERT_TRUE(parsed.ok) << parsed.errorLine;
    device::SettingsDocument& document = parsed.document;
    // The first lookups search the sections one by one; later ones use the index. Both see the same.
    for (int round = 0; round < 20; ++round) {
        // The key b exists only as the parent of B\C. C alone doesn't exist, since it lies under
        // B, and a trailing backslash doesn't name a key.
        EXPECT_TRUE(document.KeyExists(u"HKEY_CURRENT_USER\\b")) << round;
        EXPECT_FALSE(document.KeyExists(u"HKEY_CURRENT_USER\\C")) << round;
        EXPECT_FALSE(document.KeyExists(u"HKEY_CURRENT_USER\\B\\")) << round;
        ASSERT_NE(document.Find(u"hkey_current_user\\b\\c"), nullptr) << round;
    }
    // A copy is a document of its own.
    const device::SettingsDocument before = document;
    // From here on changes go to document alone; before is looked at again near the end and must
    // still hold three values and the binary Blob.
    device::SettingsSection* a = document.Find(u"HKEY_CURRENT_USER\\A");
    ASSERT_NE(a, nullptr);
    const std::vector<device::SettingsValue> values = a->Values();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].name, u"ONE") << "the later line replaces the value where it first stood";
    EXPECT_EQ(values[0].data, (std::vector<BYTE>{2, 0, 0, 0}));
    EXPECT_EQ(values[1].data, (std::vector<BYTE>{1, 2}));
    EXPECT_EQ(a->Find(u"two")->data, (std::vector<BYTE>{'c', 0, 'a', 0, 'f', 0, 0xE9, 0, 0, 0}));
    // Setting an existing name replaces the type along with the data: Blob turns from REG_BINARY
    // into REG_DWORD.
    a->Set({u"blob", REG_DWORD, {9, 0, 0, 0}});
    EXPECT_TRUE(a->Remove(u"one"));
    EXPECT_EQ(a->Find(u"BLOB")->type, REG_DWORD);
    EXPECT_EQ(a->Find(u"One"), nullptr);
    ASSERT_EQ(a->Count(), 2u);
    ASSERT_EQ(document.SectionCount(), 2u) << "a header seen again continues its section";

    // Found before the index exists, a section still holds the lines of its repeated header.
    device::SettingsParseResult fresh = device::ParseSettings(text);
    ASSERT_TRUE(fresh.ok);
    EXPECT_EQ(fresh.document.Find(u"HKEY_CURRENT_USER\\A")->Find(u"Two")->type, REG_SZ);
    EXPECT_EQ(fresh.document.Find(u"HKEY_CURRENT_USER\\A")->Count(), 3u);
    EXPECT_EQ(fresh.document.Ensure(u"HKEY_CURRENT_USER\\New").Count(), 0u);
    EXPECT_EQ(fresh.document.SectionCount(), 3u);

    const device::SettingsSection* untouched = before.Find(u"HKEY_CURRENT_USER\\A");
    ASSERT_NE(untouched, nullptr);
    EXPECT_EQ(untouched->Count(), 3u);
    EXPECT_EQ(untouched->Find(u"Blob")->type, REG_BINARY);
    // Written out and read again, the changed document is what it was made into.
    device::SettingsParseResult again = device::ParseSettings(device::FormatSettings(document));
    ASSERT_TRUE(again.ok);
    // The number 9 is written in dword form and must come back as the four bytes 09 00 00 00.
    EXPECT_EQ(again.document.Find(u"HKEY_CURRENT_USER\\A")->Find(u"Blob")->data, (std::vector<BYTE>{9, 0, 0, 0}));
    EXPECT_EQ(again.document.Find(u"HKEY_CURRENT_USER\\B\\C")->Find(u"")->data, (std::vector<BYTE>{'b', 0, 0, 0}));
}

TEST(SettingsFileTest, DamagedTextIsRefusedWithItsLine) {
    const std::string header = std::string(device::SettingsHeader) + "\n";
    struct Case {
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"", 1},
        {"REGEDIT4\n", 1},
        {header + "\"Orphan\"=dword:00000001\n", 2},
        {header + "[HKEY_CURRENT_USER\\A\n", 2},
        {header + "[NOT_A_ROOT\\A]\n", 2},
        {header + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex:1,02\n", 3},
        {header + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex:zz\n", 3},
        {header + "[HKEY_CURRENT_USER\\A]\n\"v\"=dword:123456789\n", 3},
        {header + "[HKEY_CURRENT_USER\\A]\n\"v=\"x\"\n", 3},
        {header + "[HKEY_CURRENT_USER\\A]\n\"v\"=\"open\n", 3},
        {header + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex(x):00\n", 3},
        {header + "[HKEY_CURRENT_USER\\A]\n\"v\" = what\n", 3},
    };
    for (const Case& c : cases) {
        device::SettingsParseResult parsed = device::ParseSettings(c.text);
        EXPECT_FALSE(parsed.ok) << c.text;
        EXPECT_EQ(parsed.errorLine, c.line) << c.text;
        // A refused text yields no sections at all, even when the section header before the bad
        // line was fine; callers never get half a document.
        EXPECT_EQ(parsed.document.SectionCount(), 0u);
    }
    // Comments, blank lines, CR LF and a byte-order mark are fine.
    device::SettingsParseResult parsed =
        device::ParseSettings("\xEF\xBB\xBF" + header + "; note\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"v\"=hex:01,\\\r\n  02\r\n");
    // The continued value also has a CR between its backslash and the newline, and still joins up
    // to 01 02.
    ASSERT_TRUE(parsed.ok) << parsed.errorLine;
    EXPECT_EQ(parsed.document.Section(0).Values().at(0).data, (std::vector<BYTE>{1, 2}));
}

TEST_F(SettingsStoreTest, ValuesRoundTripThroughTheFile) {
    DWORD disposition = 0;
    HKEY key = OpenProgramKey(&disposition);
    const std::vector<BYTE> record = FontRecord();
    EXPECT_EQ(RegSetValueExW(key, u"LogFont", 0, REG_BINARY, record.data(), 92), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // The file is read straight after the close, so the value must already be on disk by then.
    std::string text = ReadHostFile(File());
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Quiltpage]"), std::string::npos);
    EXPECT_NE(text.find("\"LogFont\"=hex:"), std::string::npos);
    EXPECT_EQ(folder.Listing(), "quiltpage\n");
    // Only the owner may enter the folder that holds the settings.
    EXPECT_EQ(kerneltest::ModeOf(folder.Host("quiltpage")), 0700u);

    // A fresh open reads the file again; the key exists now.
    key = OpenProgramKey(&disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    BYTE data[100] = {};
    DWORD size = 92;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"LogFont", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 92u);
    EXPECT_EQ(std::vector<BYTE>(data, data + 92), record);

    // A larger buffer takes the value at its start; a smaller one takes nothing.
    size = sizeof data;
    EXPECT_EQ(RegQueryValueExW(key, u"logfont", nullptr, nullptr, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 92u);
    BYTE small[91];
    size = sizeof small;
    // One byte too little is enough for a refusal, and the needed size is still reported so that
    // the caller can try again with a larger buffer.
    EXPECT_EQ(RegQueryValueExW(key, u"LogFont", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 92u);
    size = 0;
    // A null buffer asks for the length alone and counts as success, even with a size of 0.
    EXPECT_EQ(RegQueryValueExW(key, u"LogFont", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 92u);

    size = sizeof data;
    EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, nullptr, data, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(key, u"LogFont"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, u"LogFont", nullptr, nullptr, data, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(key, u"LogFont"), ERROR_FILE_NOT_FOUND);
    // The deletion has reached the file although the key is still open.
    EXPECT_EQ(ReadHostFile(File()).find("LogFont"), std::string::npos);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle is refused with an error by later calls, both for closing it again and for
    // writing through it.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExW(key, u"LogFont", 0, REG_BINARY, record.data(), 92), ERROR_INVALID_HANDLE);
}

TEST_F(SettingsStoreTest, AChangeOnDiskIsSeenAtTheNextOpen) {
    HKEY key = OpenProgramKey();
    const BYTE one = 1;
    ASSERT_EQ(RegSetValueExW(key, u"Mine", 0, REG_BINARY, &one, 1), ERROR_SUCCESS);
    RegCloseKey(key);
    // Another process rewrites the file (same size, so only its identity and times tell).
    std::string text = ReadHostFile(File());
    // Both strings are 13 characters long, so the file keeps its size and a check of the size
    // alone would miss the change.
    text.replace(text.find("\"Mine\"=hex:01"), 13, "\"Ours\"=hex:02");
    const std::string replacement = File() + ".new";
    WriteHostFile(replacement, text);
    // Renaming over the old file puts a different inode at the path, which is how an editor or
    // another process commonly replaces a file.
    ASSERT_EQ(::rename(replacement.c_str(), File().c_str()), 0);

    key = OpenProgramKey();
    BYTE data = 0;
    DWORD size = 1;
    // Mine must be gone as well as Ours present: the file replaces what the store remembered and
    // isn't merged into it.
    EXPECT_EQ(RegQueryValueExW(key, u"Mine", nullptr, nullptr, &data, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(key, u"Ours", nullptr, nullptr, &data, &size), ERROR_SUCCESS);
    EXPECT_EQ(data, 2);
    RegCloseKey(key);
}

// Writing the value the file already holds leaves the file alone (no new inode from a replacement);
// a different value replaces it.
TEST_F(SettingsStoreTest, AnUnchangedValueDoesNotRewriteTheFile) {
    HKEY key = OpenProgramKey();
    std::vector<BYTE> record = FontRecord();
    ASSERT_EQ(RegSetValueExW(key, u"LogFont", 0, REG_BINARY, record.data(), 92), ERROR_SUCCESS);
    struct stat before {};
    ASSERT_EQ(::stat(File().c_str(), &before), 0);
    EXPECT_EQ(RegSetValueExW(key, u"LogFont", 0, REG_BINARY, record.data(), 92), ERROR_SUCCESS);
    struct stat same {};
    ASSERT_EQ(::stat(File().c_str(), &same), 0);
    // The same inode number means that the file was not replaced by the second, identical write.
    EXPECT_EQ(same.st_ino, before.st_ino);
    // Turns the first byte from 01 into FE; a difference in one byte must be enough to cause a
    // write.
    record[0] ^= 0xFF;
    EXPECT_EQ(RegSetValueExW(key, u"LogFont", 0, REG_BINARY, record.data(), 92), ERROR_SUCCESS);
    struct stat changed {};
    ASSERT_EQ(::stat(File().c_str(), &changed), 0);
    EXPECT_NE(changed.st_ino, before.st_ino);
    RegCloseKey(key);
}

TEST_F(SettingsStoreTest, OpeningAMissingKeyFails) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\NobodyHere", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    // In memory the path holds two backslashes in a row, an empty key name between them, which is
    // an invalid parameter and not a missing key.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Bad\\\\Path", 0, KEY_READ, &key), ERROR_INVALID_PARAMETER);
    // This value is neither a predefined root nor a handle that was opened here.
    EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(0x5550), u"X", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
}

TEST_F(SettingsStoreTest, NamesTheFileCannotCarryAreRefused) {
    HKEY key = OpenProgramKey();
    const BYTE byte = 1;
    // A newline would split the line the name is written on. The other two are surrogates without
    // their partner, which have no valid UTF-8 form. Each is tried both as a value name and as a
    // key name.
    for (const char16_t* name : {u"line\nbreak", u"\xDCC3\xDCA9", u"\xD800"}) {
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_BINARY, &byte, 1), ERROR_INVALID_PARAMETER);
        HKEY sub = nullptr;
        EXPECT_EQ(RegCreateKeyExW(key, name, 0, nullptr, 0, 0, nullptr, &sub, nullptr), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(::access(File().c_str(), F_OK), -1) << "nothing was written";
    RegCloseKey(key);
}

TEST_F(SettingsStoreTest, DamagedFileReadsAsEmptyAndIsKeptAside) {
    ::mkdir(folder.Host("quiltpage").c_str(), 0700);
    // The length is given because the text begins with a zero byte, which would otherwise end it
    // at once. The second sample stops before the closing bracket of its section header.
    const std::string damaged[] = {std::string("\0\xFF garbage", 10), "Quiltpage Settings Version 1.00\n[HKEY_CURRENT_USER"};
    // Each open moves the damaged file aside before the next one is written, so the first sample
    // ends in .damaged and the second in .damaged.1, with neither overwriting the other.
    for (const std::string& text : damaged) WriteHostFile(File(), text), OpenProgramKey();

    EXPECT_EQ(ReadHostFile(File() + ".damaged"), damaged[0]);
    EXPECT_EQ(ReadHostFile(File() + ".damaged.1"), damaged[1]);
    HKEY key = OpenProgramKey();
    BYTE data[92];
    DWORD size = sizeof data;
    EXPECT_EQ(RegQueryValueExW(key, u"LogFont", nullptr, nullptr, data, &size), ERROR_FILE_NOT_FOUND);
    // The next write starts a clean file.
    const std::vector<BYTE> record = FontRecord();
    EXPECT_EQ(RegSetValueExW(key, u"LogFont", 0, REG_BINARY, record.data(), 92), ERROR_SUCCESS);
    EXPECT_TRUE(device::ParseSettings(ReadHostFile(File())).ok);
    RegCloseKey(key);
}

TEST_F(SettingsStoreTest, AFileEditedByHandIsReadAsMeant) {
    // Trailing blanks and upper-case hex digits are what a text editor and a person leave behind.
    struct Case {
        std::string line;
        DWORD type;
        std::vector<BYTE> data;
    };
    // The digits of a dword form a number, stored lowest byte first, so ABCDEF01 becomes 01 EF CD
    // AB. The bytes of a hex value keep the order in which they are written.
    const Case cases[] = {
        {"\"v\"=dword:0000000A", REG_DWORD, {0x0A, 0, 0, 0}},
        {"\"v\"=dword:0000000a  ", REG_DWORD, {0x0A, 0, 0, 0}},
        {"\"v\"=dword:ABCDEF01\t", REG_DWORD, {0x01, 0xEF, 0xCD, 0xAB}},
        {"\"v\"=hex:0A,FF,aB ", REG_BINARY, {0x0A, 0xFF, 0xAB}},
        {"\"v\"=hex(7):4A,00,00,00 \t ", REG_MULTI_SZ, {0x4A, 0, 0, 0}},
        {"\"v\"=\"text\"   ", REG_SZ, {'t', 0, 'e', 0, 'x', 0, 't', 0, 0, 0}},
    };
    ::mkdir(folder.Host("quiltpage").c_str(), 0700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Replaced as an editor saves it, so the store sees a new file each time.
        const std::string edited = File() + ".new";
        WriteHostFile(edited, std::string(device::SettingsHeader) + "  \r\n\r\n[HKEY_CURRENT_USER\\Software\\Quiltpage] \t\r\n" +
                                  c.line + "\r\n\"Other\"=dword:00000001\r\n");
        ASSERT_EQ(::rename(edited.c_str(), File().c_str()), 0);
        HKEY key = OpenProgramKey();
        BYTE data[16] = {};
        DWORD size = sizeof data;
        DWORD type = 0;
        EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, &type, data, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        // The minimum keeps the copy inside the buffer should the reported size be larger than its
        // 16 bytes; the test then fails on the comparison instead of reading past the end.
        EXPECT_EQ(std::vector<BYTE>(data, data + std::min<DWORD>(size, sizeof data)), c.data);
        size = sizeof data;
        // The line after the edited one must be read too, so trailing blanks don't swallow what
        // follows.
        EXPECT_EQ(RegQueryValueExW(key, u"Other", nullptr, nullptr, data, &size), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    EXPECT_EQ(::access((File() + ".damaged").c_str(), F_OK), -1) << "no edit was taken for damage";
}

TEST_F(SettingsStoreTest, AFullSeriesOfDamagedCopiesDropsTheOldest) {
    ::mkdir(folder.Host("quiltpage").c_str(), 0700);
    // A gap (a copy the user deleted) is closed up rather than filled out of order.
    for (int n = 0; n < device::MaxDamagedCopies; ++n) {
        // The expected texts fit a limit of 1000. The first load closes the gap, moving copies 501
        // to 999 down to 500 to 998, and puts "newer" at 999. The second drops copy 0 and moves
        // the rest down, so copy 1 is at 0, copy 501 at 499, copy 999 at 997, "newer" at 998 and
        // "newest" at 999.
        if (n != 500) WriteHostFile(device::DamagedCopyName(File(), n), "copy " + std::to_string(n));
    }
    // Neither word is a valid settings file, so each load sets it aside before the next one is
    // written.
    for (const char* text : {"newer", "newest"}) WriteHostFile(File(), text), device::LoadSettings();

    const int last = device::MaxDamagedCopies - 1;
    EXPECT_EQ(ReadHostFile(device::DamagedCopyName(File(), last)), "newest");
    EXPECT_EQ(ReadHostFile(device::DamagedCopyName(File(), last - 1)), "newer");
    EXPECT_EQ(ReadHostFile(device::DamagedCopyName(File(), last - 2)), "copy 999");
    // The gap made room for one; only the oldest copy had to go.
    EXPECT_EQ(ReadHostFile(device::DamagedCopyName(File(), 0)), "copy 1");
    EXPECT_EQ(ReadHostFile(device::DamagedCopyName(File(), 498)), "copy 499");
    EXPECT_EQ(ReadHostFile(device::DamagedCopyName(File(), 499)), "copy 501");
    EXPECT_EQ(::access(File().c_str(), F_OK), -1);
}

TEST_F(SettingsStoreTest, ANamedPipeInPlaceOfTheFileIsSetAsideWithoutWaiting) {
    ::mkdir(folder.Host("quiltpage").c_str(), 0700);
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer appears. Loading on another thread
    // with a time limit turns such a hang into a failed test.
    auto loading = std::async(std::launch::async, [] { return device::LoadSettings().SectionCount(); });
    if (loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // A writer that comes and goes lets the blocked open through to an empty read.
        int writer = ::open(File().c_str(), O_WRONLY | O_NONBLOCK);
        // With O_NONBLOCK this open fails if nobody is reading the pipe, so there may be no
        // descriptor to close.
        if (writer >= 0) ::close(writer);
        // The destructor of a future from std::async waits for its task, so leaving through FAIL
        // without releasing the reader would hang the test anyway.
        loading.wait();
        FAIL() << "reading the settings waited for a writer";
    }
    EXPECT_EQ(loading.get(), 0u);
    struct stat info {};
    // lstat looks at the entry itself without opening it, and the type shows that the pipe was
    // moved aside as it was.
    EXPECT_EQ(::lstat((File() + ".damaged").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(::access(File().c_str(), F_OK), -1);
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeWrittenChangesNothing) {
    HKEY key = OpenProgramKey();
    const std::vector<BYTE> record = FontRecord();
    ASSERT_EQ(RegSetValueExW(key, u"LogFont", 0, REG_BINARY, record.data(), 92), ERROR_SUCCESS);
    const std::string before = ReadHostFile(File());
    const std::vector<BYTE> other(92, 0x55);

    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*arm)();
    };
    const Case cases[] = {
        {"write fails", [] { device::FailNthWrite(1, ERROR_DISK_FULL); }},
        {"disk full", [] { device::FailAllWrites(); }},
        {"disk fills silently", [] { device::ShortWriteAfter(10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arm();
        // The caller sees the same error whatever went wrong underneath, including the
        // ERROR_DISK_FULL armed in the first case.
        EXPECT_EQ(RegSetValueExW(key, u"LogFont", 0, REG_BINARY, other.data(), 92), ERROR_CANTWRITE);
        device::ResetFaultInjection();
        // The reset above cleared the fault, so it is armed again for the deletion, which must
        // fail by itself.
        c.arm();
        EXPECT_EQ(RegDeleteValueW(key, u"LogFont"), ERROR_CANTWRITE);
        device::ResetFaultInjection();
        EXPECT_EQ(ReadHostFile(File()), before);
        EXPECT_EQ(folder.Listing(), "quiltpage\n");
        BYTE data[92];
        DWORD size = sizeof data;
        // The open key must still give the old record. If memory kept the change after the write
        // failed, the program would see a value that the file doesn't hold.
        EXPECT_EQ(RegQueryValueExW(key, u"LogFont", nullptr, nullptr, data, &size), ERROR_SUCCESS);
        EXPECT_EQ(std::vector<BYTE>(data, data + 92), record);
    }
    RegCloseKey(key);

    // A folder that cannot exist: the store's place is taken by a file.
    TestFolder blocked;
    WriteHostFile(blocked.Host("quiltpage"), "not a folder");
    ::setenv("XDG_CONFIG_HOME", blocked.Path().c_str(), 1);
    // Opening succeeds even though the folder can't be made, because nothing is written yet; the
    // failure comes with the first value set.
    key = OpenProgramKey();
    EXPECT_EQ(RegSetValueExW(key, u"LogFont", 0, REG_BINARY, other.data(), 92), ERROR_CANTWRITE);
    EXPECT_EQ(ReadHostFile(blocked.Host("quiltpage")), "not a folder");
    RegCloseKey(key);
}

TEST_F(SettingsStoreTest, FileLocationFollowsTheEnvironment) {
    EXPECT_EQ(device::SettingsFilePath(), folder.Path() + "/quiltpage/settings.reg");
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // XDG_CONFIG_HOME counts only as an absolute path. A relative one is treated like an unset
    // one, and the path falls back to .config under HOME.
    EXPECT_EQ(device::SettingsFilePath(), "/home/someone/.config/quiltpage/settings.reg");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(device::SettingsFilePath(), "/home/someone/.config/quiltpage/settings.reg");
}
