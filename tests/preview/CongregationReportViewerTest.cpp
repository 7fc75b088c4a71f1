// The congregation report in the report viewer: written from the congregation database and the
// talk history, shown with the shipped style sheet and saved as PDF; its setup dialog's choices.
#include "databases/CongregationReportSetupDlg.h"
#include "app/core/MainWindowRules.h"
#include "databases/DatabaseReportViewerDlg.h"
#include "platform/afx/MessageBox.h"
#include "preview/EdgeWebBrowser.h"
#include "preview/EditorsFromMainWindow.h"
#include "preview/WebTestSupport.h"
#include "resources/dialogs/CongregationReportTemplates.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "toolslib/ToolsObjects.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <vector>

namespace {

// Runs pdftotext with "-" as its output file, so the words of the PDF come back on standard
// output. The -layout switch keeps text that shares a line of the page together, which phrases
// such as "Sam – 42" rely on. If the tool cannot be started the result is an empty string, so the
// checks for expected words are what prove that a page was read.
QString CongregationPdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Prepares what the congregation report draws on before a viewer exists: the style sheets in the
// data folder, a talk history with one visiting speaker, and a database of two congregations saved
// to disk. The library then goes into the application object, message boxes are answered without a
// user, and the report is registered with the viewer.
class CongregationReportViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path is joined to file names without a separator, here and below, so it has to end
        // in one. The folder is made first because QFile::copy does not create missing folders.
        const QString data = GetAppDataFolder().ToQString();
        QDir().mkpath(data);
        const QDir shipped(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data"));
        for (const QString& name : shipped.entryList({QStringLiteral("CongDB*")}, QDir::Files))
            QFile::copy(shipped.filePath(name), data + name);
        // The meeting is dated today, so it lies in the current month whenever the test runs. A
        // fixed date would sooner or later drop out of a report of the month's talks.
        const COleDateTime today = COleDateTime::GetCurrentTime();
        // The congregation is written escaped and reads back as Cedar <Hill>, the same name that
        // is added to the database below, so the talk and the congregation belong together.
        ServicesTestEnvironment::WriteBytes(
            data + QStringLiteral("AssignHistory.XML"),
            "<AssignmentHistory><Week><PublicTalkInfo><MeetingDate>"
                + today.Format(u"%Y-%m-%d").ToQString().toUtf8()
                + "</MeetingDate><PublicTalkSpeaker>Visiting Vic</PublicTalkSpeaker><PublicTalkNumber>17</PublicTalkNumber>"
                  "<PublicTalkCongregation>Cedar &lt;Hill&gt;</PublicTalkCongregation></PublicTalkInfo></Week></AssignmentHistory>");
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        tools->OpenCongregationDatabase(CString(data + QStringLiteral("HLVN_CongregationDatabase.XML")));
        ToolsLib::CongregationPtr c;
        bool added = false;
        // The second name carries angle brackets on purpose. It has to turn up as Cedar
        // &lt;Hill&gt; in the data file and as Cedar <Hill> on the printed page.
        for (const char16_t* name : {u"Maple Grove", u"Cedar <Hill>"})
            tools->AddCongregation(CString(name), c, &added);
        ToolsLib::SpeakerPtr s;
        tools->AddSpeaker(CString(u"Maple Grove"), CString(u"Sam"), s, &added);
        // The one talk any speaker in this database has. It is why the page shows "Sam – 42" and
        // why the setup's talk list holds a single entry; talk 17 stands in the history alone.
        s->AddTalk(42, false);
        // The sheet reads the speakers and meetings from the saved database beside it.
        bool saved = false;
        tools->SaveCongregationDatabase(&saved);
        ASSERT_TRUE(saved);
        env.App().m_pToolsLibrary = tools;
        // Answers each box with OK after letting the event loop run, as it would while a real box
        // is open. The call hands back the handler that was in force, which TearDown needs.
        m_previous = AfxSetMessageBoxHandler([](const QString&, UINT, UINT) {
            RunEventLoopWhileBoxIsUp();
            return IDOK;
        });
        RegisterCongregationReport();
    }
    void TearDown() override
    {
        // Other tests of this program expect the viewer without the congregation report.
        CDatabaseReportViewerDlg::SetReportWriter(CongDB, {});
        AfxSetMessageBoxHandler(m_previous);
    }

