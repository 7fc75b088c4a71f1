// Import of duty assignments into the rota, cell by cell: from the midweek editor's history, from the
// duty history and from both CSV forms; only the ticked rows, never a read-only, merged or hidden
// cell, never a column the mapping names wrongly.
#include "rota/editor/core/DutyImport.h"

#include "platform/kit/CsvReader.h"
#include "services/ServicesTestSupport.h"

#include "rota/editor/core/RotaHistoryTestRota.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <tinyxml2.h>

namespace duty_import_test {

using rota_history_test::MakeRota;

// Runs the four importers against a small rota with four data rows and compares the whole grid
// afterwards, so a write to a wrong cell shows up as well as a missing one. A test parses its
// source and a JSON mapping, prepares cells that must survive or be overwritten, imports, and then
// checks the texts, the log and the modified state. The CSV tests hold a scoped date locale,
// because the meaning of their dates depends on it. Row flags are counted from the first data row,
// so flag 0 stands for row 1.
class ScopedDateLocale
{
public:
    // The old locale is saved in the initialiser list, which runs before the body replaces it.
    explicit ScopedDateLocale(const char* name) : m_old(GetUserDateLocale()) { SetUserDateLocale(QLocale(name)); }
    // Runs even when a failed ASSERT leaves the test early, so the changed locale cannot affect
    // the tests that follow.
    ~ScopedDateLocale() { SetUserDateLocale(m_old); }

private:
    QLocale m_old;
};

FieldMappingJson Mapping(const char* json)
{
    FieldMappingJson mapping;
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
    // After a parse failure the test goes on with whatever the mapping then holds.
    EXPECT_TRUE(ParseFieldMapping(QByteArray(json), mapping)) << json;
    return mapping;
}

// The texts of the cells, one row a line: "col=text" for every non-empty duty cell.
std::vector<std::string> Cells(const CDutyRota& rota)
{
    std::vector<std::string> rows;
    // Starts behind the heading row, and the column loop starts behind the date column. A change
    // to a date is therefore invisible in the result, which is why some tests compare the date
    // cell separately.
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        std::string line;
        for (int c = 1; c < rota.GetColumnCount(); ++c)
            if (!rota.GetItemText(r, c).IsEmpty())
                line += (line.empty() ? "" : " ") + std::to_string(c) + "=" + rota.GetItemText(r, c).ToQString().toStdString();
        // Rows without text are added as empty strings, so entry i of the result is always row i +
        // 1.
        rows.push_back(line);
    }
    return rows;
}

// GoogleTest builds a new fixture for each test, so no test sees the cells another one wrote.
// Members are created in the order they are declared: the environment exists before MakeRota runs
// and is destroyed after the rota.
class DutyImportTest : public ::testing::Test
{
protected:
    ServicesTestEnvironment m_env;
    CDutyRota m_rota = MakeRota();
    const std::vector<bool> m_all{true, true, true, true};
};

TEST_F(DutyImportTest, MappingRecordsAndTargets)
{
    // Apart from the first and third records, each one is there to lose: a duplicate in other
    // case, one not included, the date column, a column past the end, a column number given as
    // text, and one whose column is hidden below.
    const FieldMappingJson mapping = Mapping(R"({"FieldMapping": [
        {"LinksTo": "Sound", "ColumnIndex": 1, "Include": true},
        {"LinksTo": "SOUND", "ColumnIndex": 2, "Include": true},
        {"LinksToIndex": 12, "ColumnIndex": 7, "Include": true},
        {"LinksTo": "Off", "ColumnIndex": 2, "Include": false},
        {"LinksTo": "Date", "ColumnIndex": 0, "Include": true},
        {"LinksTo": "Far", "ColumnIndex": 99, "Include": true},
        {"LinksTo": "Text", "ColumnIndex": "2", "Include": true},
        {"LinksTo": "Hidden", "ColumnIndex": 8, "Include": true}]})");
    m_rota.SetColumnHidden(8, true);
    EXPECT_EQ(MappedTargetColumn(m_rota, FindMappingRecord(mapping, "LinksTo", CString(u"sound"))), 1) << "the first match, case ignored";
    // The JSON holds the number 12 while the search is for the text "12"; a numeric field has to
    // match its written form.
    EXPECT_EQ(MappedTargetColumn(m_rota, FindMappingRecord(mapping, "LinksToIndex", CString(u"12"))), 7);
    // "Missing" has no record at all, so the empty search result goes straight into
    // MappedTargetColumn, which must answer -1 for it too.
    for (const char16_t* name : {u"Off", u"Date", u"Far", u"Text", u"Hidden", u"Missing"})
        EXPECT_EQ(MappedTargetColumn(m_rota, FindMappingRecord(mapping, "LinksTo", CString(name))), -1)
            << CString(name).ToQString().toStdString();
    // A FieldMapping that is not an array still parses, as Mapping checks, but yields no record.
    EXPECT_FALSE(FindMappingRecord(Mapping(R"({"FieldMapping": 3})"), "LinksTo", CString(u"Sound")));
}

