// The device's command line: its options in either spelling, their limits, and the program's rest.
#include <gtest/gtest.h>

#include "platform/host/entry/DeviceArguments.h"

namespace {

using device::DeviceArguments;
using device::ParseDeviceArguments;
using Action = DeviceArguments::Action;

// A zoom of 0 stands for no request, which the option itself cannot express because it starts at
// 1.
TEST(DeviceArguments, DefaultsWithoutOptions) {
    const DeviceArguments parsed = ParseDeviceArguments({});
    EXPECT_EQ(parsed.action, Action::Run);
    EXPECT_EQ(parsed.options.screenWidth, 240);
    EXPECT_EQ(parsed.options.screenHeight, 320);
    EXPECT_EQ(parsed.options.dpi, 96);
    EXPECT_FALSE(parsed.options.headless);
    EXPECT_EQ(parsed.options.zoom, 0);
    EXPECT_TRUE(parsed.programCommandLine.empty());
}

// The program's own argument comes first here, so options must still be recognised after it. A
// lone dash is taken as the value of --script, not as an option, and the name utf-8 is turned into
// its code page number.
TEST(DeviceArguments, OptionsInBothSpellingsAnywhere) {
    const DeviceArguments parsed = ParseDeviceArguments(
        {"doc.html", "--headless", "--script", "-", "--screen=480x640", "--dpi", "192", "--codepage=utf-8", "--zoom", "3"});
    ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.scriptPath, "-");
    EXPECT_EQ(parsed.options.screenWidth, 480);
    EXPECT_EQ(parsed.options.screenHeight, 640);
    EXPECT_EQ(parsed.options.dpi, 192);
    EXPECT_EQ(parsed.options.codePage, 65001);
    EXPECT_EQ(parsed.options.zoom, 3);
    EXPECT_EQ(parsed.programCommandLine, u"doc.html");
}

// Several arguments are joined with one blank, and one that contains a blank is quoted so that the
// program can split the line again. A single argument is passed without quotes even with blanks in
// it. After "--" nothing is parsed as a device option, so "--dpi x" gets through although x is no
// number.
TEST(DeviceArguments, TheRestBecomesOneCommandLine) {
    const std::pair<std::vector<std::string>, std::u16string> cases[] = {
        {{"/home/me/My Page.html"}, u"/home/me/My Page.html"},  // one argument stays as it is
        {{"a", "b c"}, u"a \"b c\""},
        {{"caf\xC3\xA9.txt"}, u"caf\u00e9.txt"},
        {{"--headless", "--", "--dpi", "x"}, u"--dpi x"},
    };
    for (const auto& [arguments, line] : cases) {
        const DeviceArguments parsed = ParseDeviceArguments(arguments);
        // The fatal check stops at a refused command line and shows the parser's own reason
        // instead of a mismatch in the line.
        ASSERT_EQ(parsed.action, Action::Run) << parsed.error;
        EXPECT_EQ(parsed.programCommandLine, line);
    }
}

// When both are given, a --help that follows --version does not replace it.
TEST(DeviceArguments, HelpAndVersion) {
    EXPECT_EQ(ParseDeviceArguments({"--help"}).action, Action::Help);
    EXPECT_EQ(ParseDeviceArguments({"--version", "--help"}).action, Action::Version);
    EXPECT_NE(device::DeviceUsage().find("--script FILE"), std::string::npos);
}

// A value must be valid as a whole: "96x" is refused, not read as 96, and "240x" lacks its height.
// Zero, negative and oversized numbers get the same message as text that is no number. A value is
// also refused where none belongs, as in --headless=yes.
TEST(DeviceArguments, BadOptionsSayWhy) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"--dpi"}, "--dpi needs a value"},
        {{"--dpi", "ninety"}, "--dpi takes a number"},
        {{"--dpi=0"}, "--dpi takes a number"},
        {{"--dpi=96x"}, "--dpi takes a number"},
        {{"--screen", "240"}, "--screen takes WIDTHxHEIGHT"},
        {{"--screen=240x"}, "--screen takes WIDTHxHEIGHT"},
        {{"--screen=100000x320"}, "--screen takes WIDTHxHEIGHT"},
        {{"--screen=-240x320"}, "--screen takes WIDTHxHEIGHT"},
        {{"--codepage", "klingon"}, "--codepage takes"},
        {{"--zoom", "0"}, "--zoom takes a number from 1"},
        {{"--zoom=17"}, "--zoom takes a number from 1"},
        {{"--script="}, "--script needs a FILE"},
        {{"--headless=yes"}, "--headless takes no value"},
    };
    for (const auto& [arguments, why] : cases) {
        SCOPED_TRACE(arguments[0]);
        const DeviceArguments parsed = ParseDeviceArguments(arguments);
        EXPECT_EQ(parsed.action, Action::Bad);
        // Only a part of the message is compared, so the wording around it may change.
        EXPECT_NE(parsed.error.find(why), std::string::npos) << parsed.error;
    }
}

}  // namespace