    ServicesTestEnvironment env;
    MessageBoxHandler m_previous;
};

// Takes one viewer through the simple report and then the three modes of the setup dialog. After
// each choice it looks at the PDF, because text on the page shows that the style sheet was
// applied, while the data file shows only what was handed to it.
TEST_F(CongregationReportViewerTest, TheReportShowsTheDatabaseAndTheMonthsTalksAndPrintsToPdf)
{
    CDatabaseReportViewerDlg viewer;
    viewer.m_nReportKind = CongDB;
    ASSERT_TRUE(viewer.Create());
    viewer.resize(1000, 700);
    viewer.show();
    // A browser that has not started yet is not navigating either, so a view and a non-empty
    // address are required as well. Without them the wait could end before the first page.
    ASSERT_TRUE(WaitFor(
        [&viewer] {
            CWebBrowser* b = viewer.GetBrowser();
            return viewer.IsBrowserReady() && b && b->HasView() && !b->GetLocationURL().IsEmpty() && !b->IsNavigating();
        },
        30000));
    // The viewer can change the kind while it opens: with no congregation report registered it
    // falls back to the publishers. An unchanged kind shows that the registration took effect.
    EXPECT_EQ(viewer.m_nReportKind, CongDB);
    EXPECT_TRUE(viewer.GetDlgItem(IDC_DBRV_SETUP)->isEnabled());
    const QByteArray data = ServicesTestEnvironment::ReadBytes(viewer.m_strTempPreviewXml.ToQString());
    EXPECT_TRUE(data.contains("<ForeignGroupMode>false</ForeignGroupMode>"));
    EXPECT_TRUE(data.contains("Cedar &lt;Hill&gt;"));

    const QString pdf = env.Root() + QStringLiteral("/congregations.pdf");
    // The spy has to exist before the export begins. Its wait then runs the event loop in which
    // the browser finishes the PDF, and the signal's second argument tells whether that succeeded.
    QSignalSpy finished(viewer.GetBrowser(), &CWebBrowser::pdfFinished);
    viewer.Export(1, CString(pdf));
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_TRUE(finished.first().at(1).toBool());
    const QString text = CongregationPdfText(pdf);
    for (const char* shown : {"Congregation Report", "Maple Grove", "Cedar <Hill>", "Visiting Vic", "#17", "Simple", "Sam – 42"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    // Element names among the words would mean that the raw data was printed in place of the
    // formatted report.
    for (const char* raw : {"CongregationList", "Congregation>", "PublicTalkInfo", "MeetingDate", "ForeignGroupMode", "<ERROR>"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(raw))) << raw << "\n" << text.toStdString();
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                                   QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                   QStringLiteral("1"), pdf, QStringLiteral("/tmp/halvorn-congregation-report")});

    // The setup's talk mode lists the talks; OK keeps the choice for the next report.
    bool ran = false;
    // Has to be set up before the click further down, because the click does not return until the
    // dialog is closed. A failed ASSERT in here leaves just this function, so "ran" tells the test
    // whether the dialog came up at all.
    WhenModalShown([&](QWidget* shown) {
        auto* setup = dynamic_cast<CCongregationSetupDlg*>(shown);
        ASSERT_TRUE(setup);
        ran = true;
        EXPECT_TRUE(look_checks::ClippedTexts(setup).isEmpty()) << look_checks::ClippedTexts(setup).join(", ").toStdString();
        GrabImage(setup).save(QStringLiteral("/tmp/halvorn-congregation-setup.png"));
        auto* mode = setup->GetDlgItemAs<QComboBox>(IDC_CRS_MODE);
        const int talks = mode->findData(CongReportTalks);
        mode->setCurrentIndex(talks);
        // QComboBox sends activated for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to make the dialog react.
        emit mode->activated(talks);
        auto* list = setup->GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_CRS_LIST);
        ASSERT_EQ(list->GetCount(), 1);
        EXPECT_EQ(list->GetText(0), CString(u"42"));
        EXPECT_EQ(list->GetCheck(0), 1);
        EXPECT_FALSE(setup->GetDlgItem(IDC_CRS_SORT_DATE)->isEnabled());
        static_cast<QDialog*>(setup)->accept();
    });
    viewer.GetDlgItemAs<QPushButton>(IDC_DBRV_SETUP)->click();
    EXPECT_TRUE(ran);
    // The file can be read straight after the click: by the time the dialog has closed with OK,
    // the data for the new mode has been written.
    const QByteArray talkData = ServicesTestEnvironment::ReadBytes(viewer.m_strTempPreviewXml.ToQString());
    EXPECT_TRUE(talkData.contains("<TalkNumber Number=\"42\"")) << talkData.toStdString();
    EXPECT_FALSE(talkData.contains("<CongregationList"));
    // The page of the chosen mode, shown once its navigation completes, as printed text.
    const auto printed = [&viewer, this](const QString& name) {
        bool loaded = false;
        // Loads the same address once more and waits for this navigation's own callback. The data
        // file was rewritten before this point, so the page that gets exported cannot be the one
        // of the previous mode.
        viewer.GetBrowser()->Navigate(viewer.GetBrowser()->GetLocationURL(), [&loaded] { loaded = true; });
        EXPECT_TRUE(WaitFor([&loaded] { return loaded; }, 30000));
        const QString file = env.Root() + QStringLiteral("/%1.pdf").arg(name);
        QSignalSpy done(viewer.GetBrowser(), &CWebBrowser::pdfFinished);
        viewer.Export(1, CString(file));
        EXPECT_TRUE(done.wait(30000));
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                                       QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                       QStringLiteral("1"), file, QStringLiteral("/tmp/halvorn-congregation-") + name});
        return CongregationPdfText(file);
    };
    const QString talkText = printed(QStringLiteral("talks"));
    for (const char* shown : {"Report by talk number(s)", "Sam (Maple Grove)", "Visiting Vic"})
        EXPECT_TRUE(talkText.contains(QString::fromUtf8(shown))) << shown << "\n" << talkText.toStdString();
    EXPECT_FALSE(talkText.contains(QStringLiteral("TalkNumberList"))) << talkText.toStdString();

    // The other modes, chosen in the setup with every congregation checked.
    const struct {
        int mode;
        const char* file;
        std::vector<const char*> shown;
    } modes[] = {
        {CongReportCongregations, "congregations", {"Report by congregation(s)", "Cedar <Hill>", "Sunday 10:00", "Sam", "#17 Visiting Vic"}},
        {CongReportHospitality, "hospitality", {"Hospitality List", "Visiting Vic", "Cedar <Hill>", "#17"}},
    };
    for (const auto& c : modes) {
        // The function refers to the loop's current case. That holds because the click below runs
        // it to its end before the loop moves on.
        WhenModalShown([&c](QWidget* shown) {
            auto* setup = dynamic_cast<CCongregationSetupDlg*>(shown);
            ASSERT_TRUE(setup);
            auto* mode = setup->GetDlgItemAs<QComboBox>(IDC_CRS_MODE);
            const int index = mode->findData(c.mode);
            mode->setCurrentIndex(index);
            emit mode->activated(index);
            static_cast<QDialog*>(setup)->accept();
        });
        viewer.GetDlgItemAs<QPushButton>(IDC_DBRV_SETUP)->click();
        const QString modeText = printed(QString::fromUtf8(c.file));
        for (const char* shown : c.shown)
            EXPECT_TRUE(modeText.contains(QString::fromUtf8(shown))) << c.file << ": " << shown << "\n" << modeText.toStdString();
        EXPECT_FALSE(modeText.contains(QStringLiteral("CongregationList"))) << modeText.toStdString();
    }
    viewer.EndDialog(IDOK);
}

