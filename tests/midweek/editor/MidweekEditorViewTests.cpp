// The midweek editor's view side offscreen: menu pictures, the status bar and its selectors, week
// steps with the week's reminder, the option toggles, form helpers and the Script Builder command.
#include "ui/EditTextDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/editor/core/WeekReminders.h"
#include "midweek/editor/MidweekEditorReports.h"
#include "midweek/reports/core/PreviewTabs.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "preview/ScriptBuilderDlg.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "resources/dialogs/TemplateEditorTemplates.h"
#include "ui/DarkModeBars.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>

#include "support/TestDates.h"

using test_support::Day;

namespace {

// A file that cannot be opened reads as empty bytes, just like an empty file, so a check that some
// text is absent also holds when there is no file.
QByteArray ReadViewTestFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper; the calling test carries on with the failure recorded.
// The file is closed on return, so the bytes are on hand for the editor's next read.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Several rounds, since handling one event may post the next, such as a layout change followed by
// a paint.
void Pump()
{
    for (int n = 0; n < 3; ++n) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Members are destroyed before the EditorOwner base, so editors left to the base would outlive
// m_app and m_dir. The destructor therefore closes them itself, while both still exist.
class MidweekEditorViewTest : public ::testing::Test, protected editor_test::EditorOwner
{
protected:
    MidweekEditorViewTest()
    {
        // Comes before the profile reads below, so that the values kept are those of the program's
        // profile.
        m_app.OpenProgramProfile();
        // The profile values these tests change go back afterwards: the other editor tests read them.
        for (const auto& [section, key] : kTouchedValues)
            m_saved.push_back(m_app.GetProfileInt(section, key, -1));
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false;
        // Each test has its own temporary folder, so it starts without a reminders file unless it
        // writes one.
        CChristianLifeMinistryEditorDlg::s_strRemindersPath = CString(m_dir.filePath(QStringLiteral("Reminders.XML")));
        // Takes the place of the reminder dialog. It first records the text and week key the
        // dialog was given, then plays the next queued answer: {IDOK, 0, text} means OK with that
        // text and the week left as it is. With an empty queue the dialog is cancelled.
        CChristianLifeMinistryEditorDlg::SetTextDialogRunner([this](CEditTextDlg& dialog) -> INT_PTR {
            m_shownTexts.push_back(dialog.m_strText);
            m_shownKeys.push_back(dialog.m_nWeekKey);
            if (m_textAnswers.empty())
                return IDCANCEL;
            // The entry is copied, not referred to, because pop_front() destroys it on the next
            // line while its parts are still needed.
            const auto [result, key, text] = m_textAnswers.front();
            m_textAnswers.pop_front();
            if (key != 0)
                dialog.m_nWeekKey = key;
            dialog.m_strText = text;
            return result;
        });
        // Addresses and paths are recorded instead of being opened; "select " in front marks a
        // call that asked for the item to be selected.
        CChristianLifeMinistryEditorDlg::SetDesktopOpener(
            [this](const QString& url, bool select) { m_opened << (select ? QStringLiteral("select ") : QString()) + url; });
    }
    ~MidweekEditorViewTest() override
    {
        // The editors go first: the hooks and the reminders path must stay valid for as long as an
        // editor can use them.
        CloseEditors();
        CChristianLifeMinistryEditorDlg::SetTextDialogRunner(nullptr);
        CChristianLifeMinistryEditorDlg::SetDesktopOpener(nullptr);
        CChristianLifeMinistryEditorDlg::s_strRemindersPath.Empty();
        // m_saved[n] belongs to kTouchedValues[n], as the constructor filled it in that order. -1
        // marks a value that was not there, and it goes back as an empty string, not as the number
        // -1.
        for (std::size_t n = 0; n < m_saved.size(); ++n) {
            const auto& [section, key] = kTouchedValues[n];
            if (m_saved[n] == -1)
                m_app.WriteProfileString(section, key, CString());
            else
                m_app.WriteProfileInt(section, key, m_saved[n]);
        }
    }

    // A test that changes a profile value not listed here has to put it back itself, or the change
    // stays for the tests that follow.
    static constexpr std::pair<const char16_t*, const char16_t*> kTouchedValues[] = {
        {u"Options", u"MWB_NumAssignmentSlipPerPage"}, {u"Options", u"SM_PageBreakMode"},
        {u"Options", u"MWB_IncludeNextWeeksStudentsDefault"}, {u"RORORavovu", u"MeetingEditor_DisplayScrollBars"},
        {u"Options", u"MWB_AddTimeToConcludingComments"}, {u"RORORavovu", u"LinkChairmanPrayer"}};
    std::vector<int> m_saved;

    // Hides the base class's function of the same name to let the events posted during opening run
    // before the test looks at the form.
    CChristianLifeMinistryEditorDlg& NewEditor(const COleDateTime& start, const COleDateTime& end)
    {
        CChristianLifeMinistryEditorDlg& editor = EditorOwner::NewEditor(start, end);
        Pump();
        return editor;
    }

    // Searches children at every depth and takes the first of type T with that id. A miss is
    // recorded as a failure but does not stop the test, because a function that returns a value
    // cannot use ASSERT; the caller then gets null.
    template <typename T>
    static T* Item(QWidget& parent, int id)
    {
        for (T* widget : parent.findChildren<T*>())
            if (GetControlId(widget) == id)
                return widget;
        ADD_FAILURE() << "no control " << id;
        return nullptr;
    }

    // Qt sends activated only when the user picks an entry. setCurrentIndex() alone would move the
    // selection without that signal, so it is emitted here as well.
    static void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        Pump();
    }

    // Entries that open a submenu are passed over, so the result is an action that runs a command.
    // Unlike Item, a miss gives null without recording a failure.
    static QAction* Command(CChristianLifeMinistryEditorDlg& editor, UINT id)
    {
        for (QAction* action : editor.GetMenu()->findChildren<QAction*>())
            if (GetCommandId(action) == id && !action->menu())
                return action;
        return nullptr;
    }

    QString RemindersPath() const { return CChristianLifeMinistryEditorDlg::s_strRemindersPath.ToQString(); }

    CHalvornApp m_app;
    QTemporaryDir m_dir;
    ScriptedMessageBoxes m_boxes;
    QStringList m_opened;
    // Result, week key and text for the coming dialogs, used from the front. Key 0 keeps the
    // dialog's own week. An answer must be queued before the step that brings the dialog up.
    std::deque<std::tuple<INT_PTR, int, CString>> m_textAnswers;
    std::vector<CString> m_shownTexts;
    std::vector<int> m_shownKeys;
};

TEST_F(MidweekEditorViewTest, MenuPicturesOncePerItemAlsoWhenSetAgain)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 1, 5), Day(2026, 1, 25));
    const std::size_t first = editor.GetMenuBitmaps().size();
    // The editor has set its pictures already while opening. A second call has to replace them
    // under the same keys, so the count must not grow.
    editor.SetMenuBitmaps();
    ASSERT_EQ(editor.GetMenuBitmaps().size(), first);
    for (const auto& [key, image] : editor.GetMenuBitmaps())
        EXPECT_FALSE(image.isNull()) << key;
    for (UINT id : {57603u, 32829u, 57609u, 35015u, 32887u, 35027u, 32772u, 32778u})
        EXPECT_FALSE(Command(editor, id)->icon().isNull()) << id;
    // The Export pop-up is File's twelfth entry; the Zoom pop-up is in View (the third menu).
    EXPECT_TRUE(editor.GetMenuBitmaps().count(11u * 65536u + 0u));
    // A pop-up has no command of its own to search for, so it is reached as the parent of one of
    // its entries.
    auto* zoom = qobject_cast<QMenu*>(Command(editor, 35017)->parent());
    ASSERT_NE(zoom, nullptr);
    EXPECT_FALSE(zoom->menuAction()->icon().isNull());
}

