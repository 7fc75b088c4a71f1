// Synchronize Exclusions offscreen: its grid of weekend roles against the rota's duties, and the
// Exclude Brothers dialog's Synchronize, which reads the weekend meetings of Orvastel's database
// (an SQLite file read through ODBC) and excludes their brothers from the ticked duties.
#include "rota/editor/BrotherExcludeDlg.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/SyncExclusionsDlg.h"

#include "databases/core/SiblingTestSupport.h"
#include "resources/dialogs/DutyToolsTemplates.h"
#include "rota/editor/core/DutyRota.h"
#include "rota/editor/core/DutyToolsTestSupport.h"
#include "services/ServicesTestSupport.h"
#include "support/TestDates.h"
#include "ui/GridCtrl.h"
#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"

#include "databases/core/SiblingTalks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

using rota_test::Texts;
using test_support::Day;

namespace {

using SyncCell = std::pair<int, int>;

// 1 January 2024 is a Monday: the week of Sunday 7 January runs from the 1st to the 7th. The talks
// of 31 December and of Monday 8 January belong to the weeks around it.
const char* kSyncWeekends = R"SQL(
INSERT INTO [Congregations] ([Congregations], [Local]) VALUES ('Northside', -1), ('Riverside', 0);
INSERT INTO [Home Talks] ([id], [Talk Number], [Speaker], [Congregation], [Chairman], [Reader], [Conductor],
  [Video Conference Host], [Video Conference CoHost], [Last Given]) VALUES
  (1, '12', 'Bo', 'Northside', 'Cy', 'Al', 'Dan', 'Hal', 'Cory', '2024-01-07 00:00:00'),
  (2, '13', 'Al', 'Northside', 'Al', 'x', 'x', 'x', 'x', '2023-12-31 00:00:00'),
  (3, '14', 'Visiting Vic', 'Riverside', 'Bo', 'x', 'x', 'x', 'x', '2024-01-08 00:00:00');
INSERT INTO [Away Talks] ([id], [Brother], [Congregation], [Talk Number], [Talk Date]) VALUES
  (1, 'Al', 'Riverside', '5', '2024-01-06 00:00:00'), (2, 'Cy', 'Elsewhere', '6', '2024-01-13 00:00:00'),
  (3, 'Stranger', 'Elsewhere', '7', '2024-01-05 00:00:00');
)SQL";

// Looks the name up by exact text among the options a rota cell offers. An exclusion shows in the
// tests as the name being absent from this list, while a brother who may take the duty is still
// found.
bool SyncOffers(const CDutyRota& rota, int row, int col, const char16_t* name)
{
    const auto& options = rota.Cell(row, col).options;
    return std::find(options.begin(), options.end(), CString(name)) != options.end();
}

// Copies a brother's excluded cell keys into a set, so comparisons don't depend on the order in
// which they were added. A brother without a record and one with an empty record both give the
// empty set; a test that must tell them apart asks the map itself with count().
std::set<DWORD> SyncExcluded(const BrotherExclusionMap& map, const char16_t* name)
{
    const auto found = map.find(CString(name));
    return found == map.end() ? std::set<DWORD>{}
                              : std::set<DWORD>(found->second.m_arrExcluded.begin(), found->second.m_arrExcluded.end());
}

