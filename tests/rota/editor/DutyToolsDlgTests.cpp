// The duty rota's side windows offscreen: the Highlight Brother group with its Select Brothers
// dialog and what the reports get from it, the Exclude Brothers dialog through the Exclusions
// command, the CSV export, and Edit Duty Assignments from the midweek editor's command, which the
// main window wires up.
#include "app/HalvornDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "rota/editor/BrotherExcludeDlg.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/EditDutyAssignmentsDlg.h"
#include "rota/editor/SelectedBroHighlightDlg.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"

#include "resources/dialogs/DutyRotaTemplates.h"
#include "resources/dialogs/DutyToolsTemplates.h"
#include "rota/editor/core/CellCommands.h"
#include "rota/editor/core/HighlightList.h"
#include "rota/editor/core/TmblFile.h"
#include "rota/editor/DutyRotaReports.h"
#include "services/HalvornApp.h"
#include "services/WeekHelpers.h"
#include "support/TestDates.h"
#include "support/Waits.h"
#include "ui/GridCtrl.h"
#include "ui/LookChecks.h"
#include "ui/MessageRouting.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

using test_support::Day;

namespace duty_tools_test {

// Exercises the duty rota's side windows as real dialogs, while scripted runners and prompts stand
// in for their modal loops and file pickers. A typical test takes a filled rota from NewRota,
// installs a runner, sends a command number and then checks the rota, the grid, the report XML or
// a file loaded back from disk. A runner is called from inside the command, so its lambda both
// drives the dialog and returns the modal result the editor acts on. The hooks outlast a single
// test, so the fixture's destructor clears them.
std::vector<CString> Names(std::initializer_list<const char16_t*> names)
{
    std::vector<CString> out;
    for (const char16_t* name : names)
        out.emplace_back(name);
    return out;
}

// Reads the rota's own cell, not the grid's, which holds a separate option list and is checked
// apart.
bool Offers(const CDutyRota& rota, int row, int col, const char16_t* name)
{
    const auto& options = rota.Cell(row, col).options;
    return std::find(options.begin(), options.end(), CString(name)) != options.end();
}

// The base supplies NewEditor and CloseEditors for the midweek editors, while the rota editors are
// owned here in m_rotas. The preview browser switch is static, so it is turned off for each test
// and on again afterwards.
class DutyToolsDlgTest : public ::testing::Test, protected editor_test::EditorOwner
{
protected:
    DutyToolsDlgTest()
    {
        m_app.OpenProgramProfile();
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false;
    }
    ~DutyToolsDlgTest() override
    {
        // The editors go first, while the hooks and the app are still in place.
        m_rotas.clear();
        CloseEditors();
        // These hooks outlive a test and their lambdas can hold references to its locals, so they
        // are set back to null before the next test.
        CCreateReportDlg::SetSelectBrothersRunner(nullptr);
        CCreateReportDlg::SetBrotherExcludeRunner(nullptr);
        CCreateReportDlg::SetCsvPathPrompt(nullptr);
        CCreateReportDlg::SetSaveFileNamePrompt(nullptr);
        CChristianLifeMinistryEditorDlg::SetDutyAssignmentsDialog(nullptr);
        SetEditDutyAssignmentsRunner(nullptr);
        m_app.WriteProfileString(m_app.GetScheduleTypeSection(CString(u"Options")), u"NumSelected", nullptr);
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
    }

    // A January rota whose duties offer Al, Bo and Cy, with a few names filled in.
    CCreateReportDlg& NewRota()
    {
        auto editor = std::make_unique<CCreateReportDlg>();
        editor->SetDateRange(Day(2025, 1, 1), Day(2025, 1, 31));
        editor->Create();
        CDutyRota& rota = editor->GetRota();
        const std::vector<CString> names = Names({u"Al", u"Bo", u"Cy"});
        // The four duty lists get the same names. RefreshAssignmentCells has to follow, so that
        // the cells offer them.
        rota.m_arrSoundNames = rota.m_arrPlatformNames = rota.m_arrMicrophoneNames = rota.m_arrAttendantNames = names;
        rota.RefreshAssignmentCells();
        // The arguments are row, column and text. Bo ends up at (1,1) and (2,5), Al at (1,5) and
        // Cy at (2,1); the expected values in the tests rest on these places.
        rota.SetItemText(1, 1, CString(u"Bo"));
        rota.SetItemText(1, 5, CString(u"Al"));
        rota.SetItemText(2, 1, CString(u"Cy"));
        rota.SetItemText(2, 5, CString(u"Bo"));
        // Filling in the names is setup, so the modified mark is dropped; a later mark then comes
        // from the test's own action.
        rota.ClearModified();
        editor->RefreshGrid();
        // The vector holds pointers, so a returned reference stays good when another rota is
        // added.
        m_rotas.push_back(std::move(editor));
        return *m_rotas.back();
    }

