/*
 * Reads and writes the text form of the settings: a fixed first line, then [path] headers followed
 * by name=value lines. Parsing checks the lines once but records just where headers and values
 * stand in one shared, unchanging text. Sections are built when asked for and their values decoded
 * when found. Early lookups are plain searches; after a set number of them an index is built that
 * merges repeated headers and names to the same outcome. FormatSettings writes the merged view
 * back. Const methods fill these caches too, so concurrent readers need a lock.
 */
#include "platform/kernel/settings/SettingsFile.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/api/kernel.h"
#include "platform/kernel/codepages/Utf8Codec.h"
#include "platform/kernel/WideStrings.h"
#include "platform/kernel/settings/LargePages.h"
#include "platform/kernel/settings/SettingsLineScan.h"

namespace device {

const char SettingsHeader[] = "Quiltpage Settings Version 1.00";

namespace {

// Counted in bytes from the start of the line, prefix or indent included. It is the length that
// triggers a break, not a limit: a continuation line reaches 2 + 25 * 3 = 77 bytes before its
// backslash is added.
constexpr std::size_t WrapColumn = 76;
const std::u16string_view KnownRoots[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE"};

// A carriage return is dropped at the end but not at the front, so files with CRLF line ends read
// the same as those with LF. The result is a view into the caller's text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

bool HasKnownRoot(std::u16string_view path) {
    // A path without a backslash gives npos here, and substr then takes the whole path, so a bare
    // root is accepted as well.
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

// "01,a2, ff": two hex digits an item, blanks around them allowed; one pass, as a value may be megabytes.
bool ParseHexBytes(std::string_view text, std::vector<BYTE>& out) {
    out.clear();
    text = Trim(text);
    // No items is a valid, empty value: "hex:" alone stands for zero bytes.
    if (text.empty()) return true;
    // An item and its comma take three characters, so "01,a2,ff" with 8 gives 8 / 3 + 1 = 3, the
    // exact count. Blanks between items only make this too large.
    out.reserve(text.size() / 3 + 1);
    // As Trim does: blanks before an item, blanks and carriage returns after it.
    const auto before = [](char c) { return c == ' ' || c == '\t'; };
    const auto after = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && before(text[i])) ++i;
        // Two characters must be left. This refuses a lone digit and also a trailing comma, since
        // "01," comes back here with nothing after the comma.
        if (i + 1 >= text.size()) return false;
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<BYTE>(high * 16 + low));
        i += 2;
        while (i < text.size() && after(text[i])) ++i;
        if (i == text.size()) return true;
        if (text[i++] != ',') return false;
    }
}

// The callers pass 8 as maxDigits, which is what keeps the multiplication below from overflowing a
// DWORD. Empty text is refused. After a bad digit, value holds a partial number and must not be
// used.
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
    // Most names are plain ASCII without escapes: widened as they are.
    std::size_t end = 1;
    while (end < text.size() && text[end] != '"' && text[end] != '\\' && static_cast<unsigned char>(text[end]) < 0x80) ++end;
    if (end < text.size() && text[end] == '"') {
        out.assign(text.begin() + 1, text.begin() + static_cast<std::ptrdiff_t>(end));
        rest = text.substr(end + 1);
        return true;
    }
    // The slower way removes escapes byte by byte and decodes the whole string once at the end.
    // That is sound because the bytes of a multi-byte UTF-8 character are 0x80 or above and cannot
    // be mistaken for a quote or a backslash.
    std::string bytes;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            out = DecodeUtf8(bytes);
            rest = text.substr(i + 1);
            return true;
        }
        // Only an escaped backslash or quote loses its backslash; before other characters the
        // backslash is kept as part of the string.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) c = text[++i];
        bytes += c;
    }
    // No closing quote was found. The caller's out and rest are still untouched.
    return false;
}

// Parses one trimmed logical line into value, which may be reused from an earlier line: the name,
// type and data are overwritten on success, but may be half changed on failure. Passing text to
// ParseQuoted as both input and rest works because the input is taken by value.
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
        // Units are stored low byte first with a two-byte terminator, so "AB" becomes 41 00 42 00
        // 00 00. IsPlainText undoes this when the value is written.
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
        // Lowest byte first: "dword:00000010" becomes 10 00 00 00. FormatSettings puts the four
        // bytes together again in the same order.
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
        // The digits between the parentheses are the type, in hex: in "hex(2):41,00" close is 5,
        // one digit is read and the type is 2. "hex():" fails because the number is empty.
        if (close == std::string_view::npos || !ParseHexNumber(text.substr(4, close - 4), value.type, 8)) return false;
        return ParseHexBytes(text.substr(close + 2), value.data);
    }
    return false;
}

