// The discussion-with-video history: the split at the week date, the grid rows per class and for
// the full history, the name of a row's text, the lookup record and the week's six names.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/core/DiscussionsForm.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"

#include <gtest/gtest.h>
#include "support/TestDates.h"

using test_support::Day;

namespace discussions_form_test {

// Seeds one CDiscussionHistory for the week of March 4, 2024, which the row and lookup tests then
// read. Each record goes in with a name, a class from 0 to 2 and a date; those up to and including
// the week land in Earlier, the others in Later. SortEarlier runs once after the last record,
// before any rows are built. The last test uses only the environment and works on week entries of
// its own, moving names between the entry and an array of six.
class DiscussionsFormTest : public ::testing::Test
{
protected:
    DiscussionsFormTest() : m_history(Day(2024, 3, 4))
    {
        // Paul's three dates go in out of order on purpose, so that the latest one has to be found
        // and not just taken from the end.
        m_history.AddHistoryEntry(CString(u"Paul Roth"), 0, Day(2023, 9, 4));
        m_history.AddHistoryEntry(CString(u"Paul Roth"), 0, Day(2023, 1, 2));
        m_history.AddHistoryEntry(CString(u"Paul Roth"), 0, Day(2023, 5, 1));
        m_history.AddHistoryEntry(CString(u"Paul Roth"), 1, Day(2024, 4, 1));   // later, other class
        m_history.AddHistoryEntry(CString(u"Zeno Alt"), 0, Day(2024, 5, 6));    // only later
        m_history.AddHistoryEntry(CString(u"anna berg"), 0, Day(2023, 9, 4));   // same date as Paul
        m_history.AddHistoryEntry(CString(u"Bodo Kern"), 0, Day(2024, 3, 4));   // the week itself
        m_history.AddHistoryEntry(CString(u"Carl Aux"), 2, Day(2022, 6, 6));
        m_history.AddHistoryEntry(CString(), 0, Day(2022, 6, 6));
        m_history.AddHistoryEntry(CString(kDeletedPublisherName), 0, Day(2022, 6, 6));
        m_history.SortEarlier();
    }

