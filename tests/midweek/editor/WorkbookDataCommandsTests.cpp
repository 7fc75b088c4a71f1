// The midweek editor's workbook data commands against servers on this machine: F6 downloads the
// archive from a local web server and fills the weeks, a newer data version asks for an update, a
// broken or hostile archive is reported and changes nothing (also for the main window's check of the
// latest schedule information, Ctrl+Shift+M); the export mails the data file to a
// local SMTP server or hands it to the tools program; the download count goes out only when allowed.
#include "app/HalvornDlg.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/editor/WorkbookDataUpdate.h"
#include "midweek/editor/core/WorkbookData.h"
#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "services/SettingsRecords.h"
#include "services/WeekHelpers.h"
#include "support/ZipTestSupport.h"
#include "ui/LogDlg.h"
#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

using test_support::MakeZip;

namespace {

constexpr UINT ID_DOWNLOAD = 32832;
constexpr UINT ID_DOWNLOAD_ENGLISH = 7169;
constexpr UINT ID_SUBMIT_STATS = 35387;

int FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// python3's web server over a folder, on 127.0.0.1.
class WebServer
{
public:
    explicit WebServer(const QString& folder) : m_port(FreePort())
    {
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(m_port), QStringLiteral("--bind"),
                         QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), folder});
        for (int i = 0; i < 200; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
            if (socket.waitForConnected(50))
                return;
            QThread::msleep(25);
        }
        m_port = 0;
    }
    ~WebServer()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    int Port() const { return m_port; }

private:
    QProcess m_process;
    int m_port;
};

