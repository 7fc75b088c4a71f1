// The browser host over real local report pages: ready, navigation, title, zoom, PDF, keys and the
// program's context menu.
#include "WebTestSupport.h"

#include "platform/afx/MessageBox.h"
#include "preview/BaseEditor.h"
#include "preview/core/BrowserCommands.h"
#include "preview/core/PdfSettings.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

// Drives CWebBrowser against real HTML pages on disk and checks what its host window receives. For
// each fixture test SetUp builds a browser and an editor on a recording host window; ShowReport
// then turns the XML into the editor's preview page and navigates to it. Loading, PDF writing and
// finding end in callbacks or signals, so the tests keep the event loop turning with WaitFor until
// a flag is set. Commands land in the host's seen list and message box texts in m_boxes, where the
// tests count them. RecordingHost's export message id, defined here, is the one GetExportMessage
// returns.
UINT RecordingHost::GetExportMessageId() { return GetExportMessage(); }

namespace {

// Two tests lean on this text: the title is compared with GetDocumentTitle, and the find test
// expects two hits for "Brother", one in each Week.
const char kReportXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<?xml-stylesheet type="text/xsl" href="TestReport.xsl"?>
<Report><Title>Midweek Schedule</Title><Week>Brother Anders</Week><Week>Brother Berg</Week></Report>
)";

// The style sheet link is relative, so it resolves beside the finished page, not beside this XSL.
// The page shows its colours only while TestReport.css lies in the same folder as the preview
// HTML.
const char kReportXsl[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:template match="/Report">
    <html><head><title><xsl:value-of select="Title"/></title><link rel="stylesheet" href="TestReport.css"/></head>
    <body><h1><xsl:value-of select="Title"/></h1>
      <xsl:for-each select="Week"><p class="week"><xsl:value-of select="."/></p></xsl:for-each>
    </body></html>
  </xsl:template>
</xsl:stylesheet>
)";

// Gives each test its own environment, host window, editor and ready browser. The members are
// destroyed in reverse order, so m_env, declared first, outlives the widgets.
class BrowserHostTest : public ::testing::Test
{
protected:
    // The box handler goes in before anything that might show a box. The browser is not usable
    // when CreateAsync returns: its host, host kind and handlers are set in the ready callback,
    // and SetUp waits for that before a test body starts.
    void SetUp() override
    {
        // Stands in for the real message box: it keeps the text, lets the event loop run as a box
        // on screen would, and answers OK, so no test hangs waiting for a click.
        m_previousBox = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            m_boxes << text;
            RunEventLoopWhileBoxIsUp();
            return IDOK;
        });
        m_host.resize(900, 700);
        m_host.show();
        m_editor = std::make_unique<TestEditor>(&m_host);
        m_browser = new CWebBrowser();
        ASSERT_TRUE(m_browser->CreateAsync(QRect(0, 0, 900, 700), &m_host, [this] {
            m_ready = true;
            m_browser->m_pHostWnd = &m_host;
            m_browser->m_nHostKind = BrowserHostMidweek;
            m_browser->AddContextMenuRequestedHandler(false);
            m_browser->AddAcceleratorKeyPressedHandler();
        }));
        EXPECT_FALSE(m_ready) << "the ready callback runs later, from the event loop";
        ASSERT_TRUE(WaitFor([this] { return m_ready; }));
    }
    // Runs after a failed SetUp as well, when m_browser may still be null, which delete accepts.
    // The browser goes while its host window still exists. The handler is put back last, so a box
    // shown during destruction is still recorded, and it must be put back because it captures this
    // fixture.
    void TearDown() override
    {
        delete m_browser;
        m_editor.reset();
        AfxSetMessageBoxHandler(m_previousBox);
    }

    // Writes the report, transforms it into the editor's preview page and shows it.
    void ShowReport()
    {
        const QString data = GetAppDataFolder().ToQString();
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(data + QStringLiteral("TestReport.xsl"), kReportXsl));
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(data + QStringLiteral("TestReport.css"),
                                                        "p.week { color: rgb(200, 0, 0); font-size: 40px; } body { background: rgb(0, 0, 120); }"));
        // The XML and HTML paths belong to the editor, so the transform below writes to the very
        // page the editor would preview.
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(m_editor->m_strTempPreviewXml.ToQString(), kReportXml));
        ToolsLib::CToolsLibrary tools;
        bool ok = false;
        ASSERT_EQ(tools.TransformXml(m_editor->m_strTempPreviewXml, CString(data + QStringLiteral("TestReport.xsl")),
                                     m_editor->m_strTempPreviewHtml, &ok),
                  S_OK);
        // The return code and the ok flag are checked separately; both have to report success
        // before the page is shown.
        ASSERT_TRUE(ok);
        bool completed = false;
        m_browser->Navigate(m_editor->m_strTempPreviewHtml, [&completed] { completed = true; });
        ASSERT_TRUE(WaitFor([&completed] { return completed; }));
    }

    // First of the members on purpose: the paths and folders the others use are set up by the
    // environment, so it has to be built before them.
    ServicesTestEnvironment m_env{QStringLiteral(HALVORN_SOURCE_DIR "/resources")};
    RecordingHost m_host;
    std::unique_ptr<TestEditor> m_editor;
    // A plain pointer, deleted by hand in TearDown, so that the browser goes before the editor and
    // the host.
    CWebBrowser* m_browser = nullptr;
    bool m_ready = false;
    QStringList m_boxes;
    MessageBoxHandler m_previousBox;
};

