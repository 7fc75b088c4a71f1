// The duty rota editor offscreen: a new rota through a saved file and back, the meeting commands,
// closing with changes, the hidden mode, the Insert Meeting dialog and both looks.
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/InsertMeetingDlg.h"
#include "tests/rota/editor/RotaGridMenus.h"

#include "resources/dialogs/DutyRotaTemplates.h"
#include "rota/editor/core/TmblFile.h"
#include "rota/editor/DutyRotaReports.h"
#include "rota/reports/core/DutyReportXml.h"
#include "rota/reports/core/ReportStyleSettings.h"
#include "resources/dialogs/UiDialogTemplates.h"
#include "services/HalvornApp.h"
#include "support/HexFixture.h"
#include "support/TestDates.h"
#include "support/Waits.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/DarkModeTools.h"
#include "ui/GridCtrl.h"
#include "ui/MenuBitmaps.h"
#include "ui/NotesDialog.h"
#include "ui/StatusBar.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

using test_support::Day;

namespace {

// When the notes window shows: its text replaced by the lines, typed with Enter between them, and OK.
void TypeNotesWhenShown(const QStringList& lines)
{
    // The hook has to be set before the command that opens the window, because that command
    // returns only when the dialog ends. The lines are captured by value since the callback runs
    // after this function has returned.
    WhenModalShown([lines](QWidget* w) {
        auto* notes = dynamic_cast<CNotesDialog*>(w);
        ASSERT_NE(notes, nullptr);
        notes->GetDlgItem(IDC_NOTES_TEXT)->setFocus();
        // On a busy machine the dialog may not be active yet when it shows.
        ASSERT_TRUE(QTest::qWaitForWindowActive(notes)) << "the notes window to become active";
        // The keys go to the widget that really holds the focus, so text that would not reach the
        // edit field from a keyboard does not reach it here either.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Ctrl+A only selects the old text; the first typed character is what replaces it. With an
        // empty list, or one empty line, nothing is typed and the old notes stay, so a test that
        // wants empty notes must press Delete itself.
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClicks(focus, lines[i]);
        }
        // This ends the modal loop and lets the caller's OnEditNotes go on; the command takes over
        // the text as it stands in the field at this moment.
        notes->OnCommand(IDOK);
    });
}

// Runs the editor with its file and insert dialogs replaced by hooks that answer from the
// fixture's fields. A test sets m_savePath or m_insertDate before the command that would ask;
// while they are empty the hooks answer Cancel.
class CreateReportDlgTest : public ::testing::Test
{
protected:
    CreateReportDlgTest()
    {
        m_app.OpenProgramProfile();
        // The hook is static in the editor class, so one setting serves every editor of the test.
        // An empty m_savePath means the user cancels, otherwise the path is handed back as if it
        // had been picked.
        CCreateReportDlg::SetSaveFileNamePrompt([this](QWidget*, CString& path) {
            if (m_savePath.isEmpty())
                return IDCANCEL;
            path = CString(m_savePath);
            return IDOK;
        });
        // Writes into the dialog object the same fields that its OK button fills, without showing
        // it, so OnInsertMeeting reads them as after a real choice. The excluded columns are
        // column numbers of the rota, not positions in the dialog's list.
        CCreateReportDlg::SetInsertMeetingRunner([this](CInsertMeetingDlg& dialog) -> INT_PTR {
            if (!m_insertDate.has_value())
                return IDCANCEL;
            dialog.m_date = *m_insertDate;
            dialog.m_bRecurrence = m_insertRecurrence;
            dialog.m_excludedColumns = m_insertExcluded;
            return IDOK;
        });
    }
    // The editors go first, while the application object and the hooks still exist. The hooks
    // capture this fixture and are static, so leaving them set would let the next test call into a
    // destroyed object.
    ~CreateReportDlgTest() override
    {
        m_editors.clear();
        CCreateReportDlg::SetSaveFileNamePrompt(nullptr);
        CCreateReportDlg::SetInsertMeetingRunner(nullptr);
    }

    // The range is set before Create, which builds the rota from it. The vector holds pointers, so
    // the returned reference stays valid when further editors are added, and a test can keep two
    // open side by side.
    CCreateReportDlg& NewEditor(const COleDateTime& start, const COleDateTime& end)
    {
        auto editor = std::make_unique<CCreateReportDlg>();
        editor->SetDateRange(start, end);
        editor->Create();
        m_editors.push_back(std::move(editor));
        return *m_editors.back();
    }

    // The file is read during Create, so everything the editor should find in the database or the
    // profile must be in place before this call. The second argument is the same for every path,
    // whatever the file's own name.
    CCreateReportDlg& OpenEditor(const QString& path)
    {
        auto editor = std::make_unique<CCreateReportDlg>();
        editor->SetReportFile(CString(path), CString(u"rota.tmbl"));
        editor->Create();
        m_editors.push_back(std::move(editor));
        return *m_editors.back();
    }

    // Puts an all-day event into the application's event map. A rota takes it over when its editor
    // is created, while the status text looks it up each time it is shown, so the moment of the
    // call decides what a test checks.
    void AddDatabaseEvent(const COleDateTime& date, const char16_t* description)
    {
        SpecialEventInfo info;
        info.EventDate = date;
        info.Description = description;
        info.Location = u"Hall";
        info.AllDay = true;
        info.SetReminder = 1;
        info.ReminderUnit = 2;
        info.ReminderInterval = 1;
        // Replaces the meeting on the duty rota (records that do not say so do that anyway).
        [](auto& event) {
            // The lambda is generic so that the requires test depends on a template parameter.
            // With a record type without the field the branch is then dropped; in an ordinary
            // function the same line would not compile.
            if constexpr (requires { event.TMBLEventType; })
                event.TMBLEventType = 1;
        }(info);
        // The key is the date as text, for example 2025-02-11, so a second event on the same day
        // replaces the first.
        m_app.m_mapSpecialEvents[date.Format(u"%Y-%m-%d")] = info;
    }

