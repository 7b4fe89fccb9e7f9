// The up-down control: range words, stepping with and without wrap, and the buddy's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/api/platform.h"
#include "platform/comctl/UpDownRange.h"
#include "platform/user/HostInput.h"
#include "support/ProgramDevice.h"
#include "support/RawInput.h"

namespace {

using device::DecodeRange;
using device::StepPosition;
using device::UpDownRange;
using device::Wrap;

// The low word holds the upper end and the high word the lower one: 65556 is 1 * 65536 + 20, so it
// decodes to 1..20.
TEST(UpDownRange, RangeWordsDecoded) {
    struct Case {
        LPARAM word;
        int lower;
        int upper;
    };
    const Case cases[] = {
        {65556, 1, 20}, {65586, 1, 50}, {20, 0, 20}, {0, 0, 0},
        {static_cast<LPARAM>(MAKELONG(0xFFFF, 5)), 5, -1},  // both halves are signed
        {static_cast<LPARAM>(MAKELONG(100, 0x8000)), -32768, 100},
    };
    for (const Case& c : cases) {
        const UpDownRange range = DecodeRange(c.word);
        EXPECT_EQ(range.lower, c.lower) << c.word;
        EXPECT_EQ(range.upper, c.upper) << c.word;
        // Encoding must give the same word back. The comparison takes 32 bits, because a word with
        // its top bit set may be sign-extended when widened to LPARAM.
        EXPECT_EQ(static_cast<DWORD>(device::EncodeRange(range)), static_cast<DWORD>(c.word));
    }
}

// A position is first brought into the range, then moved towards the upper end for a positive
// arrow count. From 60 in 1..50 that gives 50, and one step past the end wraps to 1.
TEST(UpDownRange, StepsWrapAtBothEndsOrStop) {
    struct Case {
        UpDownRange range;
        int position;
        int arrows;
        Wrap wrap;
        int expected;
    };
    const Case cases[] = {
        {{1, 20}, 1, 1, Wrap::Yes, 2},   {{1, 20}, 20, 1, Wrap::Yes, 1},  {{1, 20}, 1, -1, Wrap::Yes, 20},
        {{1, 20}, 20, 1, Wrap::No, 20},  {{1, 20}, 1, -1, Wrap::No, 1},   {{0, 20}, 0, -1, Wrap::Yes, 20},
        {{1, 50}, 60, 1, Wrap::Yes, 1},  // a position outside is first brought inside
        {{10, 0}, 10, 1, Wrap::No, 9},   // an inverted range counts down on the up arrow
        {{10, 0}, 0, 1, Wrap::Yes, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepPosition(c.range, c.position, c.arrows, c.wrap), c.expected)
            << c.range.lower << ".." << c.range.upper << " from " << c.position << " by " << c.arrows;
    }
}

// A window procedure is a plain function and can't reach the fixture, so the changes it sees are
// kept in this static list. SetUp empties it so that one test doesn't see another's entries.
std::vector<int>& Deltas() {
    static std::vector<int> deltas;
    return deltas;
}

// Records the change announced by each UDN_DELTAPOS and then passes the message on. DefWindowProcW
// answers 0, which lets the control go ahead with the change.
LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (change->hdr.code == UDN_DELTAPOS) Deltas().push_back(change->iDelta);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Builds a parent with a field and an up-down control beside it, for tests that act through
// messages or through raw stylus and key events.
class UpDownTest : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_UPDOWN_CLASS};
        ASSERT_TRUE(InitCommonControlsEx(&init));
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = ParentProc;
        windowClass.hInstance = device.instance;
        windowClass.lpszClassName = u"UpDownParent";
        RegisterClassW(&windowClass);
        // The field's class uses DefWindowProcW itself, so a test can tell from the window's
        // procedure whether the control has subclassed it.
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"NumberField";
        RegisterClassW(&windowClass);
        parent = CreateWindowExW(0, u"UpDownParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                                 device.instance, nullptr);
        SetActiveWindow(parent);
        // Has to be created before the control: UDS_AUTOBUDDY takes the previous window in z-order
        // as the buddy.
        field = CreateWindowExW(0, u"NumberField", u"", WS_CHILD | WS_VISIBLE, 20, 20, 60, 20, parent,
                                reinterpret_cast<HMENU>(1001), device.instance, nullptr);
        spin = CreateWindowExW(0, UPDOWN_CLASSW, u"Spin1",
                               WS_CHILD | WS_VISIBLE | UDS_WRAP | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY |
                                   UDS_ARROWKEYS,
                               100, 20, 16, 20, parent, reinterpret_cast<HMENU>(1002), device.instance, nullptr);
        ASSERT_NE(spin, nullptr);
        Deltas().clear();
    }
    void TearDown() override {
        // Takes the child windows with it. This comes before the classes are unregistered, as a
        // class can't be removed while a window of it exists.
        if (IsWindow(parent)) DestroyWindow(parent);
        UnregisterClassW(u"UpDownParent", device.instance);
        UnregisterClassW(u"NumberField", device.instance);
    }

    static void Pump() { test::PumpMessages(); }
    static void Raw(device::RawEventKind kind, int x, int y, WORD key = 0) {
        test::DeliverRaw(kind, x, y, key);
        Pump();
    }
    void TapArrow(bool up) {
        RECT rect;
        GetWindowRect(spin, &rect);
        // Aims at the third pixel row from the top or from the bottom; rect.bottom lies one past
        // the last row, hence 3 rather than 2.
        const int y = up ? rect.top + 2 : rect.bottom - 3;
        Raw(device::RawEventKind::StylusDown, (rect.left + rect.right) / 2, y);
        Raw(device::RawEventKind::StylusUp, (rect.left + rect.right) / 2, y);
    }
    void KeyInField(WORD key) {
        SetFocus(field);
        Raw(device::RawEventKind::KeyDown, 0, 0, key);
        Raw(device::RawEventKind::KeyUp, 0, 0, key);
    }

    test::ProgramDevice device;
    HWND parent = nullptr;
    HWND field = nullptr;
    HWND spin = nullptr;
};

