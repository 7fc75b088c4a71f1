/*
 * Keeps the list of schedule weeks, each with a caption, an image and an owned record, together
 * with the date ranges of the document and of a reference document. The list is built from a date
 * range or taken from loaded file contents, cut or extended at its end, and marked from the
 * special events. Operations that change it report through NoteWeeksChanged. Around it stand
 * helpers for captions, meeting dates and event comparison, and the modified flags that guard
 * closing.
 */
#include "midweek/editor/core/MidweekSchedule.h"

#include "events/EventTimes.h"
#include "platform/afx/MessageBox.h"
#include "services/DateFormats.h"
#include "services/DatePictures.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/WeekHelpers.h"

#include <QLocale>

#include <algorithm>

namespace {

constexpr int LANGUAGE_MALTESE = 39;
constexpr int STRING_WEEK_TEMPLATE = 580;
constexpr int STRING_WEEK2_TEMPLATE = 583;
constexpr int STRING_ADDED_EVENTS = 4100;
constexpr int STRING_SAVE_CHANGES = 4136;
constexpr int STRING_NOT_SAVED = 54;

CString Translated(int language, UINT id, const char16_t* key)
{
    if (const CHalvornApp* app = AfxGetHalvornApp())
        return app->GetTranslatedString(language, u"SMLabels", id, CString(key));
    CString text;
    text.LoadString(id);
    return text;
}

// An invalid date gives -1, so two invalid dates count as the same month in FormatWeekCaption.
int MonthOf(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid ? date.GetMonth() : -1; }
int DayOf(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid ? date.GetDay() : -1; }

// The Maltese names of April, August and October begin with a vowel, and before a vowel the
// preposition shortens to tʼ.
bool IsMalteseSpecialMonth(int month) { return month == 4 || month == 8 || month == 10; }

// Windows date pictures in the locale of a language.
CString FormatPicture(const COleDateTime& date, const CString& picture, int language)
{
    const CString tag = IsValidLanguageId(language) ? GetIsoLanguageCode(language) : CString(u"en");
    return FormatDatePicture(date, picture, QLocale(tag.ToQString()));
}

COleDateTime AddDays(const COleDateTime& date, int days) { return date + COleDateTimeSpan(days, 0, 0, 0); }

}  // namespace

// Languages outside IsNameTokenLanguage get each day formatted by a date picture; the others get
// month names and day numbers as separate template arguments. Both ways have one template for a
// week within a month and another for a week that crosses into the next.
CString FormatWeekCaption(const COleDateTime& monday, int groupLanguage)
{
    const COleDateTime sunday = AddDays(monday, 6);
    const int mondayMonth = MonthOf(monday);
    const int sundayMonth = MonthOf(sunday);
    CString caption;

    if (!IsNameTokenLanguage(groupLanguage)) {
        CString pictureA = Translated(groupLanguage, 581, u"IDS_STR_TPL_OCLM_WEEK_V2_DATE1");
        CString pictureB = Translated(groupLanguage, 582, u"IDS_STR_TPL_OCLM_WEEK_V2_DATE2");
        CString format;
        format.LoadString(STRING_WEEK_TEMPLATE);
        if (groupLanguage == LANGUAGE_MALTESE && IsMalteseSpecialMonth(mondayMonth)) {
            // Monday needs only its day number, since the month follows with Sunday. The quotes in
            // the second picture keep tʼ as literal text.
            pictureA = u"d";
            pictureB = u"d 'tʼ'MMMM";
        }
        // This replaces the template and both pictures chosen above, so it has to come after them.
        // Monday 29 September leads to Sunday 5 October, month 9 against 10, and takes this
        // branch.
        if (mondayMonth != sundayMonth) {
            format.LoadString(STRING_WEEK2_TEMPLATE);
            pictureA = Translated(groupLanguage, 584, u"IDS_STR_TPL_OCLM_WEEK2_V2_DATE1");
            pictureB = Translated(groupLanguage, 585, u"IDS_STR_TPL_OCLM_WEEK2_V2_DATE2");
            const CHalvornApp* app = AfxGetHalvornApp();
            if (app && app->m_nProgramLanguage == LANGUAGE_MALTESE && IsMalteseSpecialMonth(sundayMonth)) {
                pictureA = u"d 'tʼ'MMMM";
                pictureB = u"d 'tʼ'MMMM";
            }
        }
        const CString text1 = FormatPicture(monday, pictureA, groupLanguage);
        const CString text2 = FormatPicture(sunday, pictureB, groupLanguage);
        caption.FormatMessage(format, text1, text2);
        return caption;
    }

    // The argument order must fit the template's placeholders: 5 to 11 May passes May, 5, 11. The
    // other branch passes a month before each day.
    if (mondayMonth == sundayMonth) {
        const CString month = FormatDateForLanguage(monday, u"%B");
        caption.FormatMessage(Translated(groupLanguage, 915, u"IDS_STR_TPL_OCLM_WEEK"), month, DayOf(monday),
                              DayOf(sunday));
    } else {
        caption.FormatMessage(Translated(groupLanguage, 916, u"IDS_STR_TPL_OCLM_WEEK2"),
                              FormatDateForLanguage(monday, u"%B"), DayOf(monday),
                              FormatDateForLanguage(sunday, u"%B"), DayOf(sunday));
    }
    return caption;
}