    CHalvornApp m_app;
    QTemporaryDir m_dir;
    QString m_savePath;
    // No value means that the Insert Meeting dialog is cancelled, which is the state each test
    // starts in.
    std::optional<COleDateTime> m_insertDate;
    int m_insertRecurrence = 0;
    std::vector<int> m_insertExcluded;
    std::vector<std::unique_ptr<CCreateReportDlg>> m_editors;
};

// Takes one rota through each kind of row and edit, saves it, and opens the file in a second
// editor while the first stays open. The first rota is then the expected value for each cell, flag
// and merge of the second.
TEST_F(CreateReportDlgTest, NewRotaWithEventsAndInsertedMeetingComesBackCellByCell)
{
    ScriptedMessageBoxes boxes;
    AddDatabaseEvent(Day(2025, 2, 11), u"Circuit Visit");
    CCreateReportDlg& editor = NewEditor(Day(2025, 1, 1), Day(2025, 3, 31));
    CDutyRota& rota = editor.GetRota();
    EXPECT_FALSE(rota.IsModified());
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Assignments Editor [Untitled]"));
    // The circuit visit on a Tuesday without a meeting has its own, merged row.
    int visit = -1;
    // Row 0 holds the headings and the notes row lies behind GetDataRowEnd, so the loop sees only
    // dated rows. The key is year, month and day as one number: 2025 * 10000 + 2 * 100 + 11 =
    // 20250211.
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        if (rota.GetRowDateKey(r) == 20250211)
            visit = r;
    }
    ASSERT_GT(visit, 0);
    EXPECT_EQ(rota.GetRowKind(visit), RowSpecialEvent);
    // Asking from column 2 and getting 1 as the first column shows that the cell lies inside a
    // merge which leaves column 0, the date, on its own.
    EXPECT_EQ(editor.GetGrid()->GetModel()->GetMergedRange(visit, 2).minCol, 1);

    // Insert Meeting on a Friday, with the first duty left out.
    m_insertDate = Day(2025, 1, 17);
    m_insertExcluded = {1};
    editor.OnInsertMeeting();
    int friday = -1;
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        if (rota.GetRowDateKey(r) == 20250117)
            friday = r;
    }
    ASSERT_GT(friday, 0);
    EXPECT_EQ(rota.GetRowKind(friday), RowOtherMeeting);
    EXPECT_TRUE(editor.GetGrid()->GetItemState(friday, 1) & GVIS_READONLY);
    EXPECT_EQ(editor.GetGrid()->GetFocusCell(), (CCellID{friday, 1}));

    // Names typed into cells reach the rota.
    CGridModel* model = editor.GetGrid()->GetModel();
    // UserSetText is the model's way in for typed text. Setting the rota directly would not show
    // that an edit in the grid reaches the rota and marks it as changed.
    ASSERT_TRUE(model->UserSetText(1, 1, CString(u"Al")));
    ASSERT_TRUE(model->UserSetText(2, 1, CString(u"Bo")));
    EXPECT_EQ(rota.GetItemText(1, 1), u"Al");
    EXPECT_TRUE(rota.IsModified());
    // The notes row's text through its dialog (a double click on the row).
    CCreateReportDlg::SetNotesDialogRunner([](CNotesDialog& dialog) -> INT_PTR {
        // A new rota starts with default notes, so an empty field here would mean that the dialog
        // was opened without the rota's text.
        EXPECT_FALSE(dialog.m_strNotes.IsEmpty());
        dialog.m_strNotes = u"Keys at the desk";
        return IDOK;
    });
    editor.OnEditNotes();
    // The hook is static and outlives this test, so it is taken out at once; otherwise later tests
    // that work in the real notes window would never see it open.
    CCreateReportDlg::SetNotesDialogRunner(nullptr);
    EXPECT_EQ(editor.GetGrid()->GetItemText(rota.GetRowCount() - 1, 0), u"Keys at the desk");

    // The rota has no file yet, so Save has to ask for a name and gets this path from the hook.
    // The title and the remembered folder, stored with a slash at its end, then follow from the
    // chosen path.
    m_savePath = m_dir.filePath(QStringLiteral("three-months.tmbl"));
    editor.OnFileSave();
    EXPECT_FALSE(rota.IsModified());
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Assignments Editor [three-months.tmbl]"));
    EXPECT_EQ(m_app.GetProfileString(m_app.GetScheduleTypeSection(CString(u"Options")), u"TMBL_Path"),
              CString(m_dir.path() + QLatin1Char('/')));

    CCreateReportDlg& reopened = OpenEditor(m_savePath);
    const CDutyRota& again = reopened.GetRota();
    // The sizes must agree before the loops start, because both rotas are read with the row and
    // column numbers of the first.
    ASSERT_EQ(again.GetRowCount(), rota.GetRowCount());
    ASSERT_EQ(again.GetColumnCount(), rota.GetColumnCount());
    for (int r = 0; r < rota.GetRowCount(); ++r) {
        for (int c = 0; c < rota.GetColumnCount(); ++c) {
            EXPECT_EQ(again.GetItemText(r, c), rota.GetItemText(r, c)) << r << "," << c;
            EXPECT_EQ(again.GetItemData(r, c), rota.GetItemData(r, c)) << r << "," << c;
            // The read-only flag carries the duty left out of the Friday meeting, and the merge
            // start below carries the event's joined row. Neither shows in the text, so comparing
            // the texts alone would not notice their loss.
            EXPECT_EQ(again.IsReadOnly(r, c), rota.IsReadOnly(r, c)) << r << "," << c;
        }
        EXPECT_EQ(again.GetMergeStart(r), rota.GetMergeStart(r)) << r;
    }
    for (int c = 0; c < rota.GetColumnCount(); ++c)
        EXPECT_EQ(again.IsColumnHidden(c), rota.IsColumnHidden(c)) << c;
    EXPECT_EQ(again.GetNotesText(), u"Keys at the desk");
    EXPECT_FALSE(again.IsModified());
    // The database still holds the same Circuit Visit that was saved with the rota, so opening
    // finds nothing to take over. A difference here would also mark the reopened rota as changed.
    EXPECT_TRUE(reopened.GetChangedSpecialEvents().empty());
    // The save asks only whether the history is to be updated.
    EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("Update assignment history?")});
}

