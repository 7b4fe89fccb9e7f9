/*
 * Turns the argument list into one DeviceArguments: options are checked and stored as they are
 * met, and everything else is gathered and joined into the program's command line.
 * ParseDeviceArguments walks the list once, sorts out the flags itself and hands each option that
 * takes a value to Apply, which checks it before storing it. The first error ends the walk, while
 * a request for help or the version lets it go on. What depends on several options, the default
 * screen size, is worked out only after the walk.
 */
#include "platform/host/entry/DeviceArguments.h"

#include <algorithm>
#include <optional>

#include "platform/host/script/WholeNumber.h"
#include "platform/kernel/codepages/HostCodePage.h"
#include "platform/kernel/codepages/Utf8Codec.h"

namespace device {

namespace {

constexpr int MinDpi = 48;
constexpr int MaxDpi = 480;
constexpr int MaxZoom = 16;

// Both bounds are allowed: with 48 to 480, 48 and 480 pass and 481 gives nullopt, which the
// callers turn into their own message.
std::optional<int> Number(std::string_view text, int low, int high) {
    const std::optional<int> value = ParseWholeNumber(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// One argument for the program's command line: quoted when it holds blanks and is not alone.
std::u16string JoinArguments(const std::vector<std::string>& rest) {
    std::u16string line;
    for (const std::string& argument : rest) {
        if (!line.empty()) line += u' ';
        const std::u16string wide = DecodeUtf8(argument);
        // A lone argument stays bare even with blanks: {"my note"} gives my note, while {"my
        // note", "b"} gives "my note" b.
        const bool quote = rest.size() > 1 && wide.find_first_of(u" \t") != std::u16string::npos;
        line += quote ? u"\"" + wide + u"\"" : wide;
    }
    return line;
}

// Must name the same options as the branches of Apply: one listed only here would be accepted,
// with its value, and do nothing.
bool TakesValue(std::string_view name) {
    return name == "--script" || name == "--screen" || name == "--dpi" || name == "--codepage" || name == "--zoom";
}

// Applies one option with its value; false with the reason in error.
bool Apply(std::string_view name, const std::string& value, DeviceOptions& options, std::string& error) {
    if (name == "--script") {
        if (value.empty()) {
            error = "--script needs a FILE (or - for standard input)";
            return false;
        }
        options.scriptPath = value;
    } else if (name == "--screen") {
        // Splits at the first 'x'; without one both sides become nullopt and share the error
        // below, so neither side is stored unless both are good.
        const std::size_t x = value.find('x');
        const std::optional<int> width =
            x == std::string::npos ? std::nullopt : Number(std::string_view(value).substr(0, x), MinScreenSide, MaxScreenSide);
        const std::optional<int> height =
            x == std::string::npos ? std::nullopt : Number(std::string_view(value).substr(x + 1), MinScreenSide, MaxScreenSide);
        if (!width || !height) {
            error = "--screen takes WIDTHxHEIGHT, each " + std::to_string(MinScreenSide) + " to " +
                    std::to_string(MaxScreenSide) + " pixels, not '" + value + "'";
            return false;
        }
        options.screenWidth = *width;
        options.screenHeight = *height;
    } else if (name == "--dpi") {
        const std::optional<int> dpi = Number(value, MinDpi, MaxDpi);
        if (!dpi) {
            error = "--dpi takes a number from " + std::to_string(MinDpi) + " to " + std::to_string(MaxDpi) +
                    ", not '" + value + "'";
            return false;
        }
        options.dpi = *dpi;
    } else if (name == "--codepage") {
        const std::optional<int> page = CodePageFromOption(value);
        if (!page) {
            error = "--codepage takes utf-8, 1252, 28591 or locale, not '" + value + "'";
            return false;
        }
        options.codePage = *page;
    } else if (name == "--zoom") {
        const std::optional<int> zoom = Number(value, 1, MaxZoom);
        if (!zoom) {
            error = "--zoom takes a number from 1 to " + std::to_string(MaxZoom) + ", not '" + value + "'";
            return false;
        }
        options.zoom = *zoom;
    }
    return true;
}

}  // namespace

DeviceArguments ParseDeviceArguments(const std::vector<std::string>& arguments) {
    DeviceArguments result;
    std::vector<std::string> rest;
    bool screenGiven = false;
    // Returns a copy of result with whatever was parsed so far; Bad replaces a Help or Version set
    // earlier, so "--help --nonsense" reports the error.
    auto bad = [&result](std::string why) {
        result.action = DeviceArguments::Action::Bad;
        result.error = std::move(why);
        return result;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            // The + 1 leaves out the "--" itself; what follows is taken unread, even if it looks
            // like an option.
            rest.insert(rest.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
            break;
        }
        // Only a double dash marks an option: "-x" or a lone "-" goes to the program.
        if (argument.rfind("--", 0) != 0) {
            rest.push_back(argument);
            continue;
        }
        const std::size_t equals = argument.find('=');
        // Without '=', equals is npos and substr takes the whole argument as the name.
        const std::string name = argument.substr(0, equals);
        if (name == "--help" || name == "--version" || name == "--headless" || name == "--fail-menu-bar") {
            if (equals != std::string::npos) return bad(name + " takes no value");
            if (name == "--headless") {
                result.options.headless = true;
            } else if (name == "--fail-menu-bar") {
                // The first of --help and --version wins, since action is no longer Run when the
                // second is met.
                result.options.failMenuBar = true;
            } else if (result.action == DeviceArguments::Action::Run) {
                result.action = name == "--help" ? DeviceArguments::Action::Help : DeviceArguments::Action::Version;
            }
            continue;
        }
        if (!TakesValue(name)) return bad("unknown option '" + name + "' (see --help)");
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Steps past the value so that the loop does not read it again. The next argument is
            // taken whatever it looks like: in "--script --", the "--" is the script's path.
            value = arguments[++i];
        } else {
            return bad(name + " needs a value");
        }
        std::string error;
        if (!Apply(name, value, result.options, error)) return bad(error);
        if (name == "--screen") screenGiven = true;
    }
    // The handheld's screen is 240x320 at 96 dpi: without a size of its own, a denser screen keeps
    // the same physical size.
    if (!screenGiven) {
        // Done after the loop because --dpi may come anywhere. Multiplying first keeps the
        // fraction: at 120 dpi, 240 * 120 / 96 is 300, while 120 / 96 alone would round down to 1.
        // At 192 dpi the size before clamping is 480x640.
        result.options.screenWidth = std::clamp(240 * result.options.dpi / 96, MinScreenSide, MaxScreenSide);
        result.options.screenHeight = std::clamp(320 * result.options.dpi / 96, MinScreenSide, MaxScreenSide);
    }
    result.programCommandLine = JoinArguments(rest);
    return result;
}

// The names and defaults here are plain text, not taken from the parser, so a new option or a
// changed default has to be entered here too.
std::string DeviceUsage() {
    return "usage: quiltpage [device options] [FILE]\n"
           "\n"
           "Device options:\n"
           "  --headless          no window; input comes from the script\n"
           "  --script FILE       run the automation script FILE (- reads standard input)\n"
           "  --screen WxH        screen size in pixels (default 240x320 at 96 dpi, scaled with --dpi)\n"
           "  --dpi N             screen resolution (default 96)\n"
           "  --codepage N|utf-8  what code page 0 means (utf-8, 1252, 28591, locale)\n"
           "  --zoom N            window scale of the screen (default: to suit the desktop)\n"
           "  --help              this text\n"
           "  --version           the version\n"
           "  --                  the rest goes to the program as it is\n";
}

}  // namespace device