// Gives the tests a two-week rota with the same three brothers in its duty lists, and a talks
// database whose dates fall in and around those weeks. The tests then drive the real dialogs
// through scripted clicks and button commands.
class SyncExclusionsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One weekly meeting on Sundays: the weekend roles are matched by the meeting's week.
        const CString options = env.App().GetScheduleTypeSection(CString(u"Options"));
        // The options are written before the editor is created below, so that it builds its rows
        // from them.
        env.App().WriteProfileInt(options, u"ReportMode", 1);
        env.App().WriteProfileInt(options, u"WeeklyDay", 0);
        QString error;
        fixture.UseMdbTools();
        // A fatal failure here leaves SetUp early and skips the test body, but TearDown still
        // runs, with m_editor null. That is why TearDown checks the pointer.
        ASSERT_TRUE(fixture.Build(QString::fromLatin1(kSyncWeekends), &error)) << error.toStdString();
        // As on Linux: Orvastel is not installed, the user chose its file in the database options.
        CKVDXDatabase::SetChosenDatabasePath(CString(fixture.DatabasePath()));

        m_editor = std::make_unique<CCreateReportDlg>();
        // The range holds two Sundays, 7 and 14 January, so the rota gets two neighbouring meeting
        // rows: one for the week of 1 to 7 January and one for 8 to 14 January.
        m_editor->SetDateRange(Day(2024, 1, 1), Day(2024, 1, 14));
        m_editor->Create();
        CDutyRota& rota = m_editor->GetRota();
        const std::vector<CString> names = Texts({u"Al", u"Bo", u"Cy"});
        // The same names go into four duty lists, so a name absent from a Sound, Mike or Attendant
        // cell later can be put down to an exclusion and not to the brother lacking that duty.
        rota.m_arrSoundNames = rota.m_arrPlatformNames = rota.m_arrMicrophoneNames = rota.m_arrAttendantNames = names;
        rota.RefreshAssignmentCells();
        // Filling the lists is preparation, not an edit. With the flag cleared, IsModified() in a
        // test answers for what the dialogs did.
        rota.ClearModified();
        m_editor->RefreshGrid();
        // Rows are found by date key, year, month and day as one number, so the tests don't depend
        // on how many heading rows come first.
        m_first = rota_test::RowOfKey(rota, 20240107);
        m_second = rota_test::RowOfKey(rota, 20240114);
        m_sound = rota.ColumnOf(AssignSound1);
        m_mike = rota.ColumnOf(AssignMike1);
        m_attendant = rota.ColumnOf(AssignAttendant1);
    }
    void TearDown() override
    {
        // The runner is static and the tests' lambdas capture their locals by reference, so it
        // must not outlast the test that set it.
        CCreateReportDlg::SetBrotherExcludeRunner(nullptr);
        if (m_editor)
            m_editor->DestroyWindow();
    }

    // When Synchronize Exclusions opens: `check` looks at it, the cells are clicked, then `button`.
    static void WhenSyncDialogShown(std::vector<SyncCell> clicks, UINT button,
                                    std::function<void(CSyncExclusionsDlg&)> check = {})
    {
        // Arms the script and returns at once; the steps run later, when a matching modal dialog
        // appears. It must therefore be called before the command that opens the dialog, since
        // that command doesn't return until the dialog closes. The lambda copies clicks, button
        // and check because this function's parameters are gone by then.
        WhenModalShownMatching([](QWidget* w) { return qobject_cast<CSyncExclusionsDlg*>(w) != nullptr; },
                               [=](QWidget* w) {
                                   auto& dialog = *qobject_cast<CSyncExclusionsDlg*>(w);
                                   // The check comes before the clicks, so it sees the ticks the
                                   // dialog opened with.
                                   if (check)
                                       check(dialog);
                                   for (const auto& [row, col] : clicks)
                                       dialog.OnGridClick(row, col);
                                   // Ends the dialog's modal loop. Without it, the command that
                                   // opened the dialog would keep waiting.
                                   dialog.OnCommand(button);
                               });
    }

    ScriptedMessageBoxes boxes;
    ServicesTestEnvironment env;
    // Built from env.Root(), so it has to be declared after env. Members are destroyed in reverse
    // order, which also lets the editor go before the database files and the environment.
    SiblingDatabaseFixture fixture{env.Root() + QStringLiteral("/orvastel")};
    std::unique_ptr<CCreateReportDlg> m_editor;
    // Minus one until SetUp has found the rows and columns, so an index that was never set can't
    // pass for a real one.
    int m_first = -1;
    int m_second = -1;
    int m_sound = -1;
    int m_mike = -1;
    int m_attendant = -1;
};

} // namespace