// Notes typed on two lines in the notes window show on two lines in the grid's notes row, which is
// as high as two lines plus its margin, and print with "<br/>"; notes of an older file with bare
// LFs show and print the same, and OK on them unchanged changes nothing.
TEST_F(CreateReportDlgTest, TwoLineNotesShowAndPrintOnTwoLines)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& editor = NewEditor(Day(2025, 1, 1), Day(2025, 1, 31));
    CDutyRota& rota = editor.GetRota();
    ASSERT_TRUE(rota.m_bNotesRow);
    const int notesRow = rota.GetRowCount() - 1;
    CGridCtrl* grid = editor.GetGrid();
    const int line = grid->fontMetrics().lineSpacing();
    const auto printed = [&editor] {
        tinyxml2::XMLDocument document;
        auto* root = document.NewElement("TMBLScheduleData");
        document.InsertEndChild(root);
        ReportStyleSettings settings;
        LoadReportSettings(settings);
        WriteScheduleXml(document, root, settings, editor.GetReports()->MakeReportInput(), CString(), nullptr);
        const auto* note = root->FirstChildElement("Schedule")->FirstChildElement("Note");
        return std::string(note && note->GetText() ? note->GetText() : "<none>");
    };

    TypeNotesWhenShown({QStringLiteral("Line A"), QStringLiteral("Line B")});
    editor.OnEditNotes();
    // One text has three forms: CR LF in the rota, a bare LF in the grid cell and "<br/>" in
    // print.
    EXPECT_EQ(rota.GetNotesText(), u"Line A\r\nLine B");
    EXPECT_EQ(grid->GetItemText(notesRow, 0), u"Line A\nLine B");
    // The 10 is the row's margin. With a line spacing of 16 the height must be at least 42 and
    // below 58, so a row of one line or of three fails.
    EXPECT_GE(grid->rowHeight(notesRow), 2 * line + 10);
    EXPECT_LT(grid->rowHeight(notesRow), 3 * line + 10);
    EXPECT_EQ(printed(), "Line A<br/>Line B");

    // The tags must vanish in the grid but reach the print. The text is set on the rota and not
    // through a command, so the grid shows it only after RefreshGrid.
    rota.SetNotesText(CString(u"Line A\nLine <b>B</b>"));
    // The flag is cleared here so that the last check speaks only of the OK that follows. The edit
    // field may hold other line ends than the rota, and that alone must not count as a change.
    rota.SetModified(false);
    editor.RefreshGrid();
    EXPECT_EQ(grid->GetItemText(notesRow, 0), u"Line A\nLine B");
    EXPECT_GE(grid->rowHeight(notesRow), 2 * line + 10);
    EXPECT_EQ(printed(), "Line A<br/>Line <b>B</b>");
    WhenModalShown([](QWidget* w) { static_cast<CNotesDialog*>(w)->OnCommand(IDOK); });
    editor.OnEditNotes();
    EXPECT_FALSE(rota.IsModified());
}

// Notes wider than the grid break between words: the notes row paints them on as many lines as
// it was made high for, none cut off.
TEST_F(CreateReportDlgTest, LongNotesWrapOnTheLinesOfTheirRow)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& editor = NewEditor(Day(2025, 1, 1), Day(2025, 1, 31));
    const int notesRow = editor.GetRota().GetRowCount() - 1;
    CGridCtrl* grid = editor.GetGrid();
    // Wide enough for every column: the notes row is whole in view.
    editor.resize(2400, 700);
    // The new size reaches the grid through later layout events. Measuring before then would
    // choose the number of words for the old width, and part of the cell might lie outside the
    // picture taken below.
    ASSERT_TRUE(test_support::WaitUntil(
        [&] { return grid->GetCellRect(notesRow, 0).right() < grid->viewport()->width(); },
        QStringLiteral("the grid to take the window's width")));
    QStringList words;
    // Words are added until the text is two and a half times as wide as the view, which needs
    // three lines. With a view of 2000 pixels the loop stops at 5000 or just above, well away from
    // the limits of two and three full lines.
    while (grid->fontMetrics().horizontalAdvance(words.join(u' ')) < 5 * grid->viewport()->width() / 2)
        words << (words.size() % 2 ? QStringLiteral("Bring") : QStringLiteral("keys"));
    const QString notes = words.join(u' ');
    TypeNotesWhenShown({notes});
    editor.OnEditNotes();
    ASSERT_EQ(editor.GetRota().GetNotesText(), CString(notes));
    // Turns the height back into lines: with a spacing of 16, a row of 58 gives (58 - 10) / 16 =
    // 3.
    const int lines = (grid->rowHeight(notesRow) - 10) / grid->fontMetrics().lineSpacing();
    EXPECT_EQ(lines, 3) << "the row grows for the notes";

    // The rows of pixels that carry text, grouped into the lines the cell paints.
    const QRect cell = grid->GetCellRect(notesRow, 0).adjusted(2, 2, -2, -2);
    const QImage image = grid->viewport()->grab(cell).toImage();
    // The corner pixel serves as the background, which holds because no text is painted that close
    // to the edge. Comparing with it keeps the test independent of the look's colours.
    const int background = qGray(image.pixel(0, 0));
    int painted = 0;
    bool inLine = false;
    // A line of text is counted where a row with ink follows one without: blank, ink, ink, blank,
    // ink gives two. This needs at least one blank pixel row between lines. The limit of 60 grey
    // levels passes over the faint edges of smoothed letters.
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = std::abs(qGray(image.pixel(x, y)) - background) > 60;
        painted += ink && !inLine ? 1 : 0;
        inLine = ink;
    }
    EXPECT_EQ(painted, lines);
}

