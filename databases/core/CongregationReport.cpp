/*
 * Builds the XML data for a congregation report and keeps the few settings that outlive a session.
 * Settings start from the profile and the library, the talk map comes from a registered loader or
 * from the speakers, and both go with a history path into the document builder. The builder writes
 * the settings first, then either talk numbers or congregations, then copies of the history
 * entries that pass the date filter. The talk loader is the one piece of state shared between
 * calls. Failed library calls leave as exceptions, while an absent or unreadable history only
 * leaves its list out.
 */
#include "databases/core/CongregationReport.h"

#include "midweek/data/ReportTimeAttributes.h"
#include "platform/com/ComError.h"
#include "services/DataFolders.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsObjects.h"

#include <QDate>
#include <QFileInfo>

#include <cmath>

#include <tinyxml2.h>

#include <set>

namespace {

constexpr const char16_t* kCongReportSection = u"Options";
// When GetForeignGroupLanguage returns this value, no foreign group is active and the group
// elements are left out of the settings.
constexpr int kCongReportNoGroup = 35114;
constexpr int kCongReportArabic = 29;

// Holds the loader in a function static, created on the first call, so it can be set before other
// globals are ready. The reference lets one caller replace the loader and another test and run it.
std::function<CongregationReportTalks()>& TalkLoader()
{
    static std::function<CongregationReportTalks()> loader;
    return loader;
}

// The returned bytes are a temporary: a pointer from constData lasts only to the end of the full
// expression, which is enough for SetText because it copies the text.
QByteArray ReportUtf8(const CString& text)
{
    return text.ToQString().toUtf8();
}

tinyxml2::XMLElement* AddReportText(tinyxml2::XMLElement* parent, const char* name, const CString& text)
{
    tinyxml2::XMLElement* element = parent->InsertNewChildElement(name);
    element->SetText(ReportUtf8(text).constData());
    return element;
}

// An invalid date gives empty text. Otherwise the custom format applies only if UseCustomDate is
// set, and the default prints the date without a time.
CString ReportHistoryDate(const CongregationReportSettings& settings, const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return CString();
    return settings.UseCustomDate ? FormatDateForGroupLanguage(date, settings.CustomDateFormat)
                                  : date.Format(VAR_DATEVALUEONLY);
}

// The history stores "%Y-%m-%d"; a locale parser could read that as another day, so it is read
// exactly and anything else counts as unreadable.
COleDateTime ReadHistoryDate(const tinyxml2::XMLElement* meetingDate)
{
    // An absent element and an element without text take the same path: text stays null, day stays
    // invalid and the result is an invalid date.
    const char* text = meetingDate ? meetingDate->GetText() : nullptr;
    const QDate day = text ? QDate::fromString(QString::fromUtf8(text).trimmed(), QStringLiteral("yyyy-MM-dd")) : QDate();
    COleDateTime date;
    if (day.isValid())
        date = COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0);
    // The status is set by hand so that unreadable text can't pass for the date the object was
    // built with. "2024-02-30" fails in QDate and ends here; callers must test the status before
    // using the value.
    if (!day.isValid() || date.GetStatus() != COleDateTime::valid)
        date.SetStatus(COleDateTime::invalid);
    return date;
}

// Drops the time of day so that range checks compare whole days: 45322.75, the evening of 31
// January 2024, becomes 45322 and still matches an end date of that day.
long ReportWholeDays(const COleDateTime& date)
{
    return static_cast<long>(std::floor(static_cast<double>(date)));
}

// The copy's meeting date: the text as a history date and the date's attributes.
void RewriteMeetingDate(const CongregationReportSettings& settings, tinyxml2::XMLElement* meetingDate,
                        const COleDateTime& date)
{
    if (!meetingDate)
        return;
    // An invalid date empties the element's text, so the stored text does not survive in the copy.
    meetingDate->SetText(ReportUtf8(ReportHistoryDate(settings, date)).constData());
    AddDateAttributes(meetingDate, date);
}

const char* ReportModeName(int mode)
{
    switch (mode) {
    case CongReportTalks:
        return "Talk";
    case CongReportCongregations:
        return "Congregation";
    case CongReportHospitality:
        return "HospitalityList";
    // Takes CongReportSimple and also every value outside the enumeration, so the report always
    // names a mode.
    default:
        return "Simple";
    }
}