// Runs the dialogs twice. The first run ticks three roles and follows the exclusions from the
// pending model into the rota; the second finds those ticks again and cancels.
TEST_F(SyncExclusionsWindowTest, WeekendRolesOfEachWeekBecomeExclusionsThatOkKeeps)
{
    ASSERT_GT(m_first, 0);
    // The expected keys below rely on the two weeks being neighbouring rows, so the test stops
    // here if they are not.
    ASSERT_EQ(m_second, m_first + 1);
    const int first = m_first, second = m_second, sound = m_sound, mike = m_mike, attendant = m_attendant;
    // The runner stands in for showing Exclude Brothers to a user: it fills, creates and drives
    // the dialog, and its return value serves as the dialog's result.
    CCreateReportDlg::SetBrotherExcludeRunner([&](CBrotherExcludeDlg& dialog) -> INT_PTR {
        dialog.m_arrBrothers = Texts({u"Al", u"Bo", u"Cy"});
        if (!dialog.Create())
            return IDCANCEL;
        QWidget* sync = dialog.GetDlgItem(IDC_EXCLUDE_SYNCHRONIZE);
        EXPECT_TRUE(sync->isEnabled());
        // The local speaker keeps off Sound, away speakers off Mike 1, the chairman off Attendant.
        WhenSyncDialogShown({{SyncLocalSpeaker, sound}, {SyncAwaySpeaker, mike}, {SyncChairman, attendant}}, IDOK,
                            [](CSyncExclusionsDlg& settings) { EXPECT_TRUE(settings.GetTable().Save().empty()); });
        // Returns after the script has pressed OK in the inner dialog, so the checks that follow
        // see a finished synchronization.
        dialog.OnCommand(IDC_EXCLUDE_SYNCHRONIZE);
        EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("Synchronization completed!")});
        // At this point the exclusions are pending in the dialog's model; the rota is examined
        // after OK.
        const BrotherExclusionMap& pending = dialog.GetModel().GetPending();
        // Bo is local speaker on 7 January, which gives Sound in the first week. He chairs on
        // Monday 8 January, which belongs to the week ending on the 14th, so Attendant follows in
        // the second row. MakeCellKey takes the column first, unlike the grid calls, which take
        // the row first.
        EXPECT_EQ(SyncExcluded(pending, u"Bo"), (std::set<DWORD>{MakeCellKey(sound, first), MakeCellKey(attendant, second)}));
        // Cy chairs on 7 January, hence Attendant in the first week, and speaks away on Saturday
        // the 13th, hence Mike 1 in the second.
        EXPECT_EQ(SyncExcluded(pending, u"Cy"), (std::set<DWORD>{MakeCellKey(attendant, first), MakeCellKey(mike, second)}));
        // Al chaired on 31 December, in the week before: only his away talk of the 6th counts.
        EXPECT_EQ(SyncExcluded(pending, u"Al"), (std::set<DWORD>{MakeCellKey(mike, first)}));
        // Stranger has an away talk on 5 January, inside the first week, but is not among the
        // dialog's brothers. No record may be created for him, not even an empty one.
        EXPECT_EQ(pending.count(CString(u"Stranger")), 0u);
        // The brother shown (Al) shows the new tick; no undo step was recorded.
        EXPECT_EQ(dialog.GetGrid()->GetItemText(first, mike), u"Yes");
        EXPECT_EQ(dialog.GetGrid()->GetItemText(first, attendant), u"No");
        EXPECT_FALSE(dialog.GetDlgItem(IDC_EXCLUDE_UNDO)->isEnabled());
        dialog.OnCommand(IDOK);
        return dialog.GetModalResult();
    });
    // The runner set above is called within this command, so the locals it captured by reference
    // are still alive.
    m_editor->OnCommand(32889);
    const CDutyRota& rota = m_editor->GetRota();
    // After OK the exclusions reach the choices: each of the five excluded pairs of cell and name
    // has gone from that cell's options.
    EXPECT_FALSE(SyncOffers(rota, m_first, m_sound, u"Bo"));
    EXPECT_FALSE(SyncOffers(rota, m_first, m_attendant, u"Cy"));
    EXPECT_FALSE(SyncOffers(rota, m_first, m_mike, u"Al"));
    EXPECT_FALSE(SyncOffers(rota, m_second, m_attendant, u"Bo"));
    EXPECT_FALSE(SyncOffers(rota, m_second, m_mike, u"Cy"));
    // Two counter-checks: Al's chairmanship of 31 December doesn't touch the first week, and Bo's
    // exclusion from Sound stays in the week he speaks.
    EXPECT_TRUE(SyncOffers(rota, m_first, m_attendant, u"Al"));
    EXPECT_TRUE(SyncOffers(rota, m_second, m_sound, u"Bo"));
    EXPECT_EQ(SyncExcluded(rota.m_mapBrotherExclusions, u"Bo"),
              (std::set<DWORD>{MakeCellKey(m_sound, m_first), MakeCellKey(m_attendant, m_second)}));
    EXPECT_TRUE(rota.IsModified());

    // The ticks are remembered; Cancel in a second run changes nothing and says nothing.
    boxes.asked.clear();
    // One stored entry for each of the three ticks. The list is kept to compare with what the
    // second run shows and leaves behind.
    const std::vector<CString> saved = ReadSyncData();
    EXPECT_EQ(saved.size(), 3u);
    CCreateReportDlg::SetBrotherExcludeRunner([&](CBrotherExcludeDlg& dialog) -> INT_PTR {
        dialog.m_arrBrothers = Texts({u"Al", u"Bo", u"Cy"});
        if (!dialog.Create())
            return IDCANCEL;
        // The extra tick on Reader would make a fourth entry if Cancel stored it. The check runs
        // before that click, so it sees the three remembered ticks alone.
        WhenSyncDialogShown({{SyncReader, sound}}, IDCANCEL, [&](CSyncExclusionsDlg& settings) {
            EXPECT_EQ(settings.GetTable().Save(), saved);
            EXPECT_EQ(settings.GetGrid()->GetItemText(SyncChairman, attendant), u"Yes");
            // The tick is also drawn as an image: 2 for a ticked cell, 1 for one that is not.
            EXPECT_EQ(settings.GetGrid()->GetModel()->GetItemImage(SyncChairman, attendant), 2);
            EXPECT_EQ(settings.GetGrid()->GetModel()->GetItemImage(SyncChairman, sound), 1);
        });
        dialog.OnCommand(IDC_EXCLUDE_SYNCHRONIZE);
        // Records may exist for the brothers after Create, so the test looks for empty exclusion
        // lists and not for an empty map.
        for (const auto& [name, record] : dialog.GetModel().GetPending())
            EXPECT_TRUE(record.m_arrExcluded.empty()) << name.ToQString().toStdString();
        dialog.OnCommand(IDCANCEL);
        return dialog.GetModalResult();
    });
    m_editor->OnCommand(32889);
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join(u'|').toStdString();
    EXPECT_EQ(ReadSyncData(), saved);
}