TEST_F(CreateReportDlgTest, OpenedRotaTakesOverNewDatabaseEventsAndSaysSo)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& first = NewEditor(Day(2025, 1, 1), Day(2025, 1, 31));
    m_savePath = m_dir.filePath(QStringLiteral("january.tmbl"));
    first.OnFileSaveAs();
    // The event enters the database after the save, so the file does not know it and only opening
    // can bring it in. Row 2 supplies a date that surely has a row in the saved rota.
    AddDatabaseEvent(first.GetRota().GetRowDate(2), u"Assembly");
    CCreateReportDlg& editor = OpenEditor(m_savePath);
    EXPECT_EQ(editor.GetRota().GetRowKind(2), RowSpecialEvent);
    EXPECT_TRUE(editor.GetRota().IsModified());
    ASSERT_EQ(editor.GetChangedSpecialEvents().size(), 1u);
    // Delivers what opening has posted, so that a message queued behind the creation is counted
    // too. The first recorded question belongs to the save of the other editor.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.asked.size(), 2);
    EXPECT_EQ(boxes.asked[0], QStringLiteral("Update assignment history?")) << "the save";
    EXPECT_TRUE(boxes.asked[1].contains(QStringLiteral(": Assembly")));
}

TEST_F(CreateReportDlgTest, OlderDocumentsEventsTakeTheGeneralCalendarOptions)
{
    // Older files keep no event records: the editor rebuilds them with the calendar options of the
    // general section, whose reminder unit is days when never set. The schedule type's own section
    // holds other values that must not be taken.
    const QString path = m_dir.filePath(QStringLiteral("legacy.tmbl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test_support::LoadHexFixture(QStringLiteral("duty-rota/legacy-13.hex")));
    file.close();
    // The reminder unit is left unset on purpose, so the general section yields 0, 3 and the
    // default unit 2. The type's section gets 1, 5 and 1, which differ in each value, so one
    // option read from the wrong section is enough to fail.
    m_app.WriteProfileInt(u"Options", u"GoogleSetReminder", 0);
    m_app.WriteProfileInt(u"Options", u"GoogleReminderInterval", 3);
    m_app.SetActiveScheduleType(2);
    const CString typeSection = m_app.GetScheduleTypeSection(CString(u"Options"));
    // If both names were the same, the writes below would overwrite the general values and the
    // test could not tell the sections apart.
    ASSERT_NE(typeSection, CString(u"Options"));
    m_app.WriteProfileInt(typeSection, u"GoogleSetReminder", 1);
    m_app.WriteProfileInt(typeSection, u"GoogleReminderInterval", 5);
    m_app.WriteProfileInt(typeSection, u"GoogleReminderUnit", 1);

    CCreateReportDlg& editor = OpenEditor(path);
    // The editor keeps the path only after a successful load, so an empty path is the sign of
    // failure, and the load error says why.
    ASSERT_FALSE(editor.m_strFilePath.IsEmpty()) << editor.GetLoadError().ToStdString();
    const auto& events = editor.GetRota().m_mapSpecialEvents;
    // The rota keys its events by the date as a number, unlike the application's map, which uses
    // text.
    ASSERT_EQ(events.count(20250112), 1u);
    const CSpecialEvent& event = events.at(20250112);
    EXPECT_EQ(event.m_strDescription, u"Assembly");
    EXPECT_EQ(event.m_nReminderUnit, 2);
    EXPECT_EQ(event.m_nReminderInterval, 3);
    EXPECT_EQ(event.m_bSetReminder, 0);
}

TEST_F(CreateReportDlgTest, DamagedDocumentIsReportedAndNotReplaced)
{
    ScriptedMessageBoxes boxes;
    const QString path = m_dir.filePath(QStringLiteral("damaged.tmbl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists but holds four bytes, so opening fails while reading the document and not
    // while looking for the file.
    file.write(QByteArray::fromHex("fffeff14"));
    file.close();
    CCreateReportDlg& editor = OpenEditor(path);
    ASSERT_EQ(boxes.asked.size(), 1);
    // The message has come during Create, but the closing may still be queued, so posted events
    // run before the window is checked. The empty path matters most: a later save cannot then
    // write over the damaged file.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(editor.m_strFilePath.IsEmpty());
    EXPECT_EQ(editor.GetModalResult(), IDCANCEL);
}

// The grid's rows keep their heights by position: meetings inserted weekly (the notes row moving
// down past the old notes row's place) and deleted again leave every meeting row one line high and
// the notes row as high as its two lines.
TEST_F(CreateReportDlgTest, InsertedAndDeletedMeetingsKeepOneLineRows)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& editor = NewEditor(Day(2025, 1, 1), Day(2025, 1, 31));
    CDutyRota& rota = editor.GetRota();
    ASSERT_TRUE(rota.m_bNotesRow);
    CGridCtrl* grid = editor.GetGrid();
    // Two lines make the notes row higher than a meeting row. With equal heights, one left behind
    // at the old position would go unnoticed.
    rota.SetNotesText(CString(u"Line A\r\nLine B"));
    editor.RefreshGrid();
    const int line = grid->rowHeight(1);
    const int notesHeight = grid->rowHeight(rota.GetRowCount() - 1);
    ASSERT_GT(notesHeight, line);
    // The notes row is worked out anew on each call, because inserting and deleting move it. Row 0
    // is left out since the heading has a height of its own.
    const auto expectOneLineRows = [&](const char* when) {
        const int notes = rota.GetRowCount() - 1;
        for (int r = 1; r < notes; ++r)
            EXPECT_EQ(grid->rowHeight(r), line) << when << ", row " << r << " of " << notes;
        EXPECT_EQ(grid->rowHeight(notes), notesHeight) << when;
    };

    const int rows = rota.GetRowCount();
    // 3 January 2025 is a Friday and recurrence 1 repeats it weekly, so the dates up to the end of
    // the month are the 3rd, 10th, 17th, 24th and 31st. More than one new row is required, so that
    // the notes row moves past its old place.
    m_insertDate = Day(2025, 1, 3);
    m_insertRecurrence = 1;
    editor.OnInsertMeeting();
    ASSERT_GT(rota.GetRowCount(), rows + 1);
    expectOneLineRows("after inserting");

    // Each deletion asks once and uses one answer. The command works on the focus row, and the
    // focus stays at row 1, so the second call deletes the meeting that has moved up.
    boxes.answers = {IDYES, IDYES};
    grid->SetFocusCell(1, 1);
    editor.OnDeleteMeeting();
    editor.OnDeleteMeeting();
    expectOneLineRows("after deleting");
}

// While a menu of the editor is open and an item with a prompt is under the keyboard, the status
// bar keeps its panes where they are, pane 0 included.
TEST_F(CreateReportDlgTest, OpenMenuLeavesTheStatusBarPanesInPlace)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& editor = NewEditor(Day(2025, 1, 1), Day(2025, 1, 31));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    CStatusBar* bar = editor.GetStatusBar();
    ASSERT_NE(bar, nullptr);
    // The places are noted before the menu opens. Qt's status bar hides its ordinary widgets while
    // a temporary message shows, so a menu prompt sent there would make the panes vanish or move.
    std::vector<QRect> places;
    for (int i = 0; i < bar->GetCount(); ++i)
        places.push_back(bar->GetPane(i)->geometry());
    ASSERT_TRUE(bar->GetPane(0)->isVisible());

    QMenuBar* menuBar = editor.GetMenu();
    ASSERT_NE(menuBar, nullptr);
    QMenu* menu = menuBar->actions().at(0)->menu();
    ASSERT_NE(menu, nullptr);
    // The menu is opened with a real click and walked with keys, because Qt sends out an item's
    // status tip when the item becomes active in an open menu.
    QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(menuBar->actions().at(0)).center());
    ASSERT_TRUE(test_support::WaitUntil([&] { return menu->isVisible(); }, QStringLiteral("the menu to open")));
    QAction* prompted = nullptr;
    // At most one key press per entry, so a menu without any prompt ends the loop and fails at the
    // check below instead of running on.
    for (int step = 0; step < menu->actions().size() && !prompted; ++step) {
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
        if (menu->activeAction() && !menu->activeAction()->statusTip().isEmpty())
            prompted = menu->activeAction();
    }
    ASSERT_NE(prompted, nullptr) << "an item with a prompt";
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->currentMessage().isEmpty()) << bar->currentMessage().toStdString();
    EXPECT_TRUE(bar->GetPane(0)->isVisible());
    for (int i = 0; i < bar->GetCount(); ++i)
        EXPECT_EQ(bar->GetPane(i)->geometry(), places[static_cast<size_t>(i)]) << "pane " << i;
    menu->close();
}

