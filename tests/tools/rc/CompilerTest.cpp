// The resource compiler end to end: scripts in memory compiled and read back with the device's
// own readers, and faults reported with their file and line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/resources/ResourceFormat.h"
#include "tools/rc/Compiler.h"

using namespace device;

namespace {

// The two K pixels lie on one diagonal, so a picture stored upside down or mirrored puts colour at
// (0, 0), which the image checks expect to be transparent.
const char* const Art =
    "# two colours\n"
    "image 2 2 4\n"
    "colour . transparent\n"
    "colour K 102030\n"
    "pixels\n"
    ".K\n"
    "K.\n"
    "end\n";

const char* const Header =
    "#pragma once\n"
    "#define IDS_HELLO 7\n"
    "#define ID_GO (40000 + 3)\n"
    "#define STYLE_A 0x50000000 | 0x20000\n";

// The three files share the folder res, because the script names "ids.h" and "art.px" without one
// and the compiler looks for them beside the file that asks. Tests of image faults pass their own
// art; the others get the valid one.
rc::CompileResult Compile(const std::string& script, const std::string& art = Art) {
    rc::MemorySourceFiles files;
    files.Add("res/ids.h", Header);
    files.Add("res/art.px", art);
    files.Add("res/main.rc", script);
    return rc::CompileScript("res/main.rc", files);
}

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The type has to be part of the search, since ids repeat between types: 102 is both a menu and
// raw data in the first test. The pointer leads into result.resources, so it is good only as long
// as result is left alone. An absent resource gives nullptr, which callers assert on before
// reading.
const rc::CompiledResource* Find(const rc::CompileResult& result, rc::ResourceType type, std::uint16_t id) {
    for (const auto& resource : result.resources) {
        if (resource.type == type && resource.id == id) return &resource;
    }
    return nullptr;
}

}  // namespace

