#include "platform/afx/OleDateTime.h"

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
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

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

// Splits a DATE into its day and the time of day rounded to the nearest second.
bool SplitDate(DATE dt, Fields& f)
{
    if (!std::isfinite(dt) || dt < kMinDay - 1.0 || dt > kMaxDay + 1.0)
        return false;
    long long day = static_cast<long long>(std::trunc(dt));
    const double fraction = std::fabs(dt - static_cast<double>(day));
    long long seconds = std::llround(fraction * static_cast<double>(kSecondsPerDay));
    if (seconds >= kSecondsPerDay)
    {
        // Rounded up to midnight: the next day forwards in time, on either side of the zero day.
        ++day;
        seconds -= kSecondsPerDay;
    }
    if (day < kMinDay || day > kMaxDay)
        return false;
    f.oleDay = day;
    CivilFromDays(day - kOleEpochOffset, f.year, f.month, f.day);
    f.hour = static_cast<int>(seconds / 3600);
    f.minute = static_cast<int>(seconds / 60 % 60);
    f.second = static_cast<int>(seconds % 60);
    f.dayOfWeek = static_cast<int>(((day % 7) + 7 + 6) % 7); // day 0 was a Saturday
    f.dayOfYear = static_cast<int>(day - OleDayFromCivil(f.year, 1, 1) + 1);
    return true;
}

DATE DateFromDayAndSeconds(long long day, long long seconds)
{
    const double time = static_cast<double>(seconds) / static_cast<double>(kSecondsPerDay);
    return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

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
    const double day = std::ceil(dt);
    return day + (day - dt);
}

DATE FromLinear(double linear)
{
    if (linear >= 0.0)
        return linear;
    const double day = std::floor(linear);
    return day - (linear - day);
}

bool InRange(DATE dt)
{
    Fields f;
    return SplitDate(dt, f);
}

std::mutex& LocaleMutex()
{
    static std::mutex mutex;
    return mutex;
}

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
        if (c == u's')
            return picture;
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
    QString separator = hourEnd >= 0 && hourEnd < minuteStart ? picture.mid(hourEnd, minuteStart - hourEnd)
                                                              : QStringLiteral(":");
    return picture.left(minuteEnd) + separator + QStringLiteral("ss") + picture.mid(minuteEnd);
}

// The character between hours and minutes in the locale's time.
QChar TimeSeparator(const QLocale& locale)
{
    const QString picture = TimePicture(locale);
    const qsizetype minute = picture.indexOf(u'm');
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

QString ZoneOffset(const Fields& f)
{
    const QDateTime local(ToQDate(f), ToQTime(f), Qt::LocalTime);
    if (!local.isValid())
        return QString();
    int offset = local.offsetFromUtc() / 60;
    const QChar sign = offset < 0 ? u'-' : u'+';
    offset = std::abs(offset);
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
        if (++i >= format.size())
            return false;
        bool alternate = false;
        if (format.at(i) == u'#')
        {
            alternate = true;
            if (++i >= format.size())
                return false;
        }
        const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
        switch (format.at(i).unicode())
        {
        case u'a': out += locale.standaloneDayName(f.dayOfWeek == 0 ? 7 : f.dayOfWeek, QLocale::ShortFormat); break;
        case u'A': out += locale.standaloneDayName(f.dayOfWeek == 0 ? 7 : f.dayOfWeek, QLocale::LongFormat); break;
        case u'b': out += locale.standaloneMonthName(f.month, QLocale::ShortFormat); break;
        case u'B': out += locale.standaloneMonthName(f.month, QLocale::LongFormat); break;
        case u'c':
            out += locale.toString(ToQDate(f), alternate ? LongDatePicture(locale) : ShortDatePicture(locale));
            out += u' ';
            out += locale.toString(ToQTime(f), TimePicture(locale));
            break;
        case u'd': out += Number(f.day, 2, alternate); break;
        case u'H': out += Number(f.hour, 2, alternate); break;
        case u'I': out += Number(hour12, 2, alternate); break;
        case u'j': out += Number(f.dayOfYear, 3, alternate); break;
        case u'm': out += Number(f.month, 2, alternate); break;
        case u'M': out += Number(f.minute, 2, alternate); break;
        case u'p': out += f.hour < 12 ? locale.amText() : locale.pmText(); break;
        case u'S': out += Number(f.second, 2, alternate); break;
        case u'U': out += Number((yday + 7 - f.dayOfWeek) / 7, 2, alternate); break;
        case u'w': out += QString::number(f.dayOfWeek); break;
        case u'W': out += Number((yday + 7 - weekdayFromMonday) / 7, 2, alternate); break;
        case u'x':
            out += locale.toString(ToQDate(f), alternate ? LongDatePicture(locale) : ShortDatePicture(locale));
            break;
        case u'X': out += locale.toString(ToQTime(f), TimePicture(locale)); break;
        case u'y': out += Number(f.year % 100, 2, alternate); break;
        case u'Y': out += Number(f.year, 4, alternate); break;
        case u'z': out += ZoneOffset(f); break;
        case u'Z': out += ZoneName(f); break;
        case u'%': out += u'%'; break;
        default: return false;
        }
    }
    return true;
}

