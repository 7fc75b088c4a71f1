// The week form against the week record: what each control shows and what it writes back.
#include "midweek/editor/core/WeekForm.h"

#include <gtest/gtest.h>

namespace {

// Each row runs both ways: the record is loaded into the form and compared, then the form is saved
// into another record that must end with the same flags.
TEST(WeekFormTest, ChoicesMapToTheirFlagsBothWays)
{
    struct Case
    {
        bool aux1, aux2;
        // The number of auxiliary classes in use: 0 for neither flag, 1 for AuxClass1 alone, 2 for
        // both.
        int classes;
        bool visit, group;
        int kind;
        WORD living;
        // Part n is on while n is not above the index: index 1 gives true, true, false, and the
        // first part is on even at 0.
        bool parts[3];
    };
    const Case cases[] = {
        {false, false, 0, false, false, 0, 0, {true, false, false}},
        {true, false, 1, true, false, 1, 1, {true, true, false}},
        {true, true, 2, true, true, 2, 2, {true, true, true}},
    };
    for (const Case& c : cases) {
        CChristianLifeMinistryEntry week(true);
        week.AuxClass1 = c.aux1;
        week.AuxClass2 = c.aux2;
        week.CircuitVisit = c.visit;
        week.CircuitVisitGroup = c.group;
        week.LivingItemCountIndex = c.living;
        WeekFormValues form;
        LoadWeekForm(week, form);
        EXPECT_EQ(form.Classes, c.classes);
        EXPECT_EQ(form.LastPartKind, c.kind);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(form.LivingParts[n], c.parts[n]) << n;

        // A second record, so that nothing left in the first can stand in for a value SaveWeekForm
        // did not write.
        CChristianLifeMinistryEntry back(true);
        SaveWeekForm(form, back);
        EXPECT_EQ(back.AuxClass1, c.aux1);
        EXPECT_EQ(back.AuxClass2, c.aux2);
        EXPECT_EQ(back.CircuitVisit, c.visit);
        EXPECT_EQ(back.CircuitVisitGroup, c.group);
        EXPECT_EQ(back.LivingItemCountIndex, c.living);
    }
}

// The auxiliary classes show the main hall's material and minutes and never save their own; the
// first study point also becomes the first lesson; no song stays no song.
TEST(WeekFormTest, SharedValuesAndSongsAreSavedOnce)
{
    CChristianLifeMinistryEntry week(true);
    week.StudentMaterials.SetAt(0, u"main");
    week.Times.SetAt(8, u"4");
    // The record's marker for no song becomes -1 in the form, and saving turns -1 back into the
    // marker.
    week.Songs.SetAt(1, WEEK_FORM_NO_SONG);
    WeekFormValues form;
    LoadWeekForm(week, form);
    EXPECT_EQ(form.Materials[2], CString(u"main"));
    EXPECT_EQ(form.ReadingMinutes[1], CString(u"4"));
    EXPECT_EQ(form.Songs[1], -1);

    form.Materials[1] = u"ignored";
    form.ReadingMinutes[2] = u"6";
    form.StudyPoints[0] = 7;
    form.Songs[0] = 12;
    SaveWeekForm(form, week);
    EXPECT_EQ(week.StudentMaterials.GetAt(0), CString(u"main"));
    EXPECT_EQ(week.Times.GetAt(8), CString(u"4"));
    EXPECT_EQ(week.Lessons.GetAt(0), 7);
    EXPECT_EQ(week.StudyPoints[0].GetAt(0), 7);
    EXPECT_EQ(week.Songs.GetAt(0), 12);
    EXPECT_EQ(week.Songs.GetAt(1), WEEK_FORM_NO_SONG);
}

// An index is the minutes less one. Index 9 is 10 minutes, which leaves 5 of the 15, so index 4;
// index 14 leaves nothing and gives -1, as does an index of -1.
TEST(WeekFormTest, LivingMinutesBalanceToFifteen)
{
    EXPECT_EQ(BalancedLivingMinutesIndex(9), 4);   // 10 -> 5
    EXPECT_EQ(BalancedLivingMinutesIndex(0), 13);  // 1 -> 14
    EXPECT_EQ(BalancedLivingMinutesIndex(14), -1); // 15 -> none
    EXPECT_EQ(BalancedLivingMinutesIndex(-1), -1);
}

}  // namespace
