// The date parser behind VarDateFromStr and COleDateTime::ParseDateTime: numbers, month and day
// names of the user's, the format's and the English locale, AM/PM texts, ISO forms.
#include "platform/afx/OleDateTimeDetail.h"

#include "platform/afx/Clock.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace afx_oledatetime {



// Turns a text into an OLE DATE in passes: AM/PM texts become single marks, Tokenise cuts the text
// into tokens of these kinds, and ParseText takes the time out of them first and reads the date
// from what is left. The order matters, because a number that the time has not claimed counts as a
// day, month or year. Words are looked up in tables built from three locales, which are shared
// between calls and kept behind a mutex. Failures travel back as an HRESULT through
// VarDateFromStr, which passes a value on only after the whole text has been accepted.
enum class TokenKind { Number, Month, Ignored, Am, Pm, IsoT, Separator }; // Ignored: day names, filler words

// A Number fills value and digits, a Month fills value and alsoDayName, a Separator fills
// separator; the other kinds carry nothing but their kind.
struct Token
{
    TokenKind kind = TokenKind::Separator;
    long long value = 0; // number value, or month 1..12
    // Width as typed, leading zeros included, since it decides the meaning: "05" can be a day, a
    // month or a short year, while "005" counts as a year.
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

// Months, day names and filler words are stored normalised and compared with normalised words. The
// AM/PM texts stay as the locale gives them, because MarkDayHalves searches for them in the raw
// text.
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
    // The user's locale comes first because Tokenise takes the first month entry that matches: an
    // abbreviation that stands for different months in two of these locales is read the user's
    // way.
    const QLocale locales[] = {user, GetFormatLocale(), QLocale(QLocale::English, QLocale::UnitedStates)};
    for (const QLocale& l : locales)
    {
        for (int m = 1; m <= 12; ++m)
        {
            // The form used inside a date and the standalone form are both taken, as they differ
            // in some languages (Russian "января" and "январь").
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
        // Walks the quoted parts pair by pair: "d 'de' MMMM 'de' yyyy" yields "de" twice, which
        // does no harm in a list that is only searched. A quote without a partner ends the walk.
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
    // The English forms are accepted whatever the three locales use.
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
    // Both locales that BuildNames depends on are part of the key, so a change of either one leads
    // to a rebuild.
    const QString key = user.bcp47Name() + u'|' + user.name() + u'|' + GetFormatLocale().bcp47Name() + u'|'
                        + GetFormatLocale().name();
    // Held during the build as well, so threads that arrive together wait for one set of tables
    // instead of each building their own.
    std::lock_guard<std::mutex> lock(mutex);
    if (!cached || key != cachedKey)
    {
        cached = std::make_shared<const NameTables>(BuildNames(user));
        cachedKey = key;
    }
    return cached;
}

// Private-use code points, which ordinary text does not contain. ParseText refuses a source that
// already holds one, so a mark met later comes from MarkDayHalves.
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
            // A letter on either side means the marker is part of a longer word, such as the "am"
            // in "Samstag", and it is left alone. A digit does not count as a letter, so "10am" is
            // found.
            const bool startsWord = from == 0 || !text.at(from - 1).isLetter();
            const bool endsWord = end >= text.size() || !text.at(end).isLetter();
            if (startsWord && endsWord)
            {
                text.replace(from, marker.size(), QChar(mark));
                // The marker has shrunk to one character, so the search resumes right behind the
                // mark; the old end could skip text.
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
    // Example: in "dd.MM.yyyy" the first d is at 0, the first M at 3 and the first y at 6, which
    // gives "DMY". A picture that lacks one of the three falls back to month, day, year.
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

// Reads from left to right and returns false at the first word or character it does not know, so
// one unknown word refuses the whole text; tokens then holds the part read so far. The AM/PM texts
// must already be marked, or they would be looked up as names.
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
                // Eighteen digits always fit in a long long, so a longer run cannot overflow;
                // digits goes on counting and keeps the true width. isDigit also accepts the
                // decimal digits of other scripts, and digitValue turns them into numbers.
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
            // Tested before the name tables, so a lone T is always the ISO divider. In
            // "2024-05-06T07:08" the word ends at the digit behind it, which leaves T as a token
            // of its own.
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
                // Looked up even when a month was found: only ParseText, which sees the other
                // words, can settle whether the month or the day is meant.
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
            // A run of blanks, no-break spaces included, becomes one token.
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
    // The width decides, not the value: "05" becomes 2005 and "75" becomes 1975, while "075" stays
    // 75 and later fails the range check in ParseText.
    if (t.digits <= 2)
        return t.value < 50 ? 2000 + t.value : 1900 + t.value;
    return t.value;
}

bool LooksLikeYear(const Token& t)
{
    // Neither a day nor a month can exceed 31. A short year up to 31, such as "24", is not
    // recognised here and has to be placed by the order of the numbers.
    return t.digits >= 3 || t.value > 31;
}

// Result is written only at the very end, so a failure leaves it untouched. DISP_E_OVERFLOW is
// kept for a year outside 100 to 9999; every other refusal is DISP_E_TYPEMISMATCH.
HRESULT ParseText(const QString& source, const QLocale& locale, ULONG flags, DATE& result)
{
    // Holding the pointer keeps this set of tables alive for the whole call, even if another
    // thread replaces the cached one meanwhile.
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
    // True for the tokens the time has taken, its separators included. The date part skips them,
    // so the colons of a time are not mistaken for stray ones.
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
            // Only noted here and applied once the time is complete, since the mark may stand
            // before the time as well as after it.
            halfOfDay = t.kind == TokenKind::Am ? 1 : 2;
            used[i] = true;
            continue;
        }
        if (t.kind != TokenKind::Number || used[i])
            continue;
        // A number opens the time when a colon and another number follow directly ("7:05") or when
        // AM/PM follows, with or without blanks ("7 PM"). Other numbers are left for the date.
        const bool colonFollows = i + 2 < tokens.size() && IsSeparator(tokens[i + 1], u':')
                                  && tokens[i + 2].kind == TokenKind::Number;
        const size_t afterSpace = nextNonSpace(i + 1);
        const bool halfFollows = afterSpace < tokens.size()
                                 && (tokens[afterSpace].kind == TokenKind::Am || tokens[afterSpace].kind == TokenKind::Pm);
        if (!colonFollows && !halfFollows)
            continue;
        // A text holds one time at most: "8:00 9:00" is refused.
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
        // Continues behind the last token taken; the 05 in "7:05 PM" must not count as an hour of
        // its own.
        i = j;
    }
    // Locales that write the time with another separator ("19.30.00"): the last group after a
    // blank, behind a date, is the time; so is the whole text when only a time is asked for.
    const QChar timeSeparator = TimeSeparator(locale);
    if (!haveTime && timeSeparator != u':')
    {
        // Example with '.' as the time separator: "24.12.2024 19.30" is cut at its last blank. The
        // group behind it has three tokens, number, dot and number, and reads as 19:30; five
        // tokens would include seconds.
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
            // Even places must be numbers of one or two digits and odd places the locale's
            // separator, so "12.2024" is never taken for a time.
            group = k % 2 == 0 ? t.kind == TokenKind::Number && t.digits <= 2 : IsSeparator(t, timeSeparator.unicode());
        }
        // A number in front is required because such a group reads just as well as a date:
        // "10.12.24" on its own stays a date, and becomes 10:12:24 only under VAR_TIMEVALUEONLY.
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
            // 12 AM becomes 0, 12 PM stays 12 and 7 PM becomes 19; 13 with either mark is refused.
            if (hour > 12)
                return DISP_E_TYPEMISMATCH;
            if (halfOfDay == 1 && hour == 12)
                hour = 0;
            else if (halfOfDay == 2 && hour < 12)
                hour += 12;
        }
        // Hour 24 and the leap second 60 are refused too.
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
            // A word that can be month or day holds the month only until a plain month name turns
            // up: in "mar 12 ene" March gives way to January. After a plain month, an ambiguous
            // word passes as the day name, and a second plain month is an error.
            if (month == 0 || monthIsAlsoDayName)
            {
                // Two ambiguous words leave it open which one is the month.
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
            // A colon that no time has claimed is stray, as in "12:". The other separators carry
            // no meaning in a date and are passed over, even when mixed.
            if (t.separator == u':')
                return DISP_E_TYPEMISMATCH;
            break;
        default: break;
        }
    }

    bool haveIsoT = false;
    for (size_t i = 0; i < tokens.size(); ++i)
        haveIsoT = haveIsoT || tokens[i].kind == TokenKind::IsoT;
    // The IsoT case above looks only at what follows the T; this refuses "T07:08", which has a
    // time but no date number.
    if (haveIsoT && numbers.empty())
        return DISP_E_TYPEMISMATCH;

    bool haveDate = true;
    long long year = 0, monthValue = 0, day = 0;
    // Asked only when the text leaves the year out, so a full date does not depend on the clock.
    auto currentYear = []() { return static_cast<long long>(GetClock().Now().GetYear()); };
    if (month != 0)
    {
        monthValue = month;
        if (numbers.size() == 1)
        {
            // "May 2024" means the first of that month, "May 5" that day in the current year.
            // Since 45 cannot be a day, "May 45" is May 1st 2045.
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
            // In "5 May 24" the first number does not look like a year, so 24 becomes 2024 and 5
            // the day; "2024 May 5" starts with a year and swaps the places.
            const bool yearFirst = LooksLikeYear(numbers[0]);
            year = ExpandYear(numbers[yearFirst ? 0 : 1]);
            day = numbers[yearFirst ? 1 : 0].value;
            // The number left for the day must be short enough to be one: "2024 May 2025" stops
            // here.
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
        // The day number then stays 0, so "7:05" gives 25500 seconds on the zero date.
        haveDate = false;
    }
    else if (numbers.size() == 2)
    {
        if (LooksLikeYear(numbers[0]) || LooksLikeYear(numbers[1]))
        {
            // "5/2024" and "2024-05" both mean May 1st 2024.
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
            // "24/12" in a month-first locale starts as month 24, day 12 and becomes December
            // 24th. When both numbers exceed 12 nothing is swapped, and the range check below
            // refuses the text.
            if (monthValue > 12 && day <= 12)
                std::swap(day, monthValue);
        }
    }
    else if (numbers.size() == 3)
    {
        // A leading year settles the order whatever the locale says, so ISO dates are read
        // everywhere. Otherwise the locale decides: "05.06.24" under "DMY" is June 5th 2024.
        QString order = LooksLikeYear(numbers[0]) ? QStringLiteral("YMD") : DateOrder(locale);
        // In a year-first locale, a text with its year at the end cannot follow the locale's order
        // and is read as month, day, year: "5/6/2024" is May 6th.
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
        // A single number without a month name, or more than three numbers, makes no date.
        return DISP_E_TYPEMISMATCH;
    }

    long long oleDay = 0;
    if (haveDate)
    {
        if (monthValue < 1 || monthValue > 12 || day < 1 || day > 31)
            return DISP_E_TYPEMISMATCH;
        if (year < 100 || year > 9999)
            return DISP_E_OVERFLOW;
        // Month, day and year are already within their ranges here, so the casts to int lose
        // nothing; what remains to catch is a day such as February 30th.
        if (day > DaysInMonth(static_cast<int>(year), static_cast<int>(monthValue)))
            return DISP_E_TYPEMISMATCH;
        oleDay = OleDayFromCivil(static_cast<int>(year), static_cast<int>(monthValue), static_cast<int>(day));
    }
    long long seconds = hour * 3600 + minute * 60 + second;
    // A half is dropped only after both were checked, so "30.2.2024 7:05" fails under
    // VAR_TIMEVALUEONLY as well. Both flags together give the zero date at midnight.
    if (flags & VAR_DATEVALUEONLY)
        seconds = 0;
    if (flags & VAR_TIMEVALUEONLY)
        oleDay = 0;
    result = DateFromDayAndSeconds(oleDay, seconds);
    return S_OK;
}
} // namespace afx_oledatetime

// The lcid argument has no effect: GetUserDateLocale decides how the text is read. An empty text
// is not an invalid argument; ParseText answers it with DISP_E_TYPEMISMATCH.
HRESULT VarDateFromStr(LPCTSTR strIn, LCID /*lcid*/, ULONG dwFlags, DATE* pdateOut)
{
    if (strIn == nullptr || pdateOut == nullptr)
        return E_INVALIDARG;
    DATE dt = 0.0;
    const HRESULT hr = afx_oledatetime::ParseText(QString::fromUtf16(strIn), GetUserDateLocale(), dwFlags, dt);
    if (hr == S_OK)
        *pdateOut = dt;
    return hr;
}