// Takes the database through three states: a file that is no database, a file deleted while the
// dialog is open, and no file when the dialog opens. The order matters, as each step builds on the
// file left by the one before.
TEST_F(SyncExclusionsWindowTest, DatabaseThatCannotBeReadIsReportedAndExcludesNobody)
{
    const int sound = m_sound;
    // Runs the whole round once and checks for one message and no exclusions. An ASSERT inside the
    // lambda leaves the lambda, not the test, so the later steps still run.
    auto synchronize = [&](const char* what, const QString& expected) {
        boxes.asked.clear();
        CCreateReportDlg::SetBrotherExcludeRunner([&](CBrotherExcludeDlg& dialog) -> INT_PTR {
            dialog.m_arrBrothers = Texts({u"Al", u"Bo", u"Cy"});
            if (!dialog.Create())
                return IDCANCEL;
            WhenSyncDialogShown({{SyncLocalSpeaker, sound}, {SyncChairman, sound}}, IDOK);
            dialog.OnSynchronize();
            for (const auto& [name, record] : dialog.GetModel().GetPending())
                EXPECT_TRUE(record.m_arrExcluded.empty()) << what << ": " << name.ToQString().toStdString();
            // OK and not Cancel: even when the user accepts the dialog after a failed
            // synchronization, the rota's exclusion map has to stay empty.
            dialog.OnCommand(IDOK);
            return dialog.GetModalResult();
        });
        m_editor->OnCommand(32889);
        ASSERT_EQ(boxes.asked.size(), 1) << what << ": " << boxes.asked.join(u'|').toStdString();
        EXPECT_TRUE(boxes.asked[0].startsWith(expected)) << what << ": " << boxes.asked[0].toStdString();
        EXPECT_TRUE(m_editor->GetRota().m_mapBrotherExclusions.empty()) << what;
    };
    // The file keeps its place but holds 4096 equal bytes, without the header SQLite expects. The
    // failure thus comes from reading the database and not from a file that can't be found.
    QFile damaged(fixture.DatabasePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(4096, '\x5a'));
    damaged.close();
    synchronize("damaged", QStringLiteral("Database error: "));

    // Gone while the window was open: the button was enabled, the database is no longer there.
    CCreateReportDlg::SetBrotherExcludeRunner([&](CBrotherExcludeDlg& dialog) -> INT_PTR {
        dialog.m_arrBrothers = Texts({u"Al"});
        if (!dialog.Create())
            return IDCANCEL;
        // The damaged file is still there, and that is enough for the button: its contents don't
        // decide whether it is enabled.
        EXPECT_TRUE(dialog.GetDlgItem(IDC_EXCLUDE_SYNCHRONIZE)->isEnabled());
        // Removed after Create, so the button has already been enabled and the loss first shows
        // when Synchronize runs.
        QFile::remove(fixture.DatabasePath());
        boxes.asked.clear();
        WhenSyncDialogShown({{SyncChairman, sound}}, IDOK);
        dialog.OnSynchronize();
        EXPECT_EQ(boxes.asked.size(), 1);
        // value(0) gives an empty string when no message was recorded. The EXPECT before it
        // doesn't stop the test, so indexing an empty list would be out of range.
        EXPECT_TRUE(boxes.asked.value(0).startsWith(QStringLiteral("The Orvastel talks database cannot be read")))
            << boxes.asked.join(u'|').toStdString();
        dialog.OnCommand(IDCANCEL);
        return dialog.GetModalResult();
    });
    m_editor->OnCommand(32889);

    // Without it Synchronize is greyed and says why.
    CBrotherExcludeDlg dialog(m_editor.get());
    // This dialog is built directly and not by the editor's command, so the test hands it the rota
    // and the brothers before Create.
    dialog.m_pRotaGrid = &m_editor->GetRota();
    dialog.m_arrBrothers = Texts({u"Al"});
    ASSERT_TRUE(dialog.Create());
    QWidget* sync = dialog.GetDlgItem(IDC_EXCLUDE_SYNCHRONIZE);
    EXPECT_FALSE(sync->isEnabled());
    EXPECT_TRUE(sync->toolTip().startsWith(QStringLiteral("The Orvastel talks database cannot be read")));
    dialog.DestroyWindow();
}