TEST_F(MidweekEditorViewTest, StatusBarPanesSelectorsAndZoomInStep)
{
    // Written before the editor is made, which reads it on opening. The stored number counts from
    // zero: 1 is shown as "Slips per Page: 2".
    m_app.WriteProfileInt(u"Options", u"MWB_NumAssignmentSlipPerPage", 1);
    SaveZoomFactor(MWB::TabEditor, 110);
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 1, 5), Day(2026, 1, 25));
    DarkModeTools::CDarkModeStatusBar* bar = editor.GetStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetCount(), 6);
    EXPECT_EQ(bar->GetPaneText(0), editor.GetSchedule().GetItem(0)->Caption);
    EXPECT_EQ(bar->GetPaneText(3), CString(u"Slips per Page: 2"));
    EXPECT_TRUE(bar->GetPaneText(4).ToQString().startsWith(QStringLiteral("Foreign-Language Group")));
    // Starts at 1 because pane 0 holds the week's caption and is not expected to have an icon.
    for (int pane = 1; pane < 6; ++pane)
        EXPECT_FALSE(bar->GetPaneIcon(pane).isNull()) << pane;

    // A saved zoom that is no preset shows first and selected; no preset is checked.
    auto* zoom = Item<QComboBox>(*bar, 7018);
    // Entry 0 shows the factor in use, and the ten presets follow it.
    ASSERT_EQ(zoom->count(), 11);
    EXPECT_EQ(zoom->itemText(0), QStringLiteral("Zoom (110%)"));
    EXPECT_EQ(zoom->currentIndex(), 0);
    // Relies on the preset ids being consecutive, running upwards from 400% to 50%.
    for (UINT id = ID_MWB_ZOOM_400; id <= ID_MWB_ZOOM_50; ++id)
        EXPECT_FALSE(Command(editor, id)->isChecked()) << id;
    // A preset: combo, check mark and the Zoom menu's caption follow, and the tab keeps it.
    editor.UpdateZoomMenu(75, false);
    // Entry 0 only reports the factor: its text changes to 75% while the selection moves on to the
    // preset's own place, 9.
    EXPECT_EQ(zoom->currentIndex(), 9);
    EXPECT_EQ(zoom->itemText(0), QStringLiteral("Zoom (75%)"));
    EXPECT_TRUE(Command(editor, 35025)->isChecked());
    EXPECT_EQ(qobject_cast<QMenu*>(Command(editor, 35025)->parent())->title(), QStringLiteral("Zoom (75%)"));
    EXPECT_EQ(GetZoomFactor(MWB::TabEditor), 75);

    // Page breaks: the chosen mode's command runs; slips per page: pane, profile.
    auto* breaks = Item<QComboBox>(*bar, 7016);
    ASSERT_EQ(breaks->count(), 5);
    EXPECT_EQ(breaks->itemText(2), QStringLiteral("Page Breaks: 2 Weeks"));
    // The entry's index is also the mode's number, so choosing entry 3 must give mode 3.
    Choose(breaks, 3);
    EXPECT_EQ(editor.m_nPageBreakMode, 3);
    EXPECT_TRUE(Command(editor, 32835)->isChecked());
    auto* slips = Item<QComboBox>(*bar, 7017);
    EXPECT_EQ(slips->currentIndex(), 1);
    // The index is one less than the number of slips: entry 3 is shown as 4 in the pane and stored
    // as 3 in the profile.
    Choose(slips, 3);
    EXPECT_EQ(bar->GetPaneText(3), CString(u"Slips per Page: 4"));
    EXPECT_EQ(m_app.GetProfileInt(u"Options", u"MWB_NumAssignmentSlipPerPage", 0), 3);
    // The zoom factor is not among kTouchedValues, so the test puts it back to 100 itself.
    SaveZoomFactor(MWB::TabEditor, 100);
}

