/*
 * Wraps the operations of a tools library in plain functions that also work when the library is
 * absent. Most go through Ask, which returns what the library writes through its last parameter,
 * or Fetch, which replaces a caller's list; the rest test the pointer themselves. Without a
 * library a function returns a neutral result, chosen per operation, and a failed HRESULT becomes
 * an exception. A neutral result therefore does not tell a missing library from a plain negative
 * answer. Output parameters differ in whether they are cleared, kept or given defaults in that
 * case, so check this before relying on them.
 */
#include "services/ToolsAccess.h"

#include "platform/afx/Clock.h"
#include "platform/afx/Exceptions.h"
#include "platform/com/ComError.h"
#include "services/ProcessRunner.h"

#include <gsl/narrow>

using ToolsLib::IToolsLibrary;

// The strict way in: a missing library raises E_POINTER here instead of giving a neutral result.
// The reference is valid only while something keeps the library alive.
ToolsLib::IToolsLibrary& ToolsInstance(const IToolsLibraryPtr& library)
{
    if (!library) {
        _com_issue_error(E_POINTER);
    }
    return *library;
}

namespace ToolsAccessDetail {

// Lists cross the boundary with a 32-bit count, as the library's arrays do.
template <class Array>
void CheckCount(const Array& a)
{
    (void)gsl::narrow<int>(a.GetSize());
}

// The shape of every operation here: without a library its neutral result, and nothing is touched;
// with one, the call, whose failed HRESULT raises _com_error. Each caller names its neutral result.
template <class Result, class Call>
Result IfLibrary(IToolsLibraryPtr& library, Result neutral, Call&& call)
{
    // The callable runs only behind this test, so it may use the reference without checking it.
    if (!library) {
        return neutral;
    }
    return std::forward<Call>(call)(*library);
}

// The common case: the answer is what the library writes through its last parameter, which starts
// out as the neutral result.
template <class Value, class... Params, class... Args>
Value Ask(IToolsLibraryPtr& library, Value neutral, HRESULT (IToolsLibrary::*method)(Params...), Args&&... args)
{
    return IfLibrary(library, neutral, [&](IToolsLibrary& tools) {
        // Starting from the neutral result means that a method which succeeds without writing its
        // answer still yields a defined value.
        Value value = neutral;
        ThrowIfFailed((tools.*method)(std::forward<Args>(args)..., &value));
        return value;
    });
}

// An operation that answers with a list: the caller's list is replaced by the library's, and left as
// it was without a library.
inline void Replace(CStringArray& out, const CStringArray& list) { out.Copy(list); }
// Takes the list as non-const because it is emptied by the move; Fetch passes a local that it does
// not use again.
template <class T>
void Replace(std::vector<T>& out, std::vector<T>& list)
{
    out = std::move(list);
}
// The library fills a local list, and out is replaced only after the call has succeeded. When the
// call fails, the exception leaves out as it was on entry.
template <class List, class Call>
void Fetch(IToolsLibraryPtr& library, List& out, Call&& call)
{
    if (!library) {
        return;
    }
    List list;
    ThrowIfFailed(std::forward<Call>(call)(*library, list));
    Replace(out, list);
}

} // namespace ToolsAccessDetail

using ToolsAccessDetail::Ask;
using ToolsAccessDetail::Fetch;
using ToolsAccessDetail::IfLibrary;

// --- Publishers ----------------------------------------------------------------------------------------

void ToolsAddPublisher(IToolsLibraryPtr& library, const CString& name, const CString& notes, int gender,
                       int appointedAs, int servingAs, bool holdsPrayer, bool availableMidweek, bool availableWeekend)
{
    if (!library) {
        return;
    }
    bool added = false;
    ThrowIfFailed(library->AddPublisher(name, notes, gender, appointedAs, servingAs, holdsPrayer, availableMidweek,
                                        availableWeekend, &added));
    // The database is saved only when the library reports that it added the publisher; an answer
    // of false leaves it unsaved.
    if (added) {
        bool saved = false;
        ThrowIfFailed(library->SavePublisherDatabase(&saved));
    }
}

