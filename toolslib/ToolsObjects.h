#pragma once
// The objects the tools library hands out. They are plain value holders owned through shared
// pointers: the library keeps its own reference while an object belongs to one of its databases, and
// a caller's pointer keeps the object alive as long as it needs it. Changes stay in memory until the
// database they belong to is saved.
#include "platform/afx/Arrays.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ToolsLib {

// A range of days on which someone is not available (both ends included).
struct DateRange
{
    COleDateTime from;
    COleDateTime to;
    bool operator==(const DateRange& o) const { return from == o.from && to == o.to; }
};

class Memos
{
public:
    // index 1 to 5; anything else gives an empty text and is not stored.
    CString GetMemo(int index) const;
    void SetMemo(int index, const CString& text);
    CString GetMemo1() const { return GetMemo(1); }
    CString GetMemo2() const { return GetMemo(2); }
    CString GetMemo3() const { return GetMemo(3); }
    CString GetMemo4() const { return GetMemo(4); }
    CString GetMemo5() const { return GetMemo(5); }
    void SetMemo1(const CString& t) { SetMemo(1, t); }
    void SetMemo2(const CString& t) { SetMemo(2, t); }
    void SetMemo3(const CString& t) { SetMemo(3, t); }
    void SetMemo4(const CString& t) { SetMemo(4, t); }
    void SetMemo5(const CString& t) { SetMemo(5, t); }
    CString GetNotes() const { return m_strNotes; }
    void SetNotes(const CString& t) { m_strNotes = t; }

private:
    CString m_strMemo[5];
    CString m_strNotes;
};
using MemosPtr = std::shared_ptr<Memos>;

class TalkCoordinator
{
public:
    TalkCoordinator() : m_memos(std::make_shared<Memos>()) {}
    MemosPtr GetMemos() const { return m_memos; }
    CString GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }

private:
    CString m_strName;
    MemosPtr m_memos;
};
using TalkCoordinatorPtr = std::shared_ptr<TalkCoordinator>;

// A meeting time that changes from a date on. months: after how many months (1 to 36) it follows
// the one before (the first follows the valid-from date); 0 for a change given only by its date.
struct TimeChange
{
    COleDateTime validFrom;
    COleDateTime meetingTime;
    int months = 0;
};

class TimeChanges
{
public:
    COleDateTime GetCurrentMeetingTime() const { return m_current; }
    void SetCurrentMeetingTime(const COleDateTime& t) { m_current = t; }
    COleDateTime GetValidFrom() const { return m_validFrom; }
    void SetValidFrom(const COleDateTime& d) { m_validFrom = d; }
    bool GetNoChanges() const { return m_bNoChanges; }
    void SetNoChanges(bool b) { m_bNoChanges = b; }
    void AddChange(const COleDateTime& validFrom, const COleDateTime& meetingTime, int months = 0);
    // A change months (1 to 36) after the one before; its date follows from the valid-from date, so
    // set that first.
    void AddChange(int months, const COleDateTime& meetingTime);
    // false for an index out of range (the outputs are left alone).
    bool GetChange(int index, COleDateTime& validFrom, COleDateTime& meetingTime) const;
    // The months of a change; a change given only by its date counts the months since the one before.
    bool GetChange(int index, int& months, COleDateTime& meetingTime) const;
    int GetCount() const { return static_cast<int>(m_changes.size()); }
    void Clear() { m_changes.clear(); }
    const std::vector<TimeChange>& Changes() const { return m_changes; }

private:
    COleDateTime m_current;
    COleDateTime m_validFrom;
    bool m_bNoChanges = true;
    std::vector<TimeChange> m_changes;
};
using TimeChangesPtr = std::shared_ptr<TimeChanges>;

// One talk a speaker gives; a favourite is one he gives gladly (shown in the third state), never
// one he does not give.
class TalkInfo
{
public:
    TalkInfo() = default;
    TalkInfo(int number, bool favourite) : m_nNumber(number), m_bFavourite(favourite) {}
    int GetNumber() const { return m_nNumber; }
    bool GetFavourite() const { return m_bFavourite; }
    void SetFavourite(bool b) { m_bFavourite = b; }

private:
    int m_nNumber = 0;
    bool m_bFavourite = false;
};
using TalkInfoPtr = std::shared_ptr<TalkInfo>;

