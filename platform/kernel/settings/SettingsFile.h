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

#include <string>
#include <string_view>
#include <vector>

#include "platform/api/types.h"

namespace device {

extern const char SettingsHeader[];

struct SettingsValue {
    std::u16string name;  // empty for the default value
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct SettingsSection {
    std::u16string path;  // root name first: HKEY_CURRENT_USER\Software\Quiltpage
    std::vector<SettingsValue> values;

    SettingsValue* Find(std::u16string_view name);
    const SettingsValue* Find(std::u16string_view name) const;
    // Replaces a value of the same name, else appends.
    void Set(SettingsValue value);
    bool Remove(std::u16string_view name);
};

struct SettingsDocument {
    std::vector<SettingsSection> sections;

    SettingsSection* Find(std::u16string_view path);
    const SettingsSection* Find(std::u16string_view path) const;
    SettingsSection& Ensure(std::u16string_view path);
    // A key exists when it has a section or lies on the path to one.
    bool KeyExists(std::u16string_view path) const;
};

// Names and paths compare without regard to case, as the platform's store does.
bool SameSettingsName(std::u16string_view a, std::u16string_view b);

// True for a key path or value name the file can carry (no line breaks, no byte escapes,
// encodable in UTF-8).
bool IsWritableSettingsName(std::u16string_view name);

struct SettingsParseResult {
    bool ok = false;
    SettingsDocument document;
    int errorLine = 0;  // 1-based line of the first problem
};

SettingsParseResult ParseSettings(std::string_view text);
std::string FormatSettings(const SettingsDocument& document);

}  // namespace device
