// The special-event windows as the user meets them: the manager's list and form, the event dialog
// by opener, the details dialogs, and their looks.
#include "app/HalvornDlg.h"
#include "app/core/MainWindowRules.h"
#include "platform/afx/Clock.h"
#include "databases/SpecialEventDetailsDlgs.h"
#include "databases/SpecialEventDlg.h"
#include "databases/SpecialEventImagePreview.h"
#include "databases/SpecialEventManagerDlg.h"
#include "databases/SpecialEventVideoconferenceInfoDlg.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "services/HalvornApp.h"
#include "services/WeekHelpers.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/MyMFCEditBrowseFileCtrl.h"

#include "services/ServicesTestSupport.h"
#include "ui/UiTestSupport.h"
#include "databases/WindowLookSupport.h"
#include "support/DateParts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace special_event_windows_test {

// Drives the special-event windows through their controls and checks the app's event map, which is
// keyed by date in the form "2025-03-08". The fixture counts saves instead of writing a file, and
// message boxes are recorded and answered from a list the test fills. Tests put events straight
// into the map or add them through the windows. For a modal window the handler is registered first
// and the command sent afterwards, because the command returns only when the handler has closed
// the window.
class SpecialEventWindows : public ::testing::Test
{
protected:
    SpecialEventWindows()
    {
        // The app calls this hook when events are to be saved. Counting the calls lets a test tell
        // a stored change from a refused one.
        m_env.App().m_saveSpecialEventsDatabase = [this] { ++m_saves; };
    }

    SpecialEventInfo& AddEvent(const COleDateTime& date, const char16_t* description, int kind)
    {
        // Writes into the map directly, so m_saves stays as it was. A second call for the same
        // date changes the same record instead of adding another. The record is returned so that a
        // test can fill in the details of its kind.
        SpecialEventInfo& event = m_env.App().m_mapSpecialEvents[SpecialEventKey(date)];
        event.EventDate = date;
        event.Description = description;
        event.MidweekEventType = kind;
        event.TMBLEventType = 1;
        event.SetReminder = 1;
        event.ReminderUnit = 2;
        event.ReminderInterval = 1;
        return event;
    }

    static bool Enabled(QWidget* dialog, int id)
    {
        QWidget* w = static_cast<DarkModeTools::CDarkModeDialogEx*>(dialog)->GetDlgItem(id);
        // A control that does not exist counts as not enabled, as does one whose parent is
        // disabled. The pointer passed in must be one of the dark-mode dialogs, since the cast is
        // not checked.
        return w && w->isEnabled();
    }

    // Fills and confirms the event dialog that the manager's Add opens.
    static void WhenEventDialog(const COleDateTime& date, const char16_t* description)
    {
        // The lambda runs after this method has returned, so it copies the date and the pointer.
        // The text behind the pointer must still exist then, which holds for the string literals
        // passed here.
        WhenModalShown([date, description](QWidget* modal) {
            auto* dlg = dynamic_cast<CSpecialEventDlg*>(modal);
            ASSERT_NE(dlg, nullptr);
            dlg->GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_SE_DATE)->SetTime(date);
            dlg->GetDlgItemAs<QComboBox>(IDC_SE_DESCRIPTION)->setEditText(QString::fromUtf16(description));
            dlg->GetDlgItemAs<QComboBox>(IDC_SE_LOCATION)->setEditText(QStringLiteral("Assembly Hall"));
            dlg->OnCommand(IDOK);
        });
    }

    ServicesTestEnvironment m_env;
    ScriptedMessageBoxes m_boxes;
    int m_saves = 0;
};

TEST_F(SpecialEventWindows, ManagerAddsInDateOrderAndRefusesATakenDate)
{
    CSpecialEventManagerDlg manager;
    manager.Create(nullptr);
    EXPECT_EQ(manager.GetDlgItemAs<QListWidget>(IDC_SEM_LIST)->count(), 0);
    EXPECT_TRUE(Enabled(&manager, IDC_SEM_ADD));
    // With no event selected there is nothing to copy, delete, apply or edit; only Add is open.
    for (const int id : {IDC_SEM_COPY, IDC_SEM_DELETE, IDC_SEM_APPLY, IDC_SE_DESCRIPTION_EDIT, IDC_SE_MWB_MEETING,
                         IDC_SE_VIDEOCONFERENCE})
        EXPECT_FALSE(Enabled(&manager, id)) << id;

    WhenEventDialog(COleDateTime(2025, 5, 10, 0, 0, 0), u"Convention");
    manager.OnCommand(IDC_SEM_ADD);
    // The second event is earlier than the first, so the list shows the right order only if it
    // sorts by date.
    WhenEventDialog(COleDateTime(2025, 3, 8, 0, 0, 0), u"Assembly");
    manager.OnCommand(IDC_SEM_ADD);
    // ListKeys gives a date as one number, year, month and day in turn: 8 March 2025 is 20250308.
    EXPECT_EQ(manager.ListKeys(), (std::vector<int>{20250308, 20250510}));
    EXPECT_EQ(m_saves, 2);
    ASSERT_EQ(m_env.App().m_mapSpecialEvents.count(u"2025-03-08"), 1u);
    EXPECT_EQ(m_env.App().m_mapSpecialEvents.at(u"2025-03-08").Location, CString(u"Assembly Hall"));
    EXPECT_EQ(m_env.App().m_mapSpecialEvents.at(u"2025-03-08").EventDate, COleDateTime(2025, 3, 8, 0, 0, 0));
    // Once an event has been stored, Close takes the place of Cancel, as the addition can no
    // longer be cancelled. isVisibleTo answers for a window that has not been shown, where
    // isVisible would be false.
    EXPECT_TRUE(manager.GetDlgItem(IDC_SEM_CLOSE)->isVisibleTo(&manager));
    EXPECT_FALSE(manager.GetDlgItem(IDCANCEL)->isVisibleTo(&manager));

    // 10 May is taken by the first event. The dialog is confirmed, but the manager must refuse the
    // result: still two entries and still two saves.
    WhenEventDialog(COleDateTime(2025, 5, 10, 0, 0, 0), u"Again");
    manager.OnCommand(IDC_SEM_ADD);
    EXPECT_EQ(manager.ListKeys().size(), 2u);
    EXPECT_EQ(m_saves, 2);
    ASSERT_FALSE(m_boxes.asked.isEmpty());
    EXPECT_TRUE(m_boxes.asked.last().startsWith(QStringLiteral("There is already a special event for the date")));
    // The expected date is formatted by the same call as in the program, so the check does not
    // depend on the regional date format.
    EXPECT_TRUE(m_boxes.asked.last().contains(COleDateTime(2025, 5, 10, 0, 0, 0).Format(VAR_DATEVALUEONLY).ToQString()));
}