class SmtpServer
{
public:
    explicit SmtpServer(const char* mode = "plain")
    {
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(HALVORN_FIXTURES_DIR "/mail/smtp_server.py"), QString::fromLatin1(mode), m_out.path()});
        if (m_process.waitForReadyRead(30000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~SmtpServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int Port() const { return m_port; }
    QStringList WaitForMessages(int count) const
    {
        for (int i = 0; i < 100 && Messages().size() < count; ++i)
            QThread::msleep(20);
        return Messages();
    }
    QStringList Messages() const { return QDir(m_out.path()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name); }
    QByteArray Read(const QString& name) const { return ServicesTestEnvironment::ReadBytes(m_out.filePath(name)); }

private:
    QTemporaryDir m_out;
    QProcess m_process;
    int m_port = 0;
};

bool IsWeekQuestion(QWidget* window) { return window->findChild<QRadioButton*>(QStringLiteral("TaskDialogRadio_7019")); }
bool IsCountQuestion(QWidget* window) { return window->findChild<QCheckBox*>(QStringLiteral("TaskDialogVerification")); }

// Answers the week question with the radio button and OK.
void AnswerWeekQuestion(int radio)
{
    WhenModalShownMatching(&IsWeekQuestion, [radio](QWidget* window) {
        window->findChild<QRadioButton*>(QStringLiteral("TaskDialogRadio_%1").arg(radio))->click();
        window->findChild<QAbstractButton*>(QStringLiteral("TaskDialogButton_%1").arg(IDOK))->click();
    });
}

class WorkbookCommandsTest : public ::testing::Test
{
protected:
    WorkbookCommandsTest()
    {
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false;
        QDir().mkpath(m_web.filePath(QStringLiteral("mwbdata")));
        QDir().mkpath(GetAppDataFolder().ToQString());
        CChristianLifeMinistryEditorDlg::SetWorkbookStatsSender([this](const CString& address) { m_stats << address.ToQString(); });
    }
    ~WorkbookCommandsTest() override
    {
        if (m_editor)
            m_editor->DestroyWindow();
        m_editor.reset();
        CChristianLifeMinistryEditorDlg::SetWorkbookStatsSender(nullptr);
        SetUpdateSoftwarePrompt(nullptr);
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
    }

    void WriteProduct(const QString& lines)
    {
        ServicesTestEnvironment::WriteBytes(m_env.Root() + QStringLiteral("/installed/Product.ini"),
                                            (QStringLiteral("[Product]\n") + lines).toUtf8());
    }
    void UseServer(int port)
    {
        WriteProduct(QStringLiteral("UpdateServer=http://127.0.0.1:%1\nSupportEmail=support@example.org\n"
                                    "StatisticsServer=https://stats.example.org\n")
                         .arg(port));
    }

    // Thirteen weeks from 2025-01-06.
    CChristianLifeMinistryEditorDlg& NewEditor()
    {
        m_editor = std::make_unique<CChristianLifeMinistryEditorDlg>();
        m_editor->GetSchedule().m_dateStart = COleDateTime(2025, 1, 6, 0, 0, 0);
        m_editor->GetSchedule().m_dateEnd = COleDateTime(2025, 3, 31, 0, 0, 0);
        m_editor->Create();
        m_editor->show();
        return *m_editor;
    }
    CMidweekSchedule& Schedule() { return m_editor->GetSchedule(); }
    static CString Reading(const COleDateTime& monday) { return CString(u"READING ") + monday.Format(u"%Y%m%d"); }

    // A data file with a week element of its own for every week of the schedule but `skip`.
    QByteArray DataFile(int version, int skip = -1)
    {
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* root = document.NewElement("MeetingWorkBook");
        root->SetAttribute("Version", version);
        document.InsertEndChild(root);
        for (int n = 0; n < Schedule().GetWeekCount(); ++n) {
            if (n == skip)
                continue;
            CChristianLifeMinistryEntry week;
            COleDateTime date = Schedule().GetWeek(n)->WeekDate;
            COleDateTime midweek(1899, 12, 30, 19, 0, 0);
            COleDateTime weekend(1899, 12, 30, 10, 0, 0);
            week.InitialiseWeek(date, midweek, weekend, true);
            week.WeeklyBibleReading = Reading(date);
            week.WriteWorkbookXml(document);
        }
        tinyxml2::XMLPrinter printer;
        document.Print(&printer);
        return QByteArray(printer.CStr());
    }
    void Publish(const std::vector<std::pair<QByteArray, QByteArray>>& entries)
    {
        ASSERT_FALSE(MakeZip(m_web.filePath(QStringLiteral("mwbdata/MWBDataUpdate.zip")), entries).isEmpty());
    }
    QString DataPath(const char* name) const { return (GetAppDataFolder() + CString(QString::fromLatin1(name))).ToQString(); }
    QString ArchivePath() const { return WorkbookDataUpdateArchivePath(GetAppDataFolder()).ToQString(); }
    int WeeksWithMaterial()
    {
        int count = 0;
        for (int n = 0; n < Schedule().GetWeekCount(); ++n)
            count += Schedule().GetWeek(n)->WeeklyBibleReading == Reading(Schedule().GetWeek(n)->WeekDate) ? 1 : 0;
        return count;
    }
    bool Asked(const QString& start) const
    {
        for (const QString& text : m_boxes.asked) {
            if (text.startsWith(start))
                return true;
        }
        return false;
    }
    QString AskedText() const { return m_boxes.asked.join(QStringLiteral(" | ")); }

    ServicesTestEnvironment m_env;
    ScriptedMessageBoxes m_boxes;
    QTemporaryDir m_web;
    QStringList m_stats;
    std::unique_ptr<CChristianLifeMinistryEditorDlg> m_editor;
};

TEST_F(WorkbookCommandsTest, DownloadFillsTheWeeksAndANewerVersionAsksForTheUpdate)
{
    WebServer server(m_web.path());
    ASSERT_GT(server.Port(), 0);
    UseServer(server.Port());
    CChristianLifeMinistryEditorDlg& editor = NewEditor();
    ASSERT_EQ(Schedule().GetWeekCount(), 13);
    Schedule().GetWeek(4)->SetChairman(CString(u"Brother Old"));
    Publish({{"MWBData_ENG.XML", DataFile(kWorkbookDataVersion)}, {"ReadMe.txt", "not taken"}});

    AnswerWeekQuestion(ID_WORKBOOK_ALL_WEEKS);
    // After the success the user is asked once whether downloads may be counted.
    bool countAsked = false;
    WhenModalShownMatching(&IsCountQuestion, [&countAsked](QWidget* window) {
        countAsked = true;
        window->findChild<QAbstractButton*>(QStringLiteral("TaskDialogButton_%1").arg(IDYES))->click();
    });
    editor.OnCommand(ID_DOWNLOAD);
    EXPECT_EQ(WeeksWithMaterial(), 13) << AskedText().toStdString();
    EXPECT_TRUE(Schedule().GetWeek(4)->GetChairman().IsEmpty());
    EXPECT_TRUE(editor.GetModifiedState().IsAnyModified());
    EXPECT_TRUE(Asked(QStringLiteral("Successfully downloaded"))) << AskedText().toStdString();
    EXPECT_TRUE(QFile::exists(ArchivePath())) << "the archive stays for the next time";
    EXPECT_FALSE(QFile::exists(DataPath("ReadMe.txt")));
    EXPECT_TRUE(countAsked);
    ASSERT_EQ(m_stats.size(), 1);
    EXPECT_TRUE(m_stats[0].contains(QStringLiteral("&flg=0&version=25010000"))) << m_stats[0].toStdString();

    // The next month's data is newer than this program: "Update later" changes nothing...
    for (int n = 0; n < Schedule().GetWeekCount(); ++n)
        Schedule().GetWeek(n)->WeeklyBibleReading = CString(u"kept");
    editor.LoadWeekToControls();
    Publish({{"MWBData_ENG.XML", DataFile(kWorkbookDataVersion + 1)}});
    int asked = 0;
    SetUpdateSoftwarePrompt([&asked] {
        ++asked;
        return ID_UPDATE_SOFTWARE_LATER;
    });
    AnswerWeekQuestion(ID_WORKBOOK_ALL_WEEKS);
    editor.OnCommand(ID_DOWNLOAD);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Schedule().GetWeek(0)->WeeklyBibleReading, CString(u"kept"));
    EXPECT_TRUE(editor.isVisible());
    // ... and "Update now" closes the editor for the update check.
    SetUpdateSoftwarePrompt([] { return ID_UPDATE_SOFTWARE_NOW; });
    AnswerWeekQuestion(ID_WORKBOOK_SELECTED_WEEK);
    editor.OnCommand(ID_DOWNLOAD);
    EXPECT_EQ(editor.GetModalResult(), IDR_EDITOR_UPDATE_SOFTWARE);
    EXPECT_EQ(Schedule().GetWeek(0)->WeeklyBibleReading, CString(u"kept"));
}