    // Gives the preview XML as it is on disk now, so WriteReport must run first. A file that
    // cannot be opened gives an empty array, and counts on it come out as 0.
    static QByteArray ReportXml(CCreateReportDlg& editor)
    {
        QFile file(editor.GetReports()->m_strTempPreviewXml.ToQString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Answers the Save As prompt with a path in the temporary folder. The lambda holds the path by
    // value because the prompt stays installed after this method returns.
    QString SaveRota(CCreateReportDlg& editor, const QString& file)
    {
        const QString path = m_dir.filePath(file);
        CCreateReportDlg::SetSaveFileNamePrompt([path](QWidget*, CString& out) {
            out = CString(path);
            return IDOK;
        });
        editor.OnFileSaveAs();
        return path;
    }

    // Edit Duty Assignments of a January midweek editor on that rota document, run as the program
    // runs it: the main window is what hands the editor's command its dialog.
    CChristianLifeMinistryEditorDlg& EditDutiesFromTheMidweekEditor(const QString& path)
    {
        // Emptied first, so the dialog must come from the main window built on the next line and
        // not from something set earlier.
        CChristianLifeMinistryEditorDlg::SetDutyAssignmentsDialog(nullptr);
        const CHalvornDlg mainWindow;
        // Monday 30 December to Sunday 26 January makes four whole weeks, the first one beginning
        // in the old year.
        CChristianLifeMinistryEditorDlg& midweek = NewEditor(Day(2024, 12, 30), Day(2025, 1, 26));
        CString document(path);
        // The message carries a pointer to a local string. SendMessage returns after the handler
        // has run, so the string still exists when it is read.
        SendMessage(&midweek, m_app.UWM_SET_TMBL_FILENAME, reinterpret_cast<WPARAM>(&document), 0);
        midweek.OnCommand(35423);
        return midweek;
    }

    // Nothing asked on the way (the small offscreen screen's notice aside).
    static void ExpectNothingAsked(ScriptedMessageBoxes& boxes)
    {
        // Takes the notice out of the caller's own list, so the failure text shows just the
        // unexpected questions.
        boxes.asked.removeIf([](const QString& text) { return text.startsWith(QStringLiteral("Your screen resolution")); });
        EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join(u'|').toStdString();
    }

    // Declared before the other members of this class and so destroyed after them.
    CHalvornApp m_app;
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<CCreateReportDlg>> m_rotas;
};

// --- Highlight Brother -------------------------------------------------------------------------------

TEST_F(DutyToolsDlgTest, AutoAssignPutsOnlyASingleNameHighlightBackToNone)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& editor = NewRota();
    editor.GetRota().m_bSelectNames = 0;
    editor.GetRota().m_bCheckForConflicts = 0;
    auto* combo = editor.GetDlgItemAs<QComboBox>(IDC_REPORT_HIGHLIGHT);
    ASSERT_NE(combo, nullptr);
    editor.OnRefreshHighlightList();
    struct Case
    {
        int chosen;
        int after;
    };
    // Index 4 is Bo, since three fixed entries come before Al at 3, Bo at 4 and Cy at 5. Auto
    // Assign sends that choice back to None, while All and None stay as they are. The notice board
    // box is enabled for All and disabled for None.
    for (const Case& c : {Case{4, HighlightNone}, Case{HighlightAll, HighlightAll}, Case{HighlightNone, HighlightNone}}) {
        combo->setCurrentIndex(c.chosen);
        // The test calls the handler itself after moving the index, so the outcome does not depend
        // on the combo sending a notification.
        editor.OnSelchangeHighlight();
        editor.OnCommand(32893);  // Auto Assign
        EXPECT_EQ(combo->currentIndex(), c.after) << c.chosen;
        EXPECT_EQ(editor.GetDlgItem(IDC_REPORT_NOTICE_BOARD)->isEnabled(), c.after == HighlightAll) << c.chosen;
    }
}

// One editor goes through the choices in turn, and later steps lean on earlier ones: Bo, chosen
// first, is preselected in the dialog, and the notice board ticked under All still adds its page
// under Selected.
TEST_F(DutyToolsDlgTest, HighlightOneAllOrSelectedBrothersAndTheReportFollows)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& editor = NewRota();
    auto* combo = editor.GetDlgItemAs<QComboBox>(IDC_REPORT_HIGHLIGHT);
    ASSERT_NE(combo, nullptr);
    CDutyRotaReports& reports = *editor.GetReports();
    // The reports get the names from the editor through this callback. No value stands for no
    // highlighting, which is kept apart from a list of names.
    ASSERT_TRUE(reports.m_getHighlightNames);
    EXPECT_FALSE(reports.m_getHighlightNames().has_value());

    editor.OnRefreshHighlightList();
    // Three fixed entries, beginning with <NONE>, and the three names: 3 + 3 = 6.
    ASSERT_EQ(combo->count(), 6);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("<NONE>"));
    EXPECT_EQ(combo->itemText(3), QStringLiteral("Al"));
    EXPECT_EQ(combo->itemText(5), QStringLiteral("Cy"));

    // One brother: his cells are painted and the report gets him alone.
    combo->setCurrentIndex(4);
    editor.OnSelchangeHighlight();
    // MakeCellKey takes the column first, while the rota and grid calls take the row first: Bo at
    // row 2, column 5 is MakeCellKey(5, 2).
    EXPECT_EQ(editor.GetRota().m_arrHighlightCells, (std::vector<DWORD>{MakeCellKey(1, 1), MakeCellKey(5, 2)}));
    EXPECT_TRUE(editor.GetGrid()->GetModel()->GetCell(1, 1)->background.isValid());
    // Row 1, column 5 holds Al, so it must stay unpainted.
    EXPECT_FALSE(editor.GetGrid()->GetModel()->GetCell(1, 5)->background.isValid());
    EXPECT_EQ(*reports.m_getHighlightNames(), Names({u"Bo"}));
    ASSERT_TRUE(reports.WriteReport());
    EXPECT_EQ(ReportXml(editor).count("<Schedule"), 1);
    // One mark for each of Bo's two cells, (1,1) and (2,5).
    EXPECT_EQ(ReportXml(editor).count("Highlight=\"true\""), 2);
    EXPECT_FALSE(editor.GetDlgItem(IDC_REPORT_SELECT_BROTHERS)->isEnabled());
    EXPECT_FALSE(editor.GetDlgItem(IDC_REPORT_NOTICE_BOARD)->isEnabled());

