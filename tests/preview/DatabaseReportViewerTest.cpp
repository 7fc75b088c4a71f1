// The database report viewer with its browser: the publishers' report from the shipped style sheet,
// names escaped, saved as PDF; the chosen style kept per kind.
#include "databases/DatabaseReportViewerDlg.h"
#include "databases/core/DatabaseReportXml.h"
#include "preview/core/PdfSettings.h"
#include "platform/afx/MessageBox.h"
#include "preview/EdgeWebBrowser.h"
#include "preview/WebTestSupport.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/MessageRouting.h"
#include "ui/UiTestSupport.h"
#include "weekend/PublicTalksSetupDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QWebEngineView>

#include <cstdlib>

namespace {

// Runs one of the PDF command line tools and returns what it printed. A tool that cannot be
// started gives an empty string, which the checks for expected words then report. Calls that only
// write a picture ignore the result.
QString ReportPdfTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Works on a small publisher database and a list of two talks, both written as XML by the fixture,
// so the expected words of each style can be traced to the data below. No congregation report is
// registered here. The texts of message boxes are collected, which lets a test check what the user
// was told.
class DatabaseReportViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString data = GetAppDataFolder().ToQString();
        QDir().mkpath(data);
        const QDir shipped(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data"));
        for (const QString& name : shipped.entryList({QStringLiteral("PublisherDB*"), QStringLiteral("TalkDB*")}, QDir::Files))
            QFile::copy(shipped.filePath(name), data + name);
        // Ann and Bob are in group 1, while Carl has no group and so is listed under "Unassigned".
        // Bob's name contains tags, to show that names stay text. The arrangement's time carries
        // 1899-12-30, day zero of OLE dates, so just the 09:30 matters.
        ServicesTestEnvironment::WriteBytes(
            data + QStringLiteral("HLVN_PublisherDatabase.XML"),
            "<PublisherDatabase Version=\"5\"><Group Id=\"1\" Name=\"North &amp; Hill\"/>"
            "<Arrangement Day=\"6\" Number=\"1\" Conductor=\"Carl East\" Location=\"Kingdom Hall\" "
            "LocationLink=\"https://maps.example/hall\" Time=\"1899-12-30T09:30:00\"/>"
            "<Publisher Name=\"Ann Berg\" Gender=\"1\" Group=\"1\" Assignments=\"262144\"/>"
            "<Publisher Name=\"Bob &lt;b&gt;Stone&lt;/b&gt;\" Gender=\"0\" Appointment=\"2\" Group=\"1\" GroupOverseer=\"1\" "
            "Assignments=\"8388616\"/>"
            "<Publisher Name=\"Carl East\" Gender=\"0\" Assignments=\"256\"/></PublisherDatabase>");
        QDir().mkpath(data + QStringLiteral("Public Talk Titles"));
        // Talk 7 names the category BG and is listed under "Bible and God". Talk 8 names none,
        // which gives the "No category" heading that the last of the shipped styles is checked
        // for.
        ServicesTestEnvironment::WriteBytes(
            data + QStringLiteral("Public Talk Titles/HLVN_PublicTalks_ENG.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PublicTalkTitles><eng><PublicTalkCategories>"
            "<PublicTalkCategory id=\"BG\">Bible and God</PublicTalkCategory></PublicTalkCategories>"
            "<PublicTalk Number=\"7\" IssueDate=\"2023-05-01\" CategoryId=\"BG\">Mercy</PublicTalk>"
            "<PublicTalk Number=\"8\" IssueDate=\"2023-05-01\">Hope</PublicTalk></eng></PublicTalkTitles>");
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        tools->OpenPublisherDatabase(CString(data + QStringLiteral("HLVN_PublisherDatabase.XML")));
        env.App().m_pToolsLibrary = tools;
        // Keeps each text before answering OK. The handler refers to this fixture, so TearDown has
        // to put the previous one back before the fixture goes.
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            messages << text;
            RunEventLoopWhileBoxIsUp();
            return IDOK;
        });
    }
    void TearDown() override { AfxSetMessageBoxHandler(m_previous); }

    // Returns true once the browser has a view, an address and no navigation under way. The
    // address matters: before the first navigation starts, the browser is not navigating either.
    bool WaitShown(CDatabaseReportViewerDlg& viewer)
    {
        return WaitFor(
            [&viewer] {
                CWebBrowser* b = viewer.GetBrowser();
                return viewer.IsBrowserReady() && b && b->HasView() && !b->GetLocationURL().IsEmpty()
                       && !b->IsNavigating();
            },
            30000);
    }

    ServicesTestEnvironment env;
    QStringList messages;
    MessageBoxHandler m_previous;
};

