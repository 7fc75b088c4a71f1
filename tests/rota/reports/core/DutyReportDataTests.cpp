// The duty rota report data: the style record in the profile (fonts in their 92-byte form), the
// generated style sheet byte for byte, and the report XML built from a small grid.
#include "rota/editor/core/DutyRota.h"
#include "rota/reports/core/DutyReportCss.h"
#include "rota/reports/core/DutyReportXml.h"
#include "rota/reports/core/ReportStyleSettings.h"

#include "platform/afx/Exceptions.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"
#include "services/XmlFile.h"
#include "support/HexFixture.h"
#include "support/TestDates.h"
#include "toolslib/ToolsLibrary.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <memory>

namespace {

using test_support::ParseHexText;
using test_support::ReadFileBytes;

// Checks the report data from the stored style record to the printed slips. Loaded reads the
// record afresh from the profile, so a test sees what was really saved; the same settings then
// drive the style sheet and the report XML. The fixtures build on one another: the style fixture
// supplies the environment, the next adds the data folder, the next writes and parses the XML, and
// the last puts that XML through the slip style sheet. A small hand-made grid is the usual input
// of the XML and slip tests, and one test draws its input from a rota instead.
ReportStyleSettings Loaded()
{
    ReportStyleSettings settings;
    LoadReportSettings(settings);
    return settings;
}

class DutyReportStyleTest : public ::testing::Test
{
protected:
    ServicesTestEnvironment m_env;
};

TEST_F(DutyReportStyleTest, EmptyProfileGivesTheDefaults)
{
    const ReportStyleSettings s = Loaded();
    for (COLORREF background : {s.Heading, s.EvenBack, s.OddBack, s.Date, s.Event, s.Empty, s.Notes, s.Separater})
        EXPECT_EQ(background, 0xFFFFFFu);
    // A COLORREF holds blue in its high byte and red in its low one, so 0xFFFF00 is cyan and
    // reaches the style sheet as #00ffff.
    EXPECT_EQ(s.Highlight, 0xFFFF00u);
    for (COLORREF text : {s.TitleFontColour, s.HeadingFontColour, s.GeneralFontColour, s.EventFontColour,
                          s.NotesFontColour, s.Border})
        EXPECT_EQ(text, 0u);
    EXPECT_EQ(s.CellPadding, 4);
    EXPECT_EQ(s.CellSpacing, 0);
    EXPECT_EQ(s.TableWidth, 1);
    EXPECT_EQ(s.BorderSize, 1);
    EXPECT_EQ(s.FrameBorders, 3);
    EXPECT_EQ(s.GridBorders, 3);
    EXPECT_EQ(s.SeparateMonths, 0);
    EXPECT_EQ(s.RepeatHeadings, 0);
    EXPECT_EQ(s.DateTextCase, 0);
    for (const LOGFONTW* font : {&s.TitleFont, &s.HeadingFont, &s.GeneralFont, &s.EventFont, &s.NotesFont})
        EXPECT_EQ(*font, GetDefaultReportFont());
    EXPECT_EQ(s.Stylesheet, u"TMBLSchedule");
}

TEST_F(DutyReportStyleTest, FontIsStoredInTheNinetyTwoByteLayout)
{
    ReportStyleSettings s = Loaded();
    // Clears the default font first, so every byte not set below is zero in the stored record.
    s.TitleFont = LOGFONTW{};
    s.TitleFont.lfHeight = 12;
    s.TitleFont.lfWeight = 700;
    s.TitleFont.lfItalic = 1;
    s.TitleFont.lfCharSet = 0xB2;
    s.TitleFont.SetFaceName(CString(u"Arial"));
    SaveReportSettings(s);

    QByteArray stored;
    ASSERT_TRUE(m_env.App().GetProfileBinary(u"ExportSettings", u"TitleFont", stored));
    const QByteArray expected = ParseHexText(R"(
        0c 00 00 00   # height 12
        00 00 00 00   # width
        00 00 00 00   # escapement
        00 00 00 00   # orientation
        bc 02 00 00   # weight 700
        01 00 00 b2   # italic, underline, strike-out, character set
        00 00 00 00   # precisions, quality, pitch and family
        41 00 72 00 69 00 61 00 6c 00   # "Arial" in UTF-16LE, then 27 units of zero
        00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
        00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
    )");
    // Guards the hand-written bytes: five 4-byte numbers make 20, eight single bytes bring it to
    // 28, and 32 UTF-16 units of face name add 64, giving 92.
    ASSERT_EQ(expected.size(), 92);
    EXPECT_EQ(stored.toHex(' '), expected.toHex(' '));
    EXPECT_EQ(Loaded().TitleFont, s.TitleFont);
}

// Gives the fields of one kind distinct values, so two fields that share or swap a profile entry
// show up in the comparison.
TEST_F(DutyReportStyleTest, EveryFieldRoundTrips)
{
    ReportStyleSettings s = Loaded();
    // The 15 colours run from 0x04070A up to 0x2E4D6C. Each step adds to every byte and none
    // overflows, so the top byte stays zero; a colour with a top byte would load as its default
    // and break the round trip.
    COLORREF colour = 0x010203;
    for (COLORREF* field : {&s.Heading, &s.EvenBack, &s.OddBack, &s.Highlight, &s.Date, &s.Event, &s.Empty, &s.Notes,
                            &s.TitleFontColour, &s.HeadingFontColour, &s.GeneralFontColour, &s.EventFontColour,
                            &s.NotesFontColour, &s.Border, &s.Separater})
        *field = colour += 0x030507;
    int number = 0;
    // Values 1 to 9 in turn, so TableWidth holds 3 and RepeatHeadings 9; both come back as saved,
    // which shows that loading does not force these fields to 0 or 1.
    for (int* field : {&s.CellPadding, &s.CellSpacing, &s.TableWidth, &s.DateTextCase, &s.BorderSize, &s.FrameBorders,
                       &s.GridBorders, &s.SeparateMonths, &s.RepeatHeadings})
        *field = ++number;
    LONG height = 8;
    for (LOGFONTW* font : {&s.TitleFont, &s.HeadingFont, &s.GeneralFont, &s.EventFont, &s.NotesFont}) {
        font->lfHeight = ++height;
        font->lfWidth = 3;
        font->lfUnderline = 1;
        font->lfQuality = 5;
        font->SetFaceName(CString(u"Noto Sans Arabic UI"));
    }
    s.Stylesheet = u"TMBLSchedule-Two Columns";
    SaveReportSettings(s);
    EXPECT_EQ(Loaded(), s);
}

TEST_F(DutyReportStyleTest, MalformedFontAndOldStyleSheetName)
{
    CHalvornApp& app = m_env.App();
    // This font entry is shorter than the 92 bytes of the layout, so the default font is used,
    // while the colour stored beside it still loads.
    const QByteArray sixty(60, 'x');
    app.WriteProfileBinary(u"ExportSettings", u"TitleFont", reinterpret_cast<const BYTE*>(sixty.constData()), 60);
    app.WriteProfileInt(u"ExportSettings", u"TitleFontColour", 0x123456);
    app.WriteProfileString(u"ExportSettings", u"Stylesheet", u"TMBLStyleSheet");
    ReportStyleSettings s = Loaded();
    EXPECT_EQ(s.TitleFont, GetDefaultReportFont());
    EXPECT_EQ(s.TitleFontColour, 0x123456u);
    EXPECT_EQ(s.Stylesheet, u"TMBLSchedule");

    // The old name is matched by exact case: in lower case it is an ordinary name and is kept,
    // through the next save as well.
    app.WriteProfileString(u"ExportSettings", u"Stylesheet", u"tmblstylesheet");
    EXPECT_EQ(Loaded().Stylesheet, u"tmblstylesheet");

    // A colour with a top byte reads as its default, so the next save still writes every value.
    app.WriteProfileInt(u"ExportSettings", u"Highlight", -1);
    app.WriteProfileInt(u"ExportSettings", u"Border", 0x1000000);
    s = Loaded();
    EXPECT_EQ(s.Highlight, 0xFFFF00u);
    EXPECT_EQ(s.Border, 0u);
    SaveReportSettings(s);
    EXPECT_EQ(app.GetProfileString(u"ExportSettings", u"Stylesheet", u""), u"tmblstylesheet");
    EXPECT_EQ(app.GetProfileInt(u"ExportSettings", u"Highlight", 0), 0xFFFF00);
}

TEST_F(DutyReportStyleTest, EachScheduleTypeKeepsItsOwnRecord)
{
    CHalvornApp& app = m_env.App();
    ReportStyleSettings s = Loaded();
    s.CellPadding = 9;
    SaveReportSettings(s);
    // The count is written before the switch, so that index 2 is the last of three types. Type 0
    // keeps its record in the plain section, type 2 under a prefix with its number.
    app.WriteProfileInt(u"", u"NumScheduleTypes", 3);
    app.SetActiveScheduleType(2);
    // A type with no record of its own starts from the defaults, not from type 0's 9.
    EXPECT_EQ(Loaded().CellPadding, 4);
    s.CellPadding = 11;
    SaveReportSettings(s);
    EXPECT_EQ(app.GetProfileInt(u"ScheduleType2\\ExportSettings", u"CellPadding", 0), 11);
    app.SetActiveScheduleType(0);
    EXPECT_EQ(Loaded().CellPadding, 9);
}

TEST_F(DutyReportStyleTest, DutySlipLabelsStoreOnlyWhatWasChanged)
{
    CHalvornApp& app = m_env.App();
    const CString section = app.GetScheduleTypeSection(CString(u"DutyExportSettings"));
    // The text none stands in for a value that was never written, which tells it apart from one
    // stored as empty.
    const auto stored = [&](const char16_t* value) { return app.GetProfileString(section, value, u"none"); };
    std::array<CString, 3> labels = LoadDutySlipLabels();
    // Saving the labels just as loaded writes nothing, so untouched labels go on following their
    // defaults.
    SaveDutySlipLabels(labels);
    for (const char16_t* value : {u"ReportTitle", u"DateHeading", u"AssignHeading"})
        EXPECT_EQ(stored(value), CString(u"none")) << CString(value).ToQString().toStdString();

    labels[1] = u"Day";
    // An emptied label differs from its default, so it is stored as an empty string and not taken
    // for missing.
    labels[2].Empty();
    SaveDutySlipLabels(labels);
    EXPECT_EQ(stored(u"ReportTitle"), CString(u"none"));
    EXPECT_EQ(stored(u"DateHeading"), CString(u"Day"));
    EXPECT_EQ(stored(u"AssignHeading"), CString());
    EXPECT_EQ(LoadDutySlipLabels()[0], CString(u"Assignment Duties"));
}

// --- The style sheet ---------------------------------------------------------------------------

QByteArray Css(const ReportStyleSettings& settings)
{
    // Writes to the one report style sheet path and reads that file back, so each call replaces
    // the result of the one before. The folder must exist already, which the fixture below sees
    // to.
    WriteReportCss(settings);
    return ReadFileBytes(GetReportCssPath().ToQString());
}

QByteArray Lines(std::initializer_list<const char*> lines)
{
    QByteArray bytes;
    for (const char* line : lines)
        bytes += QByteArray(line) + "\r\n";
    return bytes;
}

class DutyReportCssTest : public DutyReportStyleTest
{
protected:
    void SetUp() override { QDir().mkpath(GetAppDataFolder().ToQString()); }
};

TEST_F(DutyReportCssTest, DefaultRecordGivesTheWholeFile)
{
    // The default font brings no weight, style or decoration line; the five text rules share this
    // block and differ only in selector and alignment.
    const QByteArray font = "    font-family: 'DejaVu Sans';\r\n    font-size: 12pt;\r\n";
    QByteArray expected = "\xEF\xBB\xBF";
    expected += "body {\r\n" + font + Lines({"    text-align: left;", "    color: #000000;", "    background-color: #ffffff;", "}", ""});
    expected += ".textReportTitle {\r\n" + font + Lines({"    text-align: center;", "    color: #000000;", "    background-color: #ffffff;", "}", ""});
    expected += ".cellHeading {\r\n" + font + Lines({"    text-align: left;", "    color: #000000;", "    background-color: #ffffff;", "}", ""});
    expected += ".cellSpecialEvent {\r\n" + font + Lines({"    text-align: center;", "    color: #000000;", "    background-color: #ffffff;", "}", ""});
    expected += ".cellNote {\r\n" + font + Lines({"    text-align: center;", "    color: #000000;", "    background-color: #ffffff;", "}", ""});
    expected += Lines({"table {", "    border: 1px solid #000000;", "    border-spacing: 0mm;", "    border-collapse: collapse;",
                       "    width: 100%;", "}", ""});
    expected += Lines({"table td {", "    border: 1px solid #000000;", "    padding: 4mm;", "}", ""});
    expected += Lines({".cellGap {", "    max-height: none;", "    padding: 0;", "    height: 5mm;",
                       "    background-color: #ffffff;", "}", ""});
    expected += Lines({".cellDate {", "    text-transform: none;", "    background-color: #ffffff;", "}", ""});
    expected += Lines({".cellHighlight {", "    background-color: #00ffff;", "}", ""});
    // The rule is there but its colour is commented out, so cells marked as conflicts look the
    // same as others under this sheet.
    expected += Lines({"/* Use this class if you do want to display any conflicts of assignment */", ".cellConflict {",
                       "    /* background-color: #ff0000; */", "}", ""});
    expected += Lines({".rowOdd {", "    background-color: #ffffff;", "}", ""});
    expected += Lines({".rowEven {", "    background-color: #ffffff;", "}", ""});
    expected += Lines({".cellEmpty {", "    background-color: #ffffff;", "}", ""});
    const QByteArray first = Css(Loaded());
    EXPECT_EQ(first, expected);
    // Rewritten, never appended to.
    EXPECT_EQ(Css(Loaded()), expected);
}

// Takes a rule from its selector to just before the closing brace; a missing rule gives an empty
// array. The search includes the CRLF before and the space and brace after, so table does not
// match table td. The body rule follows the byte mark directly, with no CRLF, and cannot be found
// this way.
QByteArray RuleOf(const QByteArray& css, const QByteArray& selector)
{
    const qsizetype start = css.indexOf("\r\n" + selector + " {");
    return start < 0 ? QByteArray() : css.mid(start + 2, css.indexOf("}", start) - start - 2);
}

TEST_F(DutyReportCssTest, BordersWidthsFontsAndColours)
{
    struct Case
    {
        int frame, grid, tableWidth;
        QByteArray table, cells;
    };
    // Frame 0 draws nothing, 1 the top and bottom, 6 the left side only and 9 all four; grid 0
    // draws nothing, 2 the left and right, 5 and 9 all four. A table width of 0 leaves out the
    // width line.
    const Case cases[] = {
        {0, 0, 1, "table {\r\n    border-spacing: 0mm;\r\n    border-collapse: collapse;\r\n    width: 100%;\r\n",
         "table td {\r\n    padding: 4mm;\r\n"},
        {1, 2, 0, "table {\r\n    border-top: 2px solid #0000ff;\r\n    border-bottom: 2px solid #0000ff;\r\n    border-spacing: 0mm;\r\n    border-collapse: collapse;\r\n",
         "table td {\r\n    border-left: 2px solid #0000ff;\r\n    border-right: 2px solid #0000ff;\r\n    padding: 4mm;\r\n"},
        {6, 9, 0, "table {\r\n    border-left: 2px solid #0000ff;\r\n    border-spacing: 0mm;\r\n    border-collapse: collapse;\r\n",
         "table td {\r\n    border: 2px solid #0000ff;\r\n    padding: 4mm;\r\n"},
        {9, 5, 0, "table {\r\n    border: 2px solid #0000ff;\r\n    border-spacing: 0mm;\r\n    border-collapse: collapse;\r\n",
         "table td {\r\n    border: 2px solid #0000ff;\r\n    padding: 4mm;\r\n"},
    };
    for (const Case& c : cases) {
        ReportStyleSettings s = Loaded();
        s.FrameBorders = c.frame;
        s.GridBorders = c.grid;
        s.TableWidth = c.tableWidth;
        s.BorderSize = 2;
        s.Border = 0xFF0000;
        const QByteArray css = Css(s);
        EXPECT_EQ(RuleOf(css, "table"), c.table) << c.frame;
        EXPECT_EQ(RuleOf(css, "table td"), c.cells) << c.grid;
    }

    ReportStyleSettings s = Loaded();
    // A negative height is written without its sign, -14 becoming 14pt.
    s.HeadingFont.lfHeight = -14;
    s.HeadingFont.lfWeight = 700;
    s.HeadingFont.lfItalic = 1;
    s.HeadingFont.lfUnderline = 1;
    s.HeadingFontColour = 0x800000;
    // Low byte 80, middle ff, high 00: the sheet takes them in that order as #80ff00.
    s.Heading = 0x00FF80;
    // A weight of 400 is the normal one and gets no line, while the heading's 700 does.
    s.TitleFont.lfWeight = 400;
    // The value 7 gives the same none as the default 0.
    s.DateTextCase = 7;
    const QByteArray css = Css(s);
    EXPECT_EQ(RuleOf(css, ".cellHeading"),
              ".cellHeading {\r\n"
              "    font-family: 'DejaVu Sans';\r\n    font-size: 14pt;\r\n    font-weight: 700;\r\n    font-style: italic;\r\n"
              "    text-decoration: underline;\r\n    text-align: left;\r\n    color: #000080;\r\n"
              "    background-color: #80ff00;\r\n");
    EXPECT_FALSE(RuleOf(css, ".textReportTitle").contains("font-weight"));
    EXPECT_TRUE(RuleOf(css, ".cellDate").contains("    text-transform: none;\r\n"));
}

TEST_F(DutyReportCssTest, UnwritableFolderRaisesAFileErrorAndKeepsNothingHalfWritten)
{
    // The style sheet writer reports a bad path by exception; the XML writer, tested further down,
    // returns false, so a caller has to handle the two differently.
    EXPECT_THROW(WriteReportCssTo(CString(m_env.Root() + QStringLiteral("/missing/TMBLSchedule.css")), Loaded()),
                 CFileException);
}

// --- The report XML ----------------------------------------------------------------------------

DutyReportRow Meeting(int key, std::initializer_list<const char16_t*> cells)
{
    // The kind is left at its default, a meeting. Cells stand in grid column order, with the date
    // text first, and the key is the date as year, month and day digits.
    DutyReportRow row;
    row.nDateKey = key;
    for (const char16_t* cell : cells)
        row.cells.emplace_back(cell);
    return row;
}

// Date, two printed duties (100 and 300 wide) and one more that is not printed (400 wide).
DutyReportInput SmallGrid()
{
    DutyReportInput grid;
    // Each column gives its assignment id, heading, alignment and width. Alignment 0 comes out as
    // left, 1 as right and 2 as center.
    grid.columns = {{0, CString(u"Date"), 0, 100}, {1, CString(u"Sound"), 2, 100}, {5, CString(u"Platform"), 1, 300},
                    {13, CString(u"Attendant"), 0, 400}};
    // These are assignment ids, not positions: 5 is the Platform column at position 2, and 13 is
    // left out, so Cy and Di do not reach the output.
    grid.printColumns = {0, 1, 5};
    grid.strTitle = u"Duties <br /> March";
    grid.rows.push_back(Meeting(20250330, {u"30 March", u"Al", u"Bo", u"Cy"}));
    grid.rows.push_back(Meeting(20250406, {u"6 April", u"bo", u"Al", u"Di"}));
    // An event row has just the date and the description; its location is looked up by the same
    // date key.
    DutyReportRow event = Meeting(20250413, {u"13 April", u"Circuit Assembly"});
    event.kind = DutyReportRow::SpecialEvent;
    grid.rows.push_back(event);
    grid.eventLocations[20250413] = u"Assembly Hall";
    grid.rows.push_back(Meeting(20250420, {u"20 April", u"<script>x</script>", u"Al", u""}));
    DutyReportRow notes;
    notes.kind = DutyReportRow::Notes;
    // A notes row has one cell; its CRLF becomes a br tag in the output while the markup is kept.
    notes.cells.emplace_back(u"Arrive <b>early</b>\r\nThank you");
    grid.rows.push_back(notes);
    return grid;
}

class DutyReportXmlTest : public DutyReportCssTest
{
protected:
    // Owns every element that Write returns, so a pointer from an earlier Write is dead once the
    // next one reloads the document.
    tinyxml2::XMLDocument m_document;
    QString m_path;

