#include "platform/kernel/settings/SettingsFile.h"

#include <cstdio>

#include "platform/api/kernel.h"
#include "platform/kernel/codepages/Utf8Codec.h"
#include "platform/kernel/WideStrings.h"

namespace device {

const char SettingsHeader[] = "Quiltpage Settings Version 1.00";

namespace {

constexpr std::size_t WrapColumn = 76;
const std::u16string_view KnownRoots[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE"};

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

bool HasKnownRoot(std::u16string_view path) {
    std::u16string_view root = path.substr(0, path.find(u'\\'));
    for (std::u16string_view known : KnownRoots) {
        if (SameSettingsName(root, known)) return true;
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexBytes(std::string_view text, std::vector<BYTE>& out) {
    out.clear();
    text = Trim(text);
    if (text.empty()) return true;
    while (true) {
        std::string_view item = Trim(text.substr(0, text.find(',')));
        if (item.size() != 2 || HexDigit(item[0]) < 0 || HexDigit(item[1]) < 0) return false;
        out.push_back(static_cast<BYTE>(HexDigit(item[0]) * 16 + HexDigit(item[1])));
        std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

bool ParseHexNumber(std::string_view text, DWORD& value, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return false;
    value = 0;
    for (char c : text) {
        int digit = HexDigit(c);
        if (digit < 0) return false;
        value = value * 16 + static_cast<DWORD>(digit);
    }
    return true;
}

// Reads a quoted string at the start of text; rest is what follows the closing quote.
bool ParseQuoted(std::string_view text, std::u16string& out, std::string_view& rest) {
    if (text.empty() || text.front() != '"') return false;
    std::string bytes;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            out = DecodeUtf8(bytes);
            rest = text.substr(i + 1);
            return true;
        }
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) c = text[++i];
        bytes += c;
    }
    return false;
}

bool ParseValue(std::string_view text, SettingsValue& value) {
    if (!text.empty() && text.front() == '@') {
        value.name.clear();
        text.remove_prefix(1);
    } else if (!ParseQuoted(text, value.name, text)) {
        return false;
    }
    text = Trim(text);
    if (text.empty() || text.front() != '=') return false;
    text = Trim(text.substr(1));

    if (!text.empty() && text.front() == '"') {
        std::u16string content;
        std::string_view after;
        if (!ParseQuoted(text, content, after) || !Trim(after).empty()) return false;
        value.type = REG_SZ;
        value.data.clear();
        for (char16_t unit : content) {
            value.data.push_back(static_cast<BYTE>(unit & 0xFF));
            value.data.push_back(static_cast<BYTE>(unit >> 8));
        }
        value.data.push_back(0);
        value.data.push_back(0);
        return true;
    }
    if (text.substr(0, 6) == "dword:") {
        DWORD number = 0;
        if (!ParseHexNumber(Trim(text.substr(6)), number, 8)) return false;
        value.type = REG_DWORD;
        value.data = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8), static_cast<BYTE>(number >> 16),
                      static_cast<BYTE>(number >> 24)};
        return true;
    }
    if (text.substr(0, 4) == "hex:") {
        value.type = REG_BINARY;
        return ParseHexBytes(text.substr(4), value.data);
    }
    if (text.substr(0, 4) == "hex(") {
        std::size_t close = text.find("):");
        if (close == std::string_view::npos || !ParseHexNumber(text.substr(4, close - 4), value.type, 8)) return false;
        return ParseHexBytes(text.substr(close + 2), value.data);
    }
    return false;
}

void AppendQuoted(std::string& out, std::u16string_view text) {
    std::string bytes;
    EncodeUtf8(text, bytes);
    out += '"';
    for (char c : bytes) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

// A string value is written as text when it is exactly one terminated string that the file can show.
bool IsPlainText(const SettingsValue& value, std::u16string& text) {
    if (value.type != REG_SZ || value.data.size() < 2 || value.data.size() % 2 != 0) return false;
    text.clear();
    for (std::size_t i = 0; i + 2 < value.data.size(); i += 2) {
        char16_t unit = static_cast<char16_t>(value.data[i] | (value.data[i + 1] << 8));
        if (unit == 0) return false;
        text += unit;
    }
    if (value.data[value.data.size() - 2] != 0 || value.data.back() != 0) return false;
    if (!IsWritableSettingsName(text)) return false;
    for (char16_t unit : text) {
        if (IsByteEscapeUnit(unit)) return false;
    }
    return true;
}

void AppendHex(std::string& out, std::string_view prefix, const std::vector<BYTE>& data) {
    std::size_t lineStart = out.size();
    out += prefix;
    char item[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::snprintf(item, sizeof item, "%02x", data[i]);
        out += item;
        if (i + 1 < data.size()) {
            out += ',';
            if (out.size() - lineStart >= WrapColumn) {
                out += "\\\n  ";
                lineStart = out.size() - 2;
            }
        }
    }
}

}  // namespace

bool SameSettingsName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

bool IsWritableSettingsName(std::u16string_view name) {
    for (char16_t unit : name) {
        // A byte escape would come back from the file as part of another character.
        if (unit == u'\r' || unit == u'\n' || unit == 0 || IsByteEscapeUnit(unit)) return false;
    }
    std::string bytes;
    return EncodeUtf8(name, bytes);
}

SettingsValue* SettingsSection::Find(std::u16string_view name) {
    for (SettingsValue& value : values) {
        if (SameSettingsName(value.name, name)) return &value;
    }
    return nullptr;
}

const SettingsValue* SettingsSection::Find(std::u16string_view name) const {
    return const_cast<SettingsSection*>(this)->Find(name);
}

void SettingsSection::Set(SettingsValue value) {
    if (SettingsValue* existing = Find(value.name)) {
        *existing = std::move(value);
    } else {
        values.push_back(std::move(value));
    }
}

bool SettingsSection::Remove(std::u16string_view name) {
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (SameSettingsName(it->name, name)) {
            values.erase(it);
            return true;
        }
    }
    return false;
}

SettingsSection* SettingsDocument::Find(std::u16string_view path) {
    for (SettingsSection& section : sections) {
        if (SameSettingsName(section.path, path)) return &section;
    }
    return nullptr;
}

const SettingsSection* SettingsDocument::Find(std::u16string_view path) const {
    return const_cast<SettingsDocument*>(this)->Find(path);
}

SettingsSection& SettingsDocument::Ensure(std::u16string_view path) {
    if (SettingsSection* section = Find(path)) return *section;
    sections.push_back({std::u16string(path), {}});
    return sections.back();
}

bool SettingsDocument::KeyExists(std::u16string_view path) const {
    for (const SettingsSection& section : sections) {
        std::u16string_view other = section.path;
        if (SameSettingsName(other, path)) return true;
        if (other.size() > path.size() && other[path.size()] == u'\\' && SameSettingsName(other.substr(0, path.size()), path)) {
            return true;
        }
    }
    return false;
}

SettingsParseResult ParseSettings(std::string_view text) {
    SettingsParseResult result;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    SettingsSection* section = nullptr;
    int lineNumber = 0;
    bool headerSeen = false;
    auto fail = [&](int line) {
        result.ok = false;
        result.errorLine = line;
        result.document = {};
        return result;
    };

    while (!text.empty()) {
        ++lineNumber;
        int firstLine = lineNumber;
        std::size_t end = text.find('\n');
        std::string line(Trim(text.substr(0, end)));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A trailing backslash continues the line (long hex values are wrapped).
        while (!line.empty() && line.back() == '\\' && !text.empty()) {
            line.pop_back();
            ++lineNumber;
            end = text.find('\n');
            line += Trim(text.substr(0, end));
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        }

        if (!headerSeen) {
            if (line != SettingsHeader) return fail(firstLine);
            headerSeen = true;
            continue;
        }
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3) return fail(firstLine);
            std::u16string path = DecodeUtf8(std::string_view(line).substr(1, line.size() - 2));
            if (!HasKnownRoot(path)) return fail(firstLine);
            section = &result.document.Ensure(path);
            continue;
        }
        SettingsValue value;
        if (section == nullptr || !ParseValue(line, value)) return fail(firstLine);
        section->Set(std::move(value));
    }
    if (!headerSeen) return fail(1);
    result.ok = true;
    return result;
}

std::string FormatSettings(const SettingsDocument& document) {
    std::string out = SettingsHeader;
    out += "\n";
    for (const SettingsSection& section : document.sections) {
        std::string path;
        EncodeUtf8(section.path, path);
        out += "\n[" + path + "]\n";
        for (const SettingsValue& value : section.values) {
            std::string prefix;
            if (value.name.empty()) {
                prefix = "@";
            } else {
                AppendQuoted(prefix, value.name);
            }
            prefix += '=';
            std::u16string text;
            if (IsPlainText(value, text)) {
                out += prefix;
                AppendQuoted(out, text);
            } else if (value.type == REG_DWORD && value.data.size() == 4) {
                char number[16];
                std::snprintf(number, sizeof number, "dword:%08x",
                              static_cast<unsigned>(value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                                                    (static_cast<unsigned>(value.data[3]) << 24)));
                out += prefix + number;
            } else if (value.type == REG_BINARY) {
                AppendHex(out, prefix + "hex:", value.data);
            } else {
                char type[24];
                std::snprintf(type, sizeof type, "hex(%x):", static_cast<unsigned>(value.type));
                AppendHex(out, prefix + type, value.data);
            }
            out += "\n";
        }
    }
    return out;
}

}  // namespace device
