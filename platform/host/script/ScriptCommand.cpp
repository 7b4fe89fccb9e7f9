/*
 * Reads one script line into a ScriptCommand or into the reason why it is refused. ParseScriptLine
 * cuts off the command word; type and select then read the raw rest of the line by their own
 * rules, while the other commands get it from SplitWords as words and check their number and
 * values. Results travel back as values through Fail and Succeed, and nothing is kept between
 * lines. Only the wording is judged here: whether a control or a point exists comes out when the
 * steps run.
 */
#include "platform/host/script/ScriptCommand.h"

#include <optional>

#include "platform/host/script/WholeNumber.h"
#include "platform/host/script/KeyChords.h"
#include "platform/host/script/ScriptText.h"

namespace device {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's characters and must not outlive them.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Words split at blanks; "a quoted word" may hold blanks, \" and \\.
std::optional<std::vector<std::string>> SplitWords(std::string_view text, std::string& error) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        // Tested after the blanks are skipped, so blanks at the end of a line add no empty word.
        if (i == text.size()) return words;
        std::string word;
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash is dropped only before a quote or another backslash and is kept
                // before anything else. So "C:\temp" stays as written, while "a\\b" gives a\b.
                if (c == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\')) {
                    word += text[i++];
                } else {
                    word += c;
                }
            }
            if (!closed) {
                error = "a quote is not closed";
                return std::nullopt;
            }
            // Text glued to a closing quote, as in "a"b, is refused and not joined on or split
            // off.
            if (i < text.size() && !IsBlank(text[i])) {
                error = "a quoted word must end at a blank";
                return std::nullopt;
            }
        } else {
            while (i < text.size() && !IsBlank(text[i])) word += text[i++];
        }
        // A pair of quotes with nothing between them adds an empty word, so a command that needs
        // some text has to test for that itself.
        words.push_back(std::move(word));
    }
}

ScriptParse Fail(std::string why) {
    ScriptParse result;
    result.error = std::move(why);
    return result;
}

ScriptParse Succeed(ScriptCommand command) {
    ScriptParse result;
    result.ok = true;
    result.command = std::move(command);
    return result;
}

// Every word a number; `what` names them in the error.
ScriptParse Numbers(ScriptCommandKind kind, const std::string& name, const std::vector<std::string>& args,
                    std::size_t count, const char* usage) {
    // The count is checked first, so after a success numbers holds exactly count values in the
    // order written. Later code indexes it on the strength of that.
    if (args.size() != count) return Fail(name + " takes " + usage);
    ScriptCommand command;
    command.kind = kind;
    for (const std::string& arg : args) {
        const std::optional<int> value = ParseWholeNumber(arg);
        if (!value) return Fail(name + ": '" + arg + "' is not a number");
        command.numbers.push_back(*value);
    }
    return Succeed(std::move(command));
}

ScriptParse NoArguments(ScriptCommandKind kind, const std::string& name, const std::vector<std::string>& args) {
    if (!args.empty()) return Fail(name + " takes no arguments");
    ScriptCommand command;
    command.kind = kind;
    return Succeed(std::move(command));
}

// rest is deliberately left untrimmed here: with two blanks after the word, "type  a" types a
// blank and then the a.
ScriptParse ParseType(std::string_view rest) {
    std::string error;
    std::optional<std::u16string> text = UnescapeScriptText(rest, error);
    if (!text) return Fail("type: " + error);
    ScriptCommand command;
    command.kind = ScriptCommandKind::Type;
    command.text = std::move(*text);
    return Succeed(std::move(command));
}

ScriptParse ParseSelect(std::string_view rest) {
    rest = TrimBlanks(rest);
    std::size_t idEnd = 0;
    while (idEnd < rest.size() && !IsBlank(rest[idEnd])) ++idEnd;
    const std::optional<int> id = ParseWholeNumber(rest.substr(0, idEnd));
    if (!id) return Fail("select takes ID TEXT");
    std::string_view item = TrimBlanks(rest.substr(idEnd));
    // One pair of quotes around the whole item is taken off, so an item can begin or end with a
    // blank; quotes further inside stay. The size test keeps a single quote from counting as both
    // ends.
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"') item = item.substr(1, item.size() - 2);
    // Tested after the quotes are gone, so an empty pair of quotes is refused like a missing text.
    if (item.empty()) return Fail("select takes ID TEXT");
    std::string error;
    std::optional<std::u16string> text = UnescapeScriptText(item, error);
    if (!text) return Fail("select: " + error);
    ScriptCommand command;
    command.kind = ScriptCommandKind::Select;
    command.numbers.push_back(*id);
    command.text = std::move(*text);
    return Succeed(std::move(command));
}

}  // namespace

