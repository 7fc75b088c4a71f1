// The default column headings and report title, the heading-cell form of a heading, and the
// lists of meeting assignments beside the rota.
#include "rota/editor/core/ColumnHeadings.h"
#include "rota/editor/core/MeetingAssignmentLists.h"

#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks how a heading's value is chosen and written back, how the mark in front of it turns into
// a cell format, and which assignment lists a rota cell enables. Settings go through the test
// environment's profile and machine strings; objects built afterwards read them, so stores have to
// come before the constructor under test. The heading round trip works on a bare rota whose row 0
// carries duty ids. The assignment part compares entry bits with the stored masks and then runs a
// table of row kinds.
TEST(ColumnHeadings, UserValueThenTheLanguagesMachineDefaultThenBuiltIn)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    {
        // Built while the environment holds no heading settings, so these are the built-in values.
        // The inner scope ends this object before the stores below, which a later instance has to
        // pick up.
        const CColumnHeadings headings;
        EXPECT_EQ(headings.m_arrHeadings[0], CString(u"<Date"));
        EXPECT_EQ(headings.m_arrHeadings[18], CString(u"<Cleaning 2"));
        EXPECT_EQ(headings.m_strReportTitle, CString(u"Tamberly Schedule"));
    }
    env.WriteMachineString(QStringLiteral("ENG\\Headings"), QStringLiteral("Mike1Heading"), QStringLiteral("=Roving Mike"));
    env.WriteMachineString(QStringLiteral("ENG\\Headings"), QStringLiteral("ReportTitle"), QStringLiteral("Duties"));
    app.WriteProfileInt(u"", u"NumScheduleTypes", 2);
    // With type 1 active, user values are read from and saved to ScheduleType1\Options; the plain
    // Options section then belongs to another type.
    app.SetActiveScheduleType(1);
    app.WriteProfileString(u"ScheduleType1\\Options", u"Sound1Heading", u">Desk");
    // Decoy under the other type's section. Sound 2 must still show its built-in heading below,
    // which proves that values do not leak between schedule types.
    app.WriteProfileString(u"Options", u"Sound2Heading", u">Other type");

    CColumnHeadings headings;
    EXPECT_EQ(headings.m_arrHeadings[7], CString(u"=Roving Mike"));
    EXPECT_EQ(headings.m_arrHeadings[1], CString(u">Desk"));
    EXPECT_EQ(headings.m_arrHeadings[2], CString(u"<Sound 2"));
    EXPECT_EQ(headings.m_strReportTitle, CString(u"Duties"));

    headings.m_arrHeadings[5] = u"<";  // an empty heading is kept as its mark
    headings.m_strReportTitle = u"Rota $M1";
    headings.SaveHeadings();
    EXPECT_EQ(app.GetProfileString(u"ScheduleType1\\Options", u"PlatformHeading", CString()), CString(u"<"));
    EXPECT_EQ(app.GetProfileString(u"ScheduleType1\\Options", u"ReportTitle", CString()), CString(u"Rota $M1"));
    // The fallback "none" comes back only if nothing was stored, so this shows that saving left
    // the other type's section untouched.
    EXPECT_EQ(app.GetProfileString(u"Options", u"ReportTitle", u"none"), CString(u"none"));
    EXPECT_EQ(CColumnHeadings().m_arrHeadings[5], CString(u"<"));
}