void ToolsRemoveScheduleType(IToolsLibraryPtr& library, int scheduleType)
{
    if (!library) {
        return;
    }
    // RemoveScheduleType gives no answer of its own, so the save follows whenever the call does
    // not fail.
    ThrowIfFailed(library->RemoveScheduleType(scheduleType));
    bool saved = false;
    ThrowIfFailed(library->SavePublisherDatabase(&saved));
}

bool ToolsRefreshPublishers(IToolsLibraryPtr& library)
{
    // The neutral result is true here: without a library there is nothing to refresh, and callers
    // see success.
    return Ask(library, true, &IToolsLibrary::RefreshPublishers);
}

// The third parameter is accepted but has no effect. Without a library names keeps its old
// content.
void ToolsGetPublisherNames(IToolsLibraryPtr& library, CStringArray& names, int /*ignored*/, int display,
                            const CString& filter, int group)
{
    Fetch(library, names, [&](IToolsLibrary& tools, CStringArray& list) {
        return tools.GetPublisherNames(list, display, filter, group);
    });
}

bool ToolsFindPublisher(IToolsLibraryPtr& library, const CString& name, ToolsLib::PublisherPtr& publisher)
{
    // This return comes before the reset, so publisher may still hold an object from an earlier
    // call. Use it only when the result is true.
    if (!library || name.IsEmpty()) {
        return false;
    }
    publisher.reset();
    bool found = false;
    ThrowIfFailed(library->FindPublisher(name, publisher, &found));
    return found;
}

// The library's method has no answer besides its HRESULT, so true means that the call went
// through, not that a publisher of that name existed.
bool ToolsDeletePublisher(IToolsLibraryPtr& library, const CString& name)
{
    return IfLibrary(library, false, [&](IToolsLibrary& tools) {
        ThrowIfFailed(tools.DeletePublisher(name));
        return true;
    });
}

bool ToolsPublisherExists(IToolsLibraryPtr& library, const CString& name)
{
    return Ask(library, false, &IToolsLibrary::PublisherExists, name);
}

int ToolsGetPublisherDatabaseVersion(IToolsLibraryPtr& library)
{
    // -1 marks the missing library, so that it differs from a version number of 0.
    return Ask(library, -1, &IToolsLibrary::GetPublisherDatabaseVersion);
}

namespace ToolsAccessDetail {

// Copies the fields into a record that no longer depends on the library's object. Without notes
// m_strNotes keeps its initial value.
PublisherSummary Summarise(const ToolsLib::Publisher& p, bool withNotes)
{
    PublisherSummary s;
    s.m_strName = p.GetName();
    if (withNotes) {
        s.m_strNotes = p.GetNotes();
    }
    s.m_nGender = p.GetGender();
    s.m_nServingAs = p.GetServingAs();
    s.m_nAppointedAs = p.GetAppointment();
    // The yes or no answer is stored as a number, 1 or 0.
    s.m_nHoldsPrayer = p.HasAssignment(ToolsLib::kAssignPrayer, -1) ? 1 : 0;
    s.m_nFieldServiceGroup = p.GetFieldServiceGroupId();
    return s;
}

} // namespace ToolsAccessDetail

// Adds to records without clearing it: an entry with the same name is overwritten, others stay. A
// caller that wants only this week's publishers must pass an empty map.
void ToolsGetPickerRecords(IToolsLibraryPtr& library, int assignmentBit, const COleDateTime& week,
                           bool foreignGroupActive, PublisherSummaryMap& records)
{
    if (!library) {
        return;
    }
    std::vector<ToolsLib::PublisherPtr> list;
    ThrowIfFailed(library->GetPickerRecords(assignmentBit, week.m_dt, list));
    for (const auto& p : list) {
        if (!p) {
            // A null entry ends the whole call with E_POINTER. Records taken before it are already
            // in the map.
            _com_issue_error(E_POINTER);
        }
        // The active group decides which of the two flags counts; a publisher without that flag is
        // left out even though the library listed it.
        const bool keep = foreignGroupActive ? p->GetAssignedToForeignGroup() : p->GetAssignedToCongregation();
        if (keep) {
            records[p->GetName()] = ToolsAccessDetail::Summarise(*p, true);
        }
    }
}