TEST_F(UpDownTest, TakesThePreviousControlAsBuddyAndSitsAtItsRightEdge) {
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), field);
    RECT f;
    RECT s;
    GetWindowRect(field, &f);
    GetWindowRect(spin, &s);
    EXPECT_EQ(s.left, f.right);
    EXPECT_EQ(s.top, f.top);
    EXPECT_EQ(s.bottom, f.bottom);
    // The field was created 60 wide at x = 20, so the pair still ends at 80; the field gives up
    // the width the control takes.
    EXPECT_EQ(s.right, 80 + 0);  // the pair keeps the field's width
}

// The steps share one control and run in order, each relying on the state left before it: setting
// 99 answers 7, the position set earlier, and the next read gives 20, the upper end.
TEST_F(UpDownTest, MessagesAsATable) {
    struct Step {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT expected;
    };
    const Step steps[] = {
        {UDM_SETRANGE, 0, 65556, 0},
        {UDM_GETRANGE, 0, 0, 65556},
        {UDM_SETPOS, 0, 7, 0},  // returns the previous position
        {UDM_GETPOS, 0, 0, 7},
        {UDM_SETPOS, 0, 99, 7},
        {UDM_GETPOS, 0, 0, 20},  // set positions are kept in range
    };
    for (const Step& s : steps) {
        EXPECT_EQ(SendMessageW(spin, s.message, s.wParam, s.lParam), s.expected) << std::hex << s.message;
    }
    EXPECT_EQ(test::TextOf(field), u"20");
}

TEST_F(UpDownTest, BuddyTextAfterEachArrowWrapsAtBothEnds) {
    SetWindowTextW(field, u"1");
    SendMessageW(spin, UDM_SETRANGE, 0, MAKELONG(3, 1));
    struct Step {
        bool tap;  // the stylus on the control, else the arrow key in the buddy
        bool up;
        const char16_t* text;
    };
    const Step steps[] = {
        {true, true, u"2"},  {true, true, u"3"},   {true, true, u"1"},   {true, false, u"3"},
        {false, true, u"1"}, {false, false, u"3"}, {false, false, u"2"}, {false, false, u"1"},
    };
    for (const Step& s : steps) {
        if (s.tap) {
            TapArrow(s.up);
        } else {
            KeyInField(s.up ? VK_UP : VK_DOWN);
        }
        EXPECT_EQ(test::TextOf(field), s.text) << s.tap << s.up;
    }
    // Each entry is the real change, not the direction of the arrow: with the range 1..3, going up
    // from 3 wraps to 1 and is announced as -2, and going down from 1 as 2.
    EXPECT_EQ(Deltas(), (std::vector<int>{1, 1, -2, 2, -2, 2, -1, -1}));
}