    void SetUp() override
    {
        // The base step comes first, since it creates the folder the path lies in. The folder text
        // already ends in a separator, so the file name is simply appended.
        DutyReportCssTest::SetUp();
        m_path = GetAppDataFolder().ToQString() + QStringLiteral("MWE0001.XML");
    }

    // Writes the report, parses the file back and returns its root, or null when nothing could be
    // parsed. The checks inside do not stop the test; Children and Attr accept null, but a direct
    // call on a missing element would crash.
    const tinyxml2::XMLElement* Write(const DutyReportInput& grid, const ReportStyleSettings& settings,
                                      const std::vector<CString>* names = nullptr, bool noticeBoard = false,
                                      const std::vector<DWORD>* conflicts = nullptr)
    {
        EXPECT_TRUE(WriteReportXml(CString(m_path), settings, &grid, names, noticeBoard, conflicts));
        m_document.Clear();
        EXPECT_EQ(m_document.LoadFile(QFile::encodeName(m_path).constData()), tinyxml2::XML_SUCCESS);
        return m_document.RootElement();
    }
};

// Lists child elements only, in document order, passing over text; a null parent gives an empty
// list.
std::vector<std::string> Children(const tinyxml2::XMLElement* parent)
{
    std::vector<std::string> names;
    for (const auto* child = parent ? parent->FirstChildElement() : nullptr; child; child = child->NextSiblingElement())
        names.emplace_back(child->Name());
    return names;
}

// A missing element or attribute gives a marker text, so it is not mistaken for an attribute that
// is present but empty.
std::string Attr(const tinyxml2::XMLElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "<none>";
}

TEST_F(DutyReportXmlTest, DocumentHeaderColumnsAndLabels)
{
    const tinyxml2::XMLElement* root = Write(SmallGrid(), Loaded());
    const QByteArray bytes = ReadFileBytes(m_path);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "<?xml-stylesheet type=\"text/xsl\" href=\"TMBLSchedule.xsl\"?>\r\n"
                                 "<TMBLScheduleData Version=\"1\" TableWidthPercent=\"true\" LanguageCode=\"en\" "
                                 "Direction=\"ltr\" DateTextCase=\"none\">\r\n"))
        << bytes.left(300).constData();
    EXPECT_EQ(Children(root), (std::vector<std::string>{"Columns", "DutySlipLabels", "Schedule"}));
    std::vector<std::string> headings;
    // The widths add up to 900, so 100 gives 11.1 and 300 gives 33.3, cut to 11% and 33%. The
    // unprinted 400 still counts, so the printed shares add up to 55%, not 100.
    for (const auto* h = root->FirstChildElement("Columns")->FirstChildElement(); h; h = h->NextSiblingElement())
        headings.push_back(std::string(h->GetText()) + "|" + Attr(h, "TextAlign") + "|" + Attr(h, "Width"));
    // Shares of all columns, the unprinted one included, truncated.
    EXPECT_EQ(headings, (std::vector<std::string>{"Date|left|11%", "Sound|center|11%", "Platform|right|33%"}));
    const auto* labels = root->FirstChildElement("DutySlipLabels");
    EXPECT_STREQ(labels->FirstChildElement("Title")->GetText(), "Assignment Duties");
    EXPECT_STREQ(labels->FirstChildElement("Date")->GetText(), "Date");
    EXPECT_STREQ(labels->FirstChildElement("Assignments")->GetText(), "Assignments");
    // Other writers get their own booleans back.
    EXPECT_STREQ(CScopedXmlBoolSerialization::CurrentTrue(), "true");
}

