// The default midweek style sheets on the documents this program builds: every sheet transforms
// them through the tools library with nothing in its log, and the page shows the weeks.
#include "midweek/reports/core/AssignmentSlipsDocument.h"
#include "midweek/reports/core/MeetingWorkBookDocument.h"
#include "midweek/reports/core/SlipSettings.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"
#include "services/XmlFile.h"
#include "tests/midweek/reports/core/ReportTestSupport.h"
#include "toolslib/ToolsLibrary.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QDir>
#include <QDirIterator>

namespace report_style_sheets_test {

using namespace report_test;

// Sets up a data folder with the real sheets, a tools library with its own log and the week
// services. Weeks() makes the input and Transform() turns a built document into page text. Members
// are destroyed in reverse order, so the former week services are back in place before the fake
// ones go.
struct SheetFixture
{
    ServicesTestEnvironment env;
    FakeWeekServices services;
    ScopedWeekServices installed{&services};
    CScopedXmlBoolSerialization digits{"1", "0"};
    std::shared_ptr<ToolsLib::CToolsLibrary> tools = std::make_shared<ToolsLib::CToolsLibrary>();
    // Owns the weeks. The report weeks hold plain pointers into these records, so they are valid
    // only while the fixture lives. Growing the vector moves the unique_ptrs but not the records,
    // so weeks from earlier calls stay usable.
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> records;
    QString folder = env.DataHome() + QStringLiteral("/Halvorn");

    SheetFixture()
    {
        // Transform() passes no library along, so the application has to have it before the first
        // report is transformed.
        env.App().m_pToolsLibrary = tools;
        tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        // The installed sheets, laid out as in the data folder.
        const QString styles = QStringLiteral(HALVORN_SOURCE_DIR "/resources/styles");
        QDirIterator it(styles, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            const QString source = it.next();
            // Cutting off the length of the styles path leaves the slash and any subfolder:
            // ".../resources/styles/AssignmentSlips/a.xsl" becomes "/AssignmentSlips/a.xsl" below
            // the data folder.
            const QString target = folder + source.mid(styles.size());
            // QFile::copy makes no folders, so the target's folder has to be there first.
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(source, target);
        }
        ServicesTestEnvironment::WriteBytes(folder + QStringLiteral("/AssignmentSlips/s-89-eng.jpg"), "jpg");
    }

    // weekend: each week also has a public talk and a Watchtower study with their names.
    std::vector<MidweekReportWeek> Weeks(int count, bool weekend = false)
    {
        std::vector<MidweekReportWeek> weeks;
        for (int i = 0; i < count; ++i)
        {
            // Each call starts again at week 0, so a second call gives new records with the same
            // dates as the first.
            records.push_back(MakeWeek(i));
            // Gives every week a long name that the page checks can search for.
            records.back()->Students[0].SetAt(1, CString(u"Bartholomew Alexander Montgomery-Fitzgerald"));
            if (weekend)
            {
                PublicTalkInfo& talk = records.back()->PublicTalkInfo;
                talk.PublicTalkSpeaker = CString(u"Visiting Speaker Quintus");
                talk.PublicTalkTheme = CString(u"Theme Of The Talk");
                talk.WatchtowerConductor = CString(u"Study Conductor Rufus");
                // WeekDate is a Monday, so six days more is the Sunday of the same week: 6 January
                // gives 12 January. MeetingTime below, in contrast, holds the same value in every
                // week.
                talk.MeetingDate = records.back()->WeekDate + COleDateTimeSpan(6, 0, 0, 0);
                talk.MeetingTime = COleDateTime(2025, 1, 12, 10, 0, 0);
            }
            // Captions count from 1, so four weeks end with "Week 4", the text that shows a sheet
            // reached the last one.
            weeks.push_back({CString(u"Week %1").ToQString().arg(i + 1), records.back().get(), Thursday(*records.back())});
        }
        return weeks;
    }