// Escapes exactly the two characters ParseQuoted unescapes, so a string written here reads back
// the same. The UTF-8 bytes go through a separate buffer because the escapes have to be put in
// between them.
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
    // Stops short of the last unit, which has to be the terminator: for 41 00 42 00 00 00, i takes
    // 0 and 2, and bytes 4 and 5 are checked after the loop. A zero unit earlier on means more
    // than one string, which quoted text could not carry, so the value goes out as hex.
    for (std::size_t i = 0; i + 2 < value.data.size(); i += 2) {
        char16_t unit = static_cast<char16_t>(value.data[i] | (value.data[i + 1] << 8));
        if (unit == 0) return false;
        text += unit;
    }
    if (value.data[value.data.size() - 2] != 0 || value.data.back() != 0) return false;
    // A string holding a line break would be cut in two by the line reader, so it is refused here
    // and written as hex(1): instead.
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
        // No comma or break follows the last byte. A trailing comma would be refused by
        // ParseHexBytes, and a trailing backslash would join the next value's line to this one.
        if (i + 1 < data.size()) {
            out += ',';
            if (out.size() - lineStart >= WrapColumn) {
                out += "\\\n  ";
                // The two indent blanks just written already belong to the new line, so they count
                // towards its width. Trimming removes them again when the lines are joined.
                lineStart = out.size() - 2;
            }
        }
    }
}


// The logical lines of text[from, to), trimmed: a trailing backslash joins the next line (long hex
// values are wrapped). start and end give the raw range of each, so it can be read again later.
class LineWalker {
public:
    // The text is cut at the end but not at the front, so positions, start and end remain offsets
    // into the full text and can be stored as they are.
    LineWalker(std::string_view text, std::size_t from, std::size_t to) : text(text.substr(0, to)), position(from) {}

    std::size_t Position() const { return position; }
    void Seek(std::size_t to) { position = to; }

    // Moves to the next logical line; false at the end of the text. lines tells how many physical
    // lines it took. The view in line points into the text or, for joined lines, into a buffer
    // this object reuses, so it holds until the next call or the end of the walker.
    bool Next() {
        if (position >= text.size()) return false;
        start = position;
        lines = 1;
        line = Take();
        // Joining needs a further line: a backslash at the very end of the text stays part of the
        // line. The pieces are trimmed before they are joined, so "01,\" followed by "  02"
        // becomes "01,02".
        if (!line.empty() && line.back() == '\\' && position < text.size()) {
            joined.assign(line);
            while (!joined.empty() && joined.back() == '\\' && position < text.size()) {
                joined.pop_back();
                ++lines;
                joined += Take();
            }
            line = joined;
        }
        return true;
    }

    std::string_view line;
    std::size_t start = 0, end = 0;
    int lines = 0;

private:
    // One physical line, trimmed; moves past its line break.
    std::string_view Take() {
        const std::size_t lineEnd = std::min(text.find('\n', position), text.size());
        const std::string_view taken = Trim(text.substr(position, lineEnd - position));
        end = lineEnd;
        // For a last line without a break this is one past the end, which is why Next tests with
        // >= and not for equality.
        position = lineEnd + 1;
        return taken;
    }

    std::string_view text;
    std::size_t position;
    std::string joined;
};

// Reads just the name of a value line, skipping the cost of decoding what may be a very long
// value. An empty name stands for the default value, written as @.
bool ParseName(std::string_view line, std::u16string& name) {
    if (!line.empty() && line.front() == '@') {
        name.clear();
        return true;
    }
    std::string_view rest;
    return ParseQuoted(line, name, rest);
}

// Headers are nearly always ASCII: widened in place without a new string.
void DecodePath(std::string_view bytes, std::u16string& path) {
    // One byte of 0x80 or above sends the whole path through the decoder, since plain widening
    // would turn each byte of a multi-byte character into a unit of its own.
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            path = DecodeUtf8(bytes);
            return;
        }
    }
    path.assign(bytes.begin(), bytes.end());
}

// Paths mostly differ at their end, and many have the same length: the last unit is tried first.
bool SamePath(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && (a.empty() || FoldForIndex(a.back()) == FoldForIndex(b.back())) &&
           SameFoldedName(a, b);
}

}  // namespace

bool SameSettingsName(std::u16string_view a, std::u16string_view b) { return SameFoldedName(a, b); }

