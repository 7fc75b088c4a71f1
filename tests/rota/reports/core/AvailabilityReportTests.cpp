// The availability report: who each duty's lists still offer on a date, minus everyone already
// assigned that day, as an escaped XHTML page.
#include "rota/editor/core/DutyRota.h"
#include "rota/reports/core/AvailabilityReport.h"

#include "services/ServicesTestSupport.h"
#include "support/HexFixture.h"
#include "support/TestDates.h"

#include <gtest/gtest.h>

namespace {

// Builds availability pages from a small rota and compares their text with what each date should
// offer. SetUp fills the shared rota with overlapping name lists and lays out its grid; a test
// then alters settings or single cells and has the page built anew. Two helpers cut the page up:
// one into all its lines, the other into the duty lines of one grid row. Grid row 0 holds the
// headings, so row 1 is the first date. The last tests compare a full page with a kept file and
// check the written file's bytes.
class AvailabilityReportTest : public ::testing::Test
{
protected:
    // Declared before the rota, so the test environment exists when the rota is constructed and is
    // torn down only after it.
    ServicesTestEnvironment m_env;
    CDutyRota m_rota;

    // Saturdays 4 and 11 January 2025, with the notes row.
    void SetUp() override
    {
        // Days count from Sunday as 1, so 7 is Saturday and 4 is Wednesday; 4 January 2025, the
        // start date, is a Saturday and gets row 1.
        m_rota.m_nWeekendMeetingDay = 7;
        m_rota.m_nMidweekMeetingDay = 4;
        // The list is out of order and holds two names that differ only in case; the page gives it
        // as Al, Bo, bo, Cy, so the report sorts and keeps both spellings.
        m_rota.m_arrSoundNames = {CString(u"bo"), CString(u"Al"), CString(u"Bo"), CString(u"Cy <Jr>")};
        m_rota.m_arrPlatformNames = {CString(u"Al"), CString(u"Di")};
        m_rota.m_arrMicrophoneNames = {CString(u"Di"), CString(u"Ed")};
        m_rota.m_arrAttendantNames = {CString(u"Ed"), CString(u"Fe")};
        m_rota.m_arrCleaningNames = {CString(u"Fe")};
        m_rota.m_nNumCleanAssign = 1;
        m_rota.m_strDefaultNotesText = u"notes";
        m_rota.m_dtStart = test_support::Day(2025, 1, 4);
        m_rota.m_dtEnd = test_support::Day(2025, 1, 11);
        m_rota.BuildNewSchedule();
    }

    // The page ends in CRLF, so the split leaves one empty string at the end and the last real
    // line is at size minus 2. A bare line feed does not split, which keeps an entry such as the
    // style tag with its comment opening in one piece.
    std::vector<CString> Lines(const CString& page)
    {
        std::vector<CString> lines;
        QString text = page.ToQString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            lines.emplace_back(line);
        return lines;
    }

