/*
 * Turns one week of the assignment history into captioned groups of label and value lines.
 * BuildWeekOverview works out the Monday, finds the week's element by a name made from that date,
 * and lets the midweek, weekend and special event functions append their groups in this order.
 * They all write through one GroupBuilder, whose lines go to the group begun last, so Begin has to
 * come before the lines. Captions and most labels come from the string table, and a text that does
 * not load drops its line or group without an error.
 */
#include "app/core/WeekOverview.h"

#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"

#include <tinyxml2.h>

namespace {

using tinyxml2::XMLElement;

// A missing attribute and one that does not parse as a boolean both count as false.
bool BoolAttribute(const XMLElement* element, const char* name)
{
    bool value = false;
    return element->QueryBoolAttribute(name, &value) == tinyxml2::XML_SUCCESS && value;
}

CString NameOf(const XMLElement* element) { return GetChildElementText(element, "Name"); }

// Appends to the caller's vector and keeps a pointer to the group being filled. Nothing else may
// add to or shrink that vector while a builder is in use, or the pointer could be left dangling.
class GroupBuilder
{
public:
    explicit GroupBuilder(std::vector<WeekOverviewGroup>& groups) : m_groups(groups) {}

    // A group whose caption does not load is left out, with its lines.
    bool Begin(UINT captionString)
    {
        const CString caption = LoadText(captionString);
        // Cleared before the caption is checked, so that lines added after a failed Begin are
        // dropped and do not end up in the group before.
        m_pGroup = nullptr;
        if (caption.IsEmpty())
            return false;
        m_groups.push_back({caption, {}});
        // Taken anew after push_back, since growing the vector may move its groups.
        m_pGroup = &m_groups.back();
        return true;
    }
    void Add(UINT labelString, const CString& value, bool enabled = true)
    {
        AddLabel(LoadText(labelString), value, enabled);
    }
    // An empty label drops the line, which also hides a video-conference role the user gave no
    // label. An empty value does not: the line then shows that nobody is assigned.
    void AddLabel(const CString& label, const CString& value, bool enabled = true)
    {
        if (m_pGroup && !label.IsEmpty())
            m_pGroup->items.push_back({label, value, enabled});
    }
    // The number goes into the label and not the value. An empty format is caught here because
    // Format would have nothing to work on.
    void AddFormatted(UINT labelString, int number, const CString& value)
    {
        const CString format = LoadText(labelString);
        if (format.IsEmpty())
            return;
        CString label;
        label.Format(format, number);
        AddLabel(label, value);
    }

private:
    std::vector<WeekOverviewGroup>& m_groups;
    WeekOverviewGroup* m_pGroup = nullptr;
};

void AddMidweek(GroupBuilder& group, const XMLElement* week, const WeekOverviewSources& sources)
{
    if (!group.Begin(969))
        return;
    group.Add(5138, GetChildElementText(week, "Chairman"));
    group.Add(5139, GetChildElementText(week, "AuxCounsellor1"));
    group.Add(5140, GetChildElementText(week, "AuxCounsellor2"));
    group.Add(5054, GetChildElementText(week, "PrayerOpen"));
    // Indexed by the item's position from 0. The 0 at position 2 is a placeholder that is not
    // looked up, because the loop handles the third item itself; it keeps the fourth item at 5145.
    static const UINT kItemLabels[] = {5143, 5144, 0, 5145, 5146, 4095};
    int number = 0;
    if (const XMLElement* items = week->FirstChildElement("Items")) {
        // The counter is raised in the loop header, so the continue for the third item still
        // counts it and the labels after it stay in step.
        for (const XMLElement* item = items->FirstChildElement("Item"); item; item = item->NextSiblingElement("Item"), ++number) {
            if (number == 2) {
                // The Apply Yourself parts take the place of the third item.
                const XMLElement* teaching = week->FirstChildElement("Teaching");
                // An element that is missing or empty adds no line here, unlike the other
                // assignments, which keep their line with an empty value.
                if (teaching && !teaching->NoChildren())
                    group.Add(4161, NameOf(teaching));
                const XMLElement* teaching2 = week->FirstChildElement("Teaching2");
                if (teaching2 && !teaching2->NoChildren())
                    group.Add(4162, NameOf(teaching2));
                continue;
            }
            // More items than the labels cover are not part of any workbook; they are not shown.
            if (number < 6)
                group.Add(kItemLabels[number], NameOf(item));
        }
    }
    group.Add(5147, GetChildElementText(week, "CBSConductor"));
    group.Add(5148, GetChildElementText(week, "CBSReader"));
    group.Add(5055, GetChildElementText(week, "PrayerClose"));
    group.AddLabel(sources.hostLabel, GetChildElementText(week, "VideoConferenceHost"));
    group.AddLabel(sources.coHostLabel, GetChildElementText(week, "VideoConferenceCohost"));
    group.AddLabel(sources.zoomAttendantLabel, GetChildElementText(week, "ZoomAttendant"));
}

void AddWeekend(GroupBuilder& group, const XMLElement* week, const WeekOverviewSources& sources)
{
    if (!group.Begin(1093))
        return;
    const XMLElement* talk = week->FirstChildElement("PublicTalkInfo");
    // Without talk information the group begun above stays in the result with its caption and no
    // lines.
    if (!talk)
        return;
    group.Add(314, GetChildElementText(talk, "PublicTalkChairman"));
    // A symposium has two speakers with labels of their own; otherwise the second speaker's
    // element is not read.
    if (ElementTextIsTrue(talk->FirstChildElement("PublicTalkSymposium"))) {
        group.Add(7137, GetChildElementText(talk, "PublicTalkSpeaker"));
        group.Add(7138, GetChildElementText(talk, "PublicTalkSpeaker2"));
    } else {
        group.Add(4151, GetChildElementText(talk, "PublicTalkSpeaker"));
    }
    group.Add(4152, GetChildElementText(talk, "PublicTalkCongregation"));
    group.Add(83, GetChildElementText(talk, "PublicTalkTheme"));
    // No talk chosen yet: no number, rather than "#" or "#0".
    CString talkNumber = GetChildElementText(talk, "PublicTalkNumber");
    // Trimmed first, so a text of blanks counts as no number too. "12" becomes "#12"; without a
    // number the line stays, with an empty value.
    talkNumber.Trim();
    group.Add(6470, talkNumber.IsEmpty() || talkNumber == CString(u"0") ? CString() : u"#" + talkNumber);
    group.Add(4146, GetChildElementText(talk, "Interpreter"));
    group.Add(321, GetChildElementText(talk, "PublicTalkHospitality"));
    group.Add(5164, GetChildElementText(talk, "WatchtowerConductor"));
    group.Add(5165, GetChildElementText(talk, "WatchtowerReader"));
    group.Add(5166, GetChildElementText(talk, "BibleVersesReader"));
    group.Add(5055, GetChildElementText(talk, "PrayerClose"));
    group.AddLabel(sources.hostLabel, GetChildElementText(talk, "VideoConferenceHost"));
    group.AddLabel(sources.coHostLabel, GetChildElementText(talk, "VideoConferenceCohost"));
    group.AddLabel(sources.zoomAttendantLabel, GetChildElementText(talk, "ZoomAttendant"));
    group.Add(7172, GetChildElementText(talk, "ExchangeNotes"));
    if (const XMLElement* away = talk->FirstChildElement("AwayTalks")) {
        // Away talks are numbered from 1 in the order of the file, and the three lines of an entry
        // share its number, so the second entry's labels all carry a 2.
        int n = 1;
        for (const XMLElement* entry = away->FirstChildElement("AwayTalk"); entry;
             entry = entry->NextSiblingElement("AwayTalk"), ++n) {
            group.AddFormatted(4153, n, GetChildElementText(entry, "Speaker"));
            group.AddFormatted(4154, n, GetChildElementText(entry, "Congregation"));
            group.AddFormatted(7173, n, GetChildElementText(entry, "ExchangeNotes"));
        }
    }
}

// The result tells whether the week has an event, not whether a group was added. BuildWeekOverview
// uses it to decide on the line for an empty week.
bool AddSpecialEvent(GroupBuilder& group, const COleDateTime& monday, const WeekOverviewSources& sources)
{
    if (!sources.specialEvent)
        return false;
    SpecialEventInfo event;
    bool found = false;
    // Asks for the seven days from Monday on and stops at the first hit, so event keeps that day's
    // data and a later event of the same week is not shown.
    for (int i = 0; i < 7 && !found; ++i)
        found = sources.specialEvent(monday + COleDateTimeSpan(i, 0, 0, 0), event);
    if (!found)
        return false;
    if (!group.Begin(448))
        return true;
    group.Add(4156, event.Description);
    group.Add(4157, event.Location);
    group.Add(124, event.EventDate.Format(VAR_DATEVALUEONLY));
    group.Add(4158, LoadText(event.AllDay ? 104 : 105));
    // The times of an all-day event stay in the list but are marked as not enabled, so the group
    // has the same lines in both cases.
    group.Add(4159, event.Start.Format(u"%H:%M"), !event.AllDay);
    group.Add(4160, event.End.Format(u"%H:%M"), !event.AllDay);
    // Other event types end with the general lines above.
    if (event.MidweekEventType == MWBMemorial) {
        const MemorialInfo& memorial = event.MemorialInfo;
        group.Add(5138, memorial.Chairman);
        group.Add(5141, memorial.PrayerOpen);
        group.Add(4151, memorial.Speaker);
        group.Add(83, memorial.Theme);
        group.Add(5142, memorial.PrayerClose);
        group.AddLabel(sources.hostLabel, memorial.VideoConferenceHost);
        group.AddLabel(sources.coHostLabel, memorial.VideoConferenceCohost);
        group.AddLabel(sources.zoomAttendantLabel, memorial.ZoomAttendant);
    } else if (event.MidweekEventType == MWBBethelSpeakerServiceTalk) {
        const BethelSpeakerServiceTalkInfo& talk = event.BethelSpeakerServiceTalkInfo;
        group.Add(5138, talk.Chairman);
        group.Add(5141, talk.PrayerOpen);
        group.Add(4151, talk.Speaker);
        group.Add(83, talk.Theme);
        // The service talk keeps no concluding prayer of its own: the speaker says it.
        group.Add(5142, talk.Speaker);
        group.AddLabel(sources.hostLabel, talk.VideoConferenceHost);
        group.AddLabel(sources.coHostLabel, talk.VideoConferenceCohost);
    }
    return true;
}

}  // namespace

