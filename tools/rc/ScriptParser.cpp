/*
 * Parses the preprocessed token stream by recursive descent and encodes each resource as soon as
 * its body has been read. Run repeats Statement, which reads an id and a type word, calls the
 * method for that type, and passes the resulting bytes to Add, where duplicates are refused. The
 * methods share one token cursor, and each consumes exactly its own part of the script, so the
 * order of reads is the grammar itself. Image resources also read a second file through
 * SourceFiles and parse it with ParsePixelArt. The first error throws, so no partial result is
 * returned.
 */
#include "tools/rc/ScriptParser.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/api/messages.h"
#include "tools/rc/PixelArt.h"

namespace rc {

namespace {

// Added to each control's style, even an explicit one.
constexpr std::uint32_t ChildVisible = WS_CHILD | WS_VISIBLE;
// The menu's own block counts as level 1, so popups can nest 31 deep inside it.
constexpr int MaxMenuDepth = 32;
// Used only when the dialog has no STYLE; a STYLE replaces it entirely.
constexpr std::uint32_t DefaultDialogStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;
// The predefined ordinals of the standard window classes, written after 0xFFFF in place of a class
// name.
constexpr std::uint16_t AtomButton = 0x80, AtomEdit = 0x81, AtomStatic = 0x82, AtomListBox = 0x83,
                        AtomScrollBar = 0x84, AtomComboBox = 0x85;

// The control statements with fixed classes: KEYWORD [text,] id, x, y, cx, cy [, style [, exstyle]].
struct ControlStatement {
    const char* keyword;
    // When false, the statement starts with the id and the control's text stays empty.
    bool hasText;
    std::uint16_t atom;
    // Replaced, not extended, by a style given in the statement.
    std::uint32_t defaultStyle;
};

// Keywords must be distinct: the search in Control doesn't stop at a match, so a later duplicate
// would win.
constexpr ControlStatement ControlStatements[] = {
    {"LTEXT", true, AtomStatic, SS_LEFT | WS_GROUP},
    {"CTEXT", true, AtomStatic, SS_CENTER | WS_GROUP},
    {"RTEXT", true, AtomStatic, SS_RIGHT | WS_GROUP},
    {"PUSHBUTTON", true, AtomButton, BS_PUSHBUTTON | WS_TABSTOP},
    {"DEFPUSHBUTTON", true, AtomButton, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"AUTOCHECKBOX", true, AtomButton, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"EDITTEXT", false, AtomEdit, ES_LEFT | WS_BORDER | WS_TABSTOP},
    {"COMBOBOX", false, AtomComboBox, CBS_SIMPLE | WS_TABSTOP},
};

struct ClassName {
    const char* name;
    std::uint16_t atom;
};

constexpr ClassName StandardClasses[] = {
    {"BUTTON", AtomButton},   {"EDIT", AtomEdit},           {"STATIC", AtomStatic},
    {"LISTBOX", AtomListBox}, {"SCROLLBAR", AtomScrollBar}, {"COMBOBOX", AtomComboBox},
};

// Folds ASCII only, for comparison with StandardClasses. Other characters become '?', which occurs
// in none of those names, so they cannot produce a false match.
std::string Upper(const std::u16string& text) {
    std::string result;
    for (char16_t c : text) result.push_back(c < 0x80 ? static_cast<char>(std::toupper(static_cast<int>(c))) : '?');
    return result;
}

class ScriptParser {
public:
    ScriptParser(const std::vector<Token>& tokens, const Symbols& symbols, SourceFiles& files)
        : in(tokens, symbols), files(files) {}

    std::vector<CompiledResource> Run() {
        while (!in.AtEnd()) Statement();
        return std::move(resources);
    }

private:
    // Refuses a second resource with the same type and id; the same id under another type is fine.
    // The body has already been parsed by the time this runs, so an error inside it is reported
    // before a duplicate.
    void Add(ResourceType type, std::uint16_t id, Bytes bytes, const SourcePosition& where) {
        const auto key = std::make_pair(static_cast<std::uint16_t>(type), id);
        if (!seen.insert(key).second)
            throw CompileError(where, "resource " + std::to_string(id) + " of this type is defined twice");
        resources.push_back({type, id, std::move(bytes), where});
    }

