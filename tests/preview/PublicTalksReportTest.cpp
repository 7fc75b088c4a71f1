// The public talks report in the database report viewer: the talks kind written from the saved
// setup, transformed with the shipped style sheet and saved as PDF.
#include "databases/DatabaseReportViewerDlg.h"
#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "preview/EdgeWebBrowser.h"
#include "preview/PdfTestSupport.h"
#include "preview/WebTestSupport.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/UiTestSupport.h"
#include "weekend/PublicTalksSetupDlg.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

using pdf_test::RunTool;

// The test builds a data folder with the shipped style sheets, two talks and a note, then opens
// the report viewer on it and follows the report from the generated HTML to the exported PDF. The
// sort settings, the tools library and the report writer are all set up before the viewer is
// created. Page loading and PDF export are asynchronous, so each is waited for before its result
// is read.
TEST(PublicTalksReportViewer, ShownFromTheSavedSetupAndSavedAsPdf)
{
    ServicesTestEnvironment env;
    const ScopedFixedClock clock(COleDateTime(2026, 12, 16, 9, 0, 0));
    QStringList messages;
    // The handler refers to the local list, so the previous one is restored at the end of the
    // test, after the viewer's block has closed.
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([&messages](const QString& text, UINT, UINT) {
        messages << text;
        RunEventLoopWhileBoxIsUp();
        return IDOK;
    });
    // File names are appended directly below, which relies on this path ending in a separator.
    const QString data = GetAppDataFolder().ToQString();
    QDir().mkpath(data + QStringLiteral("Public Talk Titles"));
    const QDir shipped(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data"));
    for (const QString& name : shipped.entryList({QStringLiteral("TalkDB*")}, QDir::Files))
        QFile::copy(shipped.filePath(name), data + name);
    // Talk 7 has an escaped ampersand and angle brackets in its title. Once parsed it reads "Mercy
    // & <justice>", which would turn into a tag if the report wrote it out unescaped.
    ServicesTestEnvironment::WriteBytes(
        data + QStringLiteral("Public Talk Titles/HLVN_PublicTalks_ENG.xml"),
        "<PublicTalkTitles><eng><PublicTalkCategories><PublicTalkCategory id=\"BG\">Bible and God</PublicTalkCategory>"
        "</PublicTalkCategories><PublicTalk Number=\"7\" IssueDate=\"2023-05-01\" CategoryId=\"BG\">Mercy &amp; &lt;justice&gt;</PublicTalk>"
        "<PublicTalk Number=\"12\" IssueDate=\"2022-11-01\" CategoryId=\"BG\">Hope for the world</PublicTalk></eng></PublicTalkTitles>");
    // Only talk 12 has an entry here. Its note is matched by number and is looked for in the PDF
    // through the word "elders".
    ServicesTestEnvironment::WriteBytes(data + QStringLiteral("HLVN_PublicTalks_Info.xml"),
                                        "<PublicTalkTitles><eng><PublicTalk Number=\"12\" TimesHeard=\"3\" LastHeard=\"2024-06-02\" "
                                        "Note=\"Ask the elders\"/></eng></PublicTalkTitles>");
    // Together these two values give the order checked below: by number, descending, so 12 comes
    // before 7.
    env.App().WriteProfileInt(u"Options", u"TalkReportSetup_SortBy", 0);
    env.App().WriteProfileInt(u"Options", u"TalkReportSetup_SortOrder", 1);

    auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
    tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
    env.App().m_pToolsLibrary = tools;
    RegisterPublicTalksReportWriter();
    {
        CDatabaseReportViewerDlg viewer;
        // The kind is set before Create, so the viewer already knows which report to build.
        viewer.m_nReportKind = TalkDB;
        ASSERT_TRUE(viewer.Create());
        viewer.resize(1000, 700);
        viewer.show();
        ASSERT_TRUE(WaitFor(
            [&viewer] {
                // The browser may not exist yet while waiting, hence the null check. A finished
                // navigation alone is not enough, because a view that has not started loading is
                // not navigating either; the address must be set as well.
                CWebBrowser* b = viewer.GetBrowser();
                return viewer.IsBrowserReady() && b && b->HasView() && !b->GetLocationURL().IsEmpty() && !b->IsNavigating();
            },
            30000));
        EXPECT_EQ(viewer.GetStyleTitle(), CString(u"TalkDB--Public Talk Report"));
        const QByteArray page = ServicesTestEnvironment::ReadBytes(viewer.m_strTempPreviewHtml.ToQString());
        EXPECT_TRUE(page.contains("Mercy &amp; &lt;justice&gt;")) << "titles are text, never markup";
        // Descending by number: talk 12 first.
        EXPECT_LT(page.indexOf("Hope for the world"), page.indexOf("Mercy")) << page.toStdString();

        const QString pdf = env.Root() + QStringLiteral("/talks.pdf");
        // The spy is connected before the export starts, so the signal cannot be missed.
        QSignalSpy finished(viewer.GetBrowser(), &CWebBrowser::pdfFinished);
        viewer.Export(1, CString(pdf));
        ASSERT_TRUE(finished.wait(30000));
        // The second argument of the signal carries the success of the export; its arrival alone
        // does not prove that a file was written.
        ASSERT_TRUE(finished.first().at(1).toBool());
        const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Table cells wrap: the words, not the phrases.
        for (const char* shown : {"Public Talks", "Hope", "Mercy", "<justice>", "elders"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
        // Draws the first page as a small picture for looking at; nothing is checked on it.
        RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                                              QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                              QStringLiteral("/tmp/halvorn-talks-report")});
        viewer.EndDialog(IDOK);
    }
    AfxSetMessageBoxHandler(previous);
}

}  // namespace