// Database > Special Events > Add Event: a click into the day of the date and "22" typed make the
// event's day the 22nd.
TEST_F(SpecialEventWindows, AClickIntoTheDayOfANewEventsDateTakesTheDigitsTyped)
{
    // A new event starts on the current day. Fixing the clock at 18 December 2026 makes the typed
    // 22 a valid day of the same month and gives the test a known date to rule out.
    ScopedFixedClock clock(COleDateTime(2026, 12, 18, 9, 0, 0));
    CHalvornDlg main;
    main.Create(nullptr);
    main.show();
    QString shown;
    bool added = false;
    WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CSpecialEventManagerDlg*>(w) != nullptr; },
                           [&](QWidget* w) {
                               auto* manager = dynamic_cast<CSpecialEventManagerDlg*>(w);
                               // The inner handler is set up inside the outer one, before Add is
                               // clicked. That click returns only when the event dialog has been
                               // confirmed.
                               WhenModalShownMatching(
                                   [](QWidget* e) { return dynamic_cast<CSpecialEventDlg*>(e) != nullptr; },
                                   [&](QWidget* e) {
                                       auto* event = dynamic_cast<CSpecialEventDlg*>(e);
                                       // The typed digits go to the active window, so the test
                                       // waits for the dialog to become active first.
                                       ASSERT_TRUE(QTest::qWaitForWindowActive(event));
                                       auto* date = event->GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_SE_DATE);
                                       ASSERT_NE(date, nullptr);
                                       test_support::ClickDatePartAndType(*date, QDateTimeEdit::DaySection, QStringLiteral("22"));
                                       // Taken while the dialog still exists; it is compared after
                                       // the windows have closed.
                                       shown = date->text();
                                       event->GetDlgItemAs<QComboBox>(IDC_SE_DESCRIPTION)->setEditText(QStringLiteral("Convention"));
                                       event->GetDlgItemAs<QAbstractButton>(IDOK)->click();
                                   });
                               manager->GetDlgItemAs<QAbstractButton>(IDC_SEM_ADD)->click();
                               added = true;
                               // The manager is modal too. Without this, the command that opened
                               // it would not return.
                               manager->EndDialog(IDCANCEL);
                           });
    main.OnCommand(MainCmd::SpecialEvents);
    ASSERT_TRUE(added);
    EXPECT_EQ(shown, COleDateTime(2026, 12, 22, 0, 0, 0).Format(VAR_DATEVALUEONLY).ToQString());
    EXPECT_EQ(m_env.App().m_mapSpecialEvents.count(u"2026-12-22"), 1u);
    // The starting day must be empty: the event was stored under the typed date and not also under
    // the one first shown.
    EXPECT_EQ(m_env.App().m_mapSpecialEvents.count(u"2026-12-18"), 0u);
}

// The calendar that F4 or Alt+Down has dropped down from the focused field, once it is up.
static QCalendarWidget* DroppedDownCalendar()
{
    // Stays null if no calendar appears within the time limit, so the callers test the pointer and
    // the result of the wait can be ignored.
    QCalendarWidget* calendar = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            // The popup is asked for afresh at each try, because it may appear a little after the
            // key press. A popup without a calendar in it does not count.
            QWidget* popup = QApplication::activePopupWidget();
            calendar = popup != nullptr && popup->isVisible() ? popup->findChild<QCalendarWidget*>() : nullptr;
            return calendar != nullptr;
        },
        test_support::kWaitLimitMs);
    return calendar;
}