// ---- parsing (VarDateFromStr) ----

enum class TokenKind { Number, Month, Ignored, Am, Pm, IsoT, Separator }; // Ignored: day names, filler words

struct Token
{
    TokenKind kind = TokenKind::Separator;
    long long value = 0; // number value, or month 1..12
    int digits = 0;
    bool alsoDayName = false; // a month abbreviation that some day is also called ("mar")
    QChar separator;
};

// Case-folded, without dots and spaces: "janv." and "Janv" compare equal, "a. m." equals "am".
QString NormalisedName(const QString& text)
{
    QString out;
    for (QChar c : text.toCaseFolded())
    {
        if (c != u'.' && !c.isSpace())
            out += c;
    }
    return out;
}

struct NameTables
{
    std::vector<std::pair<QString, int>> months;
    QStringList dayNames;
    QStringList fillerWords; // quoted words of long date forms, such as "de" or "г"
    QStringList amTexts;
    QStringList pmTexts;
};

NameTables BuildNames(const QLocale& user)
{
    NameTables t;
    const QLocale locales[] = {user, GetFormatLocale(), QLocale(QLocale::English, QLocale::UnitedStates)};
    for (const QLocale& l : locales)
    {
        for (int m = 1; m <= 12; ++m)
        {
            for (QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat})
            {
                t.months.emplace_back(NormalisedName(l.monthName(m, type)), m);
                t.months.emplace_back(NormalisedName(l.standaloneMonthName(m, type)), m);
            }
        }
        for (int d = 1; d <= 7; ++d)
        {
            for (QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat})
            {
                t.dayNames << NormalisedName(l.dayName(d, type)) << NormalisedName(l.standaloneDayName(d, type));
            }
        }
        const QString longDate = l.dateFormat(QLocale::LongFormat);
        for (qsizetype open = longDate.indexOf(u'\''); open >= 0; open = longDate.indexOf(u'\'', open + 1))
        {
            const qsizetype close = longDate.indexOf(u'\'', open + 1);
            if (close < 0)
                break;
            for (const QString& word : longDate.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts))
            {
                if (!NormalisedName(word).isEmpty())
                    t.fillerWords << NormalisedName(word);
            }
            open = close;
        }
        t.amTexts << l.amText();
        t.pmTexts << l.pmText();
    }
    t.amTexts << QStringLiteral("AM") << QStringLiteral("A.M.");
    t.pmTexts << QStringLiteral("PM") << QStringLiteral("P.M.");
    return t;
}

