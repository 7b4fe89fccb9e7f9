/*
 * Keeps the font matches in a text file, headed by a description of the fontconfig setup they were
 * made under. Loading describes the present setup again and takes the file only if its opening
 * text is identical, then parses strictly and checks that the named font files can be read. A
 * failed check discards the whole set, so the caller matches afresh. Saving writes a temporary
 * file and renames it over the old one. The formatter and the parser must agree on the order and
 * number of fields.
 */
#include "platform/gdi/FontMatchCache.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace device {

namespace {

// This line belongs to the compared prefix. Change it whenever the field layout or meaning
// changes, so that files in the old layout are refused.
constexpr char Header[] = "quiltpage font matches 2";

// An unset variable and an empty one give the same result.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// $NAME, else $HOME/fallback; empty without either.
std::string Folder(const char* name, const char* fallback) {
    std::string folder = Environment(name);
    if (!folder.empty()) return folder;
    const std::string home = Environment("HOME");
    return home.empty() ? std::string() : home + "/" + fallback;
}

// A path that is empty or can't be examined still gets a line, marked "-", so its later appearance
// changes the fingerprint.
void Describe(std::ostringstream& out, const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        out << path << " -\n";
        return;
    }
    out << path << ' ' << info.st_ino << ' ' << info.st_size << ' ' << info.st_mtim.tv_sec << '.'
        << info.st_mtim.tv_nsec << '\n';
}

// Tabs and line breaks would end a field; no family or path of fontconfig's holds them.
bool Plain(const std::string& text) { return text.find_first_of("\t\n\r") == std::string::npos; }

// Empty fields are kept: "a", tab, tab, "b" gives three fields, and an empty line gives one. The
// parser's count check relies on this.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// Shortest text that reads back as the same number, whatever the locale.
std::string Decimal(double value) {
    // The shortest form of a double takes at most 24 characters, so the conversion can't run out
    // of room.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Accepts just the two forms in which a stream writes a bool by default; other text marks the file
// as damaged.
std::optional<bool> Flag(const std::string& text) {
    if (text == "0") return false;
    if (text == "1") return true;
    return std::nullopt;
}

}  // namespace

std::string FontConfigFingerprint() {
    std::ostringstream out;
    out << "version " << FcGetVersion() << '\n';
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
        out << name << '=' << Environment(name) << '\n';
    }
    const std::string config = Folder("XDG_CONFIG_HOME", ".config");
    const std::string data = Folder("XDG_DATA_HOME", ".local/share");
    const std::string cache = Folder("XDG_CACHE_HOME", ".cache");
    const std::string home = Environment("HOME");
    // The order is part of the compared text, so adding, removing or moving a path makes the files
    // saved before it stale.
    const std::string paths[] = {
        "/etc/fonts/fonts.conf", "/etc/fonts/conf.d", "/etc/fonts/local.conf", "/usr/share/fonts",
        "/usr/local/share/fonts", "/var/cache/fontconfig", config + "/fontconfig", config + "/fontconfig/fonts.conf",
        config + "/fontconfig/conf.d", data + "/fonts", cache + "/fontconfig", home + "/.fonts.conf", home + "/.fonts",
    };
    for (const std::string& path : paths) Describe(out, path);
    return out.str();
}

std::string FormatFaceMatches(const std::string& fingerprint, const FaceMatches& matches) {
    std::ostringstream out;
    // The fingerprint ends with its own line break, which puts "matches" on a separate line as the
    // end of the prefix.
    out << Header << '\n' << fingerprint << "matches\n";
    for (const auto& [request, choice] : matches) {
        const auto& [name, generic, bold, italic] = request;
        // An entry left out costs only another match in a later run, while a stray separator would
        // make the parser refuse the whole file.
        if (!Plain(name) || !Plain(generic) || !Plain(choice.file) || !Plain(choice.family)) continue;
        // Twelve fields, read back by position: the request in 0 to 3, the answer in 4 to 11. A
        // scale of 0.95 is written as "0.95", and 1.0 as "1".
        out << name << '\t' << generic << '\t' << bold << '\t' << italic << '\t' << choice.found << '\t'
            << choice.file << '\t' << choice.index << '\t' << choice.family << '\t' << choice.embolden << '\t'
            << choice.slant << '\t' << choice.fixedPitch << '\t' << Decimal(choice.emScale) << '\n';
    }
    return out.str();
}

