// The script's lines as data: what each command parses to, and why each bad line is refused.
#include <gtest/gtest.h>

#include "platform/api/messages.h"
#include "platform/host/script/ScriptCommand.h"
#include "platform/host/script/ScriptText.h"

namespace {

using device::ParseScriptLine;
using device::ScriptCommandKind;
using Kind = ScriptCommandKind;

// The numbers are compared as a whole list, so an optional number that was left out must stay
// absent instead of being filled with a default.
struct GoodLine {
    const char* line;
    Kind kind;
    std::vector<int> numbers;
};

// Blanks and tabs both separate words, and a trailing CR is dropped, so scripts with CR LF line
// ends parse the same. Blank lines and comments are not errors: they succeed as Empty.
TEST(ScriptParser, CommandsAndTheirNumbers) {
    const GoodLine cases[] = {
        {"", Kind::Empty, {}},
        {"   ", Kind::Empty, {}},
        {"# a comment", Kind::Empty, {}},
        {"  # indented comment", Kind::Empty, {}},
        {"tap 10 20", Kind::Tap, {10, 20}},
        {"tap\t10   20\r", Kind::Tap, {10, 20}},
        {"drag 1 2 3 4", Kind::Drag, {1, 2, 3, 4}},
        {"drag 1 2 3 4 900", Kind::Drag, {1, 2, 3, 4, 900}},
        {"click 1001", Kind::Click, {1001}},
        {"sleep 250", Kind::Sleep, {250}},
        {"done", Kind::Done, {}},
        {"close", Kind::Close, {}},
        {"dump", Kind::Dump, {}},
        {"print text", Kind::PrintText, {}},
        {"print selection", Kind::PrintSelection, {}},
        {"print launches", Kind::PrintLaunches, {}},
        {"print requests", Kind::PrintRequests, {}},
        {"print caret", Kind::PrintCaret, {}},
        {"hold ctrl+down 750", Kind::Hold, {750}},
    };
    for (const GoodLine& c : cases) {
        SCOPED_TRACE(c.line);
        const device::ScriptParse parsed = ParseScriptLine(c.line);
        // Fatal, because the command's fields mean nothing after a refused line; the message shows
        // the parser's reason.
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.command.kind, c.kind);
        EXPECT_EQ(parsed.command.numbers, c.numbers);
    }
}

// Exactly one blank after the command is removed, so a second one belongs to the text. A raw CR at
// the end of the line is dropped as part of the line end, while an escaped \r is kept. The #
// starts no comment once the command has begun.
TEST(ScriptParser, TypeTakesTheRestOfTheLineAfterOneSpace) {
    const std::pair<const char*, std::u16string> cases[] = {
        {"type abc", u"abc"},
        {"type  two spaces", u" two spaces"},
        {"type a\tb\\tc", u"a\tb\tc"},
        {"type \\r\\n\\\\", u"\r\n\\"},
        {"type \\u00e9\\u20AC", u"\u00e9\u20ac"},
        {"type h\xC3\xA9", u"h\u00e9"},
        {"type # not a comment", u"# not a comment"},
        {"type ", u""},
        {"type x\r", u"x"},
    };
    for (const auto& [line, text] : cases) {
        SCOPED_TRACE(line);
        const device::ScriptParse parsed = ParseScriptLine(line);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.command.kind, Kind::Type);
        EXPECT_EQ(parsed.command.text, text);
    }
}

