// The editor font's stored description: what each kind of stored value gives at start, and what
// the exit writes back, against a private settings store.
#include "core/EditorFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/DeviceOptions.h"
#include "support/ProgramDevice.h"

namespace {

using Bytes = std::vector<BYTE>;

// One registry value as read back: its type, and data cut to the length that was stored.
struct Stored {
    DWORD type = 0;
    Bytes data;
};

// Copies the whole record, unused tail of the face name included, so two fonts compare equal only
// if every byte does. Records built in the tests therefore start zeroed.
Bytes BytesOf(const LOGFONTW& record) {
    const auto* start = reinterpret_cast<const BYTE*>(&record);
    return Bytes(start, start + sizeof(record));
}

// The reverse of BytesOf for any length: missing bytes stay zero and surplus ones are dropped. The
// empty check keeps a possibly null data() away from memcpy.
LOGFONTW RecordOf(const Bytes& bytes) {
    LOGFONTW record{};
    if (!bytes.empty()) std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof(record)));
    return record;
}

class EditorFontTest : public ::testing::Test {
protected:
    void TearDown() override { device::Options().dpi = 96; }

    // Creates the key or opens the one already there, so repeated calls replace the value. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void Store(DWORD type, const Bytes& data) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Quiltpage", 0, nullptr, 0, 0, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, u"LogFont", 0, type, data.data(), static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Gives nullopt both when the key is missing and when only the value is.
    std::optional<Stored> Read() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Quiltpage", 0, 0, &key) != ERROR_SUCCESS) return std::nullopt;
        Stored stored;
        // Room for more than the longest value stored here, 300 bytes; the length reported by the
        // query then cuts it down.
        stored.data.resize(512);
        DWORD size = 512;
        const LONG status = RegQueryValueExW(key, u"LogFont", nullptr, &stored.type, stored.data.data(), &size);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS) return std::nullopt;
        stored.data.resize(size);
        return stored;
    }
    // Asks GDI for the record behind the font handle, so the tests compare the font really made
    // and not what EditorFont remembers. EXPECT is used because ASSERT cannot leave a function
    // that returns a value.
    static Bytes Described(const EditorFont& font) {
        LOGFONTW record{};
        EXPECT_NE(font.GetFont(), nullptr);
        EXPECT_EQ(GetObjectW(font.GetFont(), sizeof(record), &record), static_cast<int>(sizeof(record)));
        return BytesOf(record);
    }

    test::ScratchHome home;
    test::ProgramDevice device;
};

TEST_F(EditorFontTest, FirstStartUsesTheDefaultAndTheExitStoresIt) {
    for (int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        // Without this the 192 round would load the -12 record saved by the 96 round and never
        // reach the default.
        std::filesystem::remove(home.SettingsFile());
        device::Options().dpi = dpi;
        LOGFONTW expected{};
        expected.lfHeight = dpi == 96 ? -12 : -24;
        expected.lfWeight = 400;
        expected.lfPitchAndFamily = 49;
        {
            EditorFont font;
            font.LoadFromSettings(device.parent);
            EXPECT_EQ(Described(font), BytesOf(expected));
            EXPECT_FALSE(Read().has_value()) << "the default is not written at start";
            font.SaveToSettings();
        }
        const std::optional<Stored> stored = Read();
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->type, REG_BINARY);
        EXPECT_EQ(stored->data, BytesOf(expected));
    }
}

struct StoredCase {
    const char* name;
    DWORD type;
    Bytes data;
    bool usesDefault;  // otherwise the record is the stored bytes over a zeroed record
};