    // The position is copied before anything is consumed, so later errors point at the id rather
    // than at the type word or body.
    void Statement() {
        const SourcePosition where = in.Peek().where;
        // Tested before the id, because STRINGTABLE is the one statement that starts with a word
        // instead of a number.
        if (in.AcceptWord("STRINGTABLE")) {
            StringTable();
            return;
        }
        if (in.Peek().kind == TokenKind::String) in.Fail("resource names must be numbers");
        if (!in.StartsExpression()) {
            if (in.Peek().kind == TokenKind::Identifier)
                in.Fail("undefined symbol or unknown statement '" + in.Peek().text + "'");
            in.Fail("expected a resource statement, found " + Describe(in.Peek()));
        }
        const auto id = static_cast<std::uint16_t>(in.WordValue("a resource id"));
        if (in.AcceptWord("ACCELERATORS"))
            Add(ResourceType::Accelerator, id, Accelerators(), where);
        else if (in.AcceptWord("MENU"))
            Add(ResourceType::Menu, id, Menu(), where);
        else if (in.AcceptWord("DIALOG"))
            Add(ResourceType::Dialog, id, Dialog(), where);
        else if (in.AcceptWord("RCDATA"))
            Add(ResourceType::RcData, id, RcData(), where);
        else if (in.AcceptWord("ICON"))
            Add(ResourceType::Icon, id, Image(where, false), where);
        else if (in.AcceptWord("BITMAP"))
            Add(ResourceType::Bitmap, id, Image(where, true), where);
        else
            in.Fail("expected a resource type after the id, found " + Describe(in.Peek()));
    }

    // Each string becomes a resource of its own under its own id. Since all of them go through
    // Add, an id repeated in a second STRINGTABLE is refused too.
    void StringTable() {
        in.ExpectBegin();
        while (!in.AcceptEnd()) {
            const SourcePosition where = in.Peek().where;
            const auto id = static_cast<std::uint16_t>(in.WordValue("a string id"));
            // The comma is optional, so both '5, "Open"' and '5 "Open"' are accepted.
            in.AcceptPunct(',');
            Add(ResourceType::String, id, EncodeString(in.ExpectString("the string's text")), where);
        }
    }

    // Each entry is: key, command id, then options in any order. The key is only held until the
    // options have been read, because VIRTKEY decides how its text is converted.
    Bytes Accelerators() {
        in.ExpectBegin();
        std::vector<AcceleratorSpec> entries;
        while (!in.AcceptEnd()) {
            const SourcePosition where = in.Peek().where;
            std::u16string keyText;
            unsigned keyNumber = 0;
            const bool keyIsString = in.Peek().kind == TokenKind::String;
            if (keyIsString)
                keyText = in.Next().string;
            else
                keyNumber = in.WordValue("a key");
            in.ExpectPunct(',');
            AcceleratorSpec entry;
            entry.command = static_cast<std::uint16_t>(in.WordValue("a command id"));
            // Sets no flag: an entry without VIRTKEY is encoded the same whether or not ASCII is
            // written. It serves only to detect the contradiction below.
            bool ascii = false;
            while (in.AcceptPunct(',')) {
                if (in.AcceptWord("VIRTKEY")) entry.flags |= AccelFlagVirtKey;
                else if (in.AcceptWord("ASCII")) ascii = true;
                else if (in.AcceptWord("NOINVERT")) entry.flags |= AccelFlagNoInvert;
                else if (in.AcceptWord("SHIFT")) entry.flags |= AccelFlagShift;
                else if (in.AcceptWord("CONTROL")) entry.flags |= AccelFlagControl;
                else if (in.AcceptWord("ALT")) entry.flags |= AccelFlagAlt;
                else in.Fail("expected an accelerator option, found " + Describe(in.Peek()));
            }
            // These checks wait for the end of the options, since VIRTKEY may come after SHIFT,
            // CONTROL or ALT.
            const bool virtKey = entry.flags & AccelFlagVirtKey;
            if (ascii && virtKey) throw CompileError(where, "an accelerator is either ASCII or VIRTKEY");
            if (!virtKey && (entry.flags & (AccelFlagShift | AccelFlagControl | AccelFlagAlt)))
                throw CompileError(where, "SHIFT, CONTROL and ALT need VIRTKEY");
            // A key given as a number is used as it stands, without any change of case.
            entry.key = keyIsString ? KeyFromText(keyText, virtKey, where) : static_cast<std::uint16_t>(keyNumber);
            entries.push_back(entry);
        }
        if (entries.empty()) in.Fail("an accelerator table needs at least one entry");
        return EncodeAccelerators(entries);
    }

