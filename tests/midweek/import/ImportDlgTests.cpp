// The history import dialog offscreen: its first-use state, the quick selection of weeks, the role
// lists and link grids per source and tab, the CSV page with its mapping files, the choices it keeps,
// the duty rota's use of it, its look; and the midweek editor's Import command that runs it.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/import/ChristianLifeMinistryImportDlg.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekImportTemplates.h"
#include "services/ServicesTestSupport.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/GridCtrl.h"
#include "ui/MessageRouting.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>

#include "support/TestDates.h"

using test_support::Day;

namespace import_dlg_test {

using DarkModeTools::CDarkModeCheckListBox;

// HALVORN_FIXTURES_DIR has to be a string literal, because it is joined to "/import/" at compile
// time; the file name is added at run time.
QString Fixture(const char* name)
{
    return QStringLiteral(HALVORN_FIXTURES_DIR "/import/") + QString::fromUtf8(name);
}

class ImportDlgTest : public ::testing::Test
{
protected:
    // The prompt is held statically and its lambda captures this fixture, so it must be gone
    // before the fixture is. A destructor body runs before the members are destroyed, so m_paths
    // is still alive here.
    ~ImportDlgTest() override { CChristianLifeMinistryImportDlg::SetFilePrompt(nullptr); }

    // The week data goes in before Create(), which builds the controls the tests read. The return
    // type is void because ASSERT_TRUE cannot be used in a function that returns a value.
    void Open(CChristianLifeMinistryImportDlg& dlg)
    {
        dlg.m_arrWeekLabels = {CString(u"January 6-12"), CString(u"January 13-19"), CString(u"February 3-9"),
                               CString(u"February 10-16"), CString(u"No date")};
        // One month number per label, in the same order. The -1 of "No date" matches no month, so
        // that row adds no entry to the quick selection and a month pick leaves it unticked.
        dlg.m_arrWeekMonths = {1, 1, 2, 2, -1};
        ASSERT_TRUE(dlg.Create());
    }
    // The file dialogs answer with these paths, in order.
    void AnswerFiles(std::vector<QString> paths)
    {
        m_paths = std::move(paths);
        // The answer looks at neither the flag nor the filter, so one queue serves the prompts for
        // opening and for saving. Paths must be queued in the order the test triggers the prompts.
        // Once the queue is empty, the prompt acts like a user who cancels, and path stays as it
        // was.
        CChristianLifeMinistryImportDlg::SetFilePrompt([this](QWidget*, bool, UINT, const CString&, CString& path) {
            if (m_paths.empty())
                return IDCANCEL;
            path = CString(m_paths.front());
            m_paths.erase(m_paths.begin());
            return IDOK;
        });
    }
    // Reads the rows in list order, 1 for ticked and 0 for unticked, so that one comparison covers
    // the whole list and also fails on a wrong row count.
    static std::vector<int> Checks(CDarkModeCheckListBox* list)
    {
        std::vector<int> checks;
        for (int i = 0; i < list->GetCount(); ++i)
            checks.push_back(list->GetCheck(i));
        return checks;
    }
    // The control is dereferenced without a check, so id must name one that the dialog has.
    static bool Enabled(CChristianLifeMinistryImportDlg& dlg, int id) { return dlg.GetDlgItem(id)->isEnabled(); }