// The length alone decides: up to the record's 92 bytes are laid over a zeroed record, whatever
// the type, and anything longer gives the default.
TEST_F(EditorFontTest, EachStoredValueGivesItsRecord) {
    LOGFONTW chosen{};
    chosen.lfHeight = -15;
    chosen.lfWeight = 700;
    // Four letters and the terminator, 10 bytes in all.
    std::memcpy(chosen.lfFaceName, u"Mono", 5 * sizeof(WCHAR));
    const Bytes whole = BytesOf(chosen);
    const Bytes head(whole.begin(), whole.begin() + 20);  // height, width, angles and weight
    // One byte past the record, 93 in all, is the shortest value that has to be turned down.
    Bytes longer = whole;
    longer.push_back(0);
    const StoredCase cases[] = {
        {"whole record", REG_BINARY, whole, false},
        {"shorter value", REG_BINARY, head, false},
        {"height only", REG_BINARY, Bytes(whole.begin(), whole.begin() + 4), false},
        {"empty value", REG_BINARY, {}, false},
        {"92 zero bytes", REG_BINARY, Bytes(92, 0), false},
        {"text type", REG_SZ, whole, false},
        {"number type", REG_DWORD, Bytes(whole.begin(), whole.begin() + 4), false},
        {"93 bytes", REG_BINARY, longer, true},
        {"far too long", REG_BINARY, Bytes(300, 1), true},
    };
    LOGFONTW fallback{};
    fallback.lfHeight = -12;
    fallback.lfWeight = 400;
    fallback.lfPitchAndFamily = 49;
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the previous case's value, type included.
        Store(c.type, c.data);
        EditorFont font;
        font.LoadFromSettings(device.parent);
        EXPECT_EQ(Described(font), c.usesDefault ? BytesOf(fallback) : BytesOf(RecordOf(c.data)));
    }
}

TEST_F(EditorFontTest, EveryExitWithAFontRewritesTheValue) {
    // A short value is read as the start of a record and comes back as the whole record.
    const Bytes shortValue = {0xF0, 0xFF, 0xFF, 0xFF};  // height -16
    // Four bytes of text type go in; the save has to turn them into 92 bytes of binary type, with
    // zeros after the height.
    Store(REG_SZ, shortValue);
    {
        EditorFont font;
        font.LoadFromSettings(device.parent);
        font.SaveToSettings();
    }
    const std::optional<Stored> stored = Read();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, REG_BINARY);
    EXPECT_EQ(stored->data, BytesOf(RecordOf(shortValue)));

    // A font made from a record later is what the exit stores.
    LOGFONTW bold{};
    bold.lfHeight = -21;
    bold.lfWeight = 700;
    EditorFont font;
    font.LoadFromSettings(device.parent);
    font.CreateFromRecord(bold);
    font.SaveToSettings();
    // Read gives nullopt when nothing is stored, so this must hold before the result is
    // dereferenced.
    ASSERT_TRUE(Read().has_value());
    EXPECT_EQ(Read()->data, BytesOf(bold));
}

TEST_F(EditorFontTest, AnExitWithNoFontLeavesTheStoredValueAsItWas) {
    // Seven bytes under a number type match neither the length nor the type a save writes, so any
    // write would show.
    const Bytes marker = {1, 2, 3, 4, 5, 6, 7};
    Store(REG_DWORD, marker);
    {
        EditorFont never;  // the window went before the font was loaded
        never.SaveToSettings();
    }
    std::optional<Stored> stored = Read();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, REG_DWORD);
    EXPECT_EQ(stored->data, marker);

    std::filesystem::remove(home.SettingsFile());
    EditorFont nothing;
    nothing.SaveToSettings();
    EXPECT_FALSE(Read().has_value()) << "and writes nothing when nothing was stored";
}

TEST_F(EditorFontTest, ADamagedSettingsFileFallsBackToTheDefaultAndIsKept) {
    // Nothing has been saved in this test yet, so the folder may not exist and the file could not
    // be written.
    std::filesystem::create_directories(home.SettingsFile().parent_path());
    test::WriteHostFile(home.SettingsFile(), std::string("\xff\xfe garbage [[[", 14));
    EditorFont font;
    font.LoadFromSettings(device.parent);
    EXPECT_EQ(RecordOf(Described(font)).lfHeight, -12);
    // The damaged file is looked for by part of its name only, in the folder of the settings file.
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(home.SettingsFile().parent_path()))
        if (entry.path().filename().string().find("damaged") != std::string::npos) keptAside = true;
    EXPECT_TRUE(keptAside);
}

}  // namespace