TEST_F(BrowserHostTest, ShowsALocalReportWithItsTitleAndZoom)
{
    ShowReport();
    EXPECT_EQ(m_browser->GetDocumentTitle(), CString(u"Midweek Schedule"));
    EXPECT_TRUE(m_browser->GetLocationURL().ToQString().startsWith(QLatin1String("file:///")));
    EXPECT_FALSE(m_browser->IsNavigating());

    // Steps are 0.25 wide between 0.5 and 4.0. From 3.75 one step in gives 4.0 and the next
    // changes nothing; from 0.75 one step out gives 0.5. From 0.7 a step out would end at 0.45,
    // below the limit, and the zoom is expected to stay at 0.7 and not to be pulled to 0.5.
    EXPECT_DOUBLE_EQ(m_browser->GetZoomFactor(), 1.0);
    m_browser->SetZoomFactor(3.75);
    m_browser->Zoom(true);
    EXPECT_NEAR(m_browser->GetZoomFactor(), 4.0, 1e-6);
    m_browser->Zoom(true);
    EXPECT_NEAR(m_browser->GetZoomFactor(), 4.0, 1e-6);
    m_browser->SetZoomFactor(0.75);
    m_browser->Zoom(false);
    EXPECT_NEAR(m_browser->GetZoomFactor(), 0.5, 1e-6);
    m_browser->SetZoomFactor(0.7);
    m_browser->Zoom(false);
    EXPECT_NEAR(m_browser->GetZoomFactor(), 0.7, 1e-6);

    // The page keeps its zoom through a navigation and a reload, whether the host set it or the
    // user zoomed the page.
    m_browser->SetZoomFactor(2.0);
    bool again = false;
    m_browser->Navigate(m_editor->m_strTempPreviewHtml, [&again] { again = true; });
    ASSERT_TRUE(WaitFor([&again] { return again; }));
    EXPECT_NEAR(m_browser->GetZoomFactor(), 2.0, 1e-6);
    // Goes to the view directly, past SetZoomFactor, as a zoom by the user would. The reload must
    // keep 1.25 and not fall back to the 2.0 the host set last.
    m_browser->GetView()->setZoomFactor(1.25);
    m_browser->Reload();
    ASSERT_TRUE(WaitFor([this] { return !m_browser->IsNavigating(); }));
    EXPECT_NEAR(m_browser->GetZoomFactor(), 1.25, 1e-6);
    m_browser->SetZoomFactor(1.0);

    // The page's style sheet beside it was read: the page is blue and the names red. The engine
    // paints after the load ends, so the corner is read until a frame shows it (or time is up).
    QImage shot;
    // Holds shot by reference, so each call reads the latest grab. Five pixels in from the lower
    // right corner there is only page background.
    const auto corner = [&shot] { return QColor(shot.pixel(shot.width() - 5, shot.height() - 5)); };
    // The result of the wait is left unused: if the time runs out, the comparison below fails and
    // prints the colour that was really there.
    WaitFor([&] {
        shot = m_browser->GetView()->grab().toImage();
        return corner() == QColor(0, 0, 120);
    }, 5000);
    shot.save(QStringLiteral("/tmp/halvorn-preview-report.png"));
    EXPECT_EQ(corner(), QColor(0, 0, 120));
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(u'\n').toStdString();
}

