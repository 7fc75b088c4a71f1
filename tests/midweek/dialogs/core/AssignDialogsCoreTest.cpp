// The window-free rules of the assignment dialogs: the stored auto-assign settings, the picker's
// filters, rows, order and suggestions, the lookup lines, the customised lists and the
// demonstration form.
#include "midweek/data/DemoInfo.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/core/AutoAssignSettings.h"
#include "midweek/dialogs/core/CustomisedLists.h"
#include "midweek/dialogs/core/DemonstrationsForm.h"
#include "midweek/dialogs/core/StudentPickerCore.h"
#include "services/Helpers.h"
#include "services/HistoryLookupLines.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"

#include <gtest/gtest.h>
#include "support/TestDates.h"

using test_support::Day;

namespace assign_dialogs_core_test {

// Checks the rules behind the assignment dialogs without opening a window. Tests that touch the
// profile first create a ServicesTestEnvironment, write raw keys through its App(), and then build
// or load the object under test; a save is proved by reading it back with a second object. Picker
// tests feed history lines into records, turn the records into rows, and check sorting,
// suggestions and copied text on plain row values. The helpers here build the byte lists that the
// auto-assign tests store or expect.
std::vector<BYTE> Bytes(std::initializer_list<int> values)
{
    std::vector<BYTE> out;
    for (int v : values) {
        out.push_back(static_cast<BYTE>(v));
    }
    return out;
}

// Lets a test write an expected column order as plain integers. Each is narrowed to a byte, which
// loses nothing for columns 0 to 17.
std::vector<BYTE> Order(std::vector<int> order)
{
    std::vector<BYTE> out(order.begin(), order.end());
    return out;
}

// Position i holds column i, for 0 to 17. It is both the expected default order and the valid base
// from which the broken orders are made by changing one element.
std::vector<BYTE> Identity()
{
    std::vector<BYTE> out;
    for (int i = 0; i < 18; ++i) {
        out.push_back(static_cast<BYTE>(i));
    }
    return out;
}

// Stores the bytes and their "Size" companion independently, so a test can make them disagree, for
// example 18 bytes with a Size of 17. The settings class itself is bypassed on purpose, since it
// would write a matching pair.
void WriteRaw(CHalvornApp& app, const char16_t* entry, const std::vector<BYTE>& bytes, int size)
{
    app.WriteProfileBinary(kAutoAssignSection, entry, bytes.data(), static_cast<UINT>(bytes.size()));
    app.WriteProfileInt(kAutoAssignSection, CString(entry) + u"Size", size);
}

// --- Auto-assign settings ---------------------------------------------------------------------------

TEST(AutoAssignSettings, FreshProfileGivesAllColumnsInTableOrder)
{
    // Must come before the settings object, whose constructor reads the profile.
    ServicesTestEnvironment env;
    const CAutoAssignSettings s;
    EXPECT_TRUE(s.m_bSelectNames);
    EXPECT_EQ(s.m_nMode, 0);
    // The publisher flag of each column, written out: host, co-host, Zoom attendant, chairman, the
    // two counsellors (the auxiliary-classroom counsellor flag their name boxes offer, not the
    // chairman's), prayer, Treasures 1 and 2, the three teaching parts, the three Living parts,
    // CBS conductor and reader, concluding prayer.
    static constexpr int kFlags[18] = {0x2000, 0x4000, 0x200000, 0x8,     0x400000, 0x400000,
                                       0x40,   0x8000, 0x10000,  0x8000,  0x8000,   0x8000,
                                       0x20000, 0x20000, 0x20000, 0x2,    0x4,      0x40};
    // An assertion that stops the test, because the loop below indexes 18 items.
    ASSERT_EQ(s.m_Assignments.size(), 18u);
    for (int c = 0; c < 18; ++c) {
        const AutoAssignItem& item = s.m_Assignments[static_cast<size_t>(c)];
        EXPECT_EQ(item.column, c);
        EXPECT_TRUE(item.avoidConflicts);
        EXPECT_EQ(item.assignmentFlag, kFlags[c]) << "column " << c;
        EXPECT_TRUE(item.startingName.IsEmpty());
    }
    // The setters store the name in their column's field.
    CChristianLifeMinistryEntry week;
    // Indexing by column number works only because the default order puts column c at position c.
    s.m_Assignments[3].setter(week, CString(u"Anton"));
    s.m_Assignments[17].setter(week, CString(u"Berta"));
    s.m_Assignments[0].setter(week, CString(u"Carl"));
    EXPECT_EQ(week.GetChairman(), CString(u"Anton"));
    EXPECT_EQ(week.GetPrayerClose(), CString(u"Berta"));
    EXPECT_EQ(week.GetVideoConferenceHost(), CString(u"Carl"));
    EXPECT_EQ(GetAssignmentColumnLabel(3), CString(u"Chairman"));
}

TEST(AutoAssignSettings, StoredValuesAreUsedOnlyWhenAllThreeAreWhole)
{
    // Position p holds column 17 - p, so the order differs from the default and a fallback to it
    // is noticed.
    std::vector<BYTE> reversed;
    for (int i = 17; i >= 0; --i) {
        reversed.push_back(static_cast<BYTE>(i));
    }
    // In the stored bytes 2 stands for ticked and 1 for unticked. The bytes go by position, not by
    // column, so with the reversed order position 0 speaks for column 17.
    std::vector<BYTE> flags(18, 2);
    flags[0] = 1;  // position 0 (column 17) not assigned
    std::vector<BYTE> repeated = Identity();
    // Column 4 now appears twice and column 5 is missing, though the length is still right.
    repeated[5] = 4;
    std::vector<BYTE> tooHigh = Identity();
    // One past the last column, 17.
    tooHigh[2] = 18;
    struct Case
    {
        const char* what;
        std::vector<BYTE> order;
        int orderSize;
        std::vector<BYTE> perform;
        int performSize;
        bool kept;
    };
    const Case cases[] = {
        {"all three whole", reversed, 18, flags, 18, true},
        {"a Size companion that does not match reads as empty", reversed, 17, flags, 18, false},
        {"17 bytes with a matching Size", reversed, 18, std::vector<BYTE>(17, 2), 17, false},
        {"a repeated column", repeated, 18, flags, 18, false},
        {"a column above 17", tooHigh, 18, flags, 18, false},
    };
    for (const Case& c : cases) {
        // A new environment for each case, so no case reads keys written by the one before.
        ServicesTestEnvironment env;
        WriteRaw(env.App(), u"AutoAssign_ColumnIndexInfo", c.order, c.orderSize);
        WriteRaw(env.App(), u"AutoAssign_PerformAssign", c.perform, c.performSize);
        // This list is whole in each case and holds 1s. When another list is bad it must still
        // come back as 2s, which shows that the three are dropped together.
        WriteRaw(env.App(), u"AutoAssign_AvoidConflicts", std::vector<BYTE>(18, 1), 18);
        const CAutoAssignSettings s;
        if (c.kept) {
            // The full order of 18 is kept even though one column is not assigned. Only
            // m_Assignments leaves it out: column 17 at position 0 is skipped, 17 items remain,
            // and the first is column 16.
            EXPECT_EQ(s.m_ColumnIndexInfo, reversed) << c.what;
            ASSERT_EQ(s.m_Assignments.size(), 17u) << c.what;
            EXPECT_EQ(s.m_Assignments.front().column, 16) << c.what;
            EXPECT_FALSE(s.m_Assignments.front().avoidConflicts) << c.what;
        } else {
            EXPECT_EQ(s.m_ColumnIndexInfo, Identity()) << c.what;
            EXPECT_EQ(s.m_PerformAssign, std::vector<BYTE>(18, 2)) << c.what;
            EXPECT_EQ(s.m_AvoidConflicts, std::vector<BYTE>(18, 2)) << c.what << ": all three reset";
        }
    }
}

TEST(AutoAssignSettings, SaveWritesTheBytesWithTheirSizesAndMovedRowsKeepTheirFlags)
{
    ServicesTestEnvironment env;
    CAutoAssignSettings s;
    auto rows = s.GetRows();
    // The profile is fresh, so rows[4] is column 4 and rows[6] is column 6 until the moves below.
    rows[4].performAssign = kAutoAssignUnticked;  // column 4: not assigned, still avoiding conflicts
    rows[6].avoidConflicts = kAutoAssignUnticked;  // column 6: assigned, not avoiding
    // Rows are numbered from 1, and the result is the new row number, or 0 when nothing moved.
    // Column 6 goes from row 7 to 6 and then to 5, which gives the order 0, 1, 2, 3, 6, 4, 5, 7
    // and so on.
    EXPECT_EQ(CAutoAssignSettings::MoveRow(rows, 7, -1), 6);
    EXPECT_EQ(CAutoAssignSettings::MoveRow(rows, 6, -1), 5);
    EXPECT_EQ(CAutoAssignSettings::MoveRow(rows, 1, -1), 0) << "the up arrow on row 1";
    EXPECT_EQ(CAutoAssignSettings::MoveRow(rows, 18, +1), 0) << "the down arrow on row 18";
    EXPECT_EQ(CAutoAssignSettings::MoveRow(rows, 3, 0), 0);
    // Saving works on the settings object, not on this local copy, so the rows have to be handed
    // back before SaveSettings.
    s.SetRows(rows);
    s.m_bSelectNames = false;
    s.m_nMode = 2;
    s.SaveSettings();
    EXPECT_EQ(env.App().GetProfileInt(kAutoAssignSection, u"AutoAssign_ColumnIndexInfoSize", 0), 18);
    EXPECT_EQ(env.App().GetProfileInt(kAutoAssignSection, u"AutoAssign_PerformAssignSize", 0), 18);
    EXPECT_EQ(env.App().GetProfileInt(kAutoAssignSection, u"AutoAssign_AvoidConflictsSize", 0), 18);

    // A second object, so the values checked come from the profile and not from memory.
    const CAutoAssignSettings reread;
    EXPECT_FALSE(reread.m_bSelectNames);
    EXPECT_EQ(reread.m_nMode, 2);
    EXPECT_EQ(reread.m_ColumnIndexInfo, Order({0, 1, 2, 3, 6, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    ASSERT_EQ(reread.m_Assignments.size(), 17u) << "column 4 is dropped though it avoids conflicts";
    // The flags travelled with their row: position 4 now holds column 6, still assigned and still
    // not avoiding conflicts.
    EXPECT_EQ(reread.m_Assignments[4].column, 6);
    EXPECT_FALSE(reread.m_Assignments[4].avoidConflicts);
    // Position 5 holds column 4, which is left out, so the item at index 5 comes from position 6.
    EXPECT_EQ(reread.m_Assignments[5].column, 5);
    EXPECT_EQ(CAutoAssignSettings::ToggledImage(kAutoAssignUnticked), kAutoAssignTicked);
    EXPECT_EQ(CAutoAssignSettings::ToggledImage(kAutoAssignTicked), kAutoAssignUnticked);
    EXPECT_EQ(CAutoAssignSettings::ToggledImage(0), kAutoAssignUnticked) << "a blank image becomes an empty box";
}

// --- Student picker -----------------------------------------------------------------------------------

TEST(StudentPicker, FiltersFollowTheRulesOfTheKindAndKeepTheOldKeyName)
{
    ServicesTestEnvironment env;
    const CString reading = PickerFilters::Section(PickerTypeBibleReading);
    const CString student = PickerFilters::Section(PickerTypeStudent);
    EXPECT_EQ(PickerFilters::Section(PickerTypeAssistant), CString(u"RORORavovu\\FilterDemo"));
    env.App().WriteProfileInt(student, u"FilterSister", 1);
    env.App().WriteProfileInt(student, u"FilterBrother", 0);
    // The key is read and written under exactly this spelling. Correcting it would leave values
    // already stored under it unread.
    env.App().WriteProfileInt(student, u"FilterUnpabtisedPublisher", 1);
    PickerFilters f;
    // The stored boxes say sisters and not brothers; the slot overrules both.
    f.Load(PickerTypeStudent, 8);
    EXPECT_EQ(f.Brother, 1) << "slot 8 lists brothers only";
    EXPECT_EQ(f.Sister, 0);
    EXPECT_EQ(f.Unbaptised, 1);
    // The same object is loaded again. It shows the stored pair, sisters on and brothers off, so
    // nothing forced for slot 8 stays behind.
    f.Load(PickerTypeStudent, 4);
    EXPECT_EQ(f.Brother, 0);
    EXPECT_EQ(f.Sister, 1);

    env.App().WriteProfileInt(reading, u"FilterElder", 0);
    env.App().WriteProfileInt(reading, u"FilterServant", 0);
    env.App().WriteProfileInt(reading, u"FilterNotAppointed", 0);
    env.App().WriteProfileInt(reading, u"FilterBibleReading", 0);
    env.App().WriteProfileInt(reading, u"FilterStudent", 0);
    env.App().WriteProfileInt(reading, u"FilterAssistant", 0);
    // The three appointment boxes and the three kind boxes written above are all off. Load turns
    // one of each group back on, NotAppointed and BibleReading.
    f.Load(PickerTypeBibleReading, 0);
    EXPECT_EQ(f.NotAppointed, 1);
    EXPECT_EQ(f.BibleReading, 1);
    EXPECT_EQ(f.Demonstration, 0);

    f.Load(PickerTypeDemonstration, 13);
    EXPECT_EQ(f.Demonstration, 1);
    EXPECT_EQ(f.Student, 0);
    EXPECT_EQ(f.Assistant, 0);

    f.Load(PickerTypeStudent, 1);
    f.SortColumn = 2;
    f.SortAscending = 0;
    f.Pioneer = 1;
    f.Save(PickerTypeStudent);
    // The default of -1 tells a key that was never written from one holding 0, which matters for
    // the next check.
    EXPECT_EQ(env.App().GetProfileInt(student, u"FilterUnpabtisedPublisher", -1), 1);
    EXPECT_EQ(env.App().GetProfileInt(student, u"FilterDemonstration", -1), 0);
    PickerFilters again;
    again.Load(PickerTypeStudent, 1);
    EXPECT_EQ(again.SortColumn, 2);
    EXPECT_EQ(again.SortAscending, 0);
    EXPECT_EQ(again.Pioneer, 1);

    // Clearing the last kind box of a student picker leaves them all off.
    again.BibleReading = again.Student = again.Assistant = 0;
    // The two handlers differ for a student picker: this one accepts that all kind boxes are off,
    // while OnBibleReadingChanged switches Student on in the same state.
    again.OnStudentOrAssistantChanged(PickerTypeStudent);
    EXPECT_FALSE(again.BibleReading || again.Student || again.Assistant);
    again.OnBibleReadingChanged(PickerTypeStudent);
    EXPECT_EQ(again.Student, 1);
    // With both boxes off nobody could be listed, so the handler of one box turns the other on.
    again.Brother = again.Sister = 0;
    again.OnBrotherChanged();
    EXPECT_EQ(again.Sister, 1);
}

TEST(StudentPicker, AssignmentBitsAndHiddenColumnsBySlot)
{
    EXPECT_EQ(PickerAssignmentBit(PickerTypeDemonstration, 14), 2048);
    EXPECT_EQ(PickerAssignmentBit(PickerTypeBibleReading, 0), 0x40000);
    // Within the student kind the bit depends on the slot: 7 gives 0x80000, 11 gives 0x100000.
    EXPECT_EQ(PickerAssignmentBit(PickerTypeStudent, 7), 0x80000);
    EXPECT_EQ(PickerAssignmentBit(PickerTypeStudent, 11), 0x100000);
    EXPECT_EQ(PickerAssignmentBit(PickerTypeAssistant, 6), 0x1000);

    struct Case
    {
        int type, slot;
        COleDateTime week;
        // True here means the column is shown, while PickerHiddenColumns reports hidden ones,
        // hence the negations in the checks.
        bool col2, col3, study;
    };
    // 31 December 2018 and 7 January 2019 are neighbouring Mondays. For slot 1 the study columns
    // are shown on the first and hidden on the second, so the week's date decides as well as kind
    // and slot.
    const Case cases[] = {
        {PickerTypeStudent, 1, Day(2018, 12, 31), true, true, true},
        {PickerTypeStudent, 2, Day(2018, 12, 31), true, false, true},
        {PickerTypeAssistant, 3, Day(2018, 12, 31), true, true, false},
        {PickerTypeStudent, 1, Day(2019, 1, 7), true, true, false},
        {PickerTypeBibleReading, 0, Day(2018, 1, 1), true, false, true},
        {PickerTypeDemonstration, 13, Day(2018, 1, 1), false, false, false},
    };
    for (const Case& c : cases) {
        PickerContext ctx;
        ctx.type = c.type;
        ctx.slot = c.slot;
        ctx.weekDate = c.week;
        const auto hidden = PickerHiddenColumns(ctx);
        EXPECT_EQ(!hidden[2], c.col2) << c.type << "/" << c.slot;
        EXPECT_EQ(!hidden[3], c.col3) << c.type << "/" << c.slot;
        EXPECT_EQ(!hidden[4], c.study) << c.type << "/" << c.slot;
        // The two study columns are shown or hidden together.
        EXPECT_EQ(hidden[4], hidden[5]);
    }
}

struct PickerWorld
{
    ServicesTestEnvironment env;
    PickerRecordMap records;
    // Owns the lines. Each sits in its own allocation, so its address stays the same while the
    // vector grows.
    std::vector<std::unique_ptr<StudentHistoryLine>> lines;

    PickerRecord& Add(const char16_t* name, int gender, int appointment, int status)
    {
        // A name not yet in the map gets a new record here; adding the same name again overwrites
        // the fields of the existing one.
        PickerRecord& r = records[CString(name)];
        r.Name = name;
        r.Gender = gender;
        r.Appointment = appointment;
        r.PublisherStatus = status;
        return r;
    }
    void Line(const COleDateTime& date, const char16_t* name, const char16_t* text, unsigned kind, unsigned study,
              unsigned next, const char16_t* partner = u"")
    {
        auto l = std::make_unique<StudentHistoryLine>();
        l->Date = date;
        l->Name = name;
        l->Text = text;
        l->Kind = kind;
        l->StudyPoint = study;
        l->NextStudyPoint = next;
        l->Partner = partner;
        lines.push_back(std::move(l));
    }
    // Borrowed pointers in the order the lines were added, usable only while this object lives.
    std::vector<const StudentHistoryLine*> Lines() const
    {
        std::vector<const StudentHistoryLine*> out;
        for (const auto& l : lines) {
            out.push_back(l.get());
        }
        return out;
    }
};

TEST(StudentPicker, RowsShowTheLastUseStudyPointsColoursAndLaterHistory)
{
    PickerWorld w;
    w.Add(u"Anna", 1, 0, 1);
    w.Add(u"Bert", 0, 0, 0);
    w.Add(u"Cora", 1, 0, 2);
    w.Add(u"Dora", 1, 0, 1);
    // In these lines kind 1 counts as use as a student, 2 as an assistant and 3 as a talk.
    w.Line(Day(2018, 3, 5), u"Anna", u"Initial Call (Main)", 1, 5, 7);
    w.Line(Day(2018, 5, 7), u"Anna", u"Return Visit (Main)", 2, 0, 0, kDeletedPublisherName);
    w.Line(Day(2018, 4, 2), u"Cora", u"Talk (Main)", 3, 9, 12);
    w.Line(Day(2018, 10, 1), u"Cora", u"Initial Call (Aux)", 1, 0, 0);
    w.Line(Day(2018, 4, 2), u"Zed", u"Talk (Main)", 3, 9, 12);  // no record: ignored
    // The date splits each person's history. Cora's line of 2 April goes to HistoryUpTo, and her
    // line of 1 October goes to HistoryAfter.
    AddPickerHistoryLines(w.records, w.Lines(), Day(2018, 9, 3));
    ASSERT_EQ(w.records[CString(u"Anna")].HistoryUpTo.size(), 2u);
    EXPECT_EQ(w.records[CString(u"Anna")].HistoryUpTo[1].Text, CString(u"Return Visit (Main) [Deleted]"));
    EXPECT_EQ(w.records[CString(u"Cora")].HistoryAfter.size(), 1u);
    EXPECT_EQ(w.records.count(CString(u"Zed")), 0u);

    PickerContext ctx;
    ctx.type = PickerTypeStudent;
    ctx.slot = 1;
    ctx.weekDate = Day(2018, 9, 3);
    // The value 2 marks Dora as this week's assistant, which gives her row the assistant colour
    // below.
    ctx.assignedNames[CString(u"Dora")] = 2;
    std::vector<CString> asked;
    // The callback holds a reference to asked, so asked must live as long as rows are built with
    // this context. It records each name and answers that nothing later exists.
    ctx.hasLaterHistory = [&asked](const CString& name, const COleDateTime&) {
        asked.push_back(name);
        return false;
    };
    PickerFilters f;
    f.Load(PickerTypeStudent, 1);
    // Set after Load, which would overwrite them.
    f.Sister = 1;
    f.Assistant = 1;
    auto rows = BuildPickerRows(w.records, f, ctx, CString(), CString(), std::nullopt);
    ASSERT_EQ(rows.size(), 4u);
    const PickerRow& anna = rows[0];
    // Dates are kept as year, month and day in one number, so 7 May 2018 is 20180507 and a numeric
    // sort is a date sort. 0 means no use.
    EXPECT_EQ(anna.cells[1].data, 20180507);
    EXPECT_TRUE(anna.cells[1].text.ToQString().endsWith(QStringLiteral("Return Visit (Main) [Deleted]")));
    EXPECT_EQ(anna.cells[2].data, 20180305) << "last use as student (not a talk)";
    EXPECT_EQ(anna.cells[3].data, 20180507) << "last use as assistant";
    EXPECT_EQ(anna.cells[4].text, CString(u"5"));
    // Anna's newer line, as an assistant, has 0 for both study numbers, so they are taken from the
    // line of 5 March: 5 and 7.
    EXPECT_EQ(anna.cells[5].text, CString(u"7"));
    EXPECT_TRUE(anna.nextStudyUnsuitable) << "7 does not suit slot 1";
    EXPECT_EQ(anna.lookupImage, 1);
    const PickerRow& cora = rows[2];
    // Her October line is a student part but lies after the week, so it does not count as a last
    // use either.
    EXPECT_EQ(cora.cells[2].data, 0) << "a talk is not a student part of slot 1";
    // Image 2 with bold text marks history after the week; image 1 marks history only up to it.
    EXPECT_EQ(cora.lookupImage, 2);
    EXPECT_TRUE(cora.lookupBold);
    EXPECT_EQ(rows[1].lookupImage, 0) << "no history, no lookup";
    EXPECT_EQ(rows[3].background, kPickerColourAssistant);
    EXPECT_EQ(StripPaletteByte(rows[3].background), 0x0066FF66u);
    // Cora's record already shows later history, and Bert and Dora have no history at all, so none
    // of them needs the callback.
    EXPECT_EQ(asked, std::vector<CString>{CString(u"Anna")}) << "asked only when nothing later is known";

    // Last role: with Student off, Anna (last an assistant) stays, Cora (last a student) goes.
    f.Student = 0;
    rows = BuildPickerRows(w.records, f, ctx, CString(), CString(), std::nullopt);
    std::vector<CString> names;
    for (const auto& r : rows) {
        names.push_back(r.cells[0].text);
    }
    // Bert and Dora have no last role, so switching a role off does not remove them.
    EXPECT_EQ(names, (std::vector<CString>{CString(u"Anna"), CString(u"Bert"), CString(u"Dora")}));
    // Status and name filters.
    f.Student = 1;
    f.Pioneer = 1;
    // Cora alone was added with publisher status 2; the others have 0 or 1.
    rows = BuildPickerRows(w.records, f, ctx, CString(), CString(), std::nullopt);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells[0].text, CString(u"Cora"));
    f.Pioneer = 0;
    // The text is looked for inside the name, so "or" finds both Cora and Dora.
    rows = BuildPickerRows(w.records, f, ctx, CString(u"or"), CString(), std::nullopt);
    EXPECT_EQ(rows.size(), 2u);
}

TEST(StudentPicker, NextStudyPointsThatDoNotSuitTheSlot)
{
    // Several pairs sit on the edges of a range. Slot 0 takes 1 and 17 but not 0 or 18, and slot 8
    // takes 53 but not 54. The same number can suit one slot and not another: 7 is fine for slot 2
    // and wrong for slot 4.
    struct Case
    {
        int slot, next;
        bool unsuitable;
    } const cases[] = {{0, 0, true},  {0, 1, false}, {0, 17, false}, {0, 18, true}, {4, 7, true},  {4, 51, false},
                       {7, 52, true}, {8, 18, true}, {8, 30, true},  {8, 53, false}, {8, 54, true}, {2, 7, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsNextStudyUnsuitable(c.slot, c.next), c.unsuitable) << c.slot << "/" << c.next;
    }
}

TEST(StudentPicker, SortSuggestionsAndCopy)
{
    PickerWorld w;
    PickerContext ctx;
    ctx.type = PickerTypeStudent;
    ctx.slot = 1;
    ctx.weekDate = Day(2018, 9, 3);
    ctx.assignedNames[CString(u"Eve")] = 1;
    std::vector<PickerRow> rows(5);
    const std::pair<const char16_t*, int> data[] = {{u"eva", 20180101}, {u"Adam", 20170101}, {u"Eve", 0}, {u"Bob", 0}, {u"Abe", 0}};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].cells[0].text = data[i].first;
        // Column 2 holds the date of last use; 0 stands for never.
        rows[i].cells[2].data = data[i].second;
    }
    // Build receives only the rows, so this background is what tells it that Eve is already
    // assigned. Apart from it and her name, her row is like Bob's.
    rows[2].background = kPickerColourStudent;
    SortPickerRows(rows, 0, true);
    EXPECT_EQ(rows[0].cells[0].text, CString(u"Abe"));
    EXPECT_EQ(rows[1].cells[0].text, CString(u"Adam"));
    SortPickerRows(rows, 2, false);
    EXPECT_EQ(rows[0].cells[0].text, CString(u"eva"));

    CPickerSuggestions s;
    EXPECT_TRUE(s.Next().IsEmpty()) << "an empty list suggests nobody";
    // The rows arrive sorted by newest use, but Build puts them in an order of its own.
    s.Build(rows);
    // Never used first (by name, ordinal), then the oldest use; the assigned Eve is left out.
    EXPECT_EQ(s.Next(), CString(u"Abe"));
    EXPECT_EQ(s.Next(), CString(u"Bob"));
    EXPECT_EQ(s.Next(), CString(u"Adam"));
    EXPECT_EQ(s.Next(), CString(u"eva"));
    EXPECT_EQ(s.Next(), CString(u"Abe")) << "wraps";
    // Next has just wrapped to the first name, so one step back wraps the other way, to the last.
    EXPECT_EQ(s.Previous(), CString(u"eva"));
    EXPECT_EQ(s.First(), CString(u"Abe"));
    EXPECT_EQ(s.Last(), CString(u"eva"));

    std::array<CString, kPickerColumnCount> headers;
    for (int c = 0; c < kPickerColumnCount; ++c) {
        headers[static_cast<size_t>(c)].Format(u"H%d", c);
    }
    // Only the first row stays, which is eva after the descending sort.
    rows.resize(1);
    rows[0].cells[6].text = u"Lookup";
    // Six columns are copied and the lookup column 6 is left out. The cells give their text and
    // not their data: column 2 holds 20180101 but no text, so it is empty here.
    EXPECT_EQ(PickerCopyText(headers, rows), CString(u"H0\tH1\tH2\tH3\tH4\tH5\r\neva\t\t\t\t\t\r\n"));
}

TEST(StudentPicker, LookupLinesNewestFirstAndLaterOnesBold)
{
    ServicesTestEnvironment env;
    PickerRecord r;
    // Given oldest first, so the expected order proves the sorting. The last number in each entry
    // appears in brackets only from 1 up.
    r.HistoryUpTo = {{Day(2018, 1, 1), CString(u"Talk"), 1, 0, 0},
                     {Day(2018, 2, 5), CString(u"Initial Call"), 1, 0, 4},
                     {Day(2018, 9, 3), CString(u"Demo"), 1, 0, -1},
                     {Day(2018, 10, 1), CString(u"Later"), 1, 0, 2}};
    HistoryLookupInput in;
    in.reference = Day(2018, 9, 3);
    in.recordMode = true;
    in.recordEntries = LookupRecordEntries(r);
    auto lines = BuildHistoryLookupLines(in);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].text.ToQString().endsWith(QStringLiteral(" - Later (2)")));
    EXPECT_TRUE(lines[0].bold);
    EXPECT_FALSE(lines[1].bold) << "the reference date itself is not later";
    EXPECT_TRUE(lines[1].text.ToQString().endsWith(QStringLiteral(" - Demo"))) << "no number below 1";
    EXPECT_TRUE(lines[3].text.ToQString().endsWith(QStringLiteral(" - Talk")));

    // The dates mode wins over a record given as well.
    in.datesMode = true;
    in.dates = {Day(2018, 1, 1), Day(2019, 1, 1)};
    lines = BuildHistoryLookupLines(in);
    ASSERT_EQ(lines.size(), 2u);
    // The reference date of 3 September 2018 still applies, so the 2019 date is bold and the 2018
    // one below it is plain.
    EXPECT_TRUE(lines[0].bold);
    EXPECT_EQ(lines[1].text, Day(2018, 1, 1).Format(VAR_DATEVALUEONLY));

    HistoryLookupInput list;
    list.listMode = true;
    // This input has no reference date set; the bold flag comes with the entry.
    list.listEntries = {{Day(2018, 1, 1), CString(u"one"), 7, true}};
    lines = BuildHistoryLookupLines(list);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].text.ToQString().endsWith(QStringLiteral(" [#7] one")));
    EXPECT_TRUE(lines[0].bold);
    // With no mode chosen there are no lines.
    EXPECT_TRUE(BuildHistoryLookupLines(HistoryLookupInput()).empty());
}