// The reports write into the editor's status bar: the calendar in use (pane text and tip), the
// calendar progress in place of the zoom box, and the slips per page chosen in the slip settings.
TEST_F(MidweekEditorViewTest, StatusBarShowsWhatTheReportsTellIt)
{
    // The Google values are filled and the Outlook ones emptied, so the pane's text can come only
    // from the Google calendar. These keys are not in kTouchedValues; the old values are kept here
    // and written back at the end.
    const std::pair<const char16_t*, const char16_t*> calendar[] = {
        {u"GoogleCalendarID", u"g-1"}, {u"GoogleCalendar", u"Hall"}, {u"Outlook_CalendarID", u""}, {u"Outlook_Calendar", u""}};
    std::vector<CString> kept;
    for (const auto& [key, value] : calendar) {
        kept.push_back(m_app.GetProfileString(u"Options", key, u""));
        m_app.WriteProfileString(u"Options", key, CString(value));
    }
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 1, 5), Day(2026, 1, 25));
    DarkModeTools::CDarkModeStatusBar* bar = editor.GetStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(editor.m_pPreviewPane, nullptr);
    EXPECT_EQ(bar->GetPaneText(5), CString(u"Google: Hall"));
    EXPECT_EQ(editor.GetStatusPaneTip(5), CString(u"Google: Hall"));
    EXPECT_EQ(editor.GetStatusPaneTip(4), CString(u"None"));
    // Without a calendar the pane says so.
    m_app.WriteProfileString(u"Options", u"GoogleCalendarID", CString());
    // Writing to the profile does not change the pane by itself; this call reads the values again
    // and refreshes it.
    UpdateMidweekCalendarStatusText(editor);
    EXPECT_EQ(bar->GetPaneText(5), CString(u"None"));

    MidweekReportsStatusBar& reports = editor.m_pPreviewPane->m_statusBar;
    // The editor has to have filled in these callbacks before the test can call them in place of a
    // report.
    ASSERT_TRUE(reports.showProgress && reports.showSlipsPerPage && reports.setCalendarTip);
    auto* zoom = Item<QComboBox>(*bar, 7018);
    // isVisible() is true only for a widget whose window is shown, so without this the visibility
    // checks below would say nothing about the zoom box.
    editor.show();
    reports.showProgress(40);
    QProgressBar* progress = editor.GetCalendarProgressBar();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->value(), 40);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_EQ(bar->GetPaneText(1), CString(u"Updating: 40%"));
    // The centre is compared and not the whole rectangle, so a pixel of overlap at the border does
    // not matter.
    EXPECT_TRUE(bar->GetItemRect(0).contains(progress->geometry().center()));
    Pump();
    EXPECT_TRUE(editor.grab().toImage().save(QDir::temp().filePath(QStringLiteral("midweek-editor-calendar-progress.png"))));
    // -1 ends the progress: the bar is gone, the zoom box is back and pane 1 is empty again.
    reports.showProgress(-1);
    EXPECT_EQ(editor.GetCalendarProgressBar(), nullptr);
    EXPECT_TRUE(zoom->isVisible());
    EXPECT_TRUE(bar->GetPaneText(1).IsEmpty());
    // A resize after the update keeps the zoom box.
    editor.PlaceStatusBar(true);
    EXPECT_TRUE(zoom->isVisible());

    // The callback carries only the pane's text, so the selector's position has to come from the
    // profile, which is therefore written first: 2 is stored for three slips.
    m_app.WriteProfileInt(u"Options", u"MWB_NumAssignmentSlipPerPage", 2);
    reports.showSlipsPerPage(CString(u"Slips per Page: 3"));
    EXPECT_EQ(bar->GetPaneText(3), CString(u"Slips per Page: 3"));
    EXPECT_EQ(Item<QComboBox>(*bar, 7017)->currentIndex(), 2);

    // Closed before the old values are written, so nothing the editor does on closing can come
    // after them.
    CloseEditors();
    for (std::size_t n = 0; n < kept.size(); ++n)
        m_app.WriteProfileString(u"Options", calendar[n].first, kept[n]);
}