class Speaker
{
public:
    Speaker() : m_memos(std::make_shared<Memos>()) {}
    CString GetName() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    MemosPtr GetMemos() const { return m_memos; }
    bool GetMinisterialServant() const { return m_bMinisterialServant; }
    void SetMinisterialServant(bool b) { m_bMinisterialServant = b; }
    bool GetNotAvailable() const { return m_bNotAvailable; }
    void SetNotAvailable(bool b) { m_bNotAvailable = b; }
    CString GetLink() const { return m_strLink; }
    void SetLink(const CString& link) { m_strLink = link; }

    int GetTalkCount() const { return static_cast<int>(m_talks.size()); }
    // false for an index out of range.
    bool GetTalk(int index, int& number, bool& favourite) const;
    TalkInfoPtr GetTalkInfo(int number) const;
    void ClearTalks() { m_talks.clear(); }
    // A number already listed only changes its flag.
    void AddTalk(int number, bool favourite);

    const std::vector<DateRange>& GetUnavailableDates() const { return m_unavailable; }
    void ClearUnavailableDates() { m_unavailable.clear(); }
    void AddUnavailableDates(const COleDateTime& from, const COleDateTime& to);

private:
    CString m_strName;
    MemosPtr m_memos;
    bool m_bMinisterialServant = false;
    bool m_bNotAvailable = false;
    CString m_strLink;
    std::vector<TalkInfoPtr> m_talks;
    std::vector<DateRange> m_unavailable;
};
using SpeakerPtr = std::shared_ptr<Speaker>;

class Congregation
{
public:
    Congregation();
    CString GetName() const { return m_strName; }
    // Renaming goes through the library (RenameCongregation) so that its index follows; this only
    // sets the text.
    void SetName(const CString& name) { m_strName = name; }
    CString GetLink() const { return m_strLink; }
    void SetLink(const CString& s) { m_strLink = s; }
    COleDateTime GetLastInvited() const { return m_lastInvited; }
    void SetLastInvited(const COleDateTime& d) { m_lastInvited = d; }
    COleDateTime GetWeekendMeetingTime() const { return m_weekendTime; }
    void SetWeekendMeetingTime(const COleDateTime& t) { m_weekendTime = t; }
    bool GetLocal() const { return m_bLocal; }
    void SetLocal(bool b) { m_bLocal = b; }
    CString GetLocationMap() const { return m_strLocationMap; }
    void SetLocationMap(const CString& s) { m_strLocationMap = s; }
    // 0 = Sunday to 6 = Saturday.
    int GetWeekendMeetingDay() const { return m_nWeekendDay; }
    void SetWeekendMeetingDay(int d) { m_nWeekendDay = d; }
    int GetMidweekMeetingDay() const { return m_nMidweekDay; }
    void SetMidweekMeetingDay(int d) { m_nMidweekDay = d; }
    COleDateTime GetMidweekMeetingTime() const { return m_midweekTime; }
    void SetMidweekMeetingTime(const COleDateTime& t) { m_midweekTime = t; }
    MemosPtr GetMemos() const { return m_memos; }
    TalkCoordinatorPtr GetTalkCoordinator() const { return m_coordinator; }
    TimeChangesPtr GetTimeChanges() const { return m_timeChanges; }

    int GetSpeakerCount() const { return static_cast<int>(m_speakers.size()); }
    void GetSpeakerNames(CStringArray& names) const;
    SpeakerPtr FindSpeaker(const CString& name) const;
    SpeakerPtr AddSpeaker(const CString& name); // null when the name is taken
    bool DeleteSpeaker(const CString& name);
    const std::vector<SpeakerPtr>& Speakers() const { return m_speakers; }
    void AppendSpeaker(SpeakerPtr speaker) { m_speakers.push_back(std::move(speaker)); }

private:
    CString m_strName;
    CString m_strLink;
    COleDateTime m_lastInvited;
    COleDateTime m_weekendTime;
    bool m_bLocal = false;
    CString m_strLocationMap;
    int m_nWeekendDay = 0;
    int m_nMidweekDay = 4;
    COleDateTime m_midweekTime;
    MemosPtr m_memos;
    TalkCoordinatorPtr m_coordinator;
    TimeChangesPtr m_timeChanges;
    std::vector<SpeakerPtr> m_speakers;
};
using CongregationPtr = std::shared_ptr<Congregation>;

