// A date typed in full into a date field, as the field shows dates, becomes that date: the field
// that moves on by itself after a field's last digit takes the typed separator as that same step.
#include "databases/PublisherImportDialogs.h"
#include "midweek/dialogs/EditMeetingDialogs.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/DutyRotaTemplates.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "rota/editor/InsertMeetingDlg.h"
#include "rota/editor/core/DutyRota.h"
#include "support/TestDates.h"
#include "ui/DarkModeDateTimeCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace date_typing_test {

using DarkModeTools::CDarkModeDateTimeCtrl;
using test_support::Day;

std::string Iso(const QDate& date) { return date.toString(Qt::ISODate).toStdString(); }

// Types the date into the field as its display shows it, from its first field (the month in the
// usual short date), keys to the widget that has the focus.
void TypeInFull(DarkModeTools::CDarkModeDialogEx& dialog, CDarkModeDateTimeCtrl& picker, const QDate& date)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog)) << "the dialog to become active";
    picker.setFocus(Qt::TabFocusReason);
    picker.setSelectedSection(picker.sectionAt(0));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, date.toString(picker.displayFormat()));
}

TEST(DateTyping, ADateTypedInFullIsThatDateInEveryKindOfDateField)
{
    CDutyRota rota;
    rota.m_dtStart = Day(2026, 12, 1);
    rota.m_dtEnd = Day(2026, 12, 31);
    rota.BuildNewSchedule();
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<DarkModeTools::CDarkModeDialogEx>()> make;
        int picker;
        QDate typed;
        std::function<COleDateTime(DarkModeTools::CDarkModeDialogEx&)> result;
    };
    const Case cases[] = {
        {"the duty rota's Insert Meeting",
         [&rota] {
             auto dialog = std::make_unique<CInsertMeetingDlg>();
             dialog->m_date = Day(2026, 12, 18);
             dialog->m_pGrid = &rota;
             return dialog;
         },
         IDC_INSERT_DATE, QDate(2027, 1, 8),
         [](DarkModeTools::CDarkModeDialogEx& d) { return static_cast<CInsertMeetingDlg&>(d).m_date; }},
        {"the midweek editor's weekend meeting date",
         [] {
             auto dialog = std::make_unique<CEditMeetingDaysDialog>();
             dialog->m_dtDate = Day(2024, 3, 10);
             return dialog;
         },
         IDC_MEETING_DATE, QDate(2024, 3, 9),
         [](DarkModeTools::CDarkModeDialogEx& d) { return static_cast<CEditMeetingDaysDialog&>(d).m_dtDate; }},
        {"the publishers database's import range",
         [] {
             auto dialog = std::make_unique<CBroDateRangeDlg>();
             dialog->m_dtStart = dialog->m_dtEnd = Day(2026, 12, 18);
             return dialog;
         },
         IDC_BRODR_START, QDate(2026, 1, 8),
         [](DarkModeTools::CDarkModeDialogEx& d) { return static_cast<CBroDateRangeDlg&>(d).m_dtStart; }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<DarkModeTools::CDarkModeDialogEx> dialog = c.make();
        ASSERT_TRUE(dialog->Create()) << c.what;
        auto* picker = dialog->GetDlgItemAs<CDarkModeDateTimeCtrl>(c.picker);
        ASSERT_NE(picker, nullptr) << c.what;
        TypeInFull(*dialog, *picker, c.typed);
        EXPECT_EQ(Iso(picker->date()), Iso(c.typed)) << c.what << ": shows " << picker->text().toStdString();
        dialog->OnCommand(IDOK);
        const COleDateTime taken = c.result(*dialog);
        EXPECT_EQ(Iso(QDate(taken.GetYear(), taken.GetMonth(), taken.GetDay())), Iso(c.typed)) << c.what;
    }
}

// Typed without the padding or without separators, the date is the same; a separator typed after a
// field the user has not finished still moves on.
TEST(DateTyping, ShortAndRunTogetherFormsGiveTheSameDate)
{
    CDarkModeDateTimeCtrl picker;
    picker.SetFormat(u"MM/dd/yy");
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    for (const char* typed : {"01/08/27", "010827", "1/8/27", "1/08/27", "01/8/27"}) {
        picker.setDate(QDate(2026, 12, 18));
        picker.setFocus(Qt::TabFocusReason);
        picker.setSelectedSection(QDateTimeEdit::MonthSection);
        QTest::keyClicks(&picker, QString::fromLatin1(typed));
        EXPECT_EQ(Iso(picker.date()), "2027-01-08") << typed << ": shows " << picker.text().toStdString();
    }
}

}  // namespace date_typing_test