    // All brothers on separate pages: the marks go, the notice board can be chosen.
    combo->setCurrentIndex(HighlightAll);
    editor.OnSelchangeHighlight();
    EXPECT_TRUE(editor.GetRota().m_arrHighlightCells.empty());
    EXPECT_EQ(*reports.m_getHighlightNames(), Names({u"Al", u"Bo", u"Cy"}));
    ASSERT_TRUE(reports.WriteReport());
    EXPECT_EQ(ReportXml(editor).count("<Schedule"), 3);  // a page per brother
    EXPECT_TRUE(editor.GetDlgItem(IDC_REPORT_NOTICE_BOARD)->isEnabled());
    editor.CheckDlgButton(IDC_REPORT_NOTICE_BOARD, 1);
    editor.OnNoticeBoard();
    EXPECT_TRUE(reports.m_getNoticeBoard());
    ASSERT_TRUE(reports.WriteReport());
    EXPECT_EQ(ReportXml(editor).count("<Schedule"), 4);  // and the notice board's copy
    EXPECT_EQ(m_app.GetProfileInt(m_app.GetScheduleTypeSection(CString(u"Options")), u"NoticeBoard", 0), 1);
    // Puts the stored setting back to 0 after the check. The tick in the open editor is not
    // touched, which is why the notice board still counts in the report for the selected brothers:
    // 2 + 1 = 3.
    m_app.WriteProfileInt(m_app.GetScheduleTypeSection(CString(u"Options")), u"NoticeBoard", 0);

    // Selected: the dialog opens with the single name chosen before and its choice goes to the report.
    std::vector<CString> offered;
    std::vector<CString> preselected;
    // Notes what the dialog was handed before replacing the choice. The captured locals are still
    // there when it is called, because OnSelchangeHighlight runs it in this same test.
    CCreateReportDlg::SetSelectBrothersRunner([&](CSelectedBroHighlight& dialog) -> INT_PTR {
        offered = dialog.m_arrAllNames;
        preselected = dialog.m_arrSelectedNames;
        dialog.m_arrSelectedNames = Names({u"Al", u"Cy"});
        return IDOK;
    });
    combo->setCurrentIndex(HighlightSelected);
    editor.OnSelchangeHighlight();
    EXPECT_EQ(offered, Names({u"Al", u"Bo", u"Cy"}));
    EXPECT_EQ(preselected, Names({u"Bo"}));
    EXPECT_EQ(*reports.m_getHighlightNames(), Names({u"Al", u"Cy"}));
    ASSERT_TRUE(reports.WriteReport());
    EXPECT_EQ(ReportXml(editor).count("<Schedule"), 3);  // two brothers and the notice board
    EXPECT_TRUE(editor.GetDlgItem(IDC_REPORT_SELECT_BROTHERS)->isEnabled());

    // Nobody chosen: the choice before comes back.
    combo->setCurrentIndex(HighlightNone);
    editor.OnSelchangeHighlight();
    // Al and Cy are still selected from the step before. They are cleared so that cancelling the
    // dialog really leaves nobody chosen, and the combo must then return to None.
    editor.m_arrSelectedNames.clear();
    CCreateReportDlg::SetSelectBrothersRunner([](CSelectedBroHighlight&) -> INT_PTR { return IDCANCEL; });
    combo->setCurrentIndex(HighlightSelected);
    editor.OnSelchangeHighlight();
    EXPECT_EQ(combo->currentIndex(), HighlightNone);
    EXPECT_EQ(editor.m_nHighlight, HighlightNone);
    EXPECT_FALSE(reports.m_getHighlightNames().has_value());
    EXPECT_TRUE(boxes.asked.isEmpty());
}

// Covers the dialog on its own, fed from the profile: m_arrSelectedNames is left empty before
// Create, so the preselected name comes from the saved set.
TEST_F(DutyToolsDlgTest, SelectBrothersDialogRemembersItsSetAndNeedsOne)
{
    const CString section = m_app.GetScheduleTypeSection(CString(u"Options"));
    SaveSelectedBrothers(m_app, section, Names({u"Bo", u"Gone"}));
    CSelectedBroHighlight dialog;
    dialog.m_arrAllNames = Names({u"Cy", u"Al", u"Bo"});
    ASSERT_TRUE(dialog.Create());
    QListWidget* list = dialog.GetNameList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Al"));  // sorted
    // Two names were saved, but Gone is not among those offered, which leaves Bo.
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems()[0]->text(), QStringLiteral("Bo"));
    QWidget* ok = dialog.GetDlgItem(IDOK);
    EXPECT_TRUE(ok->isEnabled());
    list->clearSelection();
    EXPECT_FALSE(ok->isEnabled());
    // Sent straight to the dialog, past the disabled button, so the handler itself has to refuse
    // an empty selection.
    dialog.OnCommand(IDOK);
    EXPECT_TRUE(dialog.isVisible() || dialog.GetModalResult() != IDOK);
    // Picked in the order Cy, Al; the result still comes back in list order, Al before Cy.
    list->item(2)->setSelected(true);
    list->item(0)->setSelected(true);
    dialog.OnCommand(IDOK);
    EXPECT_EQ(dialog.m_arrSelectedNames, Names({u"Al", u"Cy"}));
    // The name no longer in the list is dropped from the remembered set.
    EXPECT_EQ(LoadSelectedBrothers(m_app, section), Names({u"Al", u"Cy"}));
    dialog.DestroyWindow();

    // Letter case does not send a name to the end of the list.
    CSelectedBroHighlight cased;
    // Comparing plain character codes puts capitals before small letters and would give Al, Cy,
    // bo.
    cased.m_arrAllNames = Names({u"Cy", u"bo", u"Al"});
    ASSERT_TRUE(cased.Create());
    QStringList order;
    for (int i = 0; i < cased.GetNameList()->count(); ++i)
        order << cased.GetNameList()->item(i)->text();
    EXPECT_EQ(order, QStringList({QStringLiteral("Al"), QStringLiteral("bo"), QStringLiteral("Cy")}));
    cased.DestroyWindow();
}

// The parameter is the look: true for dark, false for light.
class DutyToolsLookTest : public DutyToolsDlgTest, public ::testing::WithParamInterface<bool>
{
};