TEST_F(WorkbookCommandsTest, AWeekMissingFromTheDataStopsWithoutSuccess)
{
    WebServer server(m_web.path());
    ASSERT_GT(server.Port(), 0);
    UseServer(server.Port());
    CChristianLifeMinistryEditorDlg& editor = NewEditor();
    m_env.App().WriteProfileInt(u"Options", u"MWB_SubmitWorkbookDownloadStats", 1);
    Publish({{"MWBData_ENG.XML", DataFile(kWorkbookDataVersion, 2)}});
    for (int n = 0; n < Schedule().GetWeekCount(); ++n)
        Schedule().GetWeek(n)->WeeklyBibleReading = CString(u"kept");
    editor.SelectWeek(0);
    AnswerWeekQuestion(ID_WORKBOOK_SELECTED_AND_LATER);
    editor.OnCommand(ID_DOWNLOAD);
    EXPECT_EQ(WeeksWithMaterial(), 2);
    EXPECT_TRUE(Schedule().GetWeek(2)->WeeklyBibleReading.IsEmpty());
    EXPECT_EQ(Schedule().GetWeek(3)->WeeklyBibleReading, CString(u"kept"));
    EXPECT_TRUE(Asked(QStringLiteral("No meeting work information found"))) << AskedText().toStdString();
    EXPECT_FALSE(Asked(QStringLiteral("Successfully downloaded")));
    EXPECT_TRUE(m_stats.isEmpty());
    EXPECT_TRUE(editor.GetModifiedState().IsAnyModified());
}

