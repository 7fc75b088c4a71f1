/*
 * Turns dates into text for the program language or the group language, using strftime-like
 * formats such as "%A, %#d %B %Y". FormatDateInLanguage does the work and takes one of two routes:
 * languages with their own name tables have the tokens replaced one by one, while the others go
 * through a Windows-style picture and a QLocale. The two wrappers pick the language from the
 * application object. ExpandDateFieldCode and the combo box list build on the program-language
 * wrapper, and formats typed inside a field code pass through SanitiseDateFormat first.
 */
#include "services/DateFormats.h"

#include "services/DatePictures.h"
#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/Languages.h"

#include <QHash>
#include <QLocale>

namespace dateformats_detail {

// A table that was never loaded (or lost an entry) must not leave a blank where a heading or a
// date wants the name: the locale's name stands in, as it does for what a labels file lacks.
CString DateName(const DateNameMap& names, DateNameKind kind, int index, int language)
{
    // The kind may be missing, its list too short or the entry blank; each of these leads to the
    // locale's name.
    const auto it = names.find(kind);
    if (it != names.end() && index >= 0 && index < static_cast<int>(it->second.size()) &&
        !it->second[static_cast<std::size_t>(index)].IsEmpty())
        return it->second[static_cast<std::size_t>(index)];
    return GetLocaleDateName(language, kind, index);
}

// The locale Windows would format in for the language.
QLocale WindowsLocaleOf(int language)
{
    // A report asks for the same language thousands of times.
    thread_local int lastLanguage = -2;
    thread_local QLocale last;
    if (language == lastLanguage)
        return last;
    CString tag = IsValidLanguageId(language) ? GetIsoLanguageCode(language) : CString(u"en");
    // Qt's locale data lists Filipino under "fil", and Tswana dates are deliberately given English
    // names here.
    if (tag == u"tl")
        tag = u"fil";
    else if (tag == u"tn")
        tag = u"en";
    last = QLocale(tag.ToQString());
    lastLanguage = language;
    return last;
}

// "%A, %#d %B %Y" becomes "dddd, d MMMM yyyy". No replacement contains a percent sign, so a piece
// already converted is not converted again. Tokens outside the table stay as they are.
CString ToWindowsPicture(const CString& format)
{
    static const char16_t* const pairs[][2] = {
        {u"%#m", u"M"},  {u"%m", u"MM"},   {u"%b", u"MMM"}, {u"%B", u"MMMM"}, {u"%#d", u"d"}, {u"%d", u"dd"},
        {u"%a", u"ddd"}, {u"%A", u"dddd"}, {u"%#y", u"y"},  {u"%y", u"yy"},   {u"%Y", u"yyyy"},
    };
    // The few formats of a report, each converted once.
    thread_local QHash<QString, CString> converted;
    const auto known = converted.constFind(format.ToQString());
    if (known != converted.constEnd())
        return *known;
    CString picture(format);
    for (const auto& pair : pairs)
        picture.Replace(CString(pair[0]), CString(pair[1]));
    // Emptied at 64 entries so that formats typed by users cannot make the cache grow without end.
    if (converted.size() >= 64)
        converted.clear();
    converted.insert(format.ToQString(), picture);
    return picture;
}

}  // namespace dateformats_detail

CString FormatDateInLanguage(const COleDateTime& date, const CString& format, int language, bool group)
{
    // Runs before the early returns, so the language's locale is set even when the result is
    // empty.
    SetLanguageLocale(language);
    if (format.IsEmpty())
        return date.GetStatus() == COleDateTime::valid ? date.Format(VAR_DATEVALUEONLY) : CString();
    if (date.GetStatus() != COleDateTime::valid)
        return CString();

    const bool ownNames = group ? IsGroupNameTokenLanguage(language) : IsNameTokenLanguage(language);
    if (!ownNames) {
        return FormatDatePicture(date, dateformats_detail::ToWindowsPicture(format),
                                 dateformats_detail::WindowsLocaleOf(language));
    }

    const CHalvornApp* app = AfxGetHalvornApp();
    static const DateNameMap noNames;
    const DateNameMap& names = app ? (group ? app->m_mapGroupDateNames : app->m_mapProgramDateNames) : noNames;
    // GetDayOfWeek counts from 1 for Sunday and GetMonth from 1 for January, while the name lists
    // start at 0. Tuesday 5 March 2024 gives weekday 2 and month 2.
    const int weekday = date.GetDayOfWeek() - 1;
    const int month = date.GetMonth() - 1;
    CString result(format);
    result.Replace(u"%a", dateformats_detail::DateName(names, DateNameDaysAbbreviated, weekday, language));
    result.Replace(u"%A", dateformats_detail::DateName(names, DateNameDays, weekday, language));
    result.Replace(u"%b", dateformats_detail::DateName(names, DateNameMonthsAbbreviated, month, language));
    result.Replace(u"%B", dateformats_detail::DateName(names, DateNameMonths, month, language));
    for (const char16_t* token : {u"%d", u"%#d", u"%m", u"%#m", u"%y", u"%#y", u"%Y"})
        result.Replace(CString(token), date.Format(token));
    return result;
}