// One script holds every resource kind, so the test also shows that statements of different kinds
// can follow one another and that ids are kept apart by type. Each block stops at an ASSERT before
// it reads through a pointer or a reader's result that may be missing.
TEST(CompilerTest, EveryKindCompilesToWhatTheDeviceReads) {
    // Doubled backslashes reach the script as its own escapes, such as \t, while \xC3\xA9 arrives
    // as the two raw UTF-8 bytes of one accented letter. String 7 has no comma after its id and
    // string 8 has one, so both spellings are covered.
    const std::string script =
        "#include \"ids.h\"\n"
        "STRINGTABLE\nBEGIN\n  IDS_HELLO \"Tab\\there \\\"quoted\\\" caf\xC3\xA9\\r\\n\"\n  8, \"\"\nEND\n"
        "3 ACCELERATORS\nBEGIN\n  \"a\", ID_GO, VIRTKEY, CONTROL, NOINVERT\n  \"^B\", 5\nEND\n"
        "102 MENU\nBEGIN\n  POPUP \"File\"\n  BEGIN\n    MENUITEM \"Go\", ID_GO\n    MENUITEM SEPARATOR\n"
        "    MENUITEM \"Off\", 9, GRAYED\n  END\nEND\n"
        "102 RCDATA\nBEGIN\n  102, 65534, -1, 0x12345678L\nEND\n"
        "1 ICON \"art.px\"\n104 BITMAP \"art.px\"\n"
        "103 DIALOG 1, 2, 150, 100\nSTYLE 0x800000C0\nEXSTYLE 0x80000000\nCAPTION \"Hi\"\nFONT 8, \"Tahoma\"\nBEGIN\n"
        "  LTEXT \"Label:\", -1, 2, 3, 40, 8, STYLE_A\n"
        "  ICON 1, -1, 8, 10, 20, 20\n"
        "  EDITTEXT 1001, 2, 16, 33, 13, 0x50812080\n"
        "  CONTROL \"Spin1\", 1002, \"msctls_updown32\", 0x37, 37, 16, 11, 13\n"
        "  CONTROL \"Box\", 1003, \"button\", 0x50010003, 1, 1, 9, 9\n"
        "END\n";
    rc::CompileResult result = Compile(script);
    ASSERT_TRUE(result.ok) << result.error;

    const auto* hello = Find(result, rc::ResourceType::String, 7);
    ASSERT_NE(hello, nullptr);
    // A vector of bytes does not promise the alignment of char16_t, so the bytes are copied into
    // storage that has it before the reader takes them as text.
    std::vector<char16_t> aligned(hello->bytes.size() / 2);
    std::memcpy(aligned.data(), hello->bytes.data(), hello->bytes.size());
    auto text = ReadStringResource(reinterpret_cast<const BYTE*>(aligned.data()), hello->bytes.size());
    ASSERT_TRUE(text) << text.Error();
    EXPECT_EQ(*text, u"Tab\there \"quoted\" caf\u00e9\r\n");
    // Empty text must still produce a resource; it is not the same as leaving the string out.
    ASSERT_NE(Find(result, rc::ResourceType::String, 8), nullptr);

    const auto* accelerators = Find(result, rc::ResourceType::Accelerator, 3);
    ASSERT_NE(accelerators, nullptr);
    auto table = ReadAccelerators(accelerators->bytes.data(), accelerators->bytes.size());
    ASSERT_TRUE(table) << table.Error();
    ASSERT_EQ(table->size(), 2u);
    EXPECT_EQ((*table)[0].key, 'A');  // virtual keys are capitals
    // ID_GO comes from the header as (40000 + 3), so this also shows that the symbol was evaluated
    // before it was stored.
    EXPECT_EQ((*table)[0].command, 40003);
    EXPECT_EQ((*table)[0].flags, AccelVirtKey | AccelControl | AccelNoInvert);
    EXPECT_EQ((*table)[1].key, 2);  // ^B is the control character
    // Nothing follows the command in the second entry, and no flag may be added for it.
    EXPECT_EQ((*table)[1].flags, 0);

    const auto* menuBytes = Find(result, rc::ResourceType::Menu, 102);
    ASSERT_NE(menuBytes, nullptr);
    auto menu = ReadMenu(menuBytes->bytes.data(), menuBytes->bytes.size());
    ASSERT_TRUE(menu) << menu.Error();
    // The popup is the single top-level item; its two commands and the separator are its children.
    ASSERT_EQ(menu->items.size(), 1u);
    ASSERT_EQ(menu->items[0].children.size(), 3u);
    EXPECT_EQ(menu->items[0].children[0].id, 40003);
    EXPECT_TRUE(menu->items[0].children[1].IsSeparator());
    EXPECT_EQ(menu->items[0].children[2].flags, MenuGrayed);

    const auto* data = Find(result, rc::ResourceType::RcData, 102);
    ASSERT_NE(data, nullptr);
    // Plain numbers take two bytes, low byte first: 102 is 66 00 in hex, 65534 is FE FF and -1 is
    // FF FF. The L suffix widens the last value to four bytes, 78 56 34 12, which makes ten bytes
    // in all.
    EXPECT_EQ(data->bytes, (rc::Bytes{102, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}));

    // Both kinds are built from the same art file and go through the same reader, so one set of
    // checks serves icon 1 and bitmap 104.
    for (auto type : {rc::ResourceType::Icon, rc::ResourceType::Bitmap}) {
        const auto* image = Find(result, type, type == rc::ResourceType::Icon ? 1 : 104);
        ASSERT_NE(image, nullptr);
        auto images = ReadImages(image->bytes.data(), image->bytes.size());
        ASSERT_TRUE(images) << images.Error();
        ASSERT_EQ(images->size(), 1u);
        // A transparent pixel reads as 0 in full, while the colour 102030 comes back with FF in
        // its top byte. That byte is what tells the two apart, even for black.
        EXPECT_EQ((*images)[0].PixelColour(0, 0), 0u);
        EXPECT_EQ((*images)[0].PixelColour(1, 0), 0xFF102030u);
        EXPECT_EQ((*images)[0].PixelColour(0, 1), 0xFF102030u);
    }

    const auto* dialogBytes = Find(result, rc::ResourceType::Dialog, 103);
    ASSERT_NE(dialogBytes, nullptr);
    auto dialog = ReadDialog(dialogBytes->bytes.data(), dialogBytes->bytes.size());
    ASSERT_TRUE(dialog) << dialog.Error();
    // The style contains 0x40, DS_SETFONT, which the compiler accepts only together with a FONT
    // line. Its top bit is set as well, so the value must pass through as an unsigned 32-bit
    // number.
    EXPECT_EQ(dialog->style, 0x800000C0u);
    EXPECT_EQ(dialog->exStyle, 0x80000000u);
    EXPECT_EQ(dialog->x, 1);
    EXPECT_EQ(dialog->cy, 100);
    EXPECT_EQ(dialog->title, u"Hi");
    EXPECT_EQ(dialog->faceName, u"Tahoma");
    ASSERT_EQ(dialog->items.size(), 5u);
    // STYLE_A is 0x50000000 | 0x20000, and the OR has to be carried out although the macro has no
    // brackets around it.
    EXPECT_EQ(dialog->items[0].style, 0x50020000u);
    // The id -1 is kept in 16 bits, so it reads back as 0xFFFF.
    EXPECT_EQ(dialog->items[0].id, 0xFFFF);
    EXPECT_EQ(DialogItemClassName(dialog->items[0]), u"STATIC");
    // The ICON line gives no style, so this value is wholly the default: the 0x50000000 of a
    // visible child, plus 3 for a static control that shows an icon.
    EXPECT_EQ(dialog->items[1].style, 0x50000003u);
    // The first operand of ICON is a resource number, not a caption, and must stay a number for
    // the device to find the picture.
    EXPECT_TRUE(dialog->items[1].text.IsOrdinal(1));
    EXPECT_EQ(DialogItemClassName(dialog->items[2]), u"EDIT");
    // EDITTEXT takes no caption in the script, so its text must read back as empty.
    EXPECT_EQ(dialog->items[2].text.name, u"");
    EXPECT_EQ(DialogItemClassName(dialog->items[3]), u"msctls_updown32");
    EXPECT_EQ(dialog->items[3].style, 0x50000037u);  // a control is always a visible child
    // The script spells this class "button" in small letters; it must still be known as the
    // built-in class.
    EXPECT_EQ(DialogItemClassName(dialog->items[4]), u"BUTTON");
}