// Follows the check box through clicks, single-cell selections and drags. Its state shows in what
// Check all and Uncheck all change in the table.
TEST_F(SyncExclusionsWindowTest, ApplyToSelectionFollowsTheSelectionAndLimitsCheckAll)
{
    CSyncExclusionsDlg dialog(m_editor.get());
    dialog.m_pRotaGrid = &m_editor->GetRota();
    ASSERT_TRUE(dialog.Create());
    CGridCtrl* grid = dialog.GetGrid();
    auto* apply = dialog.GetDlgItemAs<QCheckBox>(IDC_EXCLUDE_APPLY_TO_SELECTION);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->isEnabled());
    // The range names its first row and column, then its last: Host and Co-host in the Sound
    // column. The click on Host then ticks that cell while two cells stay selected.
    grid->SetSelectedRange(CCellRange{SyncHost, m_sound, SyncCoHost, m_sound});
    dialog.OnGridClick(SyncHost, m_sound);
    EXPECT_TRUE(apply->isEnabled());
    apply->setChecked(true);
    dialog.OnCommand(IDC_EXCLUDE_CHECK_ALL);
    // The clicked cell was ticked already; Check all ticked the other selected one only.
    EXPECT_EQ(dialog.GetTable().Save(), (std::vector<CString>{CString(u"1;") + m_editor->GetRota().GetItemText(0, m_sound),
                                                               CString(u"2;") + m_editor->GetRota().GetItemText(0, m_sound)}));
    // With a single cell selected, the box is greyed and also loses its tick, so a limit chosen
    // for an earlier selection can't linger unseen.
    grid->SetSelectedRange(CCellRange{SyncReader, m_mike, SyncReader, m_mike});
    dialog.OnGridClick(SyncReader, m_mike);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(apply->isChecked());
    // With the box off, this clears the whole table: the two Sound ticks outside the selection as
    // well as the Reader tick just made.
    dialog.OnCommand(IDC_EXCLUDE_UNCHECK_ALL);
    EXPECT_TRUE(dialog.GetTable().Save().empty());
    // A drag over two cells selects them without a click on either.
    grid->SetSelectedRange(CCellRange{SyncChairman, m_sound, SyncReader, m_sound});
    EXPECT_TRUE(apply->isEnabled());
    apply->setChecked(true);
    dialog.OnCommand(IDC_EXCLUDE_CHECK_ALL);
    EXPECT_EQ(dialog.GetTable().Save().size(), 3u) << "chairman, conductor and reader of the dragged column";
    // The selection change alone switches the box off again; no click on the grid is needed.
    grid->SetSelectedRange(CCellRange{SyncHost, m_mike, SyncHost, m_mike});
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(apply->isChecked());
    dialog.DestroyWindow();
}