// Building the tables costs more than a parse: keep the last set until a locale changes.
std::shared_ptr<const NameTables> CachedNames(const QLocale& user)
{
    static std::mutex mutex;
    static QString cachedKey;
    static std::shared_ptr<const NameTables> cached;
    const QString key = user.bcp47Name() + u'|' + user.name() + u'|' + GetFormatLocale().bcp47Name() + u'|'
                        + GetFormatLocale().name();
    std::lock_guard<std::mutex> lock(mutex);
    if (!cached || key != cachedKey)
    {
        cached = std::make_shared<const NameTables>(BuildNames(user));
        cachedKey = key;
    }
    return cached;
}

constexpr char16_t kAmMark = 0xE000;
constexpr char16_t kPmMark = 0xE001;

// Puts one private-use mark in place of every AM or PM text that stands on its own (locale texts
// may hold dots and blanks, so this runs before tokenising).
void MarkDayHalves(QString& text, const QStringList& texts, char16_t mark)
{
    for (const QString& marker : texts)
    {
        if (marker.isEmpty())
            continue;
        qsizetype from = 0;
        while ((from = text.indexOf(marker, from, Qt::CaseInsensitive)) >= 0)
        {
            const qsizetype end = from + marker.size();
            const bool startsWord = from == 0 || !text.at(from - 1).isLetter();
            const bool endsWord = end >= text.size() || !text.at(end).isLetter();
            if (startsWord && endsWord)
            {
                text.replace(from, marker.size(), QChar(mark));
                from += 1;
            }
            else
            {
                from = end;
            }
        }
    }
}

// The order of day, month and year in the locale's short date.
QString DateOrder(const QLocale& locale)
{
    const QString picture = ShortDatePicture(locale);
    struct Part { qsizetype pos; QChar key; };
    Part parts[3] = {{picture.indexOf(u'd'), u'D'}, {picture.indexOf(u'M'), u'M'}, {picture.indexOf(u'y'), u'Y'}};
    for (const Part& p : parts)
    {
        if (p.pos < 0)
            return QStringLiteral("MDY");
    }
    std::sort(std::begin(parts), std::end(parts), [](const Part& a, const Part& b) { return a.pos < b.pos; });
    return QString(parts[0].key) + parts[1].key + parts[2].key;
}

bool Tokenise(const QString& input, const NameTables& names, std::vector<Token>& tokens)
{
    for (qsizetype i = 0; i < input.size();)
    {
        const QChar c = input.at(i);
        Token token;
        if (c.isDigit())
        {
            token.kind = TokenKind::Number;
            while (i < input.size() && input.at(i).isDigit())
            {
                if (token.digits < 18)
                    token.value = token.value * 10 + input.at(i).digitValue();
                ++token.digits;
                ++i;
            }
        }
        else if (c == QChar(kAmMark) || c == QChar(kPmMark))
        {
            token.kind = c == QChar(kAmMark) ? TokenKind::Am : TokenKind::Pm;
            ++i;
        }
        else if (c.isLetter())
        {
            const qsizetype start = i;
            while (i < input.size() && (input.at(i).isLetter() || input.at(i).isMark()))
                ++i;
            // An abbreviation may end with a dot ("janv.").
            if (i < input.size() && input.at(i) == u'.')
                ++i;
            const QString word = NormalisedName(input.mid(start, i - start));
            if (word == u"t")
            {
                token.kind = TokenKind::IsoT;
            }
            else
            {
                int month = 0;
                for (const auto& [name, number] : names.months)
                {
                    if (!name.isEmpty() && name == word)
                    {
                        month = number;
                        break;
                    }
                }
                const bool dayName = names.dayNames.contains(word);
                if (month != 0)
                {
                    token.kind = TokenKind::Month;
                    token.value = month;
                    token.alsoDayName = dayName;
                }
                else if (dayName || names.fillerWords.contains(word))
                {
                    token.kind = TokenKind::Ignored;
                }
                else
                {
                    return false;
                }
            }
        }
        else if (c.category() == QChar::Other_Format)
        {
            // Direction marks inside right-to-left dates carry no meaning here.
            ++i;
            continue;
        }
        else if (c.isSpace())
        {
            token.separator = u' ';
            while (i < input.size() && input.at(i).isSpace())
                ++i;
        }
        else if (c == u',' || c == u'/' || c == u'-' || c == u'.' || c == u':' || c == u'\u060C')
        {
            token.separator = c;
            ++i;
        }
        else
        {
            return false;
        }
        tokens.push_back(token);
    }
    return true;
}