// Merges into records as ToolsGetPickerRecords does, but keeps every entry and leaves the notes
// out.
void ToolsGetFieldServiceGroups(IToolsLibraryPtr& library, PublisherSummaryMap& records)
{
    if (!library) {
        return;
    }
    std::vector<ToolsLib::PublisherPtr> list;
    ThrowIfFailed(library->GetFieldServiceGroups(list));
    for (const auto& p : list) {
        if (!p) {
            _com_issue_error(E_POINTER);
        }
        records[p->GetName()] = ToolsAccessDetail::Summarise(*p, false);
    }
}

int ToolsGetFieldServiceGroupCount(IToolsLibraryPtr& library)
{
    return Ask(library, 0, &IToolsLibrary::GetFieldServiceGroupCount);
}

bool ToolsRemoveFromGroups(IToolsLibraryPtr& library, const CString& name)
{
    return Ask(library, false, &IToolsLibrary::RemoveFromGroups, name);
}

bool ToolsRenameInGroups(IToolsLibraryPtr& library, const CString& oldName, const CString& newName)
{
    // Equal names count as nothing to rename: false, and the library is not called. Compare is
    // case-sensitive, so a change of case alone still goes through.
    if (oldName.Compare(newName) == 0) {
        return false;
    }
    return Ask(library, false, &IToolsLibrary::RenameInGroups, oldName, newName);
}

// --- Assignment histories --------------------------------------------------------------------------

bool ToolsRenameInHistory(IToolsLibraryPtr& library, const CString& path, const CString& oldName,
                          const CString& newName)
{
    // Equal names are passed on here; only ToolsRenameInGroups filters them out.
    return Ask(library, false, &IToolsLibrary::RenameInHistory, path, oldName, newName);
}

bool ToolsGetPublisherHistory(IToolsLibraryPtr& library, const CString& name, const COleDateTime& from,
                              const CString& path, std::vector<ToolsLib::HistoryItemPtr>& items)
{
    // Cleared before the call, because Fetch leaves the list alone when there is no library. Old
    // items would otherwise remain and make the result true. After an exception the list is empty
    // as well.
    items.clear();
    Fetch(library, items, [&](IToolsLibrary& tools, std::vector<ToolsLib::HistoryItemPtr>& list) {
        return tools.GetPublisherHistory(name, from.m_dt, path, list);
    });
    return !items.empty();
}

bool ToolsGetWeekHistory(IToolsLibraryPtr& library, const COleDateTime& week, const CString& path,
                         std::vector<ToolsLib::WeekHistoryItemPtr>& items)
{
    // As in ToolsGetPublisherHistory, the clearing makes the result depend on this call alone:
    // false means no items or no library.
    items.clear();
    Fetch(library, items, [&](IToolsLibrary& tools, std::vector<ToolsLib::WeekHistoryItemPtr>& list) {
        return tools.GetWeekHistory(week.m_dt, path, list);
    });
    return !items.empty();
}

bool ToolsGetWeekHistoryAfter(IToolsLibraryPtr& library, const COleDateTime& week, const CString& path,
                              std::vector<ToolsLib::WeekHistoryItemPtr>& items)
{
    // The list is filled as in ToolsGetWeekHistory; only the library method asked is different.
    items.clear();
    Fetch(library, items, [&](IToolsLibrary& tools, std::vector<ToolsLib::WeekHistoryItemPtr>& list) {
        return tools.GetWeekHistoryAfter(week.m_dt, path, list);
    });
    return !items.empty();
}