class PublisherAvailability
{
public:
    bool GetMidweek() const { return m_bMidweek; }
    void SetMidweek(bool b) { m_bMidweek = b; }
    bool GetWeekend() const { return m_bWeekend; }
    void SetWeekend(bool b) { m_bWeekend = b; }
    const std::vector<DateRange>& GetUnavailableDates() const { return m_unavailable; }
    void ClearUnavailableDates() { m_unavailable.clear(); }
    void AddUnavailableDates(const COleDateTime& from, const COleDateTime& to);
    // Whether the date falls in one of the ranges (day precision).
    bool IsUnavailableOn(const COleDateTime& date) const;
    // Called by the screen after it has set the two flags. The flags take effect as they are set
    // (the offered lists read them), so nothing is left to commit here.
    void Apply() {}

private:
    bool m_bMidweek = true;
    bool m_bWeekend = true;
    std::vector<DateRange> m_unavailable;
};
using PublisherAvailabilityPtr = std::shared_ptr<PublisherAvailability>;

// One default assignment entry carried over from the old per-publisher files.
struct PublisherAssignmentEntry
{
    int bit = 0;
    int number = -1;
    int subNumber = 0;
    int scope = 0;
    bool operator==(const PublisherAssignmentEntry& o) const
    {
        return bit == o.bit && number == o.number && subNumber == o.subNumber && scope == o.scope;
    }
};

class Publisher
{
public:
    Publisher() : m_availability(std::make_shared<PublisherAvailability>()) {}
    CString GetName() const { return m_strName; }
    // Without a copy, for the library's many comparisons.
    const CString& NameRef() const { return m_strName; }
    void SetName(const CString& name) { m_strName = name; }
    CString GetNotes() const { return m_strNotes; }
    void SetNotes(const CString& notes) { m_strNotes = notes; }
    int GetGender() const { return m_nGender; } // 0 Brother, 1 Sister
    void SetGender(int n) { m_nGender = n; }
    int GetAppointment() const { return m_nAppointment; } // 0 none, 1 MS, 2 elder
    void SetAppointment(int n) { m_nAppointment = n; }
    int GetServingAs() const { return m_nServingAs; } // 0 unbaptised, 1 publisher, 2 RP, 3 other
    void SetServingAs(int n) { m_nServingAs = n; }
    bool GetAssignedToCongregation() const { return m_bCongregation; }
    void SetAssignedToCongregation(bool b) { m_bCongregation = b; }
    bool GetAssignedToForeignGroup() const { return m_bForeignGroup; }
    void SetAssignedToForeignGroup(bool b) { m_bForeignGroup = b; }
    bool GetGroupOverseer() const { return m_bOverseer; }
    void SetGroupOverseer(bool b) { m_bOverseer = b; }
    bool GetGroupAssistant() const { return m_bAssistant; }
    void SetGroupAssistant(bool b) { m_bAssistant = b; }
    int GetFieldServiceGroupId() const { return m_nGroup; } // 0 = unassigned
    void SetFieldServiceGroupId(int id) { m_nGroup = id; }
    PublisherAvailabilityPtr GetAvailability() const { return m_availability; }