TEST_F(DutyImportTest, MidweekHistoryFillsTheMeetingsOfItsWeeks)
{
    tinyxml2::XMLDocument history;
    // The week elements are named by their Monday. W20241230 covers 1 and 5 January, which are
    // rows 1 and 2; W20250106 covers rows 3 and 4; W20250113 lies behind the last row.
    ASSERT_EQ(history.Parse(R"(<AssignmentHistory>
        <W20241230><Chairman>Cal</Chairman><PrayerOpen>Pat</PrayerOpen><PrayerClose>Pc</PrayerClose>
          <PublicTalkInfo><PublicTalkSpeaker>Sam</PublicTalkSpeaker><WatchtowerReader>Rob</WatchtowerReader></PublicTalkInfo></W20241230>
        <W20250106 MidweekMeeting="false"><Chairman>No</Chairman><PublicTalkInfo><PublicTalkSpeaker>No</PublicTalkSpeaker></PublicTalkInfo></W20250106>
        <W20250113><Chairman>Out</Chairman></W20250113>
        <W20250106/>
      </AssignmentHistory>)"),
              tinyxml2::XML_SUCCESS);
    // Chairman -> Sound 1, opening prayer not included, CBS reader (missing in the week) -> Mike 1,
    // speaker -> Door, Watchtower reader -> WT Reader, closing prayer -> the date column (refused).
    const FieldMappingJson mapping = Mapping(R"({"FieldMapping": [
        {"Column": "Sound 1", "ColumnIndex": 1, "Include": true, "LinksToIndex": 3},
        {"Column": "Sound 2", "ColumnIndex": 2, "Include": false, "LinksToIndex": 4},
        {"Column": "Mike 1", "ColumnIndex": 7, "Include": true, "LinksToIndex": 7},
        {"Column": "Door", "ColumnIndex": 19, "Include": true, "LinksToIndex": 12},
        {"Column": "WT Reader", "ColumnIndex": 20, "Include": true, "LinksToIndex": 16},
        {"Column": "Date", "ColumnIndex": 0, "Include": true, "LinksToIndex": 5}]})");
    m_rota.SetItemText(1, 2, u"Old2");
    // The mapped reader is missing from this week, so the import must empty the cell instead of
    // leaving the old name.
    m_rota.SetItemText(1, 7, u"Gone");
    // Must survive both elements of the week of 6 January: the first is marked as having no
    // midweek meeting, and the second has no content, which clears nothing.
    m_rota.SetItemText(3, 1, u"Wk2");
    m_rota.SetItemText(2, 20, u"Excl");
    m_rota.SetItemState(2, 20, RotaCellReadOnly);
    const CString date = m_rota.GetItemText(1, 0);
    const DutyImportOutcome outcome = ImportMidweekHistory(m_rota, history, mapping, m_all);
    // Row 4 stays empty although the flagged week names a speaker: MidweekMeeting="false" drops
    // the weekend items of that week as well.
    EXPECT_EQ(Cells(m_rota), (std::vector<std::string>{"1=Cal 2=Old2", "19=Sam 20=Excl", "1=Wk2", ""}));
    // Cal, Sam and the emptied Mike 1 cell make three. Clearing a name counts as a write; the
    // refused read-only and date cells do not.
    EXPECT_EQ(outcome.nCellsWritten, 3);
    EXPECT_EQ(m_rota.GetItemText(1, 0), date);
    EXPECT_TRUE(m_rota.IsModified());
    EXPECT_TRUE(m_rota.GetItemState(1, 1) & RotaCellModified);

    // One meeting a week: both meetings' items on the row, and still only on the ticked rows.
    CDutyRota weekly = MakeRota();
    // Row 1 now takes the midweek chairman together with the weekend speaker and reader. Row 2
    // lies in the same week but is not ticked, so it stays empty.
    weekly.m_nReportMode = 1;
    ImportMidweekHistory(weekly, history, mapping, {true, false, true, true});
    EXPECT_EQ(Cells(weekly), (std::vector<std::string>{"1=Cal 19=Sam 20=Rob", "", "", ""}));

    tinyxml2::XMLDocument other;
    ASSERT_EQ(other.Parse("<Something/>"), tinyxml2::XML_SUCCESS);
    // A document with another root element is no history: nothing is written, even with every row
    // ticked.
    EXPECT_EQ(ImportMidweekHistory(weekly, other, mapping, m_all).nCellsWritten, 0);
}