COleDateTime GetWeekMeetingDate(const COleDateTime& weekDate, int midweekDay)
{
    // Counted from the week date's own day, forward within its week: a Sunday meeting of a
    // Monday week is six days on, not the day before.
    const int weekday = weekDate.GetDayOfWeek() - 1;
    // The % operator keeps the sign in C++, so adding 7 and reducing again brings a negative
    // difference into 0 to 6. Sunday is 0, so from a Monday (1) day 3 gives offset 2, while day 0
    // gives -1 and then 6.
    const int offset = ((midweekDay - weekday) % 7 + 7) % 7;
    COleDateTime date = AddDays(weekDate, offset);
    date.SetStatus(COleDateTime::valid);
    return date;
}

// Tells whether the week already carries this event, so that ReapplySpecialEvents can leave it
// alone. Fields common to all types are compared first, then those of the event's type. An event
// field not compared here can change without the week being updated.
bool WeekMatchesSpecialEvent(const CChristianLifeMinistryEntry& week, const SpecialEventInfo& event)
{
    if (!(event.EventDate == week.SpecialEventDate))
        return false;
    if (event.Description != week.SpecialEventTitle || event.Location != week.SpecialEventLocation)
        return false;
    if (!SameEventTimes(event.AllDay, event.Start, event.End, week.EventAllDay, week.EventStartTime,
                        week.EventFinishTime))
        return false;
    if (event.SetReminder != (week.SetReminder ? 1 : 0) ||
        event.ReminderUnit != week.ReminderUnit || event.ReminderInterval != week.ReminderInterval)
        return false;

    switch (event.MidweekEventType) {
    case MWBMeeting:
        return !week.NoMeeting;
    case MWBCircuitOverseerMeeting:
        return week.CircuitVisit || week.CircuitVisitGroup;
    case MWBMemorial:
        return week.Memorial && event.MemorialInfo == week.MemorialInfo;
    case MWBSpecialEvent:
        return week.SpecialEvent;
    case MWBVideoconferenceAssembly:
    case MWBVideoconferenceConvention:
        if (!week.VideoconferenceEvent || event.ImageWidthPercent != week.ImageWidthPercent ||
            event.ImagePath != week.ImagePath || event.TextBeforeImage != week.TextBeforeImage ||
            event.TextAfterImage != week.TextAfterImage || event.VideoconferenceType != week.VideoconferenceType)
            return false;
        return week.SpecialEvent;
    case MWBBethelSpeakerServiceTalk:
        return week.BethelSpeakerServiceTalk &&
               event.BethelSpeakerServiceTalkInfo == week.BethelSpeakerServiceTalkInfo;
    default:
        return false;
    }
}

// No events give an empty string without the heading, so a caller can test for emptiness to see
// whether there is anything to report.
CString FormatAddedEventsReport(const std::vector<SpecialEventInfo>& events)
{
    if (events.empty())
        return CString();
    CString text;
    text.LoadString(STRING_ADDED_EVENTS);
    for (const SpecialEventInfo& event : events) {
        CString line;
        line.Format(u"%s: %s\n", event.EventDate.Format(VAR_DATEVALUEONLY), event.Description);
        text += line;
    }
    return text;
}

// ---------------------------------------------------------------------------------------------------

CMidweekSchedule::CMidweekSchedule()
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    m_dateStart = m_dateEnd = m_dateFirstWeek = m_dateLastWeek = now;
    m_dateRefStart = m_dateRefEnd = m_dateRefFirstWeek = m_dateRefLastWeek = now;
    m_dateMeetingTime.SetTime(19, 0, 0);
    m_dateWeekendMeetingTime.SetTime(10, 0, 0);
}