TEST_F(WorkbookCommandsTest, BrokenAndHostileArchivesAreReportedAndChangeNothing)
{
    WebServer server(m_web.path());
    ASSERT_GT(server.Port(), 0);
    UseServer(server.Port());
    NewEditor();
    const QByteArray oldData = DataFile(kWorkbookDataVersion);
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(DataPath("MWBData_ENG.XML"), oldData));
    const QString outside = QDir::cleanPath(DataPath("../MWBData_ENG.XML"));
    struct Case
    {
        const char* label;
        std::function<void()> publish;
        bool archiveKept;
    } cases[] = {
        {"not a zip", [&] { ServicesTestEnvironment::WriteBytes(m_web.filePath(QStringLiteral("mwbdata/MWBDataUpdate.zip")), "<html>"); }, false},
        {"escaping", [&] { Publish({{"MWBData_ENG.XML", "<MeetingWorkBook/>"}, {"../MWBData_ENG.XML", "<MeetingWorkBook/>"}}); }, true},
        {"too large", [&] { Publish({{"MWBData_ENG.XML", QByteArray(20 * 1024 * 1024, ' ')}}); }, true},
        {"not on the server", [&] { QFile::remove(m_web.filePath(QStringLiteral("mwbdata/MWBDataUpdate.zip"))); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(ArchivePath());
        m_boxes.asked.clear();
        c.publish();
        AnswerWeekQuestion(ID_WORKBOOK_ALL_WEEKS);
        m_editor->OnCommand(ID_DOWNLOAD);
        EXPECT_TRUE(Asked(QStringLiteral("Unable to download"))) << AskedText().toStdString();
        EXPECT_FALSE(Asked(QStringLiteral("Successfully downloaded")));
        EXPECT_GE(m_boxes.asked.size(), 2) << "the reason comes before the message";
        EXPECT_EQ(WeeksWithMaterial(), 0);
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(DataPath("MWBData_ENG.XML")), oldData);
        EXPECT_FALSE(QFile::exists(outside));
        EXPECT_EQ(QFile::exists(ArchivePath()), c.archiveKept);
    }
}