// --- Customised lists -------------------------------------------------------------------------------

TEST(CustomisedLists, CountsBoundTheEntriesAndShrunkListsLeaveStaleKeys)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    {
        // Built before any key is written, so it shows the state of a new profile. Later objects
        // read the keys written below.
        const CCustomisedLists empty;
        for (int l = 0; l < kCustomisedListCount; ++l) {
            EXPECT_EQ(empty.List(l).GetSize(), 0);
        }
        EXPECT_EQ(empty.MethodsEntries(0).size(), 17u) << "the defaults only";
    }
    // The count is 2 but only Material0 exists. The missing key gives an empty entry and does not
    // shorten the list.
    app.WriteProfileInt(kCustomisedListsSection, u"MaterialCount", 2);
    app.WriteProfileString(kCustomisedListsSection, u"Material0", u"Read Acts 2");
    app.WriteProfileInt(kCustomisedListsSection, u"MethodCount", 2);
    app.WriteProfileString(kCustomisedListsSection, u"Method0", u"talk");
    app.WriteProfileString(kCustomisedListsSection, u"Method1", u"Skit");
    app.WriteProfileInt(kCustomisedListsSection, u"ThemeCount", 5);
    for (int i = 0; i < 5; ++i) {
        CString key;
        key.Format(u"Theme%d", i);
        // The key doubles as the value, so a leftover entry can be recognised by its own name
        // later.
        app.WriteProfileString(kCustomisedListsSection, key, key);
    }
    CCustomisedLists lists;
    ASSERT_EQ(lists.m_arrMaterial.GetSize(), 2);
    EXPECT_EQ(lists.m_arrMaterial[0], CString(u"Read Acts 2"));
    EXPECT_TRUE(lists.m_arrMaterial[1].IsEmpty());
    const auto methods = lists.MethodsEntries(0);
    ASSERT_EQ(methods.size(), 18u) << "\"talk\" equals a default but for case";
    EXPECT_EQ(methods.back().text, CString(u"Skit"));
    const auto students = lists.StudentMethodsEntries(0);
    ASSERT_EQ(students.size(), 6u);
    EXPECT_EQ(students[4].data, 2);
    EXPECT_EQ(students[0].data, 1);

    // Saving lowers the count from 5 to 3 and leaves the key Theme4 in place. It does no harm,
    // because reading stops at the count.
    lists.m_arrTheme.SetSize(3);
    lists.SaveLists();
    EXPECT_EQ(app.GetProfileInt(kCustomisedListsSection, u"ThemeCount", -1), 3);
    EXPECT_EQ(app.GetProfileString(kCustomisedListsSection, u"Theme4", u""), CString(u"Theme4")) << "stale, kept";
    const CCustomisedLists reread;
    EXPECT_EQ(reread.m_arrTheme.GetSize(), 3);
}