// Follows the default publishers' report from the files the viewer writes to the PDF and HTML
// exports, and ends with a change of style. The tab, the kind and the style title are checked
// first, since the viewer was asked for a kind that it cannot show here.
TEST_F(DatabaseReportViewerTest, PublishersReportIsShownEscapedAndSavedAsPdf)
{
    CDatabaseReportViewerDlg viewer;
    viewer.m_nReportKind = CongDB;  // no congregation report here: the publishers' tab stands in
    ASSERT_TRUE(viewer.Create());
    viewer.resize(1000, 700);
    viewer.show();
    ASSERT_TRUE(WaitShown(viewer));
    EXPECT_EQ(viewer.m_nReportKind, PublisherDB);
    EXPECT_EQ(viewer.GetStyleTitle(), CString(u"PublisherDB--Field Service Groups"));
    EXPECT_FALSE(viewer.GetDlgItem(IDC_DBRV_SETUP)->isEnabled());
    QTabBar* tabs = viewer.GetTabs();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabData(tabs->currentIndex()).toInt(), PublisherDB);

    const QByteArray page = ServicesTestEnvironment::ReadBytes(viewer.m_strTempPreviewHtml.ToQString());
    EXPECT_TRUE(page.contains("North &amp; Hill"));
    EXPECT_TRUE(page.contains("Bob &lt;b&gt;Stone&lt;/b&gt;")) << "names are text, never markup";
    const QByteArray data = ServicesTestEnvironment::ReadBytes(viewer.m_strTempPreviewXml.ToQString());
    EXPECT_TRUE(data.contains("<LanguageCode>en</LanguageCode>"));
    // Ann Berg is expected in the PDF but not in this file, so the names reach the page by another
    // way than the report data.
    EXPECT_FALSE(data.contains("Ann Berg"));

    const QString pdf = env.Root() + QStringLiteral("/publishers.pdf");
    QSignalSpy finished(viewer.GetBrowser(), &CWebBrowser::pdfFinished);
    viewer.Export(1, CString(pdf));
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_TRUE(finished.first().at(1).toBool());
    const QString text = ReportPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // In the PDF the tags in Bob's name have to be readable as characters. Had they been taken as
    // markup, "Stone" would be bold and the tags gone.
    for (const char* shown : {"Field Service Groups", "North & Hill", "Ann Berg", "Bob <b>Stone</b> (Overseer)",
                              "Unassigned", "Carl East", "Elder"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    ReportPdfTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), pdf, QStringLiteral("/tmp/halvorn-publishers-report")});
    const QImage shot = GrabImage(&viewer);
    shot.save(QStringLiteral("/tmp/halvorn-report-viewer.png"));
    // Nothing cut at the right: Close lies inside the window.
    QWidget* close = viewer.GetDlgItem(IDOK);
    // The point at (width, height) lies just past the button's last pixel, so equality is still
    // inside. A button 100 wide that starts at 900 gives 1000, which fits a window 1000 wide.
    EXPECT_LE(close->mapTo(&viewer, QPoint(close->width(), close->height())).x(), viewer.width());
    EXPECT_LE(close->mapTo(&viewer, QPoint(close->width(), close->height())).y(), viewer.height());

    // HTML export goes through the tools library and the durable writer.
    const QString html = env.Root() + QStringLiteral("/publishers.html");
    // Unlike the PDF, the HTML file is complete when Export returns, so it is read at once and no
    // signal is awaited.
    viewer.Export(0, CString(html));
    EXPECT_TRUE(ServicesTestEnvironment::ReadBytes(html).contains("Carl East"));
    EXPECT_TRUE(messages.contains(QStringLiteral("Schedule exported to HTML!")));

    // Another style is kept for the kind at once.
    auto* style = viewer.GetDlgItemAs<QComboBox>(IDC_DBRV_STYLE);
    const int other = style->findText(QStringLiteral("PublisherDB--Appointed Men"));
    // findText gives -1 for a style that is not in the list, and choosing index -1 would clear the
    // box.
    ASSERT_GE(other, 0);
    style->setCurrentIndex(other);
    emit style->activated(other);
    // Read while the viewer is still open: the choice is stored when it is made, not when the
    // window closes.
    EXPECT_EQ(env.App().GetProfileString(u"Options", u"PublisherDB_Style", u""), CString(u"PublisherDB--Appointed Men"));
    viewer.EndDialog(IDOK);
}