bool ToolsGetMidweekHistory(IToolsLibraryPtr& library, const COleDateTime& week, const CString& path,
                            std::vector<ToolsLib::MidweekHistoryItemPtr>& items)
{
    // Cleared first, so that items of an earlier week cannot pass for an answer when the library
    // is missing.
    items.clear();
    Fetch(library, items, [&](IToolsLibrary& tools, std::vector<ToolsLib::MidweekHistoryItemPtr>& list) {
        return tools.GetMidweekHistory(week.m_dt, path, list);
    });
    return !items.empty();
}

bool ToolsGetWeekendHistory(IToolsLibraryPtr& library, const COleDateTime& week, const CString& path,
                            std::vector<ToolsLib::WeekendHistoryItemPtr>& items)
{
    // Same order as for the midweek items: clear, fetch, then judge by what arrived.
    items.clear();
    Fetch(library, items, [&](IToolsLibrary& tools, std::vector<ToolsLib::WeekendHistoryItemPtr>& list) {
        return tools.GetWeekendHistory(week.m_dt, path, list);
    });
    return !items.empty();
}

bool ToolsUpdateHistoryNames(IToolsLibraryPtr& library, const CString& path, const std::vector<CString>& elementNames,
                             const CString& oldText, const CString& newText)
{
    // Tested before the count is checked, so a missing library gives false whatever the size of
    // the list.
    if (!library) {
        return false;
    }
    (void)gsl::narrow<int>(elementNames.size());
    // The library answers with a number, and anything from 0 up counts as success, so 0 is true as
    // well. Starting from -1 makes an answer that was not written count as failure.
    return Ask(library, -1, &IToolsLibrary::UpdateHistoryNames, path, elementNames, oldText, newText) >= 0;
}

// A strict order that puts the latest date first when used for sorting. Two lines of the same date
// are equal to it, so their order among themselves is not settled here.
bool HistoryLineIsNewer(const HistoryLine& a, const HistoryLine& b)
{
    return a.m_date > b.m_date;
}

void FormatPartLabel(const HistoryLine& line, CString& label)
{
    // 0 means that the part type has no string of its own. Type 10, for example, loads string 25
    // and gives "part - first - second", while a type not listed gives the second text alone.
    UINT id = 0;
    switch (line.m_nPartType) {
    case 4: id = 85; break;
    case 10: id = 25; break;
    case 11: id = 26; break;
    case 12: id = 5163; break;
    default: break;
    }
    if (id == 0) {
        label = line.m_strSecond;
        return;
    }
    CString part;
    part.LoadString(id);
    label.Format(CString(u"%s - %s - %s"), part, line.m_strFirst, line.m_strSecond);
}

// --- Duty history ----------------------------------------------------------------------------------

bool ToolsOpenDutyHistory(IToolsLibraryPtr& library, const CString& path)
{
    return IfLibrary(library, false, [&](IToolsLibrary& tools) {
        ThrowIfFailed(tools.OpenDutyHistory(path));
        // Reports only that the call did not fail; the library gives no further answer.
        return true;
    });
}

bool ToolsReadDutyHistory(IToolsLibraryPtr& library)
{
    return Ask(library, false, &IToolsLibrary::ReadDutyHistory);
}

bool ToolsSaveDutyHistory(IToolsLibraryPtr& library)
{
    return Ask(library, false, &IToolsLibrary::SaveDutyHistory);
}

bool ToolsUpgradeDutyHistory(IToolsLibraryPtr& library)
{
    // Read, upgrade and save run in this order, and the first false stops the chain. History that
    // could not be read is not upgraded, and nothing is saved unless the upgrade answered true.
    // Without a library the first step already gives false.
    return ToolsReadDutyHistory(library) && Ask(library, false, &IToolsLibrary::UpgradeDutyHistory) &&
           ToolsSaveDutyHistory(library);
}

bool ToolsRemoveDutyAssignmentType(IToolsLibraryPtr& library, int typeNumber)
{
    return Ask(library, false, &IToolsLibrary::RemoveDutyAssignmentType, typeNumber);
}

