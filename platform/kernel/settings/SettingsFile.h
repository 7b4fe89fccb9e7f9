// The settings store's file: text in the familiar registry-export syntax, UTF-8.
//
//   Quiltpage Settings Version 1.00
//
//   [HKEY_CURRENT_USER\Software\Quiltpage]
//   "LogFont"=hex:f4,ff,ff,ff,...
//   "Name"="text"
//   "Count"=dword:0000000a
//   "Other"=hex(7):41,00,00,00
//   @="the key's default value"
//
// Parsing and writing are pure functions over text; reading and saving the file live elsewhere.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/api/types.h"
#include "platform/kernel/settings/FoldedNameIndex.h"

namespace device {

extern const char SettingsHeader[];

struct SettingsValue {
    std::u16string name;  // empty for the default value
    DWORD type = 0;
    std::vector<BYTE> data;
};

// Names and paths compare without regard to case, as the platform's store does.
bool SameSettingsName(std::u16string_view a, std::u16string_view b);

// Values and sections keep the file's order for writing and are found by name without regard to case.
// A document read from text keeps the text and decodes a section only when it is first asked for, and a
// value only when it is first read: reading a file costs one check of every line and little more, however
// many values and sections it holds.
class SettingsSection {
public:
    std::u16string path;  // root name first: HKEY_CURRENT_USER\Software\Quiltpage

    std::size_t Count() const;
    // Every value in order.
    std::vector<SettingsValue> Values() const;
    // The same one at a time, those never read decoded for the call alone: writing a large file out
    // keeps no second copy of it.
    void ForEachValue(const std::function<void(const SettingsValue&)>& use) const;
    // Valid until the section next changes.
    SettingsValue* Find(std::u16string_view name);
    const SettingsValue* Find(std::u16string_view name) const;
    // Replaces a value of the same name, else appends.
    void Set(SettingsValue value);
    bool Remove(std::u16string_view name);

private:
    friend class SettingsDocument;
    struct Slot {
        std::uint32_t start = 0;  // the value's line in the text, continuation lines included
        std::uint32_t length = 0;
        std::uint32_t hash = 0;   // of its folded name, once indexed
        std::int32_t value = -1;  // its place in `decoded` once read or set
    };
    // A section read from text is searched from its end (the last line of a name holds its value) for
    // its first few finds; its index, which also merges repeated names, is made only when needed.
    static constexpr int FindsBeforeIndexing = 16;

    std::u16string_view NameAt(std::size_t slot) const;
    bool NameIs(std::size_t slot, std::u16string_view name) const;
    SettingsValue& Decoded(std::size_t slot) const;
    void EnsureIndexed() const;

    std::shared_ptr<const std::string> text;
    mutable std::vector<Slot> slots;
    mutable std::deque<SettingsValue> decoded;  // a deque, so that found values stay where they are
    mutable FoldedNameIndex index;
    mutable bool indexed = true;
    mutable int unindexedFinds = 0;
    mutable std::u16string nameScratch;
};

class SettingsDocument {
public:
    SettingsDocument() = default;
    SettingsDocument(const SettingsDocument& other);
    SettingsDocument& operator=(const SettingsDocument& other);
    SettingsDocument(SettingsDocument&&) noexcept = default;
    SettingsDocument& operator=(SettingsDocument&&) noexcept = default;

    std::size_t SectionCount() const;
    // In the order they first appeared.
    const SettingsSection& Section(std::size_t index) const;
    SettingsSection* Find(std::u16string_view path);
    const SettingsSection* Find(std::u16string_view path) const;
    SettingsSection& Ensure(std::u16string_view path);
    // A key exists when it has a section or lies on the path to one.
    bool KeyExists(std::u16string_view path) const;

private:
    friend struct SettingsParser;
    friend std::string FormatSettings(const SettingsDocument& document);
    static constexpr std::uint32_t None = UINT32_MAX;
    // A value's line in the text, in file order, in the form a section keeps it.
    using ValueLine = SettingsSection::Slot;
    // The value lines after one of the section's headers, up to the next header.
    struct Body {
        std::uint32_t firstValue = 0, endValue = 0;
        std::uint32_t next = None;
    };
    struct Record {
        std::uint32_t pathStart = 0, pathLength = 0;  // in `paths`
        std::uint32_t hash = 0;                       // of the folded path, once indexed
        std::uint32_t firstBody = None, lastBody = None;
    };
    // Read from text, the document is searched record by record for its first few lookups (start-up
    // makes a handful); its key index, which also merges a section's repeated headers, is made when
    // the lookups go on, or when the sections must be listed.
    static constexpr int LookupsBeforeIndexing = 16;
    // A key that exists: the first `length` units of a record's path; `section` when it has one.
    struct Key {
        std::uint32_t record = 0, length = 0;
        std::uint32_t section = None;
    };

    std::u16string_view PathOf(std::size_t record) const;
    std::u16string_view KeyPath(std::size_t key) const;
    std::size_t AppendRecord(std::u16string_view path, std::uint32_t hash) const;
    std::size_t AppendAsciiRecord(std::string_view path);
    void AddKeys(std::size_t record) const;
    void EnsureIndexed() const;
    bool Searching() const;
    std::optional<std::size_t> FindRecord(std::u16string_view path) const;
    SettingsSection Decode(std::size_t record) const;
    SettingsSection& Materialise(std::size_t record) const;

    std::shared_ptr<const std::string> text;
    // Lookups change how the document is held, never what it holds: hence mutable.
    mutable std::u16string paths;
    mutable std::vector<Record> records;
    mutable std::vector<Body> bodies;
    // Taken whole by the section when one section holds every value, as a program's own file mostly does.
    mutable std::vector<ValueLine> valueLines;
    mutable std::vector<std::unique_ptr<SettingsSection>> sections;  // by record, made on first use
    mutable std::vector<Key> keys;
    mutable FoldedNameIndex keyIndex;
    mutable bool indexed = true;
    mutable int unindexedLookups = 0;
    mutable std::vector<std::uint32_t> prefixHashes;  // scratch of AddKeys
    mutable std::uint32_t lastParent = None;           // the key above the section AddKeys last did
};

// True for a key path or value name the file can carry (no line breaks, no byte escapes,
// encodable in UTF-8).
bool IsWritableSettingsName(std::u16string_view name);

struct SettingsParseResult {
    bool ok = false;
    SettingsDocument document;
    int errorLine = 0;  // 1-based line of the first problem
};

SettingsParseResult ParseSettings(std::string text);
// The same, every line read by the general parser: what ParseSettings's quick scan must agree with.
SettingsParseResult ParseSettingsLineByLine(std::string text);
std::string FormatSettings(const SettingsDocument& document);

}  // namespace device