// Tells whether a name can go into the file and come back unchanged. Line breaks would split its
// line, and the encoder must accept the rest. Registry calls use it to refuse names, and
// IsPlainText to choose between quoted text and hex.
bool IsWritableSettingsName(std::u16string_view name) {
    for (char16_t unit : name) {
        // A byte escape would come back from the file as part of another character.
        if (unit == u'\r' || unit == u'\n' || unit == 0 || IsByteEscapeUnit(unit)) return false;
    }
    std::string bytes;
    return EncodeUtf8(name, bytes);
}

// The name of an undecoded slot is read into a scratch string shared by the section, so the view
// is overwritten by the next such call. Copy it if it has to outlast another NameAt, including
// those the index makes through its callback.
std::u16string_view SettingsSection::NameAt(std::size_t slot) const {
    const Slot& at = slots[slot];
    if (at.value >= 0) return decoded[static_cast<std::size_t>(at.value)].name;
    LineWalker walker(*text, at.start, at.start + at.length);
    walker.Next();
    ParseName(walker.line, nameScratch);
    return nameScratch;
}

bool SettingsSection::NameIs(std::size_t slot, std::u16string_view name) const {
    const Slot& at = slots[slot];
    if (at.value < 0) {
        // Most names are plain ASCII between quotes: compared where they stand in the text.
        const std::string_view line = std::string_view(*text).substr(at.start, at.length);
        std::size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // The @ line has the empty name, so it matches an empty search name and nothing else.
        if (i < line.size() && line[i] == '@') return name.empty();
        if (i < line.size() && line[i] == '"') {
            // For a line starting "Foo" and the name foo, n counts 0, 1, 2 over the letters and
            // the closing quote is met at n = 3, the name's size. A longer name fails at the
            // quote, a shorter one at the size check below.
            for (std::size_t n = 0; ++i < line.size(); ++n) {
                const auto c = static_cast<unsigned char>(line[i]);
                if (c == '"') return n == name.size();
                // Escapes, characters beyond ASCII and joined lines are read by the parser.
                if (c == '\\' || c >= 0x80) break;
                if (n >= name.size() || FoldForIndex(c) != FoldForIndex(name[n])) return false;
            }
        }
    }
    // Reached for slots already decoded and for lines the quick comparison gave up on. Both are
    // compared by their properly decoded name.
    return SameFoldedName(NameAt(slot), name);
}

// Decodes a slot on first use and keeps the result: value goes from -1 to a position in decoded,
// and from then on the text behind the slot is not read again. The method is const but changes
// both slots and decoded.
SettingsValue& SettingsSection::Decoded(std::size_t slot) const {
    Slot& at = slots[slot];
    if (at.value < 0) {
        SettingsValue value;
        LineWalker walker(*text, at.start, at.start + at.length);
        walker.Next();
        ParseValue(walker.line, value);  // checked when the text was read
        at.value = static_cast<std::int32_t>(decoded.size());
        decoded.push_back(std::move(value));
    }
    return decoded[static_cast<std::size_t>(at.value)];
}

// Turns the slots from one per line into one per name and fills the index over them. Slot numbers
// may change, so none may be kept from before the call. Slots that were already decoded take their
// position in decoded along and are not decoded twice.
void SettingsSection::EnsureIndexed() const {
    if (indexed) return;
    indexed = true;
    std::vector<Slot> lines = std::move(slots);
    slots.clear();
    slots.reserve(lines.size());
    index.Clear();
    index.Reserve(lines.size());
    // A string of its own, not the scratch one: Insert calls NameAt for slots it compares with,
    // which would overwrite the name being inserted.
    std::u16string name;
    for (const Slot& line : lines) {
        // Read through `lines`: the slot is not in `slots` yet.
        LineWalker walker(*text, line.start, line.start + line.length);
        walker.Next();
        ParseName(walker.line, name);
        // Hashed only now: finds before the index compare names in the text.
        Slot hashed = line;
        hashed.hash = FoldedNameHash(name);
        const std::size_t at = index.Insert(name, hashed.hash, slots.size(), [this](std::size_t i) { return NameAt(i); });
        // A later line of the same name replaces the value where it first stood.
        if (at == slots.size()) {
            slots.push_back(hashed);
        } else {
            // With the lines a=1, b=2, A=3 in this order, the result is two slots: first the one
            // read from A=3, then b.
            slots[at] = hashed;
        }
    }
}

std::size_t SettingsSection::Count() const {
    // Repeated names have to be merged first, or a name given twice would be counted twice.
    EnsureIndexed();
    return slots.size();
}

