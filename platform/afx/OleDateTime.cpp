/*
 * Dates are held as a DATE: the whole part counts days from 1899-12-30 and the size of the
 * fraction is the time of day, also for negative values. Setters check calendar fields and pack
 * them into that number; getters and formatting split it again through SplitDate, which rounds to
 * whole seconds. Comparison and arithmetic first convert to a linear scale, because the raw number
 * does not run steadily with time before the zero day. A status of valid, invalid or null travels
 * with each date and span, and null wins over invalid when two are combined. Two process-wide
 * locales behind one mutex steer the text output.
 */
#include "platform/afx/OleDateTime.h"
#include "platform/afx/OleDateTimeDetail.h"
#include "platform/afx/DatePictures.h"

#include "platform/afx/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

// Helpers live in a named namespace: unity builds merge this file with others.
namespace afx_oledatetime {

constexpr long long kSecondsPerDay = 86400;
// Days from 1970-01-01 (the epoch of the civil-day formulas) back to 1899-12-30.
constexpr long long kOleEpochOffset = 25569;
constexpr long long kMinDay = -657434;  // 100-01-01
constexpr long long kMaxDay = 2958465;  // 9999-12-31
constexpr double kMaxSpan = 3615897.0; // the widest span between two representable dates, in days

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's formula).
long long DaysFromCivil(long long y, int m, int d)
{
    // Years are counted from March, so January and February belong to the year before. The leap
    // day then falls at the end of a year and the month formula needs no leap case.
    y -= m <= 2 ? 1 : 0;
    // Integer division truncates towards zero; the shift by 399 makes it round down for negative
    // years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // The day within the March-based year. For 30 December the month index is 9, so (153 * 9 + 2)
    // / 5 = 275, and 275 + 30 - 1 = 304.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 is the distance from 0000-03-01 to 1970-01-01.
    // For 1899-12-30, era 4 and day 109511 of the era give 584388 + 109511 - 719468 = -25569, the
    // negative of kOleEpochOffset.
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil: it finds the 400-year era, then the year within it, then the month
// and day, all on the March-based calendar.
void CivilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Taking out the leap days that have passed before dividing by 365 keeps the last day of a
    // leap year from being counted as the start of the next.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Month index 0 is March. Indexes 10 and 11 are January and February, which belong to the
    // following calendar year, hence the 1 added to the year below.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table directly; MakeDate tests the month before
// it calls this.
int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// OLE day number: 0 = 1899-12-30.
long long OleDayFromCivil(int year, int month, int day)
{
    return DaysFromCivil(year, month, day) + kOleEpochOffset;
}

struct Fields
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfWeek = 0; // 0 = Sunday
    int dayOfYear = 0; // 1-based
    long long oleDay = 0;
};

// The day of a DATE and its time of day rounded to the nearest second; false out of range.
bool SplitDay(DATE dt, long long& day, long long& seconds)
{
    // The limits are a day wider than the valid range because a fraction can lie beyond the last
    // whole day: -657434.75 is still 100-01-01, at 18:00. The test also keeps NaN and huge values
    // away from the integer cast. The exact check is made on the day at the end, after rounding.
    if (!std::isfinite(dt) || dt < kMinDay - 1.0 || dt > kMaxDay + 1.0)
        return false;
    day = static_cast<long long>(std::trunc(dt));
    // The fraction counts forwards from midnight on both sides of zero, so its sign is dropped:
    // -1.25 is day -1 with 0.25 of a day, 1899-12-29 06:00.
    const double fraction = std::fabs(dt - static_cast<double>(day));
    seconds = std::llround(fraction * static_cast<double>(kSecondsPerDay));
    if (seconds >= kSecondsPerDay)
    {
        // Rounded up to midnight: the next day forwards in time, on either side of the zero day.
        ++day;
        seconds -= kSecondsPerDay;
    }
    return day >= kMinDay && day <= kMaxDay;
}

// Splits a DATE into its day and the time of day rounded to the nearest second.
bool SplitDate(DATE dt, Fields& f)
{
    // The same date is often split several times in a row (its year, month and day asked one by
    // one): the last one split on this thread is kept.
    thread_local DATE lastDate = std::numeric_limits<double>::quiet_NaN();
    thread_local Fields lastFields;
    // The cache starts as NaN, which equals nothing, so the first call misses. It is filled only
    // after a successful split, so a hit can return true without checking the range again.
    if (dt == lastDate)
    {
        f = lastFields;
        return true;
    }
    long long day = 0;
    long long seconds = 0;
    if (!SplitDay(dt, day, seconds))
        return false;
    f.oleDay = day;
    // SplitDay has succeeded by now, so f is written only for a date in range; on failure the
    // caller's fields stay as they were.
    CivilFromDays(day - kOleEpochOffset, f.year, f.month, f.day);
    f.hour = static_cast<int>(seconds / 3600);
    f.minute = static_cast<int>(seconds / 60 % 60);
    f.second = static_cast<int>(seconds % 60);
    // The remainder lies between -6 and 6, so 7 is added to make it non-negative and 6 to set the
    // weekday of day 0. Day 0 gives 13 % 7 = 6, Saturday; day 1 gives 0, Sunday; day -1 gives 5,
    // Friday.
    f.dayOfWeek = static_cast<int>(((day % 7) + 7 + 6) % 7); // day 0 was a Saturday
    f.dayOfYear = static_cast<int>(day - OleDayFromCivil(f.year, 1, 1) + 1);
    lastDate = dt;
    lastFields = f;
    return true;
}

// Packs the parts back into a DATE. Before the zero day the time is subtracted, to keep the
// mirrored form SplitDay expects: day -1 with 21600 seconds becomes -1.25, not -0.75.
DATE DateFromDayAndSeconds(long long day, long long seconds)
{
    const double time = static_cast<double>(seconds) / static_cast<double>(kSecondsPerDay);
    return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

// Refuses fields outside their range instead of carrying them over, so 31 April does not become 1
// May, and leaves out untouched when it does. The year limits 100 to 9999 match kMinDay and
// kMaxDay.
bool MakeDate(int year, int month, int day, int hour, int minute, int second, DATE& out)
{
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)
        || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    out = DateFromDayAndSeconds(OleDayFromCivil(year, month, day), hour * 3600LL + minute * 60LL + second);
    return true;
}

// The mirrored negative form turned into a value that grows steadily with time, and back.
double ToLinear(DATE dt)
{
    if (dt >= 0.0)
        return dt;
    // Reflects the fraction around its whole day: -1.25 has day -1 and becomes -0.75, a quarter of
    // a day after -1. Both -0.25 and 0.25 mean 06:00 on the zero day, and both become 0.25.
    const double day = std::ceil(dt);
    return day + (day - dt);
}

DATE FromLinear(double linear)
{
    if (linear >= 0.0)
        return linear;
    // The day is found with floor here, because on the linear scale the time of day adds upwards:
    // -0.75 lies in day -1 with fraction 0.25, which gives -1.25 again.
    const double day = std::floor(linear);
    return day - (linear - day);
}

// Uses the same rounding as the getters, so a DATE that would round up past 9999-12-31 is already
// refused when it is assigned.
bool InRange(DATE dt)
{
    long long day = 0;
    long long seconds = 0;
    return SplitDay(dt, day, seconds);
}

// One mutex covers both locale slots. The slot functions hand out references, so they must be used
// with it held; the public getters return copies that can be used after it is released.
std::mutex& LocaleMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The locale for strftime-style formatting. The user locale below serves the flag-based Format and
// UserShortDatePicture, so the two can be set apart.
QLocale& FormatLocaleSlot()
{
    static QLocale locale = QLocale::system();
    return locale;
}

QLocale& UserLocaleSlot()
{
    static QLocale locale = QLocale::system();
    return locale;
}

// Removes the characters of a Qt date/time picture that match pred, outside quoted literals.
template <typename Pred>
QString StripPicture(const QString& picture, Pred pred)
{
    QString out;
    bool quoted = false;
    for (QChar c : picture)
    {
        // The quotes themselves are kept in the result, as the picture still needs them to mark
        // its literals. A doubled quote flips the state twice and so leaves it unchanged.
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && pred(c))
            continue;
        out += c;
    }
    return out;
}