// The editor stays shown while three dialogs are opened over it in turn, each destroyed before the
// next is built. The pictures are saved for a person to look at; the checks work on the images in
// memory and do not depend on the saving.
TEST_P(DutyToolsLookTest, HighlightGroupAndDialogsReadWellInBothLooks)
{
    ScopedUiLook look(GetParam());
    const QString suffix = GetParam() ? QStringLiteral("dark") : QStringLiteral("light");
    CCreateReportDlg& editor = NewRota();
    editor.OnRefreshHighlightList();
    editor.resize(1100, 640);
    editor.show();
    QCoreApplication::processEvents();
    const QImage image = GrabImage(&editor);
    image.save(QStringLiteral("/tmp/duty-rota-highlight-%1.png").arg(suffix));
    EXPECT_TRUE(look_checks::ClippedTexts(&editor).isEmpty()) << look_checks::ClippedTexts(&editor).join(u'|').toStdString();
    EXPECT_TRUE(look_checks::PaintsLook(image, GetParam()));
    // The group's controls stand apart from the lists below them.
    const QWidget* notice = editor.GetDlgItem(IDC_REPORT_NOTICE_BOARD);
    const QWidget* label = editor.GetDlgItem(IDC_REPORT_NOT_AVAILABLE_LABEL);
    // A widget's own position counts from its parent, so both edges are mapped into the editor's
    // coordinates before they are compared. The bottom of the check box must lie above the top of
    // the label.
    EXPECT_LT(notice->mapTo(&editor, QPoint(0, notice->height())).y(), label->mapTo(&editor, QPoint(0, 0)).y());

    CSelectedBroHighlight select(&editor);
    select.m_arrAllNames = editor.GetRota().m_arrAllNames;
    select.m_arrSelectedNames = Names({u"Bo"});
    ASSERT_TRUE(select.Create());
    select.show();
    QCoreApplication::processEvents();
    const QImage selectImage = GrabImage(&select);
    selectImage.save(QStringLiteral("/tmp/duty-rota-select-brothers-%1.png").arg(suffix));
    EXPECT_TRUE(look_checks::PaintsLook(selectImage, GetParam()));
    EXPECT_TRUE(look_checks::ClippedTexts(&select).isEmpty()) << look_checks::ClippedTexts(&select).join(u'|').toStdString();
    // The wrapped hints have room for all their lines.
    for (const QLabel* hint : select.findChildren<QLabel*>()) {
        if (hint->wordWrap()) {
            // A hint that needs 45 pixels at its present width, for example, fails in a label 30
            // pixels high.
            EXPECT_LE(hint->heightForWidth(hint->width()), hint->height()) << hint->text().toStdString();
        }
    }
    select.DestroyWindow();

    CBrotherExcludeDlg exclude(&editor);
    // This pointer and the next lead into the editor's rota, which must outlive the dialog and
    // still belongs to the editor.
    exclude.m_pRotaGrid = &editor.GetRota();
    exclude.m_pStoredExclusions = &editor.GetRota().m_mapBrotherExclusions;
    exclude.m_arrBrothers = Names({u"Al", u"Bo", u"Cy"});
    ASSERT_TRUE(exclude.Create());
    exclude.show();
    QCoreApplication::processEvents();
    // Clicking a cell toggles its box, so the picture shows a ticked one beside unticked ones.
    exclude.OnClickCell(1, 1);
    QCoreApplication::processEvents();
    const QImage excludeImage = GrabImage(&exclude);
    excludeImage.save(QStringLiteral("/tmp/duty-rota-exclude-brothers-%1.png").arg(suffix));
    EXPECT_TRUE(look_checks::PaintsLook(excludeImage, GetParam()));
    EXPECT_TRUE(look_checks::ClippedTexts(&exclude).isEmpty()) << look_checks::ClippedTexts(&exclude).join(u'|').toStdString();
    // Every box's text is whole in its column.
    CGridCtrl* grid = exclude.GetGrid();
    for (int c = 1; c < grid->GetColumnCount(); ++c) {
        // Hidden columns and columns without a box image in row 2 are passed over. A text 30
        // pixels wide needs a column of at least 30 + 16 = 46.
        if (!grid->isColumnHidden(c) && grid->GetModel()->GetItemImage(2, c) >= 0) {
            EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(grid->GetItemText(2, c).ToQString()) + 16)
                << c;
        }
    }
    exclude.DestroyWindow();

    // The duties dialog works from a file, so the rota is saved first and handed over by its path.
    const QString path = SaveRota(editor, QStringLiteral("look.tmbl"));
    CEditDutyAssignmentsDlg duties(&editor);
    duties.m_strReportFile = CString(path);
    duties.m_dtMeetingDate = editor.GetRota().GetRowDate(1);
    ASSERT_TRUE(duties.Create());
    duties.show();
    QCoreApplication::processEvents();
    // Row 1's date is entry 0 of the dialog's list, because rota rows count from 1 and entries
    // from 0.
    EXPECT_EQ(duties.m_nMeetingDate, 0);
    const QImage dutiesImage = GrabImage(&duties);
    dutiesImage.save(QStringLiteral("/tmp/duty-rota-edit-duties-%1.png").arg(suffix));
    EXPECT_TRUE(look_checks::PaintsLook(dutiesImage, GetParam()));
    EXPECT_TRUE(look_checks::ClippedTexts(&duties).isEmpty()) << look_checks::ClippedTexts(&duties).join(u'|').toStdString();
    duties.DestroyWindow();
    editor.hide();
}

INSTANTIATE_TEST_SUITE_P(Looks, DutyToolsLookTest, ::testing::Values(false, true));

// --- Exclusions ----------------------------------------------------------------------------------------