std::vector<SettingsValue> SettingsSection::Values() const {
    EnsureIndexed();
    std::vector<SettingsValue> values;
    values.reserve(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) values.push_back(Decoded(i));
    return values;
}

void SettingsSection::ForEachValue(const std::function<void(const SettingsValue&)>& use) const {
    EnsureIndexed();
    // Undecoded values pass through this one object and are not added to decoded, so writing a
    // large section does not grow it. The reference given to use is therefore good only during
    // that call.
    SettingsValue passing;
    for (const Slot& slot : slots) {
        if (slot.value >= 0) {
            use(decoded[static_cast<std::size_t>(slot.value)]);
            continue;
        }
        LineWalker walker(*text, slot.start, slot.start + slot.length);
        walker.Next();
        ParseValue(walker.line, passing);
        use(passing);
    }
}

// The first finds search from the last line to the first, so the later of two equal names wins,
// just as it does in EnsureIndexed. Once FindsBeforeIndexing is used up, the index is built and
// used instead. Null means the section has no such name.
SettingsValue* SettingsSection::Find(std::u16string_view name) {
    if (!indexed && ++unindexedFinds <= FindsBeforeIndexing) {
        for (std::size_t i = slots.size(); i-- > 0;) {
            if (NameIs(i, name)) return &Decoded(i);
        }
        return nullptr;
    }
    EnsureIndexed();
    const auto found = index.Find(name, [this](std::size_t i) { return NameAt(i); });
    return found ? &Decoded(*found) : nullptr;
}

const SettingsValue* SettingsSection::Find(std::u16string_view name) const {
    return const_cast<SettingsSection*>(this)->Find(name);
}

void SettingsSection::Set(SettingsValue value) {
    EnsureIndexed();
    const std::uint32_t hash = FoldedNameHash(value.name);
    const std::size_t at = index.Insert(value.name, hash, slots.size(), [this](std::size_t i) { return NameAt(i); });
    // A new slot points at no text, so it must be given its decoded value right below, before
    // anything asks for its name.
    if (at == slots.size()) slots.push_back({0, 0, hash, -1});
    Slot& slot = slots[at];
    if (slot.value >= 0) {
        // Replaces the decoded copy in place. In the other case an undecoded slot now gets a
        // decoded value, which from then on hides its line in the text.
        decoded[static_cast<std::size_t>(slot.value)] = std::move(value);
    } else {
        slot.value = static_cast<std::int32_t>(decoded.size());
        decoded.push_back(std::move(value));
    }
}

bool SettingsSection::Remove(std::u16string_view name) {
    EnsureIndexed();
    const auto nameAt = [this](std::size_t i) { return NameAt(i); };
    const auto found = index.Find(name, nameAt);
    if (!found) return false;
    // Its decoded copy stays behind unused until the section goes; removals are rare.
    slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(*found));
    // Erasing moved the later slots down by one, so the positions held in the index are wrong and
    // it is filled again. The hashes are still in the slots and need no new pass over the names.
    index.Clear();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Copied because the callback passed to Insert may overwrite the scratch string that
        // NameAt returns a view of.
        const std::u16string each(NameAt(i));
        index.Insert(each, slots[i].hash, i, nameAt);
    }
    return true;
}

// The copy shares the text, which does not change, but gets its own sections, so setting a value
// in one document leaves the other alone. Commit relies on this to try out a change. prefixHashes
// and lastParent are left out: the first is refilled by each AddKeys, the second just saves it a
// lookup.
SettingsDocument::SettingsDocument(const SettingsDocument& other)
    : text(other.text),
      paths(other.paths),
      records(other.records),
      bodies(other.bodies),
      valueLines(other.valueLines),
      keys(other.keys),
      keyIndex(other.keyIndex),
      indexed(other.indexed),
      unindexedLookups(other.unindexedLookups) {
    sections.reserve(other.sections.size());
    for (const auto& section : other.sections) {
        sections.push_back(section ? std::make_unique<SettingsSection>(*section) : nullptr);
    }
}

SettingsDocument& SettingsDocument::operator=(const SettingsDocument& other) {
    // The copy is finished before this document is touched, so a failed allocation leaves the old
    // contents in place.
    if (this != &other) *this = SettingsDocument(other);
    return *this;
}

// The view points into the one string holding the paths of all records. Appending a record may
// move that string, so do not keep the view across an append.
std::u16string_view SettingsDocument::PathOf(std::size_t record) const {
    return std::u16string_view(paths).substr(records[record].pathStart, records[record].pathLength);
}

