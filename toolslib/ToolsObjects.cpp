/*
 * Holds the in-memory records for congregations, their speakers and meeting times, and for
 * publishers with their assignments and unavailable dates. Nothing here reads or writes files;
 * callers fill the objects and query them. A congregation owns a list of speakers, each with a
 * list of talks, and look-ups walk these lists in the order of adding. A publisher keeps
 * assignments twice, as a bit mask and as numbered entries, and a negative number in a call
 * selects the mask. Duty availability combines per-assignment exclusions with the publisher's
 * general midweek and weekend availability.
 */
#include "toolslib/ToolsObjects.h"

#include <QDate>

#include <algorithm>

namespace ToolsLib {

CString Memos::GetMemo(int index) const
{
    // Memos count from 1, so index 5 reads m_strMemo[4]; any other index gives an empty text.
    return index >= 1 && index <= 5 ? m_strMemo[index - 1] : CString();
}

void Memos::SetMemo(int index, const CString& text)
{
    // An index outside 1 to 5 is ignored without notice.
    if (index >= 1 && index <= 5) {
        m_strMemo[index - 1] = text;
    }
}

void TimeChanges::AddChange(const COleDateTime& validFrom, const COleDateTime& meetingTime, int months)
{
    m_changes.push_back({validFrom, meetingTime, months});
}

// Dates the new change from the previous one, or from m_validFrom for the first, so changes must
// be added in order. With a base of 15 March 2024 and 6 months it starts on 15 September 2024.
void TimeChanges::AddChange(int months, const COleDateTime& meetingTime)
{
    months = std::clamp(months, 1, 36);
    const COleDateTime base = m_changes.empty() ? m_validFrom : m_changes.back().validFrom;
    COleDateTime from;
    // Without a valid base the change is still stored, but with a null date, and later changes
    // counted from it get a null date too.
    from.SetStatus(COleDateTime::null);
    if (base.GetStatus() == COleDateTime::valid) {
        const QDate day = QDate(base.GetYear(), base.GetMonth(), base.GetDay()).addMonths(months);
        from = COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0);
    }
    m_changes.push_back({from, meetingTime, months});
}

bool TimeChanges::GetChange(int index, int& months, COleDateTime& meetingTime) const
{
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    const TimeChange& change = m_changes[static_cast<size_t>(index)];
    months = change.months;
    // Zero months means the change was added by date alone, so the length is derived from the
    // calendar months, ignoring days: from 20 November 2023 to 1 February 2024 gives 12 + 2 - 11 =
    // 3. It stays 12 when either date is not valid.
    if (months == 0) {
        const COleDateTime base = index == 0 ? m_validFrom : m_changes[static_cast<size_t>(index) - 1].validFrom;
        months = 12;
        if (base.GetStatus() == COleDateTime::valid && change.validFrom.GetStatus() == COleDateTime::valid) {
            months = std::clamp((change.validFrom.GetYear() - base.GetYear()) * 12 + change.validFrom.GetMonth() -
                                    base.GetMonth(), 1, 36);
        }
    }
    meetingTime = change.meetingTime;
    return true;
}

bool TimeChanges::GetChange(int index, COleDateTime& validFrom, COleDateTime& meetingTime) const
{
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    validFrom = m_changes[static_cast<size_t>(index)].validFrom;
    meetingTime = m_changes[static_cast<size_t>(index)].meetingTime;
    return true;
}

bool Speaker::GetTalk(int index, int& number, bool& favourite) const
{
    if (index < 0 || index >= GetTalkCount()) {
        return false;
    }
    number = m_talks[static_cast<size_t>(index)]->GetNumber();
    favourite = m_talks[static_cast<size_t>(index)]->GetFavourite();
    return true;
}

TalkInfoPtr Speaker::GetTalkInfo(int number) const
{
    for (const auto& talk : m_talks) {
        if (talk->GetNumber() == number) {
            return talk;
        }
    }
    return nullptr;
}

void Speaker::AddTalk(int number, bool favourite)
{
    // A talk number occurs once per speaker: adding it again only updates the favourite mark.
    if (TalkInfoPtr talk = GetTalkInfo(number)) {
        talk->SetFavourite(favourite);
        return;
    }
    m_talks.push_back(std::make_shared<TalkInfo>(number, favourite));
}

void Speaker::AddUnavailableDates(const COleDateTime& from, const COleDateTime& to)
{
    m_unavailable.push_back({from, to});
}

// 30 December 1899 is day zero of COleDateTime, so these defaults are pure times of day, 10:00 and
// 19:00.
Congregation::Congregation()
    : m_weekendTime(1899, 12, 30, 10, 0, 0), m_midweekTime(1899, 12, 30, 19, 0, 0),
      m_memos(std::make_shared<Memos>()), m_coordinator(std::make_shared<TalkCoordinator>()),
      m_timeChanges(std::make_shared<TimeChanges>())
{
}

void Congregation::GetSpeakerNames(CStringArray& names) const
{
    names.RemoveAll();
    for (const auto& speaker : m_speakers) {
        names.Add(speaker->GetName());
    }
}

SpeakerPtr Congregation::FindSpeaker(const CString& name) const
{
    for (const auto& speaker : m_speakers) {
        if (speaker->GetName() == name) {
            return speaker;
        }
    }
    return nullptr;
}

