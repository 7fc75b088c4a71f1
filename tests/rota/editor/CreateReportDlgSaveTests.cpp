// Saving a duty rota in the editor: the history and both calendars follow the written document, as
// the options and the answers say; nothing follows a failed write; a failing calendar program is
// reported with its log; the midweek editor's views of the duty history show what was saved.
#include "rota/editor/CreateReportDlg.h"

#include "midweek/import/ChristianLifeMinistryImportDlg.h"
#include "platform/com/ComError.h"
#include "preview/core/ScriptBuilder.h"
#include "services/CalendarSettings.h"
#include "services/DataFolders.h"
#include "services/ProcessRunner.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "support/TestDates.h"
#include "support/Unwritable.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/LookChecks.h"
#include "ui/ProgressBar.h"
#include "ui/StatusBar.h"
#include "ui/UiTestSupport.h"

#include "services/PublisherRenames.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <tinyxml2.h>

namespace rota_save_test {

using test_support::Day;

// Writes its arguments to <name>.args beside its folder, its log when given one, waits the seconds
// in <name>.sleep, and ends with the code in <name>.exit (0 without one).
constexpr char kFakeCompanion[] = R"SH(#!/bin/sh
name="$(basename "$0")"
out="$(dirname "$0")/.."
printf '%s\n' "$@" > "$out/$name.args"
sleep "$(cat "$out/$name.sleep" 2>/dev/null || echo 0)"
for a in "$@"; do
  case "$a" in /log*) p=$(printf '%s' "$a" | sed -e 's/^\/log\["//' -e 's/"\]$//'); echo "upload refused" > "$p" ;; esac
done
exit "$(cat "$out/$name.exit" 2>/dev/null || echo 0)"
)SH";