// Null means an index out of range or an item without a record. The pointer is borrowed: the
// record dies with its item.
CChristianLifeMinistryEntry* CMidweekSchedule::GetWeek(int index) const
{
    const ScheduleWeekItem* item = GetItem(index);
    return item ? item->Record.get() : nullptr;
}

const ScheduleWeekItem* CMidweekSchedule::GetItem(int index) const
{
    if (index < 0 || index >= GetWeekCount())
        return nullptr;
    return &m_weeks[static_cast<std::size_t>(index)];
}

ScheduleWeekItem* CMidweekSchedule::GetItem(int index)
{
    if (index < 0 || index >= GetWeekCount())
        return nullptr;
    return &m_weeks[static_cast<std::size_t>(index)];
}

// The revision rises before the callback runs, so a listener that reads it sees the new number.
void CMidweekSchedule::NoteWeeksChanged()
{
    ++m_nRevision;
    if (m_onChanged)
        m_onChanged();
}

void CMidweekSchedule::SetImage(int index, int image)
{
    if (ScheduleWeekItem* item = GetItem(index))
        item->Image = image;
}

// Appends one week without marking events or notifying. Callers add weeks in date order and, once
// all are in, run UpdateSpecialEventMarkers and then NoteWeeksChanged.
void CMidweekSchedule::AddWeekEntry(const COleDateTime& monday)
{
    ScheduleWeekItem item;
    item.Caption = FormatWeekCaption(monday, m_nGroupLanguage);
    item.Record = std::make_unique<CChristianLifeMinistryEntry>(true);
    COleDateTime weekDate = monday;
    item.Record->InitialiseWeek(weekDate, m_dateMeetingTime, m_dateWeekendMeetingTime, true);
    m_weeks.push_back(std::move(item));
}

// Widens the chosen range to whole weeks and rebuilds the list from it. Wednesday 7 to Tuesday 20
// becomes Monday 5 to Sunday 25, with weeks starting on 5, 12 and 19. An end in an earlier week
// than the start leaves the list empty.
void CMidweekSchedule::BuildWeekList(const SpecialEventMap& events, int foreignGroup)
{
    m_dateFirstWeek = GetMondayOfWeek(m_dateStart);
    m_dateLastWeek = GetMondayOfWeek(m_dateEnd);
    m_dateStart = m_dateFirstWeek;
    m_dateEnd = AddDays(m_dateLastWeek, 6);
    m_weeks.clear();
    for (COleDateTime monday = m_dateFirstWeek; monday <= m_dateLastWeek; monday = AddDays(monday, 7))
        AddWeekEntry(monday);
    UpdateSpecialEventMarkers(events, foreignGroup);
    NoteWeeksChanged();
}

// Offers the weeks in the list as possible last weeks, then 52 more. The position in the result is
// what ApplyDateRange takes as last: with 4 weeks, 3 keeps them all and 4 adds one.
std::vector<CString> CMidweekSchedule::GetDateRangeCaptions() const
{
    std::vector<CString> captions;
    captions.reserve(m_weeks.size() + 52);
    for (const ScheduleWeekItem& item : m_weeks)
        captions.push_back(item.Caption);
    for (int n = 1; n <= 52; ++n)
        captions.push_back(FormatWeekCaption(AddDays(m_dateLastWeek, 7 * n), m_nGroupLanguage));
    return captions;
}

// Makes the week at index last the final one. Returns true only when the current week was cut off
// and moved to the new last one, so the caller knows that the selection changed.
bool CMidweekSchedule::ApplyDateRange(int last, const SpecialEventMap& events, int foreignGroup)
{
    if (last < 0)
        return false;
    const int count = GetWeekCount();
    if (last < count) {
        m_weeks.erase(m_weeks.begin() + last + 1, m_weeks.end());
        if (const CChristianLifeMinistryEntry* week = GetWeek(last))
            m_dateLastWeek = GetMondayOfWeek(week->WeekDate);
    } else {
        COleDateTime monday = m_dateLastWeek;
        // With 4 weeks and last at 6, three weeks are added, at indexes 4, 5 and 6.
        for (int n = 0; n < last - count + 1; ++n) {
            monday = AddDays(monday, 7);
            AddWeekEntry(monday);
        }
        m_dateLastWeek = GetMondayOfWeek(monday);
        UpdateSpecialEventMarkers(events, foreignGroup);
    }
    m_dateEnd = AddDays(m_dateLastWeek, 6);
    NoteWeeksChanged();
    if (m_nCurrentWeek > last) {
        m_nCurrentWeek = last;
        return true;
    }
    return false;
}