// A navigation's callback runs once, for that navigation: a reload afterwards runs nothing.
TEST_F(BrowserHostTest, CompletionCallbackRunsOnceForItsOwnNavigation)
{
    ShowReport();
    int printed = 0;
    m_browser->Navigate(m_editor->m_strTempPreviewHtml, [&printed] { ++printed; });
    ASSERT_TRUE(WaitFor([&printed] { return printed > 0; }));
    for (int reload = 0; reload < 2; ++reload) {
        m_browser->Reload();
        ASSERT_TRUE(WaitFor([this] { return !m_browser->IsNavigating(); }));
        // A stray callback could arrive just after the navigation has ended; this pause gives it
        // the time to be counted.
        Settle(100);
    }
    EXPECT_EQ(printed, 1);
}

// The second call follows with no event loop run in between, so the first navigation is still
// pending when it is replaced. Its callback must be dropped, not run early or together with the
// second.
TEST_F(BrowserHostTest, ReplacedCompletionCallbackNeverRuns)
{
    ShowReport();
    int first = 0, second = 0;
    m_browser->Navigate(m_editor->m_strTempPreviewHtml, [&first] { ++first; });
    m_browser->Navigate(m_editor->m_strTempPreviewHtml, [&second] { ++second; });
    ASSERT_TRUE(WaitFor([&second] { return second > 0; }));
    EXPECT_EQ(first, 0);
}

// IsNavigating has to be true as soon as Navigate returns and has to become false again for every
// outcome, or a caller that polls it would go on too early or wait for ever.
TEST_F(BrowserHostTest, NavigatingFromTheCallUntilTheLoadEndsOrFails)
{
    ShowReport();
    const QString other = GetAppDataFolder().ToQString() + QStringLiteral("Other.html");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(other, "<html><head><title>Other</title></head><body>o</body></html>"));
    QTemporaryDir outside(QStringLiteral("/var/tmp/halvorn-outside-XXXXXX"));
    ASSERT_TRUE(outside.isValid());
    const QString refused = outside.filePath(QStringLiteral("Refused.html"));
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(refused, "<html><body>r</body></html>"));
    // A caller that waits for the page right after the call must not find it loaded already.
    const struct {
        const char* what;
        QString address;
    } cases[] = {
        {"a page", other},
        {"a missing page", GetAppDataFolder().ToQString() + QStringLiteral("Missing.html")},
        {"a page outside the allowed folders", refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool completed = false;
        m_browser->Navigate(CString(c.address), [&completed] { completed = true; });
        // Checked before the event loop runs again, so it shows that the call itself sets the
        // state and not a later signal from the engine.
        EXPECT_TRUE(m_browser->IsNavigating());
        ASSERT_TRUE(WaitFor([this] { return !m_browser->IsNavigating(); }));
        // The completion callback is expected for the missing and the refused page too, so it
        // tells that a navigation ended, not that it succeeded.
        EXPECT_TRUE(WaitFor([&completed] { return completed; }));
    }
    // A second navigation before the first has ended: the wait lasts until the second page is in.
    m_browser->Navigate(m_editor->m_strTempPreviewHtml, {});
    m_browser->Navigate(CString(other), {});
    ASSERT_TRUE(WaitFor([this] { return !m_browser->IsNavigating(); }));
    // Asks the engine as well as the host: had the end of the first, replaced load cleared the
    // host's state, the page could still be loading here.
    EXPECT_FALSE(m_browser->GetView()->page()->isLoading());
    EXPECT_TRUE(m_browser->GetLocationURL().ToQString().endsWith(QLatin1String("Other.html")));
    // The title is waited for because it may reach the host after the load has ended.
    EXPECT_TRUE(WaitFor([this] { return m_browser->GetDocumentTitle() == CString(u"Other"); }));
}

