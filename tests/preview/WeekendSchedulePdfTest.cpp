// The weekend schedule and worksheet of four planned weekends (local and visiting speakers, a
// symposium, an away talk) through the preview pane's browser into PDF: every name and theme on the
// pages, no blank page. The pages are rendered to /tmp for a look.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "platform/afx/MessageBox.h"
#include "preview/EdgeWebBrowser.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsLibrary.h"
#include "preview/PdfTestSupport.h"
#include "support/ShippedStyleSheets.h"
#include "weekend/WeekendAcceptancePlan.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <algorithm>
#include <memory>

namespace weekend_schedule_pdf_test {

using namespace pdf_test;

// Exports the weekend schedule and worksheet to PDF through a real preview pane and checks the
// text that comes out. The constructor prepares what the pane reads: style sheets, the two chosen
// styles, and one week for each entry of the plan, handed over through the host. The test then
// takes the two preview tabs in turn, exports each, and has command-line tools turn the PDF into
// text to check and pictures to look at. The message box handler and the dialog runner are shared
// beyond the fixture, so the destructor resets them.
class WeekendSchedulePdfTest : public ::testing::Test
{
protected:
    WeekendSchedulePdfTest()
    {
        m_env.App().m_pToolsLibrary = std::make_shared<ToolsLib::CToolsLibrary>();
        test_support::CopyShippedStyleSheets(GetAppDataFolder().ToQString());
        TheApp().WriteProfileString(u"Options", u"MWB_Style", u"Workbook-S-140-Weekend Meeting");
        TheApp().WriteProfileString(u"Options", u"MWB_WorksheetStyle", u"Worksheet-S-140-Weekend Meeting");
        // A message box fails the test with its own text, then gets its default answer so that the
        // code which raised it can go on without a user.
        m_previous = AfxSetMessageBoxHandler([](const QString& text, UINT type, UINT) {
            ADD_FAILURE() << text.toStdString();
            return AfxDefaultMessageBoxAnswer(type);
        });
        for (size_t n = 0; n < weekend_acceptance::Plan().size(); ++n) {
            auto week = std::make_unique<CChristianLifeMinistryEntry>(true);
            // The first week starts on Monday 4 January 2027 and each later one seven days on, so
            // n = 3 gives 25 January.
            COleDateTime monday = COleDateTime(2027, 1, 4, 0, 0, 0) + COleDateTimeSpan(7 * static_cast<int>(n), 0, 0, 0);
            // 30 December 1899 is day zero of COleDateTime, so these two values carry only a time
            // of day: 19:00 for midweek and 10:00 for the weekend.
            COleDateTime midweek(1899, 12, 30, 19, 0, 0);
            COleDateTime weekend(1899, 12, 30, 10, 0, 0);
            week->InitialiseWeek(monday, midweek, weekend, true);
            weekend_acceptance::ApplyPlan(week->PublicTalkInfo, weekend_acceptance::Plan()[n]);
            m_host.weeks.push_back(std::move(week));
        }
        m_host.window = &m_window;
        m_window.resize(1000, 900);
        // Answers the weeks dialog with Cancel at once, since nobody is there to close it.
        CMidweekPreviewPane::SetWeeksDialogRunner([](QWidget*, const CString&, std::vector<CString>&, std::vector<int>&,
                                                     std::vector<bool>&, int&, int) { return INT_PTR(IDCANCEL); });
    }
    ~WeekendSchedulePdfTest() override
    {
        CMidweekPreviewPane::SetWeeksDialogRunner(nullptr);
        AfxSetMessageBoxHandler(m_previous);
    }

    ServicesTestEnvironment m_env;
    CScopedXmlBoolSerialization m_digits{"1", "0"};
    QTemporaryDir m_dir;
    QWidget m_window;
    Host m_host;
    // Declared after the window and the host, so it is destroyed before them: the pane is built on
    // a reference to the host and is a child of the window.
    std::unique_ptr<CMidweekPreviewPane> m_pane;
    MessageBoxHandler m_previous;
};

TEST_F(WeekendSchedulePdfTest, ScheduleAndWorksheetShowThePlannedWeekends)
{
    m_pane = std::make_unique<CMidweekPreviewPane>(m_host, true);
    m_pane->CreateAsChild(&m_window);
    m_pane->setGeometry(0, 0, 1000, 900);
    m_window.show();
    for (const int tab : {1, 2}) {
        const QString name = tab == 1 ? QStringLiteral("weekend-schedule") : QStringLiteral("weekend-worksheet");
        ASSERT_TRUE(ShowPreviewTab(*m_pane, tab)) << name.toStdString();
        const QString pdf = m_dir.path() + QLatin1Char('/') + name + QStringLiteral(".pdf");
        // The spy must exist before Export is called, or a signal sent early would be missed. The
        // signal's second argument tells whether the PDF was written.
        QSignalSpy finished(m_pane->GetBrowser(), &CWebBrowser::pdfFinished);
        m_pane->Export(1, CString(pdf));
        ASSERT_TRUE(finished.wait(30000)) << name.toStdString();
        ASSERT_TRUE(finished.first().at(1).toBool()) << name.toStdString();
        ASSERT_GT(QFileInfo(pdf).size(), 1000);

        // The dash sends the text to standard output, where pdftotext ends pages with a form feed;
        // the split drops the empty piece after the last one.
        const QString whole = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        const QStringList pages = whole.split(u'\f', Qt::SkipEmptyParts);
        ASSERT_FALSE(pages.isEmpty());
        for (int page = 0; page < pages.size(); ++page) {
            EXPECT_FALSE(Folded(pages.at(page)).isEmpty()) << name.toStdString() << " page " << page + 1 << " is blank";
            // A weekend meeting stays on one page: its heading with its last row, the study.
            const QStringList lines = pages.at(page).split(u'\n');
            const auto headings = std::count_if(lines.begin(), lines.end(), [](const QString& line) {
                return line.trimmed().startsWith(QStringLiteral("Weekend Meeting"));
            });
            // A page with two whole meetings counts 2 and 2. A meeting broken across pages gives 1
            // heading and 0 studies on the first page, then 0 and 1 on the next, and both pages
            // fail.
            EXPECT_EQ(headings, pages.at(page).count(QStringLiteral("Watchtower Study")))
                << name.toStdString() << " page " << page + 1 << ":\n" << pages.at(page).toStdString();
        }
        // Names and themes are looked for in the whole text, as they may fall on different pages.
        const QString all = Folded(whole);
        for (const char* expected : {"Adam", "Dan", "Ben", "Brother A", "Visiting B", "Visiting C", "North", "Love",
                                     "Mercy", "Hope for the world"})
            EXPECT_TRUE(Contains(all, QString::fromUtf8(expected))) << name.toStdString() << ": " << expected;
        EXPECT_TRUE(Contains(all, QStringLiteral("Song 11"))) << name.toStdString() << ": the opening song";
        // Renders the pages at 60 dots per inch, with the name as the start of each picture's file
        // name. They go to the system's temporary folder because m_dir is deleted with the
        // fixture.
        RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                                             QDir::temp().filePath(name)});
    }
}

}  // namespace weekend_schedule_pdf_test