std::optional<FaceMatches> ParseFaceMatches(const std::string& text, const std::string& fingerprint) {
    const std::string expected = std::string(Header) + '\n' + fingerprint + "matches\n";
    // Text shorter than the prefix also compares unequal, so the substr below starts within range.
    if (text.compare(0, expected.size(), expected) != 0) return std::nullopt;
    FaceMatches matches;
    std::istringstream lines(text.substr(expected.size()));
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() != 12) return std::nullopt;
        const auto bold = Flag(f[2]), italic = Flag(f[3]), found = Flag(f[4]);
        const auto embolden = Flag(f[8]), slant = Flag(f[9]), fixed = Flag(f[10]);
        if (!bold || !italic || !found || !embolden || !slant || !fixed) return std::nullopt;
        // Digits only, and at most six of them, so std::stoi can't throw: the largest value is
        // 999999, and a minus sign is refused.
        if (f[6].empty() || f[6].find_first_not_of("0123456789") != std::string::npos || f[6].size() > 6) {
            return std::nullopt;
        }
        FaceChoice choice;
        choice.found = *found;
        choice.file = f[5];
        choice.index = std::stoi(f[6]);
        choice.family = f[7];
        choice.embolden = *embolden;
        choice.slant = *slant;
        choice.fixedPitch = *fixed;
        const char* end = f[11].data() + f[11].size();
        const auto [stop, failed] = std::from_chars(f[11].data(), end, choice.emScale);
        // The number must fill the field: "0.95x" stops early and fails. The range is tested in
        // negated form so that a NaN, for which both comparisons are false, is refused too.
        if (failed != std::errc() || stop != end || !(choice.emScale > 0 && choice.emScale <= 4)) return std::nullopt;
        if (choice.found && choice.file.empty()) return std::nullopt;
        // If a request occurs twice, the later line wins.
        matches[FaceRequest{f[0], f[1], *bold, *italic}] = std::move(choice);
    }
    return matches;
}

std::string FaceMatchesPath() {
    const std::string cache = Folder("XDG_CACHE_HOME", ".cache");
    return cache.empty() ? std::string() : cache + "/quiltpage/font-matches";
}

std::optional<FaceMatches> LoadFaceMatches() {
    const std::string path = FaceMatchesPath();
    if (path.empty()) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    // An empty file leaves the text empty, which then fails the prefix test.
    text << file.rdbuf();
    std::optional<FaceMatches> matches = ParseFaceMatches(text.str(), FontConfigFingerprint());
    if (!matches) return std::nullopt;
    for (const auto& [request, choice] : *matches) {
        // Catches a font removed from a folder the fingerprint doesn't describe.
        if (choice.found && ::access(choice.file.c_str(), R_OK) != 0) return std::nullopt;
    }
    return matches;
}

void SaveFaceMatches(const FaceMatches& matches) {
    const std::string path = FaceMatchesPath();
    if (path.empty()) return;
    std::error_code ignored;
    const std::filesystem::path target(path);
    // A failure here needs no check of its own: the temporary file then can't be opened, and the
    // test after writing sees it.
    std::filesystem::create_directories(target.parent_path(), ignored);
    // Renamed into place whole, so that a reader never sees half a file; not flushed to disk,
    // since a cache lost in a crash is only made again.
    const std::string temporary = path + "." + std::to_string(::getpid()) + ".tmp";
    {
        // The process id in the name keeps two running processes from writing into the same
        // temporary file.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << FormatFaceMatches(FontConfigFingerprint(), matches);
        // Flushed before the test because a buffered write may fail only when it reaches the file.
        // A failed open shows here too.
        if (!file.flush()) {
            std::filesystem::remove(temporary, ignored);
            return;
        }
    }
    // The stream is closed by now, so the whole text is in the file. The call clears the error
    // code on success, so an earlier failure to make the folder doesn't count below.
    std::filesystem::rename(temporary, target, ignored);
    if (ignored) std::filesystem::remove(temporary, ignored);
}

}  // namespace device
