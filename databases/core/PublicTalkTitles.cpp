/*
 * Gathers what is known about public talks from up to three XML files: titles, the user's talk
 * information and the assignment history. GetPublicTalkTitlesPath picks the titles file and with
 * it the language code that selects the element to read in the titles and information files.
 * PublicTalkTitles::Load merges the sources into one map by talk number, titles first, so that the
 * later steps add to existing records or create untitled ones. The history is read week by week
 * through ReadHistoryTalk, which Load uses for coming bookings and LoadTalkYearHistory for yearly
 * counts; values that do not read are collected and named once at the end.
 */
#include "databases/core/PublicTalkTitles.h"

#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/StaticTables.h"
#include "services/UnreadableEntries.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsTalkInformation.h"
#include "toolslib/ToolsXml.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <vector>

#include <tinyxml2.h>

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// tinyxml2 returns null for an absent attribute or an element without text; both become an empty
// string here, so callers need no check of their own.
CString Utf8Text(const char* text)
{
    return text ? CString(QString::fromUtf8(text)) : CString();
}

CString AttributeText(const XMLElement* element, const char* name)
{
    return Utf8Text(element->Attribute(name));
}

// Decimal or "0x" hexadecimal; 0 when missing or malformed.
int AttributeInt(const XMLElement* element, const char* name)
{
    int value = 0;
    const char* text = element->Attribute(name);
    if (text == nullptr || !tinyxml2::XMLUtil::ToInt(text, &value))
        return 0;
    return value;
}

// A missing or unreadable attribute counts as false. Besides the words, tinyxml2 also takes
// numbers, so "1" reads as true.
bool AttributeBool(const XMLElement* element, const char* name)
{
    bool value = false;
    const char* text = element->Attribute(name);
    if (text == nullptr || !tinyxml2::XMLUtil::ToBool(text, &value))
        return false;
    return value;
}

// A text that does not parse raises nothing; the failure shows in the status of the returned date,
// which the history readers check.
COleDateTime ParseDate(const CString& text)
{
    COleDateTime date;
    date.ParseDateTime(text);
    return date;
}

int GroupLanguage()
{
    const CHalvornApp* app = AfxGetHalvornApp();
    // Without an application object the talk language falls back to English.
    return app ? app->m_nGroupLanguage : LANGUAGE_ENGLISH;
}

// The array owns the bytes, so callers use constData() within the same expression. XML names are
// case-sensitive, which is why the code has to arrive in lower case.
QByteArray LanguageElementName(const CString& lowerCode)
{
    return lowerCode.ToQString().toUtf8();
}

// The language element of a titles or information document, or null.
const XMLElement* LanguageElement(const XMLDocument& document, const CString& lowerCode)
{
    const XMLElement* root = document.FirstChildElement("PublicTalkTitles");
    return root ? root->FirstChildElement(LanguageElementName(lowerCode).constData()) : nullptr;
}

// Adds to the list without clearing it; a language without categories leaves it as it is.
void ReadCategories(const XMLElement* language, PublicTalkCategoryList& list)
{
    const XMLElement* categories = language->FirstChildElement("PublicTalkCategories");
    if (!categories)
        return;
    for (const XMLElement* c = categories->FirstChildElement("PublicTalkCategory"); c;
         c = c->NextSiblingElement("PublicTalkCategory"))
        list.emplace(AttributeText(c, "id"), Utf8Text(c->GetText()));  // the first name of a code wins
}

PublicTalkTitle NewRecord()
{
    return PublicTalkTitle{};
}

// The children of "PublicTalkInfo" that both history readers take.
struct HistoryTalk
{
    int number = 0;
    COleDateTime date;
    // Both pointers lead into the XMLDocument the week came from and must not outlive it; null
    // means the element is absent.
    const XMLElement* speaker = nullptr;
    const XMLElement* congregation = nullptr;
};

// The week's talk when it has a non-zero number and a meeting date. A week whose number or date does
// not read (Xml::BadValue) is left out, named in unreadable: a guessed one would be shown as a booking.
bool ReadHistoryTalk(const XMLElement* week, HistoryTalk& talk, QStringList& unreadable)
{
    const XMLElement* info = week->FirstChildElement("PublicTalkInfo");
    if (!info)
        return false;
    const XMLElement* number = info->FirstChildElement("PublicTalkNumber");
    const XMLElement* date = info->FirstChildElement("MeetingDate");
    // A week without these elements simply has no talk, so it is left out without being named as
    // unreadable.
    if (!number || !date)
        return false;
    try {
        talk.number = ToolsLib::Xml::IntText(number);
        if (talk.number == 0)
            return false;
        talk.date = ParseDate(Utf8Text(date->GetText()));
        // An empty date element passes this test and returns with a date that is not valid; both
        // callers check the status themselves before using it.
        if (date->GetText() && talk.date.GetStatus() != COleDateTime::valid)
            ToolsLib::Xml::ThrowBadValue(date, "the text", date->GetText(), QStringLiteral("a date"));
    } catch (const ToolsLib::Xml::BadValue& bad) {
        // Catching the error here limits it to one week, so the caller's loop goes on with the
        // others.
        unreadable << bad.Text();
        return false;
    }
    talk.speaker = info->FirstChildElement("PublicTalkSpeaker");
    talk.congregation = info->FirstChildElement("PublicTalkCongregation");
    return true;
}