TEST_F(DutyToolsDlgTest, ExcludedBrotherLeavesTheCellsAndStaysOutAfterReopening)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& editor = NewRota();
    // Runs inside the command sent below and plays the user: choose Bo, tick two cells, undo one,
    // confirm. The names are given unsorted to show that the dialog sorts them into Al 0, Bo 1, Cy
    // 2.
    CCreateReportDlg::SetBrotherExcludeRunner([](CBrotherExcludeDlg& dialog) -> INT_PTR {
        dialog.m_arrBrothers = Names({u"Cy", u"Bo", u"Al"});
        if (!dialog.Create())
            return IDCANCEL;
        QComboBox* brothers = dialog.GetBrotherList();
        EXPECT_EQ(brothers->itemText(0), QStringLiteral("Al"));
        // No means that the brother is not excluded from that cell; a click turns it to Yes, and a
        // second click turns it back.
        EXPECT_EQ(dialog.GetGrid()->GetItemText(1, 1), u"No");
        brothers->setCurrentIndex(1);  // Bo
        dialog.OnSelChangeBrother();
        QWidget* undo = dialog.GetDlgItem(IDC_EXCLUDE_UNDO);
        // Nothing has been ticked for him yet, so there is no step to take back.
        EXPECT_FALSE(undo->isEnabled());
        dialog.OnClickCell(3, 1);
        dialog.OnClickCell(3, 5);
        EXPECT_EQ(dialog.GetGrid()->GetItemText(3, 1), u"Yes");
        EXPECT_EQ(dialog.GetGrid()->GetModel()->GetItemImage(3, 1), ExcludeTicked);
        EXPECT_TRUE(undo->isEnabled());
        // Takes back one step, the latest: the tick at (3,5) goes and the one at (3,1) stays.
        dialog.OnUndo();
        EXPECT_EQ(dialog.GetGrid()->GetItemText(3, 5), u"No");
        dialog.OnCommand(IDOK);
        // Hands on the dialog's own result, so the editor acts on the OK that was sent to the
        // dialog.
        return dialog.GetModalResult();
    });
    editor.OnCommand(32889);
    const CDutyRota& rota = editor.GetRota();
    // Cell (3,1) loses Bo. The tick at (3,5) was undone and (4,1) lies in another row, so both
    // still offer him.
    EXPECT_FALSE(Offers(rota, 3, 1, u"Bo"));
    EXPECT_TRUE(Offers(rota, 3, 5, u"Bo"));
    EXPECT_TRUE(Offers(rota, 4, 1, u"Bo"));
    // The grid cell has its own option list, which has to follow the rota's or the drop-down would
    // still show him.
    EXPECT_FALSE(editor.GetGrid()->GetModel()->GetCell(3, 1)->options.contains(QStringLiteral("Bo")));
    EXPECT_TRUE(rota.IsModified());

    // Saved and opened again: still out; lifting it in a second run holds after reopening too.
    const QString path = SaveRota(editor, QStringLiteral("exclusions.tmbl"));
    // A new editor reads the file, so an exclusion found in it has come through the document and
    // not from the first editor's memory.
    auto reopened = std::make_unique<CCreateReportDlg>();
    reopened->SetReportFile(CString(path), CString(u"exclusions.tmbl"));
    reopened->Create();
    EXPECT_FALSE(Offers(reopened->GetRota(), 3, 1, u"Bo"));
    CCreateReportDlg::SetBrotherExcludeRunner([](CBrotherExcludeDlg& dialog) -> INT_PTR {
        dialog.m_arrBrothers = Names({u"Bo"});
        if (!dialog.Create())
            return IDCANCEL;
        // The cell starts as Yes, taken from the reopened rota, and the click then lifts the
        // exclusion.
        EXPECT_EQ(dialog.GetGrid()->GetItemText(3, 1), u"Yes");
        dialog.OnClickCell(3, 1);
        dialog.OnCommand(IDOK);
        return dialog.GetModalResult();
    });
    reopened->OnCommand(32889);
    EXPECT_TRUE(Offers(reopened->GetRota(), 3, 1, u"Bo"));
    reopened->OnFileSave();
    reopened->DestroyWindow();
    // Looking in the second editor again would not prove that the lifted exclusion was saved, so a
    // third one reads the file.
    auto third = std::make_unique<CCreateReportDlg>();
    third->SetReportFile(CString(path), CString(u"exclusions.tmbl"));
    third->Create();
    EXPECT_TRUE(Offers(third->GetRota(), 3, 1, u"Bo"));
    third->DestroyWindow();
    // The editors' saves ask only whether the history is to be updated.
    boxes.asked.removeAll(QStringLiteral("Update assignment history?"));
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join(u'|').toStdString();
}

// With the option ticked, the check-all command keeps to the selected cells. The option needs more
// than one selected cell: it is disabled at first, becomes available with two, and is both
// disabled and unticked when the selection shrinks to one.
TEST_F(DutyToolsDlgTest, CellsSelectedByDraggingAreCheckedTogether)
{
    CCreateReportDlg& editor = NewRota();
    CCreateReportDlg::SetBrotherExcludeRunner([](CBrotherExcludeDlg& dialog) -> INT_PTR {
        dialog.m_arrBrothers = Names({u"Bo"});
        if (!dialog.Create())
            return IDCANCEL;
        auto* apply = dialog.GetDlgItemAs<QCheckBox>(IDC_EXCLUDE_APPLY_TO_SELECTION);
        CGridCtrl* grid = dialog.GetGrid();
        EXPECT_FALSE(apply->isEnabled());
        // A drag over two cells selects them without a click on either.
        grid->SetSelectedRange(CCellRange{3, 1, 4, 1});
        EXPECT_TRUE(apply->isEnabled());
        apply->setChecked(true);
        dialog.OnCommand(IDC_EXCLUDE_CHECK_ALL);
        // The range 3, 1, 4, 1 reads as first row, first column, last row, last column, so (3,1)
        // and (4,1) are ticked while (3,5) is left alone.
        EXPECT_EQ(grid->GetItemText(3, 1), u"Yes");
        EXPECT_EQ(grid->GetItemText(4, 1), u"Yes");
        EXPECT_EQ(grid->GetItemText(3, 5), u"No") << "outside the selection";
        // One cell selected again: the choice no longer applies.
        grid->SetSelectedRange(CCellRange{3, 5, 3, 5});
        EXPECT_FALSE(apply->isEnabled());
        EXPECT_FALSE(apply->isChecked());
        dialog.OnCommand(IDCANCEL);
        return dialog.GetModalResult();
    });
    editor.OnCommand(32889);
}