CString FormatDateForLanguage(const COleDateTime& date, const CString& format)
{
    const CHalvornApp* app = AfxGetHalvornApp();
    return FormatDateInLanguage(date, format, app ? app->m_nProgramLanguage : LANGUAGE_ENGLISH, false);
}

CString FormatDateForGroupLanguage(const COleDateTime& date, const CString& format)
{
    const CHalvornApp* app = AfxGetHalvornApp();
    return FormatDateInLanguage(date, format, app ? app->m_nGroupLanguage : LANGUAGE_ENGLISH, true);
}

// Doubles the percent sign of unknown conversions so that they print as plain text: "%Q" becomes
// "%%Q" and "%#%" becomes "%%#%%". Known conversions are left alone.
CString SanitiseDateFormat(const CString& format)
{
    static const CString twoCharacter(u"%a%A%b%B%c%d%H%I%j%m%M%p%S%U%w%W%x%X%y%Y%z%Z%%");
    static const CString threeCharacter(u"%#c%#d%#H%#I%#j%#m%#M%#S%#U%#w%#W%#x%#y%#Y");
    CString result(format);
    int p = result.Find(u'%');
    while (p >= 0) {
        if (p == result.GetLength() - 1) {
            result += u'%';
            break;
        }
        if (result.GetAt(p + 1) == u'#') {
            const CString conversion = result.Mid(p, 3);
            if (conversion.GetLength() == 2) {
                // "%#" at the very end (a substring of the list, but no conversion).
                result.Insert(p, u'%');
            } else if (threeCharacter.Find(conversion) < 0) {
                result.Insert(p + 1, u'%');
            }
            // Steps over the conversion just handled. After an insertion this lands on the
            // character behind "%%#", so a percent sign there is still examined.
            p = result.Find(u'%', p + 3);
        } else {
            const CString conversion = result.Mid(p, 2);
            if (twoCharacter.Find(conversion) < 0)
                result.Insert(p + 1, u'%');
            p = result.Find(u'%', p + 2);
        }
    }
    return result;
}

// Handles one code per call, and a code it does not know returns the text unchanged. An invalid
// date gives an empty string, so the code then disappears from the text.
CString ExpandDateFieldCode(const CString& code, const COleDateTime& date, const CString& text)
{
    if (code == u"$M1" || code == u"$M2") {
        CString result(text);
        result.Replace(code, FormatDateForLanguage(date, u"%B"));
        return result;
    }
    if (code == u"$MG") {
        // "$MG" begins "$MGA" and "$MGC[" too: those are other codes and stay for their own turn.
        const CString name = FormatDateForLanguage(date, u"%B");
        CString result;
        int from = 0;
        // A skipped match does not move "from", so its text is copied with the next piece: in
        // March, "$MG $MGA" becomes "March $MGA".
        for (int at = text.Find(code); at >= 0; at = text.Find(code, at + code.GetLength())) {
            const CString next = text.Mid(at + code.GetLength(), 2);
            if (next.Left(1) == u"A" || next == u"C[")
                continue;
            result += text.Mid(from, at - from) + name;
            from = at + code.GetLength();
        }
        return result + text.Mid(from);
    }
    if (code == u"$MA1" || code == u"$MA2" || code == u"$MGA") {
        CString result(text);
        result.Replace(code, FormatDateForLanguage(date, u"%b"));
        return result;
    }
    if (code == u"$MC1[" || code == u"$MC2[" || code == u"$MGC[") {
        // Unlike the other codes, only the first occurrence is replaced. For 5 March in English,
        // "$MC1[%#d %B]" becomes "5 March"; a missing "]" or an empty format leaves the text as it
        // was.
        const int at = text.Find(code);
        if (at < 0)
            return text;
        const int formatStart = at + code.GetLength();
        const int close = text.Find(u']', formatStart);
        if (close < 0)
            return text;
        const CString format = SanitiseDateFormat(text.Mid(formatStart, close - formatStart));
        if (format.IsEmpty())
            return text;
        return text.Left(at) + FormatDateForLanguage(date, format) + text.Mid(close + 1);
    }
    return text;
}

void GetDateFormatComboItems(CStringArray& items)
{
    items.RemoveAll();
    CString userDefined;
    if (!userDefined.LoadString(64))
        userDefined = u"User Defined";
    items.Add(userDefined);
    const COleDateTime today = COleDateTime::GetCurrentTime();
    // Starts at 1 because the user-defined entry holds place 0, which keeps each position in the
    // list equal to its index in DateFormats.
    for (int i = 1; i < DATE_FORMAT_COUNT; ++i)
        items.Add(FormatDateForLanguage(today, DateFormats[i]));
}