TEST_F(MidweekEditorViewTest, StepsSaveTheFormAndStopAtTheEnds)
{
    // 5 to 18 January 2026 is 14 days from a Monday, thus two weeks: the least that has both a
    // first and a last one to stop at.
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 1, 5), Day(2026, 1, 18));
    ASSERT_EQ(editor.GetSchedule().GetWeekCount(), 2);
    auto* chairman = Item<QComboBox>(editor, IDC_MWE_CHAIRMAN);
    auto* weeks = Item<QComboBox>(editor, IDC_MWE_WEEK_LIST);
    auto* previous = Item<QWidget>(editor, IDC_MWE_PREVIOUS_WEEK);
    auto* next = Item<QWidget>(editor, IDC_MWE_NEXT_WEEK);
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    // The name is only in the box at this point; the step itself must carry it into week 0 before
    // the form is filled from week 1.
    chairman->setEditText(QStringLiteral("Anton Berg"));
    editor.OnNextWeek();
    EXPECT_EQ(editor.GetSchedule().m_nCurrentWeek, 1);
    EXPECT_EQ(weeks->currentIndex(), 1);
    EXPECT_EQ(editor.GetSchedule().GetWeek(0)->GetChairman(), CString(u"Anton Berg"));
    EXPECT_EQ(editor.GetAssignmentIndex().count(CString(u"Anton Berg")), 1u) << "the step rebuilt the index";
    // The same box now shows week 1, which has no chairman yet; the old name must not be left
    // standing in it.
    EXPECT_TRUE(chairman->currentText().isEmpty());
    EXPECT_EQ(editor.GetStatusBar()->GetPaneText(0), editor.GetSchedule().GetItem(1)->Caption);
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());

    // At the last week nothing moves and nothing is saved.
    chairman->setEditText(QStringLiteral("Not stored"));
    editor.OnNextWeek();
    EXPECT_EQ(editor.GetSchedule().m_nCurrentWeek, 1);
    EXPECT_TRUE(editor.GetSchedule().GetWeek(1)->GetChairman().IsEmpty());

    // This step does move, so it stores what the refused step left in the box: "Not stored" now
    // becomes week 1's chairman.
    editor.OnPreviousWeek();
    EXPECT_EQ(chairman->currentText(), QStringLiteral("Anton Berg"));
    EXPECT_EQ(editor.GetSchedule().GetWeek(1)->GetChairman(), CString(u"Not stored"));
    // Week 0 is the first, so the index stays at 0 and does not go below it.
    editor.OnPreviousWeek();
    EXPECT_EQ(editor.GetSchedule().m_nCurrentWeek, 0);

    // Selecting the week shown by message changes and saves nothing.
    chairman->setEditText(QStringLiteral("Typed only"));
    // The message carries the week's index. 0 is the week on show, so the typed name stays in the
    // box only; 1 is another week, and the text is stored before the form moves on.
    SendMessage(&editor, TheApp().UWM_SELECT_MEETING_DATE, 0);
    EXPECT_EQ(editor.GetSchedule().GetWeek(0)->GetChairman(), CString(u"Anton Berg"));
    SendMessage(&editor, TheApp().UWM_SELECT_MEETING_DATE, 1);
    EXPECT_EQ(editor.GetSchedule().m_nCurrentWeek, 1);
    EXPECT_EQ(editor.GetSchedule().GetWeek(0)->GetChairman(), CString(u"Typed only"));
}