CString GetOverviewHistoryPath()
{
    // The file name is appended directly, so the folder's text has to end with a separator.
    return GetAppDataFolder()
           + (GetForeignGroupLanguage() != GROUP_COMMAND_NONE ? u"ForeignAssignHistory.XML" : u"AssignHistory.XML");
}

std::vector<WeekOverviewGroup> BuildWeekOverview(const COleDateTime& day, const WeekOverviewSources& sources)
{
    std::vector<WeekOverviewGroup> groups;
    const COleDateTime monday = GetMondayOfWeek(day);
    // Any day of the week leads to the same element: Wednesday, 8 January 2025 goes back to Monday
    // the 6th and gives W20250106. The letter is needed because an XML name cannot begin with a
    // digit.
    const QByteArray key = (u"W" + monday.Format(u"%Y%m%d")).ToQString().toUtf8();

    tinyxml2::XMLDocument document;
    if (!LoadXmlDocument(sources.historyPath, document))
        return groups;
    const XMLElement* root = document.FirstChildElement("AssignmentHistory");
    if (!root)
        return groups;
    GroupBuilder group(groups);
    const XMLElement* week = root->FirstChildElement(key.constData());
    // A week the history does not hold gets both meeting captions with one line each, and returns
    // before a special event is looked up.
    if (!week) {
        for (UINT caption : {969u, 1093u}) {
            if (group.Begin(caption))
                group.Add(4155, CString());
        }
        return groups;
    }
    const bool midweek = BoolAttribute(week, "MidweekMeeting");
    const bool weekend = BoolAttribute(week, "WeekendMeeting");
    if (midweek)
        AddMidweek(group, week, sources);
    if (weekend)
        AddWeekend(group, week, sources);
    // Called even when both meetings are present, since an event is shown in addition to them.
    const bool special = AddSpecialEvent(group, monday, sources);
    // The week is in the history but has neither meeting nor event, so a single group says so and
    // the result does not come back empty.
    if (!midweek && !weekend && !special) {
        if (group.Begin(448))
            group.Add(4155, CString());
    }
    return groups;
}
