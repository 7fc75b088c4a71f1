/*
 * Gathers talks by congregation and by speaker from the open weeks and a history document, and
 * prepares the rows of the talk grid. The open weeks are read first because they fix the span in
 * which the history is ignored, and the selected week that decides which history talks count as
 * later. The maps are sorted by date once both sources are in. History weeks with an unreadable
 * value are reported to the caller and do not stop the run.
 */
#include "weekend/core/WeekendMeetingTalkHistory.h"

#include "databases/core/PublicTalkTitles.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "services/WeekHelpers.h"
#include "toolslib/ToolsXml.h"

#include <QRegularExpression>

#include <algorithm>

#include <tinyxml2.h>

namespace {

bool IsValidTalkDate(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid; }

// A name without a key is dropped, so the caller chooses which congregations and speakers are
// collected by putting them into the maps beforehand.
void AppendTalkEntry(WeekendTalkHistory& history, const CString& name, const WeekendTalkHistoryEntry& entry)
{
    const auto found = history.find(name);
    if (found != history.end())
        found->second.push_back(entry);
}

// A week's meeting date: invalid when empty; a text that is not a date throws Xml::BadValue.
COleDateTime ReadMeetingDate(const tinyxml2::XMLElement* info, const tinyxml2::XMLElement* element)
{
    const COleDateTime date = ParseHistoryMeetingDate(GetChildElementText(info, "MeetingDate"));
    const char* text = element->GetText();
    // Spaces alone count as empty, and the caller skips such a week without reporting it.
    if (!IsValidTalkDate(date) && text != nullptr && QByteArray(text).trimmed().size() > 0)
        ToolsLib::Xml::ThrowBadValue(element, "the text", text, QStringLiteral("a date"));
    return date;
}

}  // namespace

COleDateTime ParseHistoryMeetingDate(const CString& text)
{
    // Written by this program as "%Y-%m-%d": read the same way whatever the user's locale says.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ].*)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text.ToQString());
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    if (!match.hasMatch())
        return date;
    // The pattern checks only the digits, so 2023-02-30 gets this far and is turned away by the
    // status check. A time part is matched but dropped: 2024-03-05T19:00 gives midnight on 5
    // March.
    COleDateTime parsed(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(), 0, 0, 0);
    return IsValidTalkDate(parsed) ? parsed : date;
}