// Database > Special Events > Add Event: F4 and Alt+Down drop the date's calendar down and leave the
// date as it was, Alt+Up closes it; Right and Enter in the calendar make the next day the event's date. In the start
// time, which has no calendar, they change nothing.
TEST_F(SpecialEventWindows, DropDownKeysOpenTheCalendarOfANewEventsDate)
{
    struct DropDownKey {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    for (const DropDownKey& drop : {DropDownKey{Qt::Key_F4, Qt::NoModifier, "F4"},
                                    DropDownKey{Qt::Key_Down, Qt::AltModifier, "Alt+Down"}}) {
        SCOPED_TRACE(drop.name);
        // Both rounds end with an event on 19 December. If the first one stayed, its date would be
        // taken in the second round and the event refused.
        m_env.App().m_mapSpecialEvents.clear();
        ScopedFixedClock clock(COleDateTime(2026, 12, 18, 9, 0, 0));
        CHalvornDlg main;
        main.Create(nullptr);
        main.show();
        const QString today = COleDateTime(2026, 12, 18, 0, 0, 0).Format(VAR_DATEVALUEONLY).ToQString();
        // A value that cannot equal a date, so the comparison below fails clearly if the calendar
        // did not open.
        QString shownWhenOpen = QStringLiteral("(no calendar)");
        QString chosen;
        bool closedByAltUp = false;
        QString shownAfterAltUp;
        QString startBefore;
        QString startAfter;
        bool timeDroppedDown = false;
        bool added = false;
        // The handlers only collect what they see in the variables above; the checks follow after
        // both windows are closed. A failed step inside can then still confirm the dialog and let
        // the modal calls return.
        WhenModalShownMatching(
            [](QWidget* w) { return dynamic_cast<CSpecialEventManagerDlg*>(w) != nullptr; },
            [&](QWidget* w) {
                auto* manager = dynamic_cast<CSpecialEventManagerDlg*>(w);
                WhenModalShownMatching(
                    [](QWidget* e) { return dynamic_cast<CSpecialEventDlg*>(e) != nullptr; },
                    [&](QWidget* e) {
                        auto* event = dynamic_cast<CSpecialEventDlg*>(e);
                        // Whatever fails below, the dialog is confirmed, so that the test goes on.
                        auto confirm = [event] { event->GetDlgItemAs<QAbstractButton>(IDOK)->click(); };
                        event->GetDlgItemAs<QComboBox>(IDC_SE_DESCRIPTION)->setEditText(QStringLiteral("Convention"));
                        if (!QTest::qWaitForWindowActive(event))
                            return confirm();
                        auto* start = event->GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_SE_START);
                        // For an all-day event the times are greyed, so the box is clicked to free
                        // the start time before it is tried.
                        if (!start->isEnabled())
                            event->GetDlgItemAs<QAbstractButton>(IDC_SE_ALL_DAY)->click();
                        if (start->isEnabled()) {
                            start->setFocus();
                            startBefore = start->text();
                            // The key goes to whichever widget has the focus, as it would from a
                            // keyboard, and not to the field directly.
                            QTest::keyClick(QApplication::focusWidget(), drop.key, drop.modifiers);
                            QApplication::processEvents();
                            timeDroppedDown = QApplication::activePopupWidget() != nullptr;
                            // A popup left open would take the keys meant for the date field next.
                            if (QWidget* popup = QApplication::activePopupWidget())
                                popup->hide();
                            startAfter = start->text();
                        }
                        auto* date = event->GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_SE_DATE);
                        date->setFocus();
                        // Without the focus on the date the keys would test another field. The
                        // dialog is confirmed instead, and the checks at the end report the
                        // missing results.
                        if (QApplication::focusWidget() != date)
                            return confirm();
                        QTest::keyClick(QApplication::focusWidget(), drop.key, drop.modifiers);
                        if (DroppedDownCalendar() == nullptr)
                            return confirm();
                        // Read while the calendar is open: dropping it down must not by itself
                        // change the date, although Alt+Down holds an arrow key.
                        shownWhenOpen = date->text();
                        // Alt+Up closes it again and moves no week up.
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::AltModifier);
                        // Waits, because the popup may close only after the key has been handled.
                        // The result is kept and checked at the end.
                        closedByAltUp = QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; },
                                                        test_support::kWaitLimitMs);
                        shownAfterAltUp = date->text();
                        if (QWidget* popup = QApplication::activePopupWidget())
                            popup->hide();
                        // Opened a second time, since Alt+Up closed it. The date is still the 18th
                        // at this point.
                        QTest::keyClick(QApplication::focusWidget(), drop.key, drop.modifiers);
                        if (DroppedDownCalendar() == nullptr)
                            return confirm();
                        // Right moves the calendar from the 18th to the 19th and Return takes that
                        // day, which gives 2026-12-19 as the key of the stored event.
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                        (void)QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; },
                                              test_support::kWaitLimitMs);
                        if (QWidget* popup = QApplication::activePopupWidget())
                            popup->hide();
                        chosen = date->text();
                        confirm();
                    });
                manager->GetDlgItemAs<QAbstractButton>(IDC_SEM_ADD)->click();
                added = true;
                manager->EndDialog(IDCANCEL);
            });
        main.OnCommand(MainCmd::SpecialEvents);
        ASSERT_TRUE(added);
        EXPECT_EQ(shownWhenOpen.toStdString(), today.toStdString());
        EXPECT_TRUE(closedByAltUp);
        EXPECT_EQ(shownAfterAltUp.toStdString(), today.toStdString());
        EXPECT_EQ(chosen.toStdString(), COleDateTime(2026, 12, 19, 0, 0, 0).Format(VAR_DATEVALUEONLY).ToQString().toStdString());
        EXPECT_EQ(m_env.App().m_mapSpecialEvents.count(u"2026-12-19"), 1u);
        // If the start time had stayed greyed, both texts would be empty and the comparison below
        // would pass without a key having been pressed.
        EXPECT_FALSE(startBefore.isEmpty()) << "the start time was there to try";
        EXPECT_FALSE(timeDroppedDown);
        EXPECT_EQ(startAfter.toStdString(), startBefore.toStdString());
    }
}

