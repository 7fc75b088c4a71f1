/*
 * Checks COleDateTime and COleDateTimeSpan, the replaceable clock, and the text conversions in
 * both directions. Results are compared with fixed tables and with Qt's own date classes. A date
 * is a DATE, a number of days from 1899-12-30 whose integer part may be negative while its
 * fraction still runs forwards, so many tests sit around that zero day. Beside the number stands a
 * status, valid, null or invalid, which calculations pass on. Formatting reads two process-wide
 * locales and parsing needs the current year from the clock, so the fixture pins all three around
 * each test that uses it.
 */
#include "platform/afx/Clock.h"
#include "platform/afx/OleDateTime.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <ctime>
#include <iomanip>
#include <limits>
#include <memory>
#include <optional>

namespace oledatetime_tests {

const QLocale kEnglishUs(QLocale::English, QLocale::UnitedStates);
const HRESULT kOverflow = static_cast<HRESULT>(0x8002000Au); // DISP_E_OVERFLOW
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Every test runs with fixed locales and a fixed "now", and leaves the process-wide state as found.
class OleDateTimeTest : public ::testing::Test
{
protected:
    // The locales must be saved before they are replaced. The fixed clock is built last and stays
    // installed until TearDown; its year 2024 is what a parsed text without a year receives.
    void SetUp() override
    {
        m_savedFormat = GetFormatLocale();
        m_savedUser = GetUserDateLocale();
        SetFormatLocale(kEnglishUs);
        SetUserDateLocale(kEnglishUs);
        m_clock = std::make_unique<ScopedFixedClock>(COleDateTime(2024, 6, 15, 9, 0, 0));
    }
    void TearDown() override
    {
        // Destroying the clock object puts back the one installed before it. Doing it here and not
        // in the fixture's destructor ends the fixed time together with the fixed locales.
        m_clock.reset();
        SetFormatLocale(m_savedFormat);
        SetUserDateLocale(m_savedUser);
    }

private:
    QLocale m_savedFormat;
    QLocale m_savedUser;
    // Held by pointer because the clock takes effect on construction and gives way on destruction,
    // and both moments have to be chosen by SetUp and TearDown.
    std::unique_ptr<ScopedFixedClock> m_clock;
};

std::string Str(const CString& text)
{
    // Gives UTF-8, so expected texts with letters such as the one in "März" compare correctly as
    // plain literals.
    return text.ToQString().toStdString();
}

// ---- DATE <-> fields ----

struct DateCase
{
    // The fields are in the order of the COleDateTime constructor, so a row can be passed on as it
    // stands.
    int y, m, d, h, mi, s;
    DATE dt;
    int dayOfWeek; // 1 = Sunday
};

// Each row pairs calendar fields with the exact DATE. Below zero the integer part names the day
// and the fraction is added forwards within it: -1.5 is day -1, 1899-12-29, at 12:00, and -2.75 is
// 1899-12-28 at 18:00. In 45299.8125 the fraction is 19.5 / 24, or 19:30. A weekday of 0 means
// that it is not checked, as in the row for the year 100.
const DateCase kDateCases[] = {
    {1899, 12, 30, 0, 0, 0, 0.0, 7},
    {1899, 12, 30, 12, 0, 0, 0.5, 7},
    {1899, 12, 31, 18, 0, 0, 1.75, 1},
    {1899, 12, 29, 0, 0, 0, -1.0, 6},
    {1899, 12, 29, 12, 0, 0, -1.5, 6},
    {1899, 12, 29, 6, 0, 0, -1.25, 6},
    {1899, 12, 28, 18, 0, 0, -2.75, 5},
    {1900, 1, 1, 0, 0, 0, 2.0, 2},
    {1900, 2, 28, 0, 0, 0, 60.0, 4},
    {1900, 3, 1, 0, 0, 0, 61.0, 5}, // no 1900-02-29 in between
    {1800, 1, 1, 12, 0, 0, -36522.5, 4},
    {2024, 1, 8, 0, 0, 0, 45299.0, 2},
    {2024, 1, 8, 19, 30, 0, 45299.8125, 2},
    {2024, 2, 29, 0, 0, 0, 45351.0, 5},
    {2000, 2, 29, 6, 0, 0, 36585.25, 3},
    {100, 1, 1, 0, 0, 0, -657434.0, 0},
    {9999, 12, 31, 0, 0, 0, 2958465.0, 6},
};

TEST_F(OleDateTimeTest, PartsAndDateConvertBothWays)
{
    for (const DateCase& c : kDateCases)
    {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d << " " << c.h << ":" << c.mi);
        const COleDateTime fromParts(c.y, c.m, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(fromParts.GetStatus(), COleDateTime::valid);
        // The fractions in the table are halves, quarters and sixteenths, which a double holds
        // exactly, so a near-exact comparison is fair.
        EXPECT_DOUBLE_EQ(fromParts.m_dt, c.dt);

        const COleDateTime fromDate(c.dt);
        ASSERT_EQ(fromDate.GetStatus(), COleDateTime::valid);
        EXPECT_EQ(fromDate.GetYear(), c.y);
        EXPECT_EQ(fromDate.GetMonth(), c.m);
        EXPECT_EQ(fromDate.GetDay(), c.d);
        EXPECT_EQ(fromDate.GetHour(), c.h);
        EXPECT_EQ(fromDate.GetMinute(), c.mi);
        EXPECT_EQ(fromDate.GetSecond(), c.s);
        if (c.dayOfWeek != 0)
        {
            EXPECT_EQ(fromDate.GetDayOfWeek(), c.dayOfWeek);
        }
        // The day of the year comes from QDate and not from the table, which gives an independent
        // answer for leap years such as 2024.
        EXPECT_EQ(fromDate.GetDayOfYear(), QDate(c.y, c.m, c.d).dayOfYear());
    }
}

TEST_F(OleDateTimeTest, SplittingRoundsToTheNearestSecond)
{
    struct Case { DATE dt; int y, m, d, h, mi, s; };
    // One second as a fraction of a day, the unit in which the cases below are shifted.
    const double second = 1.0 / 86400.0;
    // The shifts stay clear of the half second, so rounding noise can't tip a case. For -1.25 -
    // 0.6 s the day is -1 and the fraction 0.25 plus 0.6 s, so 06:00:00.6 becomes 06:00:01. Adding
    // 0.6 s to the number goes the other way, to 05:59:59. A rounding that reaches 24:00:00 must
    // carry into the next day, also across zero.
    const Case cases[] = {
        {0.5 + 0.4 * second, 1899, 12, 30, 12, 0, 0},
        {0.5 + 0.6 * second, 1899, 12, 30, 12, 0, 1},
        {1.0 - 0.2 * second, 1899, 12, 31, 0, 0, 0},
        {-1.25 - 0.6 * second, 1899, 12, 29, 6, 0, 1},  // the fraction runs forwards
        {-1.25 + 0.6 * second, 1899, 12, 29, 5, 59, 59},
        {-2.0 + 0.2 * second, 1899, 12, 30, 0, 0, 0},   // 1899-12-29 23:59:59.8 rounds into day 0
        {45299.8125 - 0.3 * second, 2024, 1, 8, 19, 30, 0},
    };
    for (const Case& c : cases)
    {
        // Seventeen digits identify a double exactly; the default precision would show shifted and
        // unshifted values alike.
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.dt);
        const COleDateTime date(c.dt);
        EXPECT_EQ(date.GetYear(), c.y);
        EXPECT_EQ(date.GetMonth(), c.m);
        EXPECT_EQ(date.GetDay(), c.d);
        EXPECT_EQ(date.GetHour(), c.h);
        EXPECT_EQ(date.GetMinute(), c.mi);
        EXPECT_EQ(date.GetSecond(), c.s);
    }
}

