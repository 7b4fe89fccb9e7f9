// Accelerator tables: a matching key becomes a command and is consumed; any other key is translated
// and dispatched as usual.
#include "WindowTestSupport.h"

namespace test {
namespace {

using device::RawEventKind;

// The resource test compares the commands of the program's own accelerator table with these two
// values too, so they must agree with that table as well as with the one built in SetUp.
constexpr WORD AboutCommand = 40003;
constexpr WORD QuitCommand = 1001;

class AcceleratorTest : public WindowTest {
protected:
    // The base fixture has to run first. The focus then goes to the child, so that keys reach
    // "edit" while commands go to "main", and the record is cleared last so that no creation or
    // focus message shows up in an expected sequence.
    void SetUp() override {
        WindowTest::SetUp();
        main = Top("main");
        edit = Child("edit", main, 101);
        SetFocus(edit);
        const ACCEL entries[] = {
            {FVIRTKEY | FCONTROL | FNOINVERT, 'A', AboutCommand},
            {FVIRTKEY | FCONTROL | FNOINVERT, 'Q', QuitCommand},
        };
        table = CreateAcceleratorTableW(entries, 2);
        ASSERT_NE(table, nullptr);
        spy.record.clear();
    }

    // Presses the keys in order and releases them in reverse: {VK_CONTROL, 'Q'} gives Ctrl down, Q
    // down, Q up, Ctrl up. Only the last key carries the typed character, because the ones before
    // it are held as modifiers. Messages are pumped once, after the whole chord has been
    // delivered.
    void Press(std::vector<WORD> chord, char16_t typed = 0) {
        for (std::size_t i = 0; i < chord.size(); ++i) {
            bool last = i + 1 == chord.size();
            device::DeliverRawEvent(Key(RawEventKind::KeyDown, chord[i], last ? typed : 0));
        }
        for (auto it = chord.rbegin(); it != chord.rend(); ++it) device::DeliverRawEvent(Key(RawEventKind::KeyUp, *it));
        Pump(main, table);
    }

    HWND main = nullptr;
    HWND edit = nullptr;
    HACCEL table = nullptr;
};

TEST_F(AcceleratorTest, AMatchingKeyBecomesACommandAndIsConsumed) {
    Press({VK_CONTROL, 'Q'});
    // The key-down of Q is missing and no WM_CHAR follows, since the command took its place; the
    // key-up still reaches the focus window. The 1 in the high word of wParam marks a command that
    // came from an accelerator.
    const std::vector<Expected> expected = {
        {"edit", WM_KEYDOWN, VK_CONTROL, 0, AnyLParam},
        {"main", WM_COMMAND, MAKEWPARAM(QuitCommand, 1), 0},
        {"edit", WM_KEYUP, 'Q', 0, AnyLParam},
        {"edit", WM_KEYUP, VK_CONTROL, 0, AnyLParam},
    };
    EXPECT_EQ(spy.Mismatch(expected), "");
}

TEST_F(AcceleratorTest, AKeyThatMatchesNothingIsTranslatedAndDispatched) {
    struct Case {
        std::vector<WORD> chord;
        char16_t typed;
        std::vector<Expected> expected;
    };
    // In the second case the extra Shift keeps the Ctrl+Q entry from matching. The character
    // becomes 0x11 because Ctrl keeps the low five bits of the letter: 'Q' is 0x51, and 0x51 &
    // 0x1F is 0x11.
    const Case cases[] = {
        {{'A'}, u'a',
         {{"edit", WM_KEYDOWN, 'A', 0, AnyLParam}, {"edit", WM_CHAR, u'a', 0, AnyLParam},
          {"edit", WM_KEYUP, 'A', 0, AnyLParam}}},
        // The modifiers must be exactly those of the entry; with Ctrl a letter types its control
        // character, whatever the host said the key types.
        {{VK_SHIFT, VK_CONTROL, 'Q'}, u'Q',
         {{"edit", WM_KEYDOWN, VK_SHIFT, 0, AnyLParam}, {"edit", WM_KEYDOWN, VK_CONTROL, 0, AnyLParam},
          {"edit", WM_KEYDOWN, 'Q', 0, AnyLParam}, {"edit", WM_CHAR, 0x11, 0, AnyLParam},
          {"edit", WM_KEYUP, 'Q', 0, AnyLParam}, {"edit", WM_KEYUP, VK_CONTROL, 0, AnyLParam},
          {"edit", WM_KEYUP, VK_SHIFT, 0, AnyLParam}}},
        // Keys that type control characters do so without a character from the host.
        {{VK_RETURN}, 0,
         {{"edit", WM_KEYDOWN, VK_RETURN, 0, AnyLParam}, {"edit", WM_CHAR, 0x0D, 0, AnyLParam},
          {"edit", WM_KEYUP, VK_RETURN, 0, AnyLParam}}},
        {{VK_LEFT}, 0, {{"edit", WM_KEYDOWN, VK_LEFT, 0, AnyLParam}, {"edit", WM_KEYUP, VK_LEFT, 0, AnyLParam}}},
    };
    for (const Case& c : cases) {
        spy.record.clear();
        Press(c.chord, c.typed);
        EXPECT_EQ(spy.Mismatch(c.expected), "");
    }
}

TEST_F(AcceleratorTest, TheProgramsTableLoadsFromItsResources) {
    HINSTANCE instance = RegisterResourceModule(ProgramResourceData());
    HACCEL loaded = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(3));
    ASSERT_NE(loaded, nullptr);
    // Press pumps with the member table, so the loaded table has to take its place there before
    // the keys are sent.
    table = loaded;
    Press({VK_CONTROL, 'A'});
    Press({VK_CONTROL, 'Q'});
    std::vector<WPARAM> commands;
    for (const auto& r : spy.record) {
        if (r.message == WM_COMMAND) commands.push_back(r.wParam);
    }
    EXPECT_EQ(commands, (std::vector<WPARAM>{MAKEWPARAM(AboutCommand, 1), MAKEWPARAM(QuitCommand, 1)}));
    EXPECT_EQ(LoadAcceleratorsW(instance, MAKEINTRESOURCEW(999)), nullptr);
}

TEST_F(AcceleratorTest, AnUnusableTableConsumesNothing) {
    MSG msg{edit, WM_KEYDOWN, 'Q', 0, 0, {}};
    EXPECT_EQ(TranslateAcceleratorW(main, nullptr, &msg), 0);
    EXPECT_EQ(CreateAcceleratorTableW(nullptr, 1), nullptr);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_EQ(TranslateAcceleratorW(main, table, &msg), 0);
    // None of the calls may send a command to the window, not even the one made with a handle that
    // has just been destroyed.
    EXPECT_TRUE(spy.record.empty());
}

}  // namespace
}  // namespace test