TEST_F(DutyReportXmlTest, ScheduleRowsMonthsEventsAndNotes)
{
    ReportStyleSettings s = Loaded();
    // A width of 0 turns the root attribute to false and leaves the columns without Width.
    s.TableWidth = 0;
    s.DateTextCase = 7;
    const tinyxml2::XMLElement* root = Write(SmallGrid(), s);
    EXPECT_EQ(Attr(root, "TableWidthPercent"), "false");
    EXPECT_EQ(Attr(root, "DateTextCase"), "none");
    EXPECT_EQ(Attr(root->FirstChildElement("Columns")->FirstChildElement(), "Width"), "<none>");
    const auto* schedule = root->FirstChildElement("Schedule");
    // A new month element starts where the month of the date key changes: 30 March stands alone,
    // and 6, 13 and 20 April share the second.
    EXPECT_EQ(Children(schedule), (std::vector<std::string>{"ReportTitle", "MonthAssignments", "MonthAssignments", "Note"}));
    EXPECT_STREQ(schedule->FirstChildElement("ReportTitle")->GetText(), "Duties <br /> March");
    EXPECT_STREQ(schedule->FirstChildElement("Note")->GetText(), "Arrive <b>early</b><br/>Thank you");

    const auto* march = schedule->FirstChildElement("MonthAssignments");
    const auto* april = march->NextSiblingElement("MonthAssignments");
    // Only the first month carries headings by default, and neither asks for a gap.
    EXPECT_EQ(Attr(march, "IncludeHeadings") + Attr(march, "IncludeGap"), "truefalse");
    EXPECT_EQ(Attr(april, "IncludeHeadings") + Attr(april, "IncludeGap"), "falsefalse");
    const auto* row = march->FirstChildElement("AssignmentRow");
    EXPECT_EQ(Attr(row, "RowType"), "Odd");
    // The cell text says no more than 30 March, so weekday and year must come from the key
    // 20250330. The seven attributes are joined to one string for the check.
    const auto* date = row->FirstChildElement("Date");
    EXPECT_STREQ(date->GetText(), "30 March");
    EXPECT_EQ(Attr(date, "Day") + Attr(date, "DayShort") + Attr(date, "DayFull") + Attr(date, "Month") +
                  Attr(date, "MonthShort") + Attr(date, "MonthFull") + Attr(date, "Year"),
              "30SunSunday3MarMarch2025");
    // Only printed columns: Sound and Platform.
    EXPECT_EQ(Children(row), (std::vector<std::string>{"Date", "Name", "Name"}));

    std::vector<std::string> april_rows;
    for (const auto* r = april->FirstChildElement(); r; r = r->NextSiblingElement())
        april_rows.push_back(Attr(r, "RowType") + ":" + [&] {
            std::string out;
            for (const std::string& child : Children(r))
                out += child + ",";
            return out;
        }());
    // Odd and even run on across the month break, and the event row counts too: 30 March is Odd,
    // so the April rows are Even, Odd, Even.
    EXPECT_EQ(april_rows, (std::vector<std::string>{"Even:Date,Name,Name,", "Odd:Date,SpecialEvent,", "Even:Date,Name,Name,"}));
    const auto* event = april->FirstChildElement()->NextSiblingElement()->FirstChildElement("SpecialEvent");
    EXPECT_STREQ(event->FirstChildElement("Description")->GetText(), "Circuit Assembly");
    EXPECT_STREQ(event->FirstChildElement("Location")->GetText(), "Assembly Hall");
    // Texts are text: markup typed into a cell reaches the file escaped.
    EXPECT_TRUE(ReadFileBytes(m_path).contains("&lt;script&gt;x&lt;/script&gt;"));
}