// Every test starts with a fresh environment, a tools library, two shell scripts in place of the
// calendar programs and a visible editor on January 2025. A test steers a save through the sync
// modes, the scripted message box answers and the scripts' .exit and .sleep files, then judges it
// by the history file, the .args files and the recorded logs.
class CreateReportDlgSaveTest : public ::testing::Test
{
protected:
    CreateReportDlgSaveTest()
    {
        QDir().mkpath(GetAppDataFolder().ToQString());
        m_library = std::make_shared<ToolsLib::CToolsLibrary>();
        m_library->SetLogFile(CString(m_env.Root() + QStringLiteral("/tools.log")));
        m_env.App().m_pToolsLibrary = m_library;
        // Each script sits one folder deeper than its traces: companions/Ferrowind/Ferrowind
        // resolves its own folder plus "/.." to companions, so it writes companions/Ferrowind.args
        // and reads companions/Ferrowind.exit. Ran() and the tests depend on this layout.
        for (const char* name : {"Ferrowind", "HLVNTools"}) {
            const QString path = Companion(name);
            QDir().mkpath(QFileInfo(path).absolutePath());
            ServicesTestEnvironment::WriteBytes(path, kFakeCompanion);
            // The script is written as plain bytes, so it needs the execute permission before it
            // can be started as a program.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The script writes its log by shell redirection, which creates a file but no folders, so
        // the log's folder has to be there first.
        QDir().mkpath(QFileInfo(GoogleLog()).absolutePath());
        m_env.App().WriteProfileString(u"Options", u"FerrowindProgramPath", CString(Companion("Ferrowind")));
        m_env.App().WriteProfileString(u"Options", u"HLVNToolsProgramPath", CString(Companion("HLVNTools")));
        // Logs that would be shown to the user are collected in m_logs instead. The callback
        // captures this fixture, so it must not stay registered after the fixture is gone.
        ProcessRunnerUi ui;
        ui.showLogFile = [this](QObject*, const CString& path) { m_logs << path.ToQString(); };
        SetProcessRunnerUi(ui);
        m_editor = std::make_unique<CCreateReportDlg>();
        m_editor->SetDateRange(Day(2025, 1, 1), Day(2025, 1, 31));
        m_editor->Create();
    }
    ~CreateReportDlgSaveTest() override
    {
        // The editor goes first, while the application still has its library. Then the callback
        // that captures this fixture is unregistered, and last the application gives up its share
        // of the library.
        m_editor.reset();
        SetProcessRunnerUi({});
        m_env.App().m_pToolsLibrary.reset();
    }

    QString Companion(const char* name) const { return m_env.Root() + QStringLiteral("/companions/%1/%1").arg(QLatin1String(name)); }
    // The .args file exists only once the script has run, so its presence is the proof that a
    // program was started. It stays from one save to the next unless a test removes it.
    QString Ran(const char* name) const { return m_env.Root() + QStringLiteral("/companions/%1.args").arg(QLatin1String(name)); }
    static QString GoogleLog() { return CGoogleCalendarHelper(GetAppFolder(), GetAppDataFolder()).GetLogPath().ToQString(); }
    // In a visible editor 0 leaves a calendar alone, 1 runs its program on each save without a
    // question and 2 asks first. A hidden save asks in no mode.
    void SetModes(int google, int outlook)
    {
        m_env.App().WriteProfileInt(u"Options", u"GoogleSyncMode", google);
        m_env.App().WriteProfileInt(u"Options", u"Outlook_SyncMode", outlook);
    }
    // Names in the first two shown duty columns of the first two rows.
    void FillNames()
    {
        // Row 0 and column 0 are left out, and hidden columns are skipped. Row 1 gets Al in the
        // first shown column; row 2 gets Cy in the first and Bo in the second. Bo is set before Cy
        // on purpose of order: the history is still expected to read "Cy Bo", by column and not by
        // the time of entry.
        CDutyRota& rota = m_editor->GetRota();
        std::vector<int> shown;
        for (int c = 1; c < rota.GetColumnCount() && shown.size() < 2; ++c)
            if (!rota.IsColumnHidden(c))
                shown.push_back(c);
        ASSERT_EQ(shown.size(), 2u);
        rota.SetItemText(1, shown[0], u"Al");
        rota.SetItemText(2, shown[1], u"Bo");
        rota.SetItemText(2, shown[0], u"Cy");
        m_editor->RefreshGrid();
    }
    // "date: name name" of every entry of the history file.
    QStringList History() const
    {
        QStringList entries;
        tinyxml2::XMLDocument doc;
        // A history that is missing or does not parse gives an empty list rather than a failure,
        // so a caller that needs entries has to check for them.
        if (doc.LoadFile(QFile::encodeName(GetDutyHistoryFile()).constData()) != tinyxml2::XML_SUCCESS)
            return entries;
        const auto* list = doc.FirstChildElement("DutyAssignmentHistory")->FirstChildElement("DutyAssignments");
        for (const auto* e = list->FirstChildElement("DutyAssignmentEntry"); e; e = e->NextSiblingElement()) {
            // An entry dated 2025-01-05 with the assignments Cy and Bo becomes "2025-01-05: Cy
            // Bo", in the order of the file. Comparing such strings checks date, names and order
            // at once.
            QString text = QString::fromUtf8(e->Attribute("Date")) + QLatin1Char(':');
            for (const auto* a = e->FirstChildElement("Assignment"); a; a = a->NextSiblingElement())
                text += QLatin1Char(' ') + QString::fromUtf8(a->GetText());
            entries << text;
        }
        return entries;
    }
    // The dates are read from the rota because its meeting days decide which dates get a row. The
    // format is that of the Date attribute in the history, so both can be compared as text.
    QString Day1() const { return m_editor->GetRota().GetRowDate(1).Format(u"%Y-%m-%d").ToQString(); }
    QString Day2() const { return m_editor->GetRota().GetRowDate(2).Format(u"%Y-%m-%d").ToQString(); }
    static QString GetDutyHistoryFile() { return GetAppDataFolder().ToQString() + QStringLiteral("DutyAssignHistory.XML"); }
    static QStringList ExchangeFiles()
    {
        // These are the files handed to the calendar programs. The tests expect none of them to
        // remain after a save, whether the program succeeded or failed.
        return QDir(GetAppDataFolder().ToQString()).entryList({QStringLiteral("GCAL_*"), QStringLiteral("OCAL_*")}, QDir::Files);
    }

    ServicesTestEnvironment m_env;
    std::shared_ptr<ToolsLib::CToolsLibrary> m_library;
    std::unique_ptr<CCreateReportDlg> m_editor;
    QStringList m_logs;
};

TEST_F(CreateReportDlgSaveTest, SavedRotaFeedsTheHistoryAndTheCalendarsItIsToldTo)
{
    FillNames();
    SetModes(2, 1);
    ScriptedMessageBoxes boxes;
    // The answers are used in the order of the questions: first the history, then Google. Outlook
    // is in mode 1 and takes no answer.
    boxes.answers = {IDYES, IDYES};
    // The text is set in pane 1 but read back from pane 3 after the save. Pane 3 is also where the
    // upload's percentage appears, so finding "Ready" there shows that the upload's text was taken
    // back.
    m_editor->GetStatusBar()->SetPaneText(1, CString(u"Ready"));
    const QString path = m_env.Root() + QStringLiteral("/rota.tmbl");
    ASSERT_TRUE(m_editor->SaveReportFile(CString(path), false));
    // Outlook on every save asks nothing.
    EXPECT_EQ(boxes.asked, (QStringList{QStringLiteral("Update assignment history?"),
                                        QStringLiteral("Synchronize to your Google calendar?")}));
    EXPECT_TRUE(QFile::exists(path));
    const QStringList written{Day1() + QStringLiteral(": Al"), Day2() + QStringLiteral(": Cy Bo")};
    EXPECT_EQ(History(), written);
    EXPECT_TRUE(QFile::exists(Ran("Ferrowind")));
    EXPECT_TRUE(QFile::exists(Ran("HLVNTools")));
    EXPECT_TRUE(ExchangeFiles().isEmpty());
    EXPECT_TRUE(m_logs.isEmpty());
    EXPECT_EQ(m_editor->GetProgressBar(), nullptr);
    EXPECT_EQ(m_editor->GetStatusBar()->GetPaneText(3), u"Ready");
    // A position above zero shows the upload text with that percentage and ignores the text passed
    // in, so 40 gives "40%" and not "not shown". Position 0 ends the progress display and shows
    // the passed text instead.
    m_editor->ShowProgress(40, CString(u"not shown"));
    EXPECT_EQ(m_editor->GetStatusBar()->GetPaneText(3), u"Uploading to your Google calendar: 40%");
    m_editor->ShowProgress(0, CString(u"Saved"));
    EXPECT_EQ(m_editor->GetStatusBar()->GetPaneText(3), u"Saved");

    // No to everything: the history keeps what the first save wrote, no calendar program runs.
    QFile::remove(Ran("Ferrowind"));
    QFile::remove(Ran("HLVNTools"));
    // With both calendars in mode 2 there are three questions: history, Google and Outlook. The
    // cell changed below makes the rota differ from the first save, so an unchanged history means
    // the No was followed.
    SetModes(2, 2);
    m_editor->GetRota().SetItemText(1, 1, u"Changed");
    boxes.asked.clear();
    boxes.answers = {IDNO, IDNO, IDNO};
    ASSERT_TRUE(m_editor->SaveReportFile(CString(path), false));
    EXPECT_EQ(boxes.asked.size(), 3);
    EXPECT_EQ(History(), written);
    EXPECT_FALSE(QFile::exists(Ran("Ferrowind")));
    EXPECT_FALSE(QFile::exists(Ran("HLVNTools")));
}

// A rota document that was closed when a publisher was renamed takes the new name when it is opened
// again, and its save writes the new name into the duty history, not the old one.
TEST_F(CreateReportDlgSaveTest, AClosedRotaFollowsARenameAndItsHistoryGetsTheNewName)
{
    FillNames();
    SetModes(0, 0);
    // The message box script holds this variable by reference, so one script can answer No to the
    // first save's history question and Yes to the second's. The first No keeps the old names out
    // of the history.
    int historyAnswer = IDNO;
    ScriptedMessageBoxes boxes([&historyAnswer](const QString& text) -> std::optional<int> {
        if (text.startsWith(QStringLiteral("Update assignment history")))
            return historyAnswer;
        return IDNO;
    });
    const QString path = m_env.Root() + QStringLiteral("/rota.tmbl");
    ASSERT_TRUE(m_editor->SaveReportFile(CString(path), false));
    // The editor is closed before the renames are recorded, so the new name can only come from
    // opening the file again.
    m_editor.reset();
    m_library->OpenPublisherDatabase(CString(GetAppDataFolder().ToQString() + QStringLiteral("HLVN_PublisherDatabase.XML")));
    bool added = false;
    // Alan and Bo are in the publisher database, Al and Bob are not. Al therefore becomes Alan,
    // while Bo, a current publisher again, keeps his name in spite of the recorded rename to Bob.
    // Row 2 is expected to stay "Cy Bo".
    m_library->AddPublisher(CString(u"Alan"), CString(), 0, 1, 1, false, true, true, &added);
    m_library->AddPublisher(CString(u"Bo"), CString(), 0, 1, 1, false, true, true, &added);
    ASSERT_TRUE(RecordPublisherRename(CString(u"Al"), CString(u"Alan")));
    ASSERT_TRUE(RecordPublisherRename(CString(u"Bo"), CString(u"Bob"))); // and a new Bo came since

    m_editor = std::make_unique<CCreateReportDlg>();
    m_editor->SetReportFile(CString(path), CString(u"rota.tmbl"));
    m_editor->Create();
    EXPECT_TRUE(m_editor->GetRota().IsModified()) << "the file still holds the old name";
    historyAnswer = IDYES;
    ASSERT_TRUE(m_editor->SaveReportFile(CString(path), false));
    EXPECT_EQ(History(), (QStringList{Day1() + QStringLiteral(": Alan"), Day2() + QStringLiteral(": Cy Bo")}));
}

// A history the library refuses (damaged, or its folder not writable) is left as it is, and File >
// Save says so with the file and the library's reason; the rota itself is saved.
TEST_F(CreateReportDlgSaveTest, AHistoryThatIsNotUpdatedIsToldWithTheFileAndTheReason)
{
    FillNames();
    SetModes(0, 0);
    // The text breaks off inside an entry's tag, so no XML parser can accept it. The exact bytes
    // are kept to compare with the file after the save.
    const QByteArray damaged = "<?xml version=\"1.0\"?>\n<DutyAssignmentHistory><DutyAssignments><DutyAssignmentEntry";
    ServicesTestEnvironment::WriteBytes(GetDutyHistoryFile(), damaged);
    const QString path = m_env.Root() + QStringLiteral("/rota.tmbl");
    // The rota has no file yet, so Save asks for a name and this prompt supplies it. The prompt is
    // static and would outlast the test, hence the reset after the first save; the second save
    // already has its file and needs no prompt.
    CCreateReportDlg::SetSaveFileNamePrompt([path](QWidget*, CString& chosen) {
        chosen = CString(path);
        return IDOK;
    });
    ScriptedMessageBoxes boxes([](const QString& text) -> std::optional<int> {
        return text.startsWith(QStringLiteral("Update assignment history")) ? std::optional<int>(IDYES) : std::nullopt;
    });
    QAction* save = MenuItemByText(m_editor->GetMenu(), QStringLiteral("Save"));
    ASSERT_NE(save, nullptr);
    save->trigger();
    CCreateReportDlg::SetSaveFileNamePrompt(nullptr);
    EXPECT_TRUE(QFile::exists(path));
    // The first box is the question about the history, the second the report of its failure. A
    // third would mean that the save itself had complained as well.
    ASSERT_EQ(boxes.asked.size(), 2) << boxes.asked.join(u'|').toStdString();
    const QString told = boxes.asked[1];
    EXPECT_TRUE(told.contains(QStringLiteral("duty assignment history could not be updated"))) << told.toStdString();
    EXPECT_TRUE(told.contains(GetDutyHistoryFile())) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("line"))) << "the library's reason: " << told.toStdString();
    QFile history(GetDutyHistoryFile());
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_EQ(history.readAll(), damaged);

    // A history read whole that cannot be written back: the write's own reason.
    ServicesTestEnvironment::WriteBytes(GetDutyHistoryFile(), "<?xml version=\"1.0\"?>\n<DutyAssignmentHistory/>");
    const QString folder = GetAppDataFolder().ToQString();
    // The data folder's path ends with a separator, which chopped(1) takes off. The history now
    // parses, so the failure moves from reading to writing. Where the folder cannot be made to
    // refuse writes, the rest is skipped, because the save would succeed.
    test_support::ScopedUnwritable locked(folder.chopped(1));
    if (!locked.Refused())
        GTEST_SKIP() << locked.Why().toStdString();
    boxes.asked.clear();
    save->trigger();
    ASSERT_EQ(boxes.asked.size(), 2) << boxes.asked.join(u'|').toStdString();
    EXPECT_TRUE(boxes.asked[1].contains(GetDutyHistoryFile())) << boxes.asked[1].toStdString();
    EXPECT_TRUE(boxes.asked[1].contains(QStringLiteral("cannot be saved"))) << boxes.asked[1].toStdString();
}