TEST_F(DutyImportTest, DutyHistoryMatchesDateScheduleTypeAndDuty)
{
    tinyxml2::XMLDocument history;
    // Index and IndexType together name a duty, so "Wrong", with the right number but another
    // type, must not reach Sound 1. An entry without a Template counts as template 0, as the one
    // for 5 January shows.
    ASSERT_EQ(history.Parse(R"(<DutyAssignmentHistory xmlns="urn:x"><DutyAssignments>
        <DutyAssignmentEntry Template="0" Date="2025-01-01"><Assignment Index="1" IndexType="CustomFixed">Wrong</Assignment>
          <Assignment Index="1" IndexType="Fixed">Al</Assignment><Assignment Index="3" IndexType="Custom">Zoë</Assignment>
          <Assignment Index="7" IndexType="Fixed">NotMapped</Assignment></DutyAssignmentEntry>
        <DutyAssignmentEntry Template="1" Date="2025-01-05"><Assignment Index="1" IndexType="Fixed">OtherType</Assignment></DutyAssignmentEntry>
        <DutyAssignmentEntry Date="2025-01-05"><Assignment Index="11" IndexType="CustomFixed">Di</Assignment>
          <Assignment Index="2" IndexType="Bogus">X</Assignment><Assignment Index="19" IndexType="Custom"/></DutyAssignmentEntry>
        <DutyAssignmentEntry Date="2025-01-08"><Assignment Index="1" IndexType="Fixed">Merged</Assignment></DutyAssignmentEntry>
        <DutyAssignmentEntry Date="2025-01-12"><Assignment Index="1" IndexType="Fixed">Unticked</Assignment></DutyAssignmentEntry>
      </DutyAssignments></DutyAssignmentHistory>)"),
              tinyxml2::XML_SUCCESS);
    const FieldMappingJson mapping = Mapping(R"({"FieldMapping": [
        {"Column": "Sound 1", "ColumnIndex": 1, "Include": true}, {"Column": "Sound 2", "ColumnIndex": 2, "Include": true},
        {"Column": "Mike 1", "ColumnIndex": 7, "Include": false}, {"Column": "Door", "ColumnIndex": 19, "Include": true},
        {"Column": "WT Reader", "ColumnIndex": 20, "Include": true}]})");
    HistoryColumnMap columns;
    BuildHistoryColumnMap(m_rota, columns, mapping);
    // A rota column leads to a pair of duty index and index type, where 0 is Fixed, 1 is
    // CustomFixed and 2 is Custom. Column 19 thus looks for Index 3 of type Custom. Column 7 is
    // absent because its record is not included.
    EXPECT_EQ(columns, (HistoryColumnMap{{1, {1, 0}}, {2, {2, 0}}, {19, {3, 2}}, {20, {11, 1}}}));

    // The 5 January entry has index 2 only with an unknown type. That must not be taken for Fixed,
    // and a duty the entry lacks leaves the cell as it was, unlike in the midweek import.
    m_rota.SetItemText(2, 2, u"Kept");
    // The merged row shows its event text in column 1, the very cell the 8 January entry would
    // write to.
    m_rota.MergeSpecialEventRow(3, RowSpecialEvent, u"Assembly");
    ImportDutyHistory(m_rota, history, mapping, {true, true, true, false}, 0);
    EXPECT_EQ(Cells(m_rota), (std::vector<std::string>{"1=Al 19=Zoë", "2=Kept 20=Di", "1=Assembly", ""}));

    CDutyRota otherType = MakeRota();
    // Asking for type 1 leaves just the entry with Template="1". The entries without a Template
    // are skipped this time, so rows 3 and 4 stay empty.
    ImportDutyHistory(otherType, history, mapping, m_all, 1);
    EXPECT_EQ(Cells(otherType), (std::vector<std::string>{"", "1=OtherType", "", ""}));

    // Each missing level has its own message, and an import that stops there must not mark the
    // rota as modified.
    struct Broken
    {
        const char* xml;
        const char16_t* log;
    };
    const Broken broken[] = {
        {"<Other/>", u"Could not find DutyAssignmentHistory element."},
        {"<DutyAssignmentHistory><Other/></DutyAssignmentHistory>", u"Could not find DutyAssignments element."},
    };
    for (const Broken& b : broken) {
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(b.xml), tinyxml2::XML_SUCCESS);
        CDutyRota untouched = MakeRota();
        const DutyImportOutcome outcome = ImportDutyHistory(untouched, doc, mapping, m_all, 0);
        EXPECT_EQ(outcome.strLog, CString(b.log));
        EXPECT_FALSE(untouched.IsModified());
    }
}