TEST_F(CreateReportDlgTest, MeetingCommandsOfTheContextMenu)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& editor = NewEditor(Day(2025, 1, 1), Day(2025, 1, 31));
    CDutyRota& rota = editor.GetRota();
    const int rows = rota.GetRowCount();
    const int notes = rows - 1;
    // Builds a fresh menu for each question, because the enabled state is fixed for the row when
    // the menu is built. The result -1 tells an item that is not there from one that is greyed,
    // which gives 0.
    auto enabled = [&](int row, UINT id) {
        std::unique_ptr<QMenu> menu(editor.BuildContextMenu(row, 1));
        for (QAction* action : menu->actions()) {
            if (action->data().toUInt() == id)
                return action->isEnabled() ? 1 : 0;
        }
        return -1;
    };
    EXPECT_EQ(enabled(1, 32802), 1);
    EXPECT_EQ(enabled(1, 32777), 0);
    EXPECT_EQ(enabled(notes, 32802), 0);

    // Delete asks first; No keeps the row.
    editor.GetGrid()->SetFocusCell(1, 1);
    boxes.answers = {IDNO, IDYES};
    editor.OnDeleteMeeting();
    EXPECT_EQ(rota.GetRowCount(), rows);
    editor.OnDeleteMeeting();
    EXPECT_EQ(rota.GetRowCount(), rows - 1);
    ASSERT_EQ(boxes.asked.size(), 2);
    EXPECT_TRUE(boxes.asked[0].startsWith(QStringLiteral("Are you sure you want to delete the meeting on")));

    // Remove Special Event on an event row gives the weekday's meeting back and drops the event
    // from the database.
    AddDatabaseEvent(rota.GetRowDate(1), u"Visit");
    // The event is set on the rota itself, past the editor's commands, so the grid must be
    // refreshed before the menu and the merged cells can agree with it.
    rota.SetSpecialEvent(1, CSpecialEvent(), true);
    editor.RefreshGrid();
    EXPECT_EQ(enabled(1, 32777), 1);
    EXPECT_EQ(enabled(1, 32802), 0);
    // Column 2 lies inside the event's merged cell. The command goes by the focus row, so any
    // column of the event must do.
    editor.GetGrid()->SetFocusCell(1, 2);
    editor.OnRemoveSpecialEvent();
    EXPECT_NE(rota.GetRowKind(1), RowSpecialEvent);
    EXPECT_TRUE(m_app.m_mapSpecialEvents.empty());
    // A span of one column shows that the merge went with the event; otherwise the duties of the
    // returned meeting would stay hidden under it.
    EXPECT_EQ(editor.GetGrid()->GetModel()->GetMergedRange(1, 2).ColSpan(), 1);
    EXPECT_EQ(editor.GetStatusBar()->GetPaneText(0), rota.GetItemText(1, 0));
}