TEST_F(MidweekEditorViewTest, WeekReminderPopsUpAndIsSavedOnlyWhenChanged)
{
    // A reminder's element is W followed by the week's Monday as year, month and day: W20260112 is
    // the second week of the schedule. The file is in place before the editor opens, so the first
    // week is seen to bring up nothing although reminders exist.
    const QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Reminders>"
                            "<W20260112><![CDATA[bring the\nkeys]]></W20260112></Reminders>\n";
    WriteFile(RemindersPath(), file);
    // Opening on the first week: it has none.
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 1, 5), Day(2026, 1, 25));
    EXPECT_TRUE(m_shownTexts.empty());

    // OK without a change leaves the file alone.
    m_textAnswers.push_back({IDOK, 0, CString(u"bring the\r\nkeys")});
    // The pop-up runs inside the step, so the answer had to be queued before it.
    editor.OnNextWeek();
    ASSERT_EQ(m_shownTexts.size(), 1u);
    // The file's single line feed reaches the dialog as CR LF, and the same text given back must
    // count as unchanged in spite of that.
    EXPECT_EQ(m_shownTexts[0], CString(u"bring the\r\nkeys"));
    EXPECT_EQ(m_shownKeys[0], 20260112);
    // Compared byte for byte, so a save that alters only the layout of the file is noticed too.
    EXPECT_EQ(ReadViewTestFile(RemindersPath()), file);

    // An edit is stored with single line feeds and read back by the next pop-up.
    editor.OnPreviousWeek();
    m_textAnswers.push_back({IDOK, 0, CString(u"bring the\r\nspare keys")});
    // Choosing the week directly must bring up its reminder just as a step does.
    editor.SelectWeek(1);
    ASSERT_EQ(m_shownTexts.size(), 2u);
    // Saved with CR LF like every XML file; it reads back with a single line feed.
    EXPECT_TRUE(ReadViewTestFile(RemindersPath()).contains("bring the\r\nspare keys"));
    m_textAnswers.push_back({REMINDER_RESULT_DELETE, 0, CString()});
    // A registered message has one number for each name, so the test reaches the editor's handler
    // by name and the pop-up comes without a week step.
    SendMessage(&editor, RegisterWindowMessage(u"UWM_POPUP_REMINDER"));
    ASSERT_EQ(m_shownTexts.size(), 3u);
    EXPECT_EQ(m_shownTexts[2], CString(u"bring the\r\nspare keys"));
    // The element itself is gone, not just its text.
    EXPECT_FALSE(ReadViewTestFile(RemindersPath()).contains("W20260112"));

    // A damaged file is moved aside, the user is told, and no pop-up follows.
    WriteFile(RemindersPath(), "<Reminders><W20260112>half");
    // The file just written breaks off inside an element, so it cannot be read as XML. Earlier
    // questions are dropped so that the count below is for this file only.
    m_boxes.asked.clear();
    SendMessage(&editor, RegisterWindowMessage(u"UWM_POPUP_REMINDER"));
    EXPECT_EQ(m_shownTexts.size(), 3u);
    ASSERT_EQ(m_boxes.asked.size(), 1);
    EXPECT_TRUE(m_boxes.asked[0].contains(QStringLiteral("was damaged")));
    const QStringList aside = QDir(m_dir.path()).entryList({QStringLiteral("Reminders.damaged-*.XML")});
    ASSERT_EQ(aside.size(), 1);
    // The moved file keeps the damaged content as it was, so the user's text is not lost.
    EXPECT_EQ(ReadViewTestFile(m_dir.filePath(aside[0])), QByteArray("<Reminders><W20260112>half"));
}

TEST_F(MidweekEditorViewTest, LivingPartsClassesQuickSaveAndWeekendTime)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 1, 5), Day(2026, 1, 18));
    // A click ticks the box, then its command runs.
    Item<QAbstractButton>(editor, IDC_MWE_LIVING_PART3)->setChecked(true);
    // setChecked() does not send clicked, so the command is run by hand after it. Ticking part 3
    // brings parts 1 and 2 along, and the 15 minutes are split into three times 5.
    editor.OnCommand(IDC_MWE_LIVING_PART3);
    // A reference, so the checks after the later clicks see the form's new values without fetching
    // them again.
    const WeekFormValues& form = editor.GetFormValues();
    EXPECT_TRUE(form.LivingParts[0] && form.LivingParts[1] && form.LivingParts[2]);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(form.Living[n].Minutes, CString(u"5")) << n;
    // Part 1 is ticked already: the user's click on it toggles the box, and one part of 15 minutes
    // stays, its box ticked.
    auto* part1 = Item<QAbstractButton>(editor, IDC_MWE_LIVING_PART1);
    ASSERT_TRUE(part1->isChecked());
    // click() switches the box off before the command runs, so the command has to tick it again
    // when it falls back to a single part.
    part1->click();
    EXPECT_TRUE(part1->isChecked());
    EXPECT_TRUE(form.LivingParts[0]);
    EXPECT_FALSE(form.LivingParts[1] || form.LivingParts[2]);
    EXPECT_EQ(form.Living[0].Minutes, CString(u"15"));
    EXPECT_EQ(Item<QComboBox>(editor, IDC_MWE_LIVING1_MINUTES)->currentText(), QStringLiteral("15"));

    // The circuit overseer's talk takes both auxiliary classes away.
    auto* classes = Item<QComboBox>(editor, IDC_MWE_CLASSES);
    // Two auxiliary classes are chosen first, so that there is something for the change of the
    // last part to take away.
    Choose(classes, 2);
    Choose(Item<QComboBox>(editor, IDC_MWE_LAST_PART_KIND), 1);
    EXPECT_EQ(classes->currentIndex(), 0);
    EXPECT_FALSE(form.AuxClass1 || form.AuxClass2);

    // The quick save of a schedule never saved writes nothing and asks nothing.
    m_boxes.asked.clear();
    editor.OnQuickSave();
    EXPECT_TRUE(m_boxes.asked.isEmpty());
    // Nothing was written, so the schedule must still count as changed.
    EXPECT_TRUE(editor.GetModifiedState().m_bModified);

    // Ctrl+Shift+U puts the congregation's weekend time back.
    CChristianLifeMinistryEntry* week = editor.GetSchedule().GetCurrentWeek();
    // 30 December 1899 is day zero of COleDateTime, so the value stands for a time of day alone,
    // 13:45.
    week->WeekendMeetingTime = COleDateTime(1899, 12, 30, 13, 45, 0);
    // Cleared so that the flag checked at the end can come only from the reset.
    editor.SetModified(false);
    editor.OnResetWeekendMeetingTime();
    // Hour and minute are compared separately, since the date part of the two values may differ.
    EXPECT_EQ(week->WeekendMeetingTime.GetHour(), editor.GetSchedule().m_dateWeekendMeetingTime.GetHour());
    EXPECT_EQ(week->WeekendMeetingTime.GetMinute(), editor.GetSchedule().m_dateWeekendMeetingTime.GetMinute());
    EXPECT_TRUE(editor.GetModifiedState().m_bModified);
}