    // Turns a quoted key into its code. '^' plus a letter gives a control code: "^c" is folded to
    // C, and 0x43 - 0x41 + 1 = 3. A lone "^" has length 1 and is an ordinary character.
    static std::uint16_t KeyFromText(const std::u16string& text, bool virtKey, const SourcePosition& where) {
        if (text.size() == 2 && text[0] == u'^') {
            if (virtKey) throw CompileError(where, "a control character key cannot be VIRTKEY");
            const char16_t letter = text[1] >= u'a' && text[1] <= u'z' ? text[1] - 32 : text[1];
            if (letter < u'A' || letter > u'Z') throw CompileError(where, "'^' must be followed by a letter");
            return static_cast<std::uint16_t>(letter - u'A' + 1);
        }
        if (text.size() != 1) throw CompileError(where, "an accelerator key is one character");
        char16_t key = text[0];
        // Virtual-key codes of letters equal their capitals, so "a" becomes 0x61 - 32 = 0x41.
        // Without VIRTKEY the case is kept, and "a" and "A" are different keys.
        if (virtKey && key >= u'a' && key <= u'z') key -= 32;
        return key;
    }

    Bytes Menu() {
        const std::vector<MenuItemSpec> items = MenuLevel();
        return EncodeMenu(items);
    }

    // Reads options until no comma follows. It cannot produce the popup, separator or end bit, so
    // an option list doesn't alter an item's layout.
    std::uint16_t MenuOptions() {
        std::uint16_t flags = 0;
        while (in.AcceptPunct(',')) {
            if (in.AcceptWord("GRAYED")) flags |= MenuFlagGrayed;
            else if (in.AcceptWord("INACTIVE")) flags |= MenuFlagInactive;
            else if (in.AcceptWord("CHECKED")) flags |= MenuFlagChecked;
            else if (in.AcceptWord("MENUBREAK")) flags |= MenuFlagBreak;
            else in.Fail("expected a menu option, found " + Describe(in.Peek()));
        }
        return flags;
    }

    // Parses one BEGIN...END block and calls itself for each popup. The depth limit also bounds
    // the recursion of the encoder, which has no check of its own. An empty block is an error
    // because the encoder marks a level's end on its last item.
    std::vector<MenuItemSpec> MenuLevel(int depth = 1) {
        const SourcePosition where = in.Peek().where;
        // Real menus nest a few levels; an endless nesting would run the compiler out of stack.
        if (depth > MaxMenuDepth) in.Fail("popups nested too deeply");
        in.ExpectBegin();
        std::vector<MenuItemSpec> items;
        while (!in.AcceptEnd()) {
            MenuItemSpec item;
            if (in.AcceptWord("POPUP")) {
                item.text = in.ExpectString("the popup's text");
                // The popup bit goes in here, since the encoder decides by it, not by children,
                // whether to descend.
                item.flags = MenuFlagPopup | MenuOptions();
                item.children = MenuLevel(depth + 1);
            } else if (in.AcceptWord("MENUITEM")) {
                if (in.AcceptWord("SEPARATOR")) {
                    // Id and text keep their defaults, so a separator is encoded as its flags, a
                    // zero id and an empty string.
                    item.flags = MenuFlagSeparator;
                } else {
                    item.text = in.ExpectString("the item's text");
                    in.ExpectPunct(',');
                    item.id = static_cast<std::uint16_t>(in.WordValue("a command id"));
                    item.flags = MenuOptions();
                }
            } else {
                in.Fail("expected MENUITEM or POPUP, found " + Describe(in.Peek()));
            }
            items.push_back(std::move(item));
        }
        if (items.empty()) throw CompileError(where, "a menu or popup needs at least one item");
        return items;
    }

    // Any string is taken as a name, even one made of digits: "5" stays text, while 5 becomes an
    // ordinal.
    NameOrOrdinalSpec StringOrOrdinal(const char* what) {
        if (in.Peek().kind == TokenKind::String) return NameOrOrdinalSpec::Name(in.Next().string);
        return NameOrOrdinalSpec::Ordinal(static_cast<std::uint16_t>(in.WordValue(what)));
    }