TEST_F(DutyToolsDlgTest, CancelledExclusionsChangeNothingAndCsvExportWritesTheSchedule)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& editor = NewRota();
    CCreateReportDlg::SetBrotherExcludeRunner([](CBrotherExcludeDlg& dialog) -> INT_PTR {
        dialog.m_arrBrothers = Names({u"Bo"});
        if (!dialog.Create())
            return IDCANCEL;
        // Ticks Bo's cells and then cancels. The ticks must stay in the dialog: the rota still
        // offers him, and its stored exclusions stay empty.
        dialog.OnCheckAll();
        dialog.OnCommand(IDCANCEL);
        return dialog.GetModalResult();
    });
    editor.OnCommand(32889);
    EXPECT_TRUE(Offers(editor.GetRota(), 3, 1, u"Bo"));
    EXPECT_TRUE(editor.GetRota().m_mapBrotherExclusions.empty());

    const QString csv = m_dir.filePath(QStringLiteral("rota.csv"));
    CCreateReportDlg::SetCsvPathPrompt([csv](QWidget*, CString& path) {
        path = CString(csv);
        return IDOK;
    });
    editor.OnCommand(35454);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GT(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains("\"Bo\"")) << lines[1].toStdString();
    file.close();
    // The preview's CSV request goes the same way; a file that cannot be written is reported.
    ASSERT_TRUE(editor.GetReports()->m_writeCsv);
    // The folder does not exist, so the file cannot be created. A total of one message also shows
    // that the cancelled dialog and the good export before it asked nothing.
    editor.GetReports()->m_writeCsv(CString(u"/nonexistent-folder/rota.csv"));
    ASSERT_EQ(boxes.asked.size(), 1);
}

// --- Edit Duty Assignments ------------------------------------------------------------------------------

TEST_F(DutyToolsDlgTest, EditTwoDatesFromTheMidweekEditorAndSave)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& rotaEditor = NewRota();
    // Row 2, column 7 is excluded for its date, which gives the second date one read-only duty to
    // check.
    ExcludeCellFromDate(rotaEditor.GetRota(), 2, 7);
    const QString path = SaveRota(rotaEditor, QStringLiteral("duties.tmbl"));
    boxes.asked.clear();  // the visible editor's save asks about the history; the dialog asks nothing
    const CDutyRota& rota = rotaEditor.GetRota();
    // Hidden columns do not appear in the dialog, so its grid should have one row for each visible
    // duty and one for the heading.
    int shownDuties = 0;
    for (int c = 1; c < rota.GetColumnCount(); ++c)
        shownDuties += rota.IsColumnHidden(c) ? 0 : 1;

    COleDateTime handedDate;
    CString handedFile;
    // Starting at -2 tells a runner that was not called apart from -1, the dialog's value when no
    // date is chosen.
    int firstIndex = -2;
    SetEditDutyAssignmentsRunner([&](CEditDutyAssignmentsDlg& dialog) -> INT_PTR {
        // Noted before Create, so these are the values the command handed over and not something
        // the dialog worked out.
        handedDate = dialog.m_dtMeetingDate;
        handedFile = dialog.m_strReportFile;
        if (!dialog.Create())
            return IDCANCEL;
        firstIndex = dialog.m_nMeetingDate;
        QComboBox* dates = dialog.GetMeetingDates();
        CGridCtrl* grid = dialog.GetAssignmentGrid();
        // Data rows run from 1 up to but not including GetDataRowEnd(), and each has one entry in
        // the date list.
        EXPECT_EQ(dates->count(), rota.GetDataRowEnd() - 1);
        EXPECT_EQ(grid->GetRowCount(), shownDuties + 1);
        EXPECT_EQ(grid->GetItemText(0, 0), u"Assignment");
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
        // The file box is locked while a document is open; closing the report frees it, as a later
        // test shows.
        EXPECT_FALSE(dialog.GetDlgItem(IDC_DUTY_REPORT_FILE)->isEnabled());
        dates->setCurrentIndex(0);
        dialog.OnSelchangeMeetingDate();
        EXPECT_EQ(grid->GetItemText(1, 1), u"Bo");
        // Goes through the model's path for user edits, after which Save, disabled until now, must
        // become available.
        EXPECT_TRUE(grid->GetModel()->UserSetText(1, 1, CString(u"Al")));
        EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
        // Another date: the first one's edit waits in the rota for the save.
        dates->setCurrentIndex(1);
        dialog.OnSelchangeMeetingDate();
        EXPECT_EQ(grid->GetItemText(1, 1), u"Cy");
        // The item data in column 0 holds the duty's column in the rota. The comparison works both
        // ways: column 7 must be read-only and the others must not be.
        for (int k = 1; k < grid->GetRowCount(); ++k) {
            // Only the duty excluded on that date is read-only.
            EXPECT_EQ((grid->GetItemState(k, 1) & GVIS_READONLY) != 0, grid->GetItemData(k, 0) == 7) << k;
        }
        for (int k = 1; k < grid->GetRowCount(); ++k) {
            // Looked up by rota column, because grid rows follow the visible duties and need not
            // have the same numbers.
            if (grid->GetItemData(k, 0) == 5) {
                EXPECT_TRUE(grid->GetModel()->UserSetText(k, 1, CString(u"Cy")));
            }
        }
        dialog.OnCommand(IDOK);
        return dialog.GetModalResult();
    });
    CChristianLifeMinistryEditorDlg& midweek = EditDutiesFromTheMidweekEditor(path);
    EXPECT_EQ(handedFile, CString(path));
    EXPECT_EQ(handedDate, midweek.GetWeekMeetingDate(midweek.GetSchedule().GetWeek(0)->WeekDate));
    int expected = -1;
    // Rota row r is list entry r - 1, so a date in row 2 gives 1. Without a row for the meeting
    // date expected stays -1, the value for no chosen date.
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        if (rota.GetRowDateKey(r) == DateToKey(handedDate))
            expected = r - 1;
    }
    EXPECT_EQ(firstIndex, expected);

    // Read back from disk into a fresh rota, so nothing in the dialog's memory can help. On the
    // first date Bo became Al in column 1; on the second Bo became Cy in column 5. Cy at (2,1) and
    // Al at (1,5) were not edited and must be unchanged.
    CDutyRota saved;
    TmblLoadContext context;
    CString error;
    ASSERT_TRUE(LoadTmblFile(CString(path), saved, context, error)) << error.ToStdString();
    EXPECT_EQ(saved.GetItemText(1, 1), u"Al");
    EXPECT_EQ(saved.GetItemText(2, 1), u"Cy");
    EXPECT_EQ(saved.GetItemText(2, 5), u"Cy");
    EXPECT_EQ(saved.GetItemText(1, 5), u"Al");
    ExpectNothingAsked(boxes);
}

