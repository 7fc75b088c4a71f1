/*
 * Builds the XML tree of the public talks report and saves it. BuildPublicTalksReport sets up the
 * boolean texts and the locale, creates the root, writes the settings and then calls the one
 * writer that fits the report mode. Each writer loads its own data and adds a single branch below
 * the root. Values become text as they are added, so the locale and boolean setup has to come
 * before the first element.
 */
#include "weekend/core/PublicTalksReportXml.h"

#include "databases/core/DatabaseReportXml.h"
#include "databases/core/PublicTalkTitles.h"
#include "midweek/data/ReportTimeAttributes.h"
#include "midweek/data/XmlElementHelpers.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"
#include "weekend/core/TalkHistory.h"

#include <tinyxml2.h>

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// The custom format goes through the group language helper, the standard one through the date's
// own short form.
CString FormatReportDate(const TalkReportSettings& settings, const COleDateTime& date)
{
    if (settings.m_bUseCustomDate)
        return FormatDateForGroupLanguage(date, settings.m_strCustomDateFormat);
    return date.Format(VAR_DATEVALUEONLY);
}

// Writes the date twice: as readable text in the format of the settings, and as attributes that do
// not depend on that format.
XMLElement* AddDateElement(const TalkReportSettings& settings, XMLDocument& document, XMLElement* parent,
                           const char* name, const COleDateTime& date)
{
    XMLElement* element = AddTextElement(document, parent, name, FormatReportDate(settings, date));
    AddDateAttributes(element, date);
    return element;
}

// The names are part of the report's data, so they stay untranslated. Value 1 and any unknown
// value give "Theme".
const char* SortFieldName(int sortBy)
{
    switch (sortBy) {
    case 0: return "Number";
    case 2: return "Category";
    case 3: return "LastInvited";
    case 4: return "Count";
    default: return "Theme";
    }
}

void WriteSettings(const TalkReportSettings& settings, XMLDocument& document, XMLElement* root)
{
    CHalvornApp* app = AfxGetHalvornApp();
    // Without an application object the report counts as English; an id that is not valid falls
    // back to language 0 when the code is looked up.
    const int programLanguage = app ? app->m_nProgramLanguage : LANGUAGE_ENGLISH;
    XMLElement* s = AddChildElement(document, root, "Settings");
    AddTextElement(document, s, "LanguageCode", GetIsoLanguageCode(IsValidLanguageId(programLanguage) ? programLanguage : 0));
    AddTextElement(document, s, "Direction", GetHtmlTextDirection());
    const int group = GetForeignGroupLanguage();
    const bool groupMode = group != GROUP_COMMAND_NONE;
    AddBoolElement(document, s, "ForeignGroupMode", groupMode);
    // The group elements exist only in group mode, so a reader of the report has to check
    // ForeignGroupMode before it relies on them.
    if (groupMode) {
        int language = app ? app->GetActiveGroupLanguage() : LANGUAGE_ENGLISH;
        if (!IsValidLanguageId(language))
            language = LANGUAGE_ENGLISH;
        AddTextElement(document, s, "ForeignGroupLanguageCode", GetIsoLanguageCode(language));
        // Arabic is the only group language written from right to left here; another such language
        // would have to be added to this test.
        AddTextElement(document, s, "ForeignGroupDirection", language == LANGUAGE_ARABIC ? u"rtl" : u"ltr");
        AddIntElement(document, s, "ForeignGroupMenuId", group);
    }
    // Indexed by the report mode, so the order has to follow the mode values.
    static const char16_t* const modes[] = {u"List", u"Review", u"Summary"};
    const int mode = settings.m_nReportMode;
    // A mode outside 0 to 2 is written as "List". The sort settings below and the switch in
    // BuildPublicTalksReport treat it as a list too, and the three places have to stay in step.
    AddTextElement(document, s, "ReportMode", mode >= 0 && mode <= 2 ? modes[mode] : u"List");
    if (mode == TalkReportSettings::Review) {
        AddBoolElement(document, s, "IncludeCount", settings.m_bIncludeTalkCount);
        AddBoolElement(document, s, "IncludeSpeakerInfo", settings.m_bIncludeSpeakerInfo);
        XMLElement* years = AddChildElement(document, s, "Years");
        // Both end years are included; when the minimum is above the maximum, Years stays empty.
        for (int year = settings.m_nMinimumReviewYear; year <= settings.m_nMaximumReviewYear; ++year)
            AddChildElement(document, years, "Year")->SetAttribute("Year", year);
    } else if (mode != TalkReportSettings::Summary) {
        // The element is a boolean: a stored order of 0 is written as true, any other value as
        // false.
        AddBoolElement(document, s, "SortOrder", settings.m_nSortOrder == 0);
        AddTextElement(document, s, "SortField", CString(QString::fromLatin1(SortFieldName(settings.m_nSortBy))));
    }
}