    // Saves the document, transforms it and returns the HTML as text. The name may contain a
    // subfolder, which puts both files there; a name used again means the same files. The checks
    // are EXPECTs, so a failing sheet does not keep the following ones from running.
    QString Transform(const tinyxml2::XMLDocument& document, const QString& sheet, const char* name)
    {
        const CString xml(folder + QStringLiteral("/") + QString::fromUtf8(name) + QStringLiteral(".xml"));
        const CString html(folder + QStringLiteral("/") + QString::fromUtf8(name) + QStringLiteral(".html"));
        EXPECT_TRUE(SaveAndTransformReport(document, xml, CString(folder + QStringLiteral("/") + sheet), html)) << name;
        // Nothing here empties the log between calls, so a message from one sheet may be reported
        // again under later ones. Look at the first failure.
        const QByteArray log = ServicesTestEnvironment::ReadBytes(env.Root() + QStringLiteral("/tools.log"));
        EXPECT_TRUE(log.trimmed().isEmpty()) << name << ": " << log.constData();
        return QString::fromUtf8(ServicesTestEnvironment::ReadBytes(html.ToQString()));
    }
};

TEST(ReportStyleSheets, EachDefaultSheetRendersTheBuiltDocuments)
{
    SheetFixture f;
    // The rows below fill the fields by position, and fields left off at the end keep their
    // defaults. A new field therefore belongs at the end, with a default.
    struct Case
    {
        int tab;
        const char16_t* sheet;
        bool personal;
        // The CSS file the page links; null: the sheet's name with ".css".
        const char16_t* css = nullptr;
        // Both adds the weekend meeting to the weeks and turns on the checks for its names.
        bool weekend = false;
        // A report's button shows the report's name instead of the weeks.
        bool button = false;
        // A text the page must show (a sheet's own label from its translations file).
        const char16_t* text = nullptr;
    };
    // A row names its CSS file only where the rule further down would give another one: the
    // weekend workbook links Workbook-S-140.css, and the button sheet shares the CSS of the report
    // it stands for.
    for (const Case& c : {Case{MWB::TabWorkbook, u"Workbook-S-140.xsl", false},
                          Case{MWB::TabWorkbook, u"Workbook-S-140-Personal.xsl", true},
                          Case{MWB::TabWorkbook, u"Workbook-S-140-Legacy.xsl", false},
                          Case{MWB::TabWorkbook, u"Workbook-S-140-CLM Explorer.xsl", false},
                          Case{MWB::TabWorkbook, u"Workbook-S-140-Full.xsl", false},
                          Case{MWB::TabWorksheet, u"Worksheet.xsl", false},
                          Case{MWB::TabWorksheet, u"Worksheet RTL.xsl", false},
                          Case{MWB::TabWorkbook, u"Workbook-S-140-Weekend Meeting.xsl", false, u"Workbook-S-140.css",
                               true},
                          Case{MWB::TabWorksheet, u"Worksheet-S-140-Weekend Meeting.xsl", false, nullptr, true, false,
                               u"Chairman's Worksheet"},
                          Case{MWB::TabCustom, u"Custom--S-140--Student-Assignments.xsl", false, nullptr, false, false,
                               u"Student Assignments"},
                          Case{MWB::TabCustom, u"Custom--S-140--Student-Assignments-Button.xsl", false,
                               u"Custom--S-140--Student-Assignments.css", false, true, u"Student Assignments"}})
    {
        MeetingWorkBookRequest request;
        request.tab = c.tab;
        // The records pile up in the fixture: eleven rows of four weeks leave 44 of them, and each
        // request uses just its own four.
        request.weeks = f.Weeks(4, c.weekend);
        request.styleFileName = CString(c.sheet);
        request.pageBreakMode = 1;
        if (c.personal)
            request.personalCopyNames = {CString(u"Chair")};
        // The four Mondays are 6, 13, 20 and 27 January, so the last week ends on Sunday, 2
        // February.
        request.firstWeekMonday = COleDateTime(2025, 1, 6, 0, 0, 0);
        request.lastWeekSunday = COleDateTime(2025, 2, 2, 0, 0, 0);
        tinyxml2::XMLDocument document;
        BuildMeetingWorkBook(document, request);
        const QString page = f.Transform(document, CString(c.sheet).ToQString(), "report");
        if (c.text != nullptr)
        {
            EXPECT_TRUE(page.contains(CString(c.text).ToQString())) << CString(c.sheet).ToStdString();
        }
        if (c.button)
        {
            EXPECT_TRUE(page.contains(QStringLiteral("2025-01-06"))) << "the period of the weeks";
        }
        else
        {
            EXPECT_TRUE(page.contains(QStringLiteral("Week 4"))) << CString(c.sheet).ToStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("Bartholomew Alexander Montgomery-Fitzgerald")))
                << CString(c.sheet).ToStdString();
        }
        if (c.weekend)
        {
            // One speaker and one conductor a week over four weeks make 4. The exact count also
            // catches a week that is shown twice.
            EXPECT_EQ(page.count(QStringLiteral("Visiting Speaker Quintus")), 4) << CString(c.sheet).ToStdString();
            EXPECT_EQ(page.count(QStringLiteral("Study Conductor Rufus")), 4) << CString(c.sheet).ToStdString();
            EXPECT_TRUE(page.contains(QStringLiteral("Theme Of The Talk"))) << CString(c.sheet).ToStdString();
        }
        if (c.personal)
        {
            EXPECT_TRUE(page.contains(QStringLiteral("highlight"))) << "the personal copy marks its name";
        }
        // The "-Full" step must come first: "Workbook-S-140-Full.xsl" becomes "Workbook-S-140.xsl"
        // and then "Workbook-S-140.css". The other way round, "-Full.xsl" would no longer be
        // found. The QString copy is there because replace() changes the string it is called on.
        const QString css = c.css != nullptr
                                ? CString(c.css).ToQString()
                                : QString(CString(c.sheet).ToQString())
                                      .replace(QStringLiteral("-Full.xsl"), QStringLiteral(".xsl"))
                                      .replace(QStringLiteral(".xsl"), QStringLiteral(".css"));
        // The HTML output writes the address with its blanks escaped.
        EXPECT_TRUE(page.contains(QString(css).replace(QStringLiteral(" "), QStringLiteral("%20"))))
            << "links " << css.toStdString();
        // On disk the name keeps its blanks, so this check uses the unescaped form.
        EXPECT_TRUE(QFile::exists(f.folder + QStringLiteral("/") + css)) << css.toStdString();
        // Comparing the two answers checks both directions: an RTL sheet must set the direction,
        // and no other sheet may. Find() gives -1 when the text is absent.
        EXPECT_EQ(page.contains(QStringLiteral("dir=\"rtl\"")), CString(c.sheet).Find(CString(u"RTL")) >= 0)
            << CString(c.sheet).ToStdString();
    }

    // The slips have a builder, request and settings of their own, so they are tested apart from
    // the table. Their style is named without ".xsl", unlike styleFileName above.
    AssignmentSlipsRequest slips;
    slips.weeks = f.Weeks(2);
    slips.styleName = CString(u"AssignmentSlips");
    const CChristianLifeMinistryEditorSettings settings;
    tinyxml2::XMLDocument document;
    ASSERT_TRUE(BuildAssignmentSlips(document, slips, settings));
    const QString page = f.Transform(document, QStringLiteral("AssignmentSlips/AssignmentSlips.xsl"), "AssignmentSlips/slips");
    // Two weeks give eight slips, four for each week. With four on a page that makes two pages and
    // a single break between them.
    EXPECT_EQ(page.count(QStringLiteral("class=\"slip\"")), 8);
    EXPECT_EQ(page.count(QStringLiteral("page-break")), 1) << "two pages of four";
    EXPECT_TRUE(page.contains(QStringLiteral("s-89-eng.css")));
    EXPECT_TRUE(page.contains(QStringLiteral("Bartholomew Alexander Montgomery-Fitzgerald")));
    EXPECT_TRUE(page.contains(QStringLiteral("#7-#3")));
}