// Database > Report Viewer from the main window, as a user opens it each time.
class CongregationReportFromTheMainWindowTest : public EditorsFromMainWindowTest
{
protected:
    // The base fixture has already built the application and its library, so this adds the style
    // sheets, the database and the report to them. gtest's ASSERT macros cannot be used in a
    // constructor, hence the EXPECT followed by a plain test of the pointer.
    CongregationReportFromTheMainWindowTest()
    {
        const QString data = GetAppDataFolder().ToQString();
        const QDir shipped(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data"));
        for (const QString& name : shipped.entryList({QStringLiteral("CongDB*")}, QDir::Files))
            QFile::copy(shipped.filePath(name), data + name);
        auto* tools = dynamic_cast<ToolsLib::CToolsLibrary*>(m_env.App().m_pToolsLibrary.get());
        EXPECT_NE(tools, nullptr);
        if (tools) {
            tools->OpenCongregationDatabase(CString(data + QStringLiteral("HLVN_CongregationDatabase.XML")));
            ToolsLib::CongregationPtr congregation;
            bool added = false;
            tools->AddCongregation(CString(u"Maple Grove"), congregation, &added);
        }
        // As start-up registers it.
        RegisterCongregationReport();
    }
    ~CongregationReportFromTheMainWindowTest() override { CDatabaseReportViewerDlg::SetReportWriter(CongDB, {}); }

    // The report data file once the viewer shows its first page.
    static QByteArray ShownData(CDatabaseReportViewerDlg& viewer)
    {
        // A function that returns a value cannot use ASSERT. After a timeout the failure is
        // recorded and the file is read all the same, so the caller's own checks still run.
        EXPECT_TRUE(WaitFor(
            [&viewer] {
                CWebBrowser* b = viewer.GetBrowser();
                return viewer.IsBrowserReady() && b && b->HasView() && !b->GetLocationURL().IsEmpty() && !b->IsNavigating();
            },
            test_support::kWaitLimitMs))
            << "the viewer never showed its page";
        return ServicesTestEnvironment::ReadBytes(viewer.m_strTempPreviewXml.ToQString());
    }
};

// The Setup's choices hold for the viewer they were made in; the next viewer starts with the simple
// report, its setup too.
TEST_F(CongregationReportFromTheMainWindowTest, SetupChoicesEndWithTheViewer)
{
    OpenFromTheMainWindowMenu<CDatabaseReportViewerDlg>(MainCmd::ReportViewer, [](CDatabaseReportViewerDlg& viewer) {
        ASSERT_EQ(viewer.m_nReportKind, CongDB);
        EXPECT_TRUE(ShownData(viewer).contains("<ReportMode>Simple</ReportMode>"));
        bool chosen = false;
        // The viewer is a window too, so the dialog is picked by its type before the function is
        // run on it.
        WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CCongregationSetupDlg*>(w) != nullptr; },
                               [&chosen](QWidget* w) {
                                   auto* setup = static_cast<CCongregationSetupDlg*>(w);
                                   auto* mode = setup->GetDlgItemAs<QComboBox>(IDC_CRS_MODE);
                                   mode->setFocus();
                                   // Home moves to the first entry. A key press counts as the
                                   // user's choice, so the box sends activated by itself and
                                   // nothing has to be emitted here.
                                   QTest::keyClick(mode, Qt::Key_Home);
                                   EXPECT_EQ(mode->currentText(), QStringLiteral("Hospitality List"));
                                   chosen = true;
                                   QTest::mouseClick(setup->GetDlgItem(IDOK), Qt::LeftButton);
                               });
        QTest::mouseClick(viewer.GetDlgItem(IDC_DBRV_SETUP), Qt::LeftButton);
        // Without this check a dialog that never opened would show up only as a wrong mode in the
        // data file.
        ASSERT_TRUE(chosen);
        const QByteArray data = ServicesTestEnvironment::ReadBytes(viewer.m_strTempPreviewXml.ToQString());
        EXPECT_TRUE(data.contains("<ReportMode>HospitalityList</ReportMode>")) << data.toStdString();
    });
    OpenFromTheMainWindowMenu<CDatabaseReportViewerDlg>(MainCmd::ReportViewer, [](CDatabaseReportViewerDlg& viewer) {
        const QByteArray data = ShownData(viewer);
        EXPECT_TRUE(data.contains("<ReportMode>Simple</ReportMode>")) << data.toStdString();
        QString shown;
        WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CCongregationSetupDlg*>(w) != nullptr; },
                               [&shown](QWidget* w) {
                                   auto* setup = static_cast<CCongregationSetupDlg*>(w);
                                   shown = setup->GetDlgItemAs<QComboBox>(IDC_CRS_MODE)->currentText();
                                   // Cancel leaves the report as it is; this visit just reads
                                   // which mode the dialog starts with.
                                   QTest::mouseClick(setup->GetDlgItem(IDCANCEL), Qt::LeftButton);
                               });
        QTest::mouseClick(viewer.GetDlgItem(IDC_DBRV_SETUP), Qt::LeftButton);
        EXPECT_EQ(shown.toStdString(), "Simple report");
    });
}

}  // namespace