CString HistoryPath()
{
    return GetAppDataFolder() + u"AssignHistory.XML";
}

// Shows the warning to the user as well as returning its text, which Load keeps for InfoError().
CString Refusal(const CString& path, const ToolsLib::Xml::BadValue& bad)
{
    const CString text(QStringLiteral("%1: %2").arg(path.ToQString(), bad.Text()));
    AfxMessageBox(text.ToQString(), MB_ICONWARNING);
    return text;
}

}  // namespace

COleDateTime NoTalkDate()
{
    return COleDateTime(1900, 1, 1, 0, 0, 0);
}

bool IsNoTalkDate(const COleDateTime& date)
{
    // The status is tested first, because the parts of an invalid date mean nothing. The time of
    // day is ignored, so 1 January 1900 at 14:00 still counts as no date.
    return date.GetStatus() == COleDateTime::valid && date.GetYear() == 1900 && date.GetMonth() == 1
           && date.GetDay() == 1;
}

int TalkCategoryIndexOf(const CString& code)
{
    const auto& byCode = PublicTalkCategoryCodes().left;
    const auto found = byCode.find(code);
    return found == byCode.end() ? -1 : found->second;
}

CString TalkCategoryCodeOf(int index)
{
    const auto& byIndex = PublicTalkCategoryCodes().right;
    const auto found = byIndex.find(index);
    return found == byIndex.end() ? CString() : found->second;
}

CString GetUserPublicTalkTitlesFolder()
{
    return GetAppDataFolder() + u"Public Talk Titles/";
}

CString GetPublicTalkTitlesPath(CString* languageCode)
{
    const CString language = GetLanguageCode(GroupLanguage());
    const CString folders[2] = {GetUserPublicTalkTitlesFolder(), GetAppFolder() + u"Public Talk Titles/"};
    // Language outranks folder: the order is the user's file in the talk language, the installed
    // one in that language, the user's English file, then the installed English one. An installed
    // file in the right language therefore wins over the user's own English file.
    for (const CString& code : {language, CString(u"ENG")}) {
        for (const CString& folder : folders) {
            const CString path = folder + u"HLVN_PublicTalks_" + code + u".xml";
            if (QFileInfo(path.ToQString()).isFile()) {
                if (languageCode) {
                    *languageCode = code;
                    // File names carry the code as given, but the elements inside are looked up in
                    // lower case. After a fallback the caller gets "eng", the language really in
                    // use, not the one asked for.
                    languageCode->MakeLower();
                }
                return path;
            }
        }
    }
    return CString();
}

CString GetMissingTalkTitlesHint(bool shortForm)
{
    if (!GetPublicTalkTitlesPath().IsEmpty())
        return CString();
    if (shortForm)
        return LoadText(47586);
    const CString code = GetLanguageCode(GroupLanguage());
    const CString folder(QDir::toNativeSeparators(GetUserPublicTalkTitlesFolder().ToQString()));
    CString hint;
    // An empty code takes the English text too, as the other one needs a code to insert. The
    // arguments have to match the placeholders of the loaded texts, folder alone here and code
    // before folder below.
    if (code.IsEmpty() || code.CompareNoCase(u"ENG") == 0)
        hint.Format(LoadText(47585), folder.GetString());
    else
        hint.Format(LoadText(47584), code.GetString(), folder.GetString());
    return hint;
}

CString GetPublicTalkTitlesLanguage()
{
    CString code;
    if (GetPublicTalkTitlesPath(&code).IsEmpty())
        return CString();
    return code;
}

CString GetPublicTalksInfoPath()
{
    return GetAppDataFolder() + u"HLVN_PublicTalks_Info.xml";
}

CString GetTalkTitleLanguageNames()
{
    const CString code = GetPublicTalkTitlesLanguage();
    if (code.IsEmpty())
        return CString();
    // Taken from the file in use and not from the talk language, so the English fallback is shown
    // as English.
    const int language = FindLanguageByCode(code);
    // LanguageNames is indexed just with a valid id; a code that has none is shown as it stands.
    return IsValidLanguageId(language) ? CString(LanguageNames[language]) : code;
}