    // Reads the position and size, then optional settings in any order, then the controls. A
    // setting that is repeated overwrites the earlier one.
    Bytes Dialog() {
        DialogSpec dialog;
        dialog.style = DefaultDialogStyle;
        dialog.x = in.ShortValue("the dialog's x");
        in.ExpectPunct(',');
        dialog.y = in.ShortValue("the dialog's y");
        in.ExpectPunct(',');
        dialog.cx = in.ShortValue("the dialog's width");
        in.ExpectPunct(',');
        dialog.cy = in.ShortValue("the dialog's height");
        SourcePosition styleAt = in.Peek().where;
        for (;;) {
            if (in.AcceptWord("STYLE")) {
                // Remembers the style value's position, so the font check after the loop can point
                // at it.
                styleAt = in.Peek().where;
                dialog.style = in.DwordValue("a style");
            } else if (in.AcceptWord("EXSTYLE")) {
                dialog.exStyle = in.DwordValue("an extended style");
            } else if (in.AcceptWord("CAPTION")) {
                dialog.title = in.ExpectString("the caption");
            } else if (in.AcceptWord("FONT")) {
                dialog.hasFont = true;
                dialog.pointSize = static_cast<std::uint16_t>(in.WordValue("a point size"));
                in.ExpectPunct(',');
                dialog.faceName = in.ExpectString("a face name");
            } else if (in.AcceptWord("MENU")) {
                dialog.menu = StringOrOrdinal("a menu id");
            } else if (in.AcceptWord("CLASS")) {
                dialog.windowClass = StringOrOrdinal("a class");
            } else {
                break;
            }
        }
        // Checked after the loop because FONT may follow STYLE. With the bit set but no font
        // written, a reader would take the next bytes for a point size and face name. The opposite
        // case needs no check: the encoder sets the bit itself.
        if ((dialog.style & DialogStyleSetFont) && !dialog.hasFont)
            throw CompileError(styleAt, "the style has DS_SETFONT but the dialog has no FONT");
        in.ExpectBegin();
        while (!in.AcceptEnd()) dialog.controls.push_back(Control());
        // The encoded header holds the count in one 16-bit word.
        if (dialog.controls.size() > 0xFFFF) in.Fail("too many controls");
        return EncodeDialog(dialog);
    }

    // Reads x, y, width and height. With sizeOptional the statement may stop after y, leaving the
    // size 0; but a comma after y always introduces a width, so styles can be given only after a
    // full size.
    void Geometry(ControlSpec& control, bool sizeOptional) {
        control.x = in.ShortValue("a control's x");
        in.ExpectPunct(',');
        control.y = in.ShortValue("a control's y");
        if (sizeOptional && !in.IsPunct(',')) return;
        in.ExpectPunct(',');
        control.cx = in.ShortValue("a control's width");
        in.ExpectPunct(',');
        control.cy = in.ShortValue("a control's height");
    }

    // The values are positional: an extended style can come only after a style. When no comma
    // follows, the defaults set by the caller remain, so those must be assigned before this call.
    void OptionalStyles(ControlSpec& control) {
        if (in.AcceptPunct(',')) control.style = in.DwordValue("a style");
        if (in.AcceptPunct(',')) control.exStyle = in.DwordValue("an extended style");
    }

    // Parses one control in one of three forms: the general CONTROL, ICON, or a keyword from
    // ControlStatements. The forms differ in field order: CONTROL has its style before the
    // geometry, the others after it.
    ControlSpec Control() {
        ControlSpec control;
        if (in.AcceptWord("CONTROL")) {
            control.text = StringOrOrdinal("a control's text");
            in.ExpectPunct(',');
            control.id = static_cast<std::uint16_t>(in.WordValue("a control id"));
            in.ExpectPunct(',');
            control.windowClass = ControlClass();
            in.ExpectPunct(',');
            control.style = in.DwordValue("a style");
            in.ExpectPunct(',');
            Geometry(control, false);
            if (in.AcceptPunct(',')) control.exStyle = in.DwordValue("an extended style");
        } else if (in.AcceptWord("ICON")) {
            control.text = StringOrOrdinal("an icon id");
            in.ExpectPunct(',');
            control.id = static_cast<std::uint16_t>(in.WordValue("a control id"));
            in.ExpectPunct(',');
            // An icon is a static control with the SS_ICON style; its text field holds the icon's
            // id or name.
            control.windowClass = NameOrOrdinalSpec::Ordinal(AtomStatic);
            control.style = SS_ICON;
            Geometry(control, true);
            OptionalStyles(control);
        } else {
            const ControlStatement* statement = nullptr;
            for (const ControlStatement& candidate : ControlStatements)
                if (in.IsWord(candidate.keyword)) statement = &candidate;
            if (!statement) in.Fail("expected a control statement or END, found " + Describe(in.Peek()));
            // IsWord only looks at the keyword, so it is consumed here, once a match is certain.
            in.Next();
            if (statement->hasText) {
                control.text = NameOrOrdinalSpec::Name(in.ExpectString("a control's text"));
                in.ExpectPunct(',');
            }
            control.id = static_cast<std::uint16_t>(in.WordValue("a control id"));
            in.ExpectPunct(',');
            control.windowClass = NameOrOrdinalSpec::Ordinal(statement->atom);
            control.style = statement->defaultStyle;
            Geometry(control, false);
            OptionalStyles(control);
        }
        // Comes last so that it survives an explicit style. A PUSHBUTTON with style 0 ends up with
        // WS_CHILD | WS_VISIBLE alone, without the table's WS_TABSTOP.
        control.style |= ChildVisible;
        return control;
    }