// A chord holds a key code and, apart from it, the character it types by itself. That character is
// 0 with Ctrl or Alt and for keys such as Home and Enter. Shift changes only the character:
// shift+1 keeps the key '1' but types '!'.
TEST(ScriptParser, KeyChords) {
    const device::ScriptParse parsed = ParseScriptLine("key ctrl+shift+home a shift+a shift+1 F12 alt+x enter space");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const auto& chords = parsed.command.chords;
    // The chords are indexed below, so a wrong count must end the test here.
    ASSERT_EQ(chords.size(), 8u);
    EXPECT_EQ(chords[0].key, VK_HOME);
    EXPECT_TRUE(chords[0].ctrl && chords[0].shift && !chords[0].alt);
    EXPECT_EQ(chords[0].typed, 0);
    // A letter's key code is its capital with or without Shift; the case shows only in the typed
    // character.
    EXPECT_EQ(chords[1].key, 'A');
    EXPECT_EQ(chords[1].typed, u'a');
    EXPECT_EQ(chords[2].typed, u'A');
    EXPECT_EQ(chords[3].key, '1');
    EXPECT_EQ(chords[3].typed, u'!');
    EXPECT_EQ(chords[4].key, VK_F12);
    EXPECT_TRUE(chords[5].alt);
    EXPECT_EQ(chords[5].typed, 0);  // Alt+letter types nothing by itself
    EXPECT_EQ(chords[6].key, VK_RETURN);
    EXPECT_EQ(chords[6].typed, 0);  // the device's translation makes its character
    EXPECT_EQ(chords[7].typed, u' ');
}

// Blanks split captions unless they are quoted. Inside quotes a backslash escapes the quote
// character, while in an unquoted word it stays as it is. The raw string literal hands the
// backslashes to the parser unchanged.
TEST(ScriptParser, MenuCaptionsMayBeQuoted) {
    const device::ScriptParse parsed = ParseScriptLine(R"(menu Tools "Save As..." "say \"hi\"" back\slash)");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.command.captions,
              (std::vector<std::u16string>{u"Tools", u"Save As...", u"say \"hi\"", u"back\\slash"}));
}

// Unlike type, select skips all the blanks before its text and removes a surrounding pair of
// quotes. Without quotes the inner blanks still belong to the one item, as in the font name.
// Escapes are decoded as they are for type.
TEST(ScriptParser, SelectTakesAnIdAndTheRestAsText) {
    const std::pair<const char*, std::u16string> cases[] = {
        {"select 1014 11", u"11"},
        {"select 1016 DejaVu Sans Mono", u"DejaVu Sans Mono"},
        {"select 1016 \"quoted item\"", u"quoted item"},
        {"select 1016  \t\"quoted item\"", u"quoted item"},
        {"select 7 a\\tb", u"a\tb"},
    };
    for (const auto& [line, text] : cases) {
        SCOPED_TRACE(line);
        const device::ScriptParse parsed = ParseScriptLine(line);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.command.kind, Kind::Select);
        EXPECT_EQ(parsed.command.text, text);
    }
    EXPECT_EQ(ParseScriptLine("select 1014 11").command.numbers, std::vector<int>{1014});
}

// The screenshot command takes one word, so a path with a blank has to be quoted; unquoted, it
// counts as two arguments and the line is refused.
TEST(ScriptParser, SipAndScreenshot) {
    EXPECT_TRUE(ParseScriptLine("sip up").command.raise);
    EXPECT_FALSE(ParseScriptLine("sip down").command.raise);
    EXPECT_EQ(ParseScriptLine("screenshot /tmp/a b.png").ok, false);
    EXPECT_EQ(ParseScriptLine("screenshot \"/tmp/a b.png\"").command.path, "/tmp/a b.png");
}

struct BadLine {
    const char* line;
    const char* why;  // part of the error
};