void PublicTalkTitles::Load(bool withInfo, bool withBookings)
{
    CString code;
    const CString titlesPath = GetPublicTalkTitlesPath(&code);
    // Returning before the clear keeps the talks and the error text of an earlier load.
    if (titlesPath.IsEmpty())
        return;
    clear();
    m_infoError.Empty();

    XMLDocument titles;
    // If the titles do not load, the map stays empty at this point, but the information and
    // bookings below are still added.
    if (LoadXmlDocument(titlesPath, titles)) {
        if (const XMLElement* language = LanguageElement(titles, code)) {
            PublicTalkCategoryList categories;
            ReadCategories(language, categories);
            for (const XMLElement* talk = language->FirstChildElement("PublicTalk"); talk;
                 talk = talk->NextSiblingElement("PublicTalk")) {
                // A number that occurs twice in the file keeps the later talk, because the
                // finished record replaces the one stored under that number.
                PublicTalkTitle record = NewRecord();
                record.Number = AttributeInt(talk, "Number");
                record.Theme = Utf8Text(talk->GetText());
                const CString category = AttributeText(talk, "CategoryId");
                // A code the table does not know loads the talk without a category.
                record.CategoryIndex = TalkCategoryIndexOf(category);
                // The display name comes from the titles file and the index from the built-in
                // table, so either can be missing without the other.
                if (const auto name = categories.find(category); name != categories.end())
                    record.Category = name->second;
                record.IssueDate = ParseDate(AttributeText(talk, "IssueDate"));
                record.Media = AttributeBool(talk, "Media");
                // Set explicitly, because a default COleDateTime stands for 30 December 1899 and
                // IsNoTalkDate would not recognise it.
                record.LastHeard = NoTalkDate();
                record.ExcludedFromDate = NoTalkDate();
                // LoadOffered relies on this flag to tell these talks from records created by the
                // steps below.
                record.Titled = true;
                (*this)[record.Number] = record;
            }
        }
    }

    if (withInfo && QFileInfo::exists(GetPublicTalksInfoPath().ToQString())) {
        XMLDocument info;
        // Entries are gathered here first and merged after the whole file has been read, so that a
        // bad value halfway leaves the map untouched.
        std::vector<ToolsLib::TalkInformation> infos;
        try {
            const XMLElement* root =
                LoadXmlDocument(GetPublicTalksInfoPath(), info) ? ToolsLib::TalkInformationRoot(info) : nullptr;
            const XMLElement* language = root ? root->FirstChildElement(LanguageElementName(code).constData()) : nullptr;
            for (const XMLElement* talk = language ? language->FirstChildElement("PublicTalk") : nullptr; talk;
                 talk = talk->NextSiblingElement("PublicTalk"))
                infos.push_back(ToolsLib::ReadTalkInformation(talk));
        } catch (const ToolsLib::Xml::BadValue& bad) {
            // Shown with the talks of the titles file alone; the writer refuses the file the same way.
            m_infoError = Refusal(GetPublicTalksInfoPath(), bad);
            // If the third talk has a bad value, the two read before it are dropped as well, so
            // the figures are taken over completely or not at all.
            infos.clear();
        }
        for (const ToolsLib::TalkInformation& info : infos) {
            // try_emplace leaves an existing record with its theme and category in place and makes
            // an untitled one for a number the titles lack.
            PublicTalkTitle& record = try_emplace(info.number).first->second;
            record.Excluded = info.excluded;
            // An absent date stays the unread one it always was (invalid, value 0).
            record.ExcludedFromDate =
                info.excludedFrom.GetStatus() == COleDateTime::null ? ParseDate(CString()) : info.excludedFrom;
            record.Note = info.note;
            record.TimesHeard = info.timesHeard;
            // Only a real date counts as heard: a missing one stays "never".
            if (info.hasLastHeard) {
                record.HasLastHeard = true;
                record.LastHeard = info.lastHeard;
            }
        }
    }

    if (withBookings && QFileInfo::exists(HistoryPath().ToQString())) {
        XMLDocument history;
        std::map<int, COleDateTime> bookings;
        // Read once, so that all weeks are measured against the same moment.
        const COleDateTime now = GetClock().Now();
        const XMLElement* root =
            LoadXmlDocument(HistoryPath(), history) ? history.FirstChildElement("AssignmentHistory") : nullptr;
        QStringList unreadable;
        for (const XMLElement* week = root ? root->FirstChildElement() : nullptr; week; week = week->NextSiblingElement()) {
            HistoryTalk talk;
            if (!ReadHistoryTalk(week, talk, unreadable) || talk.date.GetStatus() != COleDateTime::valid
                || !(talk.date > now))
                continue;
            // The next booking is the earliest one still to come, wherever it stands in the file.
            const auto [found, added] = bookings.emplace(talk.number, talk.date);
            // emplace does not replace an existing entry. If talk 12 stands first with 20 May and
            // later with 6 May, the second emplace adds nothing and this comparison puts 6 May in
            // place.
            if (!added && talk.date < found->second)
                found->second = talk.date;
        }
        // Called after the loop, so the unreadable weeks are reported together and not one at a
        // time.
        NameUnreadableEntries(HistoryPath(), unreadable);
        for (const auto& [number, date] : bookings) {
            PublicTalkTitle& record = try_emplace(number).first->second;
            record.NextBooked = date;
            record.HasNextBooked = true;
        }
    }
}