TEST(CustomisedLists, NotesExpandDateCodesAndMaterialsKeepWhatTheListHolds)
{
    ServicesTestEnvironment env;
    CCustomisedLists lists;
    lists.m_arrNote.Add(CString(u"Schedule from $MA1"));
    lists.m_arrNote.Add(CString(u"Schedule from $MA1"));
    const auto notes = lists.NotesEntries(0, {Day(2025, 3, 3), Day(2025, 4, 27), Day(2025, 3, 12)});
    ASSERT_EQ(notes.size(), 8u) << "six defaults and both entries: notes may repeat";
    EXPECT_EQ(notes[0].text, CString(u"Convention Week"));
    // Indexes 0 to 5 are the defaults, so 6 is the first custom note. The code must have been
    // replaced by text for March, not merely followed by it.
    EXPECT_TRUE(notes[6].text.ToQString().contains(QStringLiteral("Mar"))) << notes[6].text.ToQString().toStdString();
    EXPECT_FALSE(notes[6].text.ToQString().contains(QStringLiteral("$MA1")));

    lists.m_arrMaterial.Add(CString(u"use the sample conversation."));
    lists.m_arrMaterial.Add(CString(u"Own material"));
    // What the list already holds is passed in and comes back first; the user's own entry ends the
    // list.
    const auto materials = lists.MaterialEntries(0, {{CString(u"Already there"), 0}});
    ASSERT_EQ(materials.size(), 5u);
    EXPECT_EQ(materials[0].text, CString(u"Already there"));
    EXPECT_EQ(materials[4].text, CString(u"Own material"));
}