// Writes what the stylesheet needs to know about language, direction and sorting. It has to run
// while the builder's boolean guard is alive, because the bool values passed to SetText take their
// words from it.
void AddSettings(const CongregationReportSettings& settings, tinyxml2::XMLElement* root)
{
    tinyxml2::XMLElement* element = root->InsertNewChildElement("Settings");
    CHalvornApp* app = AfxGetHalvornApp();
    AddReportText(element, "LanguageCode", GetIsoLanguageCode(app ? app->m_nProgramLanguage : 0));
    AddReportText(element, "Direction", GetHtmlTextDirection());
    const int group = GetForeignGroupLanguage();
    const bool foreignGroup = group != kCongReportNoGroup;
    element->InsertNewChildElement("ForeignGroupMode")->SetText(foreignGroup);
    if (foreignGroup) {
        const int language = app ? app->GetActiveGroupLanguage() : 0;
        AddReportText(element, "ForeignGroupLanguageCode", GetIsoLanguageCode(language));
        // Direction is decided by the group language alone: 29 gives "rtl", any other number
        // "ltr".
        AddReportText(element, "ForeignGroupDirection", CString(language == kCongReportArabic ? u"rtl" : u"ltr"));
        element->InsertNewChildElement("ForeignGroupMenuId")->SetText(group);
    }
    element->InsertNewChildElement("ReportMode")->SetText(ReportModeName(settings.ReportMode));
    if (settings.ReportMode == CongReportSimple || settings.ReportMode == CongReportHospitality) {
        // The element holds a boolean meaning ascending: SortOrder 0 is written as "true" and 1 as
        // "false". Nothing is sorted here; the lists keep the order of the settings.
        element->InsertNewChildElement("SortOrder")->SetText(settings.SortOrder == 0);
        element->InsertNewChildElement("SortField")->SetText(settings.SortBy == 1 ? "Date" : "Congregation");
    }
}

// Writes one element per chosen name, in the order of the settings. The name goes in before the
// lookup, so a congregation the library doesn't return still appears, without a date.
void AddCongregations(const CongregationReportSettings& settings, IToolsLibraryPtr& library,
                      tinyxml2::XMLElement* root)
{
    tinyxml2::XMLElement* list = root->InsertNewChildElement("CongregationList");
    for (const CString& name : settings.Congregations) {
        tinyxml2::XMLElement* congregation = list->InsertNewChildElement("Congregation");
        AddReportText(congregation, "Name", name);
        if (!library)
            continue;
        ToolsLib::CongregationPtr object;
        ThrowIfFailed(library->GetCongregation(name, object));
        if (!object)
            continue;
        const COleDateTime lastInvited = object->GetLastInvited();
        // A congregation never invited keeps the zero date (30 December 1899): no date to show.
        const bool never = static_cast<double>(lastInvited) == 0.0;
        tinyxml2::XMLElement* date =
            AddReportText(congregation, "Date", never ? CString() : ReportHistoryDate(settings, lastInvited));
        // The attributes are set from the stored date itself, also when the visible text was left
        // empty.
        AddDateAttributes(date, lastInvited);
    }
}

// Every chosen number gets an element, even one the talk map doesn't know; its text is then empty
// and the Number attribute alone identifies it.
void AddTalkNumbers(const CongregationReportSettings& settings, const CongregationReportTalks& talks,
                    tinyxml2::XMLElement* root)
{
    tinyxml2::XMLElement* list = root->InsertNewChildElement("TalkNumberList");
    for (int number : settings.TalkNumbers) {
        const auto found = talks.find(number);
        tinyxml2::XMLElement* talk = AddReportText(list, "TalkNumber", found != talks.end() ? found->second : CString());
        talk->SetAttribute("Number", number);
    }
}

