// A date picker of a date that may be "never" shows the word, not 1899 or 1900, and gives the value back.
#include "ui/DarkModeDateTimeCtrl.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace never_date_test {

using DarkModeTools::CDarkModeDateTimeCtrl;

TEST(NeverDate, TheStoresNeverReadsNeverAndComesBackUnchanged)
{
    CDarkModeDateTimeCtrl picker;
    picker.SetNeverText(QStringLiteral("never"));
    const COleDateTime cases[] = {COleDateTime(1900, 1, 1, 0, 0, 0), COleDateTime(1899, 12, 30, 0, 0, 0)};
    for (const COleDateTime& never : cases) {
        picker.SetTime(never);
        EXPECT_EQ(picker.text(), QStringLiteral("never"));
        COleDateTime back;
        picker.GetTime(back);
        EXPECT_EQ(back, never);
    }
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
        picker.SetTime(COleDateTime(2024, 3, 1, 0, 0, 0));
        ASSERT_EQ(picker.text(), QStringLiteral("March 2024"));
        picker.SetTime(missing);
        EXPECT_TRUE(picker.text().trimmed().isEmpty()) << picker.text().toStdString();
        COleDateTime back;
        picker.GetTime(back);
        EXPECT_EQ(back.GetStatus(), missing.GetStatus());
    }
}

} // namespace never_date_test