// Ctrl+B and Ctrl+I typed where the keyboard is: in the note and the two themes that is the combo
// box itself (its edit part takes the keys from it).
TEST_F(MidweekEditorViewTest, TagsAroundTheSelectionOfTheNoteAndTheThemes)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 1, 5), Day(2026, 1, 18));
    editor.show();
    editor.activateWindow();
    // Keyboard focus goes only to a widget in the active window; without this wait the focus check
    // in the loop could fail before a key is typed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    // The second theme is there with two parts.
    if (auto* two = Item<QAbstractButton>(editor, IDC_MWE_LIVING_PART2); !two->isChecked())
        QTest::mouseClick(two, Qt::LeftButton);
    // Each case names a box, the last part that must be chosen for it, and the text expected after
    // both shortcuts. The Bible reading is the counterexample: the same keys must leave its text
    // without tags.
    const struct
    {
        int id;
        int lastPartKind;  // 1: the circuit overseer's talk in place of the study
        const char16_t* after;
    } cases[] = {
        {IDC_MWE_NOTE, 0, u"<i>Use</i> the <b>sample conversation</b>."},
        {IDC_MWE_LIVING1_THEME, 0, u"<i>Use</i> the <b>sample conversation</b>."},
        {IDC_MWE_LIVING2_THEME, 0, u"<i>Use</i> the <b>sample conversation</b>."},
        {IDC_MWE_CBS_SOURCE, 0, u"<i>Use</i> the <b>sample conversation</b>."},
        {IDC_MWE_TALK_THEME, 1, u"<i>Use</i> the <b>sample conversation</b>."},
        {IDC_MWE_BIBLE_READING, 1, u"Use the sample conversation."},
    };
    for (const auto& c : cases) {
        // Adds the control's id to a failure message, since all cases share the same lines.
        SCOPED_TRACE(c.id);
        auto* kind = Item<QComboBox>(editor, IDC_MWE_LAST_PART_KIND);
        // Choose also sends activated and so runs the box's command; it is left out where the
        // right kind is already set.
        if (kind->currentIndex() != c.lastPartKind)
            Choose(kind, c.lastPartKind);
        QWidget* box = editor.GetDlgItem(c.id);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), box);
        // Ctrl+A first, so that the typed sentence replaces whatever the box held and the
        // positions below are right.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("Use the sample conversation."));
        // Typing has marked the schedule as changed. The flag is cleared so that the next check
        // shows whether Ctrl+B without a selection changes anything.
        editor.SetModified(false);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_B, Qt::ControlModifier);
        EXPECT_FALSE(editor.GetModifiedState().m_bModified) << "nothing selected, nothing changed";
        // Start and length: from position 8, 19 characters are "sample conversation". The later
        // range is done first, because the tags around "Use" add 7 characters and would push this
        // start from 8 to 15.
        SelectWithKeys(box, 8, 19);
        QTest::keyClick(box, Qt::Key_B, Qt::ControlModifier);
        SelectWithKeys(box, 0, 3);
        QTest::keyClick(box, Qt::Key_I, Qt::ControlModifier);
        EXPECT_EQ(editor.GetDlgItemText(c.id), CString(c.after));
    }
}