// Copies the public talk part of each history week that passes the filter and rewrites its dates
// for display. The list element is added only once the history has been read and has its expected
// top element, so an empty list means that no week matched.
void AddHistory(const CongregationReportSettings& settings, const CString& historyPath,
                tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root)
{
    // A new user has no history yet: that is no error worth a message.
    if (!QFileInfo::exists(historyPath.ToQString()))
        return;
    tinyxml2::XMLDocument history;
    if (!LoadXmlDocument(historyPath, history))
        return;
    const tinyxml2::XMLElement* top = history.FirstChildElement("AssignmentHistory");
    if (!top)
        return;
    tinyxml2::XMLElement* list = root->InsertNewChildElement("AssignmentHistoryList");
    // Both ends are whole days and both are included in the range. They are not consulted when
    // AllDates is set.
    const long first = ReportWholeDays(settings.StartDate);
    const long last = ReportWholeDays(settings.EndDate);
    for (const tinyxml2::XMLElement* week = top->FirstChildElement(); week; week = week->NextSiblingElement()) {
        const tinyxml2::XMLElement* info = week->FirstChildElement("PublicTalkInfo");
        if (!info)
            continue;
        const COleDateTime date = ReadHistoryDate(info->FirstChildElement("MeetingDate"));
        if (!settings.AllDates) {
            // A week whose date can't be read can't be placed in the range and is dropped. With
            // AllDates it is kept and shows an empty date.
            if (date.GetStatus() != COleDateTime::valid)
                continue;
            const long day = ReportWholeDays(date);
            if (day < first || day > last)
                continue;
        }
        // A tinyxml2 node belongs to the document that created it, and history ends with this
        // function. The deep clone is therefore made in the target document, and rewriting it
        // leaves the loaded history as it was.
        auto* copy = info->DeepClone(&document)->ToElement();
        RewriteMeetingDate(settings, copy->FirstChildElement("MeetingDate"), date);
        // Away talks come along with their week: only the week's own date was tested, so an away
        // talk dated outside the range is still listed.
        if (tinyxml2::XMLElement* away = copy->FirstChildElement("AwayTalks")) {
            for (tinyxml2::XMLElement* talk = away->FirstChildElement("AwayTalk"); talk;
                 talk = talk->NextSiblingElement("AwayTalk")) {
                tinyxml2::XMLElement* meetingDate = talk->FirstChildElement("MeetingDate");
                RewriteMeetingDate(settings, meetingDate, ReadHistoryDate(meetingDate));
            }
        }
        list->InsertEndChild(copy);
    }
}

}  // namespace

CongregationReportSettings LoadCongregationReportSettings(IToolsLibraryPtr& library)
{
    CongregationReportSettings settings;
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        // Anything but 1 in the profile counts as 0, so both sort values are 0 or 1 after loading
        // whatever was stored.
        settings.SortBy = app->GetProfileInt(kCongReportSection, u"CongregationReportSetup_SortBy", 0) == 1 ? 1 : 0;
        settings.SortOrder = app->GetProfileInt(kCongReportSection, u"CongregationReportSetup_SortOrder", 0) == 1 ? 1 : 0;
        settings.UseCustomDate = app->GetProfileInt(kCongReportSection, u"CongregationReportSetup_UseCustomDate", 0) != 0;
        settings.CustomDateFormat = app->GetProfileString(kCongReportSection, u"CongregationReportSetup_CustomDateFormat", u"");
    }
    // Without a library the list of congregations stays empty; a failed call raises an exception
    // and no settings are returned.
    if (library) {
        CStringArray names;
        ThrowIfFailed(library->GetCongregationNames(names));
        for (int i = 0; i < names.GetSize(); ++i)
            settings.Congregations.push_back(names[i]);
    }
    const COleDateTime now = COleDateTime::GetCurrentTime();
    settings.StartDate = COleDateTime(now.GetYear(), now.GetMonth(), 1, 0, 0, 0);
    // The last day of the month is found as the first of the next month less one day, which needs
    // no month lengths. In December 2024 this gives 1 January 2025 and then 31 December 2024; in
    // February 2024 it gives the 29th.
    const int nextMonth = now.GetMonth() == 12 ? 1 : now.GetMonth() + 1;
    const int nextYear = now.GetMonth() == 12 ? now.GetYear() + 1 : now.GetYear();
    settings.EndDate = COleDateTime(nextYear, nextMonth, 1, 0, 0, 0) - COleDateTimeSpan(1, 0, 0, 0);
    return settings;
}