TEST_F(BrowserHostTest, ReloadNavigatesFromTheCallAndNeedsAPage)
{
    // No page yet: nothing to reload, and nothing a caller would wait for in vain.
    m_browser->Reload();
    EXPECT_FALSE(m_browser->IsNavigating());

    ShowReport();
    const QString page = m_editor->m_strTempPreviewHtml.ToQString();
    // The file is replaced under the same path, so the title "Again" can only appear if the reload
    // reads the page from disk anew.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(page, "<html><head><title>Again</title></head><body>a</body></html>"));
    bool completed = false;
    // Reload takes no callback of its own, so the completion callback is set beforehand.
    m_browser->SetCallback(CWebBrowser::CallbackNavigationCompleted, [&completed] { completed = true; });
    m_browser->Reload();
    EXPECT_TRUE(m_browser->IsNavigating());
    ASSERT_TRUE(WaitFor([this] { return !m_browser->IsNavigating(); }));
    EXPECT_TRUE(WaitFor([&completed] { return completed; }));
    EXPECT_TRUE(WaitFor([this] { return m_browser->GetDocumentTitle() == CString(u"Again"); }));
    // The callback refers to a local variable of this test, while the browser lives on until
    // TearDown; clearing it keeps a late completion from writing to a variable that is gone.
    m_browser->SetCallback(CWebBrowser::CallbackNavigationCompleted, {});
}

// Tests two ways out of the allowed folders: a page inside them that links a style sheet outside,
// and a page that lies outside itself.
TEST_F(BrowserHostTest, PagesReadNothingOutsideTheirFolders)
{
    // The shared system temporary folder is outside too: anyone may leave a file there.
    for (const QString& base : {QStringLiteral("/var/tmp"), QDir::tempPath()}) {
        SCOPED_TRACE(base.toStdString());
        QTemporaryDir outside(base + QStringLiteral("/halvorn-outside-XXXXXX"));
        ASSERT_TRUE(outside.isValid());
        // If the folder lay within the data folder, reading from it would be allowed and the
        // checks below would prove nothing.
        ASSERT_FALSE(outside.path().startsWith(GetAppDataFolder().ToQString()));
        const QString secret = outside.filePath(QStringLiteral("secret.css"));
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(secret, "body { background: rgb(0, 200, 0); }"));
        const QString page = GetAppDataFolder().ToQString() + QStringLiteral("Outside.html");
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(
            page, QStringLiteral("<html><head><link rel='stylesheet' href='%1'></head><body>x</body></html>")
                      .arg(QUrl::fromLocalFile(secret).toString())
                      .toUtf8()));
        bool done = false;
        m_browser->Navigate(CString(page), [&done] { done = true; });
        ASSERT_TRUE(WaitFor([&done] { return done; }));
        const QImage shot = m_browser->GetView()->grab().toImage();
        // Green is the colour of the outside style sheet alone, so a green pixel would mean that
        // it had been read.
        EXPECT_NE(QColor(shot.pixel(10, shot.height() - 10)), QColor(0, 200, 0));

        // Nor is a page there shown.
        const QString foreign = outside.filePath(QStringLiteral("Foreign.html"));
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(foreign, "<html><head><title>Foreign</title></head><body>f</body></html>"));
        // The flag is still true from the first navigation; without the reset the next wait would
        // end at once.
        done = false;
        m_browser->Navigate(CString(foreign), [&done] { done = true; });
        ASSERT_TRUE(WaitFor([&done] { return done; }));
        QString text;
        bool read = false;
        // The text comes back through a callback, hence the separate read flag; an empty string
        // would not tell "not yet read" from "nothing shown".
        m_browser->GetView()->page()->toPlainText([&](const QString& t) {
            text = t;
            read = true;
        });
        ASSERT_TRUE(WaitFor([&read] { return read; }));
        EXPECT_NE(m_browser->GetDocumentTitle(), CString(u"Foreign"));
        EXPECT_NE(text.trimmed(), QStringLiteral("f"));
    }
}