    // Accepts a class as a quoted string or a bare word. Standard names become ordinals in both
    // forms, so "Button" and BUTTON encode alike. Other quoted names are kept with their spelling;
    // another bare word is an error.
    NameOrOrdinalSpec ControlClass() {
        if (in.Peek().kind == TokenKind::String) {
            std::u16string name = in.Next().string;
            if (name.empty()) in.Fail("a control class cannot be empty");
            for (const ClassName& standard : StandardClasses)
                if (Upper(name) == standard.name) return NameOrOrdinalSpec::Ordinal(standard.atom);
            return NameOrOrdinalSpec::Name(std::move(name));
        }
        for (const ClassName& standard : StandardClasses)
            if (in.AcceptWord(standard.name)) return NameOrOrdinalSpec::Ordinal(standard.atom);
        in.Fail("expected a control class, found " + Describe(in.Peek()));
    }

    // Writes the values one after another, low byte first and without padding: 4 bytes for a long
    // value, 2 otherwise. So '258, 1L' gives 02 01 01 00 00 00.
    Bytes RcData() {
        in.ExpectBegin();
        Bytes bytes;
        bool first = true;
        while (!in.AcceptEnd()) {
            if (!first) in.ExpectPunct(',');
            first = false;
            if (in.Peek().kind == TokenKind::String) in.Fail("RCDATA holds numbers only");
            const SourcePosition where = in.Peek().where;
            const Value value = in.Expression("a number");
            const int width = value.isLong ? 4 : 2;
            // Each range joins the signed and unsigned ones of its width, so -1 and 65535 are both
            // accepted and both give FF FF.
            const long long low = value.isLong ? -0x80000000ll : -32768, high = value.isLong ? 0xFFFFFFFFll : 65535;
            if (value.number < low || value.number > high)
                throw CompileError(where, value.isLong ? "value does not fit 32 bits" : "value does not fit 16 bits");
            for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value.number >> (8 * i)));
        }
        if (bytes.empty()) in.Fail("RCDATA needs at least one value");
        return bytes;
    }

    // Reads the named file, parses it as pixel art and encodes its images. Faults inside that file
    // are reported at its own lines, the others at the resource statement. ParsePixelArt returns
    // at least one image, so single only has to rule out extra ones.
    Bytes Image(const SourcePosition& where, bool single) {
        const std::u16string name16 = in.ExpectString("an image file name");
        std::string name;
        for (char16_t c : name16) {
            if (c >= 0x80) throw CompileError(where, "image file name must be ASCII");
            name.push_back(static_cast<char>(c));
        }
        // The path is relative to the file holding the statement, which may be an included one,
        // not necessarily the main script.
        const std::string path = ResolveRelative(where.file, name);
        const auto text = files.Read(path);
        if (!text) throw CompileError(where, "cannot read '" + path + "'");
        const std::vector<PixelImage> images = ParsePixelArt(*text, path);
        if (single && images.size() != 1) throw CompileError(where, "a bitmap holds exactly one image");
        return EncodeImages(images);
    }

    TokenCursor in;
    SourceFiles& files;
    std::vector<CompiledResource> resources;
    // Type and id pairs added so far; it grows together with resources.
    std::set<std::pair<std::uint16_t, std::uint16_t>> seen;
};

}  // namespace

// The parser lives only for this call, so the references it keeps to its arguments need to last no
// longer. Resources come back in the order their statements appear.
std::vector<CompiledResource> ParseScript(const std::vector<Token>& tokens, const Symbols& symbols,
                                          SourceFiles& files) {
    return ScriptParser(tokens, symbols, files).Run();
}

}  // namespace rc