// The three arrays run in parallel by index, with the names deciding how many entries are used.
// The library takes vectors of int, so the unsigned numbers are copied over first.
bool ToolsUpdateDutyHistory(IToolsLibraryPtr& library, const COleDateTime& meetingDate, const CString& weekKey,
                            int scheduleType, int rowKind, const CUIntArray& typeNumbers, const CUIntArray& kindNumbers,
                            CStringArray& names)
{
    ToolsAccessDetail::CheckCount(typeNumbers);
    ToolsAccessDetail::CheckCount(kindNumbers);
    ToolsAccessDetail::CheckCount(names);
    // Sized by the number arrays, not by the names: with three type numbers and two names the
    // third entry stays 0 and is still passed on.
    std::vector<int> types(static_cast<size_t>(typeNumbers.GetSize()), 0);
    std::vector<int> kinds(static_cast<size_t>(kindNumbers.GetSize()), 0);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        // GetAt raises the invalid-argument exception when a number array is shorter than the names.
        types.at(static_cast<size_t>(i)) = static_cast<int>(typeNumbers.GetAt(i));
        kinds.at(static_cast<size_t>(i)) = static_cast<int>(kindNumbers.GetAt(i));
    }
    // Without a library the arrays are still checked, and the answer is yes.
    return Ask(library, true, &IToolsLibrary::UpdateDutyHistory, meetingDate.m_dt, weekKey, scheduleType, rowKind,
               types, kinds, names);
}

bool ToolsGetDutyHistory(IToolsLibraryPtr& library, const COleDateTime& date, int scheduleType, int a, int b, bool flag,
                         std::vector<ToolsLib::DutyHistoryRecordPtr>& records)
{
    // Cleared by hand, since Fetch would keep old records when there is no library.
    records.clear();
    Fetch(library, records, [&](IToolsLibrary& tools, std::vector<ToolsLib::DutyHistoryRecordPtr>& list) {
        return tools.GetDutyHistory(date.m_dt, scheduleType, a, b, flag, list);
    });
    // The result does not tell whether anything was found; look at records for that.
    return true;
}

void ToolsGetNamesForDate(IToolsLibraryPtr& library, const COleDateTime& date, const CString& path, int assignment,
                          CStringArray& names)
{
    // Unlike the history lists above, names is not cleared beforehand, so without a library the
    // caller's old names remain.
    Fetch(library, names, [&](IToolsLibrary& tools, CStringArray& list) {
        return tools.GetNamesForDate(date.m_dt, path, assignment, list);
    });
}

void ToolsGetNamesForDateAlt(IToolsLibraryPtr& library, const COleDateTime& date, const CString& path, int assignment,
                             CStringArray& names)
{
    // Treats names as ToolsGetNamesForDate does and differs only in the library method asked.
    Fetch(library, names, [&](IToolsLibrary& tools, CStringArray& list) {
        return tools.GetNamesForDateAlt(date.m_dt, path, assignment, list);
    });
}

void ToolsGetAssignmentCandidates(IToolsLibraryPtr& library, int typeNumber, CStringArray& first, CStringArray& second)
{
    if (!library) {
        return;
    }
    // Both answers are collected in locals and copied only after the call has succeeded, so a
    // failure cannot leave one list new and the other old.
    CStringArray a;
    CStringArray b;
    ThrowIfFailed(library->GetAssignmentCandidates(typeNumber, a, b, 0, true));
    first.Copy(a);
    second.Copy(b);
}

// --- Congregations and speakers --------------------------------------------------------------------

CString ToolsGetLocalCongregationName(IToolsLibraryPtr& library)
{
    // An empty name stands for a missing library as well as for an unset name; the meeting-time
    // and meeting-day functions stop on it.
    CString name;
    if (library) {
        ThrowIfFailed(library->GetLocalCongregationName(name));
    }
    return name;
}

void ToolsGetCongregationNames(IToolsLibraryPtr& library, CStringArray& names)
{
    Fetch(library, names, [](IToolsLibrary& tools, CStringArray& list) { return tools.GetCongregationNames(list); });
}

bool ToolsCongregationExists(IToolsLibraryPtr& library, const CString& name)
{
    return Ask(library, false, &IToolsLibrary::CongregationExists, name);
}