    // Assignment bits the publisher may take. number -1 asks about the bit as a whole; a number
    // asks about that numbered entry of the bit (an entry with number -1 covers every number).
    bool HasAssignment(int bit, int number = -1) const;
    void SetAssignment(int bit, bool holds);
    unsigned GetAssignmentMask() const { return m_nAssignments; }
    void SetAssignmentMask(unsigned mask) { m_nAssignments = mask; }
    int GetAssignmentExclusion(int bit) const { return GetAssignmentExclusion(bit, -1, 0); }
    void SetAssignmentExclusion(int bit, int value) { SetAssignmentExclusion(bit, -1, 0, value); }
    // The exclusion of one assignment kind (a bit, or the custom bit with its number) in one
    // schedule type; 0 when none is stored.
    int GetAssignmentExclusion(int bit, int number, int scheduleType) const;
    void SetAssignmentExclusion(int bit, int number, int scheduleType, int value);
    struct ExclusionKey
    {
        int bit = 0;
        int number = -1;
        int scheduleType = 0;
        auto operator<=>(const ExclusionKey&) const = default;
    };
    const std::map<ExclusionKey, int>& AssignmentExclusions() const { return m_exclusions; }
    void RemoveScheduleTypeExclusions(int scheduleType);
    // Holds or drops one assignment kind: a bit as a whole (number -1), or the numbered entry of
    // the bit (the custom assignment types).
    void SetAssignmentKind(int bit, int number, bool holds);
    // Adds a numbered entry (and the bit). An identical entry is not added twice.
    void AddAssignmentEntry(int bit, int number, int subNumber, int scope);
    const std::vector<PublisherAssignmentEntry>& AssignmentEntries() const { return m_entries; }
    // Grants an assignment: number -1 grants the bit as a whole, a number adds that numbered entry.
    void AddAssignment(int number, int bit, int subNumber);
    // Drops the numbered entries of the bit with that number (the bit itself stays).
    void RemoveAssignmentEntries(int bit, int number);
    // The duty rota's availability for one kind in a schedule type: 1 never available, 2 not at
    // midweek meetings, 4 not at weekend meetings, 0 available. The kind's own exclusion decides;
    // without one, the weekly availability of the two meetings does.
    int GetDutyAvailability(int bit, int number, int scheduleType) const;

private:
    CString m_strName;
    CString m_strNotes;
    int m_nGender = 0;
    int m_nAppointment = 0;
    int m_nServingAs = 1;
    bool m_bCongregation = true;
    bool m_bForeignGroup = false;
    bool m_bOverseer = false;
    bool m_bAssistant = false;
    int m_nGroup = 0;
    unsigned m_nAssignments = 0;
    std::map<ExclusionKey, int> m_exclusions;
    std::vector<PublisherAssignmentEntry> m_entries;
    PublisherAvailabilityPtr m_availability;
};
using PublisherPtr = std::shared_ptr<Publisher>;

// One line of a person's assignment history.
class HistoryItem
{
public:
    HistoryItem() = default;
    HistoryItem(CString assignment, const COleDateTime& date, int number)
        : m_strAssignment(std::move(assignment)), m_date(date), m_nNumber(number) {}
    CString GetAssignment() const { return m_strAssignment; }
    COleDateTime GetDate() const { return m_date; }
    int GetNumber() const { return m_nNumber; }

private:
    CString m_strAssignment;
    COleDateTime m_date;
    int m_nNumber = 0;
};
using HistoryItemPtr = std::shared_ptr<HistoryItem>;

// Who held each midweek role in one week.
class WeekHistoryItem
{
public:
    enum Role {
        Chairman, Counsellor1, Counsellor2, OpeningPrayer, Treasure1, Treasure2, TeachingMain,
        TeachingAux1, TeachingAux2, Living1, Living2, Living3, CBSConductor, CBSReader,
        ConcludingPrayer, VideoConferenceHost, VideoConferenceCohost, ZoomAttendant, RoleCount
    };
    COleDateTime GetDate() const { return m_date; }
    void SetDate(const COleDateTime& d) { m_date = d; }
    CString GetName(Role role) const { return role >= 0 && role < RoleCount ? m_strNames[role] : CString(); }
    void SetName(Role role, const CString& name)
    {
        if (role >= 0 && role < RoleCount) {
            m_strNames[role] = name;
        }
    }

private:
    COleDateTime m_date;
    CString m_strNames[RoleCount];
};
using WeekHistoryItemPtr = std::shared_ptr<WeekHistoryItem>;