// Each row is one faulty input with the error it must give. Rows with a faulty script expect a
// place in main.rc, and rows with faulty art expect one in art.px, so a fault is blamed on the
// file that holds it and not on the line that named it.
TEST(CompilerTest, FaultsNameTheirFileAndLine) {
    struct Case {
        std::string script;
        std::string art;
        // The start of the expected message. A row may end early where only the place matters, as
        // "res/main.rc:3:" does for the unclosed string.
        std::string error;
    };
    // A std::string and not the bare pointer, so that the row with two images can write art + art.
    const std::string art = Art;
    const Case cases[] = {
        {"STRINGTABLE\nBEGIN\n  IDS_MISSING \"x\"\nEND\n", art, "res/main.rc:3: undefined symbol"},
        {"STRINGTABLE\nBEGIN\n  1 \"x\"\n  1 \"y\"\nEND\n", art, "res/main.rc:4: resource 1 of this type is defined twice"},
        {"STRINGTABLE\nBEGIN\n  1 \"open\nEND\n", art, "res/main.rc:3:"},
        {"#include \"nowhere.h\"\n", art, "res/main.rc:1: cannot read 'res/nowhere.h'"},
        {"#define A 1\n#define A 2\n", art, "res/main.rc:2: 'A' is defined again with another value"},
        {"#if 1\n", art, "res/main.rc:1: unsupported directive #if"},
        {"1 DIALOG 0, 0, 10, 10\nSTYLE 0x40\nBEGIN\nEND\n", art, "res/main.rc:2: the style has DS_SETFONT but the dialog has no FONT"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LISTVIEW 1, 0, 0, 1, 1\nEND\n", art, "res/main.rc:3: expected a control statement"},
        {"1 RCDATA\nBEGIN\n  70000\nEND\n", art, "res/main.rc:3: value does not fit 16 bits"},
        {"1 ACCELERATORS\nBEGIN\n  \"A\", 5, ASCII, VIRTKEY\nEND\n", art, "res/main.rc:3: an accelerator is either ASCII or VIRTKEY"},
        {"1 ACCELERATORS\nBEGIN\n  \"A\", 5, CONTROL\nEND\n", art, "res/main.rc:3: SHIFT, CONTROL and ALT need VIRTKEY"},
        {"1 MENU\nBEGIN\nEND\n", art, "res/main.rc:2: a menu or popup needs at least one item"},
        {"1 ICON \"gone.px\"\n", art, "res/main.rc:1: cannot read 'res/gone.px'"},
        {"1 BITMAP \"art.px\"\n", art + art, "res/main.rc:1: a bitmap holds exactly one image"},
        {"\"NAMED\" ICON \"art.px\"\n", art, "res/main.rc:1: resource names must be numbers"},
        {"STRINGTABLE\nBEGIN\n  1 \"a\\qb\"\nEND\n", art, "res/main.rc:3: unknown escape '\\q'"},
        {"STRINGTABLE\nBEGIN\n  1 \"\xC3(\"\nEND\n", art, "res/main.rc:3: string is not valid UTF-8"},
        {"STRINGTABLE\nBEGIN\n  1 \"\xED\xA0\x80\"\nEND\n", art, "res/main.rc:3: string is not valid UTF-8"},
        {"1 RCDATA\nBEGIN\n  0x100000000\nEND\n", art, "res/main.rc:3: number is too large"},
        {"\n/* never closed\n", art, "res/main.rc:2: unterminated comment"},
        {"1 ICON \"art.px\"\n", "image 2 1 4\ncolour . transparent\npixels\n.\nend\n", "res/art.px:4: row is 1 characters wide, not 2"},
        {"1 ICON \"art.px\"\n", "image 1 1 4\ncolour . ffffff\npixels\nX\nend\n", "res/art.px:4: character 'X' is not in the palette"},
        {"1 ICON \"art.px\"\n", "image 1 1 4\ncolour . zz\npixels\n.\nend\n", "res/art.px:2: colour value must be"},
        {"1 ICON \"art.px\"\n", "image 1 1 2\n", "res/art.px:1: bits per pixel must be 4 or 8"},
        {"1 ICON \"art.px\"\n", "image 1 2 4\ncolour . ffffff\npixels\n.\n", "res/art.px:4: image has fewer than 2 rows"},
        // Nesting that would otherwise exhaust the stack.
        {"1 RCDATA\nBEGIN\n  " + std::string(100000, '-') + "1\nEND\n", art, "res/main.rc:3: expression nested too deeply"},
        {"1 RCDATA\nBEGIN\n  " + std::string(100000, '(') + "1\nEND\n", art, "res/main.rc:3: expression nested too deeply"},
        {"#define DEEP " + std::string(100000, '~') + "1\n", art, "res/main.rc:1: expression nested too deeply"},
        {"1 MENU\n" + Repeated("BEGIN POPUP \"p\"\n", 100000), art, "res/main.rc:34: popups nested too deeply"},
    };
    // EXPECT lets the remaining rows run after a failure, and the script is printed to show which
    // row it was.
    for (const Case& c : cases) {
        rc::CompileResult result = Compile(c.script, c.art);
        EXPECT_FALSE(result.ok) << c.script;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << "got: " << result.error << "\nfor: " << c.script;
    }
}

TEST(CompilerTest, AnIncludeFanOutIsStoppedWithAnError) {
    // Eight small files, each including the next ten times: 10^8 inclusions unless bounded.
    rc::MemorySourceFiles files;
    // Level 7 ends the chain with a definition. Headers here have no guard, so LEAF is defined
    // again on each inclusion, which is allowed because the value stays the same.
    for (int level = 0; level < 8; ++level) {
        files.Add("res/f" + std::to_string(level) + ".h",
                  level == 7 ? "#define LEAF 1\n" : Repeated("#include \"f" + std::to_string(level + 1) + ".h\"\n", 10));
    }
    files.Add("res/main.rc", "#include \"f0.h\"\n");
    rc::CompileResult result = rc::CompileScript("res/main.rc", files);
    EXPECT_FALSE(result.ok);
    // The message is looked for anywhere in the error, since the file and line in front of it
    // depend on where the limit is reached.
    EXPECT_NE(result.error.find(": too many #include lines carried out"), std::string::npos) << result.error;

    // A header included from a few places is fine.
    files.Add("res/main.rc", "#include \"f6.h\"\n#include \"f7.h\"\n1 RCDATA\nBEGIN\n  LEAF\nEND\n");
    // This script carries out 12 inclusions: f6.h, the ten of f7.h inside it, and f7.h once more.
    // The files object is the one from the failed run, so the count must start afresh with each
    // compile.
    result = rc::CompileScript("res/main.rc", files);
    EXPECT_TRUE(result.ok) << result.error;
}

// Four bits per pixel can tell 2^4 = 16 colours apart, and the art declares 17. They share one
// value and only one is drawn, so the limit must count declared entries, not distinct or used
// colours.
TEST(CompilerTest, PaletteLimitFollowsTheDepth) {
    std::string art = "image 1 1 4\n";
    const std::string names = "abcdefghijklmnopq";  // 17 colours
    for (char c : names) art += std::string("colour ") + c + " ffffff\n";
    art += "pixels\na\nend\n";
    rc::CompileResult result = Compile("1 ICON \"art.px\"\n", art);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("more than 16 colours"), std::string::npos) << result.error;
}