TEST_F(SpecialEventWindows, ManagerEditsAskBeforeTheyAreLostAndApplyDropsOtherKindsMedia)
{
    SpecialEventInfo& assembly = AddEvent(COleDateTime(2025, 3, 8, 0, 0, 0), u"Assembly", MWBVideoconferenceAssembly);
    // A width and a path that differ from the defaults, so that it shows later whether Apply has
    // dropped them.
    assembly.ImageWidthPercent = 60;
    assembly.ImagePath = u"/stream.png";
    assembly.MemorialInfo.Speaker = u"stays in the record";
    AddEvent(COleDateTime(2025, 4, 12, 0, 0, 0), u"Memorial", MWBMemorial);

    CSpecialEventManagerDlg manager;
    manager.Create(nullptr);
    auto* list = manager.GetDlgItemAs<QListWidget>(IDC_SEM_LIST);
    ASSERT_EQ(list->count(), 2);
    // The manager selects the first event when it opens, so its controls already show the assembly
    // of 8 March.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(manager.GetDlgItem(IDC_SE_VIDEOCONFERENCE)->isVisibleTo(&manager));
    EXPECT_FALSE(manager.GetDlgItem(IDC_SE_MEMORIAL)->isVisibleTo(&manager));
    EXPECT_FALSE(Enabled(&manager, IDC_SE_DATE)) << "an event's date is never changed here";
    EXPECT_FALSE(Enabled(&manager, IDC_SEM_APPLY));

    // Changing the kind counts as an edit. While it is pending, Apply is open and Add and Copy are
    // closed.
    manager.GetDlgItemAs<QRadioButton>(IDC_SE_MWB_SPECIAL)->click();
    EXPECT_TRUE(Enabled(&manager, IDC_SEM_APPLY));
    EXPECT_FALSE(Enabled(&manager, IDC_SEM_ADD));
    EXPECT_FALSE(Enabled(&manager, IDC_SEM_COPY));

    // No keeps the edits and the selection.
    m_boxes.answers = {IDNO};
    // The list itself changes row first and the manager has to put it back when the answer is No,
    // so the current row reads 0 again.
    list->setCurrentRow(1);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(manager.GetDlgItemAs<QRadioButton>(IDC_SE_MWB_SPECIAL)->isChecked());
    EXPECT_TRUE(m_boxes.asked.last().startsWith(QStringLiteral("All changes made to the Special Event")));

    manager.OnCommand(IDC_SEM_APPLY);
    const SpecialEventInfo& applied = m_env.App().m_mapSpecialEvents.at(u"2025-03-08");
    EXPECT_EQ(applied.MidweekEventType, MWBSpecialEvent);
    // The event is no longer an assembly, so its width goes from 60 to 80, the value a new event
    // has, and its image path is emptied. The memorial data is not touched by this.
    EXPECT_EQ(applied.ImageWidthPercent, 80);
    EXPECT_TRUE(applied.ImagePath.IsEmpty());
    EXPECT_EQ(applied.MemorialInfo.Speaker, CString(u"stays in the record"));
    // Only Apply has saved. The selection change that was answered with No must not have stored
    // anything.
    EXPECT_EQ(m_saves, 1);
    EXPECT_FALSE(Enabled(&manager, IDC_SEM_APPLY));
    EXPECT_TRUE(Enabled(&manager, IDC_SEM_COPY));
}