ScriptParse ParseScriptLine(std::string_view line) {
    // Lines ending in CR LF may still carry the CR. It has to go before type sees the line, or it
    // would be typed.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = TrimBlanks(line);
    // Blank lines and comments are no error; they succeed with a default command.
    if (trimmed.empty() || trimmed.front() == '#') return Succeed(ScriptCommand{});

    // The command word starts the line; type and select take the rest of the line as it is.
    std::size_t start = 0;
    while (IsBlank(line[start])) ++start;
    // The loop above needs no end test: trimmed was not empty, so the line holds a character that
    // is not blank.
    std::size_t nameEnd = start;
    while (nameEnd < line.size() && !IsBlank(line[nameEnd])) ++nameEnd;
    const std::string name(line.substr(start, nameEnd - start));
    // Drops just the one blank that ends the command word; further blanks stay in rest.
    const std::string_view rest = nameEnd < line.size() ? line.substr(nameEnd + 1) : std::string_view();

    if (name == "type") return ParseType(rest);
    if (name == "select") return ParseSelect(rest);

    std::string error;
    const std::optional<std::vector<std::string>> words = SplitWords(rest, error);
    if (!words) return Fail(name + ": " + error);
    const std::vector<std::string>& args = *words;

    if (name == "key") {
        if (args.empty()) return Fail("key takes one or more CHORDs");
        ScriptCommand command;
        command.kind = ScriptCommandKind::Key;
        // The first bad chord fails the whole line, so none of its keys is sent.
        for (const std::string& arg : args) {
            const std::optional<KeyChord> chord = ParseKeyChord(arg, error);
            if (!chord) return Fail("key: " + error);
            command.chords.push_back(*chord);
        }
        return Succeed(std::move(command));
    }
    if (name == "hold") {
        if (args.size() != 2) return Fail("hold takes CHORD MS");
        const std::optional<KeyChord> chord = ParseKeyChord(args[0], error);
        if (!chord) return Fail("hold: " + error);
        const std::optional<int> ms = ParseWholeNumber(args[1]);
        if (!ms) return Fail("hold: '" + args[1] + "' is not a number");
        // Zero is allowed; only a time below it is refused.
        if (*ms < 0) return Fail("hold: the time cannot be negative");
        ScriptCommand command;
        command.kind = ScriptCommandKind::Hold;
        command.chords.push_back(*chord);
        command.numbers.push_back(*ms);
        return Succeed(std::move(command));
    }
    if (name == "tap") return Numbers(ScriptCommandKind::Tap, name, args, 2, "X Y");
    if (name == "drag") {
        // Five arguments ask for five numbers and any other count asks for four, so three or six
        // end in the usage error from Numbers.
        ScriptParse parsed = Numbers(ScriptCommandKind::Drag, name, args, args.size() == 5 ? 5 : 4, "X1 Y1 X2 Y2 [MS]");
        // ok has to be tested first, because numbers[4] exists only after a parse that succeeded
        // with five arguments.
        if (parsed.ok && args.size() == 5 && parsed.command.numbers[4] < 0) {
            return Fail("drag: the time cannot be negative");
        }
        return parsed;
    }
    if (name == "click") return Numbers(ScriptCommandKind::Click, name, args, 1, "ID");
    if (name == "sleep") {
        ScriptParse parsed = Numbers(ScriptCommandKind::Sleep, name, args, 1, "MS");
        // The same order as for drag: numbers[0] may be read only once ok is true.
        if (parsed.ok && parsed.command.numbers[0] < 0) return Fail("sleep: the time cannot be negative");
        return parsed;
    }
    if (name == "menu") {
        if (args.empty()) return Fail("menu takes CAPTION [ITEM ...]");
        ScriptCommand command;
        command.kind = ScriptCommandKind::Menu;
        // Captions become UTF-16 here, the form in which they are later compared with what the
        // menus show.
        for (const std::string& arg : args) command.captions.push_back(WideFromUtf8(arg));
        return Succeed(std::move(command));
    }
    if (name == "sip") {
        // Compared exactly, so "Up" is refused, whereas chords may be written in either case.
        // After this test, anything other than "up" must be "down".
        if (args.size() != 1 || (args[0] != "up" && args[0] != "down")) return Fail("sip takes up or down");
        ScriptCommand command;
        command.kind = ScriptCommandKind::Sip;
        command.raise = args[0] == "up";
        return Succeed(std::move(command));
    }
    if (name == "print") {
        ScriptCommand command;
        // Exactly one word has to follow; none, two or an unknown one all end in the same message
        // below.
        if (args.size() == 1 && args[0] == "text") {
            command.kind = ScriptCommandKind::PrintText;
        } else if (args.size() == 1 && args[0] == "selection") {
            command.kind = ScriptCommandKind::PrintSelection;
        } else if (args.size() == 1 && args[0] == "launches") {
            command.kind = ScriptCommandKind::PrintLaunches;
        } else if (args.size() == 1 && args[0] == "requests") {
            command.kind = ScriptCommandKind::PrintRequests;
        } else if (args.size() == 1 && args[0] == "caret") {
            command.kind = ScriptCommandKind::PrintCaret;
        } else {
            return Fail("print takes text, selection, launches, requests or caret");
        }
        return Succeed(std::move(command));
    }
    if (name == "screenshot") {
        // An empty quoted word would pass the count, so the file name is tested for content as
        // well.
        if (args.size() != 1 || args[0].empty()) return Fail("screenshot takes FILE");
        ScriptCommand command;
        command.kind = ScriptCommandKind::Screenshot;
        command.path = args[0];
        return Succeed(std::move(command));
    }
    if (name == "done") return NoArguments(ScriptCommandKind::Done, name, args);
    if (name == "close") return NoArguments(ScriptCommandKind::Close, name, args);
    if (name == "dump") return NoArguments(ScriptCommandKind::Dump, name, args);
    // Command names are compared in lower case only, so "Tap" ends up here too.
    return Fail("unknown command '" + name + "'");
}

}  // namespace device