TEST_F(CreateReportDlgSaveTest, NothingFollowsADocumentThatWasNotWritten)
{
    FillNames();
    // Mode 1 would start both programs without a question, so only the failed write can hold them
    // back. The path lies in folders that were not created.
    SetModes(1, 1);
    ScriptedMessageBoxes boxes;
    const QString path = m_env.Root() + QStringLiteral("/missing/folder/rota.tmbl");
    EXPECT_FALSE(m_editor->SaveReportFile(CString(path), false));
    ASSERT_EQ(boxes.asked.size(), 1) << "only the write error";
    EXPECT_FALSE(boxes.asked[0].contains(QStringLiteral("history")));
    EXPECT_FALSE(QFile::exists(GetDutyHistoryFile()));
    EXPECT_FALSE(QFile::exists(Ran("Ferrowind")));
    EXPECT_FALSE(QFile::exists(Ran("HLVNTools")));
}

TEST_F(CreateReportDlgSaveTest, AFailingUploadShowsItsLogAndTheDocumentIsSaved)
{
    FillNames();
    SetModes(1, 0);
    // The script writes "upload refused" to the log it is given and then ends with code 4. The
    // save is still expected to return true, because its result speaks for the document and not
    // for the calendar.
    ServicesTestEnvironment::WriteBytes(m_env.Root() + QStringLiteral("/companions/Ferrowind.exit"), "4");
    ScriptedMessageBoxes boxes;
    const QString path = m_env.Root() + QStringLiteral("/rota.tmbl");
    EXPECT_TRUE(m_editor->SaveReportFile(CString(path), false));
    EXPECT_TRUE(QFile::exists(Ran("Ferrowind")));
    EXPECT_EQ(m_logs, QStringList{GoogleLog()});
    EXPECT_TRUE(ExchangeFiles().isEmpty());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(CreateReportDlgSaveTest, HiddenSavesAskNothingAndFollowTheCaller)
{
    FillNames();
    // In a visible editor mode 2 would ask. Hidden, the second argument of SaveReportFile decides
    // instead: false starts neither program, true starts both, and no question is asked either
    // way.
    SetModes(2, 2);
    m_editor->m_bHidden = TRUE;
    ScriptedMessageBoxes boxes;
    const QString path = m_env.Root() + QStringLiteral("/rota.tmbl");
    ASSERT_TRUE(m_editor->SaveReportFile(CString(path), false));
    EXPECT_TRUE(boxes.asked.isEmpty());
    EXPECT_EQ(History().size(), 2) << "the history is written without asking";
    EXPECT_FALSE(QFile::exists(Ran("Ferrowind")));
    EXPECT_FALSE(QFile::exists(Ran("HLVNTools")));
    ASSERT_TRUE(m_editor->SaveReportFile(CString(path), true));
    EXPECT_TRUE(boxes.asked.isEmpty());
    EXPECT_TRUE(QFile::exists(Ran("Ferrowind")));
    EXPECT_TRUE(QFile::exists(Ran("HLVNTools")));
}

TEST_F(CreateReportDlgSaveTest, AHiddenSaveReportsFailingCalendarsOverTheWindowThatRunsIt)
{
    // Ferrowind fails with its log; the tools program fails before it writes one.
    SetModes(1, 1);
    ServicesTestEnvironment::WriteBytes(m_env.Root() + QStringLiteral("/companions/Ferrowind.exit"), "4");
    ServicesTestEnvironment::WriteBytes(m_env.Root() + QStringLiteral("/companions/HLVNTools.exit"), "5");
    QList<QObject*> parents;
    QStringList texts;
    ProcessRunnerUi ui;
    ui.showLogFile = [&](QObject* parent, const CString& path) {
        parents << parent;
        m_logs << path.ToQString();
    };
    ui.showLogText = [&](QObject* parent, const CString& text) {
        parents << parent;
        texts << text.ToQString();
    };
    // This replaces the fixture's callbacks so that the parent window of each report is recorded
    // too. The hidden editor has no window on screen, so its reports have to be placed over the
    // owner passed to Create.
    SetProcessRunnerUi(ui);
    QWidget owner;
    CCreateReportDlg hidden;
    hidden.SetDateRange(Day(2025, 1, 1), Day(2025, 1, 31));
    hidden.m_bHidden = TRUE;
    ASSERT_TRUE(hidden.Create(&owner));
    ScriptedMessageBoxes boxes;
    const QString path = m_env.Root() + QStringLiteral("/rota.tmbl");
    ASSERT_TRUE(hidden.SaveReportFile(CString(path), true));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(m_logs, QStringList{GoogleLog()});
    // Without a log to show, the report falls back to a text with the program's name and exit
    // code, here the 5 from HLVNTools.exit. Google is reported before Outlook, in the order the
    // parents are listed.
    EXPECT_EQ(texts, QStringList{QStringLiteral("HLVNTools ended with error code 5 and wrote no log that could tell why.")});
    EXPECT_EQ(parents, (QList<QObject*>{&owner, &owner}));
    EXPECT_TRUE(boxes.asked.isEmpty());
    EXPECT_TRUE(ExchangeFiles().isEmpty());
    hidden.DestroyWindow();
}

// A library that refuses to clear the rota's dates of the history.
class RefusingDutyTools : public ToolsLib::CToolsLibrary
{
public:
    // Only the clearing step is replaced; the rest is the real library. The update thus fails at a
    // known point with a known error code.
    HRESULT ClearDutyHistoryRange(DATE, DATE, int) override { return E_FAIL; }
};

// A history the library cannot update is told, in a hidden save as well, and the file keeps what it
// held; the document stays saved.
TEST_F(CreateReportDlgSaveTest, AHistoryTheLibraryCannotUpdateIsToldInEitherMode)
{
    FillNames();
    SetModes(0, 0);
    const QString path = m_env.Root() + QStringLiteral("/rota.tmbl");
    {
        // The first save uses the working library to put two entries into the history, the state
        // that the refused updates must leave alone. The block ends this set of answers before the
        // loop makes its own.
        ScriptedMessageBoxes boxes;
        boxes.answers = {IDYES};
        ASSERT_TRUE(m_editor->SaveReportFile(CString(path), false));
    }
    const QStringList written = History();
    ASSERT_EQ(written.size(), 2);
    auto refusing = std::make_shared<RefusingDutyTools>();
    refusing->SetLogFile(CString(m_env.Root() + QStringLiteral("/tools.log")));
    // The save takes the library from the application, so exchanging it there is enough and the
    // open editor can stay.
    m_env.App().m_pToolsLibrary = refusing;
    m_editor->GetRota().SetItemText(1, 1, u"Changed");
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "shown");
        m_editor->m_bHidden = hidden ? TRUE : FALSE;
        ScriptedMessageBoxes boxes;
        boxes.answers = {IDYES};
        // The file of the previous save is deleted, so its existence afterwards proves that this
        // save wrote it.
        QFile::remove(path);
        ASSERT_TRUE(m_editor->SaveReportFile(CString(path), false));
        EXPECT_TRUE(QFile::exists(path));
        ASSERT_FALSE(boxes.asked.isEmpty());
        EXPECT_EQ(boxes.asked.last(), _com_error(E_FAIL).ErrorMessage().ToQString());
        // Shown, there are two boxes: the question and the error. Hidden, there is only the error,
        // which is why the error is looked up as the last box and not by a fixed position.
        EXPECT_EQ(boxes.asked.size(), hidden ? 1 : 2) << "the hidden save asked nothing";
        EXPECT_EQ(History(), written);
    }
}