// The main window's check fetches the archive before it reads the data file: a downloaded data file
// the program cannot read replaces nothing, the reader's message and the failed download are told;
// a good one still replaces the user's file.
TEST_F(WorkbookCommandsTest, TheMainWindowsCheckKeepsTheDataFileWhenTheDownloadedOneIsBroken)
{
    WebServer server(m_web.path());
    ASSERT_GT(server.Port(), 0);
    UseServer(server.Port());  // before the window: it sets up the download when it is made
    const COleDateTime monday = GetMondayOfWeek(GetClock().Now());
    const auto dataUpTo = [](const COleDateTime& week) {
        return QByteArray("<?xml version=\"1.0\"?>\r\n<MeetingWorkBook Version=\"1600\">\r\n    <")
               + DateToWeekKey(week).ToQString().toLatin1() + "/>\r\n</MeetingWorkBook>\r\n";
    };
    const COleDateTime next = monday + COleDateTimeSpan(7, 0, 0, 0);
    const COleDateTime later = monday + COleDateTimeSpan(35, 0, 0, 0);
    const QByteArray userData = dataUpTo(next);
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(DataPath("MWBData_ENG.XML"), userData));
    const QByteArray update = dataUpTo(later);

    // The window leaves its download in place; later tests start without it.
    const auto downloadReset = qScopeGuard([] { SetWorkbookDataDownloader(nullptr); });
    CHalvornDlg main;
    main.Create(nullptr);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const auto pressCtrlShiftM = [this, &main] {
        m_boxes.asked.clear();
        // The boxes of the check before took the focus away.
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    };
    struct Case
    {
        const char* label;
        QByteArray data;
        const char* reason;
    } broken[] = {
        {"cut short", update.left(update.size() - 24), "Error: XML_ERROR_"},
        {"a stray end tag", update + "</W>", "MWBData_ENG.XML"},
        {"another document", "<html><body/></html>", "MeetingWorkBook node missing"},
    };
    for (const Case& c : broken) {
        SCOPED_TRACE(c.label);
        Publish({{"MWBData_ENG.XML", c.data}});
        pressCtrlShiftM();
        ASSERT_EQ(m_boxes.asked.size(), 2) << AskedText().toStdString();
        EXPECT_TRUE(m_boxes.asked[0].startsWith(QStringLiteral("An error was encountered when trying to read the file")))
            << AskedText().toStdString();
        EXPECT_TRUE(m_boxes.asked[0].contains(QStringLiteral("MWBDataUpdate.zip/MWBData_ENG.XML")));
        EXPECT_TRUE(m_boxes.asked[0].contains(QString::fromLatin1(c.reason))) << m_boxes.asked[0].toStdString();
        EXPECT_EQ(m_boxes.asked[1].toStdString(), LoadText(4070).ToQString().toStdString());
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(DataPath("MWBData_ENG.XML")).toStdString(), userData.toStdString());
    }

    // A good archive replaces the file, and its newest week is what the user is told.
    Publish({{"MWBData_ENG.XML", update}});
    pressCtrlShiftM();
    CString latest;
    latest.Format(4068, static_cast<LPCTSTR>(CString(QLocale().toString(later.ToQDate(), QLocale::ShortFormat))));
    EXPECT_EQ(AskedText().toStdString(), latest.ToQString().toStdString());
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(DataPath("MWBData_ENG.XML")).toStdString(), update.toStdString());
}

TEST_F(WorkbookCommandsTest, WithoutAnUpdateServerTheCommandSaysSo)
{
    NewEditor();
    // The reason comes first and alone: no question about weeks, no reset warning.
    auto weekQuestion = std::make_shared<bool>(false);
    WhenModalShownMatching(&IsWeekQuestion, [weekQuestion](QWidget* window) {
        *weekQuestion = true;
        window->close();
    }, 500);
    m_editor->OnCommand(ID_DOWNLOAD_ENGLISH);
    EXPECT_TRUE(Asked(QStringLiteral("No update server is set for this copy of Halvorn, so the workbook data cannot be "
                                     "downloaded.")))
        << AskedText().toStdString();
    EXPECT_FALSE(*weekQuestion);
    EXPECT_FALSE(Asked(QStringLiteral("Unable to download")));
    EXPECT_FALSE(QFile::exists(ArchivePath()));
}