// The status bar shows the focus row as the last command left it: the notes emptied by Edit Notes,
// the meeting that took the place of a deleted one.
TEST_F(CreateReportDlgTest, StatusBarFollowsTheCommandsThatChangeItsRow)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& editor = NewEditor(Day(2025, 1, 1), Day(2025, 1, 31));
    editor.resize(1100, 640);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    CDutyRota& rota = editor.GetRota();
    CGridCtrl* grid = editor.GetGrid();
    const CStatusBar* status = editor.GetStatusBar();
    const int notesRow = rota.GetRowCount() - 1;
    ASSERT_TRUE(rota.IsNotesRow(notesRow));
    ASSERT_FALSE(rota.GetNotesText().IsEmpty()) << "a new rota starts with the default notes";

    // Set before the menu item is chosen, since the choice opens the notes window and does not
    // return until it closes.
    WhenModalShown([](QWidget* w) {
        auto* notes = dynamic_cast<CNotesDialog*>(w);
        ASSERT_NE(notes, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(notes));
        QWidget* text = notes->GetDlgItem(IDC_NOTES_TEXT);
        text->setFocus();
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        // Selecting alone removes nothing; Delete is what leaves the field empty before OK takes
        // it over.
        QTest::keyClick(text, Qt::Key_Delete);
        QTest::mouseClick(notes->GetDlgItem(IDOK), Qt::LeftButton);
    });
    // Going through the cell's menu also moves the focus to the notes row, and that row is the one
    // whose text the status bar has to follow.
    ASSERT_TRUE(rota_test::ChooseFromCellMenu(grid, notesRow, 1, QStringLiteral("Edit Notes")));
    EXPECT_TRUE(rota.GetNotesText().IsEmpty());
    EXPECT_EQ(grid->GetFocusCell().row, notesRow);
    EXPECT_EQ(status->GetPaneText(0).ToQString().toStdString(), "") << "the notes are gone";

    // Kept before the deletion: the meeting in row 2 moves up to row 1. The focus row number does
    // not change, so a status bar that reacts only to a moved focus would go on showing the
    // deleted meeting.
    const CString second = rota.GetItemText(2, 0);
    boxes.answers = {IDYES};
    ASSERT_TRUE(rota_test::ChooseFromCellMenu(grid, 1, 1, QStringLiteral("Delete Meeting")));
    ASSERT_EQ(rota.GetItemText(1, 0), second);
    EXPECT_EQ(grid->GetFocusCell().row, 1);
    EXPECT_EQ(status->GetPaneText(0).ToQString().toStdString(), second.ToQString().toStdString())
        << "the meeting now in the focus row";
    editor.hide();
}

TEST_F(CreateReportDlgTest, StatusBarSaysWhatEachRowIs)
{
    CCreateReportDlg& editor = NewEditor(Day(2025, 1, 1), Day(2025, 1, 31));
    CDutyRota& rota = editor.GetRota();
    // Rows 1 and 2 must both be meetings, because row 2 is given each kind in turn below.
    ASSERT_GE(rota.GetDataRowEnd(), 3);
    const CStatusBar* status = editor.GetStatusBar();
    editor.ShowRowStatus(0);
    EXPECT_EQ(status->GetPaneText(0), u"Date");
    EXPECT_EQ(status->GetPaneText(3), u"Meeting");
    const struct {
        int kind;
        const char16_t* text;
    } kinds[] = {
        {RowWeekendMeeting, u"Meeting: Watchtower Study"},
        {RowMidweekMeeting, u"Meeting: Our Christian Life and Ministry"},
        {RowOtherMeeting, u"Meeting: Other Meeting"},
        {RowWeeklyMeeting, u"Meeting: Weekly report mode"},
        {0, u"Meeting: Not a meeting day"},
        // An event held at the meeting that neither the database nor the document describes.
        {RowSpecialEventMeeting, u"Meeting: Special event"},
    };
    // Only the kind of the row changes and its date stays, so pane 0 must keep its text while pane
    // 3 changes. The last kind of the table remains set after the loop, and the next step builds
    // on it.
    for (const auto& [kind, text] : kinds) {
        rota.SetRowKind(2, kind);
        editor.ShowRowStatus(2);
        EXPECT_EQ(status->GetPaneText(3), text) << kind;
        EXPECT_EQ(status->GetPaneText(0), rota.GetItemText(2, 0)) << kind;
    }
    // The row is still an event held at the meeting. With a database record for its date the
    // status now names the event, without the editor being opened again.
    AddDatabaseEvent(rota.GetRowDate(2), u"Visit");
    editor.ShowRowStatus(2);
    EXPECT_EQ(status->GetPaneText(3), u"Meeting: Special Event - Visit");
    editor.ShowRowStatus(rota.GetRowCount() - 1);
    EXPECT_EQ(status->GetPaneText(3), u"Meeting: Schedule Notes");
}

// Two days without a meeting day give only the notes row: the columns still fit their headings
// into the window, not the notes text, which spans them all.
TEST_F(CreateReportDlgTest, RotaWithoutMeetingRowsFitsItsColumnsToTheirHeadings)
{
    // 14 and 15 December 2026 are a Monday and a Tuesday. With no dated row, the notes come
    // straight after the headings in row 1.
    CCreateReportDlg& editor = NewEditor(Day(2026, 12, 14), Day(2026, 12, 15));
    const CDutyRota& rota = editor.GetRota();
    ASSERT_EQ(rota.GetDataRowEnd(), 1);
    ASSERT_TRUE(rota.m_bNotesRow);
    ASSERT_FALSE(rota.GetItemText(1, 0).IsEmpty()) << "the notes row holds its text";
    editor.resize(1000, 600);
    editor.show();
    QApplication::processEvents();
    CGridCtrl* grid = editor.GetGrid();
    const QFontMetrics metrics = grid->fontMetrics();
    int total = 0;
    int least = 0;
    for (int c = 0; c < rota.GetColumnCount(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0)
            continue;
        total += grid->columnWidth(c);
        // The least width of a column is its heading plus 18 pixels, but not below 64, plus 1 for
        // the line. A heading 100 pixels wide gives 119, one of 30 gives 65.
        least += std::max(metrics.horizontalAdvance(rota.GetItemText(0, c).ToQString()) + 18, 64) + 1;
    }
    EXPECT_GT(total, 0);
    // The columns may fill the view, with one pixel of tolerance for each, or exceed it only as
    // far as the headings demand. A column sized to the long notes text would break this limit.
    EXPECT_LE(total, std::max(least, grid->viewport()->width() + rota.GetColumnCount()));
}

