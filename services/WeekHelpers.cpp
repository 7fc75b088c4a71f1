/*
 * Converts dates to the number and text keys of weeks and back, moves dates to a wanted weekday,
 * and answers questions about songbooks, history files, translated lists and options. Date steps
 * go through QDate calendar days and are rebuilt as COleDateTime afterwards. A date that is not
 * valid passes through the weekday functions unchanged, so callers have to look at its status.
 * Texts and options come from the application object, which is checked for null wherever it is
 * fetched here. Apart from constant tables nothing is kept between calls.
 */
#include "services/WeekHelpers.h"

#include "services/ProductSettings.h"

#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/Languages.h"
#include "services/StudyPoints.h"
#include "services/ToolsAccess.h"

#include <QDate>

#include <tinyxml2.h>

#include <cmath>

namespace weekhelpers_detail {

// The date's calendar day as a QDate; invalid for a date that is not valid. Working on calendar
// days (not on the OLE double) keeps dates before 1899-12-30, whose negative values carry the time
// as a positive fraction, on the right day.
QDate CalendarDay(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return QDate();
    return QDate(date.GetYear(), date.GetMonth(), date.GetDay());
}

// Callers check the day first: an invalid QDate would hand over 0 for year, month and day.
COleDateTime MakeDate(const QDate& day, int hour, int minute, int second)
{
    COleDateTime result;
    result.SetDateTime(day.year(), day.month(), day.day(), hour, minute, second);
    return result;
}

// 0 = Sunday … 6 = Saturday.
int Weekday(const QDate& day)
{
    // Qt counts Monday as 1 to Sunday as 7, so the remainder changes Sunday alone.
    return day.dayOfWeek() % 7;
}

// One date and the language ids that change to the new songbook on it.
struct SongBookCutOver
{
    int year;
    int month;
    int day;
    // The longest row has 14 ids and its -1, which fills all 15 places. Unused places hold 0,
    // which is itself a language id in the first row, so a row without its -1 would match language
    // 0 by mistake.
    int languages[15];
};

// -1 ends a row.
constexpr SongBookCutOver kSongBookCutOvers[] = {
    {2017, 1, 2, {0, 49, -1}},
    {2017, 2, 20, {27, -1}},
    {2017, 3, 13, {7, 45, -1}},
    {2017, 4, 3, {3, -1}},
    {2017, 5, 29, {6, 13, 14, -1}},
    {2017, 6, 5, {18, 20, 40, -1}},
    {2017, 7, 3, {8, 28, -1}},
    {2017, 7, 31, {23, -1}},
    {2017, 8, 7, {4, 16, -1}},
    {2017, 9, 4, {2, 21, 35, 46, -1}},
    {2017, 9, 25, {22, -1}},
    {2017, 10, 1, {26, 34, 37, -1}},
    {2017, 12, 25, {12, -1}},
    {2018, 1, 1, {1, 5, 11, 15, 17, 19, 30, 33, 36, 42, 47, 50, 52, 53, -1}},
    {2018, 3, 5, {24, -1}},
    {2018, 4, 30, {25, -1}},
    {2018, 5, 7, {9, 44, 51, -1}},
    {2018, 8, 6, {39, -1}},
    {2018, 12, 31, {43, -1}},
    {2019, 1, 7, {31, 41, -1}},
    {2019, 2, 4, {29, -1}},
    {2020, 6, 1, {10, -1}},
    {2021, 7, 5, {38, -1}},
};

struct TranslatedEntry
{
    UINT id;
    const char16_t* key;
};

// The array reference accepts tables of exactly eight entries; another length does not compile.
// Without an application object the list still gets eight texts, so callers' indexes stay in
// range.
void FillTranslatedList(int language, const char16_t* section, const TranslatedEntry (&entries)[8],
                        CStringArray& list)
{
    list.RemoveAll();
    const CHalvornApp* app = AfxGetHalvornApp();
    for (const TranslatedEntry& entry : entries) {
        list.Add(app ? app->GetTranslatedString(language, CString(section), entry.id, CString(entry.key))
                     : CString(LABEL_ERROR_TEXT));
    }
}

// A missing application object and an option that was never stored both read as 0.
int ReadOption(const char16_t* key)
{
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->GetProfileInt(u"Options", key, 0) : 0;
}

}  // namespace weekhelpers_detail