// A key owns no string; it is the front part of some record's path. For a record
// HKEY_CURRENT_USER\A\B, the key above it has length 19 and reads HKEY_CURRENT_USER\A.
std::u16string_view SettingsDocument::KeyPath(std::size_t key) const {
    return PathOf(keys[key].record).substr(0, keys[key].length);
}

// Widens one byte to one unit, so the path must be ASCII. Records and sections grow together
// because both are reached by the same number; the section stays null until Materialise builds it.
std::size_t SettingsDocument::AppendAsciiRecord(std::string_view path) {
    Record added;
    added.pathStart = static_cast<std::uint32_t>(paths.size());
    added.pathLength = static_cast<std::uint32_t>(path.size());
    // Widened in place: appending from a byte range would build a temporary string for each header.
    paths.resize(paths.size() + path.size());
    std::copy(path.begin(), path.end(), paths.end() - static_cast<std::ptrdiff_t>(path.size()));
    records.push_back(added);
    sections.emplace_back();
    return records.size() - 1;
}

// The parser passes 0 as the hash, since EnsureIndexed hashes the records itself if it ever runs.
std::size_t SettingsDocument::AppendRecord(std::u16string_view path, std::uint32_t hash) const {
    Record added;
    added.pathStart = static_cast<std::uint32_t>(paths.size());
    added.pathLength = static_cast<std::uint32_t>(path.size());
    added.hash = hash;
    paths += path;
    records.push_back(added);
    sections.emplace_back();
    return records.size() - 1;
}

// Makes a record's key and the keys above it findable, so that HKEY_CURRENT_USER\A exists once a
// section HKEY_CURRENT_USER\A\B does. Keys that are merely implied have section None.
void SettingsDocument::AddKeys(std::size_t record) const {
    const std::u16string_view path = PathOf(record);
    // One pass gives the hash of each key above the path.
    prefixHashes.clear();
    FoldedHasher hasher;
    for (char16_t unit : path) {
        // The hash is taken before the separator is added, so prefixHashes[n] belongs to the path
        // in front of the n-th backslash, counted from 0.
        if (unit == u'\\') prefixHashes.push_back(hasher.Value());
        hasher.Add(unit);
    }
    const std::uint32_t hash = hasher.Value();
    const auto keyAt = [this](std::size_t i) { return KeyPath(i); };
    const std::size_t fresh = keys.size();
    keys.push_back({static_cast<std::uint32_t>(record), static_cast<std::uint32_t>(path.size()), None});
    const std::size_t own = keyIndex.Insert(path, hash, fresh, keyAt);
    if (own != fresh) keys.pop_back();
    // If A\B came before A in the file, A is already known as a key above but has no section yet;
    // it gets this record now.
    if (keys[own].section == None) keys[own].section = static_cast<std::uint32_t>(record);
    // A key that was known already had every key above it known too.
    if (own != fresh) return;
    // The keys above, nearest first; once one is known, so are all above it. Sections in a file mostly
    // follow their siblings, so the last parent seen is tried before the index.
    std::size_t length = path.size();
    for (std::size_t n = prefixHashes.size(); n-- > 0;) {
        // Cuts one component per round. The loop runs once per backslash, so one is found each
        // time and n stays in step with the prefix being looked at.
        length = path.substr(0, length).rfind(u'\\');
        if (length == 0) break;
        const std::u16string_view parent = path.substr(0, length);
        if (lastParent != None && SameFoldedName(KeyPath(lastParent), parent)) break;
        const std::size_t added = keys.size();
        keys.push_back({static_cast<std::uint32_t>(record), static_cast<std::uint32_t>(length), None});
        const std::size_t at = keyIndex.Insert(parent, prefixHashes[n], added, keyAt);
        // Only the nearest parent is remembered, because that is the key the next sibling shares.
        if (n + 1 == prefixHashes.size()) lastParent = static_cast<std::uint32_t>(at);
        if (at != added) {
            keys.pop_back();
            break;
        }
    }
}