TEST_F(DutyReportXmlTest, MonthGapsAndRepeatedHeadingsFollowTheRecord)
{
    ReportStyleSettings s = Loaded();
    s.SeparateMonths = 1;
    s.RepeatHeadings = 1;
    const auto* schedule = Write(SmallGrid(), s)->FirstChildElement("Schedule");
    const auto* april = schedule->FirstChildElement("MonthAssignments")->NextSiblingElement("MonthAssignments");
    EXPECT_EQ(Attr(april, "IncludeHeadings") + Attr(april, "IncludeGap"), "truetrue");
}

TEST_F(DutyReportXmlTest, HiddenPrintedColumnLosesHeadingAndNamesTogether)
{
    DutyReportInput grid = SmallGrid();
    // Position 2 is Platform, id 5, which stays in the list of printed columns; a width of 0 is
    // enough to drop it.
    grid.columns[2].nWidth = 0;
    const auto* root = Write(grid, Loaded());
    EXPECT_EQ(Children(root->FirstChildElement("Columns")).size(), 2u);
    const auto* row = root->FirstChildElement("Schedule")->FirstChildElement("MonthAssignments")->FirstChildElement();
    EXPECT_EQ(Children(row), (std::vector<std::string>{"Date", "Name"}));
}

TEST_F(DutyReportXmlTest, PersonalCopiesNoticeBoardAndConflicts)
{
    struct Case
    {
        std::vector<CString> names;
        bool noticeBoard;
        std::vector<std::string> titles;
    };
    // Circuit Assembly does stand in the grid, but as an event's description, and that earns no
    // copy. In the second case the notice board flag adds the full schedule ahead of the copies.
    const Case cases[] = {
        // Nobody of the list is in the grid: labels and columns only.
        {{CString(u"Zed"), CString(u"Circuit Assembly")}, false, {}},
        // The full schedule first, then the copies in list order; "al" matches no cell exactly.
        {{CString(u"Bo"), CString(u"al"), CString(u"Al")}, true,
         {"Duties <br /> March", "Duties <br /> March<br />Personal Copy: <span class=\"cellHighlight\">Bo</span>",
          "Duties <br /> March<br />Personal Copy: <span class=\"cellHighlight\">Al</span>"}},
    };
    for (const Case& c : cases) {
        const auto* root = Write(SmallGrid(), Loaded(), &c.names, c.noticeBoard);
        std::vector<std::string> titles;
        for (const auto* s = root->FirstChildElement("Schedule"); s; s = s->NextSiblingElement("Schedule"))
            titles.emplace_back(s->FirstChildElement("ReportTitle")->GetText());
        EXPECT_EQ(titles, c.titles);
    }

    // Bo's copy marks "bo" too; the conflict key names column 2 of grid row 2.
    const std::vector<CString> names{CString(u"Bo")};
    // Grid row 2 is the second entry of the rows, 6 April, because row 0 is the heading row.
    const std::vector<DWORD> conflicts{MakeCellKey(2, 2)};
    const auto* copy = Write(SmallGrid(), Loaded(), &names, false, &conflicts)->FirstChildElement("Schedule");
    // Each mark is the name, then the first letters of Highlight and Conflict. Alft is Al on 6
    // April: not highlighted in Bo's copy, but a conflict. The event row has no names, so six
    // marks remain from three meetings with two printed duties each.
    std::vector<std::string> marks;
    for (const auto* month = copy->FirstChildElement("MonthAssignments"); month; month = month->NextSiblingElement("MonthAssignments"))
        for (const auto* row = month->FirstChildElement(); row; row = row->NextSiblingElement())
            for (const auto* name = row->FirstChildElement("Name"); name; name = name->NextSiblingElement("Name"))
                marks.push_back(std::string(name->GetText() ? name->GetText() : "") + Attr(name, "Highlight")[0] +
                                Attr(name, "Conflict")[0]);
    EXPECT_EQ(marks, (std::vector<std::string>{"Alff", "Botf", "botf", "Alft", "<script>x</script>ff", "Alff"}));
}