TEST_F(WorkbookCommandsTest, TheCountGoesOutOnlyWhenAllowedAndNeverDisturbs)
{
    UseServer(1);
    NewEditor();
    // Ticking "Stop displaying" with No stores both keys as 0; nothing is asked again.
    WhenModalShownMatching(&IsCountQuestion, [](QWidget* window) {
        window->findChild<QCheckBox*>(QStringLiteral("TaskDialogVerification"))->click();
        window->findChild<QAbstractButton*>(QStringLiteral("TaskDialogButton_%1").arg(IDNO))->click();
    });
    EXPECT_EQ(m_editor->AskToSubmitWorkbookDownloadStats(), IDNO);
    EXPECT_EQ(m_env.App().GetProfileInt(u"Options", u"MWB_ShowPromptToSubmitWorkbookDownloadStats", 1), 0);
    EXPECT_EQ(m_env.App().GetProfileInt(u"Options", u"MWB_SubmitWorkbookDownloadStats", 1), 0);
    m_editor->SubmitWorkbookDownloadStats();
    EXPECT_TRUE(m_stats.isEmpty());

    // The Options entry switches it on, with its check mark, and then it goes without a prompt.
    m_editor->OnCommand(ID_SUBMIT_STATS);
    EXPECT_EQ(GetSubmitWorkbookDownloadStats(), 1);
    QAction* entry = nullptr;
    for (QAction* action : m_editor->findChildren<QAction*>()) {
        if (action->data().toUInt() == ID_SUBMIT_STATS)
            entry = action;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isChecked());
    m_env.App().m_nGroupLanguage = 4;
    m_editor->SubmitWorkbookDownloadStats();
    ASSERT_EQ(m_stats.size(), 1);
    EXPECT_TRUE(m_stats[0].startsWith(QStringLiteral("https://stats.example.org/tools/update-mwb-log.php?mwblang=4&guilang=")))
        << m_stats[0].toStdString();

    // Without a count server nothing is sent; a server that cannot be reached costs nothing to see.
    WriteProduct(QString());
    m_editor->SubmitWorkbookDownloadStats();
    EXPECT_EQ(m_stats.size(), 1);
    CChristianLifeMinistryEditorDlg::SetWorkbookStatsSender(nullptr);
    WriteProduct(QStringLiteral("StatisticsServer=http://127.0.0.1:%1\n").arg(FreePort()));
    m_boxes.asked.clear();
    m_editor->SubmitWorkbookDownloadStats();
    EXPECT_TRUE(m_boxes.asked.isEmpty()) << AskedText().toStdString();
}

// The two questions of the download as the user sees them, in both looks: every text whole, on the
// test screen too, which is narrower than the program asks for.
TEST_F(WorkbookCommandsTest, TheQuestionsReadWellInBothLooks)
{
    WriteProduct(QStringLiteral("SupportEmail=support@example.org\n"));
    NewEditor();
    for (const bool dark : {false, true}) {
        ScopedUiLook look(dark);
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
        auto check = [suffix, dark](const QString& name) {
            return [name, suffix, dark](QWidget* window) {
                QCoreApplication::processEvents();
                const QImage image = window->grab().toImage();
                image.save(QStringLiteral("/tmp/%1-%2.png").arg(name, suffix));
                EXPECT_TRUE(look_checks::PaintsLook(image, dark)) << name.toStdString();
                const QStringList clipped = look_checks::ClippedTexts(window);
                EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
                static_cast<QDialog*>(window)->done(IDNO);
            };
        };
        WhenModalShownMatching(&IsCountQuestion, check(QStringLiteral("workbook-count-question")));
        EXPECT_EQ(m_editor->AskToSubmitWorkbookDownloadStats(), IDNO);
        WhenModalShownMatching([](QWidget* w) { return w->objectName() == QStringLiteral("TaskDialog"); },
                               check(QStringLiteral("workbook-update-required")));
        EXPECT_EQ(AskToUpdateSoftware(), ID_UPDATE_SOFTWARE_NOW) << "the first choice is preselected";
    }
}

