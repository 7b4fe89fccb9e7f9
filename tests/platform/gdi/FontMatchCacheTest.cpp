// The kept font matches: the text as data, and when a kept file may be trusted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/FontMatchCache.h"

namespace {

using device::FaceChoice;
using device::FaceMatches;
using device::FaceRequest;

// Checks the kept font matches twice over: as text, by formatting a map of requests to choices and
// parsing it back, and as a file, by saving and loading under changing conditions. Choice builds
// the sample answers and ExpectSame compares two maps, so both halves hold the result to the same
// fields. The file tests share a fixture that points the XDG folders at a temporary directory,
// which keeps the user's own cache and configuration out of reach.
FaceChoice Choice(const std::string& file, const std::string& family, bool fixed) {
    FaceChoice choice;
    choice.found = true;
    choice.file = file;
    choice.index = 2;
    choice.family = family;
    choice.embolden = true;
    choice.fixedPitch = fixed;
    choice.emScale = fixed ? 1.0 : 0.9375;
    return choice;
}

// The size check comes first because the loop only walks a: with equal sizes and each request of a
// found in b, b can hold no extra one. A failed ASSERT leaves this helper, not the test that
// called it.
void ExpectSame(const FaceMatches& a, const FaceMatches& b) {
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [request, choice] : a) {
        const auto found = b.find(request);
        ASSERT_NE(found, b.end());
        EXPECT_EQ(found->second.found, choice.found);
        EXPECT_EQ(found->second.file, choice.file);
        EXPECT_EQ(found->second.index, choice.index);
        EXPECT_EQ(found->second.family, choice.family);
        EXPECT_EQ(found->second.embolden, choice.embolden);
        EXPECT_EQ(found->second.slant, choice.slant);
        EXPECT_EQ(found->second.fixedPitch, choice.fixedPitch);
        EXPECT_EQ(found->second.emScale, choice.emScale);
    }
}

TEST(FontMatchCacheText, RoundTripsAndRefusesOtherFingerprintsAndDamage) {
    FaceMatches matches;
    matches[FaceRequest{"Tahoma", "sans-serif", false, true}] = Choice("/f/LiberationSans.ttf", "Liberation Sans", false);
    matches[FaceRequest{"monospace", "monospace", true, false}] = Choice("/f/Mono Bold.ttf", "DejaVu Sans Mono", true);
    matches[FaceRequest{"Gone", "serif", false, false}] = FaceChoice{};
    matches[FaceRequest{"Tab\tName", "serif", false, false}] = Choice("/f/x.ttf", "X", false);  // cannot be kept
    const std::string text = device::FormatFaceMatches("fp 1\n", matches);
    const auto parsed = device::ParseFaceMatches(text, "fp 1\n");
    ASSERT_TRUE(parsed);
    // Tabs separate the fields of a line, so the request with a tab in its name is dropped from
    // the text, and the expected map must lose it too.
    matches.erase(FaceRequest{"Tab\tName", "serif", false, false});
    ExpectSame(matches, *parsed);

    EXPECT_FALSE(device::ParseFaceMatches(text, "fp 2\n"));
    // Keeps the heading up to and including "matches\n", which is 8 characters, so that the line
    // added below is the one thing wrong with the text.
    const std::string body = text.substr(0, text.find("matches\n") + 8);
    for (const char* line : {"a\tb\t0\t0\t1\t/f\t0\tF\t0\t0\t0",         // a field short
                             "a\tb\t2\t0\t1\t/f\t0\tF\t0\t0\t0\t1",      // not a flag
                             "a\tb\t0\t0\t1\t/f\t-1\tF\t0\t0\t0\t1",     // not an index
                             "a\tb\t0\t0\t1\t\t0\tF\t0\t0\t0\t1",        // found, but no file
                             "a\tb\t0\t0\t1\t/f\t0\tF\t0\t0\t0\t1,5",    // not a scale
                             "a\tb\t0\t0\t1\t/f\t0\tF\t0\t0\t0\t0"}) {   // no size at all
        SCOPED_TRACE(line);
        EXPECT_FALSE(device::ParseFaceMatches(body + line + "\n", "fp 1\n"));
    }
    // Empty text has no fingerprint to agree with, so it is refused rather than read as an empty
    // set of matches.
    EXPECT_FALSE(device::ParseFaceMatches("", "fp 1\n"));
}

class FontMatchCacheFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/qp-font-matches-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            // nullopt records that a variable was not set, which TearDown must tell apart from one
            // set to an empty string.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        face = folder / "Face.ttf";
        // Being there is enough: the test expects kept matches to load although this file is no
        // font.
        std::ofstream(face) << "not really a face";
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    std::filesystem::path face;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// Trusted while fontconfig's files are as they were and the faces named are there.
TEST_F(FontMatchCacheFile, KeptMatchesHoldUntilTheConfigurationOrAFaceChanges) {
    EXPECT_FALSE(device::LoadFaceMatches());
    FaceMatches matches;
    matches[FaceRequest{"sans-serif", "sans-serif", false, false}] = Choice(face.string(), "Face", false);
    device::SaveFaceMatches(matches);
    EXPECT_EQ(device::FaceMatchesPath(), (folder / "cache/quiltpage/font-matches").string());
    const auto loaded = device::LoadFaceMatches();
    ASSERT_TRUE(loaded);
    ExpectSame(matches, *loaded);

    // The new folder changes the state the matches were saved under, so they are refused until the
    // save below records them again.
    std::filesystem::create_directories(folder / "config/fontconfig");  // the user's configuration appears
    EXPECT_FALSE(device::LoadFaceMatches());
    device::SaveFaceMatches(matches);
    EXPECT_TRUE(device::LoadFaceMatches());
    // The matches were accepted a line ago, so the refusal that follows can only come from the
    // missing face.
    std::filesystem::remove(face);
    EXPECT_FALSE(device::LoadFaceMatches());
}

}  // namespace