// One discussion-with-video name of a week: who, on which week, in which class (0 main hall,
// 1 and 2 the auxiliary classrooms).
class MidweekHistoryItem
{
public:
    MidweekHistoryItem(CString name, const COleDateTime& date, int cls) : m_strName(std::move(name)), m_date(date), m_nClass(cls) {}
    CString GetName() const { return m_strName; }
    COleDateTime GetDate() const { return m_date; }
    int GetClass() const { return m_nClass; }

private:
    CString m_strName;
    COleDateTime m_date;
    int m_nClass = 1;
};
using MidweekHistoryItemPtr = std::shared_ptr<MidweekHistoryItem>;

// Who held each weekend role in one week, and the congregation's speakers giving talks elsewhere.
class WeekendHistoryItem
{
public:
    enum Role {
        Chairman, VideoConferenceHost, VideoConferenceCohost, ZoomAttendant, Interpreter, WatchtowerConductor,
        WatchtowerReader, BibleVersesReader, OpeningPrayer, ClosingPrayer, Hospitality, Misc, RoleCount
    };
    COleDateTime GetDate() const { return m_date; }
    void SetDate(const COleDateTime& d) { m_date = d; }
    CString GetName(Role role) const { return role >= 0 && role < RoleCount ? m_strNames[role] : CString(); }
    void SetName(Role role, const CString& name)
    {
        if (role >= 0 && role < RoleCount) {
            m_strNames[role] = name;
        }
    }
    int GetAwaySpeakerCount() const { return static_cast<int>(m_awaySpeakers.size()); }
    // False for an index outside the list, as the library's indexed getters fail.
    bool GetAwaySpeaker(int index, CString& name) const
    {
        if (index < 0 || index >= GetAwaySpeakerCount()) {
            return false;
        }
        name = m_awaySpeakers[static_cast<size_t>(index)];
        return true;
    }
    void AddAwaySpeaker(const CString& name) { m_awaySpeakers.push_back(name); }
    // The older form of a week without a list: at most two speakers away.
    CString GetSingleAwaySpeaker() const { return m_strSingleAway; }
    CString GetSecondAwaySpeaker() const { return m_strSecondAway; }
    void SetSingleAwaySpeakers(const CString& first, const CString& second)
    {
        m_strSingleAway = first;
        m_strSecondAway = second;
    }

private:
    COleDateTime m_date;
    CString m_strNames[RoleCount];
    std::vector<CString> m_awaySpeakers;
    CString m_strSingleAway;
    CString m_strSecondAway;
};
using WeekendHistoryItemPtr = std::shared_ptr<WeekendHistoryItem>;

// One record of the duty history: who (the text) held a duty on a date.
class DutyHistoryRecord
{
public:
    DutyHistoryRecord(CString text, const COleDateTime& date) : m_strText(std::move(text)), m_date(date) {}
    CString GetText() const { return m_strText; }
    COleDateTime GetDate() const { return m_date; }

private:
    CString m_strText;
    COleDateTime m_date;
};
using DutyHistoryRecordPtr = std::shared_ptr<DutyHistoryRecord>;

class FieldMinistryArrangement
{
public:
    FieldMinistryArrangement() = default;
    FieldMinistryArrangement(int day, int number, CString conductor, CString location, CString link,
                             const COleDateTime& time)
        : m_nDay(day), m_nNumber(number), m_strConductor(std::move(conductor)), m_strLocation(std::move(location)),
          m_strLocationLink(std::move(link)), m_time(time) {}
    int GetDay() const { return m_nDay; } // 0 = Sunday to 6 = Saturday
    int GetNumber() const { return m_nNumber; }
    void SetConductor(const CString& name) { m_strConductor = name; }
    CString GetConductor() const { return m_strConductor; }
    CString GetLocation() const { return m_strLocation; }
    CString GetLocationLink() const { return m_strLocationLink; }
    COleDateTime GetTime() const { return m_time; }

private:
    int m_nDay = 0;
    int m_nNumber = 0;
    CString m_strConductor;
    CString m_strLocation;
    CString m_strLocationLink;
    COleDateTime m_time;
};
using FieldMinistryArrangementPtr = std::shared_ptr<FieldMinistryArrangement>;

struct FieldServiceGroup
{
    int id = 0;
    CString name;
};

} // namespace ToolsLib