// The short date as Windows shows it: four-digit years where the locale data has two.
QString ShortDatePicture(const QLocale& locale)
{
    // The C locale gets fixed pictures here and in the two functions below, so its output does not
    // depend on Qt's locale data.
    if (locale.language() == QLocale::C)
        return QStringLiteral("MM/dd/yy");
    const QString picture = locale.dateFormat(QLocale::ShortFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < picture.size();)
    {
        const QChar c = picture.at(i);
        if (c == u'\'')
        {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (!quoted && c == u'y')
        {
            // The whole run of y is measured first and replaced at once, so M/d/yy becomes
            // M/d/yyyy, while a run of three or more is copied as it is. A y inside quotes is
            // literal text and never reaches this point.
            qsizetype n = 0;
            while (i + n < picture.size() && picture.at(i + n) == u'y')
                ++n;
            out += n <= 2 ? QStringLiteral("yyyy") : QString(n, u'y');
            i += n;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString LongDatePicture(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return QStringLiteral("dddd, MMMM dd, yyyy");
    return locale.dateFormat(QLocale::LongFormat);
}

// The time as Windows shows it: the locale's short time with seconds added after the minutes (Qt's
// long form carries a time zone and, in some languages, unit words Windows does not use).
QString TimePicture(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return QStringLiteral("HH:mm:ss");
    // The zone letters are removed along with any blank they leave at the ends, so that seconds
    // are not followed by stray space.
    const QString picture =
        StripPicture(locale.timeFormat(QLocale::ShortFormat), [](QChar c) { return c == u't'; }).trimmed();
    qsizetype hourEnd = -1, minuteStart = -1, minuteEnd = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < picture.size(); ++i)
    {
        const QChar c = picture.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted)
            continue;
        // A picture that already shows seconds needs nothing added.
        if (c == u's')
            return picture;
        // Hour letters count only until the first minute letter, so hourEnd marks where the text
        // between hours and minutes begins.
        if ((c == u'h' || c == u'H') && minuteStart < 0)
            hourEnd = i + 1;
        if (c == u'm')
        {
            if (minuteStart < 0)
                minuteStart = i;
            minuteEnd = i + 1;
        }
    }
    if (minuteEnd < 0)
        return picture;
    // The text between hours and minutes is reused before the seconds. In "h:mm AP" the hour ends
    // at 1 and the minutes span 2 to 4, which gives "h:mm:ss AP"; "HH.mm" gives "HH.mm.ss". A
    // colon stands in when no hour comes before the minutes.
    QString separator = hourEnd >= 0 && hourEnd < minuteStart ? picture.mid(hourEnd, minuteStart - hourEnd)
                                                              : QStringLiteral(":");
    return picture.left(minuteEnd) + separator + QStringLiteral("ss") + picture.mid(minuteEnd);
}

// The character between hours and minutes in the locale's time.
QChar TimeSeparator(const QLocale& locale)
{
    const QString picture = TimePicture(locale);
    const qsizetype minute = picture.indexOf(u'm');
    // Searches backwards from the first minute letter, skipping spaces, until it meets a separator
    // or the hour. Without a minute letter the index is -1, the loop does not run and the colon is
    // returned.
    for (qsizetype i = minute - 1; i >= 0; --i)
    {
        const QChar c = picture.at(i);
        if (c == u'h' || c == u'H')
            break;
        if (!c.isSpace())
            return c;
    }
    return u':';
}

QDate ToQDate(const Fields& f)
{
    return QDate(f.year, f.month, f.day);
}

QTime ToQTime(const Fields& f)
{
    return QTime(f.hour, f.minute, f.second);
}

QString Number(int value, int width, bool dropZeros)
{
    return dropZeros ? QString::number(value) : QStringLiteral("%1").arg(value, width, 10, QChar(u'0'));
}

// The same digits written straight into the text: a report formats some thousands of dates.
void AppendNumber(QString& out, int value, int width, bool dropZeros)
{
    // The digit loop below works only for values of zero or more, so negative ones take the slower
    // way through Number.
    if (value < 0) {
        out += Number(value, width, dropZeros);
        return;
    }
    char16_t digits[16];
    int count = 0;
    // Digits come out lowest first and are reversed at the end. Running the body at least once
    // gives zero its digit; 5 at width 2 is stored as 5, 0 and turned into "05".
    do {
        digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (!dropZeros && count < width && count < static_cast<int>(std::size(digits)))
        digits[count++] = u'0';
    std::reverse(digits, digits + count);
    out.append(QStringView(digits, count));
}

QString ZoneOffset(const Fields& f)
{
    // The offset is looked up for the formatted date itself, not for today, so summer time follows
    // the date.
    const QDateTime local(ToQDate(f), ToQTime(f), Qt::LocalTime);
    if (!local.isValid())
        return QString();
    int offset = local.offsetFromUtc() / 60;
    const QChar sign = offset < 0 ? u'-' : u'+';
    offset = std::abs(offset);
    // The sign is split off beforehand so that hours and minutes are both positive: -210 minutes
    // gives "-0330".
    return sign + Number(offset / 60, 2, false) + Number(offset % 60, 2, false);
}

QString ZoneName(const Fields& f)
{
    const QDateTime local(ToQDate(f), ToQTime(f), Qt::LocalTime);
    return local.isValid() ? local.timeZoneAbbreviation() : QString();
}

// strftime with the Microsoft '#' flag. Returns false on a conversion the runtime library rejects.
bool Strftime(const QString& format, const Fields& f, const QLocale& locale, QString& out)
{
    // Weekday counted from Monday as 0, for %W: Sunday's 0 becomes 6.
    const int weekdayFromMonday = (f.dayOfWeek + 6) % 7;
    const int yday = f.dayOfYear - 1;
    for (qsizetype i = 0; i < format.size(); ++i)
    {
        const QChar c = format.at(i);
        if (c != u'%')
        {
            out += c;
            continue;
        }
        // A format ending in a bare % or %# is refused. Text already appended to out stays there,
        // so the caller must drop it when the result is false.
        if (++i >= format.size())
            return false;
        // The flag drops leading zeros from numbers and selects the long date for %c and %x;
        // conversions without either use ignore it.
        bool alternate = false;
        if (format.at(i) == u'#')
        {
            alternate = true;
            if (++i >= format.size())
                return false;
        }
        // Midnight and noon both show as 12, and 13 shows as 1.
        const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
        switch (format.at(i).unicode())
        {
        // Qt numbers the weekdays 1 to 7 from Monday, so Sunday's 0 has to become 7.
        case u'a': out += locale.standaloneDayName(f.dayOfWeek == 0 ? 7 : f.dayOfWeek, QLocale::ShortFormat); break;
        case u'A': out += locale.standaloneDayName(f.dayOfWeek == 0 ? 7 : f.dayOfWeek, QLocale::LongFormat); break;
        case u'b': out += locale.standaloneMonthName(f.month, QLocale::ShortFormat); break;
        case u'B': out += locale.standaloneMonthName(f.month, QLocale::LongFormat); break;
        case u'c':
            out += locale.toString(ToQDate(f), alternate ? LongDatePicture(locale) : ShortDatePicture(locale));
            out += u' ';
            out += locale.toString(ToQTime(f), TimePicture(locale));
            break;
        case u'd': AppendNumber(out, f.day, 2, alternate); break;
        case u'H': AppendNumber(out, f.hour, 2, alternate); break;
        case u'I': AppendNumber(out, hour12, 2, alternate); break;
        case u'j': AppendNumber(out, f.dayOfYear, 3, alternate); break;
        case u'm': AppendNumber(out, f.month, 2, alternate); break;
        case u'M': AppendNumber(out, f.minute, 2, alternate); break;
        case u'p': out += f.hour < 12 ? locale.amText() : locale.pmText(); break;
        case u'S': AppendNumber(out, f.second, 2, alternate); break;
        // Weeks start on Sunday, and days before the first Sunday are week 0. If 1 January is a
        // Saturday it gives (0 + 7 - 6) / 7 = 0, and the next day gives (1 + 7 - 0) / 7 = 1. %W
        // does the same from Monday.
        case u'U': AppendNumber(out, (yday + 7 - f.dayOfWeek) / 7, 2, alternate); break;
        case u'w': out += QString::number(f.dayOfWeek); break;
        case u'W': AppendNumber(out, (yday + 7 - weekdayFromMonday) / 7, 2, alternate); break;
        case u'x':
            out += locale.toString(ToQDate(f), alternate ? LongDatePicture(locale) : ShortDatePicture(locale));
            break;
        case u'X': out += locale.toString(ToQTime(f), TimePicture(locale)); break;
        case u'y': AppendNumber(out, f.year % 100, 2, alternate); break;
        case u'Y': AppendNumber(out, f.year, 4, alternate); break;
        case u'z': out += ZoneOffset(f); break;
        case u'Z': out += ZoneName(f); break;
        case u'%': out += u'%'; break;
        default: return false;
        }
    }
    return true;
}


} // namespace afx_oledatetime

namespace oledt = afx_oledatetime;

// ---- locales ----

void SetFormatLocale(const QLocale& locale)
{
    std::lock_guard<std::mutex> lock(oledt::LocaleMutex());
    oledt::FormatLocaleSlot() = locale;
}

QLocale GetFormatLocale()
{
    std::lock_guard<std::mutex> lock(oledt::LocaleMutex());
    return oledt::FormatLocaleSlot();
}

void SetUserDateLocale(const QLocale& locale)
{
    std::lock_guard<std::mutex> lock(oledt::LocaleMutex());
    oledt::UserLocaleSlot() = locale;
}

QLocale GetUserDateLocale()
{
    std::lock_guard<std::mutex> lock(oledt::LocaleMutex());
    return oledt::UserLocaleSlot();
}

// ---- COleDateTime ----

COleDateTime::COleDateTime(DATE dtSrc)
{
    *this = dtSrc;
}

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime::COleDateTime(const SYSTEMTIME& systimeSrc)
{
    *this = systimeSrc;
}

// Converts to local time first, because a DATE carries no zone. Milliseconds are dropped, and a
// year outside 100 to 9999 ends as invalid through SetDateTime.
COleDateTime::COleDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
    {
        m_status = invalid;
        return;
    }
    const QDateTime local = dateTime.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    SetDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

COleDateTime::COleDateTime(const QDate& date)
{
    if (!date.isValid())
        m_status = invalid;
    else
        SetDate(date.year(), date.month(), date.day());
}

COleDateTime::COleDateTime(const QTime& time)
{
    if (!time.isValid())
        m_status = invalid;
    else
        SetTime(time.hour(), time.minute(), time.second());
}

COleDateTime COleDateTime::GetCurrentTime()
{
    return GetClock().Now();
}

// Keeps the number even when it is out of range and records that only in the status, whereas a
// failed SetDateTime resets it to 0.
COleDateTime& COleDateTime::operator=(DATE dtSrc)
{
    m_dt = dtSrc;
    m_status = oledt::InRange(dtSrc) ? valid : invalid;
    return *this;
}

// The weekday and milliseconds of the source are not used; the weekday is worked out again from
// the date when asked for.
COleDateTime& COleDateTime::operator=(const SYSTEMTIME& systimeSrc)
{
    SetDateTime(systimeSrc.wYear, systimeSrc.wMonth, systimeSrc.wDay, systimeSrc.wHour, systimeSrc.wMinute,
                systimeSrc.wSecond);
    return *this;
}

// Returns 0 on success and 1 on failure. The value is built in a local first, so the date never
// holds a partly set result.
int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    DATE dt = 0.0;
    if (oledt::MakeDate(nYear, nMonth, nDay, nHour, nMin, nSec, dt))
    {
        m_dt = dt;
        m_status = valid;
        return 0;
    }
    m_dt = 0.0;
    m_status = invalid;
    return 1;
}

int COleDateTime::SetDate(int nYear, int nMonth, int nDay)
{
    return SetDateTime(nYear, nMonth, nDay, 0, 0, 0);
}

// A time alone is stored on the zero day, 1899-12-30, replacing any date held before. Format
// relies on this to show such a value as a time without a date.
int COleDateTime::SetTime(int nHour, int nMin, int nSec)
{
    return SetDateTime(1899, 12, 30, nHour, nMin, nSec);
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& sysTime) const
{
    oledt::Fields f;
    if (m_status != valid || !oledt::SplitDate(m_dt, f))
        return false;
    sysTime.wYear = static_cast<WORD>(f.year);
    sysTime.wMonth = static_cast<WORD>(f.month);
    sysTime.wDayOfWeek = static_cast<WORD>(f.dayOfWeek);
    sysTime.wDay = static_cast<WORD>(f.day);
    sysTime.wHour = static_cast<WORD>(f.hour);
    sysTime.wMinute = static_cast<WORD>(f.minute);
    sysTime.wSecond = static_cast<WORD>(f.second);
    // The split rounds to whole seconds, so there is no smaller part to report.
    sysTime.wMilliseconds = 0;
    return true;
}

QDateTime COleDateTime::ToQDateTime() const
{
    oledt::Fields f;
    if (m_status != valid || !oledt::SplitDate(m_dt, f))
        return QDateTime();
    return QDateTime(oledt::ToQDate(f), oledt::ToQTime(f), Qt::LocalTime);
}

QDate COleDateTime::ToQDate() const
{
    oledt::Fields f;
    if (m_status != valid || !oledt::SplitDate(m_dt, f))
        return QDate();
    return oledt::ToQDate(f);
}

QTime COleDateTime::ToQTime() const
{
    oledt::Fields f;
    if (m_status != valid || !oledt::SplitDate(m_dt, f))
        return QTime();
    return oledt::ToQTime(f);
}

namespace afx_oledatetime {

// Shared by the getters below: checks the status, splits the date and lets the callback choose one
// field. A null, invalid or out-of-range date gives AFX_OLE_DATETIME_ERROR, so callers must test
// for that before calculating with the result.
template <typename Getter>
int Field(const COleDateTime& date, Getter getter)
{
    Fields f;
    if (date.GetStatus() != COleDateTime::valid || !SplitDate(date.m_dt, f))
        return AFX_OLE_DATETIME_ERROR;
    return getter(f);
}

} // namespace afx_oledatetime

int COleDateTime::GetYear() const { return oledt::Field(*this, [](const oledt::Fields& f) { return f.year; }); }
int COleDateTime::GetMonth() const { return oledt::Field(*this, [](const oledt::Fields& f) { return f.month; }); }
int COleDateTime::GetDay() const { return oledt::Field(*this, [](const oledt::Fields& f) { return f.day; }); }
int COleDateTime::GetHour() const { return oledt::Field(*this, [](const oledt::Fields& f) { return f.hour; }); }
int COleDateTime::GetMinute() const { return oledt::Field(*this, [](const oledt::Fields& f) { return f.minute; }); }
int COleDateTime::GetSecond() const { return oledt::Field(*this, [](const oledt::Fields& f) { return f.second; }); }
// Fields counts from Sunday as 0, while this method reports 1 for Sunday to 7 for Saturday.
int COleDateTime::GetDayOfWeek() const { return oledt::Field(*this, [](const oledt::Fields& f) { return f.dayOfWeek + 1; }); }
int COleDateTime::GetDayOfYear() const { return oledt::Field(*this, [](const oledt::Fields& f) { return f.dayOfYear; }); }

bool COleDateTime::operator==(const COleDateTime& date) const
{
    if (m_status == null && date.m_status == null)
        return true;
    // Two null dates are equal, but an invalid date equals nothing, not even itself.
    if (m_status != valid || date.m_status != valid)
        return false;
    // The tolerance absorbs the rounding errors of fractional days, so dates reached by different
    // sums still match.
    return std::fabs(oledt::ToLinear(m_dt) - oledt::ToLinear(date.m_dt)) < AFX_OLE_DATETIME_HALFSECOND;
}

bool COleDateTime::operator<(const COleDateTime& date) const
{
    // The raw numbers would order times wrongly before the zero day: -1.75 is 18:00 and -1.25 is
    // 06:00 of the same day, yet -1.75 is smaller. On the linear scale they are -0.25 and -0.75.
    return m_status == valid && date.m_status == valid && oledt::ToLinear(m_dt) < oledt::ToLinear(date.m_dt);
}

bool COleDateTime::operator>(const COleDateTime& date) const
{
    return m_status == valid && date.m_status == valid && oledt::ToLinear(m_dt) > oledt::ToLinear(date.m_dt);
}

bool COleDateTime::operator<=(const COleDateTime& date) const
{
    // Through == this also accepts a date that is later by less than the tolerance.
    return m_status == valid && date.m_status == valid && (*this < date || *this == date);
}

bool COleDateTime::operator>=(const COleDateTime& date) const
{
    return m_status == valid && date.m_status == valid && (*this > date || *this == date);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& dateSpan) const
{
    COleDateTime result;
    if (m_status == null || dateSpan.GetStatus() == COleDateTimeSpan::null)
    {
        result.m_status = null;
        return result;
    }
    if (m_status != valid || dateSpan.GetStatus() != COleDateTimeSpan::valid)
    {
        result.m_status = invalid;
        return result;
    }
    // Adding 0.5 to -1.25 goes by way of -0.75 and -0.25 to -1.75, 18:00 on the same day; the raw
    // sum -0.75 would be 18:00 a day later. Assigning the result checks the range again, so a sum
    // beyond it becomes invalid.
    result = oledt::FromLinear(oledt::ToLinear(m_dt) + dateSpan.m_span);
    return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& dateSpan) const
{
    // Negating a span keeps its status, so null and invalid spans are handled by operator+.
    return *this + (-dateSpan);
}

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& dateSpan)
{
    *this = *this + dateSpan;
    return *this;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& dateSpan)
{
    *this = *this - dateSpan;
    return *this;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const
{
    COleDateTimeSpan span;
    if (m_status == null || date.m_status == null)
        span.SetStatus(COleDateTimeSpan::null);
    else if (m_status != valid || date.m_status != valid)
        span.SetStatus(COleDateTimeSpan::invalid);
    else
        span = oledt::ToLinear(m_dt) - oledt::ToLinear(date.m_dt);
    return span;
}

QString UserShortDatePicture()
{
    return oledt::ShortDatePicture(GetUserDateLocale());
}

CString COleDateTime::Format(DWORD dwFlags, LCID /*lcid*/) const
{
    if (m_status == null)
        return CString();
    oledt::Fields f;
    if (m_status != valid || !oledt::SplitDate(m_dt, f))
        return CString(u"Invalid DateTime");
    const QLocale locale = GetUserDateLocale();
    // Each part only where it is shown: a report formats a date for every week.
    const auto date = [&f, &locale] { return locale.toString(oledt::ToQDate(f), oledt::ShortDatePicture(locale)); };
    const auto time = [&f, &locale] { return locale.toString(oledt::ToQTime(f), oledt::TimePicture(locale)); };
    // The date flag is tested first and wins if both flags are given. Either flag also overrides
    // the shortening of zero-day and midnight values below.
    if (dwFlags & VAR_DATEVALUEONLY)
        return CString(date());
    if (dwFlags & VAR_TIMEVALUEONLY)
        return CString(time());
    // As VarBstrFromDate: the zero day shows only its time, midnight only the date.
    if (f.oleDay == 0)
        return CString(time());
    if (f.hour == 0 && f.minute == 0 && f.second == 0)
        return CString(date());
    return CString(date() + u' ' + time());
}

CString COleDateTime::Format(LPCTSTR lpszFormat) const
{
    if (m_status == null)
        return CString();
    oledt::Fields f;
    if (m_status != valid || !oledt::SplitDate(m_dt, f))
        return CString(u"Invalid DateTime");
    if (lpszFormat == nullptr)
        return CString();
    QString out;
    // A single bad conversion empties the whole result, including the text formatted before it.
    if (!oledt::Strftime(QString::fromUtf16(lpszFormat), f, GetFormatLocale(), out))
        return CString();
    return CString(out);
}

CString COleDateTime::Format(const CString& strFormat) const
{
    return Format(static_cast<LPCTSTR>(strFormat));
}

bool COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID lcid)
{
    DATE dt = 0.0;
    const HRESULT hr = VarDateFromStr(lpszDate == nullptr ? u"" : lpszDate, lcid, dwFlags, &dt);
    if (hr == S_OK)
    {
        m_dt = dt;
        m_status = valid;
        return true;
    }
    // The stored number tells the failures apart although both are invalid: 0.0 for a type
    // mismatch, -1.0 for any other error.
    m_dt = hr == DISP_E_TYPEMISMATCH ? 0.0 : -1.0;
    m_status = invalid;
    return false;
}