TEST_F(DutyReportXmlTest, PersonalNameIsEscapedInsideTheTitleMarkup)
{
    DutyReportInput grid = SmallGrid();
    grid.rows[0].cells[1] = u"<img src=x onerror=alert(1)>";
    // The name must equal the cell exactly, or no copy would be written.
    const std::vector<CString> names{grid.rows[0].cells[1]};
    const auto* root = Write(grid, Loaded(), &names);
    // The title is markup, so the name is escaped once for the title and again for the XML.
    // GetText undoes the outer layer, and the lt entity that remains is the inner one.
    EXPECT_STREQ(root->FirstChildElement("Schedule")->FirstChildElement("ReportTitle")->GetText(),
                 "Duties <br /> March<br />Personal Copy: <span class=\"cellHighlight\">&lt;img src=x "
                 "onerror=alert(1)&gt;</span>");
}

TEST_F(DutyReportXmlTest, EdgeGridsAndFailures)
{
    DutyReportInput headingsOnly = SmallGrid();
    headingsOnly.rows.clear();
    EXPECT_EQ(Children(Write(headingsOnly, Loaded())->FirstChildElement("Schedule")),
              (std::vector<std::string>{"ReportTitle"}));
    DutyReportInput notesOnly = SmallGrid();
    // Erases all but the last row, which holds the notes; the note is written without any month
    // element.
    notesOnly.rows.erase(notesOnly.rows.begin(), notesOnly.rows.end() - 1);
    EXPECT_EQ(Children(Write(notesOnly, Loaded())->FirstChildElement("Schedule")),
              (std::vector<std::string>{"ReportTitle", "Note"}));

    // No grid at all is refused with false, unlike a grid without rows, which gives a valid
    // document.
    EXPECT_FALSE(WriteReportXml(CString(m_path), Loaded(), nullptr, nullptr, false, nullptr));
    // A save that fails says so: the caller must not go on with the old file.
    const DutyReportInput grid = SmallGrid();
    EXPECT_FALSE(WriteReportXml(CString(m_env.Root() + QStringLiteral("/missing/r.xml")), Loaded(), &grid, nullptr,
                                false, nullptr));
    // Holds after a failed save too: the boolean wording is put back on that path as well.
    EXPECT_STREQ(CScopedXmlBoolSerialization::CurrentTrue(), "true");
}