// Merges records of the same path and builds the key index. For headers A, B, a this leaves two
// records, A with the lines of both its headers, and B. Record numbers from before the call are no
// longer valid.
void SettingsDocument::EnsureIndexed() const {
    if (indexed) return;
    indexed = true;
    // Repeated headers of a section become one record, its bodies chained in file order.
    std::vector<Record> kept;
    std::vector<std::unique_ptr<SettingsSection>> keptSections;
    kept.reserve(records.size());
    keptSections.reserve(records.size());
    FoldedNameIndex byPath;
    byPath.Reserve(records.size());
    const auto keptPath = [&](std::size_t k) {
        return std::u16string_view(paths).substr(kept[k].pathStart, kept[k].pathLength);
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        Record& record = records[i];
        // Hashed only now: lookups before the index compare paths, and most files never get this far.
        record.hash = FoldedNameHash(PathOf(i));
        const std::size_t at = byPath.Insert(PathOf(i), record.hash, kept.size(), keptPath);
        if (at == kept.size()) {
            kept.push_back(record);
            keptSections.push_back(std::move(sections[i]));
            continue;
        }
        // Only a first header's record is ever decoded (see Decode), so nothing made is lost here.
        Record& first = kept[at];
        if (record.firstBody == None) continue;
        if (first.lastBody == None) {
            first.firstBody = record.firstBody;
        } else {
            bodies[first.lastBody].next = record.firstBody;
        }
        first.lastBody = record.lastBody;
    }
    // Sections are held by pointer, so references handed out earlier by Find stay good although
    // the records are renumbered.
    records = std::move(kept);
    sections = std::move(keptSections);
    keys.clear();
    keyIndex.Clear();
    keyIndex.Reserve(records.size() * 2);
    lastParent = None;
    for (std::size_t i = 0; i < records.size(); ++i) AddKeys(i);
}

// Counts a lookup made before the index exists; true while searching record by record is still right.
bool SettingsDocument::Searching() const {
    if (indexed) return false;
    if (++unindexedLookups <= LookupsBeforeIndexing) return true;
    EnsureIndexed();
    return false;
}

// The search returns the first record of the path, the one the later merge keeps. The number is
// valid only until the index is built, so callers use it at once.
std::optional<std::size_t> SettingsDocument::FindRecord(std::u16string_view path) const {
    if (Searching()) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (SamePath(PathOf(i), path)) return i;
        }
        return std::nullopt;
    }
    const auto found = keyIndex.Find(path, [this](std::size_t i) { return KeyPath(i); });
    // A key that exists just because a deeper section does has no record of its own, so it is
    // reported as not found here while KeyExists says true.
    if (!found || keys[*found].section == None) return std::nullopt;
    return keys[*found].section;
}

// Builds a section whose slots point at its lines; no value is parsed yet. It takes the lines in
// file order, which the rule that a later name wins depends on.
SettingsSection SettingsDocument::Decode(std::size_t record) const {
    SettingsSection section;
    section.path = PathOf(record);
    section.text = text;
    const auto take = [&](std::size_t from) {
        for (std::uint32_t body = records[from].firstBody; body != None; body = bodies[body].next) {
            for (std::uint32_t i = bodies[body].firstValue; i < bodies[body].endValue; ++i) {
                section.slots.push_back({valueLines[i].start, valueLines[i].length, 0, -1});
            }
        }
    };
    // Not merged yet, the section's later headers are records of their own.
    std::vector<std::size_t> parts{record};
    if (!indexed) {
        for (std::size_t i = record + 1; i < records.size(); ++i) {
            if (SamePath(PathOf(i), PathOf(record))) parts.push_back(i);
        }
    }
    std::size_t count = 0;
    for (std::size_t part : parts) {
        for (std::uint32_t body = records[part].firstBody; body != None; body = bodies[body].next) {
            count += bodies[body].endValue - bodies[body].firstValue;
        }
    }
    // Reserving the exact count keeps the slots where they are, and the advice below has to be
    // given before the first slot is written, as it concerns pages not touched yet.
    section.slots.reserve(count);
    PreferLargePages(section.slots.data(), section.slots.capacity() * sizeof(SettingsSection::Slot));
    for (std::size_t part : parts) take(part);
    // An empty section has nothing to index, so it starts out as indexed.
    section.indexed = section.slots.empty();
    return section;
}

SettingsSection& SettingsDocument::Materialise(std::size_t record) const {
    if (sections[record]) return *sections[record];
    const std::uint32_t body = records[record].firstBody;
    // True when the record's single body covers all value lines of the document, from 0 to the
    // end, as in a file with one big section.
    if (body != None && body == records[record].lastBody && bodies[body].firstValue == 0 &&
        bodies[body].endValue == valueLines.size() && !valueLines.empty()) {
        // Every value is this section's: its lines are moved, not copied. No body has any left.
        auto section = std::make_unique<SettingsSection>();
        section->path = PathOf(record);
        section->text = text;
        section->slots = std::move(valueLines);
        section->indexed = false;
        valueLines.clear();
        // The body is emptied because its old range would now reach past the cleared valueLines if
        // it were read again.
        bodies[body].endValue = 0;
        sections[record] = std::move(section);
        return *sections[record];
    }
    sections[record] = std::make_unique<SettingsSection>(Decode(record));
    return *sections[record];
}