bool IsSeparator(const Token& t, char16_t c)
{
    return t.kind == TokenKind::Separator && t.separator == QChar(c);
}

// Two-digit years: 00-49 are this century's, 50-99 the last one's, as Windows reads them by default.
long long ExpandYear(const Token& t)
{
    if (t.digits <= 2)
        return t.value < 50 ? 2000 + t.value : 1900 + t.value;
    return t.value;
}

bool LooksLikeYear(const Token& t)
{
    return t.digits >= 3 || t.value > 31;
}

HRESULT ParseText(const QString& source, const QLocale& locale, ULONG flags, DATE& result)
{
    const std::shared_ptr<const NameTables> cachedNames = CachedNames(locale);
    const NameTables& names = *cachedNames;
    QString text = source.trimmed();
    if (text.isEmpty() || text.contains(QChar(kAmMark)) || text.contains(QChar(kPmMark)))
        return DISP_E_TYPEMISMATCH;
    MarkDayHalves(text, names.amTexts, kAmMark);
    MarkDayHalves(text, names.pmTexts, kPmMark);

    std::vector<Token> tokens;
    if (!Tokenise(text, names, tokens))
        return DISP_E_TYPEMISMATCH;

    // The time: h:mm[:ss[.fff]], or an hour followed by AM/PM.
    bool haveTime = false;
    long long hour = 0, minute = 0, second = 0;
    int halfOfDay = 0; // 1 = AM, 2 = PM
    std::vector<bool> used(tokens.size(), false);
    auto nextNonSpace = [&](size_t from) {
        while (from < tokens.size() && IsSeparator(tokens[from], u' '))
            ++from;
        return from;
    };
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Am || t.kind == TokenKind::Pm)
        {
            if (halfOfDay != 0)
                return DISP_E_TYPEMISMATCH;
            halfOfDay = t.kind == TokenKind::Am ? 1 : 2;
            used[i] = true;
            continue;
        }
        if (t.kind != TokenKind::Number || used[i])
            continue;
        const bool colonFollows = i + 2 < tokens.size() && IsSeparator(tokens[i + 1], u':')
                                  && tokens[i + 2].kind == TokenKind::Number;
        const size_t afterSpace = nextNonSpace(i + 1);
        const bool halfFollows = afterSpace < tokens.size()
                                 && (tokens[afterSpace].kind == TokenKind::Am || tokens[afterSpace].kind == TokenKind::Pm);
        if (!colonFollows && !halfFollows)
            continue;
        if (haveTime)
            return DISP_E_TYPEMISMATCH;
        haveTime = true;
        if (t.digits > 2)
            return DISP_E_TYPEMISMATCH;
        hour = t.value;
        used[i] = true;
        size_t j = i;
        if (colonFollows)
        {
            if (tokens[i + 2].digits > 2)
                return DISP_E_TYPEMISMATCH;
            minute = tokens[i + 2].value;
            used[i + 1] = used[i + 2] = true;
            j = i + 2;
            if (j + 2 < tokens.size() && IsSeparator(tokens[j + 1], u':') && tokens[j + 2].kind == TokenKind::Number)
            {
                if (tokens[j + 2].digits > 2)
                    return DISP_E_TYPEMISMATCH;
                second = tokens[j + 2].value;
                used[j + 1] = used[j + 2] = true;
                j += 2;
                // Fractions of a second are read and dropped.
                if (j + 2 < tokens.size() && (IsSeparator(tokens[j + 1], u'.') || IsSeparator(tokens[j + 1], u','))
                    && tokens[j + 2].kind == TokenKind::Number)
                {
                    used[j + 1] = used[j + 2] = true;
                    j += 2;
                }
            }
        }
        i = j;
    }
    // Locales that write the time with another separator ("19.30.00"): the last group after a
    // blank, behind a date, is the time; so is the whole text when only a time is asked for.
    const QChar timeSeparator = TimeSeparator(locale);
    if (!haveTime && timeSeparator != u':')
    {
        size_t start = 0;
        for (size_t i = tokens.size(); i-- > 0;)
        {
            if (IsSeparator(tokens[i], u' '))
            {
                start = i + 1;
                break;
            }
        }
        size_t end = tokens.size();
        while (end > start && (tokens[end - 1].kind == TokenKind::Am || tokens[end - 1].kind == TokenKind::Pm
                               || IsSeparator(tokens[end - 1], u' ')))
            --end;
        const size_t count = end - start;
        bool group = count == 3 || count == 5;
        for (size_t k = 0; group && k < count; ++k)
        {
            const Token& t = tokens[start + k];
            group = k % 2 == 0 ? t.kind == TokenKind::Number && t.digits <= 2 : IsSeparator(t, timeSeparator.unicode());
        }
        bool dateBefore = false;
        for (size_t i = 0; group && i < start; ++i)
            dateBefore = dateBefore || (tokens[i].kind == TokenKind::Number && !used[i]);
        if (group && (dateBefore || (start == 0 && (flags & VAR_TIMEVALUEONLY) != 0)))
        {
            haveTime = true;
            hour = tokens[start].value;
            minute = tokens[start + 2].value;
            second = count == 5 ? tokens[start + 4].value : 0;
            for (size_t k = 0; k < count; ++k)
                used[start + k] = true;
        }
    }
    if (halfOfDay != 0 && !haveTime)
        return DISP_E_TYPEMISMATCH;
    if (haveTime)
    {
        if (halfOfDay != 0)
        {
            if (hour > 12)
                return DISP_E_TYPEMISMATCH;
            if (halfOfDay == 1 && hour == 12)
                hour = 0;
            else if (halfOfDay == 2 && hour < 12)
                hour += 12;
        }
        if (hour > 23 || minute > 59 || second > 59)
            return DISP_E_TYPEMISMATCH;
    }

    // The date: the numbers left over, with or without a month name.
    std::vector<Token> numbers;
    int month = 0;
    bool monthIsAlsoDayName = false;
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        if (used[i])
            continue;
        const Token& t = tokens[i];
        switch (t.kind)
        {
        case TokenKind::Number: numbers.push_back(t); break;
        case TokenKind::Month:
            if (month == 0 || monthIsAlsoDayName)
            {
                if (month != 0 && t.alsoDayName)
                    return DISP_E_TYPEMISMATCH;
                month = static_cast<int>(t.value);
                monthIsAlsoDayName = t.alsoDayName;
            }
            else if (!t.alsoDayName)
            {
                return DISP_E_TYPEMISMATCH;
            }
            break;
        case TokenKind::IsoT:
            // Only between a date and a time.
            if (!haveTime || i + 1 >= tokens.size() || !used[i + 1])
                return DISP_E_TYPEMISMATCH;
            break;
        case TokenKind::Separator:
            if (t.separator == u':')
                return DISP_E_TYPEMISMATCH;
            break;
        default: break;
        }
    }

    bool haveIsoT = false;
    for (size_t i = 0; i < tokens.size(); ++i)
        haveIsoT = haveIsoT || tokens[i].kind == TokenKind::IsoT;
    if (haveIsoT && numbers.empty())
        return DISP_E_TYPEMISMATCH;

    bool haveDate = true;
    long long year = 0, monthValue = 0, day = 0;
    auto currentYear = []() { return static_cast<long long>(GetClock().Now().GetYear()); };
    if (month != 0)
    {
        monthValue = month;
        if (numbers.size() == 1)
        {
            if (LooksLikeYear(numbers[0]))
            {
                year = ExpandYear(numbers[0]);
                day = 1;
            }
            else
            {
                day = numbers[0].value;
                year = currentYear();
            }
        }
        else if (numbers.size() == 2)
        {
            const bool yearFirst = LooksLikeYear(numbers[0]);
            year = ExpandYear(numbers[yearFirst ? 0 : 1]);
            day = numbers[yearFirst ? 1 : 0].value;
            if (numbers[yearFirst ? 1 : 0].digits > 2)
                return DISP_E_TYPEMISMATCH;
        }
        else
        {
            return DISP_E_TYPEMISMATCH;
        }
    }
    else if (numbers.empty())
    {
        if (!haveTime)
            return DISP_E_TYPEMISMATCH;
        haveDate = false;
    }
    else if (numbers.size() == 2)
    {
        if (LooksLikeYear(numbers[0]) || LooksLikeYear(numbers[1]))
        {
            const bool yearFirst = LooksLikeYear(numbers[0]);
            year = ExpandYear(numbers[yearFirst ? 0 : 1]);
            monthValue = numbers[yearFirst ? 1 : 0].value;
            day = 1;
        }
        else
        {
            const QString order = DateOrder(locale);
            const bool dayFirst = order.indexOf(u'D') < order.indexOf(u'M');
            day = numbers[dayFirst ? 0 : 1].value;
            monthValue = numbers[dayFirst ? 1 : 0].value;
            year = currentYear();
            if (monthValue > 12 && day <= 12)
                std::swap(day, monthValue);
        }
    }
    else if (numbers.size() == 3)
    {
        QString order = LooksLikeYear(numbers[0]) ? QStringLiteral("YMD") : DateOrder(locale);
        if (order == u"YMD" && !LooksLikeYear(numbers[0]) && LooksLikeYear(numbers[2]))
            order = QStringLiteral("MDY");
        for (int k = 0; k < 3; ++k)
        {
            const Token& t = numbers[static_cast<size_t>(k)];
            switch (order.at(k).unicode())
            {
            case u'Y': year = ExpandYear(t); break;
            case u'M': monthValue = t.value; break;
            default: day = t.value; break;
            }
            if (order.at(k) != u'Y' && t.digits > 2)
                return DISP_E_TYPEMISMATCH;
        }
        // A day and month that only make sense the other way round are read that way.
        if (monthValue > 12 && day <= 12)
            std::swap(day, monthValue);
    }
    else
    {
        return DISP_E_TYPEMISMATCH;
    }

    long long oleDay = 0;
    if (haveDate)
    {
        if (monthValue < 1 || monthValue > 12 || day < 1 || day > 31)
            return DISP_E_TYPEMISMATCH;
        if (year < 100 || year > 9999)
            return DISP_E_OVERFLOW;
        if (day > DaysInMonth(static_cast<int>(year), static_cast<int>(monthValue)))
            return DISP_E_TYPEMISMATCH;
        oleDay = OleDayFromCivil(static_cast<int>(year), static_cast<int>(monthValue), static_cast<int>(day));
    }
    long long seconds = hour * 3600 + minute * 60 + second;
    if (flags & VAR_DATEVALUEONLY)
        seconds = 0;
    if (flags & VAR_TIMEVALUEONLY)
        oleDay = 0;
    result = DateFromDayAndSeconds(oleDay, seconds);
    return S_OK;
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