// While Ferrowind runs, the status bar shows the upload's bar and its percentage, whole and in the
// window's look; afterwards the bar is gone and the status text is back.
TEST_F(CreateReportDlgSaveTest, TheUploadShowsItsProgressInTheStatusBarInBothLooks)
{
    FillNames();
    SetModes(1, 0);
    // The script sleeps for one second and the timer below fires after 400 ms, so the look at the
    // status bar falls within the upload. The save does not return before the upload ends, so the
    // timer can fire only because events are still handled while it waits.
    ServicesTestEnvironment::WriteBytes(m_env.Root() + QStringLiteral("/companions/Ferrowind.sleep"), "1");
    const QString path = m_env.Root() + QStringLiteral("/rota.tmbl");
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScopedUiLook look(dark);
        ScriptedMessageBoxes boxes;
        boxes.answers = {IDNO};
        m_editor->resize(1000, 640);
        m_editor->show();
        QCoreApplication::processEvents();
        const CString statusText = m_editor->GetStatusBar()->GetPaneText(1);
        // The callback only records what it sees and the checks follow after the save, when the
        // bar is already gone. A missing bar is recorded as position 0, which fails the check for
        // more than 50.
        bool seen = false;
        bool barShown = false;
        int position = 0;
        QString text;
        QStringList clipped;
        QImage image;
        QTimer::singleShot(400, m_editor.get(), [&] {
            seen = true;
            CProgressBar* bar = m_editor->GetProgressBar();
            barShown = bar && bar->isVisible() && bar->width() > 20;
            position = bar ? bar->value() : 0;
            text = m_editor->GetStatusBar()->GetPaneText(3).ToQString();
            clipped = look_checks::ClippedTexts(m_editor->GetStatusBar());
            image = GrabImage(m_editor->GetStatusBar());
        });
        ASSERT_TRUE(m_editor->SaveReportFile(CString(path), false));
        ASSERT_TRUE(seen) << "Ferrowind ran for a second";
        // The picture is kept in the temporary folder for looking at by eye; the test itself does
        // not read it back.
        image.save(QDir::temp().filePath(dark ? QStringLiteral("duty-upload-dark.png") : QStringLiteral("duty-upload-light.png")));
        EXPECT_TRUE(barShown);
        // Every row written, the program still to come back.
        EXPECT_GT(position, 50);
        EXPECT_LT(position, 100);
        EXPECT_EQ(text, QStringLiteral("Uploading to your Google calendar: %1%").arg(position));
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'|').toStdString();
        EXPECT_TRUE(look_checks::PaintsLook(image, dark));
        EXPECT_EQ(m_editor->GetProgressBar(), nullptr);
        EXPECT_EQ(m_editor->GetStatusBar()->GetPaneText(3), statusText);
        m_editor->hide();
    }
}