// Takes the parameter through WithParamInterface because the base fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time. True stands for the dark
// look.
class SyncExclusionsLookTest : public SyncExclusionsWindowTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(SyncExclusionsLookTest, GridOfRolesAndDutiesReadsWell)
{
    // Set before the dialog is built, so the dialog takes its colours from the look under test.
    ScopedUiLook look(GetParam());
    const CDutyRota& rota = m_editor->GetRota();
    CSyncExclusionsDlg dialog(m_editor.get());
    dialog.m_pRotaGrid = &rota;
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    dialog.OnGridClick(SyncChairman, m_attendant);
    // A narrow heading: its ticked cell still reads whole.
    dialog.OnGridClick(SyncReader, m_mike);
    // Lets pending layout and paint events finish, so the picture and the measurements below
    // describe the settled dialog.
    QCoreApplication::processEvents();
    const QImage image = GrabImage(&dialog);
    image.save(QStringLiteral("/tmp/sync-exclusions-%1.png").arg(GetParam() ? QStringLiteral("dark") : QStringLiteral("light")));
    EXPECT_TRUE(look_checks::PaintsLook(image, GetParam()));
    EXPECT_TRUE(look_checks::ClippedTexts(&dialog).isEmpty()) << look_checks::ClippedTexts(&dialog).join(u'|').toStdString();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Synchronize Exclusions"));

    CGridCtrl* grid = dialog.GetGrid();
    // One heading row and seven roles.
    ASSERT_EQ(grid->GetRowCount(), 8);
    // The dialog has a column for every rota column, hidden ones included, so a column index means
    // the same duty in both grids.
    ASSERT_EQ(grid->GetColumnCount(), rota.GetColumnCount());
    const QStringList roles = {QStringLiteral("Host"),    QStringLiteral("Co-host"),   QStringLiteral("Local Speaker"),
                               QStringLiteral("Away Speaker"), QStringLiteral("Chairman"), QStringLiteral("Conductor"),
                               QStringLiteral("Reader")};
    for (int r = 1; r <= kSyncRoleCount; ++r)
        EXPECT_EQ(grid->GetItemText(r, 0).ToQString(), roles[r - 1]);
    bool anyHidden = false;
    for (int c = 0; c < grid->GetColumnCount(); ++c) {
        EXPECT_EQ(grid->GetItemText(0, c), rota.GetItemText(0, c)) << c;
        EXPECT_EQ(grid->isColumnHidden(c), rota.IsColumnHidden(c)) << c;
        anyHidden = anyHidden || rota.IsColumnHidden(c);
        // The hidden state and heading were compared for every column; width and cell text matter
        // just for the duties on view. Column 0 holds the role names.
        if (c == 0 || rota.IsColumnHidden(c))
            continue;
        // Every shown cell's text is whole beside its box.
        EXPECT_GE(grid->columnWidth(c), static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c)) << c;
        // Row 1 is Host. The two clicks ticked Chairman and Reader, so Host reads No in each shown
        // duty.
        EXPECT_EQ(grid->GetItemText(1, c), u"No");
    }
    // Without a hidden column, the comparison in the loop would pass without ever testing that
    // hiding is carried over.
    EXPECT_TRUE(anyHidden) << "the default rota hides its unused columns";
    // All seven roles are in view at the opening size.
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid->GetItemText(SyncChairman, m_attendant), u"Yes");
    // The wrapped hint has room for all its lines.
    auto* hint = dialog.GetDlgItem(IDC_SYNC_TEXT);
    // The height the text needs at the label's present width must fit in the height it was given,
    // or the last lines would be cut off.
    EXPECT_LE(hint->heightForWidth(hint->width()), hint->height());
    dialog.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Looks, SyncExclusionsLookTest, ::testing::Values(false, true));