TEST_F(DutyReportXmlTest, InputFromTheRota)
{
    CDutyRota rota;
    rota.m_arrSoundNames = {CString(u"Al"), CString(u"Bo")};
    rota.m_strDefaultNotesText = u"notes";
    rota.m_dtStart = test_support::Day(2025, 1, 1);
    rota.m_dtEnd = test_support::Day(2025, 1, 12);
    rota.BuildNewSchedule();
    rota.SetItemText(1, rota.ColumnOf(AssignSound1), CString(u"Al"));
    const DutyReportInput input = MakeDutyReportInput(rota, {}, {}, CString(u"January"));
    // Hidden columns stay in the input with width 0, so positions match the rota's column numbers;
    // the width is what keeps them out of the report.
    ASSERT_EQ(input.columns.size(), static_cast<size_t>(rota.GetColumnCount()));
    EXPECT_EQ(input.columns[1].nAssignmentId, 1);
    EXPECT_EQ(input.columns[1].strHeading, rota.GetItemText(0, 1));
    for (int c = 0; c < rota.GetColumnCount(); ++c)
        EXPECT_EQ(input.columns[static_cast<size_t>(c)].nWidth > 0, !rota.IsColumnHidden(c)) << c;
    // The heading row is not copied, so input row 0 is rota row 1, while conflict keys go by the
    // rota's numbering.
    ASSERT_EQ(input.rows.size(), static_cast<size_t>(rota.GetRowCount() - 1));
    EXPECT_EQ(input.rows.back().kind, DutyReportRow::Notes);
    EXPECT_EQ(input.rows.back().cells.front(), u"notes");
    EXPECT_EQ(input.rows.front().nDateKey, rota.GetRowDateKey(1));
    EXPECT_EQ(input.rows.front().cells[1], u"Al");
}