TEST(ColumnHeadings, HeadingCellFormRoundTripsAndStoresUnderTheColumnsOwnDuty)
{
    EXPECT_EQ(HeadingCellFormat(CString(u"=Sound 1"), 0), HeadingFormatCentre);
    // The new alignment bit is added to the format passed in and the old one is not cleared, so
    // centre plus ">" gives both bits.
    EXPECT_EQ(HeadingCellFormat(CString(u">R"), HeadingFormatCentre), HeadingFormatCentre | HeadingFormatRight);
    EXPECT_EQ(HeadingCellFormat(CString(u"<L"), 0), 0u);
    EXPECT_EQ(HeadingOfCell(CString(u"Sound 1"), HeadingFormatCentre), CString(u"=Sound 1"));
    EXPECT_EQ(HeadingOfCell(CString(u"R"), HeadingFormatRight), CString(u">R"));
    EXPECT_EQ(HeadingOfCell(CString(), 0), CString(u"<"));

    CDutyRota rota;
    rota.m_arrHeadings.assign(19, CString(u"<H"));
    DutyRotaAssignmentType custom;
    custom.strHeading = u"<Doors";
    rota.m_arrAssignmentTypes.push_back(custom);
    rota.SetRowCount(1);
    rota.SetColumnCount(20);
    for (int c = 0; c < 20; ++c) {
        // Row 0 carries the duty id of its column. StoreHeadingTexts needs it to find the right
        // heading once the columns have moved.
        rota.SetItemData(0, c, static_cast<DWORD>(c));
        rota.SetColumnHeading(c, c < 19 ? rota.m_arrHeadings[static_cast<size_t>(c)] : custom.strHeading);
    }
    rota.SetColumnHeading(1, CString(u"=Sound 1"));
    rota.SetColumnHeading(19, CString(u">Doors"));
    // After the date column the order becomes duties 19, 2, 1, so "=Sound 1" now stands in column
    // 3 and must still be stored under index 1. Duty 19 is the first custom type, as the fixed
    // headings take 0 to 18, so its text goes to m_arrAssignmentTypes[0].
    rota.m_vecSortedColumns = {19, 2, 1};
    rota.ApplyColumnOrder();
    rota.SetColumnHidden(rota.ColumnOf(3), true);
    rota.SetItemText(0, rota.ColumnOf(3), CString(u"changed while hidden"));
    StoreHeadingTexts(rota);
    EXPECT_EQ(rota.m_arrHeadings[1], CString(u"=Sound 1"));
    EXPECT_EQ(rota.m_arrHeadings[2], CString(u"<H"));
    EXPECT_EQ(rota.m_arrHeadings[3], CString(u"<H"));  // hidden: left alone
    EXPECT_EQ(rota.m_arrAssignmentTypes[0].strHeading, CString(u">Doors"));
}

TEST(MeetingAssignmentLists, EntriesMasksAndEnabling)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    EXPECT_EQ(GetMidweekAssignmentMask(), 2351182);
    EXPECT_EQ(GetWeekendAssignmentMask(), 7167);
    int all = 0;
    for (const MeetingAssignmentEntry& e : MidweekAssignmentEntries())
        all |= e.bit;
    EXPECT_EQ(all, kDefaultMidweekAssignmentMask);
    all = 0;
    const std::vector<MeetingAssignmentEntry> weekend = WeekendAssignmentEntries();
    ASSERT_EQ(weekend.size(), 12u);
    for (const MeetingAssignmentEntry& e : weekend)
        all |= e.bit;
    EXPECT_EQ(all, kDefaultWeekendAssignmentMask);
    EXPECT_EQ(weekend[0].text, CString(u"Chairman"));
    EXPECT_EQ(AssignmentMaskOf(weekend, std::vector<bool>(12, false)), 0);
    std::vector<bool> two(12, false);
    two[1] = two[7] = true;
    // Entries 1 and 7 give 16 and 2048 between them, not 2 and 128: a bit belongs to its entry and
    // does not follow from the position in the list.
    EXPECT_EQ(AssignmentMaskOf(weekend, two), 16 | 2048);

    // Zero means that nothing is ticked and has to survive as a stored value; it must not fall
    // back to the default mask. Reading with -1 below tells a stored 0 from a missing one.
    SaveMidweekAssignmentMask(0);
    EXPECT_EQ(GetMidweekAssignmentMask(), 0);
    EXPECT_EQ(app.GetProfileInt(u"Options", u"TMBL_AssignmentsOCLM", -1), 0);

    struct Case
    {
        int row;
        int kind;
        bool coWeek;
        bool midweek;
        bool weekend;
    };
    // Row 0 enables neither list, although kind 2 enables the midweek list on row 3. The coWeek
    // flag matters for kind 7, where it adds the midweek list to the weekend one, but kind 5 stays
    // without lists even when it is set.
    const Case cases[] = {
        {0, 2, false, false, false}, {3, 0, false, false, false}, {3, 1, false, false, true},
        {3, 2, false, true, false},  {3, 3, false, false, false}, {3, 4, false, true, true},
        {3, 5, true, false, false},  {3, 6, false, false, false}, {3, 7, false, false, true},
        {3, 7, true, true, true},
    };
    for (const Case& c : cases) {
        const AssignmentListsEnabled e = EnabledAssignmentLists(c.row, c.kind, c.coWeek);
        EXPECT_EQ(e.midweek, c.midweek) << c.row << " kind " << c.kind;
        EXPECT_EQ(e.weekend, c.weekend) << c.row << " kind " << c.kind;
    }
}

}  // namespace