TEST_F(DutyImportTest, HistoryValuesThatDoNotReadLeaveTheirRowsAndAreNamed)
{
    // Guessed, "yes" was a meeting held, "x" template 0 and "one" duty 0 of another column.
    struct Case
    {
        const char* name;
        std::string xml;
        bool midweek;
        std::vector<std::string> cells;
        std::vector<const char*> logged;
    };
    // Placed behind the three unreadable entries and aimed at row 4, so it also proves that the
    // import carries on after an error.
    const std::string wanted = R"(<DutyAssignmentEntry Date="2025-01-12" Template="0"><Assignment Index="1" IndexType="Fixed">Al</Assignment></DutyAssignmentEntry>)";
    const Case cases[] = {
        {"meeting flag",
         R"(<AssignmentHistory><W20241230 MidweekMeeting="yes"><Chairman>Cal</Chairman></W20241230>
            <W20250106 MidweekMeeting="false"><Chairman>No</Chairman></W20250106>
            <W20250106 MidweekMeeting="1"><Chairman>Ok</Chairman></W20250106></AssignmentHistory>)",
         true, {"1=Old", "1=Old", "1=Ok", "1=Old"}, {"\"yes\" of MidweekMeeting in <W20241230> on line 1"}},
        {"template, duty number and day",
         R"(<DutyAssignmentHistory><DutyAssignments>
            <DutyAssignmentEntry Date="2025-01-01" Template="x"><Assignment Index="1" IndexType="Fixed">T</Assignment></DutyAssignmentEntry>
            <DutyAssignmentEntry Date="2025-01-05"><Assignment Index="one" IndexType="Fixed">I</Assignment></DutyAssignmentEntry>
            <DutyAssignmentEntry Date="2025-01-8x" Template="0"><Assignment Index="1" IndexType="Fixed">D</Assignment></DutyAssignmentEntry>
            )" + wanted + "</DutyAssignments></DutyAssignmentHistory>",
         false, {"1=Old", "1=Old", "1=Old", "1=Al"},
         {"\"x\" of Template in <DutyAssignmentEntry> on line 2", "\"one\" of Index in <Assignment> on line 3",
          "\"2025-01-8x\" of Date in <DutyAssignmentEntry> on line 4"}},
    };
    const FieldMappingJson mapping = Mapping(R"({"FieldMapping": [
        {"Column": "Sound 1", "ColumnIndex": 1, "Include": true, "LinksToIndex": 3}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tinyxml2::XMLDocument history;
        ASSERT_EQ(history.Parse(c.xml.c_str()), tinyxml2::XML_SUCCESS);
        CDutyRota rota = MakeRota();
        // Text in every row makes both kinds of mistake visible: a wrongly written name and a
        // wrongly cleared cell.
        for (int r = 1; r < rota.GetDataRowEnd(); ++r)
            rota.SetItemText(r, 1, u"Old");
        const DutyImportOutcome outcome = c.midweek ? ImportMidweekHistory(rota, history, mapping, m_all)
                                                    : ImportDutyHistory(rota, history, mapping, m_all, 0);
        EXPECT_EQ(Cells(rota), c.cells);
        const QString log = outcome.strLog.ToQString();
        for (const char* text : c.logged)
            EXPECT_TRUE(log.contains(QString::fromUtf8(text))) << log.toStdString() << "\nlacks " << text;
        // Counting the prefix catches surplus messages, which the search for the expected texts
        // alone would let through.
        EXPECT_EQ(log.count(QStringLiteral("ERROR: ")), static_cast<int>(c.logged.size())) << log.toStdString();
    }
}