// --- Demonstrations ---------------------------------------------------------------------------------

TEST(Demonstrations, FormLoadsSavesAndChangesKind)
{
    ServicesTestEnvironment env;
    CDemoInfo demos;
    // The items must exist before GetItem or the participant setters are used on them.
    demos.CreateItems();
    demos.Count = 0;
    DemonstrationsForm form;
    form.Load(demos);
    EXPECT_EQ(form.assignmentCount, 1) << "a count of 0 opens with one assignment";

    demos.Count = 2;
    demos.GetItem(0)->ParticipantCount = 4;
    for (int p = 0; p < 4; ++p) {
        CString name;
        name.Format(u"P%d", p);
        demos.SetParticipantName(0, p, name);
        demos.SetParticipantType(0, p, CString(u"Publisher"));
    }
    form.Load(demos);
    EXPECT_EQ(form.assignmentCount, 2);
    // The form keeps a list index, one less than the number of participants: 4 is held as 3, and
    // saving turns index 0 back into a count of 1.
    EXPECT_EQ(form.assignments[0].participantIndex, 3);
    const CStringArray roles = DemonstrationRoleEntries(CStringArray());
    // Assignment 0 gets kind 1, which has a single participant, the interviewee. Its role is
    // refilled, while the names are left alone.
    form.ApplyType(0, 1, roles);
    EXPECT_EQ(form.assignments[0].participantIndex, 0);
    EXPECT_EQ(form.assignments[0].roles[0], CString(u"Interviewee"));
    EXPECT_EQ(form.assignments[0].names[3], CString(u"P3")) << "names stay for when participants come back";
    EXPECT_TRUE(form.IsParticipantEnabled(0, 0));
    EXPECT_FALSE(form.IsParticipantEnabled(0, 1));
    // Assignments count from 0, so index 2 would be a third one, beyond the count of 2.
    EXPECT_FALSE(form.IsAssignmentEnabled(2));
    form.ApplyType(1, 0, roles);
    EXPECT_EQ(form.assignments[1].roles[1], CString(u"Householder"));

    CDemoInfo out;
    out.CreateItems();
    form.Save(out);
    EXPECT_EQ(out.Count, 2);
    EXPECT_EQ(out.GetItem(0)->Kind, 1);
    EXPECT_EQ(out.GetItem(0)->ParticipantCount, 1);
    // The name of a participant beyond the saved count of 1 is written as well, so it survives
    // closing the dialog.
    EXPECT_EQ(out.GetItem(0)->ParticipantNames[3], CString(u"P3"));
    EXPECT_EQ(out.GetItem(1)->ParticipantCount, 2);
}