std::size_t SettingsDocument::SectionCount() const {
    // Merging comes first so that repeated headers count once and the numbers match those Section
    // takes.
    EnsureIndexed();
    return records.size();
}

const SettingsSection& SettingsDocument::Section(std::size_t index) const {
    EnsureIndexed();
    return Materialise(index);
}

SettingsSection* SettingsDocument::Find(std::u16string_view path) {
    const auto found = FindRecord(path);
    return found ? &Materialise(*found) : nullptr;
}

const SettingsSection* SettingsDocument::Find(std::u16string_view path) const {
    return const_cast<SettingsDocument*>(this)->Find(path);
}

// Returns the section, making an empty one if needed; a new one is seen by KeyExists straight
// away. FindRecord may have built the index, so indexed is tested after it: the keys are added now
// if it exists, and otherwise when EnsureIndexed runs.
SettingsSection& SettingsDocument::Ensure(std::u16string_view path) {
    if (const auto found = FindRecord(path)) return Materialise(*found);
    const std::size_t record = AppendRecord(path, FoldedNameHash(path));
    if (indexed) AddKeys(record);
    return Materialise(record);
}

bool SettingsDocument::KeyExists(std::u16string_view path) const {
    if (Searching()) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::u16string_view other = PathOf(i);
            // Also accepts a section below the path. The backslash test makes the match end at a
            // component, so a section ...\Ab does not make ...\A exist.
            if (other.size() >= path.size() && (other.size() == path.size() || other[path.size()] == u'\\') &&
                SameFoldedName(other.substr(0, path.size()), path)) {
                return true;
            }
        }
        return false;
    }
    return keyIndex.Find(path, [this](std::size_t i) { return KeyPath(i); }).has_value();
}

