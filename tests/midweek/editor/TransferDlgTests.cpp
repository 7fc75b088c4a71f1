// The transfer dialog in both modes, its look, and the editor's two transfer commands.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/editor/TransferDlg.h"
#include "midweek/editor/core/TransferFileExchange.h"
#include "resources/dialogs/TransferTemplates.h"
#include "services/DataFolders.h"
#include "services/ServicesTestSupport.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/DarkModeEditBrowseCtrl.h"
#include "ui/LookChecks.h"
#include "ui/MessageRouting.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "support/TestDates.h"

namespace transfer_dlg_test {

using test_support::Day;

bool Checked(CChristianLifeMinistryTransferDlg& dlg, int id)
{
    return dlg.GetDlgItemAs<QAbstractButton>(id)->isChecked();
}

bool Enabled(CChristianLifeMinistryTransferDlg& dlg, int id)
{
    return dlg.GetDlgItem(id)->isEnabled();
}

constexpr int kParts[] = {IDC_MWT_MIDWEEK, IDC_MWT_MIDWEEK_AV, IDC_MWT_MIDWEEK_STUDENTS, IDC_MWT_WEEKEND,
                          IDC_MWT_WEEKEND_AV};

class TransferDlgTest : public ::testing::Test
{
protected:
    void Open(CChristianLifeMinistryTransferDlg& dlg, TransferOptions options)
    {
        if (options.Weeks.empty())
            options.Weeks = {Day(2025, 1, 6), Day(2025, 1, 13)};
        dlg.SetTransferOptions(std::move(options));
        ASSERT_TRUE(dlg.Create());
    }