// Serves both kinds of talk. Symposium is written for home talks only, and Speaker2 only when that
// home talk is a symposium, so an away talk has neither element.
void AddSummaryTalk(XMLDocument& document, XMLElement* element, const SummaryTalk& talk, bool home)
{
    AddBoolElement(document, element, "Confirmed", talk.Confirmed);
    if (home)
        AddBoolElement(document, element, "Symposium", talk.Symposium);
    AddIntElement(document, element, "TalkNumber", talk.TalkNumber);
    AddTextElement(document, element, "Speaker", talk.Speaker);
    if (home && talk.Symposium)
        AddTextElement(document, element, "Speaker2", talk.Speaker2);
    AddTextElement(document, element, "Congregation", talk.Congregation);
    AddTextElement(document, element, "ExchangeNotes", talk.ExchangeNotes);
}

}  // namespace

// Sorts and filters nothing: the talks come in the order of the titles, and the wanted sorting is
// only named in the Settings element. Excluded talks are listed too, marked by their attribute.
// The settings serve the date texts alone.
void WriteTalkListXml(const TalkReportSettings& settings, XMLDocument& document, XMLElement* root)
{
    PublicTalkCategoryList categories;
    LoadPublicTalkCategories(categories);
    XMLElement* list = AddChildElement(document, root, "PublicTalkCategories");
    for (const auto& [code, name] : categories)
        SetTextAttribute(AddTextElement(document, list, "PublicTalkCategory", name), "Id", code);

    PublicTalkTitles talks;
    talks.Load(true, true);
    XMLElement* talkList = AddChildElement(document, root, "PublicTalkList");
    for (const auto& [number, talk] : talks) {
        XMLElement* e = AddChildElement(document, talkList, "PublicTalk");
        e->SetAttribute("Excluded", talk.Excluded);
        AddIntElement(document, e, "Number", number);
        AddIntElement(document, e, "Count", talk.TimesHeard);
        AddTextElement(document, e, "Theme", talk.Theme);
        AddTextElement(document, e, "Category", talk.Category);
        AddTextElement(document, e, "OutlineDate", talk.IssueDate.Format(u"%m/%y"));
        if (talk.HasLastHeard) {
            // Year, month and day in this fixed order sort correctly as plain text, which the
            // readable LastInvited in the user's format need not do.
            AddTextElement(document, e, "LastInvitedSort", FormatDateForGroupLanguage(talk.LastHeard, u"%Y-%m-%d"));
            AddDateElement(settings, document, e, "LastInvited", talk.LastHeard);
        }
        AddTextElement(document, e, "Media", talk.Media ? u"Yes" : u"No");
        // The date is written under the same condition as the Excluded attribute, so ExcludedFrom
        // appears exactly on the talks marked as excluded.
        if (talk.Excluded)
            AddDateElement(settings, document, e, "ExcludedFrom", talk.ExcludedFromDate);
        AddTextElement(document, e, "Note", talk.Note);
        if (talk.HasNextBooked)
            AddDateElement(settings, document, e, "NextInvited", talk.NextBooked);
    }
}