// An excluded event counts for no schedule. Otherwise a foreign group's schedule takes events that
// carry a group, and the schedule without one takes events that carry none.
bool CMidweekSchedule::EventCountsForGroup(const SpecialEventInfo& event, int foreignGroup)
{
    if (event.MidweekEventType == MWBExcludeFromSchedule)
        return false;
    if (foreignGroup != MWB_NO_FOREIGN_GROUP)
        return event.GroupCommand != MWB_NO_FOREIGN_GROUP;
    return event.GroupCommand == MWB_NO_FOREIGN_GROUP;
}

void CMidweekSchedule::UpdateSpecialEventMarkers(const SpecialEventMap& events, int foreignGroup)
{
    for (const auto& [key, event] : events) {
        if (!EventCountsForGroup(event, foreignGroup))
            continue;
        const COleDateTime monday = GetMondayOfWeek(event.EventDate);
        // The map is keyed by year-month-day text, so its order is chronological. The first event
        // past the last week can therefore end the loop, while one before the first week is merely
        // skipped.
        if (monday > m_dateLastWeek)
            break;
        if (monday < m_dateFirstWeek)
            continue;
        for (ScheduleWeekItem& item : m_weeks) {
            if (item.Record && item.Record->WeekDate == monday) {
                item.Record->ApplySpecialEvent(event);
                item.Image = WEEK_IMAGE_SPECIAL;
                break;
            }
        }
    }
}

bool CMidweekSchedule::ReapplySpecialEvents(const SpecialEventMap& events, int foreignGroup)
{
    bool changed = false;
    for (ScheduleWeekItem& item : m_weeks) {
        CChristianLifeMinistryEntry* week = item.Record.get();
        if (!week)
            continue;
        // A week already marked is looked up by its own event date and updated only if the event
        // now differs. If no event has that date any more, the week keeps what it has.
        if (week->SpecialEvent) {
            const auto it = events.find(week->SpecialEventDate.Format(u"%Y-%m-%d"));
            if (it != events.end() && !WeekMatchesSpecialEvent(*week, it->second)) {
                week->ApplySpecialEvent(it->second);
                m_listAddedEvents.push_back(it->second);
                changed = true;
            }
            continue;
        }
        for (const auto& [key, event] : events) {
            if (!EventCountsForGroup(event, foreignGroup))
                continue;
            const COleDateTime monday = GetMondayOfWeek(event.EventDate);
            if (monday.GetStatus() == COleDateTime::valid && week->WeekDate.GetStatus() == COleDateTime::valid &&
                monday > week->WeekDate)
                break;
            // The loop goes on after a match, so two events in the same week are both applied, in
            // date order, and both reported.
            if (monday.GetStatus() == week->WeekDate.GetStatus() && monday == week->WeekDate) {
                week->ApplySpecialEvent(event);
                m_listAddedEvents.push_back(event);
                item.Image = WEEK_IMAGE_SPECIAL;
                changed = true;
            }
        }
    }
    if (changed)
        NoteWeeksChanged();
    return changed;
}

// ---------------------------------------------------------------------------------------------------

void CMidweekSchedule::TakeDocument(MwbFileContents& contents, bool referenceMode, const COleDateTime& today)
{
    // Reference weeks are merged into the list and replace those of an earlier reference document;
    // the document's own dates stay as they are. The removal may notify too, so a listener can be
    // called twice.
    if (referenceMode) {
        RemoveReferencedWeeks();
        m_dateRefStart = contents.Header.Start;
        m_dateRefEnd = contents.Header.End;
        m_dateRefFirstWeek = contents.Header.FirstWeek;
        m_dateRefLastWeek = contents.Header.LastWeek;
        m_nRefWeekCount = contents.WeekCount;
        for (MwbWeekBlock& block : contents.Weeks) {
            block.Record->Referenced = true;
            const COleDateTime date = block.Record->WeekDate;
            // Looks for the first week strictly later, so a referenced week lands behind a
            // document week of the same date and a sorted list stays sorted.
            auto at = std::find_if(m_weeks.begin(), m_weeks.end(), [&](const ScheduleWeekItem& item) {
                return item.Record && item.Record->WeekDate > date && !(item.Record->WeekDate == date);
            });
            ScheduleWeekItem item{block.Caption, WEEK_IMAGE_REFERENCED, std::move(block.Record)};
            m_weeks.insert(at, std::move(item));
        }
        contents.Weeks.clear();
        NoteWeeksChanged();
        return;
    }

    m_dateStart = contents.Header.Start;
    m_dateEnd = contents.Header.End;
    m_dateFirstWeek = contents.Header.FirstWeek;
    m_dateLastWeek = contents.Header.LastWeek;
    m_weeks.clear();
    // The week of today by its Monday, so that a schedule of another year does not match.
    const COleDateTime thisMonday = GetMondayOfWeek(today);
    for (MwbWeekBlock& block : contents.Weeks) {
        const bool special = block.Record->CircuitVisit || block.Record->SpecialEvent;
        // The count before push_back is the index this week is about to get.
        if (GetMondayOfWeek(block.Record->WeekDate) == thisMonday)
            m_nCurrentWeek = GetWeekCount();
        ScheduleWeekItem item{block.Caption, special ? WEEK_IMAGE_SPECIAL : WEEK_IMAGE_NORMAL, std::move(block.Record)};
        m_weeks.push_back(std::move(item));
    }
    contents.Weeks.clear();
    NoteWeeksChanged();
}