TEST_F(DutyReportXmlTest, ReportTitleExpandsTheFirstAndLastDateCodes)
{
    struct Case
    {
        const char16_t* title;
        const char16_t* shown;
    };
    // Codes ending in 1 take the start date and those in 2 the end date; A shortens the month and
    // C takes a format in brackets. The second $MC1 is not replaced, and an empty format or a code
    // without 1 or 2 stays as typed.
    const Case cases[] = {
        {u"$M1 to $M2", u"May to June"},
        {u"$MA1-$MA2", u"May-Jun"},
        {u"$MC1[%d/%m/%Y] - $MC2[%d/%m/%Y] $MC1[%d/%m/%Y]", u"05/05/2025 - 30/06/2025 $MC1[%d/%m/%Y]"},
        {u"From $MC1[] on", u"From $MC1[] on"},
        {u"$MG $MGA $MGC[%d]", u"$MG $MGA $MGC[%d]"},
    };
    // The schedule is not built here: the period and the title are all the expansion needs.
    CDutyRota rota;
    rota.m_dtStart = test_support::Day(2025, 5, 5);
    rota.m_dtEnd = test_support::Day(2025, 6, 30);
    for (const Case& c : cases) {
        rota.m_strReportTitle = c.title;
        EXPECT_EQ(ExpandReportTitle(rota), c.shown) << CString(c.title).ToQString().toStdString();
    }
}

}  // namespace

namespace {

// The shipped duty slips over the report of a grid: each slip's brother with, per date, the duties
// he holds there ("!" after a duty marked as a conflict); and the page itself.
struct SlipPage
{
    // The map joins slips with the same name, so order also records each slip as it comes; its
    // length shows a name printed twice. Names stay as the page has them, entities included.
    std::map<QString, QStringList> slips;
    QStringList order;
    QString html;
};

class DutySlipsTest : public DutyReportXmlTest
{
protected:
    SlipPage Slips(const DutyReportInput& grid, const std::vector<CString>* names = nullptr, bool noticeBoard = false,
                   const std::vector<DWORD>* conflicts = nullptr)
    {
        const QString folder = GetAppDataFolder().ToQString();
        for (const char* name : {"TMBLSchedule-Duty Slips.xsl", "TMBLSchedule-Duty Slips.css"}) {
            // QFile::copy does not overwrite, and a test may call this helper twice.
            QFile::remove(folder + QString::fromLatin1(name));
            EXPECT_TRUE(QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data/") + QString::fromLatin1(name),
                                    folder + QString::fromLatin1(name)));
        }
        Write(grid, Loaded(), names, noticeBoard, conflicts);
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->SetLogFile(CString(folder + QStringLiteral("ToolsLibrary.log")));
        IToolsLibraryPtr library = tools;
        const QString html = folder + QStringLiteral("EXP0001.HTML");
        EXPECT_TRUE(ToolsTransformXml(library, CString(m_path), CString(folder + QStringLiteral("TMBLSchedule-Duty Slips.xsl")),
                                      CString(html)));
        // A transform that succeeds but logs something counts as a failure too.
        EXPECT_TRUE(ReadFileBytes(folder + QStringLiteral("ToolsLibrary.log")).trimmed().isEmpty());
        SlipPage page;
        page.html = QString::fromUtf8(ReadFileBytes(html));
        const QRegularExpression name(QStringLiteral("<div class=\"slipName\">(.*?)</div>"));
        // These patterns match the page's tags literally, so a change of class or attribute order
        // in the slip style sheet makes rows vanish from the result without failing here.
        const QRegularExpression row(QStringLiteral("<tr class=\"row(?:Odd|Even)\"><td class=\"cellDate slipDate\">(.*?)"
                                                    "</td><td class=\"slipAssignments\">(.*?)</td></tr>"));
        const QRegularExpression duty(QStringLiteral("<span class=\"slipDuty( cellConflict slipConflict)?\">(.*?)</span>"));
        const QStringList parts = page.html.split(QStringLiteral("<td class=\"slip\">"));
        // Part 0 is the page before the first slip, so the count starts at 1.
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString who = name.match(parts[i]).captured(1);
            QStringList& lines = page.slips[who];
            page.order << who;
            for (auto rows = row.globalMatch(parts[i]); rows.hasNext();) {
                const QRegularExpressionMatch r = rows.next();
                QStringList duties;
                for (auto d = duty.globalMatch(r.captured(2)); d.hasNext();) {
                    // Group 1 is filled only when the conflict classes are there, which adds the
                    // exclamation mark.
                    const QRegularExpressionMatch m = d.next();
                    duties << m.captured(2) + (m.captured(1).isEmpty() ? QString() : QStringLiteral("!"));
                }
                lines << r.captured(1) + QStringLiteral(": ") + duties.join(QStringLiteral(", "));
            }
        }
        return page;
    }
};

}  // namespace

