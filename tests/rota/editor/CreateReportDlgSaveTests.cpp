// Saving a duty rota in the editor: the history and both calendars follow the written document, as
// the options and the answers say; nothing follows a failed write; a failing calendar program is
// reported with its log.
#include "rota/editor/CreateReportDlg.h"

#include "app/core/CalendarSettings.h"
#include "services/DataFolders.h"
#include "services/ProcessRunner.h"
#include "services/ServicesTestSupport.h"
#include "support/TestDates.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/ProgressBar.h"
#include "ui/StatusBar.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QWidget>

#include <tinyxml2.h>

namespace rota_save_test {

using test_support::Day;

// Writes its arguments to <name>.args beside its folder, its log when given one, and ends with the
// code in <name>.exit (0 without one).
constexpr char kFakeCompanion[] = R"SH(#!/bin/sh
name="$(basename "$0")"
out="$(dirname "$0")/.."
printf '%s\n' "$@" > "$out/$name.args"
for a in "$@"; do
  case "$a" in /log*) p=$(printf '%s' "$a" | sed -e 's/^\/log\["//' -e 's/"\]$//'); echo "upload refused" > "$p" ;; esac
done
exit "$(cat "$out/$name.exit" 2>/dev/null || echo 0)"
)SH";

class CreateReportDlgSaveTest : public ::testing::Test
{
protected:
    CreateReportDlgSaveTest()
    {
        QDir().mkpath(GetAppDataFolder().ToQString());
        m_library = std::make_shared<ToolsLib::CToolsLibrary>();
        m_library->SetLogFile(CString(m_env.Root() + QStringLiteral("/tools.log")));
        m_env.App().m_pToolsLibrary = m_library;
        for (const char* name : {"Ferrowind", "HLVNTools"}) {
            const QString path = Companion(name);
            QDir().mkpath(QFileInfo(path).absolutePath());
            ServicesTestEnvironment::WriteBytes(path, kFakeCompanion);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QDir().mkpath(QFileInfo(GoogleLog()).absolutePath());
        m_env.App().WriteProfileString(u"Options", u"FerrowindProgramPath", CString(Companion("Ferrowind")));
        m_env.App().WriteProfileString(u"Options", u"HLVNToolsProgramPath", CString(Companion("HLVNTools")));
        ProcessRunnerUi ui;
        ui.showLogFile = [this](QObject*, const CString& path) { m_logs << path.ToQString(); };
        SetProcessRunnerUi(ui);
        m_editor = std::make_unique<CCreateReportDlg>();
        m_editor->SetDateRange(Day(2025, 1, 1), Day(2025, 1, 31));
        m_editor->Create();
    }
    ~CreateReportDlgSaveTest() override
    {
        m_editor.reset();
        SetProcessRunnerUi({});
        m_env.App().m_pToolsLibrary.reset();
    }

    QString Companion(const char* name) const { return m_env.Root() + QStringLiteral("/companions/%1/%1").arg(QLatin1String(name)); }
    QString Ran(const char* name) const { return m_env.Root() + QStringLiteral("/companions/%1.args").arg(QLatin1String(name)); }
    static QString GoogleLog() { return CGoogleCalendarHelper(GetAppFolder(), GetAppDataFolder()).GetLogPath().ToQString(); }
    void SetModes(int google, int outlook)
    {
        m_env.App().WriteProfileInt(u"Options", u"GoogleSyncMode", google);
        m_env.App().WriteProfileInt(u"Options", u"Outlook_SyncMode", outlook);
    }
    // Names in the first two shown duty columns of the first two rows.
    void FillNames()
    {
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
        if (doc.LoadFile(QFile::encodeName(GetDutyHistoryFile()).constData()) != tinyxml2::XML_SUCCESS)
            return entries;
        const auto* list = doc.FirstChildElement("DutyAssignmentHistory")->FirstChildElement("DutyAssignments");
        for (const auto* e = list->FirstChildElement("DutyAssignmentEntry"); e; e = e->NextSiblingElement()) {
            QString text = QString::fromUtf8(e->Attribute("Date")) + QLatin1Char(':');
            for (const auto* a = e->FirstChildElement("Assignment"); a; a = a->NextSiblingElement())
                text += QLatin1Char(' ') + QString::fromUtf8(a->GetText());
            entries << text;
        }
        return entries;
    }
    QString Day1() const { return m_editor->GetRota().GetRowDate(1).Format(u"%Y-%m-%d").ToQString(); }
    QString Day2() const { return m_editor->GetRota().GetRowDate(2).Format(u"%Y-%m-%d").ToQString(); }
    static QString GetDutyHistoryFile() { return GetAppDataFolder().ToQString() + QStringLiteral("DutyAssignHistory.XML"); }
    static QStringList ExchangeFiles()
    {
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
    boxes.answers = {IDYES, IDYES};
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
    m_editor->ShowProgress(40, CString(u"not shown"));
    EXPECT_EQ(m_editor->GetStatusBar()->GetPaneText(3), u"Uploading to your Google calendar: 40%");
    m_editor->ShowProgress(0, CString(u"Saved"));
    EXPECT_EQ(m_editor->GetStatusBar()->GetPaneText(3), u"Saved");

    // No to everything: the history keeps what the first save wrote, no calendar program runs.
    QFile::remove(Ran("Ferrowind"));
    QFile::remove(Ran("HLVNTools"));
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

TEST_F(CreateReportDlgSaveTest, NothingFollowsADocumentThatWasNotWritten)
{
    FillNames();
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
    EXPECT_EQ(texts, QStringList{QStringLiteral("HLVNTools ended with error code 5 and wrote no log that could tell why.")});
    EXPECT_EQ(parents, (QList<QObject*>{&owner, &owner}));
    EXPECT_TRUE(boxes.asked.isEmpty());
    EXPECT_TRUE(ExchangeFiles().isEmpty());
    hidden.DestroyWindow();
}

}  // namespace rota_save_test