bool ToolsAddCongregation(IToolsLibraryPtr& library, const CString& name, ToolsLib::CongregationPtr& congregation)
{
    // As in ToolsFindPublisher, this return leaves congregation as it was. Unlike
    // ToolsAddPublisher, no save follows here; ToolsSaveCongregationDatabase is a separate call.
    if (!library || name.IsEmpty()) {
        return false;
    }
    congregation.reset();
    bool added = false;
    ThrowIfFailed(library->AddCongregation(name, congregation, &added));
    return added;
}

bool ToolsSaveCongregationDatabase(IToolsLibraryPtr& library)
{
    return Ask(library, false, &IToolsLibrary::SaveCongregationDatabase);
}

bool ToolsSpeakerExists(IToolsLibraryPtr& library, const CString& congregation, const CString& speaker)
{
    return Ask(library, false, &IToolsLibrary::SpeakerExists, congregation, speaker);
}

bool ToolsAddSpeaker(IToolsLibraryPtr& library, const CString& congregation, const CString& speaker,
                     ToolsLib::SpeakerPtr& object)
{
    // Both names must be given. On this return object keeps what it held, so use it only when the
    // result is true.
    if (!library || congregation.IsEmpty() || speaker.IsEmpty()) {
        return false;
    }
    object.reset();
    bool added = false;
    ThrowIfFailed(library->AddSpeaker(congregation, speaker, object, &added));
    return added;
}

void ToolsGetSpeaker(IToolsLibraryPtr& library, const CString& congregation, const CString& speaker,
                     ToolsLib::SpeakerPtr& object)
{
    // Without a library object is left alone. With one it is reset first, so an earlier speaker
    // does not survive a call that finds none; test it for null afterwards.
    if (!library) {
        return;
    }
    object.reset();
    ThrowIfFailed(library->GetSpeaker(congregation, speaker, object));
}

void ToolsDeleteSpeaker(IToolsLibraryPtr& library, const CString& congregation, const CString& speaker)
{
    if (library) {
        ThrowIfFailed(library->DeleteSpeaker(congregation, speaker));
    }
}

void ToolsRenameSpeaker(IToolsLibraryPtr& library, const CString& congregation, const CString& oldName,
                        const CString& newName)
{
    if (library) {
        ThrowIfFailed(library->RenameSpeaker(congregation, oldName, newName));
    }
}

void ToolsGetSpeakerNames(IToolsLibraryPtr& library, const CString& congregation, CStringArray& names)
{
    if (!library) {
        return;
    }
    ToolsLib::CongregationPtr object;
    ThrowIfFailed(library->GetCongregation(congregation, object));
    // When the library hands back no congregation, names stays untouched; it is not emptied.
    if (object) {
        object->GetSpeakerNames(names);
    }
}

int ToolsGetSpeakerCount(IToolsLibraryPtr& library, const CString& congregation)
{
    if (!library) {
        return 0;
    }
    ToolsLib::CongregationPtr object;
    ThrowIfFailed(library->GetCongregation(congregation, object));
    // 0 covers three cases: no library, no such congregation, and a congregation without speakers.
    return object ? object->GetSpeakerCount() : 0;
}

void ToolsGetMeetingTimes(IToolsLibraryPtr& library, COleDateTime& midweek, COleDateTime& weekend)
{
    // The defaults are set first, so each early return below leaves usable times. 30 December 1899
    // is day zero of OLE dates, which makes these pure times of day: 19:00 is 19/24, about 0.79,
    // and 10:00 is about 0.42.
    midweek = COleDateTime(1899, 12, 30, 19, 0, 0);
    weekend = COleDateTime(1899, 12, 30, 10, 0, 0);
    if (!library) {
        return;
    }
    const CString local = ToolsGetLocalCongregationName(library);
    if (local.IsEmpty()) {
        return;
    }
    ToolsLib::CongregationPtr object;
    ThrowIfFailed(library->GetCongregation(local, object));
    // Both times come from the same congregation or both stay at their defaults; they are not
    // mixed.
    if (object) {
        midweek = COleDateTime(object->GetMidweekMeetingTime().m_dt);
        weekend = COleDateTime(object->GetWeekendMeetingTime().m_dt);
    }
}