// A report whose style sheet gives its text no colour is read as well in the dark look as in the
// light one: its text stands out from the page under it.
TEST_F(DatabaseReportViewerTest, ReportPagesReadInBothLooks)
{
    for (const bool dark : {true, false}) {
        // Declared before the viewer, so the viewer is created in this look and is gone again
        // before the look is put back.
        ScopedUiLook look(dark);
        CDatabaseReportViewerDlg viewer;
        viewer.m_nReportKind = PublisherDB;
        ASSERT_TRUE(viewer.Create());
        viewer.resize(1000, 700);
        viewer.show();
        ASSERT_TRUE(WaitShown(viewer)) << dark;
        ASSERT_EQ(viewer.GetStyleTitle(), CString(u"PublisherDB--Field Service Groups"));
        QWebEngineView* view = viewer.GetBrowser()->GetView();
        ASSERT_NE(view, nullptr);
        // The engine paints after the load ends: pictures are taken until the text shows.
        QImage shot;
        QColor paper;
        int standingOut = 0;
        // The result of the wait is not used, because the check after the loop judges the last
        // picture. The count starts from zero for each picture, so a page painted halfway adds
        // nothing to the next one.
        WaitFor([&] {
            shot = view->grab().toImage();
            // A pixel close to the lower right corner stands for the colour of the paper, as the
            // report is not expected to have text there.
            paper = QColor(shot.pixel(shot.width() - 5, shot.height() - 5));
            standingOut = 0;
            // Every second pixel in both directions is enough: a view of 800 by 600 gives 400 ×
            // 300 = 120,000 samples. Lightness runs from 0 to 255, so black on white differs by
            // 255 and counts, while black on a page of lightness 30 differs by 30 and does not.
            for (int y = 0; y < shot.height(); y += 2)
                for (int x = 0; x < shot.width(); x += 2)
                    if (std::abs(QColor(shot.pixel(x, y)).lightness() - paper.lightness()) > 150)
                        ++standingOut;
            return standingOut > 100;
        }, test_support::kWaitLimitMs);
        shot.save(QStringLiteral("/tmp/halvorn-report-viewer-%1.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        EXPECT_GT(standingOut, 100) << (dark ? "dark" : "light") << ": the page " << paper.name().toStdString();
        viewer.EndDialog(IDOK);
    }
}

// Help > Sample Scripts > Publishers opens the support site's page of sample publisher reports,
// when the packager gave one; without it the item is greyed.
TEST_F(DatabaseReportViewerTest, SampleScriptsOpenThePackagersPage)
{
    // Records the addresses that would be handed to the desktop, so that no real browser opens.
    CapturedDesktopOpens desktop;
    const QString product = env.Root() + QStringLiteral("/product");
    QDir().mkpath(product);
    ScopedCommonAppDataFolder installed{CString(product)};
    CDatabaseReportViewerDlg viewer;
    viewer.m_nReportKind = PublisherDB;
    ASSERT_TRUE(viewer.Create());
    viewer.show();
    QAction* item = nullptr;
    // The item is found by the title of its menu, its command id and its text together, so an item
    // with the right text in another menu would not be taken for it.
    for (QMenu* menu : viewer.GetMenu()->findChildren<QMenu*>())
        if (menu->title() == QStringLiteral("Sample Scripts"))
            for (QAction* action : menu->actions())
                if (GetCommandId(action) == ID_DBRV_SAMPLE_PUBLISHERS && action->text() == QStringLiteral("Publishers"))
                    item = action;
    ASSERT_NE(item, nullptr);
    // The idle handler sets which menu items are enabled, and the test calls it directly. There is
    // no Product.ini yet, so the item has to be grey.
    viewer.OnKickIdle();
    EXPECT_FALSE(item->isEnabled());
    ServicesTestEnvironment::WriteBytes(product + QStringLiteral("/Product.ini"),
                                        "[Product]\nSampleScriptsPublishers=https://support.example.org/publisher-scripts\n");
    // The same viewer sees the file written a moment ago, so the address is looked up anew on idle
    // and not just when the window opens.
    viewer.OnKickIdle();
    EXPECT_TRUE(item->isEnabled());
    // QAction ignores trigger while it is disabled, so the item has to be enabled before this
    // line.
    item->trigger();
    EXPECT_EQ(desktop.opened, QStringList{QStringLiteral("https://support.example.org/publisher-scripts")});
    viewer.EndDialog(IDOK);
}

// Every shipped style that is not the default one: a real report, read in both looks, on A4 and on
// Letter pages that hold its names.
TEST_F(DatabaseReportViewerTest, ShippedStylesPrintOnA4AndLetterInBothLooks)
{
    struct Case
    {
        DatabaseReportKind kind;
        const char16_t* style;
        // Words that have to appear in the printed text, each taken from the fixture's data or
        // from a heading the style gives it.
        QStringList names;
    };
    const Case cases[] = {
        {PublisherDB, u"PublisherDB--Appointed Men", {QStringLiteral("Elders"), QStringLiteral("Bob <b>Stone</b>")}},
        {PublisherDB, u"PublisherDB--Brothers Assignments Report - Standard Assignments",
         {QStringLiteral("Bob <b>Stone</b>"), QStringLiteral("Midweek Chairman, Weekend Chairman"), QStringLiteral("Carl East")}},
        {PublisherDB, u"PublisherDB--Field Ministry Arrangements",
         {QStringLiteral("Saturday"), QStringLiteral("09:30"), QStringLiteral("Kingdom Hall"), QStringLiteral("Carl East")}},
        {PublisherDB, u"PublisherDB--Publishers Assignments Report",
         {QStringLiteral("Ann Berg"), QStringLiteral("Student \u2014 Bible Reading"), QStringLiteral("Sound")}},
        {TalkDB, u"TalkDB--Public Talk Report-Group by Category",
         {QStringLiteral("Bible and God"), QStringLiteral("Mercy"), QStringLiteral("No category")}},
    };
    // The talks' report writer, as the talks window registers it.
    RegisterPublicTalksReportWriter();
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.style).toStdString());
        // Stored before the viewer is created, because the viewer takes its style from the
        // profile. Each kind of report has its own key.
        env.App().WriteProfileString(u"Options", GetDatabaseReportKindInfo(c.kind).styleKey, c.style);
        for (const bool dark : {true, false}) {
            ScopedUiLook look(dark);
            CDatabaseReportViewerDlg viewer;
            viewer.m_nReportKind = c.kind;
            ASSERT_TRUE(viewer.Create());
            viewer.resize(1000, 700);
            viewer.show();
            // For the talks the tab is also chosen by hand, by the kind kept in its data and not
            // by its position, so the order of the tabs does not matter.
            if (c.kind == TalkDB) {
                QTabBar* tabs = viewer.GetTabs();
                for (int i = 0; i < tabs->count(); ++i)
                    if (tabs->tabData(i).toInt() == TalkDB)
                        tabs->setCurrentIndex(i);
            }
            ASSERT_TRUE(WaitShown(viewer));
            ASSERT_EQ(viewer.GetStyleTitle(), CString(c.style));
            QWebEngineView* view = viewer.GetBrowser()->GetView();
            int standingOut = 0;
            WaitFor([&] {
                const QImage shot = view->grab().toImage();
                const QColor paper(shot.pixel(shot.width() - 5, shot.height() - 5));
                standingOut = 0;
                for (int y = 0; y < shot.height(); y += 2)
                    for (int x = 0; x < shot.width(); x += 2)
                        if (std::abs(QColor(shot.pixel(x, y)).lightness() - paper.lightness()) > 150)
                            ++standingOut;
                return standingOut > 100;
            }, test_support::kWaitLimitMs);
            EXPECT_GT(standingOut, 100) << (dark ? "dark" : "light");
            for (const int paper : {0, 1}) {
                PdfSettings settings;
                settings.paperSize = paper;
                // Export takes no page settings, so they have to be saved before it is called.
                // Paper size 0 gives A4 and 1 gives Letter, as pdfinfo confirms below.
                ASSERT_TRUE(settings.Save());
                const QString pdf = env.Root() + QStringLiteral("/style-%1.pdf").arg(paper);
                // The same two file names are used in each round. A PDF left from an earlier style
                // could otherwise be read as the result of this one.
                QFile::remove(pdf);
                QSignalSpy finished(viewer.GetBrowser(), &CWebBrowser::pdfFinished);
                viewer.Export(1, CString(pdf));
                ASSERT_TRUE(finished.wait(30000));
                ASSERT_TRUE(finished.first().at(1).toBool());
                const QString info = ReportPdfTool(QStringLiteral("pdfinfo"), {pdf});
                EXPECT_TRUE(info.contains(paper == 0 ? QStringLiteral("(A4)") : QStringLiteral("(letter)"))) << info.toStdString();
                // Without -layout the text of a cell stays together, and simplified turns line
                // breaks into single spaces. A name that wraps in a narrow column, such as
                // "Midweek Chairman, Weekend Chairman", is therefore still found as one piece.
                const QString text = ReportPdfTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
                for (const QString& name : c.names)
                    EXPECT_TRUE(text.contains(name)) << name.toStdString() << "\n" << text.toStdString();
                for (const char* element : {"FieldServiceGroupReport", "PublicTalkDatabaseReport", "LanguageCode"})
                    EXPECT_FALSE(text.contains(QString::fromLatin1(element))) << element;
            }
            viewer.EndDialog(IDOK);
        }
    }
}

}  // namespace