// A name typed, then Options > Foreign-Language Group > another group, No: the editor stays, the
// group stays, and the menu ticks the group in use, not the one clicked.
TEST_F(MidweekEditorViewTest, GroupChangeWithUnsavedChangesAnsweredNoKeepsEverything)
{
    // Set before the editor is made, so that its menu opens with the entry for no group ticked.
    SetForeignGroupLanguage(GROUP_COMMAND_NONE);
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 1, 5), Day(2026, 1, 18));
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    auto* chairman = Item<QComboBox>(editor, IDC_MWE_CHAIRMAN);
    chairman->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Adam Brown"));
    // The question is about unsaved changes, so the test means nothing unless the typed name
    // counts as one.
    ASSERT_TRUE(editor.GetModifiedState().IsAnyModified());

    QMenu* groups = nullptr;
    for (QMenu* menu : editor.GetMenu()->findChildren<QMenu*>())
        if (menu->title() == QStringLiteral("Foreign-Language Group"))
            groups = menu;
    ASSERT_NE(groups, nullptr);
    QAction* none = nullptr;
    QAction* italian = nullptr;
    for (QAction* action : groups->actions()) {
        if (GetCommandId(action) == GROUP_COMMAND_NONE)
            none = action;
        // The ampersand marks the entry's access key and is removed before the texts are compared.
        if (action->text().remove(u'&') == QStringLiteral("Italiano (Italian)"))
            italian = action;
    }
    ASSERT_NE(none, nullptr);
    ASSERT_NE(italian, nullptr);
    ASSERT_TRUE(none->isChecked());
    m_boxes.asked.clear();
    // Queued before the trigger, because the question is asked and answered while the trigger is
    // still running.
    m_boxes.answers.push_back(IDNO);
    italian->trigger();  // what a click on the item does
    Pump();
    EXPECT_EQ(m_boxes.asked.size(), 1);
    EXPECT_EQ(GetForeignGroupLanguage(), GROUP_COMMAND_NONE);
    EXPECT_TRUE(editor.isVisible());
    // Triggering a checkable action moves its tick at once, before the question is settled. After
    // No the menu must therefore be brought back to the group in use.
    EXPECT_TRUE(none->isChecked());
    EXPECT_FALSE(italian->isChecked());
}

// Tools > Script Builder, choices made, Close, Script Builder again: the one window comes back as
// it was left.
TEST_F(MidweekEditorViewTest, ScriptBuilderIsOneWindowThatKeepsTheChoicesOverClose)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 1, 5), Day(2026, 1, 18));
    editor.show();
    // Menu commands are enabled and disabled in the idle handlers, so they have to run before
    // isEnabled() tells anything.
    RunIdleHandlers();
    QAction* open = Command(editor, 32772);
    ASSERT_TRUE(open != nullptr && open->isEnabled());
    open->trigger();
    CScriptBuilderDlg* builder = editor.GetScriptBuilder();
    ASSERT_NE(builder, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(builder));
    auto* duties = builder->GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_SB_DUTIES);
    auto* tabs = builder->GetDlgItemAs<QTabWidget>(IDC_SB_TABS);
    ASSERT_TRUE(duties && tabs);
    // Looks the row up by its text each time, because moving an entry changes the row numbers; -1
    // means it is not in the list.
    const auto row = [duties](const QString& text) {
        const QList<QListWidgetItem*> found = duties->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? -1 : duties->row(found.first());
    };
    // A list takes its mouse events in the viewport, and visualItemRect() gives positions in the
    // viewport's coordinates, so the click is sent there and not to the list itself.
    const auto clickRow = [duties](int index) {
        QTest::mouseClick(duties->viewport(), Qt::LeftButton, {}, duties->visualItemRect(duties->item(index)).center());
    };
    // "Platform" unticked with the space bar, "Attendant 1" one place up, the XSL tab.
    ASSERT_GE(row(QStringLiteral("Platform")), 0);
    // The click makes the row current, and the space bar then acts on that row.
    clickRow(row(QStringLiteral("Platform")));
    QTest::keyClick(duties, Qt::Key_Space);
    ASSERT_EQ(duties->GetCheck(row(QStringLiteral("Platform"))), 0);
    const int attendant = row(QStringLiteral("Attendant 1"));
    // Row 0 has no place above it, so the entry must stand lower for the move to be visible.
    ASSERT_GT(attendant, 0);
    clickRow(attendant);
    QTest::mouseClick(builder->findChild<QToolButton*>(QStringLiteral("up")), Qt::LeftButton);
    ASSERT_EQ(row(QStringLiteral("Attendant 1")), attendant - 1);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    ASSERT_EQ(tabs->currentIndex(), 1);
    // Copies taken before the window is closed; comparing against the live window later would
    // prove nothing.
    const std::vector<DutyItem> chosen = builder->GetDutyItems();
    const QByteArray text = builder->m_ctrlEditor.GetText();
    // Makes sure there is real text to lose; two empty texts would also compare equal at the end.
    ASSERT_TRUE(text.contains("xsl:template"));

    QTest::mouseClick(builder->GetDlgItemAs<QAbstractButton>(IDOK), Qt::LeftButton);
    // The window is only hidden. The next command must show this same object again, which is why
    // the pointer is compared and the choices are still there.
    EXPECT_FALSE(builder->isVisible());
    open->trigger();
    EXPECT_EQ(editor.GetScriptBuilder(), builder);
    EXPECT_TRUE(builder->isVisible());
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(builder->GetDutyItems().size(), chosen.size());
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        EXPECT_EQ(builder->GetDutyItems()[i].text, chosen[i].text) << i;
        EXPECT_EQ(builder->GetDutyItems()[i].checked, chosen[i].checked) << i;
    }
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(builder->m_ctrlEditor.GetText(), text);
}