// Appends to the maps without emptying them; a second call on the same maps would add the entries
// again.
QStringList BuildWeekendTalkHistory(const std::vector<const CChristianLifeMinistryEntry*>& weeks, int currentWeek,
                                    const CString& congregation, const tinyxml2::XMLDocument* history,
                                    WeekendTalkHistory& byCongregation, WeekendTalkHistory& bySpeaker)
{
    COleDateTime first;
    COleDateTime last;
    COleDateTime selected;
    first.SetStatus(COleDateTime::invalid);
    last.SetStatus(COleDateTime::invalid);
    selected.SetStatus(COleDateTime::invalid);
    for (int w = 0; w < static_cast<int>(weeks.size()); ++w) {
        const CChristianLifeMinistryEntry* week = weeks[static_cast<size_t>(w)];
        if (!week)
            continue;
        const COleDateTime monday = GetMondayOfWeek(week->WeekDate);
        if (!IsValidTalkDate(first))
            first = monday;
        // The first and last Monday describe the span only when the weeks come in date order.
        last = monday;
        if (w == currentWeek)
            selected = monday;
        const PublicTalkInfo& info = week->PublicTalkInfo;
        const WeekendTalkHistoryEntry entry{info.MeetingDate, info.PublicTalkSpeaker, info.PublicTalkNumber,
                                            w > currentWeek};
        AppendTalkEntry(byCongregation, info.PublicTalkCongregation, entry);
        // A speaker's talks are collected for the chosen congregation alone, so a namesake
        // elsewhere is not mixed in.
        if (info.PublicTalkCongregation == congregation)
            AppendTalkEntry(bySpeaker, info.PublicTalkSpeaker, entry);
    }

    // A history week whose number or date does not read is left out (Xml::BadValue) and named.
    struct HistoryTalk
    {
        CString congregation;
        WeekendTalkHistoryEntry entry;
    };
    std::vector<HistoryTalk> talks;
    QStringList unreadable;
    const tinyxml2::XMLElement* root = history ? history->RootElement() : nullptr;
    if (root && std::string_view(root->Name()) == "AssignmentHistory") {
        for (const tinyxml2::XMLElement* week = root->FirstChildElement(); week; week = week->NextSiblingElement()) {
            const tinyxml2::XMLElement* info = week->FirstChildElement("PublicTalkInfo");
            if (!info)
                continue;
            const auto* congElement = info->FirstChildElement("PublicTalkCongregation");
            const auto* speakerElement = info->FirstChildElement("PublicTalkSpeaker");
            const auto* numberElement = info->FirstChildElement("PublicTalkNumber");
            const auto* dateElement = info->FirstChildElement("MeetingDate");
            if (!congElement || !speakerElement || !numberElement || !dateElement)
                continue;
            COleDateTime date;
            int number = 0;
            try {
                // The date is read first, so a week in which both values are bad is named only for
                // its date.
                date = ReadMeetingDate(info, dateElement);
                number = ToolsLib::Xml::IntText(numberElement);
            } catch (const ToolsLib::Xml::BadValue& bad) {
                unreadable << bad.Text();
                continue;
            }
            if (!IsValidTalkDate(date))
                continue;
            const COleDateTime monday = GetMondayOfWeek(date);
            // The open weeks have already supplied this span, and taking it from the history too
            // would list talks twice. With open weeks from 4 to 25 March 2024, a history talk on
            // 16 March (week of the 11th) is skipped and one on 2 March (week of 26 February) is
            // kept.
            if (IsValidTalkDate(first) && IsValidTalkDate(last) && monday >= first && monday <= last)
                continue;
            const CString cong = GetChildElementText(info, "PublicTalkCongregation");
            // Without a selected week no history talk is marked as later.
            const bool later = IsValidTalkDate(selected) && monday > selected;
            talks.push_back({cong, WeekendTalkHistoryEntry{date, GetChildElementText(info, "PublicTalkSpeaker"),
                                                           number, later}});
        }
    }
    for (const HistoryTalk& talk : talks) {
        AppendTalkEntry(byCongregation, talk.congregation, talk.entry);
        if (talk.congregation == congregation)
            AppendTalkEntry(bySpeaker, talk.entry.Speaker, talk.entry);
    }

    // Open weeks were added before the history and the sort is stable, so at equal dates the open
    // week's entry stays first.
    for (WeekendTalkHistory* map : {&byCongregation, &bySpeaker}) {
        for (auto& [name, entries] : *map)
            std::stable_sort(entries.begin(), entries.end(),
                             [](const WeekendTalkHistoryEntry& a, const WeekendTalkHistoryEntry& b) {
                                 return a.MeetingDate < b.MeetingDate;
                             });
    }
    return unreadable;
}

std::vector<TalkHistoryGridRow> BuildTalkHistoryGridRows(const PublicTalkTitles& titles,
                                                         const std::vector<int>& locallyAvailable)
{
    std::vector<TalkHistoryGridRow> rows;
    for (const auto& [number, talk] : titles) {
        if (talk.Excluded || !talk.Titled)
            continue;
        TalkHistoryGridRow row;
        row.Number = number;
        row.NumberText.Format(u"%d", number);
        // The asterisk goes only into the text; Number stays plain for the matching in
        // MoveSpeakerTalksToTop.
        if (std::find(locallyAvailable.begin(), locallyAvailable.end(), number) != locallyAvailable.end())
            row.NumberText += u"*";
        // A booking takes precedence, so a talk that has both dates shows the booked one with
        // image 2.
        if (talk.HasNextBooked) {
            row.Date = talk.NextBooked;
            row.HasDate = true;
            row.Image = 2;
        } else if (talk.HasLastHeard) {
            row.Date = talk.LastHeard;
            row.HasDate = true;
            row.Image = 1;
        }
        if (row.HasDate)
            row.DateKey = DateToKey(row.Date);
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::pair<TalkHistoryGridRow, bool>> MoveSpeakerTalksToTop(const std::vector<TalkHistoryGridRow>& rows,
                                                                       const std::map<int, bool>& speakerTalks)
{
    std::vector<std::pair<TalkHistoryGridRow, bool>> ordered;
    // Two passes keep the given order within each group: rows 1, 5, 9, 12 with speaker talks 5, 9
    // and 40 give 5, 9, 1, 12. Talk 40 has no row and is not added; the map's bool values play no
    // part.
    for (const TalkHistoryGridRow& row : rows) {
        if (speakerTalks.count(row.Number) != 0)
            ordered.emplace_back(row, true);
    }
    for (const TalkHistoryGridRow& row : rows) {
        if (speakerTalks.count(row.Number) == 0)
            ordered.emplace_back(row, false);
    }
    return ordered;
}