    ServicesTestEnvironment m_env;
};


TEST_F(TransferDlgTest, ExportStartsWithTheRememberedPartsAndNeedsAPartAndAWeek)
{
    {
        CChristianLifeMinistryTransferDlg dlg;
        Open(dlg, TransferOptions());
        const bool expected[] = {true, false, true, false, false};
        for (std::size_t i = 0; i < std::size(kParts); ++i) {
            EXPECT_EQ(Checked(dlg, kParts[i]), expected[i]) << kParts[i];
            EXPECT_TRUE(Enabled(dlg, kParts[i]));
        }
        EXPECT_FALSE(dlg.GetDlgItem(IDC_MWT_MEDIA_FOLDER)->isVisibleTo(&dlg));
        EXPECT_EQ(dlg.GetDlgItemAs<QPushButton>(IDOK)->text(), QStringLiteral("Export"));
        EXPECT_TRUE(Enabled(dlg, IDOK));

        DarkModeTools::CDarkModeCheckListBox* weeks = dlg.GetWeekList();
        ASSERT_EQ(weeks->GetCount(), 2);
        weeks->item(0)->setCheckState(Qt::Unchecked);
        EXPECT_TRUE(Enabled(dlg, IDOK));
        weeks->item(1)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(Enabled(dlg, IDOK));
        weeks->item(1)->setCheckState(Qt::Checked);
        for (int id : {IDC_MWT_MIDWEEK, IDC_MWT_MIDWEEK_STUDENTS})
            dlg.GetDlgItemAs<QAbstractButton>(id)->click();
        EXPECT_FALSE(Enabled(dlg, IDOK));
        dlg.GetDlgItemAs<QAbstractButton>(IDC_MWT_WEEKEND)->click();
        EXPECT_TRUE(Enabled(dlg, IDOK));
        dlg.OnCommand(IDOK);
        ASSERT_EQ(dlg.GetModalResult(), IDOK);
        const TransferOptions& chosen = dlg.GetTransferOptions();
        EXPECT_FALSE(chosen.Midweek);
        EXPECT_TRUE(chosen.Weekend);
        EXPECT_EQ(chosen.Weeks, std::vector<COleDateTime>{Day(2025, 1, 13)});
        dlg.DestroyWindow();
    }
    CChristianLifeMinistryTransferDlg again;
    Open(again, TransferOptions());
    EXPECT_FALSE(Checked(again, IDC_MWT_MIDWEEK));
    EXPECT_TRUE(Checked(again, IDC_MWT_WEEKEND));
    again.DestroyWindow();
}

TEST_F(TransferDlgTest, ImportOffersOnlyThePartsOfTheFileAndAsksForTheFolder)
{
    QTemporaryDir folder;
    m_env.App().WriteProfileString(u"RORORavovu", u"MWTMediaPath", CString(folder.path() + QStringLiteral("/gone")));
    TransferOptions file;
    file.ImportMode = true;
    file.Midweek = file.MidweekStudents = true;
    CChristianLifeMinistryTransferDlg dlg;
    Open(dlg, file);
    for (int id : {IDC_MWT_MIDWEEK, IDC_MWT_MIDWEEK_STUDENTS}) {
        EXPECT_TRUE(Enabled(dlg, id));
        EXPECT_TRUE(Checked(dlg, id));
    }
    for (int id : {IDC_MWT_MIDWEEK_AV, IDC_MWT_WEEKEND, IDC_MWT_WEEKEND_AV}) {
        EXPECT_FALSE(Enabled(dlg, id));
        EXPECT_FALSE(Checked(dlg, id));
    }
    EXPECT_EQ(dlg.GetDlgItemAs<QPushButton>(IDOK)->text(), QStringLiteral("Import"));
    ASSERT_TRUE(dlg.GetFolderEdit()->isVisibleTo(&dlg));
    // A remembered folder that is gone gives way to the data folder.
    EXPECT_EQ(dlg.GetFolderEdit()->text(), GetAppDataFolder().ToQString());
    EXPECT_EQ(dlg.GetFolderEdit()->GetMode(), DarkModeTools::CDarkModeEditBrowseCtrl::BrowseMode_Folder);

    dlg.GetFolderEdit()->setText(folder.path());
    dlg.GetDlgItemAs<QAbstractButton>(IDC_MWT_MIDWEEK_STUDENTS)->click();
    dlg.OnCommand(IDOK);
    ASSERT_EQ(dlg.GetModalResult(), IDOK);
    EXPECT_TRUE(dlg.GetTransferOptions().Midweek);
    EXPECT_FALSE(dlg.GetTransferOptions().MidweekStudents);
    EXPECT_EQ(dlg.GetTransferOptions().MediaFolder, CString(folder.path()));
    EXPECT_EQ(m_env.App().GetProfileString(u"RORORavovu", u"MWTMediaPath", CString()), CString(folder.path()));
    // The parts of an import are not remembered.
    EXPECT_EQ(m_env.App().GetProfileInt(u"RORORavovu", u"MWTMidweekStudents", 7), 7);
    dlg.DestroyWindow();
}

TEST_F(TransferDlgTest, LooksRightInBothLooks)
{
    for (const bool dark : {false, true}) {
        for (const bool import : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(dark ? "dark" : "light", import ? "import" : "export").toStdString());
            ScopedUiLook look(dark);
            TransferOptions options;
            options.ImportMode = import;
            options.Midweek = options.Weekend = true;
            CChristianLifeMinistryTransferDlg dlg;
            Open(dlg, options);
            dlg.show();
            QCoreApplication::processEvents();
            const QStringList clipped = look_checks::ClippedTexts(&dlg);
            EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
            // Every control inside the window.
            for (QWidget* child : dlg.findChildren<QWidget*>()) {
                if (child->isVisibleTo(&dlg) && child->parentWidget() == &dlg) {
                    EXPECT_TRUE(dlg.rect().contains(child->geometry())) << child->metaObject()->className();
                }
            }
            const QImage image = GrabImage(&dlg);
            image.save(QDir::temp().filePath(QStringLiteral("transfer-%1-%2.png")
                                                 .arg(dark ? "dark" : "light", import ? "import" : "export")));
            EXPECT_TRUE(look_checks::PaintsLook(image, dark));
            dlg.DestroyWindow();
        }
    }
}

// --- The editor's commands ----------------------------------------------------------------------

class EditorTransferTest : public ::testing::Test, protected editor_test::EditorOwner
{
protected:
    EditorTransferTest() { CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false; }
    ~EditorTransferTest() override
    {
        CloseEditors();
        CChristianLifeMinistryEditorDlg::SetTransferDialogRunner(nullptr);
        CChristianLifeMinistryEditorDlg::SetTransferFilePrompt(nullptr);
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
    }

    bool CommandEnabled(CChristianLifeMinistryEditorDlg& editor, UINT id)
    {
        RunIdleHandlers();
        for (QAction* action : editor.GetMenu()->findChildren<QAction*>())
            if (GetCommandId(action) == id)
                return action->isEnabled();
        return false;
    }