TEST_F(SpecialEventWindows, ManagerOkWithPendingEditsAsksFirst)
{
    AddEvent(COleDateTime(2025, 3, 8, 0, 0, 0), u"Assembly", MWBSpecialEvent);
    // All three rounds use the same stored event, so the order matters: Cancel and No leave
    // "Assembly" in place, and Yes, which renames it, comes last.
    for (const int answer : {IDCANCEL, IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        CSpecialEventManagerDlg manager;
        manager.Create(nullptr);
        manager.SetDlgItemText(IDC_SE_DESCRIPTION_EDIT, u"Renamed");
        m_boxes.answers = {answer};
        manager.OnCommand(IDOK);
        EXPECT_TRUE(m_boxes.asked.last().startsWith(QStringLiteral("Would you like to apply your changes first?")));
        // A result of 0 means that the dialog has not been ended: Cancel goes back to editing. No
        // and Yes both close with IDOK, and only Yes stores the new text.
        EXPECT_EQ(manager.GetModalResult(), answer == IDCANCEL ? 0 : IDOK);
        EXPECT_EQ(m_env.App().m_mapSpecialEvents.at(u"2025-03-08").Description,
                  CString(answer == IDYES ? u"Renamed" : u"Assembly"));
    }
}

// A reminder interval typed beyond the unit's range says which range holds, in both windows, and
// its button stays greyed; a number within the range says nothing.
TEST_F(SpecialEventWindows, TypedIntervalOutsideItsRangeSaysSo)
{
    // The manager's fields are greyed without a selected event, so it needs one before anything
    // can be typed into its interval box.
    AddEvent(COleDateTime(2025, 3, 8, 0, 0, 0), u"Assembly", MWBSpecialEvent);
    CSpecialEventManagerDlg manager;
    CSpecialEventDlg dialog;
    const struct
    {
        DarkModeTools::CDarkModeDialogEx* window;
        int button;
    } windows[] = {{&manager, IDC_SEM_APPLY}, {&dialog, IDOK}};
    // The same typing is tried in both windows. They differ in the button that must go grey: Apply
    // in the manager, OK in the event dialog.
    for (const auto& [window, button] : windows) {
        SCOPED_TRACE(button);
        window->Create(nullptr);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QLineEdit* box = window->GetDlgItemAs<QComboBox>(IDC_SE_INTERVAL)->lineEdit();
        box->setFocus();
        box->selectAll();
        // The message from the first window must not count for the second.
        m_boxes.asked.clear();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
        EXPECT_TRUE(m_boxes.asked.isEmpty()) << m_boxes.asked.join(u'|').toStdString();
        // The second 9 makes the text 99. The first gave 9, which lies within 1 to 28, so the
        // message has to come from this key and at once, not when the field is left.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
        EXPECT_EQ(m_boxes.asked.join(u'|').toStdString(), "Enter an interval between 1 and 28.");
        EXPECT_FALSE(Enabled(window, button));
        // The typed text is left as it is for the user to correct; only the button is blocked.
        EXPECT_EQ(box->text(), QStringLiteral("99"));
        window->hide();
    }
}

TEST_F(SpecialEventWindows, ManagerCopiesAndDeletes)
{
    SpecialEventInfo& memorial = AddEvent(COleDateTime(2025, 4, 12, 0, 0, 0), u"Memorial", MWBMemorial);
    memorial.MemorialInfo.Speaker = u"Speaker";
    AddEvent(COleDateTime(2025, 5, 10, 0, 0, 0), u"Convention", MWBSpecialEvent);

    CSpecialEventManagerDlg manager;
    manager.Create(nullptr);
    // Sets up the answer to the date question, then sends the copy command. It copies whichever
    // event is selected, and at the start that is the memorial in row 0.
    const auto copyTo = [&](const COleDateTime& date) {
        WhenModalShown([date](QWidget* modal) {
            auto* dlg = static_cast<DarkModeTools::CDarkModeDialogEx*>(modal);
            dlg->GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_SEC_DATE)->SetTime(date);
            dlg->OnCommand(IDOK);
        });
        manager.OnCommand(IDC_SEM_COPY);
    };
    // The date has a time of 15:00 while the stored event has midnight. They still clash, because
    // an event is keyed by its day alone.
    copyTo(COleDateTime(2025, 5, 10, 15, 0, 0));
    EXPECT_EQ(manager.ListKeys().size(), 2u) << "the date is taken";
    copyTo(COleDateTime(2026, 3, 31, 15, 0, 0));
    EXPECT_EQ(manager.ListKeys(), (std::vector<int>{20250412, 20250510, 20260331}));
    // The copy takes the details of the event's kind along, not just the fields shown in the form.
    EXPECT_EQ(m_env.App().m_mapSpecialEvents.at(u"2026-03-31").MemorialInfo.Speaker, CString(u"Speaker"));
    // The copy becomes the selected entry, so the deletion below removes it and not the original.
    EXPECT_EQ(manager.GetDlgItemAs<QListWidget>(IDC_SEM_LIST)->currentRow(), 2);

    // Deleting the last entry selects the new last one; the Delete key asks the same.
    m_boxes.answers = {IDYES};
    manager.OnCommand(IDC_SEM_DELETE);
    EXPECT_EQ(manager.ListKeys(), (std::vector<int>{20250412, 20250510}));
    EXPECT_EQ(manager.GetDlgItemAs<QListWidget>(IDC_SEM_LIST)->currentRow(), 1);
    EXPECT_EQ(m_env.App().m_mapSpecialEvents.count(u"2026-03-31"), 0u);
    // One answer for each of the two deletions. Each one acts on the entry selected after the
    // last, so no row has to be chosen in between.
    m_boxes.answers = {IDYES, IDYES};
    manager.OnCommand(IDC_SEM_DELETE);
    manager.OnCommand(IDC_SEM_DELETE);
    EXPECT_TRUE(manager.ListKeys().empty());
    // With the list empty again, the manager is back in its starting state: Add open, Delete
    // greyed.
    EXPECT_TRUE(Enabled(&manager, IDC_SEM_ADD));
    EXPECT_FALSE(Enabled(&manager, IDC_SEM_DELETE));
    EXPECT_TRUE(m_env.App().m_mapSpecialEvents.empty());
}