    // Members are constructed in the order of declaration, so the environment exists before the
    // history and is destroyed after it.
    ServicesTestEnvironment m_env;
    CDiscussionHistory m_history;
};

TEST_F(DiscussionsFormTest, RowsShowTheLatestDateTheCountAndLaterMarks)
{
    EXPECT_EQ(m_history.Earlier().size(), 6u) << "empty and deleted names are dropped";
    EXPECT_EQ(m_history.Later().size(), 2u);

    // Main hall only, ordered by each person's latest earlier date: September 2023 twice, then
    // March 2024, then Zeno, who has no earlier date and comes last. Carl is missing because his
    // record is in class 2.
    const auto main = m_history.BuildRows(false, 0);
    ASSERT_EQ(main.size(), 4u);
    EXPECT_EQ(main[0].name, CString(u"anna berg")) << "equal dates by name, whatever the case";
    // The bracket counts earlier records of the class: three in 2023. The later one is not
    // included.
    EXPECT_EQ(main[1].nameText, CString(u"Paul Roth [3]"));
    EXPECT_TRUE(main[1].date == Day(2023, 9, 4));
    EXPECT_EQ(main[1].classText, CString(u"Main Hall"));
    EXPECT_TRUE(main[1].later) << "a later part in another class still marks him";
    EXPECT_FALSE(main[0].later);
    EXPECT_EQ(main[2].nameText, CString(u"Bodo Kern [1]")) << "the week date itself counts as earlier";
    EXPECT_EQ(main[3].nameText, CString(u"Zeno Alt"));
    // Without an earlier record there is neither a date nor a count, only the later mark.
    EXPECT_EQ(main[3].date.GetStatus(), COleDateTime::null);
    EXPECT_TRUE(main[3].later);

    const auto aux1 = m_history.BuildRows(false, 1);
    ASSERT_EQ(aux1.size(), 1u);
    EXPECT_EQ(aux1[0].nameText, CString(u"Paul Roth")) << "only his later record is in this class";

    // With the full history the class argument no longer limits the rows: Carl of class 2 appears
    // although 1 is passed, and leads with his date of 2022. Each person still gets a single row.
    const auto full = m_history.BuildRows(true, 1);
    ASSERT_EQ(full.size(), 5u);
    EXPECT_EQ(full[0].nameText, CString(u"Carl Aux [1]"));
    EXPECT_EQ(full[0].classText, CString(u"Aux Class 2"));
    // Classes run from 0 to 2, and a number beyond them gives an empty text.
    EXPECT_TRUE(DiscussionClassText(3).IsEmpty());
}

TEST_F(DiscussionsFormTest, RowNamesAndLookup)
{
    struct Case { const char16_t* text; const char16_t* name; };
    // Only a final bracket holding digits is cut, together with the space or tab before it. "Odd
    // Name [7] [3]" therefore loses just "[3]", and "[x]" stays as part of the name.
    const Case cases[] = {
        {u"Paul Roth [12]", u"Paul Roth"},   {u"Odd Name [7] [3]", u"Odd Name [7]"},
        {u"Paul Roth", u"Paul Roth"},         {u"Иван Петров\t[2]", u"Иван Петров"},
        {u"No [x]", u"No [x]"},               {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DiscussionNameFromRowText(CString(c.text)), CString(c.name));
    }
    const PickerRecord record = m_history.LookupRecord(CString(u"Paul Roth"));
    // The record joins both lists over all classes, oldest first: three dates of 2023 and the
    // later one of April 2024, each with its class as text.
    ASSERT_EQ(record.HistoryUpTo.size(), 4u);
    EXPECT_TRUE(record.HistoryUpTo.front().Date == Day(2023, 1, 2));
    EXPECT_TRUE(record.HistoryUpTo.back().Date == Day(2024, 4, 1));
    EXPECT_EQ(record.HistoryUpTo.back().Text, CString(u"Aux Class 1"));
    // The lookup must leave the stored lists as they were.
    EXPECT_EQ(m_history.Earlier().size(), 6u);
    EXPECT_TRUE(m_history.LookupRecord(CString(u"Nobody")).HistoryUpTo.empty());
}

TEST_F(DiscussionsFormTest, WeekNamesAndEnabling)
{
    CChristianLifeMinistryEntry week;
    // The arrays need a slot for each of the three classes before names are set or loaded.
    week.TeachingNames.SetSize(3);
    week.Teaching2Names.SetSize(3);
    week.TeachingNames.SetAt(1, CString(u"Aux One"));
    week.Teaching2Names.SetAt(2, CString(u"Aux Two"));
    DiscussionNames names = LoadDiscussionNames(week);
    // Positions 0 to 2 are the first part's classes and 3 to 5 the second part's, so position 5 is
    // Teaching2Names at index 2. Saving uses the same layout.
    EXPECT_EQ(names[1], CString(u"Aux One"));
    EXPECT_EQ(names[5], CString(u"Aux Two"));
    names[3] = CString(u"Second Main");
    SaveDiscussionNames(week, names);
    EXPECT_EQ(week.Teaching2Names.GetAt(0), CString(u"Second Main"));

    week.TeachingIncluded = true;
    week.AuxClass1 = true;
    // A box needs its part included and, beyond the main hall, its class switched on. Here that
    // leaves positions 0 and 1: position 2 lacks the second auxiliary class, and 3 to 5 lack the
    // second part.
    const bool expected[6] = {true, true, false, false, false, false};
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(DiscussionComboEnabled(week, n), expected[n]) << n;
    }
    week.Teaching2Included = true;
    week.AuxClass2 = true;
    EXPECT_TRUE(DiscussionComboEnabled(week, 5));

    CChristianLifeMinistryEntry empty;
    // With no slots to read, loading has to throw and not return blank names.
    empty.TeachingNames.SetSize(0);
    EXPECT_ANY_THROW(LoadDiscussionNames(empty));
}

}  // namespace discussions_form_test
