// The starting-names choice: which history counts for which assignment kind, the order of the
// candidates and their lookup marks, and writing the chosen names back.
#include "midweek/dialogs/core/StartingNames.h"

#include <gtest/gtest.h>
#include "support/TestDates.h"

using test_support::Day;

namespace starting_names_test {

// The two strings stay empty because the tests below look only at dates and kinds.
HistoryLine Entry(const COleDateTime& date, int kind) { return HistoryLine{date, kind, CString(), CString()}; }

// Keeps the row order, so one comparison with an expected list checks both who is listed and in
// which place.
std::vector<CString> Names(const std::vector<StartingNameRow>& rows)
{
    std::vector<CString> out;
    for (const auto& r : rows) {
        out.push_back(r.name);
    }
    return out;
}

TEST(StartingNames, KindMatching)
{
    // The first number is the kind found in the history, the second the kind to be assigned. The
    // order matters: 10 counts for 8, but 8 does not count for 10.
    struct Case { int entry; int kind; bool counts; };
    const Case cases[] = {
        {7, 8, true},   {9, 7, true},   {8, 10, false}, // teaching counts for teaching only
        {10, 8, true},  {12, 7, true},  {11, 10, true}, {10, 12, true},  // Living counts for both
        {3, 15, false}, {3, 3, true},   {0, 1, false},  {13, 13, true}, {6, 7, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartingNameKindCounts(c.entry, c.kind), c.counts) << c.entry << " for " << c.kind;
    }
    EXPECT_EQ(StartingNameColumnKind(10), 8);
    EXPECT_EQ(StartingNameColumnKind(13), 11);
    // -1 is the answer for a column without a kind.
    EXPECT_EQ(StartingNameColumnKind(18), -1);
}

// The dates' order is the grid's own sort (the dialog's tests).
TEST(StartingNames, RowsPutTheUnassignedFirstThenTheDatedWithTheirLastDate)
{
    // Only entries before this day give a last date. Gus, whose entry is on the day itself,
    // therefore stays undated, as does Carl with his later one.
    const COleDateTime reference = Day(2024, 3, 4);
    StartingNamesHistory history;
    history[CString(u"Abe")] = {Entry(Day(2024, 2, 26), 7)};                              // last week
    history[CString(u"Ben")] = {Entry(Day(2023, 5, 1), 8), Entry(Day(2023, 9, 4), 10)};   // Living counts
    history[CString(u"Carl")] = {Entry(Day(2024, 4, 1), 7)};                              // only later
    history[CString(u"Dan")] = {Entry(Day(2022, 1, 3), 9), Entry(Day(2024, 5, 6), 8)};   // also later
    history[CString(u"Eli")] = {Entry(Day(2021, 1, 4), 7)};                               // not a candidate
    history[CString(u"Fred")] = {Entry(Day(2020, 1, 6), 3)};                              // prayer only
    history[CString(u"Gus")] = {Entry(reference, 7)};                                    // on the week itself
    // Rows come from this list, not from the history: Hal has no history and still gets a row, Eli
    // has one and gets none.
    const std::vector<CString> candidates = {CString(u"Gus"), CString(u"Carl"), CString(u"Abe"), CString(u"Fred"),
                                             CString(u"Ben"), CString(u"Dan"), CString(u"Hal")};

    const auto rows = BuildStartingNameRows(history, candidates, reference, 8);
    // The undated four keep their candidate order: Gus, Carl, Fred, Hal. Fred is among them
    // because kind 3 does not count for kind 8.
    const std::vector<CString> expected = {CString(u"Gus"), CString(u"Carl"), CString(u"Fred"), CString(u"Hal"),
                                           CString(u"Abe"), CString(u"Ben"), CString(u"Dan")};
    EXPECT_EQ(Names(rows), expected);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(rows[i].hasDate) << i;
        EXPECT_EQ(rows[i].lookup, StartingNameLookup::None) << i;
    }
    EXPECT_TRUE(rows[4].lastDate == Day(2024, 2, 26));
    EXPECT_TRUE(rows[5].lastDate == Day(2023, 9, 4));
    // Ben's last date is September 2023, and his entry of May 2023 is the earlier one the mark
    // points to.
    EXPECT_EQ(rows[5].lookup, StartingNameLookup::Earlier);
    EXPECT_TRUE(rows[6].lastDate == Day(2022, 1, 3));
    // Dan's entry of May 2024 lies after the reference: it sets the mark but leaves his last date
    // at January 2022.
    EXPECT_EQ(rows[6].lookup, StartingNameLookup::Later);

    // For a Living part the teaching history does not count: only Ben's Living date is left.
    const auto living = BuildStartingNameRows(history, candidates, reference, 11);
    // Stops the test before the fixed index and back() are used on a shorter list.
    ASSERT_EQ(living.size(), candidates.size());
    EXPECT_EQ(living.back().name, CString(u"Ben"));
    EXPECT_TRUE(living.back().hasDate);
    EXPECT_FALSE(living[5].hasDate);

    EXPECT_TRUE(BuildStartingNameRows(history, {}, reference, 8).empty());
}

TEST(StartingNames, LookupDatesAndWriteBack)
{
    StartingNamesHistory history;
    // Entered out of date order, with a kind 3 entry between the two that count for kind 7. The
    // result must leave that one out and run from oldest to newest.
    history[CString(u"Dan")] = {Entry(Day(2024, 5, 6), 8), Entry(Day(2022, 1, 3), 11), Entry(Day(2023, 1, 2), 3)};
    const auto dates = StartingNameLookupDates(history, CString(u"Dan"), 7);
    ASSERT_EQ(dates.size(), 2u);
    EXPECT_TRUE(dates[0] == Day(2022, 1, 3));
    EXPECT_TRUE(dates[1] == Day(2024, 5, 6));
    EXPECT_TRUE(StartingNameLookupDates(history, CString(u"Nobody"), 7).empty());
    EXPECT_TRUE(StartingNameLookupDates(history, CString(u"Dan"), 15).empty());

    std::vector<AutoAssignItem> items(3);
    items[2].startingName = CString(u"kept");
    // Names go to the items by position. An empty name writes nothing, so the third item keeps
    // what it had.
    ApplyStartingNames(items, {CString(u"Abe"), CString(), CString()});
    EXPECT_EQ(items[0].startingName, CString(u"Abe"));
    EXPECT_TRUE(items[1].startingName.IsEmpty());
    EXPECT_EQ(items[2].startingName, CString(u"kept"));
}

}  // namespace starting_names_test
