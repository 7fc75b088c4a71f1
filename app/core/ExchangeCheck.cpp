/*
 * Walks the assignment history from the current week onwards and builds a text report of weekend
 * talks marked as not confirmed. FindUnconfirmedExchanges picks the talks, both the local one and
 * the away talks of a week, and AppendUnconfirmedExchange turns each into one dated line.
 */
#include "app/core/ExchangeCheck.h"

#include "services/WeekHelpers.h"
#include "services/XmlFile.h"

#include <QDate>

#include <tinyxml2.h>

namespace {

using tinyxml2::XMLElement;

// The history keeps dates as "%Y-%m-%d"; older files may hold the user's locale form.
COleDateTime ParseMeetingDate(const CString& text)
{
    const QDate iso = QDate::fromString(text.ToQString().trimmed(), Qt::ISODate);
    if (iso.isValid())
        return COleDateTime(iso);
    // Only text that is no ISO date gets here. A failed parse is marked invalid explicitly, so the
    // date never passes for a real one.
    COleDateTime date;
    if (!date.ParseDateTime(text, VAR_DATEVALUEONLY))
        date.SetStatus(COleDateTime::invalid);
    return date;
}

}  // namespace

void AppendUnconfirmedExchange(CString& report, const XMLElement* element, UINT lineString)
{
    const XMLElement* dateElement = element->FirstChildElement("MeetingDate");
    if (!dateElement)
        return;
    const COleDateTime date = ParseMeetingDate(CString::FromUtf8(dateElement->GetText() ? dateElement->GetText() : ""));
    CString line;
    line.Format(LoadText(lineString), date.Format(VAR_DATEVALUEONLY).GetString());
    if (!report.IsEmpty())
        report += u"\r\n";
    report += line;
}

CString FindUnconfirmedExchanges(const CString& historyPath, const COleDateTime& today, int count)
{
    CString report;
    tinyxml2::XMLDocument document;
    if (!LoadXmlDocument(historyPath, document))
        return report;
    const XMLElement* root = document.FirstChildElement("AssignmentHistory");
    if (!root)
        return report;
    // Week elements are named after their Monday: for 16 December 2026 the key is "W20261214".
    // Without an entry for the current week there is no starting point and the report stays empty.
    const QByteArray key = (u"W" + GetMondayOfWeek(today).Format(u"%Y%m%d")).ToQString().toUtf8();
    const XMLElement* week = root->FirstChildElement(key.constData());
    for (int i = 0; week && i < count; ++i) {
        // Stepping first leaves out the current week. count covers entries, not calendar weeks,
        // and those skipped below use it up too.
        week = week->NextSiblingElement();
        if (!week)
            break;
        bool weekend = false;
        week->QueryBoolAttribute("WeekendMeeting", &weekend);
        const XMLElement* talk = week->FirstChildElement("PublicTalkInfo");
        if (week->NoChildren() || !weekend || !talk)
            continue;
        // A missing confirmation element is not reported; it must be present and not true.
        if (const XMLElement* confirmed = talk->FirstChildElement("PublicTalkConfirmed"); confirmed && !ElementTextIsTrue(confirmed))
            AppendUnconfirmedExchange(report, talk, 7145);
        if (const XMLElement* away = talk->FirstChildElement("AwayTalks")) {
            for (const XMLElement* entry = away->FirstChildElement("AwayTalk"); entry;
                 entry = entry->NextSiblingElement("AwayTalk")) {
                if (const XMLElement* confirmed = entry->FirstChildElement("Confirmed"); confirmed && !ElementTextIsTrue(confirmed))
                    AppendUnconfirmedExchange(report, entry, 7146);
            }
        }
    }
    return report;
}