TEST_F(SpecialEventWindows, EventDialogFollowsItsOpenerAndKind)
{
    {
        CSpecialEventDlg fromMidweek;
        // The opener is set before Create, because the controls are enabled or greyed while the
        // dialog is being built.
        fromMidweek.m_nOpenedFrom = CSpecialEventDlg::FromMidweekEditor;
        fromMidweek.Create(nullptr);
        // From the midweek editor the exclusion for that meeting cannot be changed; opened from
        // the duty rota editor, further down, it can.
        EXPECT_FALSE(Enabled(&fromMidweek, IDC_SE_MWB_EXCLUDE));
        EXPECT_TRUE(Enabled(&fromMidweek, IDC_SE_DATE));
        EXPECT_EQ(fromMidweek.GetDlgItemAs<QComboBox>(IDC_SE_GROUP)->currentText(), QStringLiteral("None"));
    }
    CSpecialEventDlg dlg;
    dlg.m_nOpenedFrom = CSpecialEventDlg::FromDutyRotaEditor;
    // The date and the opener are independent settings: this dialog has a fixed date but an open
    // exclusion box, the reverse of the one above.
    dlg.m_bDateEditable = FALSE;
    dlg.Create(nullptr);
    EXPECT_FALSE(Enabled(&dlg, IDC_SE_DATE));
    EXPECT_TRUE(Enabled(&dlg, IDC_SE_MWB_EXCLUDE));

    dlg.GetDlgItemAs<QRadioButton>(IDC_SE_MWB_MEMORIAL)->click();
    // The kind decides which details button is shown, and the others are hidden. A convention uses
    // the videoconference button, as an assembly does.
    EXPECT_TRUE(dlg.GetDlgItem(IDC_SE_MEMORIAL)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.GetDlgItem(IDC_SE_VIDEOCONFERENCE)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.GetDlgItem(IDC_SE_BETHEL)->isVisibleTo(&dlg));
    dlg.GetDlgItemAs<QRadioButton>(IDC_SE_MWB_CONVENTION)->click();
    EXPECT_TRUE(dlg.GetDlgItem(IDC_SE_VIDEOCONFERENCE)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.GetDlgItem(IDC_SE_MEMORIAL)->isVisibleTo(&dlg));

    // All day disables the times but keeps them.
    auto* allDay = dlg.GetDlgItemAs<QCheckBox>(IDC_SE_ALL_DAY);
    allDay->click();
    EXPECT_FALSE(Enabled(&dlg, IDC_SE_START));
    EXPECT_FALSE(Enabled(&dlg, IDC_SE_FINISH_LABEL));

    // A typed interval beyond the unit's range blocks OK; a new unit resets it to 1.
    auto* interval = dlg.GetDlgItemAs<QComboBox>(IDC_SE_INTERVAL);
    dlg.GetDlgItemAs<QComboBox>(IDC_SE_UNIT)->setCurrentIndex(3);
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user. The
    // test sends it by hand, so that the dialog resets the interval.
    emit dlg.GetDlgItemAs<QComboBox>(IDC_SE_UNIT)->activated(3);
    EXPECT_EQ(interval->currentText(), QStringLiteral("1"));
    EXPECT_EQ(interval->count(), 4) << "weeks go up to 4";
    interval->lineEdit()->setText(QStringLiteral("5"));
    // In the same way setText does not send textEdited, and the dialog checks the range on that
    // signal. 5 is one more than the four weeks allowed.
    emit interval->lineEdit()->textEdited(QStringLiteral("5"));
    EXPECT_FALSE(Enabled(&dlg, IDOK));
    interval->lineEdit()->setText(QStringLiteral("4"));
    emit interval->lineEdit()->textEdited(QStringLiteral("4"));
    EXPECT_TRUE(Enabled(&dlg, IDOK));

    dlg.GetDlgItemAs<QComboBox>(IDC_SE_LOCATION)->setEditText(QStringLiteral("Kingdom Hall North"));
    dlg.OnCommand(IDOK);
    ASSERT_EQ(dlg.GetModalResult(), IDOK);
    // Read after OK, when the dialog has taken over its controls. The event is built from the
    // dialog; this test does not look for it in the app's map.
    const SpecialEventInfo event = dlg.MakeEvent();
    EXPECT_TRUE(event.AllDay);
    EXPECT_EQ(event.ReminderUnit, 3);
    EXPECT_EQ(event.ReminderInterval, 4);
    EXPECT_EQ(event.MidweekEventType, MWBVideoconferenceConvention);
    EXPECT_EQ(event.ImageWidthPercent, 80) << "a new event's image is not invisible";
    EXPECT_EQ(event.GroupCommand, 35114);

    // The typed location is offered next time; a location given up with Cancel is not.
    CSpecialEventDlg next;
    // Each of these dialogs is a new object, so a location it offers must have been remembered
    // outside the dialog that was closed.
    next.Create(nullptr);
    EXPECT_GE(next.GetDlgItemAs<QComboBox>(IDC_SE_LOCATION)->findText(QStringLiteral("Kingdom Hall North")), 0);
    next.GetDlgItemAs<QComboBox>(IDC_SE_LOCATION)->setEditText(QStringLiteral("Elsewhere"));
    // Cancel discards the typed location too, so it must not turn up in the third dialog.
    next.OnCommand(IDCANCEL);
    CSpecialEventDlg third;
    third.Create(nullptr);
    EXPECT_LT(third.GetDlgItemAs<QComboBox>(IDC_SE_LOCATION)->findText(QStringLiteral("Elsewhere")), 0);
}

TEST_F(SpecialEventWindows, VideoconferenceDefaultsAndWidthOutsideTheSlider)
{
    {
        // No information is set here, so the dialog shows and returns its own defaults.
        CSpecialEventVideoconferenceInfoDlg dlg;
        dlg.Create(nullptr);
        EXPECT_EQ(dlg.GetDlgItemAs<QSlider>(IDC_SEV_WIDTH)->value(), 80);
        dlg.OnCommand(IDOK);
        EXPECT_EQ(dlg.m_nImageWidthPercent, 80);
        EXPECT_EQ(dlg.m_strTextBeforeImage, CString(u"Please now watch the following video from JW Stream:"));
        EXPECT_EQ(dlg.m_strTextAfterImage, CString(u"Please conclude with a prayer."));
    }
    CSpecialEventVideoconferenceInfoDlg dlg;
    // 30 is below what the slider can show. The slider stands at 50, while the label still gives
    // the stored 30%.
    dlg.SetVideoconferenceInfo(30, u"", u"before", u"after", 1);
    dlg.Create(nullptr);
    EXPECT_EQ(dlg.GetDlgItemAs<QSlider>(IDC_SEV_WIDTH)->value(), 50);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_SEV_WIDTH_TEXT), CString(u"30%"));
    EXPECT_TRUE(dlg.GetDlgItemAs<QRadioButton>(IDC_SEV_LIVE)->isChecked());
    dlg.OnCommand(IDOK);
    // OK takes the width from the slider, so a stored 30 becomes 50 even if the user has not moved
    // it. The label alone would suggest that 30 was kept.
    EXPECT_EQ(dlg.m_nImageWidthPercent, 50);
    EXPECT_EQ(dlg.m_nVideoConferenceType, 1);
}