// On a close request (the program ends, nobody to answer "save?") the edited duties are written
// beside the document, which stays as it was.
TEST_F(DutyToolsDlgTest, ACloseRequestKeepsTheEditedDutiesBesideTheDocument)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& rotaEditor = NewRota();
    const QString path = SaveRota(rotaEditor, QStringLiteral("duties.tmbl"));
    // Saving the rota may have asked something of its own; cleared here, the list shows what the
    // dialog asks.
    boxes.asked.clear();
    SetEditDutyAssignmentsRunner([&](CEditDutyAssignmentsDlg& dialog) -> INT_PTR {
        if (!dialog.Create())
            return IDCANCEL;
        dialog.GetMeetingDates()->setCurrentIndex(0);
        dialog.OnSelchangeMeetingDate();
        EXPECT_TRUE(dialog.GetAssignmentGrid()->GetModel()->UserSetText(1, 1, CString(u"Al")));
        // False does not stand for a failure here, since the copy is found below. It leaves the
        // caller to end the dialog as Cancel, which the next line does.
        EXPECT_FALSE(dialog.KeepUnsavedWorkAside()) << "it then ends as Cancel";
        dialog.EndDialog(IDCANCEL);
        return dialog.GetModalResult();
    });
    EditDutiesFromTheMidweekEditor(path);

    const QFileInfo file(path);
    // The copy lies in the document's folder under its base name with an .unsaved- part added.
    // Exactly one is expected for the one request.
    const QStringList kept = file.dir().entryList({QStringLiteral("duties.unsaved-*.tmbl")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    // Both files are loaded in turn: the document must still have Bo at (1,1), while the copy must
    // have the edit, Al.
    for (const auto& [name, duty] : {std::pair{path, u"Bo"}, std::pair{file.dir().filePath(kept[0]), u"Al"}}) {
        CDutyRota saved;
        TmblLoadContext context;
        CString error;
        ASSERT_TRUE(LoadTmblFile(CString(name), saved, context, error)) << error.ToStdString();
        EXPECT_EQ(saved.GetItemText(1, 1), duty) << name.toStdString();
    }
    ExpectNothingAsked(boxes);
}

// One dialog is taken through a failing save, a Cancel that is itself cancelled and a save that
// works. The edit to Cy must last through the first two, or the user's work would be lost.
TEST_F(DutyToolsDlgTest, FailedSaveKeepsTheDialogAndItsEdits)
{
    ScriptedMessageBoxes boxes;
    // A folder of its own instead of the fixture's, because the test removes it while the document
    // is open.
    QTemporaryDir folder;
    CCreateReportDlg& rotaEditor = NewRota();
    const QString path = folder.filePath(QStringLiteral("duties.tmbl"));
    CCreateReportDlg::SetSaveFileNamePrompt([path](QWidget*, CString& out) {
        out = CString(path);
        return IDOK;
    });
    rotaEditor.OnFileSaveAs();
    boxes.asked.clear();  // the visible editor's save asks about the history

    CEditDutyAssignmentsDlg dialog;
    dialog.m_strReportFile = CString(path);
    dialog.m_dtMeetingDate = rotaEditor.GetRota().GetRowDate(1);
    ASSERT_TRUE(dialog.Create());
    ASSERT_EQ(dialog.m_nMeetingDate, 0);
    ASSERT_TRUE(dialog.GetAssignmentGrid()->GetModel()->UserSetText(1, 1, CString(u"Cy")));
    // The folder goes away under the open document: the save cannot be written.
    ASSERT_TRUE(QDir(folder.path()).removeRecursively());
    dialog.OnCommand(IDOK);
    // One message reports the failed save. The result must not be IDOK, and the rota must still be
    // loaded with the edit in it, so that the user can try again.
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_NE(dialog.GetModalResult(), IDOK);
    ASSERT_NE(dialog.GetRotaGrid(), nullptr);
    EXPECT_EQ(dialog.GetRotaGrid()->GetItemText(1, 1), u"Cy");
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());

    // Cancel asks about the edits; its Cancel keeps the dialog, No lets it go unsaved.
    QDir().mkpath(folder.path());
    // The scripted answer to the question raised by the dialog's Cancel; with it the number of
    // messages goes from 1 to 2.
    boxes.answers = {IDCANCEL};
    dialog.OnCommand(IDCANCEL);
    EXPECT_EQ(boxes.asked.size(), 2);
    EXPECT_EQ(boxes.asked.back(), QStringLiteral("Would you like to save your changes?"));
    EXPECT_NE(dialog.GetRotaGrid(), nullptr);
    // The folder is there again, so the same dialog can now save; the file that went with the
    // folder is written anew.
    dialog.OnCommand(IDOK);
    EXPECT_EQ(dialog.GetModalResult(), IDOK);
    EXPECT_TRUE(QFile::exists(path));

    // Close lets the document go; the path can then name another.
    CEditDutyAssignmentsDlg second;
    second.m_strReportFile = CString(path);
    ASSERT_TRUE(second.Create());
    // No meeting date was given to this dialog, so no entry is chosen, unlike the first dialog,
    // which got row 1's date and opened at entry 0.
    EXPECT_EQ(second.m_nMeetingDate, -1);
    // Lets go of the document but not of the window: the rota and the dates are gone, the file box
    // can be used again and the date list is disabled.
    second.OnCommand(IDC_DUTY_CLOSE_REPORT);
    EXPECT_EQ(second.GetRotaGrid(), nullptr);
    EXPECT_EQ(second.GetMeetingDates()->count(), 0);
    EXPECT_TRUE(second.GetDlgItem(IDC_DUTY_REPORT_FILE)->isEnabled());
    EXPECT_FALSE(second.GetDlgItem(IDC_DUTY_MEETING_DATE)->isEnabled());
    second.DestroyWindow();
    dialog.DestroyWindow();
}

