/*
 * Runs two readers of the settings text, ParseSettings and ParseSettingsLineByLine, over the same
 * input and requires the same outcome. One test feeds a fixed table of line shapes, the other
 * feeds 3000 documents built from a seeded generator. Both go through ExpectSameReading, which
 * takes the line-by-line result as the reference and never asks whether a given text ought to be
 * accepted.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/kernel/settings/SettingsFile.h"

namespace {

const std::string Header = std::string(device::SettingsHeader) + "\n";

// The quick scan stands in for the parser only where both read the text the same: the same verdict, the
// same first bad line, and, read back, the same values under the same names.
void ExpectSameReading(const std::string& text) {
    // Prints the text with a failure, which is the only way to tell which generated document was
    // at fault.
    SCOPED_TRACE(text);
    device::SettingsParseResult quick = device::ParseSettings(text);
    device::SettingsParseResult full = device::ParseSettingsLineByLine(text);
    ASSERT_EQ(quick.ok, full.ok);
    EXPECT_EQ(quick.errorLine, full.errorLine);
    // Once both readers refuse the text, only the error line matters, and the documents are left
    // uncompared.
    if (!full.ok) return;
    EXPECT_EQ(device::FormatSettings(quick.document), device::FormatSettings(full.document));
    // Equal formatted text already rules out extra or reordered values. This loop adds the
    // lookups: each path and name from the reference must be found through Find in the quick
    // document.
    for (std::size_t s = 0; s < full.document.SectionCount(); ++s) {
        const device::SettingsSection& expected = full.document.Section(s);
        const device::SettingsSection* section = quick.document.Find(expected.path);
        ASSERT_NE(section, nullptr);
        for (const device::SettingsValue& value : expected.Values()) {
            const device::SettingsValue* found = section->Find(value.name);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->type, value.type);
            EXPECT_EQ(found->data, value.data);
        }
    }
}

TEST(SettingsLineScanTest, QuickScanAgreesWithTheParserOnEachShapeOfLine) {
    const std::string section = "[HKEY_CURRENT_USER\\A]\n";
    const std::vector<std::string> lines = {
        "", "   \t\r", "; note", "; note ending in a backslash\\\n\"v\"=dword:1", "[HKEY_CURRENT_USER\\A]",
        "[hkey_current_user\\a]", "[HKEY_LOCAL_MACHINE]", "[HKEY_CLASSES_ROOTS\\A]", "[NOT_A_ROOT\\A]", "[]", "[x",
        "[HKEY_CURRENT_USER\\\xC3\xA9]", "[HKEY_CURRENT_USER\\A]\\", "\"v\"=dword:0000000a", "\"v\"=dword: 1",
        "\"v\"=dword:", "\"v\"=dword:123456789", "\"v\"=dword:0x1", "\"v\" \t= \t\"text\"", "\"v\"=\"a\\\"b\"",
        "\"v\"=\"open", "\"v\"=\"text\" x", "\"v\"=\"\xC3\xA9\"", "\"v\\\"w\"=hex:01", "\"\xC3\xA9\"=hex:01",
        "\"V\"=hex:01\n\"v\"=hex:02", "\"ab\"=dword:2\n\"a\"=dword:1\n\"abc\"=dword:3", "\"\"=dword:1\n@=dword:2",
        "\"a\\\\\"=dword:1\n\"a\"=dword:2", "@=\"default\"", "@ = hex:", "@x=hex:01", "\"v\"=hex:", "\"v\"=hex:  \t",
        "\"v\"=hex:01,02 , 03", "\"v\"=hex:01,", "\"v\"=hex:1,02", "\"v\"=hex:012", "\"v\"=hex:01\r,02",
        "\"v\"=hex(7):41,00", "\"v\"=hex(123456789):00", "\"v\"=hex():00", "\"v\"=hex(7:00", "\"v\"=hex(7)00",
        "\"v\"=hex:01,\\\n  02", "\"v\"=hex:01,\\\r\n  02,\\\n  03\r", "\"v\"=hex:0\\\n1", "\"v\"=hex:01 \\\n02",
        "\"v\"=hex:01,\\\n\n02", "\"v\"=hex:01,\\\\\n\n  02", "\"v\"=hex:01,\\", "\"v\"=hex:01\\\n", "\"v\"=hex:\\\n01",
        "\"v\\\n\"=hex:01", "\"v\"=dword:1\\\n2", "\"v\"=\"a\\\nb\"", "\"v\"=what", "v=hex:01", "\"v\"hex:01",
    };
    for (const std::string& line : lines) {
        ExpectSameReading(Header + section + line + "\n");
        // Without the last newline the line under test runs up to the end of the text, so a
        // closing quote, digit or backslash is the very last character.
        ExpectSameReading(Header + section + line);
        ExpectSameReading(Header + line + "\n" + section);  // before any section
    }
}

// Documents put together from likely and unlikely fragments, lines broken with backslashes at random.
TEST(SettingsLineScanTest, QuickScanAgreesWithTheParserOnRandomDocuments) {
    const std::vector<std::string> headers = {"[HKEY_CURRENT_USER\\A]", "[hkey_current_user\\A\\B]",
                                              "[HKEY_LOCAL_MACHINE\\x]", "[HKEY_CLASSES_ROOT]", "[ROOT\\A]"};
    const std::vector<std::string> names = {"\"a\"", "\"A\"", "@", "\"b c\"", "\"\\\"q\"", "\"\xC3\xA9\"", "\"\"", "x"};
    const std::vector<std::string> values = {"dword:00000001", "dword:1", "dword:", "dword:123456789", "hex:01,02",
                                             "hex:", "hex:01,", "hex:ff, 0A ,10", "hex(7):41,00", "hex(2):",
                                             "hex(x):00", "\"text\"", "\"t\\\\x\"", "\"open", "\"a\" b", "hex:0g"};
    const std::string blanks[] = {"", " ", "\t", "\r", " \r"};
    // A fixed seed makes a failing document come back on the next run.
    std::mt19937 random(2021);
    const auto pick = [&](const auto& from) { return from[random() % std::size(from)]; };
    for (int document = 0; document < 3000; ++document) {
        std::string text = Header;
        const int count = static_cast<int>(random() % 10);
        for (int n = 0; n < count; ++n) {
            std::string line;
            // Of eight draws, one gives a section header, one a note or an empty line, and six a
            // name with a value.
            switch (random() % 8) {
                case 0: line = pick(headers); break;
                case 1: line = random() % 2 ? "; note" : ""; break;
                default: line = pick(names) + pick(blanks) + "=" + pick(blanks) + pick(values); break;
            }
            if (!line.empty() && random() % 4 == 0) {
                // The break lands before an existing character, at position 0 at the earliest, and
                // blanks may fall on either side of the backslash as well as at the start of the
                // next line.
                const std::size_t at = random() % line.size();
                line = line.substr(0, at) + pick(blanks) + "\\" + pick(blanks) + "\n" + pick(blanks) + line.substr(at);
            }
            text += pick(blanks) + line + pick(blanks) + "\n";
        }
        // Drops the final newline in about a quarter of the documents; with a count of 0 that is
        // the newline of the header itself.
        if (random() % 4 == 0 && !text.empty()) text.pop_back();
        ExpectSameReading(text);
        // An ASSERT inside ExpectSameReading returns only from that function, so the loop has to
        // stop itself at the first disagreement.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