void PublicTalkTitles::LoadOffered()
{
    Load(true, false);
    // A number known from the information file alone stays if it is excluded and goes if it is
    // not, so an entry with nothing but a note is not offered.
    std::erase_if(*this, [](const value_type& talk) { return !talk.second.Titled && !talk.second.Excluded; });
}

void LoadPublicTalkCategories(PublicTalkCategoryList& list)
{
    CString code;
    const CString path = GetPublicTalkTitlesPath(&code);
    if (path.IsEmpty())
        return;
    // Without a titles file the list keeps its content; once a file is found, the old content goes
    // even if that file then fails to load.
    list.clear();
    XMLDocument titles;
    if (!LoadXmlDocument(path, titles))
        return;
    if (const XMLElement* language = LanguageElement(titles, code))
        ReadCategories(language, list);
}

void LoadTalkYearHistory(TalkYearHistoryMap& map, int fromYear, int toYear)
{
    CString code;
    const CString path = GetPublicTalkTitlesPath(&code);
    if (path.IsEmpty())
        return;
    map.clear();
    XMLDocument titles;
    if (LoadXmlDocument(path, titles)) {
        if (const XMLElement* language = LanguageElement(titles, code)) {
            for (const XMLElement* talk = language->FirstChildElement("PublicTalk"); talk;
                 talk = talk->NextSiblingElement("PublicTalk")) {
                // Each titled talk gets an entry here, so talks without any history in the range
                // still appear, with no years.
                TalkYearHistory& entry = map[AttributeInt(talk, "Number")];
                entry.Number = AttributeInt(talk, "Number");
                entry.Theme = Utf8Text(talk->GetText());
                entry.Years.clear();
            }
        }
    }

    // A new user has no history yet: nothing to add, nothing to report.
    XMLDocument history;
    if (!QFileInfo::exists(HistoryPath().ToQString()) || !LoadXmlDocument(HistoryPath(), history))
        return;
    const XMLElement* root = history.FirstChildElement("AssignmentHistory");
    if (!root)
        return;
    QStringList unreadable;
    for (const XMLElement* week = root->FirstChildElement(); week; week = week->NextSiblingElement()) {
        HistoryTalk talk;
        if (!ReadHistoryTalk(week, talk, unreadable))
            continue;
        // A date that is not valid becomes year -1, which falls outside any range of ordinary
        // years.
        const int year = talk.date.GetStatus() == COleDateTime::valid ? talk.date.GetYear() : -1;
        // Both ends belong to the range: 2020 to 2022 keeps weeks of 2020, 2021 and 2022.
        if (year < fromYear || year > toYear)
            continue;
        // Looked up after the year test, so a number without a title gets an entry just when it
        // has a week in the range.
        TalkYearHistory& entry = map[talk.number];
        const auto found = entry.Years.find(year);
        if (found != entry.Years.end()) {
            TalkYearEntry& y = found->second;
            ++y.Count;
            // The details follow the order of the file: each further week of the year overwrites
            // the date, and the names where it has them. A second week without a speaker element
            // raises Count to 2 and keeps the first speaker.
            y.LastDate = talk.date;
            if (talk.speaker)
                y.Speaker = Utf8Text(talk.speaker->GetText());
            if (talk.congregation)
                y.Congregation = Utf8Text(talk.congregation->GetText());
        } else {
            TalkYearEntry y;
            y.Count = 1;
            y.LastDate = talk.date;
            y.Speaker = talk.speaker ? Utf8Text(talk.speaker->GetText()) : CString();
            y.Congregation = talk.congregation ? Utf8Text(talk.congregation->GetText()) : CString();
            entry.Years.emplace(year, y);
        }
    }
    NameUnreadableEntries(HistoryPath(), unreadable);
}

std::map<int, CString> LoadPublicTalkThemes()
{
    PublicTalkTitles titles;
    // With both flags off, the information file is not opened, so no warning about it can appear
    // while the themes are read.
    titles.Load(false, false);
    std::map<int, CString> themes;
    for (const auto& [number, title] : titles)
        themes.emplace(number, title.Theme);
    return themes;
}