class WorkbookExportTest : public WorkbookCommandsTest
{
protected:
    WorkbookExportTest()
    {
        m_env.App().WriteProfileString(u"Options", u"MonthlyMWB_Path", CString(m_out.path()));
        m_env.App().WriteProfileString(u"Options", u"Email_Name", CString(u"Jörg Elder"));
        m_env.App().WriteProfileString(u"Options", u"Email_EmailAddress", CString(u"elder@example.org"));
        m_env.App().WriteProfileString(u"Options", u"Email_SMTPHost", CString(u"127.0.0.1"));
        WriteProduct(QStringLiteral("SupportEmail=support@example.org\n"));
        // A week element 400 days old that the schedule does not have, and one that is not a date.
        ServicesTestEnvironment::WriteBytes(DataPath("MWBData_ENG.XML"),
                                            "<MeetingWorkBook Version=\"1600\"><W20000103/><Wnotes/></MeetingWorkBook>");
    }
    QString ArchiveName() const { return QStringLiteral("MWBData_ENG_2025-01-06_2025-03-31.ZIP"); }
    void ExpectExported()
    {
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.LoadFile(DataPath("MWBData_ENG.XML").toUtf8().constData()), tinyxml2::XML_SUCCESS);
        const tinyxml2::XMLElement* root = document.FirstChildElement("MeetingWorkBook");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->IntAttribute("Version"), kWorkbookDataVersion);
        EXPECT_EQ(root->FirstChildElement("W20000103"), nullptr);
        EXPECT_NE(root->FirstChildElement("Wnotes"), nullptr);
        EXPECT_NE(root->FirstChildElement("W20250106"), nullptr);
        EXPECT_NE(root->FirstChildElement("W20250331"), nullptr);
    }
    // Exports and gives the text of the log viewer the export shows (closed with OK).
    QString ExportShowingALog()
    {
        QString shown;
        WhenModalShownMatching([](QWidget* w) { return qobject_cast<CLogDlg*>(w) != nullptr; },
                               [&shown](QWidget* window) {
                                   auto* log = static_cast<CLogDlg*>(window);
                                   shown = log->m_strText.ToQString();
                                   log->EndDialog(IDOK);
                               });
        m_editor->ExportScheduleToWorkbookXml();
        return shown;
    }
    QTemporaryDir m_out;
};

TEST_F(WorkbookExportTest, TheDataFileIsMailedToTheMakerWithItsArchive)
{
    SmtpServer smtp;
    ASSERT_GT(smtp.Port(), 0);
    m_env.App().WriteProfileInt(u"Options", u"Email_Port", smtp.Port());
    NewEditor();
    // As after Ctrl+F7: the mail's progress log comes before the success.
    m_editor->m_bShowMailLog = true;
    const QString progress = ExportShowingALog();
    ExpectExported();
    EXPECT_TRUE(progress.contains(QStringLiteral("PercentDone: 100 percent"))) << progress.toStdString();
    EXPECT_TRUE(Asked(QStringLiteral("Mail with attachments sent!"))) << AskedText().toStdString();
    const QStringList mails = smtp.WaitForMessages(1);
    ASSERT_EQ(mails.size(), 1);
    const QByteArray mail = smtp.Read(mails[0]);
    EXPECT_TRUE(mail.contains("Subject: [MWB Data] MWBData_ENG.XML : 01-2025\r\n"));
    EXPECT_TRUE(mail.contains("To: \"KVDX Support\" <support@example.org>\r\n")) << mail.left(600).toStdString();
    EXPECT_TRUE(mail.contains("\r\nCc: "));
    EXPECT_TRUE(mail.contains("filename=\"" + ArchiveName().toUtf8() + "\""));
    EXPECT_EQ(smtp.Read(QString(mails[0]).replace(QStringLiteral(".eml"), QStringLiteral(".rcpt"))),
              QByteArray("elder@example.org\nsupport@example.org\nelder@example.org\n"));
    // The archive sent is the one kept in the chosen folder, holding the data file.
    const QByteArray archive = ServicesTestEnvironment::ReadBytes(m_out.filePath(ArchiveName()));
    ASSERT_FALSE(archive.isEmpty());
    const qsizetype at = mail.indexOf("filename=\"" + ArchiveName().toUtf8() + "\"");
    const qsizetype start = mail.indexOf("\r\n\r\n", at) + 4;
    EXPECT_EQ(QByteArray::fromBase64(mail.mid(start, mail.indexOf("\r\n--", start) - start)), archive);
    EXPECT_TRUE(archive.contains("MWBData_ENG.XML"));
}