COleDateTime& COleDateTime::operator=(DATE dtSrc)
{
    m_dt = dtSrc;
    m_status = oledt::InRange(dtSrc) ? valid : invalid;
    return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& systimeSrc)
{
    SetDateTime(systimeSrc.wYear, systimeSrc.wMonth, systimeSrc.wDay, systimeSrc.wHour, systimeSrc.wMinute,
                systimeSrc.wSecond);
    return *this;
}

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
int COleDateTime::GetDayOfWeek() const { return oledt::Field(*this, [](const oledt::Fields& f) { return f.dayOfWeek + 1; }); }
int COleDateTime::GetDayOfYear() const { return oledt::Field(*this, [](const oledt::Fields& f) { return f.dayOfYear; }); }

bool COleDateTime::operator==(const COleDateTime& date) const
{
    if (m_status == null && date.m_status == null)
        return true;
    if (m_status != valid || date.m_status != valid)
        return false;
    return std::fabs(oledt::ToLinear(m_dt) - oledt::ToLinear(date.m_dt)) < AFX_OLE_DATETIME_HALFSECOND;
}

bool COleDateTime::operator<(const COleDateTime& date) const
{
    return m_status == valid && date.m_status == valid && oledt::ToLinear(m_dt) < oledt::ToLinear(date.m_dt);
}

