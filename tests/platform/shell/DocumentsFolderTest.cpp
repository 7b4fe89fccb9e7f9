/*
 * Checks how the host path of the documents folder is chosen, from the parsing of one user-dirs
 * entry, through the order of the sources, to the shell call that returns the path and may create
 * the folder. The first two tests pass their settings in as arguments, while the last changes the
 * real process environment and has to unset it again. Work on disk happens in temporary
 * directories that are removed at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/api/platform.h"
#include "platform/shell/DocumentsFolder.h"

namespace {

// The map is captured by value, so the lookup stays usable after the argument is gone. A name not
// in the map gives nullopt, which is different from a name set to an empty string.
device::EnvironmentLookup Environment(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

// The last matching entry wins, a trailing slash is dropped, and $HOME is replaced only as a whole
// name, so $HOMEWORK gives nothing. Relative paths give nothing either, quoted or not.
TEST(DocumentsFolder, UserDirsEntriesFollowTheFileSyntax) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "/home/u/Docs"},
        {"# c\nXDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"/srv/B/\"\n", "/srv/B"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/u"},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", std::nullopt},
        {"XDG_DOCUMENTS_DIR=relative\n", std::nullopt},
        {"XDG_DOCUMENTS_DIR=\"rel/dir\"\n", std::nullopt},
        {"XDG_DOCUMENTS_DIR=\"/with \\\"quote\\\"\"\n", "/with \"quote\""},
        {"XDG_MUSIC_DIR=\"$HOME/M\"\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(device::UserDirsEntry(c.text, "XDG_DOCUMENTS_DIR", "/home/u/"), c.expected);
    }
}

// A relative value in the variable is passed over, not joined to anything, and the search goes on;
// an empty HOME counts as none.
TEST(DocumentsFolder, EnvironmentThenUserDirsThenHome) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/qp-docs-XXXXXX";
    const std::string home = ::mkdtemp(pattern);
    std::filesystem::create_directories(home + "/cfg");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the lookup reads it.
    std::ofstream(home + "/cfg/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    struct Case {
        std::map<std::string, std::string> environment;
        std::optional<std::string> expected;
    } cases[] = {
        {{{"XDG_DOCUMENTS_DIR", "/direct/"}, {"HOME", home}}, "/direct"},
        {{{"XDG_DOCUMENTS_DIR", "relative"}, {"HOME", home}}, home + "/Documents"},
        {{{"XDG_CONFIG_HOME", home + "/cfg"}, {"HOME", home}}, home + "/Papers"},
        {{{"HOME", home}}, home + "/Documents"},
        {{{"HOME", ""}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(device::DocumentsFolderHostPath(Environment(c.environment)), c.expected);
    }
    std::filesystem::remove_all(home);
}

TEST(DocumentsFolder, SpecialFolderIsCreatedOnlyWithTheCreateFlag) {
    char pattern[] = "/tmp/qp-docs-XXXXXX";
    const std::string root = ::mkdtemp(pattern);
    const std::string documents = root + "/deep/Documents";
    ::setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
    WCHAR path[MAX_PATH] = {u'#'};
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, FALSE));
    EXPECT_FALSE(std::filesystem::exists(documents));
    std::u16string expected;
    // The call answers in device form, with backslashes for the slashes of the host path: /tmp/a
    // becomes \tmp\a.
    for (char c : documents) expected += static_cast<char16_t>(c == '/' ? '\\' : c);
    EXPECT_EQ(std::u16string(path), expected);
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, TRUE));
    EXPECT_TRUE(std::filesystem::is_directory(documents));

    // A file where the folder should be, a folder too long for the buffer, another folder id.
    std::ofstream(root + "/file") << "x";
    ::setenv("XDG_DOCUMENTS_DIR", (root + "/file").c_str(), 1);
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, TRUE));
    // The buffer still held the path from the successful call, so this shows that a failure
    // empties it.
    EXPECT_EQ(path[0], 0);
    ::setenv("XDG_DOCUMENTS_DIR", ("/" + std::string(300, 'a')).c_str(), 1);
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 6, FALSE));
    ::unsetenv("XDG_DOCUMENTS_DIR");
    std::filesystem::remove_all(root);
}

}  // namespace