// The first page of the PDF as a picture (poppler's pdftoppm), and the page size from pdfinfo.
QImage FirstPdfPage(const QString& pdf, QString* pageSize)
{
    const QString stem = pdf + QStringLiteral("-page");
    // With -singlefile the tool writes exactly the stem plus ".png", with no page number added,
    // which is the name loaded at the end. At 50 dots per inch an A4 page is about 413 pixels
    // wide. If the tool fails there is no picture and the returned image is null, which the caller
    // checks.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                                   QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                   QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, stem});
    if (pageSize != nullptr) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished(20000);
        for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
            // "Page size:" is ten characters long, so mid(10) leaves the value, for example
            // "595.28 x 841.89 pts (A4)". Without such a line the caller's string stays as it was.
            if (line.startsWith(QLatin1String("Page size:")))
                *pageSize = line.mid(10).trimmed();
        }
    }
    return QImage(stem + QStringLiteral(".png"));
}

TEST_F(BrowserHostTest, SavesThePageAsPdfWithTheStoredSettings)
{
    ShowReport();
    QTemporaryDir out;
    struct Case
    {
        int paper, orientation, scale;
        const char* size;
    };
    // Sizes are in points, width first. The first case is upright A4; the second is Letter turned
    // on its side, 792 by 612. The scale of 50 shrinks the content and must leave the paper size
    // alone.
    const Case cases[] = {{0, 0, 100, "595.28 841.89"}, {1, 1, 50, "792 612"}};
    for (const Case& c : cases) {
        ::PdfSettings settings;
        settings.paperSize = c.paper;
        settings.orientation = c.orientation;
        settings.scale = c.scale;
        // PrintToPDF is given no settings, so they have to be stored before the call for it to
        // pick them up.
        ASSERT_TRUE(settings.Save());
        const QString pdf = out.filePath(QStringLiteral("report-%1.pdf").arg(c.paper));
        // The path also serves as the "done" flag: it is empty until pdfFinished delivers one.
        QString finished;
        bool success = false;
        auto connection = QObject::connect(m_browser, &CWebBrowser::pdfFinished, [&](const QString& path, bool ok) {
            finished = path;
            success = ok;
        });
        m_browser->PrintToPDF(CString(pdf), false);
        ASSERT_TRUE(WaitFor([&finished] { return !finished.isEmpty(); }));
        // The lambda refers to variables of this pass of the loop, and the browser is used again
        // in the next pass, so the connection must not outlast them.
        QObject::disconnect(connection);
        EXPECT_TRUE(success);
        QString size;
        const QImage page = FirstPdfPage(pdf, &size);
        ASSERT_FALSE(page.isNull());
        page.save(QStringLiteral("/tmp/halvorn-preview-pdf-%1.png").arg(c.paper));
        // The engine keeps the page in whole micrometres: within a point and a half of the paper size.
        const QStringList parts = size.split(u' ');
        // The two strings split differently: pdfinfo puts an "x" between the numbers, so the
        // height is parts[2] there but expected[1] here.
        const QStringList expected = QString::fromLatin1(c.size).split(u' ');
        ASSERT_GE(parts.size(), 3) << size.toStdString();
        EXPECT_NEAR(parts[0].toDouble(), expected[0].toDouble(), 1.5) << size.toStdString();
        EXPECT_NEAR(parts[2].toDouble(), expected[1].toDouble(), 1.5) << size.toStdString();
        // Backgrounds are printed: the middle of the page is the report's blue.
        const QColor middle(page.pixel(page.width() / 2, page.height() / 2));
        // The bounds are loose around rgb(0, 0, 120) to allow for colour changes in the PDF and
        // its rendering, yet white paper, with red at 255, fails.
        EXPECT_LT(middle.red(), 40);
        EXPECT_GT(middle.blue(), 80);
    }
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(u'\n').toStdString();
}