// Personal copies for several people: one copy each, on its own page, with only that person's name
// marked (the copy's heading and every part the person holds).
TEST(ReportStyleSheets, APersonalCopyForEachChosenName)
{
    SheetFixture f;
    const QString other = QStringLiteral("Bartholomew Alexander Montgomery-Fitzgerald");
    MeetingWorkBookRequest request;
    request.tab = MWB::TabWorkbook;
    request.weeks = f.Weeks(2);
    request.styleFileName = CString(u"Workbook-S-140-Personal.xsl");
    // The order of the names is the order expected of the copies. The second name is the one
    // Weeks() puts into the first student entry of each week.
    request.personalCopyNames = {CString(u"Chair"), CString(other)};
    request.firstWeekMonday = COleDateTime(2025, 1, 6, 0, 0, 0);
    request.lastWeekSunday = COleDateTime(2025, 1, 19, 0, 0, 0);
    tinyxml2::XMLDocument document;
    BuildMeetingWorkBook(document, request);
    const QString page = f.Transform(document, QStringLiteral("Workbook-S-140-Personal.xsl"), "personal");

    const QString heading = QStringLiteral("class=\"personal-copy\"");
    // An ASSERT, because the page is split at the second heading, which has to exist for the parts
    // below to mean anything.
    ASSERT_EQ(page.count(heading), 2) << page.toStdString();
    // Searching from one character after the first match finds the second heading instead of the
    // first again.
    const qsizetype second = page.indexOf(heading, page.indexOf(heading) + 1);
    // The cut falls inside the opening tag of the second heading, so the first part also holds the
    // top of the page and the start of that tag.
    const QString copies[2] = {page.left(second), page.mid(second)};
    // The closing "<" makes the whole name count: "Chair<" does not match a highlighted
    // "Chairman".
    const QString marked[2] = {QStringLiteral("highlight\">Chair<"), QStringLiteral("highlight\">") + other + u'<'};
    for (int n = 0; n < 2; ++n)
    {
        EXPECT_TRUE(copies[n].contains(QStringLiteral("Week 2"))) << "copy " << n << " holds every week";
        // The heading and the two weeks' parts.
        EXPECT_EQ(copies[n].count(marked[n]), 3) << "copy " << n;
        // With two names, 1 - n is the index of the other person.
        EXPECT_EQ(copies[n].count(marked[1 - n]), 0) << "copy " << n << " marks only its own name";
    }
    EXPECT_EQ(page.count(QStringLiteral("copy page-break")), 1) << "the second copy starts a page";
}

}  // namespace report_style_sheets_test
