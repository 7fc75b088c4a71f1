/*
 * Pins the table that links talk category numbers 0 to 10 with two-letter codes, and the
 * comparison that sorts grid cells by their item data. Both lookup directions must agree, and a
 * failed lookup yields an empty string or an empty optional. The comparison uses a small cell type
 * in place of a real grid, so no window is needed.
 */
#include "preview/core/TalkCategoryCodes.h"

#include <gtest/gtest.h>

#include <gsl/narrow>

#include <climits>

namespace {

TEST(TalkCategoryCodes, EveryPairBothWays)
{
    const char16_t* const codes[] = {u"BG", u"EM", u"FS", u"FY", u"KP", u"LJ", u"NS", u"RW", u"SQ", u"TP", u"WD"};
    EXPECT_EQ(PublicTalkCategoryCodes().size(), 11u);
    for (int number = 0; number < 11; ++number) {
        EXPECT_EQ(GetPublicTalkCategoryCode(number), CString(codes[number]));
        EXPECT_EQ(GetPublicTalkCategoryNumber(codes[number]), number);
    }
}

TEST(TalkCategoryCodes, UnknownCodesAndNumbersFindNothing)
{
    EXPECT_TRUE(GetPublicTalkCategoryCode(11).IsEmpty());
    EXPECT_TRUE(GetPublicTalkCategoryCode(-1).IsEmpty());
    EXPECT_FALSE(GetPublicTalkCategoryNumber(u"XX").has_value());
    EXPECT_FALSE(GetPublicTalkCategoryNumber(u"bg").has_value());  // codes are upper case
    EXPECT_FALSE(GetPublicTalkCategoryNumber(u"").has_value());
}

// The comparison is a template that asks a cell only for GetData, so this type is enough.
struct FakeCell
{
    INT_PTR data;
    INT_PTR GetData() const { return data; }
};

TEST(GridSortByItemData, ComparesNumbersNotTexts)
{
    const FakeCell three{3}, twelve{12}, otherThree{3}, negative{-5};
    // As text "12" would come before "3"; as numbers 3 comes first.
    EXPECT_EQ(CompareGridCellsByData(&three, &twelve, 0), -1);
    EXPECT_EQ(CompareGridCellsByData(&twelve, &three, 0), 1);
    EXPECT_EQ(CompareGridCellsByData(&three, &otherThree, 99), 0);
    EXPECT_EQ(CompareGridCellsByData(&negative, &three, 0), -1);
}

TEST(GridSortByItemData, NullCellsCompareEqual)
{
    const FakeCell cell{7};
    // The type is spelled out because it can't be deduced from nullptr.
    EXPECT_EQ(CompareGridCellsByData<FakeCell>(nullptr, &cell, 0), 0);
    EXPECT_EQ(CompareGridCellsByData<FakeCell>(&cell, nullptr, 0), 0);
    EXPECT_EQ(CompareGridCellsByData<FakeCell>(nullptr, nullptr, 0), 0);
}

TEST(GridSortByItemData, DataBeyondIntRaisesNarrowingError)
{
    // Where INT_PTR is no wider than int, INT_MAX + 1 can't be represented, so there is nothing to
    // test.
    if constexpr (sizeof(INT_PTR) > sizeof(int)) {
        const FakeCell big{static_cast<INT_PTR>(INT_MAX) + 1}, small{1};
        EXPECT_THROW(CompareGridCellsByData(&big, &small, 0), gsl::narrowing_error);
        // The oversized value now stands on the other side, which must throw too.
        try {
            CompareGridCellsByData(&small, &big, 0);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "narrowing_error");
        }
    }
}

}  // namespace
