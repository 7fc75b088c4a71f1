// Transfer from another PC, as the main window's midweek editor offers it, with a file whose texts
// hold a character no XML document can hold: the file is refused naming the record, and afterwards
// the week's preview and the congregation report, made from the program's own files, still show.
#include "app/core/MainWindowRules.h"
#include "databases/CongregationReportSetupDlg.h"
#include "databases/DatabaseReportViewerDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/editor/core/TransferFile.h"
#include "platform/afx/Archive.h"
#include "platform/afx/AtomicFile.h"
#include "preview/EdgeWebBrowser.h"
#include "preview/EditorsFromMainWindow.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "toolslib/ToolsLibrary.h"
#include "toolslib/ToolsObjects.h"
#include "ui/MessageRouting.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenuBar>

#include <functional>
#include <memory>

namespace transfer_texts_test {

// Checks that a transfer file is refused as a whole when one of its texts holds a character XML
// cannot store, and that the program's own reports still work afterwards. The constructor gives
// the program a tools library and saves a database with the congregation Maple Grove.
// WriteTransferFile builds a proper file of one week and one congregation, then lets the case
// spoil one text in it. The test passes that file to the midweek editor through its prompt hook,
// triggers the menu command, and looks at the message, the schedule, the preview and the database
// bytes. At the end it opens the report viewer from the main window's menu.
class TransferTextsXmlCannotHoldTest : public EditorsFromMainWindowTest
{
protected:
    TransferTextsXmlCannotHoldTest()
    {
        const QString data = GetAppDataFolder().ToQString();
        const QDir shipped(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data"));
        // The name is appended directly to the folder, so the folder's path must end with a
        // separator. QFile::copy does not replace an existing file.
        for (const QString& name : shipped.entryList({QStringLiteral("CongDB*")}, QDir::Files))
            QFile::copy(shipped.filePath(name), data + name);
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        m_env.App().m_pToolsLibrary = tools;
        tools->SetLogFile(CString(m_env.Root() + QStringLiteral("/tools.log")));
        m_congregations = data + QStringLiteral("HLVN_CongregationDatabase.XML");
        tools->OpenCongregationDatabase(CString(m_congregations));
        tools->OpenPublisherDatabase(CString(data + QStringLiteral("HLVN_PublisherDatabase.XML")));
        ToolsLib::CongregationPtr congregation;
        bool done = false;
        tools->AddCongregation(CString(u"Maple Grove"), congregation, &done);
        // Saved right away, so the database file exists and the test can compare its bytes before
        // and after the refused transfer.
        tools->SaveCongregationDatabase(&done);
        EXPECT_TRUE(done);
        RegisterCongregationReport();
    }
    ~TransferTextsXmlCannotHoldTest() override
    {
        // Both hooks are static and outlive the fixture. Left in place, the prompt would go on
        // answering with this test's file in later tests.
        CChristianLifeMinistryEditorDlg::SetTransferFilePrompt(nullptr);
        CDatabaseReportViewerDlg::SetReportWriter(CongDB, {});
    }

    // A transfer file of the week with a congregation, as another PC's program could write it.
    QString WriteTransferFile(const COleDateTime& weekDate, const std::function<void(TransferFileContents&)>& craft)
    {
        // The block below keeps only a raw pointer to this entry, so a member owns it until the
        // archive has been written. A new one is made on each call, so what one case spoils does
        // not reach the next.
        m_week = std::make_unique<CChristianLifeMinistryEntry>(true);
        m_week->WeekDate = weekDate;
        m_week->WeeklyBibleReading = CString(u"Genesis 1");
        TransferFileContents contents;
        contents.Options.Midweek = contents.Options.Weekend = true;
        contents.Options.Weeks = {weekDate};
        TransferCongregation east;
        east.Name = CString(u"Eastside");
        // 30 December 1899 is day zero of the OLE date, so these values stand for a time of day
        // alone.
        east.WeekendMeetingTime = COleDateTime(1899, 12, 30, 10, 0, 0);
        east.MidweekMeetingTime = COleDateTime(1899, 12, 30, 19, 0, 0);
        contents.Congregations.push_back(east);
        TransferWeekBlock block;
        block.Record = m_week.get();
        contents.Weeks.push_back(std::move(block));
        // Runs once the contents are complete, so a case can rely on element 0 of both the
        // congregations and the weeks.
        craft(contents);
        const QString path = m_env.Root() + QStringLiteral("/from-another-pc.MWT");
        CString error;
        EXPECT_TRUE(StoreArchiveAtomically(CString(path), [&](CArchive& ar) { WriteTransferArchive(ar, contents); }, error))
            << error.ToStdString();
        return path;
    }

    static QAction* EditorCommand(CChristianLifeMinistryEditorDlg& editor, UINT id)
    {
        // The search covers submenus too. An action that only opens a submenu is skipped even if
        // its id matches, and an id that is not found gives null, which the caller has to check.
        for (QAction* action : editor.GetMenu()->findChildren<QAction*>())
            if (GetCommandId(action) == id && !action->menu())
                return action;
        return nullptr;
    }

    QString m_congregations;
    std::unique_ptr<CChristianLifeMinistryEntry> m_week;
};

TEST_F(TransferTextsXmlCannotHoldTest, TheFileIsRefusedNamingTheRecordAndTheReportsStillShow)
{
    // Read after the constructor has saved Maple Grove, so any later write of other content shows
    // as a difference.
    const QByteArray before = ServicesTestEnvironment::ReadBytes(m_congregations);
    const struct
    {
        const char* what;
        std::function<void(TransferFileContents&)> craft;
        const char* named;
    } cases[] = {
        {"a congregation's memo of U+0001",
         [](TransferFileContents& c) { c.Congregations[0].Memos[0] = CString(QStringLiteral("a%1b").arg(QChar(1))); },
         "the congregation Eastside has a text with the character U+0001, which cannot be stored"},
        {"a week's Bible reading of U+0001",
         [](TransferFileContents& c) {
             // The record is const in the contents, but it points to the fixture's own entry, so
             // this changes only the file to be written and not the week in the editor.
             const_cast<CChristianLifeMinistryEntry*>(c.Weeks[0].Record)->WeeklyBibleReading =
                 CString(QStringLiteral("Genesis%1 1").arg(QChar(1)));
         },
         "the week of {week} has a text with the character U+0001, which cannot be stored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [&](CChristianLifeMinistryEditorDlg& editor) {
            ASSERT_GT(editor.GetSchedule().GetWeekCount(), 0);
            CChristianLifeMinistryEntry* week = editor.GetSchedule().GetWeek(0);
            // Uses the date of the editor's own first week, so an import that went ahead would
            // have a week here to fill.
            const QString path = WriteTransferFile(week->WeekDate, c.craft);
            // Takes the place of the file dialog. The path is captured by value because the hook
            // stays set after this block has ended.
            CChristianLifeMinistryEditorDlg::SetTransferFilePrompt([path](QWidget*, bool, CString& chosen) {
                chosen = CString(path);
                return IDOK;
            });
            QAction* transfer = EditorCommand(editor, 35429);
            ASSERT_NE(transfer, nullptr);
            ASSERT_TRUE(transfer->isEnabled());
            m_boxes.clear();
            transfer->trigger();
            ASSERT_EQ(m_boxes.size(), 1) << m_boxes.join(u'\n').toStdString();
            EXPECT_TRUE(m_boxes[0].contains(QStringLiteral("cannot be imported"))) << m_boxes[0].toStdString();
            // The date depends on the schedule the editor opened with, so it is filled into the
            // expected message only now.
            const QString named = QString::fromUtf8(c.named).replace(QStringLiteral("{week}"),
                                                                     week->WeekDate.Format(u"%Y-%m-%d").ToQString());
            EXPECT_TRUE(m_boxes[0].contains(named)) << m_boxes[0].toStdString();
            // In the congregation case the week's reading in the file is the valid "Genesis 1". An
            // empty reading here therefore shows that the sound parts of a refused file are not
            // taken either.
            EXPECT_TRUE(week->WeeklyBibleReading.IsEmpty()) << "nothing of the file taken";
            EXPECT_FALSE(editor.GetModifiedState().m_bModified);
            // The week's preview is a page of the week, not the message that it could not be made.
            CWebBrowser* page = ShownPage(editor);
            ASSERT_NE(page, nullptr) << "the preview shows no page";
            const QString text = ShownPageText(*page);
            EXPECT_FALSE(text.isEmpty());
            EXPECT_FALSE(text.contains(QStringLiteral("could not"))) << text.left(400).toStdString();
        });
        // Compared after the editor has closed, so a write made on closing would be noticed as
        // well. Eastside must not have reached the database.
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(m_congregations), before) << "nothing saved";
    }

    // Database > Report Viewer, the Congregations tab: the report of the database as it was.
    OpenFromTheMainWindowMenu<CDatabaseReportViewerDlg>(MainCmd::ReportViewer, [](CDatabaseReportViewerDlg& viewer) {
        // The page loads asynchronously. The browser may not exist yet, so it is tested for null
        // and for a view before its address is read, and the text counts only once navigation has
        // ended.
        ASSERT_TRUE(WaitFor(
            [&viewer] {
                CWebBrowser* b = viewer.GetBrowser();
                return viewer.IsBrowserReady() && b && b->HasView() && !b->GetLocationURL().IsEmpty() && !b->IsNavigating();
            },
            30000));
        EXPECT_EQ(viewer.m_nReportKind, CongDB);
        const QString text = ShownPageText(*viewer.GetBrowser());
        // The name was put into the database by the constructor, so it shows that the report was
        // made from the data and is not just an empty page.
        EXPECT_TRUE(text.contains(QStringLiteral("Maple Grove"))) << text.left(400).toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("could not"))) << text.left(400).toStdString();
    });
}

}  // namespace transfer_texts_test