    // Declared first, so it is built before the other members and destroyed after them.
    ServicesTestEnvironment m_env;
    ScriptedMessageBoxes m_boxes;
    std::vector<QString> m_paths;
};

// The first dialog must find no stored choices. It is then closed with OK, and a second dialog
// shows which ticks were kept.
TEST_F(ImportDlgTest, FirstUseTicksEverythingAndQuickSelectPicksMonths)
{
    CChristianLifeMinistryImportDlg dlg;
    Open(dlg);
    CDarkModeCheckListBox* weeks = dlg.GetList(IDC_MWI_WEEKS);
    EXPECT_EQ(dlg.m_nImportMode, kImportMeetingEditor);
    EXPECT_EQ(Checks(weeks), std::vector<int>(5, 1));
    EXPECT_EQ(Checks(dlg.GetList(IDC_MWI_MIDWEEK_ROLES)), std::vector<int>(14, 1));
    EXPECT_EQ(Checks(dlg.GetList(IDC_MWI_WEEKEND_ROLES)), std::vector<int>(14, 1));
    EXPECT_EQ(dlg.GetVisiblePane(), dlg.GetList(IDC_MWI_MIDWEEK_ROLES));
    ASSERT_EQ(dlg.GetTabs()->count(), 2);
    // The tab decides more than the visible pane: OnCheckAll further down acts on the list of the
    // current tab, so this choice must still stand there.
    dlg.GetTabs()->setCurrentIndex(1);
    EXPECT_EQ(dlg.GetVisiblePane(), dlg.GetList(IDC_MWI_WEEKEND_ROLES));

    auto* quick = dlg.GetDlgItemAs<QComboBox>(IDC_MWI_QUICK_SELECT);
    ASSERT_EQ(quick->count(), 4);  // All, January, February, None
    EXPECT_EQ(quick->currentIndex(), 0);
    // Index 3 is None. Clearing every week first means that the ticks seen after the next pick
    // come from that pick alone.
    quick->setCurrentIndex(3);
    EXPECT_EQ(Checks(weeks), std::vector<int>(5, 0));
    // Index 2 is February: the months {1, 1, 2, 2, -1} tick rows 2 and 3.
    quick->setCurrentIndex(2);
    EXPECT_EQ(Checks(weeks), (std::vector<int>{0, 0, 1, 1, 0}));

    // The weekend list is on its tab, so "Uncheck all" clears it alone.
    dlg.OnCheckAll(false);
    EXPECT_EQ(Checks(dlg.GetList(IDC_MWI_WEEKEND_ROLES)), std::vector<int>(14, 0));
    EXPECT_EQ(Checks(dlg.GetList(IDC_MWI_MIDWEEK_ROLES)), std::vector<int>(14, 1));
    // Calls the OK handler directly, with no modal loop. The handler sets the modal result and
    // copies the ticks into the public members, where the caller of the dialog finds them.
    dlg.OnCommand(IDOK);
    EXPECT_EQ(dlg.GetModalResult(), IDOK);
    EXPECT_EQ(dlg.m_arrWeekChecked, (std::vector<bool>{false, false, true, true, false}));
    EXPECT_EQ(dlg.m_arrWeekendRoles, std::vector<bool>(14, false));

    // The next dialog starts with the stored ticks.
    CChristianLifeMinistryImportDlg again;
    Open(again);
    EXPECT_EQ(Checks(again.GetList(IDC_MWI_WEEKEND_ROLES)), std::vector<int>(14, 0));
    EXPECT_EQ(Checks(again.GetList(IDC_MWI_MIDWEEK_ROLES)), std::vector<int>(14, 1));
}

// Links made in two grids go through OK into AssignmentLink lists, and a second dialog then has to
// rebuild the same texts from what was stored.
TEST_F(ImportDlgTest, DutyHistoryLinksAreChosenPerTabAndKept)
{
    CChristianLifeMinistryImportDlg dlg;
    Open(dlg);
    dlg.SelectSource(kImportAssignmentsEditor);
    CGridCtrl* midweek = dlg.GetGrid(IDC_MWI_MIDWEEK_LINKS);
    CGridCtrl* weekend = dlg.GetGrid(IDC_MWI_WEEKEND_LINKS);
    EXPECT_EQ(dlg.GetVisiblePane(), midweek);
    // Both counts include the heading row, so there are 8 midweek and 12 weekend items to link,
    // starting at row 1.
    EXPECT_EQ(midweek->GetRowCount(), 9);
    EXPECT_EQ(weekend->GetRowCount(), 13);
    dlg.GetTabs()->setCurrentIndex(1);
    EXPECT_EQ(dlg.GetVisiblePane(), weekend);

    // Link row 4 (chairman) of the midweek grid and row 1 (host) of the weekend grid.
    midweek->GetModel()->UserSetText(4, 1, CString(u"Platform"));
    weekend->GetModel()->UserSetText(1, 1, CString(u"Sound 2"));
    // Excluding empties the link and locks it; including again gives an empty, open link.
    dlg.ToggleGridRow(weekend, 2);
    EXPECT_EQ(weekend->GetModel()->GetItemImage(2, 0), 1);
    EXPECT_TRUE(weekend->GetItemState(2, 1) & GVIS_READONLY);
    dlg.ToggleGridRow(weekend, 2);
    EXPECT_EQ(weekend->GetModel()->GetItemImage(2, 0), 2);
    EXPECT_FALSE(weekend->GetItemState(2, 1) & GVIS_READONLY);
    // "Uncheck all" acts on the grid shown: the weekend one.
    dlg.OnCheckAll(false);
    EXPECT_EQ(weekend->GetModel()->GetItemImage(5, 0), 1);
    EXPECT_EQ(midweek->GetModel()->GetItemImage(5, 0), 2);
    // Including the rows again does not bring back the links that excluding them emptied. The link
    // of row 1 must therefore be entered a second time, or the weekend result below would lack it.
    dlg.OnCheckAll(true);
    weekend->GetModel()->UserSetText(1, 1, CString(u"Sound 2"));

    dlg.OnCommand(IDOK);
    ASSERT_EQ(dlg.GetModalResult(), IDOK);
    // The first number is the grid row less the heading: row 4 gives 3, and row 1 of the weekend
    // grid gives 0. The second stands for the chosen duty, 5 for "Platform" and 2 for "Sound 2".
    // Rows without a link add no entry.
    EXPECT_EQ(dlg.m_arrMidweekLinks, (std::vector<AssignmentLink>{{3, 5, IndexTypeFixed}}));
    EXPECT_EQ(dlg.m_arrWeekendLinks, (std::vector<AssignmentLink>{{0, 2, IndexTypeFixed}}));

    CChristianLifeMinistryImportDlg again;
    Open(again);
    EXPECT_EQ(again.m_nImportMode, kImportAssignmentsEditor);
    EXPECT_TRUE(again.GetDlgItemAs<QAbstractButton>(IDC_MWI_ASSIGNMENTS_EDITOR)->isChecked());
    EXPECT_FALSE(again.GetDlgItemAs<QAbstractButton>(IDC_MWI_MEETING_EDITOR)->isChecked());
    // A click on a source switches to it.
    again.GetDlgItemAs<QAbstractButton>(IDC_MWI_CSV)->click();
    EXPECT_EQ(again.m_nImportMode, kImportCsv);
    EXPECT_EQ(again.GetVisiblePane(), again.GetGrid(IDC_MWI_FIELD_MAPPING));
    EXPECT_FALSE(again.GetDlgItemAs<QAbstractButton>(IDC_MWI_ASSIGNMENTS_EDITOR)->isChecked());
    // Switching to the CSV source only changes the pane shown; the hidden link grids keep the
    // restored texts.
    EXPECT_EQ(again.GetGrid(IDC_MWI_MIDWEEK_LINKS)->GetItemText(4, 1), CString(u"Platform"));
    EXPECT_EQ(again.GetGrid(IDC_MWI_WEEKEND_LINKS)->GetItemText(1, 1), CString(u"Sound 2"));
}

TEST_F(ImportDlgTest, CsvMappingIsCompletedSavedAndLoadedByColumnName)
{
    // The same path is the target of the save and later the source of the load, so the second half
    // of the test depends on the first.
    const QString saved = m_env.Root() + QStringLiteral("/mapping.json");
    CChristianLifeMinistryImportDlg dlg;
    Open(dlg);
    dlg.SelectSource(kImportCsv);
    // The action pointers are taken once and read again after the mapping is complete, so the
    // dialog has to keep the same actions and only change their state.
    const QList<QAction*> menu = dlg.GetDetectMenu()->actions();
    EXPECT_TRUE(menu[0]->isEnabled());
    EXPECT_FALSE(menu[1]->isEnabled());
    AnswerFiles({Fixture("mapped-day-first.csv"), saved});
    dlg.OnSelectCsvFile();
    CGridCtrl* grid = dlg.GetGrid(IDC_MWI_FIELD_MAPPING);
    ASSERT_EQ(dlg.GetVisiblePane(), grid);
    // A heading and one row for each of the seven columns of the file. Grid row 6 is therefore the
    // sixth column, Speaker, whose index in the file is 5.
    ASSERT_EQ(grid->GetRowCount(), 8);
    EXPECT_EQ(grid->GetItemText(6, 0), CString(u"Speaker"));
    EXPECT_FALSE(Enabled(dlg, IDOK));  // nothing included yet

    // OK needs at least one included row, and each included row needs both a meeting and a link.
    // The steps below pass through the states in turn: included only, then with a meeting, then
    // with a link.
    dlg.ToggleGridRow(grid, 1);
    EXPECT_FALSE(Enabled(dlg, IDOK));  // included without a meeting
    grid->GetModel()->UserSetText(1, 1, CString(u"Midweek"));
    // The choices for the link depend on the meeting, so the cell is filled only after column 1
    // has been set.
    EXPECT_EQ(grid->GetModel()->GetCell(1, 2)->options.size(), 16);
    grid->GetModel()->UserSetText(1, 2, CString(u"Date"));
    EXPECT_TRUE(Enabled(dlg, IDOK));
    // Choosing the other meeting empties the link and offers that meeting's list.
    dlg.ToggleGridRow(grid, 6);
    grid->GetModel()->UserSetText(6, 1, CString(u"Weekend"));
    grid->GetModel()->UserSetText(6, 2, CString(u"Speaker"));
    grid->GetModel()->UserSetText(6, 1, CString(u"Midweek"));
    EXPECT_TRUE(grid->GetItemText(6, 2).IsEmpty());
    EXPECT_FALSE(Enabled(dlg, IDOK));
    // The link was emptied by the change of meeting, so Speaker has to be picked again along with
    // Weekend; the saved file is checked for it.
    grid->GetModel()->UserSetText(6, 1, CString(u"Weekend"));
    grid->GetModel()->UserSetText(6, 2, CString(u"Speaker"));
    EXPECT_TRUE(menu[2]->isEnabled());
    dlg.OnSaveMappings();

    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the three bytes of the UTF-8 byte order mark, followed by JSON indented
    // by two spaces. The check is on raw bytes, because a text reader could drop the mark unseen.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF{\n  \"FieldMapping\": ["));
    // The text and the index of a link are written next to each other, in this order. Speaker has
    // index 10 in the weekend list.
    EXPECT_TRUE(bytes.contains("\"LinksTo\": \"Speaker\",\n      \"LinksToIndex\": 10"));

    // Another file with the same columns in another order takes the mapping by name.
    const QString reordered = m_env.Root() + QStringLiteral("/reordered.csv");
    QFile csv(reordered);
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("Speaker,Notes,Date\nSam,,2025-01-06\n");
    csv.close();
    CChristianLifeMinistryImportDlg other;
    Open(other);
    other.SelectSource(kImportCsv);
    // The first answer is for the CSV file and the second for the mapping. The file has to be read
    // first, since the saved links are matched to its column names.
    AnswerFiles({reordered, saved});
    other.OnSelectCsvFile();
    other.OnLoadMappings();
    CGridCtrl* loaded = other.GetGrid(IDC_MWI_FIELD_MAPPING);
    EXPECT_EQ(loaded->GetItemText(1, 1), CString(u"Weekend"));
    EXPECT_EQ(loaded->GetItemText(1, 2), CString(u"Speaker"));
    // Notes was left out when the mapping was saved, so its row stays excluded (image 1).
    EXPECT_EQ(loaded->GetModel()->GetItemImage(2, 0), 1);
    EXPECT_EQ(loaded->GetItemText(3, 2), CString(u"Date"));
    other.OnCommand(IDOK);
    ASSERT_EQ(other.GetModalResult(), IDOK);
    // Indexes follow the file now open: Speaker was field 5 in the first file and is field 0 here.
    // The excluded Notes column keeps its place in the array, which is why Date is entry 2.
    EXPECT_EQ(other.m_jsonFieldMapping["FieldMapping"][0]["FieldIndex"], 0);
    EXPECT_EQ(other.m_jsonFieldMapping["FieldMapping"][2]["LinksToIndex"], 0);
    EXPECT_EQ(other.m_strCsvFile, CString(reordered));
}

TEST_F(ImportDlgTest, AFailedSaveOfTheMappingIsReported)
{
    CChristianLifeMinistryImportDlg dlg;
    Open(dlg);
    dlg.SelectSource(kImportCsvDuties);
    // The second path lies in a folder that does not exist, so the mapping file cannot be opened
    // for writing.
    AnswerFiles({Fixture("duties.csv"), m_env.Root() + QStringLiteral("/no/such/folder/map.json")});
    dlg.OnSelectCsvFile();
    CGridCtrl* duties = dlg.GetGrid(IDC_MWI_DUTIES);
    // The choices come from the duties file itself, with each duty named once however many rows it
    // has.
    EXPECT_EQ(duties->GetModel()->GetCell(1, 1)->options, (QStringList{"Sound", "Zoom host"}));
    duties->GetModel()->UserSetText(1, 1, CString(u"Zoom host"));
    // The three rows start included. Excluding rows 2 and 3 means that OK waits for the link of
    // row 1 only.
    dlg.ToggleGridRow(duties, 2);
    dlg.ToggleGridRow(duties, 3);
    EXPECT_TRUE(Enabled(dlg, IDOK));
    dlg.OnSaveMappings();
    ASSERT_EQ(m_boxes.asked.size(), 1);
    EXPECT_TRUE(m_boxes.asked[0].startsWith(QStringLiteral("The field mapping could not be saved")));
    // The failed save leaves the dialog usable: the mapping still reaches m_jsonFieldMapping
    // through OK.
    dlg.OnCommand(IDOK);
    // A duty that is left out writes just its false flag, with no name beside it.
    EXPECT_EQ(EmitFieldMapping(dlg.m_jsonFieldMapping),
              QByteArray("{\n  \"VideoInclude\": true,\n  \"Video\": \"Zoom host\",\n  \"AudioInclude\": false,\n"
                         "  \"ZoomInclude\": false\n}"));
}

TEST_F(ImportDlgTest, TheDutyRotaStartsOnItsHistoryAndLeavesTheMidweekChoicesAlone)
{
    {
        // The inner block closes and destroys this dialog before the rota's opens, so what the
        // later dialogs know of its choices can only come from storage.
        CChristianLifeMinistryImportDlg midweek;
        Open(midweek);
        midweek.SelectSource(kImportCsvMidweek);
        midweek.GetList(IDC_MWI_MIDWEEK_ROLES)->SetCheck(0, 0);
        midweek.OnCommand(IDOK);
    }
    CChristianLifeMinistryImportDlg rota;
    // Both members must be set before Open(), since Create() lays the dialog out by them.
    rota.m_bFromMidweekEditor = false;
    rota.m_mapDutyColumns = {{1, CString(u"Sound 1")}, {5, CString(u"Platform")}};
    Open(rota);
    EXPECT_EQ(rota.m_nImportMode, kImportMeetingEditor);
    EXPECT_FALSE(Enabled(rota, IDC_MWI_CSV_MIDWEEK));
    CGridCtrl* duties = rota.GetGrid(IDC_MWI_DUTIES);
    EXPECT_EQ(rota.GetVisiblePane(), duties);
    ASSERT_EQ(duties->GetRowCount(), 3);
    // Rows follow the order of the map, but the item data holds its key: the second duty is in row
    // 2 and carries 5, not 2.
    EXPECT_EQ(duties->GetItemData(2, 0), 5);
    EXPECT_EQ(duties->GetModel()->GetCell(1, 1)->options.size(), 17);
    EXPECT_FALSE(Enabled(rota, IDOK));
    duties->GetModel()->UserSetText(1, 1, CString(u"Weekend: Host"));
    duties->GetModel()->UserSetText(2, 1, CString(u"Midweek: Host"));
    EXPECT_TRUE(Enabled(rota, IDOK));
    rota.OnCommand(IDOK);
    ASSERT_EQ(rota.GetModalResult(), IDOK);
    // Entry 0 belongs to grid row 1. Its index counts in the rota's own list of 17 choices, where
    // "Weekend: Host" is number 8.
    EXPECT_EQ(rota.m_jsonFieldMapping["FieldMapping"][0]["LinksToIndex"], 8);

    CChristianLifeMinistryImportDlg after;
    // With the default flag this is the midweek dialog again. It finds the CSV source and the
    // unticked first role, so OK in the rota did not overwrite them.
    Open(after);
    EXPECT_EQ(after.m_nImportMode, kImportCsvMidweek);
    EXPECT_EQ(after.GetList(IDC_MWI_MIDWEEK_ROLES)->GetCheck(0), 0);
}

TEST_F(ImportDlgTest, LooksRightInBothLooks)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Declared before the dialog, so the look is in force while the dialog is built and is
        // restored only after the dialog has been destroyed.
        ScopedUiLook look(dark);
        CChristianLifeMinistryImportDlg dlg;
        Open(dlg);
        dlg.SelectSource(kImportAssignmentsEditor);
        dlg.show();
        // The pending show and layout events must run first, or the widths below would be read
        // before the layout has settled.
        QCoreApplication::processEvents();
        for (int id : {IDC_MWI_MEETING_EDITOR, IDC_MWI_ASSIGNMENTS_EDITOR, IDC_MWI_CSV_DUTIES, IDC_MWI_CSV_MIDWEEK,
                       IDC_MWI_CSV, IDC_MWI_CHECK_ALL, IDC_MWI_UNCHECK_ALL, IDOK, IDCANCEL, IDC_MWI_HELP}) {
            QWidget* control = dlg.GetDlgItem(id);
            EXPECT_GE(control->width(), control->sizeHint().width()) << "clipped: " << id;
        }
        const QImage image = GrabImage(&dlg);
        ASSERT_FALSE(image.isNull());
        // The pictures are for looking at by eye; the result of saving them is not tested. Their
        // names are fixed, so each run overwrites the last.
        image.save(QDir::temp().filePath(dark ? QStringLiteral("import-dark.png") : QStringLiteral("import-light.png")));
        // A pixel close to the lower left corner stands for the background. Lightness runs from 0
        // to 255, and the gap between the two limits leaves room for small changes of colour.
        const int lightness = PixelAt(image, 3, image.height() - 3).lightness();
        if (dark)
            EXPECT_LT(lightness, 100);
        else
            EXPECT_GT(lightness, 150);

