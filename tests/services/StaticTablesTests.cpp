/*
 * Pins values in the constant tables: the reference date, the display formats, the assignment
 * columns and the talk category codes. The tests share no state and change nothing. Column texts
 * are looked up by id in the built-in string table.
 */
#include "services/StaticTables.h"

#include "platform/afx/StringTable.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(StaticTables, ReferenceDateIsMondaySixthOfJanuary2020)
{
    EXPECT_EQ(ReferenceDate.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(ReferenceDate.Format(u"%Y-%m-%d %H:%M"), CString(u"2020-01-06 00:00"));
    EXPECT_EQ(ReferenceDate.GetDayOfWeek(), 2); // 1 = Sunday
}

TEST(StaticTables, FormatTables)
{
    EXPECT_EQ(CString(DateFormats[0]), CString());
    EXPECT_EQ(CString(DateFormats[3]), CString(u"%#d/%#m/%y"));
    EXPECT_EQ(CString(DateFormats[11]), CString(u"%b %d, %Y"));
    EXPECT_EQ(CString(CounselPointFormats[0]), CString());
    EXPECT_EQ(CString(CounselPointFormats[8]), CString(u"%d (%c)"));
    EXPECT_EQ(CString(LessonPointFormats[9]), CString(u"%d (%b %l-%p)"));
    EXPECT_EQ(CString(ExportSettings), CString(u"ExportSettings"));
    EXPECT_EQ(CString(DutyExportSettings), CString(u"DutyExportSettings"));
}

TEST(StaticTables, AssignmentColumnsHaveTextsAndDistinctTypes)
{
    std::set<int> types(AssignmentColumnTypes.begin(), AssignmentColumnTypes.end());
    // The set drops duplicates, so equal sizes prove that no type occurs twice.
    EXPECT_EQ(types.size(), AssignmentColumnTypes.size());
    EXPECT_EQ(types.count(6), 0u);
    EXPECT_EQ(*types.rbegin(), 18);
    for (const int id : AssignmentColumnStringIds) {
        CString text;
        EXPECT_TRUE(text.LoadString(&CStringTable::BuiltIn(), static_cast<UINT>(id))) << id;
    }
    CString first;
    first.LoadString(&CStringTable::BuiltIn(), static_cast<UINT>(AssignmentColumnStringIds.front()));
    EXPECT_EQ(first, CString(u"Host"));
    CString last;
    last.LoadString(&CStringTable::BuiltIn(), static_cast<UINT>(AssignmentColumnStringIds.back()));
    EXPECT_EQ(last, CString(u"Concluding Prayer"));
    // The last column has type 15 although 18 is the largest, so types do not follow column order.
    EXPECT_EQ(AssignmentColumnTypes.back(), 15);
}

TEST(StaticTables, PublicTalkCategoryCodes)
{
    const auto& byCode = PublicTalkCategoryCodes().left;
    ASSERT_EQ(byCode.size(), 11u);
    int expected = 0;
    // The left view iterates in key order, so the counter runs from 0 to 10 and the last code, WD,
    // must hold 10.
    for (const auto& entry : byCode) { // alphabetical order is number order
        EXPECT_EQ(entry.second, expected++) << entry.first.ToStdString();
    }
    EXPECT_EQ(byCode.at(CString(u"WD")), 10);
    // Only the 22 characters of the prefix are compared; the rest of the name may change without
    // failing here.
    EXPECT_EQ(CString(UM_FIND_DIALOG_CLOSED_NAME).Left(22), CString(u"UM_FIND_DIALOG_CLOSED_"));
}

}  // namespace