TEST_F(MidweekEditorViewTest, OptionsToggle)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 1, 5), Day(2026, 1, 18));

    // Include next week's students: every week takes the new default.
    const int before = m_app.GetProfileInt(u"Options", u"MWB_IncludeNextWeeksStudentsDefault", 0);
    // The option is a switch: whatever it was before, one command must turn it round, in the
    // profile, in the weeks already loaded and in the menu's tick.
    editor.OnCommand(35386);
    const bool now = before == 0;
    // Read with -1 as the default, so a value that was never written cannot pass for 0.
    EXPECT_EQ(m_app.GetProfileInt(u"Options", u"MWB_IncludeNextWeeksStudentsDefault", -1), now ? 1 : 0);
    for (int n = 0; n < editor.GetSchedule().GetWeekCount(); ++n)
        EXPECT_EQ(editor.GetSchedule().GetWeek(n)->IncludeNextWeeksStudents, now) << n;
    EXPECT_EQ(Command(editor, 35386)->isChecked(), now);
    // Scrollbars: stored, and the user is told to reopen the editor.
    const bool bars = editor.m_bDisplayScrollBars;
    // Drops earlier questions, so that the single one counted below belongs to the scrollbar
    // command.
    m_boxes.asked.clear();
    editor.OnCommand(ID_MWE_SCROLLBARS);
    EXPECT_NE(editor.m_bDisplayScrollBars, bars);
    EXPECT_EQ(m_boxes.asked.size(), 1);
}

// Help > Sample Scripts: the two support pages the packager set; an unset one leaves its item
// disabled and opens nothing.
TEST_F(MidweekEditorViewTest, SampleScriptsOpenTheSupportPages)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 1, 5), Day(2026, 1, 18));
    QAction* custom = Command(editor, 7150);
    QAction* workbook = Command(editor, 7151);
    ASSERT_NE(custom, nullptr);
    ASSERT_NE(workbook, nullptr);
    // Both entries must be in one and the same menu of that title; finding them in two different
    // menus does not count.
    bool underSampleScripts = false;
    for (QMenu* menu : editor.GetMenu()->findChildren<QMenu*>())
        underSampleScripts = underSampleScripts || (menu->title() == QStringLiteral("Sample Scripts") &&
                                                    menu->actions().contains(custom) && menu->actions().contains(workbook));
    EXPECT_TRUE(underSampleScripts);

    // Puts the test's folder in place of the common data folder for as long as this object lives,
    // so Product.ini is looked for there.
    ScopedCommonAppDataFolder installed(CString(m_dir.path()));
    WriteFile(m_dir.filePath(QStringLiteral("Product.ini")),
              "[Product]\nSampleScriptsCustom=https://support.example.org/custom-scripts\n");
    // The editor was open before the file existed. The idle handlers look at it again, so the
    // entries follow without the editor being reopened.
    RunIdleHandlers();
    EXPECT_TRUE(custom->isEnabled());
    EXPECT_FALSE(workbook->isEnabled());
    // Calling the commands directly passes by the disabled menu entry, so the second one must
    // itself open nothing when its page is not set.
    editor.OnCommand(7150);
    editor.OnCommand(7151);
    // The whole list is compared, so an extra page or a "select " in front would fail as well.
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("https://support.example.org/custom-scripts")});
}

TEST_F(MidweekEditorViewTest, ScreenshotsWithStatusBarAndMenuPictures)
{
    for (const bool dark : {false, true}) {
        // The look is set before the editor is made, so the window is built in it, and it ends
        // with each pass of the loop.
        ScopedUiLook look(dark);
        CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 1, 5), Day(2026, 2, 1));
        editor.show();
        Pump();
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(editor.grab().toImage().save(QDir::temp().filePath(QStringLiteral("midweek-editor-view-%1.png").arg(suffix))));
        // The File and View menus with their pictures.
        for (int top : {0, 2}) {
            // The index counts from zero along the menu bar: 0 is File and 2 is View.
            QMenu* menu = editor.GetMenu()->actions().at(top)->menu();
            // popup() does not wait for a choice, so the open menu can be grabbed and then hidden
            // by the test.
            menu->popup(editor.mapToGlobal(QPoint(10, 10)));
            Pump();
            EXPECT_TRUE(menu->grab().toImage().save(
                QDir::temp().filePath(QStringLiteral("midweek-editor-menu%1-%2.png").arg(top).arg(suffix))));
            menu->hide();
        }
        // Closed within the pass, so the editor is gone before its look ends and the next one
        // begins.
        CloseLastEditor();
    }
}

}  // namespace