TEST(CompilerTest, CommandLineWritesTheOutputWholeOrNotAtAll) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/qp-rc-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string base = folder;
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the compiler opens them. The second script lacks its END.
    std::ofstream(base + "/good.rc") << "STRINGTABLE\nBEGIN\n 1 \"Quiltpage\"\nEND\n";
    std::ofstream(base + "/bad.rc") << "STRINGTABLE\nBEGIN\n 1 \"Quiltpage\"\n";
    std::ostringstream errors;

    EXPECT_EQ(rc::RunCompiler({base + "/bad.rc", "-o", base + "/bad.cpp"}, errors), 1);
    EXPECT_NE(errors.str().find("bad.rc:"), std::string::npos);
    // A nonzero result from access means the file does not exist: a failed compile must not leave
    // an output behind.
    EXPECT_NE(::access((base + "/bad.cpp").c_str(), F_OK), 0);

    EXPECT_EQ(rc::RunCompiler({base + "/good.rc", "-o", base + "/good.cpp"}, errors), 0);
    std::ifstream in(base + "/good.cpp");
    std::stringstream source;
    source << in.rdbuf();
    // ProgramDevice calls this function to register the program's resources, so the generated
    // source has to contain it under this name.
    EXPECT_NE(source.str().find("ProgramResourceData()"), std::string::npos);
    // The temporary file must be gone after success, having been renamed to the output.
    EXPECT_NE(::access((base + "/good.cpp.tmp").c_str(), F_OK), 0);

    // A wrong command line returns 2, while a script or output that fails returns 1, as the next
    // call does because its folder does not exist.
    EXPECT_EQ(rc::RunCompiler({base + "/good.rc"}, errors), 2);
    EXPECT_EQ(rc::RunCompiler({base + "/good.rc", "-o", base + "/no/such/folder.cpp"}, errors), 1);
    std::filesystem::remove_all(base);
}