TEST(Demonstrations, RoleListAndHistoryLinesAreWithoutDuplicates)
{
    ServicesTestEnvironment env;
    CStringArray custom;
    // Equal to a default role except for case, so of the two custom roles only Narrator is added.
    custom.Add(CString(u"publisher"));
    custom.Add(CString(u"Narrator"));
    const CStringArray roles = DemonstrationRoleEntries(custom);
    ASSERT_EQ(roles.GetSize(), 6);
    EXPECT_EQ(roles[5], CString(u"Narrator"));

    CDemonstrationHistory h;
    COleDateTime a = Day(2024, 5, 6);
    COleDateTime b = a;
    // The date counts in days, so this is 0.000002 * 86400, about 0.17 seconds. Such a small
    // difference must not make a second entry.
    b.m_dt += 0.000002;  // a fraction of a second later
    h.AddHistoryEntry(a, CString(u"Ann"), CString(u"Publisher"));
    h.AddHistoryEntry(b, CString(u"Ann"), CString(u"Publisher"));
    h.AddHistoryEntry(a, CString(u"Ann"), CString(u"Householder"));
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    h.AddHistoryEntry(invalid, CString(u"Ann"), CString(u"Publisher"));
    h.AddHistoryEntry(invalid, CString(u"Ann"), CString(u"Publisher"));
    // The first Publisher line, the Householder line and the two invalid ones make 4; the line
    // with the shifted date is merged into the first.
    EXPECT_EQ(h.GetCount(), 4u) << "an invalid date never equals";
    EXPECT_EQ(h.Lines()[0]->Kind, 7u);
}

}  // namespace assign_dialogs_core_test