    ServicesTestEnvironment m_env;
    ScriptedMessageBoxes m_boxes;
    QTemporaryDir m_dir;
};

TEST_F(EditorTransferTest, ExportThenImportIntoAnotherSchedule)
{
    CChristianLifeMinistryEditorDlg& source = NewEditor(Day(2025, 1, 6), Day(2025, 1, 26));
    ASSERT_EQ(source.GetSchedule().GetWeekCount(), 3);
    EXPECT_TRUE(CommandEnabled(source, 35428));
    EXPECT_TRUE(CommandEnabled(source, 35429));
    source.GetSchedule().GetWeek(1)->SetChairman(u"Ann");
    source.GetSchedule().GetWeek(1)->PublicTalkInfo.PublicTalkTheme = CString(u"Theme");

    const CString path(m_dir.filePath(QStringLiteral("weeks.MWT")));
    std::vector<COleDateTime> offered;
    CChristianLifeMinistryEditorDlg::SetTransferDialogRunner([&](CChristianLifeMinistryTransferDlg& dlg) {
        if (!dlg.Create())
            return IDCANCEL;
        for (const COleDateTime& week : dlg.GetTransferOptions().Weeks)
            offered.push_back(week);
        if (!dlg.GetTransferOptions().ImportMode)
            dlg.GetDlgItemAs<QAbstractButton>(IDC_MWT_WEEKEND)->click();
        else
            dlg.GetFolderEdit()->setText(m_dir.path());
        dlg.OnCommand(IDOK);
        return static_cast<int>(dlg.GetModalResult());
    });
    std::vector<bool> opens;
    CChristianLifeMinistryEditorDlg::SetTransferFilePrompt([&](QWidget*, bool open, CString& chosen) {
        opens.push_back(open);
        chosen = path;
        return IDOK;
    });

    source.OnCommand(35428);
    EXPECT_EQ(offered, (std::vector<COleDateTime>{Day(2025, 1, 6), Day(2025, 1, 13), Day(2025, 1, 20)}));
    ASSERT_TRUE(QFileInfo::exists(path.ToQString()));
    ASSERT_FALSE(m_boxes.asked.isEmpty());
    EXPECT_EQ(m_boxes.asked.last(), QStringLiteral("Zivivuv Eziruziz transfer file exported!"));

    CChristianLifeMinistryEditorDlg& target = NewEditor(Day(2025, 1, 13), Day(2025, 2, 2));
    offered.clear();
    target.OnCommand(35429);
    EXPECT_EQ(opens, (std::vector<bool>{false, true}));
    EXPECT_EQ(offered.size(), 3u);
    EXPECT_EQ(m_boxes.asked.last(), QStringLiteral("Zivivuv Eziruziz transfer file imported!"));
    EXPECT_TRUE(target.GetModifiedState().m_bModified);
    EXPECT_EQ(target.GetSchedule().GetWeek(0)->GetChairman(), CString(u"Ann"));
    EXPECT_EQ(target.GetSchedule().GetWeek(0)->PublicTalkInfo.PublicTalkTheme, CString(u"Theme"));
    EXPECT_TRUE(target.GetSchedule().GetWeek(1)->GetChairman().IsEmpty());
}

TEST_F(EditorTransferTest, ACancelledOrFailedTransferSaysNothingOfSuccess)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    CChristianLifeMinistryEditorDlg::SetTransferDialogRunner([](CChristianLifeMinistryTransferDlg&) { return IDCANCEL; });
    int prompts = 0;
    CChristianLifeMinistryEditorDlg::SetTransferFilePrompt([&](QWidget*, bool, CString& chosen) {
        ++prompts;
        chosen = CString(u"/nonexistent-folder/x.MWT");
        return IDOK;
    });
    const qsizetype before = m_boxes.asked.size();
    editor.OnCommand(35428);
    EXPECT_EQ(prompts, 0);
    editor.OnCommand(35429);
    EXPECT_EQ(prompts, 1);
    ASSERT_EQ(m_boxes.asked.size(), before + 1);  // the file that cannot be opened
    EXPECT_FALSE(m_boxes.asked.last().contains(QStringLiteral("imported!")));
    EXPECT_FALSE(editor.GetModifiedState().m_bModified);
}

}  // namespace transfer_dlg_test