// The date range, report mode and chosen lists are not stored. Without the application object
// nothing is written.
void SaveCongregationReportSettings(const CongregationReportSettings& settings)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;
    app->WriteProfileInt(kCongReportSection, u"CongregationReportSetup_SortBy", settings.SortBy);
    app->WriteProfileInt(kCongReportSection, u"CongregationReportSetup_SortOrder", settings.SortOrder);
    app->WriteProfileInt(kCongReportSection, u"CongregationReportSetup_UseCustomDate", settings.UseCustomDate ? 1 : 0);
    app->WriteProfileString(kCongReportSection, u"CongregationReportSetup_CustomDateFormat", settings.CustomDateFormat.GetString());
}

// Replaces any earlier loader. An empty function switches it off, because the loader is tested
// before it is called.
void SetCongregationReportTalkLoader(std::function<CongregationReportTalks()> loader)
{
    TalkLoader() = std::move(loader);
}

CongregationReportTalks LoadCongregationReportTalks(IToolsLibraryPtr& library)
{
    // Without a titles file the loader gives nothing; the speakers' own talks are listed then.
    if (TalkLoader()) {
        // The first pair of parentheses fetches the stored function, the second runs it.
        CongregationReportTalks titled = TalkLoader()();
        if (!titled.empty())
            return titled;
    }
    CongregationReportTalks talks;
    if (!library)
        return talks;
    CStringArray names;
    ThrowIfFailed(library->GetCongregationNames(names));
    for (int i = 0; i < names.GetSize(); ++i) {
        ToolsLib::CongregationPtr congregation;
        ThrowIfFailed(library->GetCongregation(names[i], congregation));
        if (!congregation)
            continue;
        for (const ToolsLib::SpeakerPtr& speaker : congregation->Speakers()) {
            for (int t = 0; t < speaker->GetTalkCount(); ++t) {
                int number = 0;
                bool favourite = false;
                // A talk given by several speakers is entered once, since emplace leaves an
                // existing key alone, and the map puts the numbers in order. Numbers of 0 or less
                // are skipped.
                if (speaker->GetTalk(t, number, favourite) && number > 0)
                    talks.emplace(number, CString());
            }
        }
    }
    return talks;
}

void BuildCongregationReportDocument(const CongregationReportSettings& settings, const CongregationReportTalks& talks,
                                     IToolsLibraryPtr& library, const CString& historyPath, const CString& styleTitle,
                                     tinyxml2::XMLDocument& document)
{
    // Booleans of this report read "true"/"false"; the guard restores the program's own words on
    // every way out, a failed library call included.
    CScopedXmlBoolSerialization words("true", "false");
    document.Clear();
    document.SetBOM(true);
    document.InsertEndChild(document.NewDeclaration(R"(xml version="1.0" encoding="UTF-8")"));
    QString href = styleTitle.ToQString() + QStringLiteral(".xsl");
    // The ampersand has to be replaced first, or the entities added for quotes and angle brackets
    // would be escaped again: A&B becomes A&amp;B, and a quote becomes &quot; and not &amp;quot;.
    href.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('"'), QStringLiteral("&quot;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    // tinyxml2 prints a declaration as its raw text between "<?" and "?>", so it can carry the
    // stylesheet instruction. Nothing is escaped on that way, hence the manual replacements above.
    const QByteArray instruction = QStringLiteral("xml-stylesheet type=\"text/xsl\" href=\"%1\"").arg(href).toUtf8();
    document.InsertEndChild(document.NewDeclaration(instruction.constData()));
    tinyxml2::XMLElement* root = document.NewElement("CongregationDatabaseReport");
    document.InsertEndChild(root);
    AddSettings(settings, root);
    if (settings.ReportMode == CongReportTalks)
        AddTalkNumbers(settings, talks, root);
    else
        AddCongregations(settings, library, root);
    AddHistory(settings, historyPath, document, root);
}

// The document is complete before the file is touched: an exception from the library leaves before
// saving starts. The history name is appended to the folder as it is, so the folder text must
// bring its own separator.
bool WriteCongregationReportXml(const CongregationReportSettings& settings, const CongregationReportTalks& talks,
                                IToolsLibraryPtr& library, const CString& path, const CString& styleTitle)
{
    tinyxml2::XMLDocument document;
    BuildCongregationReportDocument(settings, talks, library, GetAppDataFolder() + CString(u"AssignHistory.XML"),
                                    styleTitle, document);
    return SaveXmlWorkingFile(path, document);
}