TEST_F(WorkbookExportTest, AConnectionThatDoesNotCloseCleanlyIsToldInsteadOfTheSuccess)
{
    SmtpServer smtp("plain-badquit");
    ASSERT_GT(smtp.Port(), 0);
    m_env.App().WriteProfileInt(u"Options", u"Email_Port", smtp.Port());
    NewEditor();
    EXPECT_EQ(ExportShowingALog(), QStringLiteral("Connection to SMTP server not closed cleanly.\r\n"));
    EXPECT_FALSE(Asked(QStringLiteral("Mail with attachments sent!")));
    EXPECT_EQ(smtp.WaitForMessages(1).size(), 1);
}

TEST_F(WorkbookExportTest, ALoginWithoutEncryptionIsRefusedAndNothingIsSent)
{
    SmtpServer smtp;
    ASSERT_GT(smtp.Port(), 0);
    m_env.App().WriteProfileInt(u"Options", u"Email_Port", smtp.Port());
    m_env.App().WriteProfileString(u"Options", u"Email_UserName", CString(u"brother"));
    NewEditor();
    const QString shown = ExportShowingALog();
    EXPECT_TRUE(shown.contains(QStringLiteral("encrypted connection"))) << shown.toStdString();
    EXPECT_FALSE(Asked(QStringLiteral("Mail with attachments sent!")));
    QThread::msleep(100);
    EXPECT_TRUE(smtp.Messages().isEmpty());
}

TEST_F(WorkbookExportTest, TheToolsProgramGetsOneArgumentEach)
{
    m_env.App().WriteProfileInt(u"Options", u"Email_ConnectToGoogle", 1);
    m_env.App().WriteProfileString(u"Options", u"Email_Name", CString(u"Jörg \"the\" Elder"));
    m_env.App().WriteProfileString(u"Options", u"HLVNToolsProgramPath", CString(u"" HALVORN_FAKE_PROGRAM));
    const QString record = m_env.Root() + QStringLiteral("/record.txt");
    qputenv("HALVORN_FAKE_RECORD", record.toUtf8());
    NewEditor();
    m_editor->ExportScheduleToWorkbookXml();
    qunsetenv("HALVORN_FAKE_RECORD");
    ExpectExported();
    const QString line = QString::fromUtf8(ServicesTestEnvironment::ReadBytes(record)).trimmed();
    EXPECT_TRUE(line.startsWith(QStringLiteral("started gmail --log "))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(" -f Jörg \"the\" Elder <elder@example.org> -s [MWB Data] MWBData_ENG : 01-2025 -b "
                                             "Please find attached the latest monthly workbook data. -a ")))
        << line.toStdString();
    EXPECT_TRUE(line.endsWith(ArchiveName() + QStringLiteral(" -m Normal"))) << line.toStdString();
    EXPECT_TRUE(QFile::exists(m_out.filePath(ArchiveName())));
    EXPECT_TRUE(Asked(QStringLiteral("Mail with attachments sent!"))) << AskedText().toStdString();
}

TEST_F(WorkbookExportTest, WithoutAutoSendTheUserIsToldWhereTheFileIs)
{
    m_env.App().WriteProfileInt(u"Options", u"MonthlyMWB_AutoSend", 0);
    NewEditor();
    QString content;
    WhenModalShownMatching([](QWidget* w) { return w->objectName() == QStringLiteral("TaskDialog"); },
                           [&content](QWidget* window) {
                               for (QLabel* label : window->findChildren<QLabel*>())
                                   content += label->text() + u'\n';
                               static_cast<QDialog*>(window)->accept();
                           });
    m_editor->ExportScheduleToWorkbookXml();
    ExpectExported();
    EXPECT_TRUE(content.contains(QStringLiteral("Zivivuv Eziruziz Data Exported"))) << content.toStdString();
    EXPECT_TRUE(content.contains(QStringLiteral("MWBData_ENG.XML")));
    EXPECT_TRUE(QDir(m_out.path()).isEmpty());
}

}  // namespace