TEST_F(BrowserHostTest, AFailedPdfWriteIsReportedAndTheWindowStays)
{
    ShowReport();
    // success starts as true, so the false expected below must have come from the signal.
    bool finished = false, success = true;
    QObject::connect(m_browser, &CWebBrowser::pdfFinished, [&](const QString&, bool ok) {
        finished = true;
        success = ok;
    });
    // The folder does not exist, so the file cannot be created. One box naming the file is
    // expected, and the failure must still be signalled, or a caller waiting for the end would
    // never go on.
    m_browser->PrintToPDF(CString(u"/nonexistent-folder/x/report.pdf"), false);
    ASSERT_TRUE(WaitFor([&finished] { return finished; }));
    EXPECT_FALSE(success);
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes.front().contains(QLatin1String("report.pdf")));
    // Still usable.
    bool again = false;
    m_browser->Navigate(m_editor->m_strTempPreviewHtml, [&again] { again = true; });
    EXPECT_TRUE(WaitFor([&again] { return again; }));
}

// Flattens a menu into its texts, with "-" for a separator, so that order and grouping can be
// compared in one step. Submenus appear by their title only.
QStringList Texts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Builds a menu with names in place of the engine's own, so the rearranging can be tested without
// a right click on a page. Each name is set as the object name and as the text; the text lets
// Texts show which items were kept and where they went.
QMenu* EngineLikeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (const char* name : {"back", "forward", "reload", "-", "saveAs", "selectAll", "-", "copy", "paste"}) {
        if (QByteArray(name) == "-") {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromLatin1(name));
        action->setObjectName(QString::fromLatin1(name));
    }
    return menu;
}