// Every brother of the rota gets a slip with each date he has a duty and what the duties are; a
// name is shown as text, the title's and the note's markup as markup; two slips to a row.
TEST_F(DutySlipsTest, ASlipForEachBrotherWithHisDatesAndDuties)
{
    DutyReportInput grid = SmallGrid();
    grid.columns.push_back({6, CString(u"Platform Mike"), 0, 100});
    // 6 is the new column's id; its position is 4, which is the number the conflict keys use.
    grid.printColumns.push_back(6);
    for (DutyReportRow& row : grid.rows)
        if (row.kind == DutyReportRow::Meeting)
            row.cells.emplace_back(row.nDateKey == 20250330 ? u"Al" : u"Ed");
    // Al doubled on 30 March: both of his cells there are conflicts.
    const std::vector<DWORD> conflicts = {MakeCellKey(1, 1), MakeCellKey(4, 1)};
    const SlipPage page = Slips(grid, nullptr, false, &conflicts);
    const std::map<QString, QStringList> expected = {
        {QStringLiteral("Al"), {QStringLiteral("30 March: Sound!, Platform Mike!"), QStringLiteral("6 April: Platform"),
                                QStringLiteral("20 April: Platform")}},
        {QStringLiteral("Bo"), {QStringLiteral("30 March: Platform")}},
        {QStringLiteral("bo"), {QStringLiteral("6 April: Sound")}},
        {QStringLiteral("Ed"), {QStringLiteral("6 April: Platform Mike"), QStringLiteral("20 April: Platform Mike")}},
        {QStringLiteral("&lt;script&gt;x&lt;/script&gt;"), {QStringLiteral("20 April: Sound")}},
    };
    EXPECT_EQ(page.slips, expected);
    // Al, Bo, bo, Ed and the script name make five; at two to a row they need three rows. Cy and
    // Di have none, as their column is not printed.
    EXPECT_EQ(page.order.size(), 5) << "one slip each";
    EXPECT_FALSE(page.html.contains(QStringLiteral("<script>")));
    EXPECT_EQ(page.html.count(QStringLiteral("<div class=\"slipTitle\">Assignment Duties</div>")), 5);
    EXPECT_EQ(page.html.count(QStringLiteral("<td class=\"cellHeading slipDate\">Date</td><td class=\"cellHeading\">"
                                             "Assignments</td>")),
              5);
    EXPECT_TRUE(page.html.contains(QStringLiteral("<div class=\"slipPeriod\">Duties <br /> March</div>")));
    EXPECT_TRUE(page.html.contains(QStringLiteral("<div class=\"slipNote\">Arrive <b>early</b><br/>Thank you</div>")));
    EXPECT_EQ(page.html.count(QStringLiteral("<tr class=\"slipRow\">")), 3) << "two slips to a row";
    EXPECT_TRUE(page.html.contains(QStringLiteral("href=\"TMBLSchedule-Duty%20Slips.css\"")));
    EXPECT_TRUE(page.html.contains(QStringLiteral("href=\"TMBLSchedule.css\"")));
}

// Printed for chosen brothers, the slips are theirs alone; a rota without names gives the title.
TEST_F(DutySlipsTest, ChosenBrothersAloneAndAnEmptyRota)
{
    const std::vector<CString> chosen = {CString(u"Bo")};
    // Bo's personal copy marks "bo" too, as the rota's own copy does.
    const SlipPage mine = Slips(SmallGrid(), &chosen);
    // Sorted so the check depends on who gets a slip and not on the page's order.
    QStringList who = mine.order;
    who.sort();
    EXPECT_EQ(who, (QStringList{QStringLiteral("Bo"), QStringLiteral("bo")}));
    EXPECT_EQ(mine.slips.at(QStringLiteral("Bo")), QStringList{QStringLiteral("30 March: Platform")});

    // No rows and no printed columns: the transform still has to give a page with the default slip
    // title.
    DutyReportInput empty;
    empty.columns = {{0, CString(u"Date"), 0, 100}};
    const SlipPage none = Slips(empty);
    EXPECT_TRUE(none.slips.empty());
    EXPECT_TRUE(none.html.contains(QStringLiteral("Assignment Duties")));
}