void WriteTalkReviewXml(const TalkReportSettings& settings, XMLDocument& document, XMLElement* root)
{
    TalkYearHistoryMap history;
    // Uses the same two years as the loop below and the Years list in the settings; different
    // limits would leave columns without data or data without a column.
    LoadTalkYearHistory(history, settings.m_nMinimumReviewYear, settings.m_nMaximumReviewYear);
    XMLElement* review = AddChildElement(document, root, "PublicTalkReview");
    for (const auto& [number, talk] : history) {
        XMLElement* e = AddChildElement(document, review, "PublicTalk");
        AddIntElement(document, e, "Number", number);
        AddTextElement(document, e, "Theme", talk.Theme);
        XMLElement* years = AddChildElement(document, e, "Years");
        for (int year = settings.m_nMinimumReviewYear; year <= settings.m_nMaximumReviewYear; ++year) {
            XMLElement* y = AddChildElement(document, years, "Year");
            y->SetAttribute("Year", year);
            const auto found = talk.Years.find(year);
            // A year without the talk keeps its element but gets no Count, so the years stay
            // aligned between talks. In a range of three years with the talk given only in the
            // second, three Year elements are written and only the middle one has a Count and
            // details.
            if (found == talk.Years.end())
                continue;
            y->SetAttribute("Count", found->second.Count);
            AddTextElement(document, y, "Speaker", found->second.Speaker);
            AddTextElement(document, y, "Congregation", found->second.Congregation);
            AddDateElement(settings, document, y, "MeetingDate", found->second.LastDate);
        }
    }
}

// Takes its range from the summary years, which are separate from the review years. A meeting can
// have a home talk, away talks or both; the two attributes tell which child elements follow.
void WriteTalkSummaryXml(const TalkReportSettings& settings, XMLDocument& document, XMLElement* root)
{
    TalkSummaryMap summary;
    ReadTalkSummary(summary, settings.m_nMinimumSummaryYear, settings.m_nMaximumSummaryYear);
    XMLElement* list = AddChildElement(document, root, "PublicTalkSummary");
    for (const auto& [key, meeting] : summary) {
        XMLElement* e = AddChildElement(document, list, "Meeting");
        // Gives meetings of one week the same key, whatever day each was held on.
        SetTextAttribute(e, "Week", GetMondayOfWeek(meeting.Date).Format(u"W%Y%m%d"));
        e->SetAttribute("HomeTalk", meeting.HasHomeTalk);
        e->SetAttribute("AwayTalk", meeting.HasAwayTalks);
        AddDateElement(settings, document, e, "Date", meeting.Date);
        if (meeting.HasHomeTalk)
            AddSummaryTalk(document, AddChildElement(document, e, "HomeTalk"), meeting.HomeTalk, true);
        if (meeting.HasAwayTalks) {
            XMLElement* away = AddChildElement(document, e, "AwayTalks");
            for (const SummaryTalk& talk : meeting.AwayTalks)
                AddSummaryTalk(document, AddChildElement(document, away, "AwayTalk"), talk, false);
        }
    }
}

void BuildPublicTalksReport(const TalkReportSettings& settings, const CString& styleTitle, XMLDocument& document)
{
    // Has to live until the last element is added, because tinyxml2 turns a boolean attribute into
    // text when it is set. The three writers do not set this up themselves, so a direct caller
    // gets whatever boolean texts are in force.
    CScopedXmlBoolSerialization trueFalse("true", "false");
    // The dates and name comparisons of the report follow the program language.
    if (const CHalvornApp* app = AfxGetHalvornApp(); app && IsValidLanguageId(app->m_nProgramLanguage))
        SetLanguageLocale(app->m_nProgramLanguage);
    XMLElement* root = BeginDatabaseReportDocument(document, styleTitle, "PublicTalkDatabaseReport");
    WriteSettings(settings, document, root);
    switch (settings.m_nReportMode) {
    case TalkReportSettings::Review: WriteTalkReviewXml(settings, document, root); break;
    case TalkReportSettings::Summary: WriteTalkSummaryXml(settings, document, root); break;
    default: WriteTalkListXml(settings, document, root); break;
    }
}

bool WritePublicTalksReportXml(const TalkReportSettings& settings, const CString& path, const CString& styleTitle)
{
    // The tree is complete before anything is saved; if building raises an error, the save is not
    // reached.
    XMLDocument document;
    BuildPublicTalksReport(settings, styleTitle, document);
    return SaveXmlWorkingFile(path, document);
}