// Command names are case-sensitive, so "Tap" is unknown. Numbers must be whole: "1.5" is refused,
// not cut to 1. A closing quote has to be followed by a blank or the end of the line, which is why
// "a"b fails. For hold, the chord is checked with the same messages as for key.
TEST(ScriptParser, BadLinesSayWhy) {
    const BadLine cases[] = {
        {"jump 1", "unknown command 'jump'"},
        {"Tap 1 2", "unknown command 'Tap'"},
        {"key", "key takes one or more CHORDs"},
        {"key ctrl+", "no key in 'ctrl+'"},
        {"key hyper+a", "unknown modifier 'hyper'"},
        {"key f13", "unknown key 'f13'"},
        {"key f0", "unknown key 'f0'"},
        {"key aa", "unknown key 'aa'"},
        {"type \\q", "unknown escape \\q"},
        {"type ends\\", "backslash ends the text"},
        {"type \\u12", "four hex digits"},
        {"type \\u12G4", "four hex digits"},
        {"tap 1", "tap takes X Y"},
        {"tap 1 2 3", "tap takes X Y"},
        {"tap x 2", "'x' is not a number"},
        {"tap 1.5 2", "'1.5' is not a number"},
        {"drag 1 2 3", "drag takes X1 Y1 X2 Y2 [MS]"},
        {"drag 1 2 3 4 -9", "cannot be negative"},
        {"click", "click takes ID"},
        {"click ok", "'ok' is not a number"},
        {"sleep -5", "cannot be negative"},
        {"sleep", "sleep takes MS"},
        {"menu", "menu takes CAPTION"},
        {"menu \"Save As", "quote is not closed"},
        {"menu \"a\"b", "must end at a blank"},
        {"select", "select takes ID TEXT"},
        {"select 12", "select takes ID TEXT"},
        {"select x item", "select takes ID TEXT"},
        {"sip sideways", "sip takes up or down"},
        {"sip", "sip takes up or down"},
        {"print", "print takes text, selection, launches, requests or caret"},
        {"print everything", "print takes text, selection, launches, requests or caret"},
        {"hold a", "hold takes CHORD MS"},
        {"hold a b 5", "hold takes CHORD MS"},
        {"hold hyper+a 5", "unknown modifier 'hyper'"},
        {"hold a soon", "'soon' is not a number"},
        {"hold a -1", "cannot be negative"},
        {"done now", "done takes no arguments"},
        {"close all", "close takes no arguments"},
        {"dump 2", "dump takes no arguments"},
        {"screenshot", "screenshot takes FILE"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.line);
        const device::ScriptParse parsed = ParseScriptLine(c.line);
        EXPECT_FALSE(parsed.ok);
        // The table gives only the telling part of each message, so a search is used instead of
        // equality.
        EXPECT_NE(parsed.error.find(c.why), std::string::npos) << parsed.error;
    }
}

TEST(ScriptText, PrintEscapesEverythingOutsidePrintableAscii) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"plain text", "plain text"},
        {u"a\tb\r\nc\\d", "a\\tb\\r\\nc\\\\d"},
        {u"\u00e9\u20ac\x01\x7f", "\\u00E9\\u20AC\\u0001\\u007F"},
        {u"\U0001F600", "\\uD83D\\uDE00"},
        {u"say \"hi\"", "say \"hi\""},
    };
    for (const auto& [text, printed] : cases) EXPECT_EQ(device::EscapeForPrint(text), printed);
    // The optional second argument names one more character to escape, for text that is printed
    // inside quotes; without it quotes stay bare.
    EXPECT_EQ(device::EscapeForPrint(u"say \"hi\"", '"'), "say \\\"hi\\\"");
}

TEST(ScriptText, TypedEscapesRoundTripThroughPrint) {
    const std::string typed = "a\\tb\\r\\n\\\\\\u00E9";
    std::string error;
    const std::optional<std::u16string> text = device::UnescapeScriptText(typed, error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(device::EscapeForPrint(*text), typed);
}

// The wide form has to carry invalid bytes, such as a stray 0xFF or a cut-off sequence, in a way
// that Utf8FromWide can turn back into the same bytes.
TEST(ScriptText, Utf8ConversionsKeepEveryByteAndStopAtALoneSurrogate) {
    // Bytes that are not UTF-8 come back as the same bytes.
    const std::string bytes[] = {"", "plain", "\xC3\xA9\xE2\x82\xAC", "\xF0\x9F\x98\x80", "a\xFF\x80z", "\xC3"};
    for (const std::string& text : bytes) {
        SCOPED_TRACE(text);
        EXPECT_EQ(device::Utf8FromWide(device::WideFromUtf8(text)), text);
    }
    EXPECT_EQ(device::WideFromUtf8("\xC3\xA9"), u"\u00e9");
    // An unpaired surrogate has no UTF-8 form. The conversion ends in front of it, so the valid
    // "c" after it is lost too.
    EXPECT_EQ(device::Utf8FromWide(std::u16string{u'a', u'b', 0xD800, u'c'}), "ab");
    EXPECT_EQ(device::Utf8FromWide(u"\U0001F600!"), "\xF0\x9F\x98\x80!");
}

}  // namespace