TEST_F(SpecialEventWindows, MemorialThemeAndImagePreview)
{
    const QString folder = m_env.Root();
    QImage picture(40, 20, QImage::Format_RGB32);
    // The unusual size of 40 by 20 is how the test recognises this picture in the preview.
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/ok.png")));
    // The file begins with a correct PNG signature and goes on with text. It is recognised as a
    // PNG and fails only when it is decoded.
    ServicesTestEnvironment::WriteBytes(folder + QStringLiteral("/broken.png"), QByteArray("\x89PNG\r\n\x1a\nnot really"));

    CSpecialEventMemorialDlg dlg;
    dlg.m_Memorial.Chairman = u"Not Listed";
    dlg.m_Memorial.SongOpen = 20;
    dlg.m_dtEventDate = COleDateTime(2025, 4, 12, 0, 0, 0);
    dlg.Create(nullptr);
    auto* preview = dynamic_cast<CSpecialEventImagePreview*>(dlg.GetDlgItem(IDC_SE_PREVIEW));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->Image().isNull());

    // Setting the path is enough to load the preview; no button has to be pressed.
    dlg.SetDlgItemText(IDC_SEMEM_IMAGE_PATH, CString(folder + QStringLiteral("/ok.png")));
    EXPECT_EQ(preview->Image().size(), QSize(40, 20));
    dlg.SetDlgItemText(IDC_SEMEM_IMAGE_PATH, CString(folder + QStringLiteral("/broken.png")));
    // The picture loaded before must go when the new one fails, or the preview would show an image
    // that does not belong to the path.
    EXPECT_TRUE(preview->Image().isNull());
    EXPECT_TRUE(preview->ErrorText().ToQString().contains(QStringLiteral("could not be loaded")));
    dlg.SetDlgItemText(IDC_SEMEM_IMAGE_PATH, CString());
    // An empty path is a normal state and not an error, so the message of the broken file is
    // cleared.
    EXPECT_TRUE(preview->ErrorText().IsEmpty());

    dlg.OnCommand(IDOK);
    // The test has not set a theme. The dialog supplies this one itself and returns it with OK.
    EXPECT_EQ(dlg.m_Memorial.Theme, CString(u"Appreciate What God and Christ Have Done for You!"));
    EXPECT_EQ(dlg.m_Memorial.Chairman, CString(u"Not Listed")) << "names not in the lists are kept";
    EXPECT_EQ(dlg.m_Memorial.SongOpen, 20);
    EXPECT_TRUE(dlg.m_Memorial.ImagePath.IsEmpty());
}