// --- Date keys ---------------------------------------------------------------------------------

int DateToKey(const COleDateTime& date)
{
    // The getters give -1 for a date that is not valid: (−100 − 1) · 100 − 1.
    return (date.GetYear() * 100 + date.GetMonth()) * 100 + date.GetDay();
}

// Splits the decimal digits: 20240315 gives 20240315 / 10000 = 2024, then 202403 % 100 = 3, then
// 15. Nothing is checked here; whether the date is valid is left to SetDate.
void KeyToDate(int key, COleDateTime& out)
{
    out.SetDate(key / 10000, key / 100 % 100, key % 100);
}

COleDateTime KeyToDate(int key)
{
    COleDateTime date;
    KeyToDate(key, date);
    return date;
}

// --- Weeks -------------------------------------------------------------------------------------

COleDateTime WeekKeyToDate(const CString& weekKey)
{
    // The first character is dropped whatever it is, and reading stops at the first character that
    // is not a digit: "W20240315" and "W20240315x" both give 20240315. Without any digit the key
    // stays 0 and is passed on as year, month and day 0.
    const QString digits = weekKey.ToQString().mid(1);
    // No real date key has more than eight digits; anything longer is taken as a bad key.
    long long key = 0;
    int count = 0;
    for (const QChar ch : digits) {
        if (ch < u'0' || ch > u'9')
            break;
        key = key * 10 + (ch.unicode() - u'0');
        // Stopping at the tenth digit keeps key far from overflowing, however long the text is.
        if (++count > 9)
            break;
    }
    COleDateTime date;
    if (count > 9 || key > 0x7fffffffLL) {
        date.SetStatus(COleDateTime::invalid);
        return date;
    }
    KeyToDate(static_cast<int>(key), date);
    return date;
}

COleDateTime WeekKeyToDate(const char* weekKey)
{
    // A null pointer is read like an empty text.
    return WeekKeyToDate(CString::FromUtf8(weekKey ? weekKey : ""));
}

