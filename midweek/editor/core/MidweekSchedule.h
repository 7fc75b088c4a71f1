#pragma once
// The window-free state of the midweek editor: the week list (captions, marker images and the week
// records it owns, in date order), the schedule's date range, the referenced schedule merged into
// the list, and the operations on them that need no window: building a new schedule, captions,
// moving the end of the range, special events, reading and writing the schedule document.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "events/SpecialEventInfo.h"
#include "midweek/editor/core/MwbFile.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Week-list images.
inline constexpr int WEEK_IMAGE_NORMAL = 0;
inline constexpr int WEEK_IMAGE_SPECIAL = 1;
inline constexpr int WEEK_IMAGE_REFERENCED = 2;

struct ScheduleWeekItem
{
    CString Caption;
    int Image = WEEK_IMAGE_NORMAL;
    std::unique_ptr<CChristianLifeMinistryEntry> Record;
};

// The caption of the week from that Monday to the Sunday six days later, in the group language.
CString FormatWeekCaption(const COleDateTime& monday, int groupLanguage);

// The date of the midweek meeting in the week of weekDate, on the given day (0 Sunday … 6
// Saturday); the time of day is kept. A Sunday meeting lies at the end of the week.
COleDateTime GetWeekMeetingDate(const COleDateTime& weekDate, int midweekDay);

// Whether the week still carries exactly this special event.
bool WeekMatchesSpecialEvent(const CChristianLifeMinistryEntry& week, const SpecialEventInfo& event);

// The message that lists the events a load added to the weeks (empty list: empty text).
CString FormatAddedEventsReport(const std::vector<SpecialEventInfo>& events);

class CMidweekSchedule
{
public:
    CMidweekSchedule();

    // --- Week list ---------------------------------------------------------------------------
    int GetWeekCount() const { return static_cast<int>(m_weeks.size()); }
    // Null for an index outside the list.
    CChristianLifeMinistryEntry* GetWeek(int index) const;
    const ScheduleWeekItem* GetItem(int index) const;
    ScheduleWeekItem* GetItem(int index);
    CChristianLifeMinistryEntry* GetCurrentWeek() const { return GetWeek(m_nCurrentWeek); }
    void SetImage(int index, int image);
    void Clear() { m_weeks.clear(); }

    // A new schedule over m_dateStart to m_dateEnd: one week per Monday, then the special events.
    void BuildWeekList(const SpecialEventMap& events, int foreignGroup);
    // Appends a new week for that Monday, reset with the meeting times.
    void AddWeekEntry(const COleDateTime& monday);

    // --- Date range --------------------------------------------------------------------------
    // The captions the date-range dialog offers: every week of the list, then the 52 after it.
    std::vector<CString> GetDateRangeCaptions() const;
    // Makes item `last` of those captions the last week. Returns true when the current week
    // moved to `last` (it lay after it). A negative index changes nothing and gives false.
    bool ApplyDateRange(int last, const SpecialEventMap& events, int foreignGroup);

    // --- Special events ----------------------------------------------------------------------
    // Marks the weeks that a database event falls in and applies it to them.
    void UpdateSpecialEventMarkers(const SpecialEventMap& events, int foreignGroup);
    // After a file is read: applies events that changed or are new to the weeks, records them in
    // the list of added events and returns whether any week changed.
    bool ReapplySpecialEvents(const SpecialEventMap& events, int foreignGroup);

    // --- The document ------------------------------------------------------------------------
    // Takes over a document read from disk. Normal mode: it replaces the list and the range, and the
    // week of today becomes current when the schedule has it. Reference mode: earlier referenced
    // weeks leave the list and the document's weeks are merged in by date, marked referenced.
    void TakeDocument(MwbFileContents& contents, bool referenceMode, const COleDateTime& today);
    // The header and weeks a save writes: the schedule, or only the referenced weeks with the
    // referenced file's dates. The count written is always the number of weeks given.
    MwbHeader GetDocumentHeader(bool referenceMode, int foreignGroup) const;
    std::vector<MwbWeekRef> GetDocumentWeeks(bool referenceMode) const;
    // Removes the referenced weeks from the list; returns how many.
    int RemoveReferencedWeeks();

    // --- Changes -----------------------------------------------------------------------------
    // Counts every change to the weeks' content (and to which weeks the list holds), so that a view
    // can tell whether what it shows is older than the weeks. The listener hears each change.
    unsigned GetRevision() const { return m_nRevision; }
    void NoteWeeksChanged();
    void SetChangeListener(std::function<void()> listener) { m_onChanged = std::move(listener); }

    // --- State -------------------------------------------------------------------------------
    COleDateTime m_dateStart;
    COleDateTime m_dateEnd;
    COleDateTime m_dateFirstWeek;
    COleDateTime m_dateLastWeek;
    COleDateTime m_dateRefStart;
    COleDateTime m_dateRefEnd;
    COleDateTime m_dateRefFirstWeek;
    COleDateTime m_dateRefLastWeek;
    WORD m_nRefWeekCount = 0;
    COleDateTime m_dateMeetingTime;
    COleDateTime m_dateWeekendMeetingTime;
    int m_nGroupLanguage = 0;
    int m_nCurrentWeek = 0;
    // Events that a load took over from the database, for the report after it.
    std::vector<SpecialEventInfo> m_listAddedEvents;

private:
    // Whether an event of the database belongs to the schedule of this group.
    static bool EventCountsForGroup(const SpecialEventInfo& event, int foreignGroup);

    std::vector<ScheduleWeekItem> m_weeks;
    unsigned m_nRevision = 0;
    std::function<void()> m_onChanged;
};

// The modified flags of the editor and the title mark that shows them.
class CScheduleModifiedState
{
public:
    // The flag of the week's schedule: the referenced one for a referenced week.
    void SetModified(bool modified, bool currentWeekReferenced);
    // From side dialogs: each non-zero value sets its flag.
    void SetFromMessage(bool modified, bool referenceModified);
    bool IsAnyModified() const { return m_bModified || m_bReferenceModified; }
    void ClearReferenceModified() { m_bReferenceModified = false; }

    // The title with one trailing "*" while modified, none otherwise.
    static CString MarkTitle(const CString& title, bool modified);

    bool m_bModified = false;
    bool m_bReferenceModified = false;
};

// The closing question of the editor: asks whether to save when a flag is set; `save` runs the
// Save command, after which the state is read again. True when the window may close.
bool ConfirmCloseSchedule(const CScheduleModifiedState& state, const std::function<void()>& save);
