/*
 * Checks the HTML text that TableDialog::BuildMarkup writes into a WideString from a border,
 * padding, spacing, row count and column count. Expected text comes either from literals, which
 * fix the exact line breaks, or from TableSkeleton for larger tables. The last two tests switch on
 * device faults around the call and switch them off before checking, and there the result must be
 * a null buffer with length 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "html/TableDialog.h"
#include "platform/kernel/faults/FaultInjection.h"
#include "support/TableSkeleton.h"

namespace {

using test::TableSkeleton;

struct TableCase {
    UINT border, padding, spacing, rows, columns;
    std::u16string expected;
};

TEST(TableMarkup, BuildsTheSkeletonForEachFieldCombination) {
    const std::u16string head = u"<table border=2 cellpadding=1 cellspacing=1>\r\n";
    const TableCase cases[] = {
        {2, 1, 1, 1, 1, head + u"<tr>\r\n<td></td>\r\n</tr>\r\n</table>\r\n"},
        {2, 1, 1, 0, 5, head + u"</table>\r\n"},
        {2, 1, 1, 3, 0, head + u"<tr>\r\n</tr>\r\n<tr>\r\n</tr>\r\n<tr>\r\n</tr>\r\n</table>\r\n"},
        {0, 0, 0, 1, 1, TableSkeleton(u"border=0 cellpadding=0 cellspacing=0", 1, 1)},
        {99, 1, 1, 60, 2, TableSkeleton(u"border=99 cellpadding=1 cellspacing=1", 60, 2)},
        // Values read unsigned print as signed numbers, and as counts give nothing.
        {0x80000000u, 1, 1, 0x80000000u, 1, u"<table border=-2147483648 cellpadding=1 cellspacing=1>\r\n</table>\r\n"},
        {2, 1, 1, 2, 0xFFFFFFFFu, head + u"<tr>\r\n</tr>\r\n<tr>\r\n</tr>\r\n</table>\r\n"},
    };
    for (const TableCase& c : cases) {
        WideString markup;
        TableDialog::BuildMarkup(markup, c.border, c.padding, c.spacing, c.rows, c.columns);
        ASSERT_NE(markup.Buffer(), nullptr);
        EXPECT_EQ(std::u16string(markup.Buffer(), static_cast<size_t>(markup.Length())), c.expected)
            << c.rows << "x" << c.columns;
    }
}

TEST(TableMarkup, DefaultTableIsEightyCharacters) {
    WideString markup;
    TableDialog::BuildMarkup(markup, 2, 1, 1, 1, 1);
    // The header line takes 46 units, the row tags 6 and 7, the one cell 11 and the closing tag
    // 10, each with its \r\n: 46 + 6 + 11 + 7 + 10 = 80.
    EXPECT_EQ(markup.Length(), 80);
}

TEST(TableMarkup, LargestSpinTableIsExact) {
    WideString markup;
    TableDialog::BuildMarkup(markup, 20, 20, 20, 50, 20);
    // Three two-digit values make the header 49 units; 50 rows of 6 + 20 * 11 + 7 = 233 give
    // 11650, and the closing 10 bring it to 11709.
    EXPECT_EQ(markup.Length(), 11709);
    EXPECT_EQ(std::u16string(markup.Buffer(), 11709),
              TableSkeleton(u"border=20 cellpadding=20 cellspacing=20", 50, 20));
}

TEST(TableMarkup, HeapExhaustionLeavesNoMarkup) {
    WideString markup;
    device::FailAllAllocations();
    TableDialog::BuildMarkup(markup, 2, 1, 1, 3, 3);
    device::ResetFaultInjection();
    EXPECT_EQ(markup.Buffer(), nullptr);
    EXPECT_EQ(markup.Length(), 0);
}

// Running out of memory part-way must never hand out a table with rows or cells missing.
TEST(TableMarkup, AnAllocationFailingPartWayLeavesNoMarkup) {
    const std::u16string whole = TableSkeleton(u"border=2 cellpadding=1 cellspacing=1", 3, 3);
    const std::size_t before = device::AllocationCalls();
    {
        WideString markup;
        TableDialog::BuildMarkup(markup, 2, 1, 1, 3, 3);
        ASSERT_EQ(std::u16string(markup.Buffer(), static_cast<size_t>(markup.Length())), whole);
    }
    const int calls = static_cast<int>(device::AllocationCalls() - before);
    ASSERT_GT(calls, 2);
    // Fails a different allocation on each pass, from the first to the last one counted in the
    // clean run above, so no counted point of failure is left out.
    for (int nth = 1; nth <= calls; ++nth) {
        device::ScopedFaultInjection faults;
        device::FailNthAllocation(nth);
        WideString markup;
        TableDialog::BuildMarkup(markup, 2, 1, 1, 3, 3);
        device::ResetFaultInjection();
        EXPECT_EQ(markup.Buffer(), nullptr) << "allocation " << nth;
        EXPECT_EQ(markup.Length(), 0) << "allocation " << nth;
    }
}

}  // namespace
