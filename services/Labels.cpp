/*
 * Reads labels files into maps of sections and keys, and answers lookups from them with a fallback
 * for missing labels. The lookups use two maps held by the application object, one for the program
 * language and one for the group language, and do without them when there is no application.
 * Depending on the function, the fallback is the caller's default, the built-in English text or a
 * name from the locale data.
 */
#include "services/Labels.h"

#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/TextFile.h"
#include "platform/afx/StringTable.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// Code-unit order with surrogates moved above U+E000..U+FFFF gives code-point order.
inline char32_t LabelCodePointOrder(char16_t unit)
{
    // Moves U+E000..U+FFFF down to D800..F7FF, and the surrogates below go up to F800..FFFF. So
    // U+FF5E (F75E) sorts before a character whose lead surrogate is D83D (F83D).
    if (unit >= 0xE000) {
        return unit - 0x800;
    }
    if (unit >= 0xD800) {
        return unit + 0x2000;
    }
    return unit;
}

bool LabelLineStartsSection(const CString& line) { return !line.IsEmpty() && line.GetAt(0) == u'['; }

}  // namespace

bool LabelKeyLess::operator()(const CString& a, const CString& b) const
{
    const QString& x = a.ToQString();
    const QString& y = b.ToQString();
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t cx = x.at(i).unicode();
        const char16_t cy = y.at(i).unicode();
        if (cx != cy) {
            return LabelCodePointOrder(cx) < LabelCodePointOrder(cy);
        }
    }
    // With no difference in the common part, the shorter text sorts first and equal texts compare
    // as not less, as the map's ordering requires.
    return x.size() < y.size();
}

bool ReadLabelsFile(const CString& path, LabelMap& map)
{
    if (path.IsEmpty() || !QFileInfo(path.ToQString()).isFile()) {
        return false;
    }
    CTextFileRead file(path);
    if (!file.IsOpen()) {
        return false;
    }
    CString line;
    bool more = file.ReadLine(line);
    // When a section ends, line already holds the next header, so the loop goes round without
    // reading; another read here would lose that section.
    while (more) {
        line.Trim();
        if (!LabelLineStartsSection(line)) {
            more = file.ReadLine(line);
            continue;
        }
        CString name = line;
        name.Trim(u"[]");
        LabelSection entries;
        // The section runs to the next line whose very first character opens a header.
        while ((more = file.ReadLine(line)) && !LabelLineStartsSection(line)) {
            const int equals = line.Find(u'=');
            // An entry needs exactly one "=": "A=b=c" is skipped as a whole, and so are blank
            // lines.
            if (equals < 0 || line.Find(u'=', equals + 1) >= 0) {
                continue;
            }
            CString key = line.Left(equals);
            // Only the blanks before the "=" go. "Day1 = Mon" gives the key "Day1" and the text "
            // Mon" with its leading blank.
            key.TrimRight();
            entries.emplace(key, line.Mid(equals + 1));
        }
        // A repeated section is dropped as a whole, not merged, so keys found only in the second
        // one are lost.
        map.emplace(name, std::move(entries));
    }
    return true;
}

CString LookupLabel(const LabelMap& map, const CString& section, const CString& key, const CString& strDefault)
{
    const auto s = map.find(section);
    if (s == map.end()) {
        return strDefault;
    }
    const auto k = s->second.find(key);
    // A key that is present with an empty text returns that empty text, not the default.
    return k == s->second.end() ? strDefault : k->second;
}

CString GetLabelText(const CString& section, const CString& key, const CString& strDefault)
{
    const CHalvornApp* app = AfxGetHalvornApp();
    return app ? LookupLabel(app->m_mapProgramLabels, section, key, strDefault) : strDefault;
}

int GetGroupLabelInt(const CString& section, const CString& key, int nDefault)
{
    // The default is turned into text so that it takes the same path through _ttoi as a label
    // does.
    CString fallback;
    fallback.Format(u"%d", nDefault);
    const CHalvornApp* app = AfxGetHalvornApp();
    return _ttoi(app ? LookupLabel(app->m_mapGroupLabels, section, key, fallback) : fallback);
}

CString GetEnglishText(UINT stringId)
{
    CString text;
    return text.LoadString(&CStringTable::BuiltIn(), stringId) ? text : CString(LABEL_ERROR_TEXT);
}

CString GetLabelTextOrEnglish(const CString& section, const CString& key, UINT englishStringId)
{
    const CHalvornApp* app = AfxGetHalvornApp();
    if (app) {
        // Searches the map directly so that the English text is loaded only when the key is really
        // missing. An empty label counts as present.
        const auto s = app->m_mapProgramLabels.find(section);
        if (s != app->m_mapProgramLabels.end()) {
            if (const auto k = s->second.find(key); k != s->second.end())
                return k->second;
        }
    }
    return GetEnglishText(englishStringId);
}

CString GetDutyRotaLabel(const CString& key, UINT englishStringId)
{
    return GetLabelTextOrEnglish(u"TMBLLabels", key, englishStringId);
}

CString GetProgramDayName(int day)
{
    const CHalvornApp* app = AfxGetHalvornApp();
    const int language = app ? app->m_nProgramLanguage : LANGUAGE_ENGLISH;
    if (app) {
        CString key;
        key.Format(u"Day%d", day);
        CString text = LookupLabel(app->m_mapProgramLabels, u"Days", key, CString());
        // Blankness is tested on a copy, so a usable name is returned with its blanks untouched.
        CString blank(text);
        blank.Trim();
        if (!blank.IsEmpty())
            return text;
    }
    return GetLocaleDateName(language, DateNameDays, day);
}

CString GetLocaleDateName(int language, DateNameKind kind, int index)
{
    const bool month = kind == DateNameMonths || kind == DateNameMonthsAbbreviated;
    if (index < 0 || index >= (month ? 12 : 7))
        return CString();
    const QLocale::FormatType form =
        kind == DateNameMonths || kind == DateNameDays ? QLocale::LongFormat : QLocale::ShortFormat;
    // An unknown language id is read as English, so a valid index still gets a name.
    const QLocale locale(GetIsoLanguageCode(IsValidLanguageId(language) ? language : LANGUAGE_ENGLISH).ToQString());
    if (month)
        return CString(locale.monthName(index + 1, form));
    return CString(locale.dayName(index == 0 ? 7 : index, form));  // QLocale counts from Monday
}