bool COleDateTime::ParseDateTime(const CString& strDate, DWORD dwFlags, LCID lcid)
{
    return ParseDateTime(static_cast<LPCTSTR>(strDate), dwFlags, lcid);
}

// ---- COleDateTimeSpan ----

namespace afx_oledatetime {

// The span in whole seconds, rounded half a second away from zero.
double RoundedSeconds(double span)
{
    // Adding half a second towards the span's own sign before cutting makes both signs round
    // alike: 1.5 seconds gives 2 and -1.5 gives -2.
    return std::trunc(span * static_cast<double>(kSecondsPerDay) + (span < 0.0 ? -0.5 : 0.5));
}

LONG ToLong(double value)
{
    // Converting a double outside the target's range is undefined in C++, so the value is clamped
    // first.
    if (value > 2147483647.0)
        return 2147483647;
    if (value < -2147483648.0)
        return -2147483647 - 1;
    return static_cast<LONG>(value);
}

} // namespace afx_oledatetime

COleDateTimeSpan::COleDateTimeSpan(double dblSpanSrc)
{
    *this = dblSpanSrc;
}

COleDateTimeSpan::COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    SetDateTimeSpan(lDays, nHours, nMins, nSecs);
}

COleDateTimeSpan& COleDateTimeSpan::operator=(double dblSpanSrc)
{
    m_span = dblSpanSrc;
    m_status = std::isfinite(dblSpanSrc) && std::fabs(dblSpanSrc) <= oledt::kMaxSpan ? valid : invalid;
    return *this;
}