TEST_F(DutyImportTest, CsvOfOneLinePerAssignment)
{
    // Day before month: 05/01/2025 has to be 5 January, row 2. Read month first it would be 1 May
    // and match no row.
    ScopedDateLocale british("en_GB");
    CCsvTable table;
    // Two lines name snd for 1 January, and the later one wins, so Al2 replaces Al. The lines are
    // out of date order on purpose, to show that the order of the file decides.
    ASSERT_TRUE(table.LoadData("Date,Type,Person\n"
                               "05/01/2025,snd,Bo\n"
                               "not a date,snd,X\n"
                               "01/01/2025,snd,Al\n"
                               "01/01/2025,door,Cy\n"
                               "01/01/2025,snd,Al2\n"
                               "08/01/2025,snd,Merged\n"
                               "12/01/2025,snd,Unticked\n"
                               "01/01/2025,date,Bad\n"
                               "32/13/2025,snd,Y\n"));
    // Type codes match without regard to case, "SND" against "snd". The third record points at the
    // date column, so the "Bad" line must be refused without touching the date.
    const FieldMappingJson mapping = Mapping(R"({"FieldMapping": [
        {"ColumnIndex": 1, "Include": true, "LinksToType": "SND", "LinksTo": "Sound"},
        {"ColumnIndex": 19, "Include": true, "LinksToType": "door"},
        {"ColumnIndex": 0, "Include": true, "LinksToType": "date"}]})");
    // Bo is meant for this cell. Row 2 comes out empty because the cell is read-only, not because
    // its date failed to match.
    m_rota.SetItemState(2, 1, RotaCellReadOnly);
    m_rota.MergeSpecialEventRow(3, RowSpecialEvent, u"Assembly");
    const CString date = m_rota.GetItemText(1, 0);
    const DutyImportOutcome outcome = ImportCsvByPerson(m_rota, table, {true, true, true, false}, mapping);
    EXPECT_EQ(Cells(m_rota), (std::vector<std::string>{"1=Al2 19=Cy", "", "1=Assembly", ""}));
    EXPECT_EQ(m_rota.GetItemText(1, 0), date);
    // The numbers are the lines of the file, whatever the order of the dates.
    EXPECT_EQ(outcome.strLog, CString(u"ERROR: #3 Unable to parse the [Date] field.\r\n"
                                      u"ERROR: #10 Unable to parse the [Date] field.\r\n"));

    CCsvTable noPerson;
    ASSERT_TRUE(noPerson.LoadData("Date,Type\n01/01/2025,snd\n"));
    // Without a Person column there is nothing to import, and the log has to say so.
    EXPECT_FALSE(ImportCsvByPerson(m_rota, noPerson, m_all, mapping).strLog.IsEmpty());
}

TEST_F(DutyImportTest, CsvOfOneLinePerDate)
{
    ScopedDateLocale british("en_GB");
    CCsvTable table;
    // The columns stand in another order than the rota's.
    ASSERT_TRUE(table.LoadData("Mike,Date,Sound\n"
                               "M4,12/01/2025,S4\n"
                               "M1,1/1/2025,S1\n"
                               "x,31/31/2025,y\n"
                               "M2,05/01/2025,S2\n"
                               "M1b,01/01/2025,\n"));
    const FieldMappingJson mapping = Mapping(R"({"FieldMapping": [
        {"Column": "Sound 1", "ColumnIndex": 1, "Include": true, "LinksTo": "Sound"},
        {"Column": "Mike 1", "ColumnIndex": 7, "Include": true, "LinksTo": "mike"},
        {"Column": "Sound 2", "ColumnIndex": 2, "Include": false, "LinksTo": "Date"}]})");
    // Row 2 is not ticked, so the line for 5 January leaves no trace and no error either: only
    // dates that cannot be read are logged.
    const DutyImportOutcome outcome = ImportCsvByColumn(m_rota, table, {true, false, true, true}, mapping);
    // The later line of 1 January empties Sound 1 again: it says nobody.
    EXPECT_EQ(Cells(m_rota), (std::vector<std::string>{"7=M1b", "", "", "1=S4 7=M4"}));
    EXPECT_EQ(outcome.strLog, CString(u"ERROR: #4 Unable to parse the [Date] field.\r\n"));

    m_rota.SetColumnHidden(7, true);
    CCsvTable again;
    // M4 from the first import is still in the now hidden column 7, so "New" would show if it were
    // written; T4 replacing S4 proves the line itself was imported.
    ASSERT_TRUE(again.LoadData("Date,Mike,Sound\n12/01/2025,New,T4\n"));
    ImportCsvByColumn(m_rota, again, m_all, mapping);
    EXPECT_EQ(Cells(m_rota)[3], "1=T4 7=M4") << "a hidden column is no target";

    CCsvTable noDate;
    ASSERT_TRUE(noDate.LoadData("When,Sound\n01/01/2025,A\n"));
    EXPECT_FALSE(ImportCsvByColumn(m_rota, noDate, m_all, mapping).strLog.IsEmpty());
}

}  // namespace duty_import_test