// Every item of the grid's context menu has its picture, faded where the item is unavailable: on
// a meeting row without a selection, and on the notes row, where other items are greyed.
TEST_F(CreateReportDlgTest, ContextMenuItemsHavePicturesFadedWhenUnavailable)
{
    CCreateReportDlg::SetSpecialEventPrompt([](QWidget*, const COleDateTime&, RotaDatabaseEvent&) { return false; });
    CCreateReportDlg& editor = NewEditor(Day(2025, 1, 1), Day(2025, 1, 31));
    const CDutyRota& rota = editor.GetRota();
    ASSERT_TRUE(rota.m_bNotesRow);
    // Maps each command to its bitmap resource. It has 13 entries, the number that must be found
    // in both menus below.
    const std::map<UINT, WORD> pictures = {
        {32775, 20246}, {32802, 20245}, {32776, 20277}, {32798, 20295}, {32799, 20249}, {32801, 20251}, {32800, 20250},
        {32884, 20234}, {33607, 20221}, {33608, 20259}, {33609, 20271}, {32882, 20223}, {32883, 20224},
    };
    // Builds the picture from the resource with the program's own colouring. Converting both sides
    // to the same format matters, because images of different formats never compare as equal.
    const auto expected = [](WORD bitmap, bool faded) {
        QImage image = LoadBitmapResource(bitmap);
        ApplyMenuBackgroundToBitmap(image);
        if (faded)
            RecolourBitmapBackground(image, RecolourMode::Blend, GetMenuBackgroundColour());
        return image.convertToFormat(QImage::Format_RGB32);
    };
    for (const int row : {1, rota.GetRowCount() - 1}) {
        std::unique_ptr<QMenu> menu(editor.BuildContextMenu(row, 1));
        int pictured = 0;
        int faded = 0;
        for (const QAction* action : menu->actions()) {
            // Entries without a listed command, such as separators, are passed over; the count at
            // the end makes sure that no listed item was lost this way.
            const auto it = pictures.find(action->data().toUInt());
            if (it == pictures.end())
                continue;
            const std::string what = "row " + std::to_string(row) + ", " + action->text().toStdString();
            ASSERT_FALSE(action->icon().isNull()) << what;
            const QImage shown = action->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_RGB32);
            // Checked both ways: the picture must match the item's state and differ from that of
            // the opposite state. Without the second check an icon whose fading changes nothing
            // would pass.
            EXPECT_EQ(shown, expected(it->second, !action->isEnabled())) << what;
            EXPECT_NE(shown, expected(it->second, action->isEnabled())) << what;
            ++pictured;
            faded += action->isEnabled() ? 0 : 1;
        }
        EXPECT_EQ(pictured, 13) << "row " << row;
        EXPECT_GE(faded, 3) << "row " << row;
    }
    // The prompt is static, so it would otherwise stay in force for the tests that follow.
    CCreateReportDlg::SetSpecialEventPrompt(nullptr);
}

TEST_F(CreateReportDlgTest, ClosingWithChangesAsksAndKeepsTheWindowWhenTold)
{
    CCreateReportDlg& editor = NewEditor(Day(2025, 1, 1), Day(2025, 1, 31));
    editor.show();
    {
        ScriptedMessageBoxes boxes;
        editor.GetRota().SetItemText(1, 1, u"Al");
        // Yes, the save dialog is cancelled, then No to closing unsaved: the window stays.
        boxes.answers = {IDYES, IDNO};
        // sendEvent delivers at once and leaves the event with the caller, so the result can be
        // checked on the next line and the same key event can be sent again.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(editor.GetGrid(), &escape);
        // Two questions, because m_savePath is empty: Yes leads to the save prompt, which cancels,
        // and the editor then asks about closing without saving.
        EXPECT_EQ(boxes.asked.size(), 2);
        EXPECT_TRUE(editor.isVisible());
        // Cancel at the first question keeps it too.
        boxes.answers = {IDCANCEL};
        QApplication::sendEvent(editor.GetGrid(), &escape);
        EXPECT_TRUE(editor.isVisible());
        // No closes without saving.
        boxes.answers = {IDNO};
        QApplication::sendEvent(editor.GetGrid(), &escape);
        EXPECT_FALSE(editor.isVisible());
    }
    // Unmodified: Enter does nothing, Escape closes without a question.
    CCreateReportDlg& clean = NewEditor(Day(2025, 1, 1), Day(2025, 1, 31));
    clean.show();
    // The earlier recorder ended with its block, so this one holds only what the second editor
    // asks, which must be nothing.
    ScriptedMessageBoxes none;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(clean.GetGrid(), &enter);
    EXPECT_TRUE(clean.isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(clean.GetGrid(), &escape);
    EXPECT_FALSE(clean.isVisible());
    EXPECT_TRUE(none.asked.isEmpty());
}

TEST_F(CreateReportDlgTest, HiddenEditorNeverShowsAndAnswersTheDateQuery)
{
    auto editor = std::make_unique<CCreateReportDlg>();
    // Set before Create, so the window is hidden from its first moment and even an explicit show
    // leaves it so.
    editor->m_bHidden = TRUE;
    editor->SetDateRange(Day(2024, 5, 5), Day(2024, 6, 30));
    editor->Create();
    editor->show();
    EXPECT_FALSE(editor->isVisible());
    COleDateTime date;
    // The first parameter chooses the date: 0 for the start of the range, 1 for its end. The call
    // returns only after the answer has been written, so a pointer to a local variable is enough.
    SendMessage(editor.get(), m_app.UWM_GET_DATE, 0, reinterpret_cast<LPARAM>(&date));
    EXPECT_EQ(date, Day(2024, 5, 5));
    SendMessage(editor.get(), m_app.UWM_GET_DATE, 1, reinterpret_cast<LPARAM>(&date));
    EXPECT_EQ(date, Day(2024, 6, 30));
    // This editor is not in m_editors, so the test ends it itself.
    editor->DestroyWindow();
}

TEST_F(CreateReportDlgTest, InsertMeetingDialogOffersShownDutiesAndRefusesTakenDates)
{
    // The dialog needs only a rota, no editor. The rota is declared first and so outlives the
    // dialog, which keeps a pointer to it.
    CDutyRota rota;
    rota.m_dtStart = Day(2025, 1, 1);
    rota.m_dtEnd = Day(2025, 1, 31);
    // The switch must be set before the schedule is built, which then hides the column that the
    // list has to leave out.
    rota.m_bExcludePlatformColumn = 1;
    rota.BuildNewSchedule();
    CInsertMeetingDlg dialog;
    // The date of an existing row, so the first OK must be refused.
    dialog.m_date = rota.GetRowDate(1);
    dialog.m_pGrid = &rota;
    ASSERT_TRUE(dialog.Create());
    auto* list = dialog.GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_INSERT_ASSIGNMENTS);
    ASSERT_NE(list, nullptr);
    int shown = 0;
    // Counts the columns in view from 1, because column 0 is the date and no duty.
    for (int c = 1; c < rota.GetColumnCount(); ++c)
        shown += rota.IsColumnHidden(c) ? 0 : 1;
    ASSERT_EQ(list->GetCount(), shown);
    for (int i = 0; i < list->GetCount(); ++i) {
        EXPECT_NE(list->GetText(i), u"Platform");
        if (i > 0) {
            EXPECT_LE(list->GetText(i - 1).CollateNoCase(list->GetText(i)), 0) << "sorted";
        }
        // The list is sorted by name, so a position in it says nothing about the column. Each item
        // carries its column number as data, and the heading of that column must be the item's
        // text.
        EXPECT_EQ(rota.GetItemText(0, static_cast<int>(list->GetItemData(i))), list->GetText(i));
    }
    EXPECT_EQ(dialog.m_existingDateKeys.size(), static_cast<size_t>(rota.GetRowCount() - 1));

    ScriptedMessageBoxes boxes;
    dialog.OnCommand(IDOK);
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_TRUE(boxes.asked[0].startsWith(QStringLiteral("The date ")));
    EXPECT_TRUE(dialog.isVisible() || dialog.GetModalResult() != IDOK);

    auto* picker = dialog.GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_INSERT_DATE);
    ASSERT_NE(picker, nullptr);
    picker->SetTime(Day(2025, 1, 17));
    // A ticked duty is one to be left out of the meeting. The result must hold its column number,
    // taken from the item's data, and not the position 0.
    list->SetCheck(0, 1);
    dialog.OnCommand(IDOK);
    // Still one message in all: the free date was accepted without a question.
    EXPECT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(dialog.m_date, Day(2025, 1, 17));
    ASSERT_EQ(dialog.m_excludedColumns.size(), 1u);
    EXPECT_EQ(dialog.m_excludedColumns[0], static_cast<int>(list->GetItemData(0)));
    dialog.DestroyWindow();
}