// The date is used as it is and not moved to its Monday, so callers that want the key of a week
// pass the result of GetMondayOfWeek. Zero padding turns 5 March 2024 into "W20240305"; with
// four-digit years the keys sort as text in date order.
CString DateToWeekKey(const COleDateTime& date)
{
    CString key;
    key.Format(u"W%04d%02d%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    return key;
}

// The result is midnight of that Monday; the time of day is lost. Sunday 17 March 2024 gives
// Monday 11 March, not the 18th.
COleDateTime GetMondayOfWeek(const COleDateTime& date)
{
    const QDate day = weekhelpers_detail::CalendarDay(date);
    if (!day.isValid())
        return date;
    // Monday is 1; Sunday (7) goes back six days.
    return weekhelpers_detail::MakeDate(day.addDays(1 - day.dayOfWeek()), 0, 0, 0);
}

// Never goes back: a date already on the weekday keeps its day. The time of day is kept, unlike in
// GetMondayOfWeek, and a weekday outside 0 to 6 returns the date unchanged.
COleDateTime AdvanceToWeekday(const COleDateTime& date, int weekday)
{
    const QDate day = weekhelpers_detail::CalendarDay(date);
    if (!day.isValid() || weekday < 0 || weekday > 6)
        return date;
    // Adding 7 keeps the left side from going negative, which % would pass on. From Friday (5) to
    // Sunday (0): (0 - 5 + 7) % 7 = 2 days.
    const int ahead = (weekday - weekhelpers_detail::Weekday(day) + 7) % 7;
    return weekhelpers_detail::MakeDate(day.addDays(ahead), date.GetHour(), date.GetMinute(), date.GetSecond());
}

// --- XML child texts ---------------------------------------------------------------------------

namespace weekhelpers_detail {

// Reads only the first child that is not a comment. If that is an element, the answer is empty
// even when text follows it. The element must not be null.
CString ElementText(const tinyxml2::XMLElement* element)
{
    const tinyxml2::XMLNode* node = element->FirstChild();
    while (node && node->ToComment())
        node = node->NextSibling();
    if (node && node->ToText())
        return CString::FromUtf8(node->Value());
    return CString();
}

}  // namespace weekhelpers_detail

// A missing child and an empty one both give an empty text here; FindChildElementText tells them
// apart by its return value.
CString GetChildElementText(const tinyxml2::XMLElement* parent, const char* name)
{
    CString text;
    FindChildElementText(parent, name, text);
    return text;
}

// Null, an element without text and a text that does not parse as a boolean all count as false.
bool ElementTextIsTrue(const tinyxml2::XMLElement* element)
{
    bool value = false;
    return element && element->QueryBoolText(&value) == tinyxml2::XML_SUCCESS && value;
}

const tinyxml2::XMLElement* FindChildElementText(const tinyxml2::XMLElement* parent, const char* name,
                                                 CString& text)
{
    // Emptied before any return, so a caller that reuses the same string for several names never
    // sees the previous value.
    text.Empty();
    if (!parent)
        return nullptr;
    const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
    if (!child)
        return nullptr;
    text = weekhelpers_detail::ElementText(child);
    return child;
}

// --- Songbooks ---------------------------------------------------------------------------------

COleDateTime GetNewSongBookCutOver(int language)
{
    for (const weekhelpers_detail::SongBookCutOver& row : weekhelpers_detail::kSongBookCutOvers) {
        // The scan stops at -1 before comparing, so a negative language matches nothing.
        for (int i = 0; i < 15 && row.languages[i] >= 0; ++i) {
            if (row.languages[i] == language)
                return COleDateTime(row.year, row.month, row.day, 0, 0, 0);
        }
    }
    // A language in no row, such as 32, gets an invalid date, and UseNewSongBook then stays with
    // the old songbook.
    COleDateTime none;
    none.SetStatus(COleDateTime::invalid);
    return none;
}

bool UseNewSongBook(const COleDateTime& weekDate)
{
    if (weekDate.GetStatus() != COleDateTime::valid)
        return false;
    const CHalvornApp* app = AfxGetHalvornApp();
    // Without an application object the English date decides.
    const COleDateTime cutOver = GetNewSongBookCutOver(app ? app->m_nGroupLanguage : LANGUAGE_ENGLISH);
    if (cutOver.GetStatus() != COleDateTime::valid)
        return false;
    // Equal within half a second counts as on the cut-over date.
    return weekDate.m_dt > cutOver.m_dt - AFX_OLE_DATETIME_HALFSECOND;
}

int GetSongCount(bool newSongBook, int language)
{
    const int builtIn = newSongBook ? 161 : 154;
    // The id is validated before the labels file is considered. The built-in count goes along as
    // the default for a labels file that names none.
    if (IsValidLanguageId(language) && IsLabelsFileLanguage(language))
        return GetGroupLabelInt(newSongBook ? u"NewJoyfulSongTitles" : u"NewSongTitles", u"NumberSongs", builtIn);
    return builtIn;
}

// With the empty item in front, the list index equals the song number; without it, index 0 is song
// 1. Callers must translate a selection accordingly.
void GetSongComboItems(bool newSongBook, int language, bool addEmptyItem, CStringArray& items)
{
    items.RemoveAll();
    if (addEmptyItem)
        items.Add(CString());
    const int count = GetSongCount(newSongBook, language);
    for (int song = 1; song <= count; ++song)
        items.Add(GetSongTitle(language, song, newSongBook, true));
}

// --- Histories ---------------------------------------------------------------------------------

bool ShouldPurgeHistory(const tinyxml2::XMLElement* root)
{
    // Each case that leaves the last purge unknown answers true: no root, a missing or old
    // version, a missing stamp or one that cannot be read.
    if (!root)
        return true;
    int version = 0;
    if (root->QueryIntAttribute("Version", &version) != tinyxml2::XML_SUCCESS || version < 201900)
        return true;

    const char* stamp = root->Attribute("DateLastPurged");
    if (!stamp)
        return true;
    const CString stampText = CString::FromUtf8(stamp);
    // The writer stores "%Y-%m-%d"; older files may carry the user's locale form.
    COleDateTime purged;
    // The ISO form is tried first because it reads the same under every locale.
    const QDate iso = QDate::fromString(stampText.ToQString().trimmed(), Qt::ISODate);
    if (iso.isValid())
        purged.SetDate(iso.year(), iso.month(), iso.day());
    else if (!purged.ParseDateTime(stampText))
        return true;
    if (purged.GetStatus() != COleDateTime::valid)
        return true;

    const double span = COleDateTime::GetCurrentTime().m_dt - purged.m_dt;
    // Half a second is added away from zero before the fraction is cut, so a span a hair under 30
    // days still counts as 30. A purge on 1 March at midnight, seen on 31 March at 09:00, gives
    // 30.375, cut to 30, and is due. A stamp in the future gives a negative span and is not due.
    const double rounded = span + (span < 0 ? -AFX_OLE_DATETIME_HALFSECOND : AFX_OLE_DATETIME_HALFSECOND);
    return static_cast<long long>(std::trunc(rounded)) >= 30;
}

// --- Translated lists --------------------------------------------------------------------------

void GetAssignmentMethods(int language, CStringArray& list)
{
    // The order is part of the contract, since callers get plain texts and can tell the entries
    // apart by position only.
    static const weekhelpers_detail::TranslatedEntry entries[8] = {
        {923, u"IDS_CMB_METHOD_BIBLE_READING"},       {920, u"IDS_CMB_METHOD_INITIAL_CALL"},
        {921, u"IDS_CMB_METHOD_RETURN_VISIT"},        {519, u"IDS_CMB_METHOD_FIRST_RETURN_VISIT"},
        {521, u"IDS_CMB_METHOD_SECOND_RETURN_VISIT"}, {523, u"IDS_CMB_METHOD_THIRD_RETURN_VISIT"},
        {922, u"IDS_CMB_METHOD_BIBLE_STUDY"},         {730, u"IDS_CMB_METHOD_TALK"},
    };
    weekhelpers_detail::FillTranslatedList(language, u"SMMethods", entries, list);
}

void GetMainHistoryLabels(int language, CStringArray& list)
{
    // The positions follow GetAssignmentMethods. Its four return visits, places 2 to 5, share one
    // label, repeated so that the places after them do not shift.
    static const weekhelpers_detail::TranslatedEntry entries[8] = {
        {958, u"IDS_STR_HISTORY_BIBLE_READING_MAIN"}, {525, u"IDS_STR_HISTORY_INITIAL_CALL_MAIN"},
        {761, u"IDS_STR_HISTORY_RETURN_MAIN"},        {761, u"IDS_STR_HISTORY_RETURN_MAIN"},
        {761, u"IDS_STR_HISTORY_RETURN_MAIN"},        {761, u"IDS_STR_HISTORY_RETURN_MAIN"},
        {533, u"IDS_STR_HISTORY_STUDY_MAIN"},         {535, u"IDS_STR_HISTORY_TALK_MAIN"},
    };
    weekhelpers_detail::FillTranslatedList(language, u"SMHistory", entries, list);
}

void GetAuxHistoryLabels(int language, CStringArray& list)
{
    // Same layout as GetMainHistoryLabels, with the AUX texts; a change of order in one has to be
    // made in both.
    static const weekhelpers_detail::TranslatedEntry entries[8] = {
        {959, u"IDS_STR_HISTORY_BIBLE_READING_AUX"}, {526, u"IDS_STR_HISTORY_INITIAL_CALL_AUX"},
        {762, u"IDS_STR_HISTORY_RETURN_AUX"},        {762, u"IDS_STR_HISTORY_RETURN_AUX"},
        {762, u"IDS_STR_HISTORY_RETURN_AUX"},        {762, u"IDS_STR_HISTORY_RETURN_AUX"},
        {534, u"IDS_STR_HISTORY_STUDY_AUX"},         {536, u"IDS_STR_HISTORY_TALK_AUX"},
    };
    weekhelpers_detail::FillTranslatedList(language, u"SMHistory", entries, list);
}

void GetShortAssignmentMethods(int language, CStringArray& list)
{
    // Places 2 to 5 all carry the plain return visit text, so a text found in this list does not
    // lead back to a single position.
    static const weekhelpers_detail::TranslatedEntry entries[8] = {
        {922, u"IDS_CMB_METHOD_BIBLE_STUDY"},  {920, u"IDS_CMB_METHOD_INITIAL_CALL"},
        {921, u"IDS_CMB_METHOD_RETURN_VISIT"}, {921, u"IDS_CMB_METHOD_RETURN_VISIT"},
        {921, u"IDS_CMB_METHOD_RETURN_VISIT"}, {921, u"IDS_CMB_METHOD_RETURN_VISIT"},
        {922, u"IDS_CMB_METHOD_BIBLE_STUDY"},  {730, u"IDS_CMB_METHOD_TALK"},
    };
    weekhelpers_detail::FillTranslatedList(language, u"SMMethods", entries, list);
}

// --- Options -----------------------------------------------------------------------------------

int GetAddTimeToConcludingComments()
{
    return weekhelpers_detail::ReadOption(u"MWB_AddTimeToConcludingComments");
}

int GetIncludeNextWeeksStudentsDefault()
{
    return weekhelpers_detail::ReadOption(u"MWB_IncludeNextWeeksStudentsDefault");
}

int GetFieldMinistryInformationDefault()
{
    return weekhelpers_detail::ReadOption(u"MWB_FieldMinistryInformationDefault");
}

int GetSubmitWorkbookDownloadStats()
{
    return weekhelpers_detail::ReadOption(u"MWB_SubmitWorkbookDownloadStats");
}

// Writes the value GetSubmitWorkbookDownloadStats reads; without an application object it is
// dropped.
void SetSubmitWorkbookDownloadStats(int value)
{
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->WriteProfileInt(u"Options", u"MWB_SubmitWorkbookDownloadStats", value);
}

// --- Online-documents link -------------------------------------------------------------------

OnlineDocumentsLinkInfo GetOnlineDocumentsLinkInfo()
{
    OnlineDocumentsLinkInfo info;
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return info;
    const int language = app->GetActiveGroupLanguage();
    info.url = app->GetTranslatedString(language, u"GeneralLabels", 1702, u"IDS_STR_OD_WOL_LINK");
    info.tooltip = app->GetTranslatedString(language, u"GeneralLabels", 1703, u"IDS_STR_OD_WOL_TITLE");
    // A language without its own address takes the library the packager set; none: no address.
    const auto missing = [](const CString& text) { return text.IsEmpty() || text.Find(u"<ERROR>") >= 0; };
    // Address and tooltip are replaced independently, so a language that has only one of them
    // keeps it and takes the other from the product settings.
    if (missing(info.url))
        info.url = GetProductSetting(ProductSetting::LibraryAddress);
    if (missing(info.tooltip))
        info.tooltip = GetProductSetting(ProductSetting::LibraryTitle);
    // For other languages the caption keeps the value it has in a new OnlineDocumentsLinkInfo.
    if (language == LANGUAGE_ARABIC)
        info.caption = CString(u"ش م 9: 44-42");
    return info;
}

// weekendDay counts from 0 for Sunday, as AdvanceToWeekday expects.
COleDateTime AdvanceToMeetingDay(const COleDateTime& date, int weekendDay)
{
    return AdvanceToWeekday(date, weekendDay);
}

COleDateTime AdvanceToMeetingDay(const COleDateTime& date)
{
    // Thursday and Sunday, which stand when there is no application object. The midweek day is
    // fetched only because ToolsGetMeetingDays delivers both; the result depends on the weekend
    // day alone.
    int midweekDay = 4;
    int weekendDay = 0;
    if (CHalvornApp* app = AfxGetHalvornApp())
        ToolsGetMeetingDays(app->m_pToolsLibrary, midweekDay, weekendDay);
    return AdvanceToWeekday(date, weekendDay);
}