TEST_F(BrowserHostTest, PageMenuCarriesTheProgramsItems)
{
    QMenu* menu = EngineLikeMenu(&m_host);
    m_browser->ArrangeContextMenu(menu, ContextMenuTarget::Page);
    // Left of the engine's items: "-", selectAll, copy, paste; the last two come below Find.
    EXPECT_EQ(Texts(menu), (QStringList{QStringLiteral("Refresh"), QStringLiteral("-"), QStringLiteral("Export"),
                                        QStringLiteral("Print"), QStringLiteral("selectAll"), QStringLiteral("-"),
                                        QStringLiteral("View"), QStringLiteral("-"),
                                        QStringLiteral("Open File Location"), QStringLiteral("-"), QStringLiteral("Find"),
                                        QStringLiteral("copy"), QStringLiteral("paste")}));
    // Positions count separators too: 0 is Refresh, 2 Export, 3 Print and 6 View. A change to the
    // menu's order has to be followed in the indexes used below.
    QMenu* exportMenu = menu->actions().at(2)->menu();
    ASSERT_NE(exportMenu, nullptr);
    EXPECT_EQ(Texts(exportMenu), (QStringList{QStringLiteral("HTML"), QStringLiteral("PDF"), QStringLiteral("S-89 x1 Data"),
                                              QStringLiteral("S-89 x4 Data"), QStringLiteral("-"), QStringLiteral("PDF Settings"),
                                              QStringLiteral("-")}));
    QMenu* viewMenu = menu->actions().at(6)->menu();
    ASSERT_NE(viewMenu, nullptr);
    EXPECT_EQ(Texts(viewMenu), (QStringList{QStringLiteral("CSS"), QStringLiteral("XML"), QStringLiteral("XSL"),
                                            QStringLiteral("View Page Source")}));
    EXPECT_FALSE(menu->actions().at(0)->icon().isNull()) << "the refresh picture is installed";

    // Items send their commands to the host; the view items are posted.
    menu->actions().at(0)->trigger();
    menu->actions().at(3)->trigger();
    viewMenu->actions().at(1)->trigger();
    // Only two so far, although three items were triggered: Refresh and Print reach the host
    // during trigger(), while the XML item's message still waits in the queue until processEvents.
    ASSERT_EQ(m_host.seen.size(), 2u);
    // The command id is in the low 16 bits of wParam; the mask drops whatever the high bits carry.
    EXPECT_EQ(m_host.seen[0].wParam & 0xFFFF, ID_BROWSER_REFRESH);
    EXPECT_EQ(m_host.seen[1].wParam & 0xFFFF, ID_BROWSER_PRINT);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_host.seen.size(), 3u);
    EXPECT_EQ(m_host.seen[2].message, GetViewXmlMessage());
    delete menu;
}

// On selected text the host adds none of its own items. "print" goes, and so does the separator
// before it, leaving copy and selectAll in their order.
TEST_F(BrowserHostTest, SelectedTextMenuLosesOnlyTheNamedItems)
{
    auto* menu = new QMenu(&m_host);
    for (const char* name : {"copy", "-", "print", "selectAll"}) {
        if (QByteArray(name) == "-")
            menu->addSeparator();
        else
            menu->addAction(QString::fromLatin1(name))->setObjectName(QString::fromLatin1(name));
    }
    m_browser->ArrangeContextMenu(menu, ContextMenuTarget::SelectedText);
    EXPECT_EQ(Texts(menu), (QStringList{QStringLiteral("copy"), QStringLiteral("selectAll")}));
    delete menu;
}

TEST_F(BrowserHostTest, DutyRotaExportMenuHasCsvAndNoS89)
{
    // Replaces the midweek kind and the handler that SetUp installed, before the menu is arranged.
    m_browser->m_nHostKind = BrowserHostDutyRota;
    m_browser->AddContextMenuRequestedHandler(true);
    QMenu* menu = EngineLikeMenu(&m_host);
    m_browser->ArrangeContextMenu(menu, ContextMenuTarget::Page);
    EXPECT_EQ(Texts(menu->actions().at(2)->menu()),
              (QStringList{QStringLiteral("CSV"), QStringLiteral("HTML"), QStringLiteral("PDF"), QStringLiteral("-"),
                           QStringLiteral("PDF Settings"), QStringLiteral("-")}));
    delete menu;
}