    // Finds the row's date heading in a freshly built page and collects the list items from there
    // up to the first closing list tag. The date is escaped before the search because the page
    // holds it escaped. It suits rows that have a list: a date without one would run on into the
    // next date's items.
    std::vector<CString> Items(int row)
    {
        std::vector<CString> items;
        const CString page = BuildAvailabilityReport(m_rota, false);
        const QString text = page.ToQString();
        const QString date = QStringLiteral("<p><b>%1</b></p>").arg(m_rota.GetItemText(row, 0).ToQString().toHtmlEscaped());
        qsizetype at = text.indexOf(date);
        EXPECT_GE(at, 0);
        const QStringList lines = text.mid(at).split(QStringLiteral("\r\n"));
        for (qsizetype i = 1; i < lines.size() && lines[i] != QStringLiteral("</ul>"); ++i)
            if (lines[i].startsWith(QStringLiteral("\t<li>")))
                items.emplace_back(lines[i]);
        return items;
    }
};

TEST_F(AvailabilityReportTest, PageFrame)
{
    const std::vector<CString> lines = Lines(BuildAvailabilityReport(m_rota, false));
    ASSERT_GT(lines.size(), 14u);
    const std::vector<CString> head(lines.begin(), lines.begin() + 13);
    EXPECT_EQ(head, (std::vector<CString>{
                        CString(u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                                u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"),
                        CString(u"<html xmlns=\"http://www.w3.org/1999/xhtml\">"),
                        CString(u"<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"),
                        CString(u"<title>Available Brothers</title>"),
                        CString(u"<style type=\"text/css\">\n<!--"),
                        CString(u"\tp  { font-size: 12pt }"),
                        CString(u"\ttd { font-size: 12pt }"),
                        CString(u"\tli { font-size: 12pt }"),
                        CString(u"-->\n</style>"),
                        CString(u"</head>"),
                        CString(u"<body style=\"background-color: #ffffff\">\n"),
                        CString(u"<p style=\"text-align: center\"><b>Available Brothers</b></p>"),
                        CString(u"<p><b>") + m_rota.GetItemText(1, 0) + CString(u"</b></p>"),
                    }));
    EXPECT_EQ(lines[lines.size() - 3], u"</body>");
    EXPECT_EQ(lines[lines.size() - 2], u"</html>");
    EXPECT_EQ(Lines(BuildAvailabilityReport(m_rota, true))[1], u"<html dir=\"rtl\" xmlns=\"http://www.w3.org/1999/xhtml\">");
}

TEST_F(AvailabilityReportTest, AssignedBrothersLeaveEveryGroupOfTheirDate)
{
    // Al takes sound, Fe cleans: neither is free for anything else that day.
    m_rota.SetItemText(1, m_rota.ColumnOf(AssignSound1), CString(u"Al"));
    m_rota.SetItemText(1, m_rota.ColumnOf(AssignCleaning1), CString(u"Fe"));
    // Al is missing from Platform as well as Sound, and Fe from Attendant, since one assignment
    // anywhere takes a name out of the whole date. Cleaning counts as an assignment but gets no
    // group of its own.
    EXPECT_EQ(Items(1), (std::vector<CString>{CString(u"\t<li><b>Sound</b> - Bo, bo, Cy &lt;Jr&gt;</li>"),
                                              CString(u"\t<li><b>Platform</b> - Di</li>"),
                                              CString(u"\t<li><b>Microphone</b> - Di, Ed</li>"),
                                              CString(u"\t<li><b>Attendant</b> - Ed</li>")}));
    // The other date is untouched.
    EXPECT_EQ(Items(2).front(), u"\t<li><b>Sound</b> - Al, Bo, bo, Cy &lt;Jr&gt;</li>");
}

TEST_F(AvailabilityReportTest, GroupWithNobodyLeftStillHasItsLine)
{
    m_rota.m_arrSoundNames = {CString(u"Al")};
    m_rota.RefreshAssignmentCells();
    m_rota.SetItemText(1, m_rota.ColumnOf(AssignPlatform), CString(u"Al"));
    EXPECT_EQ(Items(1).front(), u"\t<li><b>Sound</b> - </li>");
}

TEST_F(AvailabilityReportTest, GroupsFollowTheSettings)
{
    m_rota.m_bExcludePlatformColumn = 1;
    m_rota.m_nNumMikeUsers = 1;
    DutyRotaAssignmentType usher;
    usher.strDescription = u"Usher & Door";
    DutyRotaAssignmentType excluded;
    excluded.strDescription = u"Excluded";
    excluded.bExcluded = 1;
    m_rota.m_arrAssignmentTypes = {usher, excluded};
    // Gus stands only in the first microphone cell. While the platform microphone column is in use
    // its cell supplies the group's names, so the page shows Di, Ed and no Gus.
    m_rota.SetCellCombo(1, m_rota.ColumnOf(AssignMike1), {CString(u"Gus")}, CString());
    EXPECT_EQ(Items(1), (std::vector<CString>{CString(u"\t<li><b>Sound</b> - Al, Bo, bo, Cy &lt;Jr&gt;</li>"),
                                              CString(u"\t<li><b>Microphone</b> - Di, Ed</li>"),
                                              CString(u"\t<li><b>Attendant</b> - Ed, Fe</li>"),
                                              CString(u"\t<li><b>Usher &amp; Door</b> - </li>")}));
    // Without the platform microphone the group starts at the first microphone.
    m_rota.m_bExcludePlatformMikeColumn = 1;
    EXPECT_EQ(Items(1)[1], u"\t<li><b>Microphone</b> - Gus</li>");
}

TEST_F(AvailabilityReportTest, EventRowsGetTheirDateOnlyAndExcludedCellsArePassedOver)
{
    CSpecialEvent event;
    event.m_strDescription = u"Circuit Assembly";
    // With true the event takes the meeting's place, so nobody is offered: the date heading is
    // followed at once by the next date's heading.
    m_rota.SetSpecialEvent(1, event, true);
    const QString page = BuildAvailabilityReport(m_rota, false).ToQString();
    const QString date = QStringLiteral("<p><b>%1</b></p>\r\n").arg(m_rota.GetItemText(1, 0).ToQString());
    EXPECT_TRUE(page.contains(date + QStringLiteral("<p><b>")));

    // An excluded first microphone cell: the group's names come from the second one.
    const int mike = m_rota.ColumnOf(AssignPlatformMike);
    m_rota.SetItemState(2, mike, RotaCellReadOnly);
    m_rota.SetCellCombo(2, m_rota.ColumnOf(AssignMike1), {CString(u"Gus")}, CString());
    EXPECT_EQ(Items(2)[2], u"\t<li><b>Microphone</b> - Gus</li>");
}

// A rota of every kind of duty group (two sound columns, microphones from the first, two
// attendants, a custom duty in use beside one switched off), an event replacing a meeting, one
// held at a meeting, names given and a first microphone cell excluded: the page, line by line.
TEST_F(AvailabilityReportTest, MixedDutiesGiveTheKeptPage)
{
    m_rota.m_dtEnd = test_support::Day(2025, 1, 18);
    m_rota.m_nNumSoundUsers = 2;
    m_rota.m_nNumAttendantUsers = 2;
    m_rota.m_bExcludePlatformColumn = 1;
    DutyRotaAssignmentType usher;
    usher.strDescription = u"Usher & Door";
    usher.strHeading = u"Usher";
    usher.arrBrotherNames = {CString(u"Gil"), CString(u"Al"), CString(u"Hal")};
    DutyRotaAssignmentType off;
    off.strDescription = u"Car park";
    off.strHeading = u"Car park";
    off.bExcluded = 1;
    off.arrBrotherNames = {CString(u"Ivo")};
    m_rota.m_arrAssignmentTypes = {usher, off};
    // The longer period and the extra columns need a new grid, and the events, names and cell
    // states below address its rows and columns, so they come after.
    m_rota.BuildNewSchedule();
    // Five dates, 4, 8, 11, 15 and 18 January, fill rows 1 to 5, so the end, which is one past the
    // last, is 6. Another layout would put the edits below on the wrong rows, hence the fatal
    // check.
    ASSERT_EQ(m_rota.GetDataRowEnd(), 6) << "Saturdays and Wednesdays of 4 to 18 January";
    CSpecialEvent assembly;
    assembly.m_strDescription = u"Circuit Assembly";
    m_rota.SetSpecialEvent(2, assembly, true);
    CSpecialEvent visit;
    visit.m_strDescription = u"Visit";
    m_rota.SetSpecialEvent(3, visit, false);
    m_rota.SetItemText(1, m_rota.ColumnOf(AssignSound1 + 1), CString(u"Bo"));
    m_rota.SetItemText(1, m_rota.ColumnOf(AssignCustomBase), CString(u"Al"));
    m_rota.SetItemText(3, m_rota.ColumnOf(AssignAttendant1 + 1), CString(u"Di"));
    m_rota.SetItemState(4, m_rota.ColumnOf(AssignPlatformMike), RotaCellReadOnly);
    m_rota.SetCellCombo(4, m_rota.ColumnOf(AssignMike1), {CString(u"Gus"), CString(u"Ed")}, CString());

    const QByteArray kept = test_support::ReadFileBytes(QStringLiteral(HALVORN_SOURCE_DIR "/tests/fixtures/availability-report/mixed-duties.htm"));
    ASSERT_FALSE(kept.isEmpty());
    const QStringList expected = QString::fromUtf8(kept).split(QStringLiteral("\r\n"));
    const QStringList page = BuildAvailabilityReport(m_rota, false).ToQString().split(QStringLiteral("\r\n"));
    EXPECT_EQ(page.size(), expected.size());
    // The size check above does not stop the test, so the loop runs to the shorter length and
    // still names the differing lines without reading past either list.
    for (qsizetype i = 0; i < std::min(page.size(), expected.size()); ++i)
        EXPECT_EQ(page[i].toStdString(), expected[i].toStdString()) << "line " << i + 1;
}

TEST_F(AvailabilityReportTest, FileIsUtf8WithMarkAndAFailureIsReported)
{
    const QString path = m_env.Root() + QStringLiteral("/ABR0001.htm");
    ASSERT_TRUE(WriteAvailabilityReport(m_rota, CString(path)));
    const QByteArray bytes = test_support::ReadFileBytes(path);
    // The three bytes are the UTF-8 mark; the next check skips them with mid(3), as the built page
    // has none.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<!DOCTYPE html"));
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), BuildAvailabilityReport(m_rota, false).ToQString());
    // The folder does not exist; the failure comes back as false, not as an exception.
    EXPECT_FALSE(WriteAvailabilityReport(m_rota, CString(m_env.Root() + QStringLiteral("/missing/ABR.htm"))));
}

}  // namespace