// What the rota's save wrote into the duty history is what the midweek editor shows of it: its
// import from the duty history fills the week's roles, and a Script Builder duty table in a
// midweek report lists the week's names of each meeting.
TEST_F(CreateReportDlgSaveTest, TheSavedDutiesReachTheMidweekEditorsHistoryViews)
{
    CDutyRota& rota = m_editor->GetRota();
    int sound1 = -1;
    for (int c = 1; c < rota.GetColumnCount() && sound1 < 0; ++c)
        if (rota.GetColumnAssignment(c) == AssignSound1)
            sound1 = c;
    int midweek = -1, weekend = -1;
    // The first midweek row is kept, and the weekend row must share its Monday. A midweek meeting
    // on Thursday 2 January pairs with Sunday 5 January, since both belong to Monday 30 December
    // 2024. Weekend rows before the first midweek row are passed over.
    for (int r = 1; r < rota.GetDataRowEnd() && weekend < 0; ++r) {
        if (midweek < 0 && rota.GetRowKind(r) == RowMidweekMeeting)
            midweek = r;
        else if (midweek > 0 && rota.GetRowKind(r) == RowWeekendMeeting
                 && DateToKey(GetMondayOfWeek(rota.GetRowDate(r))) == DateToKey(GetMondayOfWeek(rota.GetRowDate(midweek))))
            weekend = r;
    }
    ASSERT_GT(sound1, 0);
    ASSERT_GT(weekend, 0) << "a week with both meetings";
    // The two meetings get different names, so a view that mixes them up is noticed.
    rota.SetItemText(midweek, sound1, u"Midweek Sound");
    rota.SetItemText(weekend, sound1, u"Weekend Sound");
    SetModes(0, 0);
    ScriptedMessageBoxes boxes;
    boxes.answers = {IDYES};
    ASSERT_TRUE(m_editor->SaveReportFile(CString(m_env.Root() + QStringLiteral("/rota.tmbl")), false));
    const COleDateTime monday = GetMondayOfWeek(rota.GetRowDate(midweek));

    // The midweek editor's Import, from the duty history, Sound 1 linked to the video host of both
    // meetings.
    CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false;
    // The preview flag is static and shared by all midweek editors. Restoring it in a destructor
    // also covers the ASSERT lines, which leave the test early.
    const struct PreviewReset {
        ~PreviewReset() { CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true; }
    } previewReset;
    editor_test::EditorOwner owner;
    CChristianLifeMinistryEditorDlg& midweekEditor = owner.NewEditor(monday, monday + COleDateTimeSpan(6, 0, 0, 0));
    ASSERT_EQ(midweekEditor.GetSchedule().GetWeekCount(), 1);
    // This stands in for the user at the modal dialog: it picks the duty history as the source and
    // presses OK. The links are set after OK and before the result is returned, so they are what
    // OnImport finds in the dialog.
    CChristianLifeMinistryEditorDlg::SetImportDialogRunner([](CChristianLifeMinistryImportDlg& dlg) {
        if (!dlg.Create())
            return IDCANCEL;
        dlg.SelectSource(kImportAssignmentsEditor);
        dlg.OnCommand(IDOK);
        dlg.m_arrMidweekLinks = {{0, AssignSound1, IndexTypeFixed}};
        dlg.m_arrWeekendLinks = {{0, AssignSound1, IndexTypeFixed}};
        return static_cast<int>(dlg.GetModalResult());
    });
    midweekEditor.OnImport();
    CChristianLifeMinistryEditorDlg::SetImportDialogRunner(nullptr);
    const CChristianLifeMinistryEntry* week = midweekEditor.GetSchedule().GetWeek(0);
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->VideoConferenceHost, u"Midweek Sound");
    EXPECT_EQ(week->PublicTalkInfo.VideoConferenceHost, u"Weekend Sound");

    // A midweek report's duty table as the Script Builder writes it, beside the history file.
    const QString data = GetAppDataFolder().ToQString();
    const std::vector<DutyItem> duties{{MakeDutyItemData(kDutyKindFixed, AssignSound1), CString(u"Sound 1"), true}};
    // A relative name in document() is resolved against the stylesheet's own location, so the
    // labels and duties.xsl go into the folder where the save wrote DutyAssignHistory.XML.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(data + QStringLiteral("LabelsInfo.XML"), "<Labels/>"));
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(
        data + QStringLiteral("week.xml"),
        QStringLiteral("<Week><Date ThisWeek=\"%1\"/></Week>").arg(DateToWeekKey(monday).ToQString()).toUtf8()));
    for (const auto& [mode, name] : {std::pair{u"Midweek", "Midweek Sound"}, std::pair{u"Weekend", "Weekend Sound"}}) {
        SCOPED_TRACE(name);
        const QString fragment = BuildDutyXsl(duties, CString(mode), CString(u"Duties")).ToQString();
        const QStringList lines = fragment.split(QLatin1Char('\n'));
        ASSERT_GT(lines.size(), 2);
        // The fragment is not a whole stylesheet. Its second line supplies the attributes for the
        // opening tag, and everything from its first named template on is the body. Both go in
        // through one arg() call, so a "%1" inside the fragment would not be replaced by mistake.
        const QString xsl = QStringLiteral(
                                "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" %1>"
                                "<xsl:output method=\"html\"/>"
                                "<xsl:variable name=\"DutyHistory\" select=\"document('DutyAssignHistory.XML')\"/>"
                                "<xsl:variable name=\"LabelsInfo\" select=\"document('LabelsInfo.XML')\"/>"
                                "<xsl:template match=\"/Week\"><xsl:call-template name=\"DutyAssignments\"/></xsl:template>%2"
                                "</xsl:stylesheet>")
                                .arg(lines[1].trimmed(), fragment.mid(fragment.indexOf(QLatin1String("<xsl:template name="))));
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(data + QStringLiteral("duties.xsl"), xsl.toUtf8()));
        const QString html = data + QStringLiteral("week.html");
        ASSERT_TRUE(ToolsTransformXml(m_env.App().m_pToolsLibrary, CString(data + QStringLiteral("week.xml")),
                                      CString(data + QStringLiteral("duties.xsl")), CString(html)));
        const QByteArray page = ServicesTestEnvironment::ReadBytes(html);
        EXPECT_TRUE(page.contains(name)) << page.toStdString();
        // The other meeting's name must be missing: the Midweek table may not list "Weekend
        // Sound", nor the Weekend table "Midweek Sound". Finding the right name alone would not
        // show that the table filters by meeting.
        EXPECT_FALSE(page.contains(QByteArray(name).startsWith("Midweek") ? "Weekend Sound" : "Midweek Sound"));
    }
}

}  // namespace rota_save_test