        // The CSV page with a file read and one column linked.
        AnswerFiles({Fixture("mapped-day-first.csv")});
        dlg.SelectSource(kImportCsv);
        dlg.OnSelectCsvFile();
        CGridCtrl* grid = dlg.GetGrid(IDC_MWI_FIELD_MAPPING);
        dlg.ToggleGridRow(grid, 1);
        grid->GetModel()->UserSetText(1, 1, CString(u"Midweek"));
        grid->GetModel()->UserSetText(1, 2, CString(u"Date"));
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg.GetTabs()->tabText(0), QStringLiteral("Field Mappings"));
        GrabImage(&dlg).save(
            QDir::temp().filePath(dark ? QStringLiteral("import-csv-dark.png") : QStringLiteral("import-csv-light.png")));
        dlg.DestroyWindow();
    }
}

// --- The editor's Import command ----------------------------------------------------------------------

class EditorImportTest : public ::testing::Test, protected editor_test::EditorOwner
{
protected:
    // The switch is static and so shared by all editors; the destructor sets it back to true for
    // the tests that follow.
    EditorImportTest() { CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false; }
    ~EditorImportTest() override
    {
        // The editors go first, while the hooks are still in place. The hooks must then be cleared
        // because they are static and hold references to locals of the test body, which has
        // already ended.
        CloseEditors();
        CChristianLifeMinistryEditorDlg::SetImportDialogRunner(nullptr);
        CChristianLifeMinistryEditorDlg::SetImportCsvPrompt(nullptr);
        CChristianLifeMinistryEditorDlg::SetImportLogViewer(nullptr);
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
        SetUserDateLocale(m_locale);
    }