TEST_F(UpDownTest, ANumberTypedByHandIsLeftAsTyped) {
    SendMessageW(spin, UDM_SETRANGE, 0, 65586);
    SetWindowTextW(field, u"7");
    TapArrow(true);
    EXPECT_EQ(test::TextOf(field), u"8");
    SetWindowTextW(field, u"60");  // out of range: not clamped, not rewritten
    Pump();
    EXPECT_EQ(test::TextOf(field), u"60");
    // UDM_GETPOS flags an error in its high word when the buddy's text is no valid position; 60
    // lies outside 1..50. With 12 the low word carries the position.
    EXPECT_NE(HIWORD(static_cast<WPARAM>(SendMessageW(spin, UDM_GETPOS, 0, 0))), 0);
    SetWindowTextW(field, u"12");
    EXPECT_EQ(LOWORD(static_cast<WPARAM>(SendMessageW(spin, UDM_GETPOS, 0, 0))), 12);
    KeyInField(VK_UP);
    EXPECT_EQ(test::TextOf(field), u"13");
}

// While it's the buddy, the field runs the control's procedure. Sending UDM_SETBUDDY with 0 must
// put DefWindowProcW back, after which an arrow key leaves the text alone.
TEST_F(UpDownTest, LettingGoOfTheBuddyGivesBackItsOwnProcedure) {
    ASSERT_NE(GetWindowLongPtrW(field, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(DefWindowProcW));
    SendMessageW(spin, UDM_SETBUDDY, 0, 0);
    EXPECT_EQ(GetWindowLongPtrW(field, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(DefWindowProcW));
    SetWindowTextW(field, u"5");
    KeyInField(VK_UP);
    EXPECT_EQ(test::TextOf(field), u"5");
}

// A field whose own procedure answers a question of its own, and a second subclass set on top later.
constexpr UINT WM_ASKFIELD = WM_USER + 77;
constexpr LRESULT FieldAnswer = 42;
// DefWindowProcW gives 0 for a message it doesn't know, so an answer of 42 proves that the message
// came through to this procedure.
LRESULT OwnFieldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ASKFIELD) return FieldAnswer;
    return DefWindowProcW(window, message, wParam, lParam);
}
// Must be set before OuterProc is installed, since OuterProc hands every message to it.
WNDPROC& ProcUnderOuter() {
    static WNDPROC proc = nullptr;
    return proc;
}
LRESULT OuterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(ProcUnderOuter(), window, message, wParam, lParam);
}

TEST_F(UpDownTest, ABuddySubclassedAgainAfterUsKeepsItsOwnProcedureWhenLetGo) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = OwnFieldProc;
    windowClass.hInstance = device.instance;
    windowClass.lpszClassName = u"AnsweringField";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    HWND own = CreateWindowExW(0, u"AnsweringField", u"4", WS_CHILD | WS_VISIBLE, 20, 60, 60, 20, parent, nullptr,
                               device.instance, nullptr);
    SendMessageW(spin, UDM_SETBUDDY, HandleValue(own), 0);
    SendMessageW(spin, UDM_SETRANGE, 0, MAKELONG(9, 1));
    ProcUnderOuter() = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(own, GWL_WNDPROC));
    SetWindowLongPtrW(own, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(OuterProc));

    // OuterProc sits on top now and still calls the control's procedure below it. Putting the
    // field's own procedure back would cut OuterProc off, so the window must keep OuterProc when
    // the buddy is let go.
    SendMessageW(spin, UDM_SETBUDDY, 0, 0);
    EXPECT_EQ(GetWindowLongPtrW(own, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(OuterProc));
    EXPECT_EQ(SendMessageW(own, WM_ASKFIELD, 0, 0), FieldAnswer) << "the chain reaches the field's own procedure";
    SendMessageW(own, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(test::TextOf(own), u"4") << "a let-go buddy's arrows no longer step";

    // Taken as buddy again, the part of the chain still in place serves the arrows once more.
    SendMessageW(spin, UDM_SETBUDDY, HandleValue(own), 0);
    SendMessageW(own, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(test::TextOf(own), u"5");
    EXPECT_EQ(SendMessageW(own, WM_ASKFIELD, 0, 0), FieldAnswer);
    DestroyWindow(own);
    UnregisterClassW(u"AnsweringField", device.instance);
}

TEST(CommonControls, InitialisationChecksItsRecord) {
    // The first field must match the record's size; 4 covers just the first of its two fields.
    INITCOMMONCONTROLSEX wrong{4, ICC_UPDOWN_CLASS};
    EXPECT_FALSE(InitCommonControlsEx(&wrong));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
    INITCOMMONCONTROLSEX right{sizeof(INITCOMMONCONTROLSEX), ICC_UPDOWN_CLASS};
    EXPECT_TRUE(InitCommonControlsEx(&right));
    EXPECT_TRUE(InitCommonControlsEx(&right));  // again: already there
    WNDCLASSW info{};
    EXPECT_TRUE(GetClassInfoW(nullptr, UPDOWN_CLASSW, &info));
}

}  // namespace