// The parts are simply added up, so they may be negative or exceed their usual range: 0 days and
// 25 hours make 1 day and 1 hour.
void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    *this = static_cast<double>(lDays) + static_cast<double>(nHours) / 24.0 + static_cast<double>(nMins) / 1440.0
            + static_cast<double>(nSecs) / 86400.0;
}

double COleDateTimeSpan::GetTotalSeconds() const
{
    return oledt::RoundedSeconds(m_span);
}

// Rounds to seconds before cutting to minutes. An hour stored as 1/24 that comes out slightly
// short would otherwise count as 59 minutes. The hour and day totals work the same way.
double COleDateTimeSpan::GetTotalMinutes() const
{
    return std::trunc(oledt::RoundedSeconds(m_span) / 60.0);
}

double COleDateTimeSpan::GetTotalHours() const
{
    return std::trunc(oledt::RoundedSeconds(m_span) / 3600.0);
}

double COleDateTimeSpan::GetTotalDays() const
{
    return std::trunc(oledt::RoundedSeconds(m_span) / 86400.0);
}

LONG COleDateTimeSpan::GetDays() const
{
    return oledt::ToLong(GetTotalDays());
}

// The remainder keeps the sign of the span: -1.5 days has -36 total hours, so this gives -12 while
// GetDays gives -1. Minutes and seconds behave alike.
LONG COleDateTimeSpan::GetHours() const
{
    return oledt::ToLong(std::fmod(GetTotalHours(), 24.0));
}