// Resting on a details button shows the event's summary under "Summary"; a button of another kind
// has none, and choosing another event in the list rebuilds them.
TEST_F(SpecialEventWindows, DetailsButtonsSummariseTheSelectedEvent)
{
    SpecialEventInfo& assembly = AddEvent(COleDateTime(2025, 3, 8, 0, 0, 0), u"Assembly", MWBVideoconferenceAssembly);
    assembly.ImageWidthPercent = 60;
    assembly.ImagePath = u"/media/stream.png";
    // Markup in the text must not reach the tip, which is itself rich text: the summary reads
    // "Watch now" without the tags.
    assembly.TextBeforeImage = u"Watch <b>now</b>";
    assembly.TextAfterImage = u"Pray";
    AddEvent(COleDateTime(2025, 4, 12, 0, 0, 0), u"Memorial", MWBMemorial).MemorialInfo.Speaker = u"Ed Frost";

    CSpecialEventManagerDlg manager;
    manager.Create(nullptr);
    manager.show();
    QWidget* video = manager.GetDlgItem(IDC_SE_VIDEOCONFERENCE);
    QWidget* memorial = manager.GetDlgItem(IDC_SE_MEMORIAL);
    const QString tip = HoverToolTip(video);
    // The information icon, then the bold title over the lines.
    EXPECT_TRUE(tip.startsWith(QStringLiteral("<p style='white-space:pre'><img src='data:image/png;base64,"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("<b>Summary</b><br>Text before:<br>Watch now<br>"))) << tip.toStdString();
    // Only the file name is shown, not the folder, followed by the width set above.
    EXPECT_TRUE(tip.contains(QStringLiteral("<br>Image:<br>stream.png (60%)<br>"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("<br>Text after:<br>Pray</p>"))) << tip.toStdString();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            GrabImage(top).save(QStringLiteral("/tmp/s58-special-events-tip.png"));
    // The selected event is an assembly, so the memorial button has nothing to summarise and shows
    // no tip.
    EXPECT_TRUE(HoverToolTip(memorial).isEmpty());
    GrabImage(&manager).save(QStringLiteral("/tmp/s58-special-events.png"));

    auto* list = manager.GetDlgItemAs<QListWidget>(IDC_SEM_LIST);
    // The click goes to the viewport, because a list receives its mouse events there. The centre
    // of the item's rectangle is given in the same coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(HoverToolTip(memorial).contains(QStringLiteral("Ed Frost")));
    EXPECT_TRUE(HoverToolTip(video).isEmpty()) << "the old summary is removed";
    // Checks the dialog's own tool tip store as well, so a leftover text is found even if it would
    // not be displayed.
    EXPECT_TRUE(manager.GetToolTip(0).GetPreparedText(video).isEmpty());
    // A tip is a separate top-level window and could otherwise stay up into the next test.
    QToolTip::hideText();
}

// The image path's browse button opens the file browser on the typed picture's type; a typed path
// with wildcard characters is refused before any browser opens.
TEST_F(SpecialEventWindows, ImagePathBrowsesFromThePictureTypeTyped)
{
    const QString folder = m_env.Root();
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/chosen.png")));
    CSpecialEventVideoconferenceInfoDlg dlg;
    // This file does not exist, and its extension is in capitals. Only the text of the path
    // matters for choosing the picture type.
    dlg.SetVideoconferenceInfo(80, CString(folder + QStringLiteral("/OLD.PNG")), u"before", u"after", 0);
    dlg.Create(nullptr);
    dlg.show();
    auto* path = dlg.GetDlgItemAs<CMyMFCEditBrowseFileCtrl>(IDC_SEV_IMAGE_PATH);
    ASSERT_NE(path, nullptr);
    struct Asked
    {
        CString ext, initial;
        int index = 0;
    };
    std::vector<Asked> asked;
    // Replaces the file browser, so no window opens. It notes what it was asked with, checks the
    // filter and returns the chosen file as a user's choice.
    path->m_filePicker = [&](QWidget*, const CString& ext, const CString& initial, const CString& filter, int& index) {
        EXPECT_EQ(filter, CString(kPreviewImageFilter));
        asked.push_back({ext, initial, index});
        return folder + QStringLiteral("/chosen.png");
    };
    QToolButton* browse = path->findChild<QToolButton*>();
    ASSERT_NE(browse, nullptr);
    ASSERT_TRUE(browse->isVisible());
    GrabImage(&dlg).save(QStringLiteral("/tmp/s58-videoconference.png"));
    QTest::mouseClick(browse, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    // ".PNG" is passed on in small letters, and the filter index is set to match that type. The
    // typed path goes along unchanged as the starting point.
    EXPECT_EQ(asked[0].ext, CString(u"png"));
    EXPECT_EQ(asked[0].index, 3);
    EXPECT_EQ(asked[0].initial, CString(folder + QStringLiteral("/OLD.PNG")));
    EXPECT_EQ(path->text(), folder + QStringLiteral("/chosen.png"));
    auto* preview = dynamic_cast<CSpecialEventImagePreview*>(dlg.GetDlgItem(IDC_SE_PREVIEW));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Image().size(), QSize(40, 20)) << "the preview follows the chosen file";

    path->setText(QStringLiteral("pictures/*.png"));
    QTest::mouseClick(browse, Qt::LeftButton);
    // The count is still 1 from the first click, so the picker was not called again. The refusal
    // is told in a message box instead.
    EXPECT_EQ(asked.size(), 1u) << "no browser for a path with wildcards";
    ASSERT_FALSE(m_boxes.asked.isEmpty());
    dlg.OnCommand(IDCANCEL);
}

TEST_F(SpecialEventWindows, LooksLightAndDark)
{
    AddEvent(COleDateTime(2025, 4, 12, 0, 0, 0), u"Memorial", MWBMemorial);
    for (const bool dark : {false, true}) {
        ScopedUiLook look(dark);
        CSpecialEventManagerDlg manager;
        // The manager is created after the look has been set, so it is built in that look. The
        // event added above gives it a filled form to draw.
        manager.Create(nullptr);
        manager.show();
        QApplication::processEvents();
        ExpectNothingClipped(&manager);
        const QImage image = GrabImage(&manager);
        image.save(QStringLiteral("/tmp/halvorn-special-events-%1.png").arg(dark ? "dark" : "light"));
        // The point lies 3 pixels in from the bottom left corner, where the dialog's background
        // shows and no control does. Lightness runs from 0 to 255, so below 80 is clearly dark and
        // above 180 clearly light.
        const int lightness = PixelAt(image, 3, image.height() - 3).lightness();
        if (dark)
            EXPECT_LT(lightness, 80);
        else
            EXPECT_GT(lightness, 180);

        CSpecialEventMemorialDlg memorial;
        memorial.Create(nullptr);
        memorial.show();
        QApplication::processEvents();
        ExpectNothingClipped(&memorial);
        GrabImage(&memorial).save(QStringLiteral("/tmp/halvorn-memorial-%1.png").arg(dark ? "dark" : "light"));
        // The three dialogs have different types but share a base class, so one loop can treat
        // them alike through pointers. Each is created on the heap and deleted at the end of its
        // own round.
        for (auto* dlg : std::initializer_list<DarkModeTools::CDarkModeDialogEx*>{
                 new CSpecialEventDlg, new CSpecialEventVideoconferenceInfoDlg, new CSpecialEventBethelSpeakerServiceTalkDlg}) {
            dlg->Create(nullptr);
            dlg->show();
            QApplication::processEvents();
            ExpectNothingClipped(dlg);
            // The template number is part of the file name, so the three dialogs do not overwrite
            // each other's picture.
            GrabImage(dlg).save(QStringLiteral("/tmp/halvorn-se-%1-%2.png").arg(dlg->GetTemplateId()).arg(dark ? "dark" : "light"));
            delete dlg;
        }
    }
}

} // namespace special_event_windows_test