// Reads the text into a document: every line is checked now, sections and values are only located.
struct SettingsParser {
    static SettingsParseResult Parse(std::string bytes, bool quick) {
        SettingsParseResult result;
        // Offsets and lengths into the text are kept in 32 bits, so larger input is refused before
        // anything is built.
        if (bytes.size() >= UINT32_MAX) return Failed(result, 1);
        SettingsDocument& document = result.document;
        document.text = std::make_shared<const std::string>(std::move(bytes));
        const std::string_view text(*document.text);
        // A leading UTF-8 byte order mark is stepped over, as it would otherwise make the first
        // line differ from the header.
        LineWalker walker(text, text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0, text.size());
        // Room for the most there can be, so nothing is moved while growing; pages never touched cost nothing.
        // A value's line takes at least five bytes (@="" and its break), a header's twenty: bounds known
        // without another pass over the text.
        document.valueLines.reserve(text.size() / 5 + 1);
        const std::size_t headers = text.size() / 20 + 1;
        document.records.reserve(headers);
        document.bodies.reserve(headers);
        document.sections.reserve(headers);
        document.paths.reserve(text.size());
        PreferLargePages(document.valueLines.data(), document.valueLines.capacity() * sizeof(SettingsDocument::ValueLine));
        PreferLargePages(document.records.data(), document.records.capacity() * sizeof(SettingsDocument::Record));
        PreferLargePages(document.bodies.data(), document.bodies.capacity() * sizeof(SettingsDocument::Body));
        PreferLargePages(document.sections.data(), document.sections.capacity() * sizeof(document.sections[0]));
        PreferLargePages(document.paths.data(), document.paths.capacity() * sizeof(char16_t));
        // None until a first section header is read; a value line met before that is an error.
        std::uint32_t body = SettingsDocument::None;
        int lineNumber = 0;
        bool headerSeen = false;
        SettingsValue scratch;
        std::u16string path;
        // Starts an empty range of value lines for a header. Repeated headers get a record and a
        // body each; joining them is left to EnsureIndexed.
        const auto openBody = [&](std::size_t recordAt) {
            SettingsDocument::Record& record = document.records[recordAt];
            body = static_cast<std::uint32_t>(document.bodies.size());
            const auto first = static_cast<std::uint32_t>(document.valueLines.size());
            document.bodies.push_back({first, first, SettingsDocument::None});
            if (record.lastBody != SettingsDocument::None) document.bodies[record.lastBody].next = body;
            if (record.firstBody == SettingsDocument::None) record.firstBody = body;
            record.lastBody = body;
        };
        const auto addValue = [&](std::size_t start, std::size_t end) {
            document.valueLines.push_back(
                {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start), 0, -1});
            // Values go to the end of the list and belong to the body opened last, so moving its
            // end is enough to keep the range whole.
            document.bodies[body].endValue = static_cast<std::uint32_t>(document.valueLines.size());
        };
        while (true) {
            // Most lines are told by the quick scan; the rest, and the file's first line, by the parser.
            if (quick && headerSeen && walker.Position() < text.size()) {
                const std::size_t start = walker.Position();
                const SettingsLineScan scan = ScanSettingsLine(text, start);
                // A value with no section open is also left to the parser below, which reports it
                // with its line number.
                if (scan.kind != SettingsLineScan::Unsure && (scan.kind != SettingsLineScan::Value || body != SettingsDocument::None)) {
                    // Counts physical lines, so a later error still names the right line after the
                    // quick scan has skipped wrapped values.
                    lineNumber += scan.lines;
                    walker.Seek(scan.end + 1);
                    if (scan.kind == SettingsLineScan::Header) {
                        const std::size_t recordAt = document.AppendAsciiRecord(scan.path);
                        openBody(recordAt);
                    } else if (scan.kind == SettingsLineScan::Value) {
                        addValue(start, scan.end);
                    }
                    continue;
                }
            }
            if (!walker.Next()) break;
            const int firstLine = lineNumber + 1;
            lineNumber += walker.lines;
            const std::string_view line = walker.line;
            if (!headerSeen) {
                // This is tested before blank lines and comments are skipped, so nothing may stand
                // above the header.
                if (line != SettingsHeader) return Failed(result, firstLine);
                headerSeen = true;
                continue;
            }
            // Blank lines and comments are not recorded, so they are gone once the document is
            // saved again.
            if (line.empty() || line.front() == ';') continue;
            if (line.front() == '[') {
                if (line.back() != ']' || line.size() < 3) return Failed(result, firstLine);
                DecodePath(line.substr(1, line.size() - 2), path);
                if (!HasKnownRoot(path)) return Failed(result, firstLine);
                openBody(document.AppendRecord(path, 0));
                continue;
            }
            // The parsed value is thrown away; parsing here just proves the line good, so that
            // decoding it later from its place in the text cannot fail.
            if (body == SettingsDocument::None || !ParseValue(line, scratch)) return Failed(result, firstLine);
            addValue(walker.start, walker.end);
        }
        if (!headerSeen) return Failed(result, 1);
        // With no records there is nothing to merge or look up; otherwise the index waits until
        // lookups or a listing need it.
        document.indexed = document.records.empty();
        result.ok = true;
        return result;
    }

    // Drops the half-read document, so the caller gets an empty one together with the number of
    // the bad line.
    static SettingsParseResult Failed(SettingsParseResult& result, int line) {
        result.ok = false;
        result.errorLine = line;
        result.document = {};
        return std::move(result);
    }
};

SettingsParseResult ParseSettings(std::string text) { return SettingsParser::Parse(std::move(text), true); }

SettingsParseResult ParseSettingsLineByLine(std::string text) { return SettingsParser::Parse(std::move(text), false); }

std::string FormatSettings(const SettingsDocument& document) {
    std::string out = SettingsHeader;
    out += "\n";
    // SectionCount builds the index before the first round, so i numbers merged records and a
    // repeated header is written once, where it first stood. The output depends only on the
    // document, which lets Commit compare it with the file's bytes.
    for (std::size_t i = 0; i < document.SectionCount(); ++i) {
        // A section never asked for is decoded for the writing only, not kept.
        std::optional<SettingsSection> passing;
        const SettingsSection& section =
            document.sections[i] ? *document.sections[i] : passing.emplace(document.Decode(i));
        std::string path;
        EncodeUtf8(section.path, path);
        out += "\n[" + path + "]\n";
        section.ForEachValue([&out](const SettingsValue& value) {
            std::string prefix;
            if (value.name.empty()) {
                prefix = "@";
            } else {
                AppendQuoted(prefix, value.name);
            }
            prefix += '=';
            std::u16string text;
            // The forms are tried from most to least readable, and the last takes what is left: a
            // string that is not plain goes out as hex(1):, a REG_DWORD without exactly four bytes
            // as hex(4):, so type and bytes survive.
            if (IsPlainText(value, text)) {
                out += prefix;
                AppendQuoted(out, text);
            } else if (value.type == REG_DWORD && value.data.size() == 4) {
                char number[16];
                // Bytes 10 00 00 00 give dword:00000010. The top byte is made unsigned before the
                // shift, because 0x80 or more shifted by 24 does not fit a signed int.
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
        });
    }
    return out;
}

}  // namespace device