TEST_F(BrowserHostTest, CtrlPSendsPrintOnceWhenHeld)
{
    ShowReport();
    // The web view hands its focus to an inner widget, which is where real key presses arrive; the
    // events are sent there for that reason.
    QWidget* target = m_browser->GetView()->focusProxy();
    ASSERT_NE(target, nullptr);
    // One fresh press and two automatic repeats, as when the keys are held down: a single print
    // command may come of them.
    for (bool repeat : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier, QStringLiteral("p"), repeat);
        QCoreApplication::sendEvent(target, &press);
    }
    QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::ShiftModifier);
    QCoreApplication::sendEvent(target, &f6);
    QKeyEvent columns(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);  // not the midweek editor's
    QCoreApplication::sendEvent(target, &columns);
    EXPECT_TRUE(m_host.seen.empty()) << "commands are sent later, from the event loop";
    ASSERT_TRUE(WaitFor([this] { return m_host.seen.size() >= 2; }));
    // Another turn of the event loop lets a surplus command arrive, from a repeat or from
    // Ctrl+Shift+O, before the exact count is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_host.seen.size(), 2u);
    EXPECT_EQ(m_host.seen[0].wParam & 0xFFFF, ID_BROWSER_PRINT);
    EXPECT_EQ(m_host.seen[1].wParam & 0xFFFF, ID_BROWSER_IMPORT_WORKBOOK_FILE);

    // Ctrl+F opens the find bar, which finds the names on the page.
    m_browser->SendFindKey();
    ASSERT_TRUE(WaitFor([this] { return m_browser->IsFindBarVisible(); }));
    // Starts at -1 because 0 is a valid result, so the wait can tell "no answer yet" from "nothing
    // found".
    int matches = -1;
    QObject::connect(m_browser, &CWebBrowser::findFinished, [&matches](int, int count) { matches = count; });
    auto* edit = m_browser->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("Brother"));
    ASSERT_TRUE(WaitFor([&matches] { return matches >= 0; }));
    EXPECT_EQ(matches, 2);
    m_browser->grab().save(QStringLiteral("/tmp/halvorn-preview-find.png"));
}

TEST_F(BrowserHostTest, TemporaryFilesGoWithTheWindow)
{
    ShowReport();
    const QString html = m_editor->m_strTempPreviewHtml.ToQString();
    const QString xml = m_editor->m_strTempPreviewXml.ToQString();
    // Both files must exist first, or their absence after the editor is gone would prove nothing.
    ASSERT_TRUE(QFileInfo::exists(html));
    ASSERT_TRUE(QFileInfo::exists(xml));
    m_editor.reset();
    EXPECT_FALSE(QFileInfo::exists(html));
    EXPECT_FALSE(QFileInfo::exists(xml));
}

TEST(BrowserVersion, TextAfterTheSecondDot)
{
    const std::wstring version = CWebBrowser::GetTargetCompatibleBrowserVersion();
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(std::count(version.begin(), version.end(), L'.'), 1);
}

// A window that holds a browser comes on the screen without waiting for the engine: the view is
// made only after the window's first paint, and the ready callback follows it.
TEST(BrowserAfterShown, TheViewComesAfterTheFirstPaintOfItsWindow)
{
    ServicesTestEnvironment env{QStringLiteral(HALVORN_SOURCE_DIR "/resources")};
    QWidget window;
    window.resize(600, 400);
    // Any widget of the window may take its first paint (the browser covers the window itself).
    struct PaintSeen : QObject
    {
        QWidget* window = nullptr;
        bool painted = false;
        // Installed on the application, so it sees the events of every object and has to pick out
        // the paints within this window. It returns false so that each event still reaches its
        // receiver.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window() == window)
                painted = true;
            return false;
        }
    } seen;
    seen.window = &window;
    QCoreApplication::instance()->installEventFilter(&seen);
    auto* browser = new CWebBrowser();
    bool ready = false;
    bool paintedFirst = false;
    ASSERT_TRUE(browser->CreateAfterShown(QRect(0, 0, 600, 400), &window, [&] {
        ready = true;
        // Recorded inside the callback, since the window would be painted sooner or later anyway;
        // what counts is that the paint had been seen by the time the browser reported ready.
        paintedFirst = seen.painted && browser->HasView();
    }));
    // Gives the event loop time to set up the view too early, if it were going to, while the
    // window is still hidden.
    Settle(200);
    EXPECT_FALSE(browser->HasView()) << "nothing is set up for a window that is not shown";
    EXPECT_FALSE(ready);

    window.show();
    ASSERT_TRUE(WaitFor([&ready] { return ready; }));
    EXPECT_TRUE(paintedFirst) << "the view was set up before the window was painted";
}

}  // namespace