bool COleDateTime::operator>(const COleDateTime& date) const
{
    return m_status == valid && date.m_status == valid && oledt::ToLinear(m_dt) > oledt::ToLinear(date.m_dt);
}

bool COleDateTime::operator<=(const COleDateTime& date) const
{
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
    result = oledt::FromLinear(oledt::ToLinear(m_dt) + dateSpan.m_span);
    return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& dateSpan) const
{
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

CString COleDateTime::Format(DWORD dwFlags, LCID /*lcid*/) const
{
    if (m_status == null)
        return CString();
    oledt::Fields f;
    if (m_status != valid || !oledt::SplitDate(m_dt, f))
        return CString(u"Invalid DateTime");
    const QLocale locale = GetUserDateLocale();
    const QString date = locale.toString(oledt::ToQDate(f), oledt::ShortDatePicture(locale));
    const QString time = locale.toString(oledt::ToQTime(f), oledt::TimePicture(locale));
    if (dwFlags & VAR_DATEVALUEONLY)
        return CString(date);
    if (dwFlags & VAR_TIMEVALUEONLY)
        return CString(time);
    // As VarBstrFromDate: the zero day shows only its time, midnight only the date.
    if (f.oleDay == 0)
        return CString(time);
    if (f.hour == 0 && f.minute == 0 && f.second == 0)
        return CString(date);
    return CString(date + u' ' + time);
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
    m_dt = hr == DISP_E_TYPEMISMATCH ? 0.0 : -1.0;
    m_status = invalid;
    return false;
}

bool COleDateTime::ParseDateTime(const CString& strDate, DWORD dwFlags, LCID lcid)
{
    return ParseDateTime(static_cast<LPCTSTR>(strDate), dwFlags, lcid);
}

HRESULT VarDateFromStr(LPCTSTR strIn, LCID /*lcid*/, ULONG dwFlags, DATE* pdateOut)
{
    if (strIn == nullptr || pdateOut == nullptr)
        return E_INVALIDARG;
    DATE dt = 0.0;
    const HRESULT hr = oledt::ParseText(QString::fromUtf16(strIn), GetUserDateLocale(), dwFlags, dt);
    if (hr == S_OK)
        *pdateOut = dt;
    return hr;
}

// ---- COleDateTimeSpan ----

namespace afx_oledatetime {

// The span in whole seconds, rounded half a second away from zero.
double RoundedSeconds(double span)
{
    return std::trunc(span * static_cast<double>(kSecondsPerDay) + (span < 0.0 ? -0.5 : 0.5));
}

LONG ToLong(double value)
{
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

void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
{
    *this = static_cast<double>(lDays) + static_cast<double>(nHours) / 24.0 + static_cast<double>(nMins) / 1440.0
            + static_cast<double>(nSecs) / 86400.0;
}

double COleDateTimeSpan::GetTotalSeconds() const
{
    return oledt::RoundedSeconds(m_span);
}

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
    result.m_span = -m_span;
    result.m_status = m_status;
    return result;
}
