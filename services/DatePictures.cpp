/*
 * Turns a date and a Windows-style picture into text by scanning the picture once from left to
 * right. Quoted text is copied as it stands, and outside quotes each run of one repeated character
 * is taken as a unit whose length picks the form. Whether month names take the genitive is settled
 * by a scan of the whole picture beforehand, because the day number may come after the month.
 */
#include "services/DatePictures.h"

#include <QLocale>

namespace datepictures_detail {

// Counts how often the character at the given position repeats without a break, so "dddd, d" gives
// 4 at position 0. The position must lie inside the picture. The result is at least 1, which keeps
// the callers' loops moving forward.
int RunLength(const QString& picture, qsizetype at)
{
    const QChar ch = picture.at(at);
    int n = 1;
    while (at + n < picture.size() && picture.at(at + n) == ch)
        ++n;
    return n;
}

// Windows writes the genitive month name when the picture also has a day number.
bool HasDayNumber(const QString& picture)
{
    bool quoted = false;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar ch = picture.at(i);
        if (ch == u'\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        // Only runs of one or two are day numbers. A longer run is a weekday name and is skipped
        // whole, since stepping into it would find a shorter run. So "dddd, MMMM d" gives true and
        // "MMMM yyyy" false.
        if (!quoted && ch == u'd') {
            const int n = RunLength(picture, i);
            if (n <= 2)
                return true;
            i += n;
            continue;
        }
        ++i;
    }
    return false;
}

}  // namespace datepictures_detail

CString FormatDatePicture(const COleDateTime& date, const CString& pictureText, const QLocale& locale)
{
    if (date.GetStatus() != COleDateTime::valid)
        return CString();
    const QString& picture = pictureText.ToQString();
    const int year = date.GetYear();
    const int month = date.GetMonth();
    const int day = date.GetDay();
    // GetDayOfWeek counts from 1 = Sunday, so Sunday gives (1 + 5) % 7 + 1 = 7 and Monday (2 + 5)
    // % 7 + 1 = 1.
    const int weekday = (date.GetDayOfWeek() + 5) % 7 + 1;  // Qt: 1 = Monday … 7 = Sunday
    const bool genitive = datepictures_detail::HasDayNumber(picture);

    QString out;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar ch = picture.at(i);
        if (ch == u'\'') {
            // Quoted literal; '' inside or outside quotes is one quote.
            ++i;
            if (i < picture.size() && picture.at(i) == u'\'') {
                out += u'\'';
                ++i;
                continue;
            }
            // An opening quote without a partner makes the rest of the picture literal.
            while (i < picture.size()) {
                if (picture.at(i) == u'\'') {
                    if (i + 1 < picture.size() && picture.at(i + 1) == u'\'') {
                        out += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += picture.at(i++);
            }
            continue;
        }
        const int n = datepictures_detail::RunLength(picture, i);
        if (ch == u'd') {
            if (n == 1)
                out += QString::number(day);
            else if (n == 2)
                out += QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
            else if (n == 3)
                out += locale.dayName(weekday, QLocale::ShortFormat);
            else
                out += locale.dayName(weekday, QLocale::LongFormat);
        } else if (ch == u'M') {
            if (n == 1)
                out += QString::number(month);
            else if (n == 2)
                out += QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
            else if (n == 3)
                out += genitive ? locale.monthName(month, QLocale::ShortFormat)
                                : locale.standaloneMonthName(month, QLocale::ShortFormat);
            else
                out += genitive ? locale.monthName(month, QLocale::LongFormat)
                                : locale.standaloneMonthName(month, QLocale::LongFormat);
        } else if (ch == u'y') {
            // For 2005, "y" gives 5, "yy" gives 05, and three or more give 2005.
            if (n == 1)
                out += QString::number(year % 100);
            else if (n == 2)
                out += QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
            else
                out += QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
        } else if (ch == u'g') {
            // The Gregorian era.
            out += QStringLiteral("A.D.");
        } else {
            out += QString(n, ch);
        }
        i += n;
    }
    return CString(out);
}
