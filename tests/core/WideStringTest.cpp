/*
 * Checks how WideString sizes, reuses, replaces and frees its buffer. The capacity rule is tested
 * first by itself, then through chains of Assign and Append, loading from resources, and failing
 * allocations. The tests share a fixture that counts live local allocations before and after each
 * one, so a leaked buffer fails the test even when its text was right. Injected faults are
 * process-wide and are reset in the teardown.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/WideString.h"
#include "platform/api/kernel.h"
#include "platform/api/resources.h"
#include "platform/kernel/faults/FaultInjection.h"
#include "platform/kernel/heap/LocalHeap.h"

namespace {

// Opens the allocation rule to the test.
class ProbeString : public WideString {
public:
    using WideString::Allocate;
};

// A missing buffer gives a marker text, so it cannot pass for a buffer that holds an empty text.
std::u16string Text(const WideString& s) { return s.Buffer() != nullptr ? std::u16string(s.Buffer()) : u"<none>"; }

class WideStringTest : public ::testing::Test {
protected:
    // Runs after the test body's strings have been destroyed, so anything still counted here was
    // leaked.
    void TearDown() override {
        device::ResetFaultInjection();
        EXPECT_EQ(device::LiveLocalAllocations(), liveBefore) << "every buffer is freed";
    }

    // Members are initialised in order: the count is taken before the resource module is
    // registered and before any string exists.
    std::size_t liveBefore = device::LiveLocalAllocations();
    HINSTANCE instance = RegisterResourceModule(ProgramResourceData());
};

}  // namespace

// Sizes count the terminator. The remainder is added, not rounded up: 3 + 3 % 4 = 6, while 4 + 4 %
// 4 stays 4.
TEST_F(WideStringTest, CapacityIsSizePlusSizeModFour) {
    const int expected[] = {2, 4, 6, 4, 6, 8, 10, 8};
    for (int size = 1; size <= 8; ++size) {
        ProbeString s;
        ASSERT_TRUE(s.Allocate(size));
        EXPECT_EQ(s.Capacity(), expected[size - 1]) << size;
        EXPECT_EQ(s.Length(), 0);
        for (int i = 0; i < s.Capacity(); ++i) EXPECT_EQ(s.Buffer()[i], 0) << "zero-filled";
        s.Release();
    }
    // 129 + 129 % 4 = 130, which is not a multiple of four.
    ProbeString big;
    ASSERT_TRUE(big.Allocate(129));
    EXPECT_EQ(big.Capacity(), 130);
}

// Each step outgrows the buffer before it, so each capacity follows from the new length plus
// terminator: "<table" needs 7 and gets 7 + 3 = 10; with the 9 characters of the border it needs
// 16 and gets 16 + 0.
TEST_F(WideStringTest, WorkedExampleOfTheTableMarkup) {
    WCHAR number[32];
    struct Step {
        std::u16string text;
        int length;
        int capacity;
    };
    // The one buffer serves three texts, so each is copied out before the next call overwrites it.
    wnsprintfW(number, 32, u" border=%d", 2);
    std::u16string border = number;
    wnsprintfW(number, 32, u" cellpadding=%d", 1);
    std::u16string padding = number;
    wnsprintfW(number, 32, u" cellspacing=%d", 1);
    std::u16string spacing = number;
    const Step steps[] = {
        {border, 15, 16},        {padding, 29, 32},         {spacing, 43, 44},
        {u">\r\n", 46, 50},      {u"<tr>\r\n", 52, 54},     {u"<td></td>\r\n", 63, 64},
        {u"</tr>\r\n", 70, 74},  {u"</table>\r\n", 80, 82},
    };
    WideString markup;
    markup.Assign(u"<table");
    EXPECT_EQ(markup.Length(), 6);
    EXPECT_EQ(markup.Capacity(), 10);
    std::u16string expected = u"<table";
    for (const Step& step : steps) {
        markup.Append(step.text.c_str());
        expected += step.text;
        EXPECT_EQ(markup.Length(), step.length) << std::string(step.text.begin(), step.text.end());
        EXPECT_EQ(markup.Capacity(), step.capacity);
        EXPECT_EQ(Text(markup), expected);
    }
}

TEST_F(WideStringTest, AssignReusesTheBufferOnlyWhileTheTerminatorFits) {
    WideString s;
    s.Assign(u"<table");
    const WCHAR* first = s.Buffer();
    s.Assign(u"123456789");  // 9 < 10
    EXPECT_EQ(s.Buffer(), first);
    EXPECT_EQ(s.Capacity(), 10);
    EXPECT_EQ(Text(s), u"123456789");
    s.Assign(u"");
    EXPECT_EQ(s.Buffer(), first);
    EXPECT_EQ(s.Length(), 0);
    // The terminator makes it 11 units, and 11 + 11 % 4 = 14. The capacity is what shows the
    // growth, since a new buffer could land at an old address.
    s.Assign(u"1234567890");  // length equals capacity: a new buffer
    EXPECT_EQ(s.Length(), 10);
    EXPECT_EQ(s.Capacity(), 14);
    EXPECT_EQ(Text(s), u"1234567890");
}

TEST_F(WideStringTest, EmptyStatesAndAppendEdges) {
    WideString s;
    EXPECT_EQ(s.Buffer(), nullptr);
    EXPECT_EQ(s.Length(), 0);
    // A null text is no text at all: it makes no buffer, unlike the count of 0 below.
    s.Append(nullptr);
    EXPECT_EQ(s.Buffer(), nullptr);
    EXPECT_EQ(device::LiveLocalAllocations(), liveBefore);

    s.Append(u"ignored", 0);  // an empty text in a buffer of its own
    ASSERT_NE(s.Buffer(), nullptr);
    EXPECT_EQ(s.Capacity(), 2);
    EXPECT_EQ(Text(s), u"");

    s.Append(u"abcdef", 3);
    EXPECT_EQ(Text(s), u"abc");
    // The source lies in the buffer that has to grow: "abcabc" needs 7 units and "abc" got 4. It
    // must be copied before the old buffer is freed.
    s.Append(s.Buffer(), s.Length());  // appending the string to itself
    EXPECT_EQ(Text(s), u"abcabc");
    s.Append(nullptr);
    EXPECT_EQ(Text(s), u"abcabc");

    s.Release();
    EXPECT_EQ(s.Buffer(), nullptr);
    EXPECT_EQ(s.Capacity(), 0);
    s.Release();
    { WideString never; }  // destroying a string without a buffer frees nothing
    EXPECT_EQ(device::LiveLocalAllocations(), liveBefore);
}

TEST_F(WideStringTest, LoadFromResource) {
    WideString s;
    s.LoadFromResource(instance, 113, 64);
    EXPECT_EQ(Text(s), u"Browser Preview");
    EXPECT_EQ(s.Length(), 15);
    // The limit decides the capacity, not the text: 64 characters and a terminator ask for 65,
    // which gives 66.
    EXPECT_EQ(s.Capacity(), 65 + 65 % 4);

    s.LoadFromResource(instance, 113, 8);  // at most maxChars - 1 characters
    EXPECT_EQ(Text(s), u"Browser");
    EXPECT_EQ(s.Length(), 7);

    s.LoadFromResource(instance, 112, 128);
    EXPECT_EQ(s.Length(), 120);

    s.LoadFromResource(instance, 40044, 64);  // a missing entry: a buffer with an empty text
    ASSERT_NE(s.Buffer(), nullptr);
    EXPECT_EQ(s.Length(), 0);
}

TEST_F(WideStringTest, AllocationFailuresLeaveTheStringEmpty) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and cannot use the fixture's
        // instance.
        void (*act)(WideString&);
    };
    const Case cases[] = {
        {"Assign", [](WideString& s) { s.Assign(u"a text longer than the old buffer"); }},
        {"Append", [](WideString& s) { s.Append(u"a text longer than the old buffer"); }},
        {"Append count", [](WideString& s) { s.Append(u"a text longer than the old buffer", 20); }},
        {"LoadFromResource", [](WideString& s) { s.LoadFromResource(nullptr, 113, 64); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WideString s;
        s.Assign(u"old");
        // Armed only after "old" has its buffer, so the first allocation to fail is the one made
        // by the operation under test.
        device::FailNthAllocation(1);
        c.act(s);
        EXPECT_EQ(s.Buffer(), nullptr);
        EXPECT_EQ(s.Length(), 0);
        EXPECT_EQ(s.Capacity(), 0);
        EXPECT_EQ(device::LiveLocalAllocations(), liveBefore) << "the old buffer is freed";
        device::ResetFaultInjection();
        s.Append(u"again");  // usable afterwards
        EXPECT_EQ(Text(s), u"again");
    }
    // A failure with all allocations failing, on a string that never had a buffer.
    device::FailAllAllocations();
    WideString s;
    s.Append(u"x", 1);
    EXPECT_EQ(s.Buffer(), nullptr);
}