    ServicesTestEnvironment m_env;
    ScriptedMessageBoxes m_boxes;
    // The initialiser runs before the test body, so this holds the locale from before the test
    // changed it.
    QLocale m_locale = GetUserDateLocale();
};

TEST_F(EditorImportTest, AnImportThatChangesWeeksMarksTheScheduleAndOneThatDoesNotSaysSo)
{
    // The list file writes the month first, so its dates need a locale that reads them that way.
    SetUserDateLocale(QLocale(QStringLiteral("en_US")));
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 26));
    ASSERT_EQ(editor.GetSchedule().GetWeekCount(), 3);
    // The state of the commands is updated by the idle handlers, so they have to run before the
    // menu is read.
    RunIdleHandlers();
    // Stays false when no action has the command id, so a missing command fails the test just as a
    // disabled one does.
    bool enabled = false;
    for (QAction* action : editor.GetMenu()->findChildren<QAction*>())
        if (GetCommandId(action) == 35417)
            enabled = action->isEnabled();
    EXPECT_TRUE(enabled);

    int runs = 0;
    // Takes the place of the modal loop: the editor prepares the dialog, and the runner creates
    // it, picks the source and presses OK. The runner stays set for the next two imports as well.
    CChristianLifeMinistryEditorDlg::SetImportDialogRunner([&](CChristianLifeMinistryImportDlg& dlg) {
        ++runs;
        EXPECT_EQ(dlg.m_arrWeekLabels.size(), 3u);
        EXPECT_EQ(dlg.m_arrWeekMonths, (std::vector<int>{1, 1, 1}));
        if (!dlg.Create())
            return IDCANCEL;
        dlg.SelectSource(kImportCsvMidweek);
        dlg.OnCommand(IDOK);
        // The cast gives both return statements the same type, which a lambda without a declared
        // return type requires.
        return static_cast<int>(dlg.GetModalResult());
    });
    CChristianLifeMinistryEditorDlg::SetImportCsvPrompt([](QWidget*, CString& path) {
        path = CString(Fixture("assignment-list-month-first.csv"));
        return IDOK;
    });
    QStringList logs;
    CChristianLifeMinistryEditorDlg::SetImportLogViewer([&](const CString& log) { logs << log.ToQString(); });

    editor.OnImport();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(editor.GetModifiedState().m_bModified);
    EXPECT_EQ(editor.GetSchedule().GetWeek(0)->GetChairman(), CString(u"Ann"));
    // The viewer is called once for the whole import, so two faulty lines still make one log.
    ASSERT_EQ(logs.size(), 1);  // the two lines with a wrong field count
    EXPECT_TRUE(logs[0].startsWith(QStringLiteral("ERROR: #7 ")));

    // The same file again changes nothing: no mark of its own, and the user is told.
    editor.SetModified(false);
    CChristianLifeMinistryEditorDlg::SetImportCsvPrompt([](QWidget*, CString& path) {
        path = CString(Fixture("duties.csv"));  // five fields per line nowhere: nothing to take
        return IDOK;
    });
    logs.clear();
    m_boxes.asked.clear();
    editor.OnImport();
    EXPECT_FALSE(editor.GetModifiedState().m_bModified);
    EXPECT_EQ(logs.size(), 1);

    // A file that is not there: its error, and no "Imported!".
    CChristianLifeMinistryEditorDlg::SetImportCsvPrompt([this](QWidget*, CString& path) {
        path = CString(m_env.Root() + QStringLiteral("/gone.csv"));
        return IDOK;
    });
    m_boxes.asked.clear();
    editor.OnImport();
    ASSERT_EQ(m_boxes.asked.size(), 1);
    EXPECT_FALSE(m_boxes.asked[0].contains(QStringLiteral("Imported")));
    EXPECT_FALSE(editor.GetModifiedState().m_bModified);

    // The history of a week that does not exist in it: nothing imported, said so.
    QDir().mkpath(m_env.DataHome() + QStringLiteral("/Halvorn"));
    QFile history(m_env.DataHome() + QStringLiteral("/Halvorn/AssignHistory.XML"));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    // The only week in this history is that of 1 January 2024, and the schedule covers January
    // 2025, so no week matches.
    history.write("<AssignmentHistory><W20240101><Chairman>Old</Chairman></W20240101></AssignmentHistory>");
    history.close();
    CChristianLifeMinistryEditorDlg::SetImportDialogRunner([](CChristianLifeMinistryImportDlg& dlg) {
        if (!dlg.Create())
            return IDCANCEL;
        // The source is chosen explicitly, since the earlier runs ended with OK on the midweek CSV
        // source and the dialog keeps its last choice.
        dlg.SelectSource(kImportMeetingEditor);
        dlg.OnCommand(IDOK);
        return static_cast<int>(dlg.GetModalResult());
    });
    m_boxes.asked.clear();
    editor.OnImport();
    EXPECT_FALSE(editor.GetModifiedState().m_bModified);
    ASSERT_EQ(m_boxes.asked.size(), 1);
    EXPECT_TRUE(m_boxes.asked[0].startsWith(QStringLiteral("Nothing was imported")));
}

}  // namespace import_dlg_test