LONG COleDateTimeSpan::GetMinutes() const
{
    return oledt::ToLong(std::fmod(GetTotalMinutes(), 60.0));
}

LONG COleDateTimeSpan::GetSeconds() const
{
    return oledt::ToLong(std::fmod(GetTotalSeconds(), 60.0));
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const
{
    if (m_status == null && other.m_status == null)
        return true;
    if (m_status != valid || other.m_status != valid)
        return false;
    return std::fabs(m_span - other.m_span) < AFX_OLE_DATETIME_HALFSECOND;
}

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& other) const { return m_span < other.m_span; }
bool COleDateTimeSpan::operator>(const COleDateTimeSpan& other) const { return m_span > other.m_span; }
bool COleDateTimeSpan::operator<=(const COleDateTimeSpan& other) const { return *this < other || *this == other; }
bool COleDateTimeSpan::operator>=(const COleDateTimeSpan& other) const { return *this > other || *this == other; }

// Null outranks invalid, as for dates. Two valid spans can still add up to an invalid one, since
// the assignment checks the limit.
COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan result;
    if (m_status == null || other.m_status == null)
        result.m_status = null;
    else if (m_status != valid || other.m_status != valid)
        result.m_status = invalid;
    else
        result = m_span + other.m_span;
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const
{
    return *this + (-other);
}

COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan& other)
{
    *this = *this + other;
    return *this;
}

COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan& other)
{
    *this = *this - other;
    return *this;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan result;
    // The fields are set directly because assigning the number would derive a new status and lose
    // a null. The limit is the same for both signs, so a valid span stays valid.
    result.m_span = -m_span;
    result.m_status = m_status;
    return result;
}