MwbHeader CMidweekSchedule::GetDocumentHeader(bool referenceMode, int foreignGroup) const
{
    MwbHeader header;
    header.ForeignGroup = foreignGroup;
    if (referenceMode) {
        header.Start = m_dateRefStart;
        header.End = m_dateRefEnd;
        header.FirstWeek = m_dateRefFirstWeek;
        header.LastWeek = m_dateRefLastWeek;
    } else {
        header.Start = m_dateStart;
        header.End = m_dateEnd;
        header.FirstWeek = m_dateFirstWeek;
        header.LastWeek = m_dateLastWeek;
    }
    return header;
}

// The record pointers are borrowed from m_weeks, so the result must be used before weeks are
// removed or the list is rebuilt.
std::vector<MwbWeekRef> CMidweekSchedule::GetDocumentWeeks(bool referenceMode) const
{
    std::vector<MwbWeekRef> weeks;
    for (const ScheduleWeekItem& item : m_weeks) {
        if (!item.Record || (referenceMode && !item.Record->Referenced))
            continue;
        weeks.push_back({item.Caption, item.Record.get()});
    }
    return weeks;
}

int CMidweekSchedule::RemoveReferencedWeeks()
{
    const auto before = m_weeks.size();
    std::erase_if(m_weeks, [](const ScheduleWeekItem& item) { return item.Record && item.Record->Referenced; });
    if (m_weeks.size() != before)
        NoteWeeksChanged();
    return static_cast<int>(before - m_weeks.size());
}

// ---------------------------------------------------------------------------------------------------

void CScheduleModifiedState::SetModified(bool modified, bool currentWeekReferenced)
{
    // The document and the reference document have separate flags. The kind of week being edited
    // decides which one is set or cleared; the other stays.
    if (currentWeekReferenced)
        m_bReferenceModified = modified;
    else
        m_bModified = modified;
}

// Can only raise the flags: a false argument leaves its flag as it is, so clearing goes through
// SetModified.
void CScheduleModifiedState::SetFromMessage(bool modified, bool referenceModified)
{
    if (modified)
        m_bModified = true;
    if (referenceModified)
        m_bReferenceModified = true;
}

// Repeated calls add no second star: a modified Plan* stays Plan*. An unmodified title loses all
// its trailing stars, so Plan* becomes Plan.
CString CScheduleModifiedState::MarkTitle(const CString& title, bool modified)
{
    CString result(title);
    if (modified) {
        if (result.Right(1) != u"*")
            result += u"*";
    } else {
        result.TrimRight(u'*');
    }
    return result;
}

// Returns true when the schedule may be closed. Cancel keeps it open, No closes without saving,
// and Yes runs save, which must clear the flags of this same state to count as done.
bool ConfirmCloseSchedule(const CScheduleModifiedState& state, const std::function<void()>& save)
{
    if (!state.IsAnyModified())
        return true;
    CString question;
    question.LoadString(STRING_SAVE_CHANGES);
    const int answer = AfxMessageBox(question.ToQString(), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDNO)
        return true;
    save();
    // The flags are read again because save returns nothing. If one is still set, the user decides
    // whether to close all the same.
    if (!state.IsAnyModified())
        return true;
    CString warning;
    warning.LoadString(STRING_NOT_SAVED);
    return AfxMessageBox(warning.ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}