// Runs the fixture once for each look; the parameter is true for the dark one.
class CreateReportLookTest : public CreateReportDlgTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(CreateReportLookTest, EditorReadsWellInBothLooks)
{
    // Set before the editor exists, so that its windows are created in this look.
    ScopedUiLook look(GetParam());
    AddDatabaseEvent(Day(2025, 1, 14), u"Circuit Visit");
    CCreateReportDlg& editor = NewEditor(Day(2025, 1, 1), Day(2025, 2, 28));
    editor.resize(1100, 640);
    editor.show();
    QCoreApplication::processEvents();
    auto* hint = editor.GetDlgItemAs<QLabel>(IDC_REPORT_HINT);
    ASSERT_NE(hint, nullptr);
    EXPECT_LE(hint->sizeHint().width(), hint->width()) << "the hint is cut";
    const QImage image = GrabImage(&editor);
    image.save(QStringLiteral("/tmp/duty-rota-editor-%1.png").arg(GetParam() ? QStringLiteral("dark") : QStringLiteral("light")));
    // The grid's cells take the look's base colour.
    CGridCtrl* grid = editor.GetGrid();
    const QRect cell = grid->visualRect(grid->GetModel()->index(1, 2));
    // The picture covers the whole editor, so the cell's place in the grid's view is converted to
    // the editor's coordinates first.
    const QPoint inside = grid->viewport()->mapTo(&editor, cell.center() + QPoint(0, 0));
    const QColor colour = PixelAt(image, inside.x(), inside.y());
    // Lightness runs from 0 to 255. The gap between 110 and 180 makes a middling grey fail in both
    // looks.
    if (GetParam())
        EXPECT_LT(colour.lightness(), 110);
    else
        EXPECT_GT(colour.lightness(), 180);

    // The Insert Meeting dialog over it: every control inside the window, the list readable.
    CInsertMeetingDlg insert(&editor);
    insert.m_date = Day(2025, 1, 17);
    // Both the date and the rota are given before Create, which fills the controls from them.
    insert.m_pGrid = &editor.GetRota();
    ASSERT_TRUE(insert.Create());
    QCoreApplication::processEvents();
    for (int id : {IDC_INSERT_DATE, IDC_INSERT_RECURRENCE, IDC_INSERT_ASSIGNMENTS, IDOK, IDCANCEL}) {
        QWidget* control = insert.GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        // Each control's rectangle is moved into the dialog's coordinates, so controls nested in
        // other widgets are measured against the window as well.
        EXPECT_TRUE(insert.rect().contains(QRect(control->mapTo(&insert, QPoint(0, 0)), control->size()))) << id;
    }
    auto* recurrence = insert.GetDlgItemAs<QCheckBox>(IDC_INSERT_RECURRENCE);
    ASSERT_NE(recurrence, nullptr);
    EXPECT_LE(recurrence->sizeHint().width(), recurrence->width());
    const QImage dialog = GrabImage(&insert);
    dialog.save(QStringLiteral("/tmp/duty-rota-insert-%1.png").arg(GetParam() ? QStringLiteral("dark") : QStringLiteral("light")));
    // A point near the left edge at half height, in the margin beside the controls, shows the
    // dialog's own background.
    const QColor back = PixelAt(dialog, 2, dialog.height() / 2);
    if (GetParam())
        EXPECT_LT(back.lightness(), 110);
    else
        EXPECT_GT(back.lightness(), 180);
    insert.DestroyWindow();
    editor.hide();
}

INSTANTIATE_TEST_SUITE_P(Looks, CreateReportLookTest, ::testing::Values(false, true));

}  // namespace