void ToolsGetMeetingDays(IToolsLibraryPtr& library, int& midweekDay, int& weekendDay)
{
    // Works like ToolsGetMeetingTimes: these defaults hold when there is no library, no local name
    // or no congregation object.
    midweekDay = 4;
    weekendDay = 0;
    if (!library) {
        return;
    }
    const CString local = ToolsGetLocalCongregationName(library);
    if (local.IsEmpty()) {
        return;
    }
    ToolsLib::CongregationPtr object;
    ThrowIfFailed(library->GetCongregation(local, object));
    if (object) {
        midweekDay = object->GetMidweekMeetingDay();
        weekendDay = object->GetWeekendMeetingDay();
    }
}

bool ToolsSpeakerHasTalk(IToolsLibraryPtr& library, int number, const CString& name)
{
    // The library takes the name before the number, the reverse of this function's order.
    return Ask(library, false, &IToolsLibrary::SpeakerHasTalk, name, number);
}

void ToolsGetSpeakerTalk(IToolsLibraryPtr& library, int number, const CString& firstName, const CString& secondName,
                         ToolsLib::TalkInfoPtr& talk)
{
    if (!library) {
        return;
    }
    talk.reset();
    // The number goes between the two names here. Without a library talk is not reset and keeps
    // its old value.
    ThrowIfFailed(library->GetSpeakerTalk(firstName, number, secondName, talk));
}

int ToolsGetHistoryYear(IToolsLibraryPtr& library, const CString& path)
{
    // The current year is the fallback. It is taken from the program's clock on each call, even
    // when the library then supplies the answer.
    return Ask(library, GetClock().Now().GetYear(), &IToolsLibrary::GetHistoryYear, path);
}

bool ToolsExportCongregations(IToolsLibraryPtr& library, const CString& path, const std::vector<CString>& names)
{
    // Comes before the count check, so without a library even an oversized list just gives false.
    if (!library) {
        return false;
    }
    (void)gsl::narrow<int>(names.size());
    return Ask(library, false, &IToolsLibrary::ExportCongregations, path, names);
}

// --- Reports and protected texts -------------------------------------------------------------------

bool ToolsTransformXml(IToolsLibraryPtr& library, const CString& xmlPath, const CString& xslPath,
                       const CString& htmlPath)
{
    return Ask(library, false, &IToolsLibrary::TransformXml, xmlPath, xslPath, htmlPath);
}

CString ToolsCryptText(IToolsLibraryPtr& library, const CString& text, bool encrypt, bool* succeeded)
{
    // The flag is cleared before anything can fail, so it reads false after an exception too. It
    // is optional, but only the flag tells a failure from a text whose result is empty.
    CString result;
    if (succeeded) {
        *succeeded = false;
    }
    if (!library) {
        return result;
    }
    CString answer;
    bool ok = false;
    {
        // The library may take a moment over the key.
        CServiceWaitCursor cursor;
        ok = Ask(library, false, &IToolsLibrary::CryptText, text, answer, encrypt);
    }
    // The answer is passed on only when the library reports success; whatever it wrote otherwise
    // is dropped.
    if (ok) {
        result = answer;
    }
    if (succeeded) {
        *succeeded = ok;
    }
    return result;
}

CString ToolsGetTalksDatabasePassword(IToolsLibraryPtr& library, const CString& text)
{
    CString result;
    // An empty text is settled without asking the library. The empty result also stands for a
    // missing library and for an answer of false, and callers cannot tell these apart.
    if (text.IsEmpty() || !library) {
        return result;
    }
    CString answer;
    CServiceWaitCursor cursor;
    if (Ask(library, false, &IToolsLibrary::GetTalksDatabasePassword, text, answer, false)) {
        result = answer;
    }
    return result;
}