TEST_F(OleDateTimeTest, EveryDayOfFourCenturiesRoundTrips)
{
    // Checked against QDate, which shares no code with the conversion.
    const QDate zero(1899, 12, 30);
    // Steps of seven days give 21429 dates, from 1790 to 2201. The range takes in 1800, 1900, 2100
    // and 2200, which are not leap years, and 2000, which is one.
    for (long day = -40000; day <= 110000; day += 7)
    {
        const QDate expected = zero.addDays(day);
        const COleDateTime date(static_cast<DATE>(day));
        ASSERT_EQ(date.GetYear(), expected.year()) << day;
        ASSERT_EQ(date.GetMonth(), expected.month()) << day;
        ASSERT_EQ(date.GetDay(), expected.day()) << day;
        // Qt counts Monday as 1 to Sunday as 7, while the class counts Sunday as 1. For Sunday 7 %
        // 7 + 1 gives 1, and for Saturday 6 % 7 + 1 gives 7.
        ASSERT_EQ(date.GetDayOfWeek(), expected.dayOfWeek() % 7 + 1) << day;
        ASSERT_EQ(COleDateTime(expected.year(), expected.month(), expected.day(), 0, 0, 0).m_dt, day) << day;
    }
}

TEST_F(OleDateTimeTest, InvalidPartsGiveStatusInvalid)
{
    struct Case { int y, m, d, h, mi, s; };
    // Each row has one part out of range, by calendar or by clock. 1900 and 2100 are divisible by
    // 100 but not by 400, so they have no February 29. The last three lie outside the years 100 to
    // 9999. Nothing is carried over: 24:00 does not turn into the next day.
    const Case cases[] = {
        {2023, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2100, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0},
        {2024, 0, 1, 0, 0, 0},  {2024, 4, 31, 0, 0, 0}, {2024, 1, 0, 0, 0, 0},   {2024, 1, 32, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60},  {2024, 1, 1, -1, 0, 0},
        {99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0}, {-5, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s);
        const COleDateTime date(c.y, c.m, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
        // A getter on an invalid date returns the error value, so callers must check the status or
        // this value before they calculate with a field.
        EXPECT_EQ(date.GetYear(), AFX_OLE_DATETIME_ERROR);
        EXPECT_EQ(date.GetDayOfWeek(), AFX_OLE_DATETIME_ERROR);

        COleDateTime set;
        // The setters return 1 on failure and 0 on success, the reverse of a bool, and store the
        // status as well.
        EXPECT_EQ(set.SetDateTime(c.y, c.m, c.d, c.h, c.mi, c.s), 1);
        EXPECT_EQ(set.GetStatus(), COleDateTime::invalid);
    }

    COleDateTime date;
    EXPECT_EQ(date.SetDate(2024, 2, 29), 0);
    EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(date.SetDate(2023, 2, 29), 1);
    // A setter replaces the whole value and not just its half. After the failed SetDate this call
    // makes the object valid again, holding the time alone: 19.5 / 24 = 0.8125 on day 0.
    EXPECT_EQ(date.SetTime(19, 30, 0), 0);
    EXPECT_DOUBLE_EQ(date.m_dt, 0.8125);
    EXPECT_EQ(date.SetTime(24, 0, 0), 1);
    EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
}

TEST_F(OleDateTimeTest, DateValuesOutsideTheRangeAreInvalid)
{
    EXPECT_EQ(COleDateTime(MIN_DATE).GetStatus(), COleDateTime::valid);
    // A smaller number, yet a later moment: the fraction runs forwards, so -657434.5 is noon of
    // the first permitted day. The lower limit therefore applies to the whole day, and only at
    // MIN_DATE - 1.0 does the date leave the range.
    EXPECT_EQ(COleDateTime(MIN_DATE - 0.5).GetStatus(), COleDateTime::valid); // 100-01-01 12:00
    EXPECT_EQ(COleDateTime(MIN_DATE - 1.0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(MAX_DATE + 0.5).GetStatus(), COleDateTime::valid); // 9999-12-31 12:00
    EXPECT_EQ(COleDateTime(MAX_DATE + 1.0).GetStatus(), COleDateTime::invalid);
    // Such a value can't be turned into a day number in any integer type, so the range has to be
    // checked before a conversion.
    EXPECT_EQ(COleDateTime(1e300).GetStatus(), COleDateTime::invalid);
    // NaN compares false with every limit. A check that only asks whether the value is too small
    // or too large would let it pass.
    EXPECT_EQ(COleDateTime(std::numeric_limits<double>::quiet_NaN()).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(std::numeric_limits<double>::infinity()).GetStatus(), COleDateTime::invalid);

    COleDateTime date(2024, 1, 8, 0, 0, 0);
    // Assigning a number judges the status afresh each time: 3e7 is far above MAX_DATE and gives
    // invalid, and the next good value makes the object valid again.
    date = 3e7;
    EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
    date = 45299.0;
    EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
}

TEST_F(OleDateTimeTest, NullAndInvalidDatesHaveNoFields)
{
    COleDateTime date(2024, 1, 8, 10, 0, 0);
    // Only the status is changed here, after a good date was stored. The getters below must go by
    // the status and not by the number.
    date.SetStatus(COleDateTime::null);
    EXPECT_EQ(date.GetStatus(), COleDateTime::null);
    for (int value : {date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(), date.GetMinute(),
                      date.GetSecond(), date.GetDayOfWeek(), date.GetDayOfYear()})
        EXPECT_EQ(value, AFX_OLE_DATETIME_ERROR);
    SYSTEMTIME st;
    EXPECT_FALSE(date.GetAsSystemTime(st));
    EXPECT_FALSE(date.ToQDateTime().isValid());

    // A default object is a valid date, day 0 at midnight. Code that needs "no date" has to set
    // the null status itself.
    const COleDateTime defaulted;
    EXPECT_EQ(defaulted.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(defaulted.m_dt, 0.0);
    EXPECT_EQ(static_cast<DATE>(COleDateTime(2024, 1, 8, 0, 0, 0)), 45299.0);
}

// ---- SYSTEMTIME and Qt ----

TEST_F(OleDateTimeTest, SystemTimeConversions)
{
    SYSTEMTIME st;
    st.wYear = 2024;
    st.wMonth = 1;
    st.wDay = 8;
    st.wHour = 19;
    st.wMinute = 30;
    st.wSecond = 15;
    st.wMilliseconds = 900;
    st.wDayOfWeek = 5; // ignored
    // The 900 milliseconds are dropped and not rounded, so the second stays 15. The wrong weekday
    // given above has no influence on the result.
    const COleDateTime date(st);
    ASSERT_EQ(date.GetStatus(), COleDateTime::valid);
    EXPECT_DOUBLE_EQ(date.m_dt, COleDateTime(2024, 1, 8, 19, 30, 15).m_dt);

    SYSTEMTIME back;
    ASSERT_TRUE(date.GetAsSystemTime(back));
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wMonth, 1);
    EXPECT_EQ(back.wDay, 8);
    // SYSTEMTIME counts weekdays from 0, whereas GetDayOfWeek starts at 1, so Monday is 1 here and
    // 2 there.
    EXPECT_EQ(back.wDayOfWeek, 1); // Monday, counted from Sunday = 0
    EXPECT_EQ(back.wHour, 19);
    EXPECT_EQ(back.wMinute, 30);
    EXPECT_EQ(back.wSecond, 15);
    EXPECT_EQ(back.wMilliseconds, 0);

    SYSTEMTIME bad = st;
    bad.wMonth = 2;
    bad.wDay = 30;
    EXPECT_EQ(COleDateTime(bad).GetStatus(), COleDateTime::invalid);
    // A zeroed structure has month 0 and day 0, which is no date. It must not come out as the zero
    // day.
    bad = SYSTEMTIME{};
    EXPECT_EQ(COleDateTime(bad).GetStatus(), COleDateTime::invalid);

    COleDateTime assigned;
    assigned = st;
    // Equality holds within half a second, so this shows that assignment and construction agree on
    // the second, not bit for bit.
    EXPECT_EQ(assigned, date);
}

TEST_F(OleDateTimeTest, QtBoundaryConversions)
{
    // 999 ms would round up to second 16, so this value separates dropping from rounding.
    const QDateTime local(QDate(2024, 1, 8), QTime(19, 30, 15, 999), Qt::LocalTime);
    const COleDateTime date(local);
    ASSERT_EQ(date.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(date.GetSecond(), 15); // milliseconds dropped
    EXPECT_EQ(date.ToQDateTime(), QDateTime(QDate(2024, 1, 8), QTime(19, 30, 15), Qt::LocalTime));
    EXPECT_EQ(date.ToQDate(), QDate(2024, 1, 8));
    EXPECT_EQ(date.ToQTime(), QTime(19, 30, 15));

    const QDateTime utc(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC);
    // The object stores no time zone. A UTC time is moved to local time on the way in, and what
    // comes back is the same moment in local time.
    EXPECT_EQ(COleDateTime(utc).ToQDateTime(), utc.toLocalTime());

    EXPECT_DOUBLE_EQ(COleDateTime(QDate(1899, 12, 29)).m_dt, -1.0);
    // A time alone lies on day 0, so 18:00 is simply 18 / 24 = 0.75.
    EXPECT_DOUBLE_EQ(COleDateTime(QTime(18, 0)).m_dt, 0.75);
    EXPECT_EQ(COleDateTime(QDateTime()).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(QDate()).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(QTime()).GetStatus(), COleDateTime::invalid);
    // QDate accepts the year 50, but the range here starts at 100, so a valid Qt date can still
    // give an invalid one.
    EXPECT_EQ(COleDateTime(QDate(50, 1, 1)).GetStatus(), COleDateTime::invalid);
    EXPECT_FALSE(COleDateTime(3e7).ToQDate().isValid());
}

// ---- arithmetic and comparison ----

TEST_F(OleDateTimeTest, ArithmeticAcrossTheZeroDay)
{
    struct Case { COleDateTime start; COleDateTimeSpan span; DATE expected; };
    // Sums must be made on the time line and not on the raw number. 1899-12-29 18:00 is -1.75 but
    // lies a quarter day before zero, so half a day more gives 0.25; adding to the raw number
    // would give -1.25, which is 06:00 on the same day. The way back is alike: 0.25 less half a
    // day is -0.25 on the line, written as -1.75.
    const Case cases[] = {
        {COleDateTime(1899, 12, 29, 18, 0, 0), COleDateTimeSpan(0, 12, 0, 0), 0.25},
        {COleDateTime(1899, 12, 30, 6, 0, 0), COleDateTimeSpan(0, -12, 0, 0), -1.75},
        {COleDateTime(1899, 12, 28, 12, 0, 0), COleDateTimeSpan(3.0), 1.5},
        {COleDateTime(1899, 12, 31, 12, 0, 0), COleDateTimeSpan(-3.0), -2.5},
        {COleDateTime(1899, 12, 29, 6, 0, 0), COleDateTimeSpan(0, 12, 0, 0), -1.75},
        {COleDateTime(2024, 1, 8, 19, 0, 0), COleDateTimeSpan(0, 1, 45, 0), 45299.0 + 20.75 / 24.0},
        {COleDateTime(2024, 3, 1, 0, 0, 0), COleDateTimeSpan(-1.0), 45351.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start.m_dt << " + " << c.span.m_span);
        const COleDateTime sum = c.start + c.span;
        EXPECT_EQ(sum.GetStatus(), COleDateTime::valid);
        // 1e-9 of a day is less than a tenth of a millisecond: enough for the noise of a sum, far
        // too little to hide a wrong second.
        EXPECT_NEAR(sum.m_dt, c.expected, 1e-9);
        EXPECT_NEAR((c.start - (-c.span)).m_dt, c.expected, 1e-9);
        COleDateTime accumulated = c.start;
        accumulated += c.span;
        EXPECT_NEAR(accumulated.m_dt, c.expected, 1e-9);
        // Takes back what was just added. The comparison after it allows half a second, so
        // rounding left over from the round trip does no harm.
        accumulated -= c.span;
        EXPECT_EQ(accumulated, c.start);
        // The difference of two dates must give back the span, also when the two lie on opposite
        // sides of zero.
        EXPECT_NEAR((sum - c.start).m_span, c.span.m_span, 1e-9);
    }

    // On the time line this is 1.5 - (-0.5) = 2.0; subtracting the raw values 1.5 and -1.5 would
    // give 3.0.
    EXPECT_DOUBLE_EQ((COleDateTime(1899, 12, 31, 12, 0, 0) - COleDateTime(1899, 12, 29, 12, 0, 0)).m_span, 2.0);
    // Both moments are on the same negative day. The raw values -1.25 and -1.75 would give +0.5,
    // although 06:00 comes first.
    EXPECT_DOUBLE_EQ((COleDateTime(1899, 12, 29, 6, 0, 0) - COleDateTime(1899, 12, 29, 18, 0, 0)).m_span, -0.5);
}

TEST_F(OleDateTimeTest, WalkingHourByHourThroughTheZeroDayMatchesQt)
{
    COleDateTime date(1899, 12, 27, 0, 0, 0);
    // UTC has no daylight saving changes, so each step of 3600 seconds is one hour on the Qt side
    // as well.
    QDateTime expected(QDate(1899, 12, 27), QTime(0, 0), Qt::UTC);
    const COleDateTimeSpan hour(0, 1, 0, 0);
    for (int i = 0; i < 24 * 7; ++i)
    {
        // The 168 steps run from 1899-12-27 to 1900-01-03 and add up the error of 1/24, which no
        // double holds exactly. The fields still agree because splitting rounds to the nearest
        // second.
        date += hour;
        expected = expected.addSecs(3600);
        ASSERT_EQ(date.ToQDate(), expected.date()) << i;
        ASSERT_EQ(date.GetHour(), expected.time().hour()) << i;
        ASSERT_EQ(date.GetMinute(), 0) << i;
    }
}

TEST_F(OleDateTimeTest, ArithmeticPropagatesStatus)
{
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    const COleDateTime invalidDate(2023, 2, 29, 0, 0, 0);
    const COleDateTime date(2024, 1, 8, 0, 0, 0);
    COleDateTimeSpan nullSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);

    // The status of an operand carries over into the result: null stays null and invalid stays
    // invalid, and a null span makes a valid date null. The number in such a result must not be
    // used.
    EXPECT_EQ((nullDate + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
    EXPECT_EQ((invalidDate + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((date + nullSpan).GetStatus(), COleDateTime::null);
    EXPECT_EQ((date - nullDate).GetStatus(), COleDateTimeSpan::null);
    EXPECT_EQ((date - invalidDate).GetStatus(), COleDateTimeSpan::invalid);
    // Both operands are valid here and the result alone leaves the range: one day past the last
    // day, and below it one second before the first.
    EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((COleDateTime(100, 1, 1, 0, 0, 0) - COleDateTimeSpan(0, 0, 0, 1)).GetStatus(), COleDateTime::invalid);
}

TEST_F(OleDateTimeTest, EqualityAllowsHalfASecond)
{
    const double second = 1.0 / 86400.0;
    const COleDateTime base(2024, 1, 8, 10, 0, 0);
    EXPECT_TRUE(base == COleDateTime(base.m_dt + 0.4 * second));
    EXPECT_TRUE(base == COleDateTime(base.m_dt - 0.4 * second));
    EXPECT_FALSE(base == COleDateTime(base.m_dt + 0.6 * second));
    EXPECT_TRUE(base != COleDateTime(base.m_dt + 0.6 * second));
    // Half a second is 1 / 172800 of a day, about 5.787037e-6, which lies between these two
    // bounds.
    EXPECT_LT(AFX_OLE_DATETIME_HALFSECOND, 5.7871e-6);
    EXPECT_GT(AFX_OLE_DATETIME_HALFSECOND, 5.7870e-6);

    // The same moment written on either side of zero.
    EXPECT_TRUE(COleDateTime(-0.25) == COleDateTime(0.25));
    // 1899-12-29 06:00 +/- 0.4 s, measured on the time line, not on the raw mirrored value.
    EXPECT_TRUE(COleDateTime(-1.25) == COleDateTime(-1.25 - 0.4 * second));

    COleDateTime null1, null2;
    null1.SetStatus(COleDateTime::null);
    null2.SetStatus(COleDateTime::null);
    // The two null dates now hold different numbers and must still compare equal, so equality may
    // not look at the number once the status is null.
    null2.m_dt = 45000.0;
    EXPECT_TRUE(null1 == null2);
    EXPECT_FALSE(null1 == base);
    const COleDateTime invalid1(2023, 2, 29, 0, 0, 0), invalid2(2023, 2, 29, 0, 0, 0);
    // Invalid dates behave like NaN: none equals another, even when made from the same parts. To
    // find one, ask GetStatus.
    EXPECT_FALSE(invalid1 == invalid2);
    EXPECT_TRUE(invalid1 != invalid2);
}

TEST_F(OleDateTimeTest, OrderingFollowsTheTimeLine)
{
    const COleDateTime morning(-1.25); // 1899-12-29 06:00
    const COleDateTime evening(-1.75); // 1899-12-29 18:00
    // As plain numbers -1.75 is less than -1.25, which would put 18:00 before 06:00. The
    // comparison has to convert to the time line first.
    EXPECT_TRUE(morning < evening);
    EXPECT_TRUE(evening > morning);
    EXPECT_FALSE(evening < morning);
    EXPECT_TRUE(COleDateTime(-0.5) < COleDateTime(0.75));
    EXPECT_TRUE(COleDateTime(-2.0) < COleDateTime(-1.5));

    const double second = 1.0 / 86400.0;
    const COleDateTime base(2024, 1, 8, 0, 0, 0);
    const COleDateTime nearlyBase(base.m_dt - 0.3 * second);
    // The strict comparison knows no tolerance, while <= and >= count dates within half a second
    // as equal. For this pair both < and >= are true, so neither may be replaced by the negation
    // of the other.
    EXPECT_TRUE(nearlyBase < base);
    EXPECT_TRUE(base <= nearlyBase); // equal within half a second
    EXPECT_TRUE(nearlyBase >= base);
    EXPECT_FALSE(COleDateTime(base.m_dt - 0.7 * second) >= base);
    EXPECT_TRUE(base >= base);

    // Only valid dates are ordered.
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    const COleDateTime invalidDate(2023, 2, 29, 0, 0, 0);
    for (const COleDateTime& other : {nullDate, invalidDate})
    {
        EXPECT_FALSE(other < base);
        EXPECT_FALSE(base < other);
        EXPECT_FALSE(other > base);
        EXPECT_FALSE(base > other);
        EXPECT_FALSE(other <= base);
        EXPECT_FALSE(base >= other);
        // Even compared with itself a null or invalid date is not <=, although two null dates are
        // equal under ==. Sorting code must set such dates apart first.
        EXPECT_FALSE(other <= other);
    }
}

// ---- spans ----

TEST_F(OleDateTimeTest, SpanComponentsAndTotals)
{
    // The first four fields are what is left over in each unit, the other four count the whole
    // span in that one unit.
    struct Case { COleDateTimeSpan span; LONG d, h, m, s; double totalDays, totalHours, totalMinutes, totalSeconds; };
    const double second = 1.0 / 86400.0;
    // The span is rounded to whole seconds first and then split, and totals are cut to whole
    // units. 1 day 2:03:04 gives 26 hours, 26 * 60 + 3 = 1563 minutes and 1563 * 60 + 4 = 93784
    // seconds. A day less 0.2 s rounds to 86400 s and is a full day; less 0.6 s it is 86399 s, or
    // 23:59:59 with 0 days. A negative span carries the sign in each part.
    const Case cases[] = {
        {COleDateTimeSpan(1, 2, 3, 4), 1, 2, 3, 4, 1, 26, 1563, 93784},
        {COleDateTimeSpan(-1, -2, -3, -4), -1, -2, -3, -4, -1, -26, -1563, -93784},
        {COleDateTimeSpan(365.0), 365, 0, 0, 0, 365, 8760, 525600, 31536000},
        {COleDateTimeSpan(1.0 - 0.2 * second), 1, 0, 0, 0, 1, 24, 1440, 86400},
        {COleDateTimeSpan(1.0 - 0.6 * second), 0, 23, 59, 59, 0, 23, 1439, 86399},
        {COleDateTimeSpan(0, 0, 0, 59) + COleDateTimeSpan(0.6 * second), 0, 0, 1, 0, 0, 0, 1, 60},
        {COleDateTimeSpan(-(29.4 * second)), 0, 0, 0, -29, 0, 0, 0, -29},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.span.m_span);
        EXPECT_EQ(c.span.GetStatus(), COleDateTimeSpan::valid);
        EXPECT_EQ(c.span.GetDays(), c.d);
        EXPECT_EQ(c.span.GetHours(), c.h);
        EXPECT_EQ(c.span.GetMinutes(), c.m);
        EXPECT_EQ(c.span.GetSeconds(), c.s);
        EXPECT_EQ(c.span.GetTotalDays(), c.totalDays);
        EXPECT_EQ(c.span.GetTotalHours(), c.totalHours);
        EXPECT_EQ(c.span.GetTotalMinutes(), c.totalMinutes);
        EXPECT_EQ(c.span.GetTotalSeconds(), c.totalSeconds);
    }

    // A meeting from 19:00 to 20:45 lasts 105 whole minutes.
    const COleDateTime start(2024, 1, 8, 19, 0, 0), finish(2024, 1, 8, 20, 45, 0);
    EXPECT_EQ((finish - start).GetTotalMinutes(), 105.0);
    // The order of the operands sets the sign, and both directions have the same size.
    EXPECT_EQ((start - finish).GetTotalMinutes(), -105.0);
    // Whole days between two dates with different times.
    EXPECT_EQ((COleDateTime(2024, 2, 7, 8, 0, 0) - COleDateTime(2024, 1, 8, 20, 0, 0)).GetTotalDays(), 29.0);
}

TEST_F(OleDateTimeTest, SpanStatusArithmeticAndComparison)
{
    COleDateTimeSpan span;
    span.SetDateTimeSpan(0, 1, 30, 0);
    EXPECT_DOUBLE_EQ(span.m_span, 1.5 / 24.0);
    // A span converts to double as a number of days, so 1 hour 30 minutes adds 1.5 / 24 to the
    // 1.0.
    EXPECT_DOUBLE_EQ(static_cast<double>(span + COleDateTimeSpan(1.0)), 1.0 + 1.5 / 24.0);
    EXPECT_DOUBLE_EQ((span - COleDateTimeSpan(1.0)).m_span, 1.5 / 24.0 - 1.0);
    COleDateTimeSpan total(7.0);
    total += COleDateTimeSpan(1.0);
    total -= COleDateTimeSpan(0.5);
    EXPECT_DOUBLE_EQ(total.m_span, 7.5);
    EXPECT_TRUE(COleDateTimeSpan(1.0) < COleDateTimeSpan(7.0));
    EXPECT_TRUE(COleDateTimeSpan(7.0) > COleDateTimeSpan(1.0));
    // 1e-7 of a day is about 9 ms, within the half second that spans share with dates. The 0.001
    // of a day used below is 86.4 s and makes a real difference.
    EXPECT_TRUE(COleDateTimeSpan(1.0) == COleDateTimeSpan(1.0 + 1e-7));
    EXPECT_TRUE(COleDateTimeSpan(1.0) <= COleDateTimeSpan(1.0 - 1e-7));
    EXPECT_TRUE(COleDateTimeSpan(1.0) != COleDateTimeSpan(1.001));

    // Spans have a range of their own. Four million days is more than the distance between the
    // first and last date, about 3.6 million.
    EXPECT_EQ(COleDateTimeSpan(4e6).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ(COleDateTimeSpan(std::numeric_limits<double>::quiet_NaN()).GetStatus(), COleDateTimeSpan::invalid);
    COleDateTimeSpan nullSpan;
    nullSpan.SetStatus(COleDateTimeSpan::null);
    EXPECT_EQ((nullSpan + COleDateTimeSpan(1.0)).GetStatus(), COleDateTimeSpan::null);
    // The sum stays invalid although the second span is good, as it does with dates.
    EXPECT_EQ((COleDateTimeSpan(4e6) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ((-nullSpan).GetStatus(), COleDateTimeSpan::null);
    EXPECT_TRUE(nullSpan == nullSpan);
}

// ---- the clock ----

TEST_F(OleDateTimeTest, CurrentTimeComesFromTheInstalledClock)
{
    EXPECT_EQ(COleDateTime::GetCurrentTime(), COleDateTime(2024, 6, 15, 9, 0, 0));
    {
        // The constructor installs this clock over the fixture's one and the end of the block
        // brings that back. Nested clocks must therefore end in the reverse order of their
        // creation, which scopes ensure.
        ScopedFixedClock fixed(COleDateTime(2024, 1, 8, 10, 0, 0));
        EXPECT_EQ(COleDateTime::GetCurrentTime(), COleDateTime(2024, 1, 8, 10, 0, 0));
        // The time moves only when told to: Advance adds a span to it and Set replaces it, so a
        // test never depends on how long it runs.
        fixed.Advance(COleDateTimeSpan(0, 0, 5, 0));
        EXPECT_EQ(COleDateTime::GetCurrentTime(), COleDateTime(2024, 1, 8, 10, 5, 0));
        fixed.Set(COleDateTime(1899, 12, 29, 12, 0, 0));
        EXPECT_DOUBLE_EQ(COleDateTime::GetCurrentTime().m_dt, -1.5);
        EXPECT_EQ(&GetClock(), &fixed);
    }
    // The outer clock is back.
    EXPECT_EQ(COleDateTime::GetCurrentTime(), COleDateTime(2024, 6, 15, 9, 0, 0));
}

TEST(OleDateTimeClock, SystemClockGivesLocalTimeInWholeSeconds)
{
    // nullptr selects the system clock. The previous clock is restored right after the readings
    // and before the first ASSERT, because an assertion that fails leaves the function at once.
    const IClock* previous = SetClock(nullptr);
    const QDateTime before = QDateTime::currentDateTime();
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const QDateTime after = QDateTime::currentDateTime();
    SetClock(previous);

    ASSERT_EQ(now.GetStatus(), COleDateTime::valid);
    const QDateTime seen = now.ToQDateTime();
    // Qt is read before and after, so the time must lie between the two. Whole seconds are
    // compared because the class drops milliseconds and could otherwise seem earlier than the
    // first reading.
    EXPECT_GE(seen.toSecsSinceEpoch(), before.toSecsSinceEpoch());
    EXPECT_LE(seen.toSecsSinceEpoch(), after.toSecsSinceEpoch());
    // A DATE near today counted in seconds must be an integer but for the noise of a double. A
    // clock that kept milliseconds would miss it.
    const double seconds = now.m_dt * 86400.0;
    EXPECT_NEAR(seconds, std::round(seconds), 1e-3);
}

// The clock keeps its answer for the second it was read in; a new time zone shows from the next.
TEST(OleDateTimeClock, SystemClockFollowsAChangedTimeZone)
{
    const IClock* previous = SetClock(nullptr);
    const QByteArray savedZone = qgetenv("TZ");
    // An empty variable and an unset one look the same in savedZone, so this flag decides below
    // whether to set or to remove it.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    // Spins until time() moves on, at most about a second. It must run after each change of TZ,
    // since the answer kept for the current second would still show the old zone.
    const auto nextSecond = [] {
        const std::time_t start = std::time(nullptr);
        while (std::time(nullptr) == start) {
        }
    };

    qputenv("TZ", "UTC0");
    nextSecond();
    const COleDateTime inUtc = COleDateTime::GetCurrentTime();
    // In the POSIX form the sign counts westwards, so "-5" means five hours ahead of UTC. The name
    // in angle brackets is only the label.
    qputenv("TZ", "<+05>-5");
    nextSecond();
    const COleDateTime inFiveAhead = COleDateTime::GetCurrentTime();

    if (hadZone)
        qputenv("TZ", savedZone);
    else
        qunsetenv("TZ");
    // Waits once more so that an answer kept under the test's zone can't reach a later test.
    nextSecond();
    SetClock(previous);

    ASSERT_EQ(inUtc.GetStatus(), COleDateTime::valid);
    ASSERT_EQ(inFiveAhead.GetStatus(), COleDateTime::valid);
    const double hours = (inFiveAhead - inUtc).GetTotalHours();
    // The second reading is taken a moment after the first. The tolerance of 3 / 3600 hours leaves
    // three seconds for that.
    EXPECT_NEAR(hours, 5.0, 3.0 / 3600.0);
}

// ---- strftime formatting ----

struct FormatCase
{
    // The format is UTF-16 as the class takes it, while the expected text is compared as UTF-8
    // after Str.
    const char16_t* format;
    const char* expected;
};

TEST_F(OleDateTimeTest, FormatCodes)
{
    const COleDateTime date(2024, 1, 8, 19, 5, 3); // a Monday
    // With # a number loses its leading zeros, %x and %c switch to the long date, and a name such
    // as %a stays as it is. %U is 01 because the first Sunday of 2024 is January 7, while %W is 02
    // because January 1 is a Monday and starts week 1 itself. Text outside the codes is copied.
    const FormatCase cases[] = {
        {u"%a", "Mon"},       {u"%A", "Monday"},  {u"%b", "Jan"},       {u"%B", "January"},
        {u"%d", "08"},        {u"%#d", "8"},      {u"%H", "19"},        {u"%#H", "19"},
        {u"%I", "07"},        {u"%#I", "7"},      {u"%j", "008"},       {u"%#j", "8"},
        {u"%m", "01"},        {u"%#m", "1"},      {u"%M", "05"},        {u"%#M", "5"},
        {u"%p", "PM"},        {u"%S", "03"},      {u"%#S", "3"},        {u"%U", "01"},
        {u"%w", "1"},         {u"%W", "02"},      {u"%y", "24"},        {u"%Y", "2024"},
        {u"%%", "%"},         {u"%#a", "Mon"},    {u"%x", "1/8/2024"},  {u"%X", "7:05:03 PM"},
        {u"%c", "1/8/2024 7:05:03 PM"},
        {u"%#x", "Monday, January 8, 2024"},
        {u"%#c", "Monday, January 8, 2024 7:05:03 PM"},
        {u"%Y-%m-%d", "2024-01-08"},
        {u"W%Y%m%d", "W20240108"},
        {u"%#I:%M", "7:05"},
        {u"%#m/%#d/%y", "1/8/24"},
        {u"%d %b %Y", "08 Jan 2024"},
        {u"%a, %b %d", "Mon, Jan 08"},
        {u"100%% on %#d.", "100% on 8."},
        {u"", ""},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(QString::fromUtf16(c.format).toStdString());
        EXPECT_EQ(Str(date.Format(c.format)), c.expected);
    }
    EXPECT_EQ(Str(date.Format(CString(u"%Y%m%d"))), "20240108");
}

TEST_F(OleDateTimeTest, FormatTwelveHourClockAndSmallYears)
{
    // On the twelve-hour clock midnight and noon are both 12 and only %p tells them apart, while
    // %#H gives the 0 of the 24-hour clock.
    EXPECT_EQ(Str(COleDateTime(2024, 1, 8, 0, 30, 0).Format(u"%I:%M %p|%#H:%M")), "12:30 AM|0:30");
    EXPECT_EQ(Str(COleDateTime(2024, 1, 8, 12, 0, 0).Format(u"%#I %p")), "12 PM");
    EXPECT_EQ(Str(COleDateTime(2024, 1, 8, 11, 59, 59).Format(u"%#I:%M:%S %p")), "11:59:59 AM");
    EXPECT_EQ(Str(COleDateTime(2005, 12, 31, 0, 0, 0).Format(u"%y|%#y|%j")), "05|5|365");
    EXPECT_EQ(Str(COleDateTime(2024, 12, 31, 0, 0, 0).Format(u"%j")), "366");
    // %Y pads to four digits and # removes the padding. The year 100 also shows %y taking the last
    // two digits.
    EXPECT_EQ(Str(COleDateTime(100, 3, 1, 0, 0, 0).Format(u"%Y|%#Y|%y")), "0100|100|00");
    EXPECT_EQ(Str(COleDateTime(1899, 12, 29, 12, 0, 0).Format(u"%Y-%m-%d %H:%M %A")), "1899-12-29 12:00 Friday");
}

TEST_F(OleDateTimeTest, WeekNumbersAtYearEnds)
{
    struct Case { int y, m, d; const char* mondayWeek; const char* sundayWeek; };
    // Week 1 starts with the first Monday for %W and the first Sunday for %U, and the days before
    // it are week 00. 2024 begins on a Monday, so December 30 opens Monday week 53. Its first
    // Sunday is January 7, so the same day is still in Sunday week 52.
    const Case cases[] = {
        {2022, 1, 1, "00", "00"},   // Saturday
        {2022, 1, 3, "01", "01"},   // Monday
        {2023, 1, 1, "00", "01"},   // Sunday
        {2023, 1, 2, "01", "01"},   // Monday
        {2023, 12, 31, "52", "53"}, // Sunday
        {2024, 1, 1, "01", "00"},   // Monday
        {2024, 1, 7, "01", "01"},   // Sunday
        {2024, 12, 30, "53", "52"}, // Monday
        {2024, 12, 31, "53", "52"}, // Tuesday
        {2017, 1, 1, "00", "01"},   // Sunday
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        const COleDateTime date(c.y, c.m, c.d, 0, 0, 0);
        EXPECT_EQ(Str(date.Format(u"%W")), c.mondayWeek);
        EXPECT_EQ(Str(date.Format(u"%U")), c.sundayWeek);
    }
    // Removing the leading zeros of "00" must leave one digit and not an empty text.
    EXPECT_EQ(Str(COleDateTime(2023, 1, 1, 0, 0, 0).Format(u"%#W")), "0");
}

TEST_F(OleDateTimeTest, FormatOfNullInvalidAndBrokenFormats)
{
    COleDateTime nullDate(2024, 1, 8, 0, 0, 0);
    nullDate.SetStatus(COleDateTime::null);
    // Null formats as an empty text and invalid as a fixed sentence, whichever form of Format is
    // used. The valid number still stored in nullDate must not show.
    EXPECT_EQ(Str(nullDate.Format(u"%Y-%m-%d")), "");
    EXPECT_EQ(Str(nullDate.Format(VAR_DATEVALUEONLY)), "");
    const COleDateTime invalidDate(2023, 2, 29, 0, 0, 0);
    EXPECT_EQ(Str(invalidDate.Format(u"%Y-%m-%d")), "Invalid DateTime");
    EXPECT_EQ(Str(invalidDate.Format(VAR_DATEVALUEONLY)), "Invalid DateTime");
    EXPECT_EQ(Str(COleDateTime(3e7).Format(u"%Y")), "Invalid DateTime");

    // Conversions the runtime library would reject give nothing rather than half a text.
    const COleDateTime date(2024, 1, 8, 0, 0, 0);
    // One unknown or unfinished code spoils the whole result: "%Y-%" has a good beginning and
    // still gives an empty text, as does "%#Q %Y" with a good end.
    for (const char16_t* broken : {u"%Q", u"%Y-%", u"%#", u"%#Q %Y", u"%E"})
    {
        SCOPED_TRACE(QString::fromUtf16(broken).toStdString());
        EXPECT_EQ(Str(date.Format(broken)), "");
    }
    EXPECT_EQ(Str(date.Format(static_cast<LPCTSTR>(nullptr))), "");
}

TEST_F(OleDateTimeTest, FormatZoneCodes)
{
    const COleDateTime date(2024, 1, 8, 12, 0, 0);
    const QString offset = date.Format(u"%z").ToQString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[+-]\\d{4}$")).match(offset).hasMatch()) << offset.toStdString();
    // Qt gives the offset in seconds for this very date, since daylight saving may change it
    // within the year. Any zone of the test machine will do.
    const int expectedMinutes = QDateTime(QDate(2024, 1, 8), QTime(12, 0), Qt::LocalTime).offsetFromUtc() / 60;
    // The sign is taken apart from the digits. An offset such as "-0330" would otherwise need it
    // on both the hours and the minutes, and "-00" would lose it as a number.
    const int sign = offset.startsWith(u'-') ? -1 : 1;
    EXPECT_EQ(sign * (offset.mid(1, 2).toInt() * 60 + offset.mid(3, 2).toInt()), expectedMinutes);
    EXPECT_EQ(date.Format(u"%Z").ToQString(),
              QDateTime(QDate(2024, 1, 8), QTime(12, 0), Qt::LocalTime).timeZoneAbbreviation());
}

TEST_F(OleDateTimeTest, FormatNamesFollowTheFormatLocale)
{
    const COleDateTime date(2024, 3, 4, 19, 5, 0); // a Monday
    // Changes what the strftime codes print: the names, and the order and separators of %x and %X.
    // TearDown sets the locale back, so the test need not.
    SetFormatLocale(kGerman);
    EXPECT_EQ(Str(date.Format(u"%A %#d. %B %Y")), "Montag 4. März 2024");
    EXPECT_EQ(Str(date.Format(u"%x %X")), "04.03.2024 19:05:00");
    SetFormatLocale(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(Str(date.Format(u"%A %B")), "lundi mars");

    // The "C" locale of the runtime library.
    SetFormatLocale(QLocale::c());
    // QLocale::c() gets the fixed forms of the C library, with two-digit years and 24-hour time,
    // instead of Qt's own patterns for that locale.
    EXPECT_EQ(Str(date.Format(u"%a %b|%x|%X|%c|%p")), "Mon Mar|03/04/24|19:05:00|03/04/24 19:05:00|PM");
    EXPECT_EQ(Str(date.Format(u"%#x")), "Monday, March 04, 2024");
    // The user locale is not the format locale.
    EXPECT_EQ(Str(date.Format(VAR_DATEVALUEONLY)), "3/4/2024");
}

// ---- locale formatting ----

TEST_F(OleDateTimeTest, FormatInTheUserLocale)
{
    const COleDateTime date(2024, 1, 8, 19, 5, 3);
    EXPECT_EQ(Str(date.Format(VAR_DATEVALUEONLY)), "1/8/2024");
    EXPECT_EQ(Str(date.Format(VAR_DATEVALUEONLY, LOCALE_USER_DEFAULT)), "1/8/2024");
    EXPECT_EQ(Str(date.Format(VAR_TIMEVALUEONLY)), "7:05:03 PM");
    // Without flags both halves are written, but a half that is zero is left out: midnight gives
    // the date alone and day 0 the time alone. If both are zero the time is written, so a default
    // date reads "12:00:00 AM".
    EXPECT_EQ(Str(date.Format()), "1/8/2024 7:05:03 PM");
    EXPECT_EQ(Str(COleDateTime(2024, 1, 8, 0, 0, 0).Format()), "1/8/2024");
    EXPECT_EQ(Str(COleDateTime(1899, 12, 30, 19, 30, 0).Format()), "7:30:00 PM");
    EXPECT_EQ(Str(COleDateTime().Format()), "12:00:00 AM");
    EXPECT_EQ(Str(COleDateTime(1899, 12, 29, 0, 0, 0).Format()), "12/29/1899");

    // Replaces only the locale used by the VAR_ forms. The strftime codes go on using the format
    // locale.
    SetUserDateLocale(kGerman);
    EXPECT_EQ(Str(date.Format(VAR_DATEVALUEONLY)), "08.01.2024");
    EXPECT_EQ(Str(date.Format(VAR_TIMEVALUEONLY)), "19:05:03");
    SetUserDateLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(Str(date.Format(VAR_DATEVALUEONLY)), "08/01/2024");
}

// ---- parsing ----

struct ParseCase
{
    // The text and flags go to the parser as they are; the six numbers are the fields the result
    // must have.
    const char16_t* text;
    DWORD flags;
    int y, m, d, h, mi, s;
};

TEST_F(OleDateTimeTest, ParseAcceptedForms)
{
    // Year-first texts are read as such, and otherwise the US order puts the month first, so "1/8"
    // is January 8. What is missing gets a default: the clock's year, the first of the month,
    // midnight, or day 0 for a time alone. Of the two-digit years, 24 becomes 2024 and 75 becomes
    // 1975. The flags drop a half after reading, so "19:30" as a date only is day 0 at midnight.
    // Fractions of a second are cut off.
    const ParseCase cases[] = {
        {u"2024-01-08", 0, 2024, 1, 8, 0, 0, 0},
        {u"2024-01-08 19:30", 0, 2024, 1, 8, 19, 30, 0},
        {u"2024-01-08T19:30:00", 0, 2024, 1, 8, 19, 30, 0},
        {u"2024-01-08 19:30:15.250", 0, 2024, 1, 8, 19, 30, 15},
        {u"  2024-1-8  ", 0, 2024, 1, 8, 0, 0, 0},
        {u"2024/01/08", 0, 2024, 1, 8, 0, 0, 0},
        {u"1/8/2024", 0, 2024, 1, 8, 0, 0, 0},
        {u"1/8/24", 0, 2024, 1, 8, 0, 0, 0},
        {u"1/8/75", 0, 1975, 1, 8, 0, 0, 0},
        {u"13/1/2024", 0, 2024, 1, 13, 0, 0, 0}, // only makes sense day first
        {u"1/8", 0, 2024, 1, 8, 0, 0, 0},        // the current year
        {u"1/8/2024 7:30 PM", 0, 2024, 1, 8, 19, 30, 0},
        {u"January 8, 2024", 0, 2024, 1, 8, 0, 0, 0},
        {u"Monday, January 8, 2024", 0, 2024, 1, 8, 0, 0, 0},
        {u"8 Jan 2024", 0, 2024, 1, 8, 0, 0, 0},
        {u"8-jan-2024 06:15", 0, 2024, 1, 8, 6, 15, 0},
        {u"March 2024", 0, 2024, 3, 1, 0, 0, 0},
        {u"2024-03", 0, 2024, 3, 1, 0, 0, 0},
        {u"19:30", 0, 1899, 12, 30, 19, 30, 0},
        {u"7:30 PM", 0, 1899, 12, 30, 19, 30, 0},
        {u"7:30pm", 0, 1899, 12, 30, 19, 30, 0},
        {u"7:30 am", 0, 1899, 12, 30, 7, 30, 0},
        {u"12:15 AM", 0, 1899, 12, 30, 0, 15, 0},
        {u"12:15 PM", 0, 1899, 12, 30, 12, 15, 0},
        {u"7 PM", 0, 1899, 12, 30, 19, 0, 0},
        {u"19:30:45", 0, 1899, 12, 30, 19, 30, 45},
        {u"2024-01-08 19:30", VAR_DATEVALUEONLY, 2024, 1, 8, 0, 0, 0},
        {u"2024-01-08 19:30", VAR_TIMEVALUEONLY, 1899, 12, 30, 19, 30, 0},
        {u"19:30", VAR_DATEVALUEONLY, 1899, 12, 30, 0, 0, 0},
        {u"1899-12-29 06:00", 0, 1899, 12, 29, 6, 0, 0},
        {u"9999-12-31", 0, 9999, 12, 31, 0, 0, 0},
        {u"0100-01-01", 0, 100, 1, 1, 0, 0, 0},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        COleDateTime date;
        ASSERT_TRUE(date.ParseDateTime(c.text, c.flags));
        EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
        const COleDateTime expected(c.y, c.m, c.d, c.h, c.mi, c.s);
        // Compares the numbers and not the objects, because == would let half a second pass.
        EXPECT_DOUBLE_EQ(date.m_dt, expected.m_dt);

        // A start value that no row expects shows whether the function really wrote its result.
        DATE raw = -99.0;
        EXPECT_EQ(VarDateFromStr(c.text, LANG_USER_DEFAULT, c.flags, &raw), S_OK);
        EXPECT_DOUBLE_EQ(raw, expected.m_dt);
    }
    COleDateTime fromCString;
    EXPECT_TRUE(fromCString.ParseDateTime(CString(u"2024-01-08"), VAR_DATEVALUEONLY, LANG_USER_DEFAULT));
    EXPECT_DOUBLE_EQ(fromCString.m_dt, 45299.0);
}

TEST_F(OleDateTimeTest, ParseRejectsWhatIsNotADate)
{
    struct Case { const char16_t* text; HRESULT hr; };
    // The error tells two cases apart: a text that can't be read as a date at all, and one whose
    // year is too large or outside 100 to 9999. Wrong days such as 2023-02-29 belong to the first.
    // A lone year or month name is not enough, and repeated parts such as a second time or a
    // second PM are refused, not ignored.
    const Case cases[] = {
        {u"", DISP_E_TYPEMISMATCH},           {u"   ", DISP_E_TYPEMISMATCH},
        {u"abc", DISP_E_TYPEMISMATCH},        {u"2024", DISP_E_TYPEMISMATCH},
        {u"2024-13-45", DISP_E_TYPEMISMATCH}, {u"2023-02-29", DISP_E_TYPEMISMATCH},
        {u"1900-02-29", DISP_E_TYPEMISMATCH}, {u"2024-04-31", DISP_E_TYPEMISMATCH},
        {u"25:00", DISP_E_TYPEMISMATCH},      {u"19:60", DISP_E_TYPEMISMATCH},
        {u"13:00 PM", DISP_E_TYPEMISMATCH},   {u"7:30 PM PM", DISP_E_TYPEMISMATCH},
        {u"PM", DISP_E_TYPEMISMATCH},         {u"2024-01-08x", DISP_E_TYPEMISMATCH},
        {u"1/2/3/4", DISP_E_TYPEMISMATCH},    {u"2024-01-08 19:30 20:00", DISP_E_TYPEMISMATCH},
        {u"T19:30", DISP_E_TYPEMISMATCH},     {u"2024-01-08T", DISP_E_TYPEMISMATCH},
        {u"19:", DISP_E_TYPEMISMATCH},        {u"#2024 03 17#", DISP_E_TYPEMISMATCH},
        {u"January", DISP_E_TYPEMISMATCH},    {u"Jan Feb 2024", DISP_E_TYPEMISMATCH},
        {u"99999999999999999999999-1-1", kOverflow},
        {u"10000-01-01", kOverflow},    {u"0099-01-01", kOverflow},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        DATE raw = 123.0;
        EXPECT_EQ(VarDateFromStr(c.text, LANG_USER_DEFAULT, 0, &raw), c.hr);
        EXPECT_EQ(raw, 123.0); // untouched on failure

        // Starts from a valid date to show that a failed parse does not leave the old value
        // standing.
        COleDateTime date(2024, 1, 8, 0, 0, 0);
        EXPECT_FALSE(date.ParseDateTime(c.text));
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
        // The number left after a failure depends on the error, 0.0 or -1.0, and both are good
        // dates in themselves. Only the return value and the status tell that parsing failed.
        EXPECT_EQ(date.m_dt, c.hr == DISP_E_TYPEMISMATCH ? 0.0 : -1.0);
    }

    COleDateTime date;
    EXPECT_FALSE(date.ParseDateTime(static_cast<LPCTSTR>(nullptr)));
    EXPECT_EQ(date.m_dt, 0.0);
    DATE raw = 0.0;
    // A null text or a null result pointer is an argument error and not a type mismatch, so
    // callers can tell misuse from bad input.
    EXPECT_EQ(VarDateFromStr(nullptr, LANG_USER_DEFAULT, 0, &raw), E_INVALIDARG);
    EXPECT_EQ(VarDateFromStr(u"2024-01-08", LANG_USER_DEFAULT, 0, nullptr), E_INVALIDARG);
    EXPECT_LT(DISP_E_TYPEMISMATCH, 0); // FAILED()
    // HRESULT is signed and negative here. Going through ULONG first keeps a 64-bit unsigned long
    // from being filled with sign bits.
    EXPECT_EQ(static_cast<unsigned long>(static_cast<ULONG>(DISP_E_TYPEMISMATCH)), 0x80020005UL);
}

TEST_F(OleDateTimeTest, ParseReadsTheUserLocaleOrder)
{
    SetUserDateLocale(kGerman);
    COleDateTime date;
    // With the German locale the day comes first, so 08.01. is January 8 and not August 1.
    ASSERT_TRUE(date.ParseDateTime(u"08.01.2024", VAR_DATEVALUEONLY));
    EXPECT_EQ(date, COleDateTime(2024, 1, 8, 0, 0, 0));
    ASSERT_TRUE(date.ParseDateTime(u"8.1.24 19:30"));
    EXPECT_EQ(date, COleDateTime(2024, 1, 8, 19, 30, 0));
    ASSERT_TRUE(date.ParseDateTime(u"8. März 2024"));
    EXPECT_EQ(date, COleDateTime(2024, 3, 8, 0, 0, 0));
    // The year-first form does not depend on the locale order, so it suits text that is exchanged
    // between users.
    ASSERT_TRUE(date.ParseDateTime(u"2024-03-08"));
    EXPECT_EQ(date, COleDateTime(2024, 3, 8, 0, 0, 0));

    // Finnish writes the time with dots, as its dates.
    SetUserDateLocale(QLocale(QLocale::Finnish, QLocale::Finland));
    // Date and time share the dot, so the separator can't tell them apart. The first group is
    // taken as the date and the group after the blank as the time.
    ASSERT_TRUE(date.ParseDateTime(u"8.1.2024 19.30.05"));
    EXPECT_EQ(date, COleDateTime(2024, 1, 8, 19, 30, 5));
    // The same dotted form alone has to be read as a time; as a date, 19.30 would need a month 30.
    ASSERT_TRUE(date.ParseDateTime(u"19.30", VAR_TIMEVALUEONLY));
    EXPECT_EQ(date, COleDateTime(1899, 12, 30, 19, 30, 0));
    ASSERT_TRUE(date.ParseDateTime(u"8.1.2024", VAR_DATEVALUEONLY));
    EXPECT_EQ(date, COleDateTime(2024, 1, 8, 0, 0, 0));

    // Long forms with filler words, day names and direction marks.
    SetUserDateLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    ASSERT_TRUE(date.ParseDateTime(u"lunes, 8 de enero de 2024"));
    EXPECT_EQ(date, COleDateTime(2024, 1, 8, 0, 0, 0));
    // "mar" abbreviates both Tuesday and March.
    ASSERT_TRUE(date.ParseDateTime(u"8 mar 2024"));
    EXPECT_EQ(date, COleDateTime(2024, 3, 8, 0, 0, 0));
    // Here "ene" supplies the month, so "mar" can only be the weekday, before the date or after
    // it. In the text above, with no other month name, it had to be March.
    ASSERT_TRUE(date.ParseDateTime(u"mar, 9 ene 2024"));
    EXPECT_EQ(date, COleDateTime(2024, 1, 9, 0, 0, 0));
    ASSERT_TRUE(date.ParseDateTime(u"ene 9, 2024 mar"));
    EXPECT_EQ(date, COleDateTime(2024, 1, 9, 0, 0, 0));
    SetUserDateLocale(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    // Both locales must be set: Format with %#x writes in the format locale, while ParseDateTime
    // reads in the user locale.
    SetFormatLocale(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    const COleDateTime arabic(2024, 1, 8, 19, 30, 0);
    ASSERT_TRUE(date.ParseDateTime(arabic.Format(u"%#x")));
    EXPECT_EQ(date, COleDateTime(2024, 1, 8, 0, 0, 0));
}

TEST_F(OleDateTimeTest, LocaleDateRoundTripsThroughParse)
{
    // The list mixes day-first, month-first and year-first orders, different separators and
    // several scripts, so a parser tuned to one pattern fails on another.
    const QLocale locales[] = {
        kEnglishUs, kGerman, QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::Dutch, QLocale::Netherlands), QLocale(QLocale::Polish, QLocale::Poland),
        QLocale(QLocale::Japanese, QLocale::Japan), QLocale(QLocale::Hungarian, QLocale::Hungary),
        QLocale(QLocale::Spanish, QLocale::Spain), QLocale(QLocale::Italian, QLocale::Italy),
        QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::Swedish, QLocale::Sweden),
        QLocale(QLocale::Korean, QLocale::SouthKorea), QLocale(QLocale::Chinese, QLocale::China),
        QLocale(QLocale::Russian, QLocale::Russia), QLocale(QLocale::Finnish, QLocale::Finland),
        QLocale(QLocale::Arabic, QLocale::SaudiArabia), QLocale(QLocale::Greek, QLocale::Greece),
        QLocale(QLocale::Turkish, QLocale::Turkey), QLocale(QLocale::Vietnamese, QLocale::Vietnam),
    };
    // The dates cover an afternoon time, one-digit hours and minutes with seconds, and midnight,
    // for which Format() writes no time at all.
    const COleDateTime dates[] = {COleDateTime(2024, 1, 8, 19, 30, 0), COleDateTime(1999, 12, 31, 7, 5, 9),
                                  COleDateTime(2031, 11, 3, 0, 0, 0)};
    for (const QLocale& locale : locales)
    {
        SetUserDateLocale(locale);
        for (const COleDateTime& date : dates)
        {
            const CString text = date.Format(VAR_DATEVALUEONLY);
            // Puts the locale and the text into any failure message, since the same check runs for
            // 20 locales and 3 dates.
            SCOPED_TRACE(locale.name().toStdString() + " " + Str(text));
            COleDateTime parsed;
            ASSERT_TRUE(parsed.ParseDateTime(text, VAR_DATEVALUEONLY));
            // The text holds the date only, so the expected value is rebuilt at midnight and not
            // compared with the original time.
            EXPECT_EQ(parsed, COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0));

            const CString full = date.Format();
            ASSERT_TRUE(parsed.ParseDateTime(full)) << Str(full);
            // The short time of each locale must keep the seconds, or 07:05:09 would come back as
            // 07:05:00 and miss the half-second tolerance.
            EXPECT_EQ(parsed, date) << Str(full);
        }
    }
}

} // namespace oledatetime_tests