// Enter in a cell's open drop-down (its box, or the box's list) takes the name there and keeps the
// dialog; only an Enter with no drop-down open is the dialog's Save.
TEST_F(DutyToolsDlgTest, EnterInAnOpenDropDownTakesTheNameAndOnlyThenSaves)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& rotaEditor = NewRota();
    const QString path = SaveRota(rotaEditor, QStringLiteral("duties.tmbl"));
    // Loads the file on each call, so it tells what has been saved and not what the dialog shows.
    // A file that cannot be read gives a question mark, which matches none of the names.
    const auto saved = [&path] {
        CDutyRota rota;
        CString error;
        return LoadTmblFile(CString(path), rota, TmblLoadContext(), error) ? rota.GetItemText(1, 1).ToStdString()
                                                                            : std::string("?");
    };
    ASSERT_EQ(saved(), "Bo");

    CEditDutyAssignmentsDlg dialog;
    dialog.m_strReportFile = CString(path);
    dialog.m_dtMeetingDate = rotaEditor.GetRota().GetRowDate(1);
    std::string taken;
    // Set up before DoModal, which does not return until the dialog has ended; the script runs
    // while the dialog is open.
    WhenModalShown([&](QWidget*) {
        CGridCtrl* grid = dialog.GetAssignmentGrid();
        ASSERT_NE(grid, nullptr);
        // The steps below depend on keyboard focus, which needs an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The first pass sends the keys to the box itself, the second to the list opened from it.
        for (const bool listOpen : {false, true}) {
            // A double click opens the cell's box (as the window system gives one: a click, then
            // the double click and its release); Alt+Down opens its list.
            const QPoint at = grid->GetCellRect(1, 1).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            ASSERT_TRUE(test_support::WaitUntil([] { return qobject_cast<QComboBox*>(QApplication::focusWidget()); },
                                                QStringLiteral("the cell's box")));
            auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
            // The neighbouring name, by the arrow key that reaches it.
            const bool up = box->currentIndex() + 1 >= box->count();
            // At the last entry there is nothing below to move to. With three entries and index 2,
            // 2 + 1 >= 3 makes the key go up to index 1; at index 1 it goes down to 2.
            const QString next = box->itemText(box->currentIndex() + (up ? -1 : 1));
            QWidget* keys = box;
            if (listOpen) {
                QTest::keyClick(keys, Qt::Key_Down, Qt::AltModifier);
                ASSERT_TRUE(test_support::WaitUntil([] { return QApplication::activePopupWidget() != nullptr; },
                                                    QStringLiteral("the list to open")));
                QWidget* list = QApplication::activePopupWidget();
                // The keys go to the widget that has the focus inside the popup, or to the popup
                // itself when none has.
                keys = list->focusWidget() ? list->focusWidget() : list;
            }
            QTest::keyClick(keys, up ? Qt::Key_Up : Qt::Key_Down);
            QTest::keyClick(keys, Qt::Key_Return);
            // Also ends when the dialog has closed, so an Enter that went to Save fails on the
            // next line with its own message and not as a timeout.
            ASSERT_TRUE(test_support::WaitUntil(
                [&] { return QApplication::focusWidget() == grid || !dialog.isVisible(); },
                QStringLiteral("the box to close")));
            ASSERT_TRUE(dialog.isVisible()) << "Enter closed the dialog; list open " << listOpen;
            EXPECT_EQ(grid->GetItemText(1, 1).ToQString(), next) << "list open " << listOpen;
            // Overwritten in each pass, so at the end it is the name the cell holds when Save
            // runs.
            taken = next.toStdString();
            // Taking a name changes the dialog's grid and must leave the file as it was.
            EXPECT_EQ(saved(), "Bo") << "list open " << listOpen;
        }
        // Nothing open: Enter is Save.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    // Returns IDOK through the last Enter, sent with no drop-down open; the file must then hold
    // the name taken in the second pass.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(saved(), taken);
}

// A document the window cannot read is said, with the reader's reason, and nothing opens.
TEST_F(DutyToolsDlgTest, DamagedDocumentIsSaidAndNothingOpens)
{
    ScriptedMessageBoxes boxes;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("damaged.tmbl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The direct load below confirms that the reader refuses this content before the dialog is
    // tried with it.
    file.write(QByteArray::fromHex("fffeff14"));
    file.close();
    // Asking the reader directly gives the reason to compare with the dialog's message, so the
    // wording is not fixed in this test.
    CDutyRota unread;
    CString reason;
    ASSERT_FALSE(LoadTmblFile(CString(path), unread, TmblLoadContext(), reason));

    CEditDutyAssignmentsDlg dialog;
    dialog.m_strReportFile = CString(path);
    // Create succeeds even though the document does not load: the dialog comes up with no rota, no
    // dates and Save disabled.
    ASSERT_TRUE(dialog.Create());
    // The notice about the screen is not about the document, so it is taken out before the
    // messages are counted.
    boxes.asked.removeIf([](const QString& text) { return text.startsWith(QStringLiteral("Your screen resolution")); });
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(boxes.asked.front(), reason.ToQString());
    EXPECT_EQ(dialog.GetRotaGrid(), nullptr);
    EXPECT_EQ(dialog.GetMeetingDates()->count(), 0);
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
    dialog.DestroyWindow();
}

}  // namespace duty_tools_test
