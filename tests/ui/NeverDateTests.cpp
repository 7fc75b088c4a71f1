// A date picker shows a date in the program's short form; one of a date that may be "never" shows
// the word, not 1899 or 1900, and gives the value back.
#include "ui/DarkModeDateTimeCtrl.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>

namespace never_date_test {

using DarkModeTools::CDarkModeDateTimeCtrl;

TEST(NeverDate, TheStoresNeverReadsNeverAndComesBackUnchanged)
{
    CDarkModeDateTimeCtrl picker;
    picker.SetNeverText(QStringLiteral("never"));
    // Two different values read as "never", and 30 December 1899 is the zero day of OLE dates.
    // Each must come back as itself, so the value can't be worked out from the word shown.
    const COleDateTime cases[] = {COleDateTime(1900, 1, 1, 0, 0, 0), COleDateTime(1899, 12, 30, 0, 0, 0)};
    for (const COleDateTime& never : cases) {
        picker.SetTime(never);
        EXPECT_EQ(picker.text(), QStringLiteral("never"));
        COleDateTime back;
        picker.GetTime(back);
        EXPECT_EQ(back, never);
    }
    // The same picker takes a real date after "never", so the word must not stick.
    const COleDateTime real(2025, 3, 6, 0, 0, 0);
    picker.SetTime(real);
    EXPECT_NE(picker.text(), QStringLiteral("never"));
    COleDateTime back;
    picker.GetTime(back);
    EXPECT_EQ(back.GetYear(), 2025);
    EXPECT_EQ(back.GetDay(), 6);
}

TEST(NeverDate, AnEmptyNeverTextShowsNothingForAMissingOrInvalidDate)
{
    CDarkModeDateTimeCtrl picker;
    picker.SetFormat(u"MMMM yyyy");
    picker.SetNeverText(QString());
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    for (const COleDateTime& missing : {COleDateTime(1899, 12, 30, 0, 0, 0), invalid}) {
        // A real date is shown first in each turn, so the empty text must come from the missing
        // date and not from a picker that never showed one.
        picker.SetTime(COleDateTime(2024, 3, 1, 0, 0, 0));
        ASSERT_EQ(picker.text(), QStringLiteral("March 2024"));
        picker.SetTime(missing);
        EXPECT_TRUE(picker.text().trimmed().isEmpty()) << picker.text().toStdString();
        COleDateTime back;
        picker.GetTime(back);
        // An invalid date has no value worth comparing, so only the status is.
        EXPECT_EQ(back.GetStatus(), missing.GetStatus());
    }
}

TEST(DatePicker, ShowsTheShortDateTheProgramWritesElsewhere)
{
    // The locale is shared with the code outside this test, so it is put back at the end.
    const QLocale before = GetUserDateLocale();
    const COleDateTime day(2026, 12, 17, 0, 0, 0);
    const struct
    {
        QLocale locale;
        const char16_t* shown;
    } cases[] = {
        {QLocale::c(), u"12/17/26"},
        {QLocale(QLocale::German, QLocale::Germany), u"17.12.2026"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), u"17/12/2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Set before the picker is built, which then starts out with it.
        SetUserDateLocale(c.locale);
        CDarkModeDateTimeCtrl picker;
        picker.SetTime(day);
        EXPECT_EQ(picker.text(), QString::fromUtf16(c.shown));
        EXPECT_EQ(picker.text(), day.Format(VAR_DATEVALUEONLY).ToQString());
        COleDateTime back;
        picker.GetTime(back);
        // The C locale shows only 26 for the year, yet 2026 must come back.
        EXPECT_EQ(back, day);
    }
    SetUserDateLocale(before);
}

} // namespace never_date_test