SpeakerPtr Congregation::AddSpeaker(const CString& name)
{
    // Null means nothing was added, also when the speaker already exists; use FindSpeaker to get
    // that one. This keeps names unique within the congregation, which the look-ups by name rely
    // on.
    if (name.IsEmpty() || FindSpeaker(name)) {
        return nullptr;
    }
    auto speaker = std::make_shared<Speaker>();
    speaker->SetName(name);
    m_speakers.push_back(speaker);
    return speaker;
}

bool Congregation::DeleteSpeaker(const CString& name)
{
    const auto it = std::find_if(m_speakers.begin(), m_speakers.end(),
                                 [&](const SpeakerPtr& s) { return s->GetName() == name; });
    if (it == m_speakers.end()) {
        return false;
    }
    m_speakers.erase(it);
    return true;
}

void PublisherAvailability::AddUnavailableDates(const COleDateTime& from, const COleDateTime& to)
{
    m_unavailable.push_back({from, to});
}

bool PublisherAvailability::IsUnavailableOn(const COleDateTime& date) const
{
    if (date.GetStatus() != COleDateTime::valid) {
        return false;
    }
    // Whole days are compared, so a time of day in the date or the range has no effect.
    const QDate day = date.ToQDate();
    for (const auto& range : m_unavailable) {
        if (range.from.GetStatus() != COleDateTime::valid) {
            continue;
        }
        const QDate first = range.from.ToQDate();
        // A range without a valid end covers its first day only; otherwise both ends are included.
        const QDate last = range.to.GetStatus() == COleDateTime::valid ? range.to.ToQDate() : first;
        if (day >= first && day <= last) {
            return true;
        }
    }
    return false;
}

// A negative number asks the mask alone. Otherwise a numbered entry must share a bit, and an entry
// with number -1 matches every number.
bool Publisher::HasAssignment(int bit, int number) const
{
    if (number < 0) {
        return (m_nAssignments & static_cast<unsigned>(bit)) != 0;
    }
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const PublisherAssignmentEntry& e) {
        return (e.bit & bit) != 0 && (e.number == number || e.number == -1);
    });
}

void Publisher::SetAssignment(int bit, bool holds)
{
    if (holds) {
        m_nAssignments |= static_cast<unsigned>(bit);
    } else {
        m_nAssignments &= ~static_cast<unsigned>(bit);
    }
}

int Publisher::GetAssignmentExclusion(int bit, int number, int scheduleType) const
{
    // Every negative number is stored and looked up as -1, so all of them share one exclusion.
    const auto it = m_exclusions.find(ExclusionKey{bit, number < 0 ? -1 : number, scheduleType});
    return it == m_exclusions.end() ? 0 : it->second;
}

void Publisher::SetAssignmentExclusion(int bit, int number, int scheduleType, int value)
{
    const ExclusionKey key{bit, number < 0 ? -1 : number, scheduleType};
    // Zero is what a missing exclusion reads as, so it is erased rather than stored.
    if (value == 0) {
        m_exclusions.erase(key);
    } else {
        m_exclusions[key] = value;
    }
}

void Publisher::SetAssignmentKind(int bit, int number, bool holds)
{
    if (number < 0) {
        SetAssignment(bit, holds);
    } else if (holds) {
        // HasAssignment also accepts an entry with number -1, so no separate entry is added when
        // such a one already covers this number.
        if (!HasAssignment(bit, number)) {
            AddAssignmentEntry(bit, number, 0, 0);
        }
    } else {
        RemoveAssignmentEntries(bit, number);
    }
}

void Publisher::AddAssignment(int number, int bit, int subNumber)
{
    if (number < 0) {
        SetAssignment(bit, true);
    } else {
        AddAssignmentEntry(bit, number, std::max(subNumber, 0), 0);
    }
}

void Publisher::RemoveAssignmentEntries(int bit, int number)
{
    // Bit and number must match exactly here, unlike in HasAssignment: an entry with number -1
    // stays when a specific number is removed.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const PublisherAssignmentEntry& e) { return e.bit == bit && e.number == number; }),
                    m_entries.end());
}

void Publisher::RemoveScheduleTypeExclusions(int scheduleType)
{
    std::erase_if(m_exclusions, [scheduleType](const auto& entry) { return entry.first.scheduleType == scheduleType; });
}

int Publisher::GetDutyAvailability(int bit, int number, int scheduleType) const
{
    // An exclusion of 1, 2 or 4 wins over the general availability; any other value falls through
    // to it.
    const int code = GetAssignmentExclusion(bit, number, scheduleType);
    if (code == 1 || code == 2 || code == 4) {
        return code;
    }
    const bool midweek = m_availability->GetMidweek();
    const bool weekend = m_availability->GetWeekend();
    if (!midweek && !weekend) {
        return 1;
    }
    // The derived codes follow the same scheme: 1 for neither meeting, 2 when midweek is missing,
    // 4 when the weekend is missing, 0 for no restriction.
    return !midweek ? 2 : (!weekend ? 4 : 0);
}

void Publisher::AddAssignmentEntry(int bit, int number, int subNumber, int scope)
{
    const PublisherAssignmentEntry entry{bit, number, subNumber, scope};
    // The mask is updated along with the entry, so a query with a negative number finds the
    // assignment too.
    if (bit != 0) {
        m_nAssignments |= static_cast<unsigned>(bit);
    }
    if (std::find(m_entries.begin(), m_entries.end(), entry) == m_entries.end()) {
        m_entries.push_back(entry);
    }
}

} // namespace ToolsLib
