#include "services/ToolsAccess.h"

#include "platform/afx/Clock.h"
#include "platform/afx/Exceptions.h"
#include "platform/com/ComError.h"

#include <gsl/narrow>

using ToolsLib::IToolsLibrary;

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

} // namespace ToolsAccessDetail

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
    if (added) {
        bool saved = false;
        ThrowIfFailed(library->SavePublisherDatabase(&saved));
    }
}

bool ToolsRefreshPublishers(IToolsLibraryPtr& library)
{
    if (!library) {
        return true;
    }
    bool ok = true;
    ThrowIfFailed(library->RefreshPublishers(&ok));
    return ok;
}

void ToolsGetPublisherNames(IToolsLibraryPtr& library, CStringArray& names, int /*ignored*/, int display,
                            const CString& filter, int group)
{
    if (!library) {
        return;
    }
    CStringArray result;
    ThrowIfFailed(library->GetPublisherNames(result, display, filter, group));
    names.Copy(result);
}

bool ToolsFindPublisher(IToolsLibraryPtr& library, const CString& name, ToolsLib::PublisherPtr& publisher)
{
    if (!library || name.IsEmpty()) {
        return false;
    }
    publisher.reset();
    bool found = false;
    ThrowIfFailed(library->FindPublisher(name, publisher, &found));
    return found;
}

bool ToolsDeletePublisher(IToolsLibraryPtr& library, const CString& name)
{
    if (!library) {
        return false;
    }
    ThrowIfFailed(library->DeletePublisher(name));
    return true;
}

bool ToolsPublisherExists(IToolsLibraryPtr& library, const CString& name)
{
    if (!library) {
        return false;
    }
    bool exists = false;
    ThrowIfFailed(library->PublisherExists(name, &exists));
    return exists;
}

int ToolsGetPublisherDatabaseVersion(IToolsLibraryPtr& library)
{
    if (!library) {
        return -1;
    }
    int version = -1;
    ThrowIfFailed(library->GetPublisherDatabaseVersion(&version));
    return version;
}

namespace ToolsAccessDetail {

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
    s.m_nHoldsPrayer = p.HasAssignment(ToolsLib::kAssignPrayer, -1) ? 1 : 0;
    s.m_nFieldServiceGroup = p.GetFieldServiceGroupId();
    return s;
}

} // namespace ToolsAccessDetail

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
            _com_issue_error(E_POINTER);
        }
        const bool keep = foreignGroupActive ? p->GetAssignedToForeignGroup() : p->GetAssignedToCongregation();
        if (keep) {
            records[p->GetName()] = ToolsAccessDetail::Summarise(*p, true);
        }
    }
}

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
    if (!library) {
        return 0;
    }
    int count = 0;
    ThrowIfFailed(library->GetFieldServiceGroupCount(&count));
    return count;
}

bool ToolsRemoveFromGroups(IToolsLibraryPtr& library, const CString& name)
{
    if (!library) {
        return false;
    }
    bool removed = false;
    ThrowIfFailed(library->RemoveFromGroups(name, &removed));
    return removed;
}

bool ToolsRenameInGroups(IToolsLibraryPtr& library, const CString& oldName, const CString& newName)
{
    if (!library || oldName.Compare(newName) == 0) {
        return false;
    }
    bool renamed = false;
    ThrowIfFailed(library->RenameInGroups(oldName, newName, &renamed));
    return renamed;
}

// --- Assignment histories --------------------------------------------------------------------------

bool ToolsRenameInHistory(IToolsLibraryPtr& library, const CString& path, const CString& oldName,
                          const CString& newName)
{
    if (!library) {
        return false;
    }
    bool renamed = false;
    ThrowIfFailed(library->RenameInHistory(path, oldName, newName, &renamed));
    return renamed;
}

bool ToolsGetPublisherHistory(IToolsLibraryPtr& library, const CString& name, const COleDateTime& from,
                              const CString& path, std::vector<ToolsLib::HistoryItemPtr>& items)
{
    items.clear();
    if (!library) {
        return false;
    }
    std::vector<ToolsLib::HistoryItemPtr> result;
    ThrowIfFailed(library->GetPublisherHistory(name, from.m_dt, path, result));
    items = std::move(result);
    return !items.empty();
}

bool ToolsGetWeekHistory(IToolsLibraryPtr& library, const COleDateTime& week, const CString& path,
                         std::vector<ToolsLib::WeekHistoryItemPtr>& items)
{
    items.clear();
    if (!library) {
        return false;
    }
    std::vector<ToolsLib::WeekHistoryItemPtr> result;
    ThrowIfFailed(library->GetWeekHistory(week.m_dt, path, result));
    items = std::move(result);
    return !items.empty();
}

bool ToolsUpdateHistoryNames(IToolsLibraryPtr& library, const CString& path, const std::vector<CString>& elementNames,
                             const CString& oldText, const CString& newText)
{
    if (!library) {
        return false;
    }
    (void)gsl::narrow<int>(elementNames.size());
    int count = -1;
    ThrowIfFailed(library->UpdateHistoryNames(path, elementNames, oldText, newText, &count));
    return count >= 0;
}

bool HistoryLineIsNewer(const HistoryLine& a, const HistoryLine& b)
{
    return a.m_date > b.m_date;
}

void FormatPartLabel(const HistoryLine& line, CString& label)
{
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
    if (!library) {
        return false;
    }
    ThrowIfFailed(library->OpenDutyHistory(path));
    return true;
}

bool ToolsReadDutyHistory(IToolsLibraryPtr& library)
{
    if (!library) {
        return false;
    }
    bool ok = false;
    ThrowIfFailed(library->ReadDutyHistory(&ok));
    return ok;
}

bool ToolsSaveDutyHistory(IToolsLibraryPtr& library)
{
    if (!library) {
        return false;
    }
    bool ok = false;
    ThrowIfFailed(library->SaveDutyHistory(&ok));
    return ok;
}

bool ToolsUpgradeDutyHistory(IToolsLibraryPtr& library)
{
    if (!library) {
        return false;
    }
    bool ok = false;
    ThrowIfFailed(library->ReadDutyHistory(&ok));
    if (!ok) {
        return false;
    }
    ThrowIfFailed(library->UpgradeDutyHistory(&ok));
    if (!ok) {
        return false;
    }
    return ToolsSaveDutyHistory(library);
}

bool ToolsRemoveDutyAssignmentType(IToolsLibraryPtr& library, int typeNumber)
{
    if (!library) {
        return false;
    }
    bool ok = false;
    ThrowIfFailed(library->RemoveDutyAssignmentType(typeNumber, &ok));
    return ok;
}

bool ToolsUpdateDutyHistory(IToolsLibraryPtr& library, const COleDateTime& meetingDate, const CString& weekKey,
                            int scheduleType, int rowKind, const CUIntArray& typeNumbers, const CUIntArray& kindNumbers,
                            CStringArray& names)
{
    ToolsAccessDetail::CheckCount(typeNumbers);
    ToolsAccessDetail::CheckCount(kindNumbers);
    ToolsAccessDetail::CheckCount(names);
    std::vector<int> types(static_cast<size_t>(typeNumbers.GetSize()), 0);
    std::vector<int> kinds(static_cast<size_t>(kindNumbers.GetSize()), 0);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        // GetAt raises the invalid-argument exception when a number array is shorter than the names.
        types.at(static_cast<size_t>(i)) = static_cast<int>(typeNumbers.GetAt(i));
        kinds.at(static_cast<size_t>(i)) = static_cast<int>(kindNumbers.GetAt(i));
    }
    if (!library) {
        return true;
    }
    bool ok = false;
    ThrowIfFailed(library->UpdateDutyHistory(meetingDate.m_dt, weekKey, scheduleType, rowKind, types, kinds, names, &ok));
    return ok;
}

bool ToolsGetDutyHistory(IToolsLibraryPtr& library, const COleDateTime& date, int scheduleType, int a, int b, bool flag,
                         std::vector<ToolsLib::DutyHistoryRecordPtr>& records)
{
    records.clear();
    if (!library) {
        return true;
    }
    std::vector<ToolsLib::DutyHistoryRecordPtr> result;
    ThrowIfFailed(library->GetDutyHistory(date.m_dt, scheduleType, a, b, flag, result));
    records = std::move(result);
    return true;
}

void ToolsGetNamesForDate(IToolsLibraryPtr& library, const COleDateTime& date, const CString& path, int assignment,
                          CStringArray& names)
{
    if (!library) {
        return;
    }
    CStringArray result;
    ThrowIfFailed(library->GetNamesForDate(date.m_dt, path, assignment, result));
    names.Copy(result);
}

void ToolsGetNamesForDateAlt(IToolsLibraryPtr& library, const COleDateTime& date, const CString& path, int assignment,
                             CStringArray& names)
{
    if (!library) {
        return;
    }
    CStringArray result;
    ThrowIfFailed(library->GetNamesForDateAlt(date.m_dt, path, assignment, result));
    names.Copy(result);
}

void ToolsGetAssignmentCandidates(IToolsLibraryPtr& library, int typeNumber, CStringArray& first, CStringArray& second)
{
    if (!library) {
        return;
    }
    CStringArray a;
    CStringArray b;
    ThrowIfFailed(library->GetAssignmentCandidates(typeNumber, a, b, 0, true));
    first.Copy(a);
    second.Copy(b);
}

// --- Congregations and speakers --------------------------------------------------------------------

CString ToolsGetLocalCongregationName(IToolsLibraryPtr& library)
{
    CString name;
    if (library) {
        ThrowIfFailed(library->GetLocalCongregationName(name));
    }
    return name;
}

void ToolsGetCongregationNames(IToolsLibraryPtr& library, CStringArray& names)
{
    if (!library) {
        return;
    }
    CStringArray result;
    ThrowIfFailed(library->GetCongregationNames(result));
    names.Copy(result);
}

bool ToolsCongregationExists(IToolsLibraryPtr& library, const CString& name)
{
    if (!library) {
        return false;
    }
    bool exists = false;
    ThrowIfFailed(library->CongregationExists(name, &exists));
    return exists;
}

bool ToolsAddCongregation(IToolsLibraryPtr& library, const CString& name, ToolsLib::CongregationPtr& congregation)
{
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
    if (!library) {
        return false;
    }
    bool saved = false;
    ThrowIfFailed(library->SaveCongregationDatabase(&saved));
    return saved;
}

bool ToolsSpeakerExists(IToolsLibraryPtr& library, const CString& congregation, const CString& speaker)
{
    if (!library) {
        return false;
    }
    bool exists = false;
    ThrowIfFailed(library->SpeakerExists(congregation, speaker, &exists));
    return exists;
}

bool ToolsAddSpeaker(IToolsLibraryPtr& library, const CString& congregation, const CString& speaker,
                     ToolsLib::SpeakerPtr& object)
{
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
    return object ? object->GetSpeakerCount() : 0;
}

void ToolsGetMeetingTimes(IToolsLibraryPtr& library, COleDateTime& midweek, COleDateTime& weekend)
{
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
    if (object) {
        midweek = COleDateTime(object->GetMidweekMeetingTime().m_dt);
        weekend = COleDateTime(object->GetWeekendMeetingTime().m_dt);
    }
}

void ToolsGetMeetingDays(IToolsLibraryPtr& library, int& midweekDay, int& weekendDay)
{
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
    if (!library) {
        return false;
    }
    bool has = false;
    ThrowIfFailed(library->SpeakerHasTalk(name, number, &has));
    return has;
}

void ToolsGetSpeakerTalk(IToolsLibraryPtr& library, int number, const CString& firstName, const CString& secondName,
                         ToolsLib::TalkInfoPtr& talk)
{
    if (!library) {
        return;
    }
    talk.reset();
    ThrowIfFailed(library->GetSpeakerTalk(firstName, number, secondName, talk));
}

int ToolsGetHistoryYear(IToolsLibraryPtr& library, const CString& path)
{
    int year = GetClock().Now().GetYear();
    if (!library) {
        return year;
    }
    ThrowIfFailed(library->GetHistoryYear(path, &year));
    return year;
}

bool ToolsExportCongregations(IToolsLibraryPtr& library, const CString& path, const std::vector<CString>& names)
{
    if (!library) {
        return false;
    }
    (void)gsl::narrow<int>(names.size());
    bool exported = false;
    ThrowIfFailed(library->ExportCongregations(path, names, &exported));
    return exported;
}

// --- Reports and protected texts -------------------------------------------------------------------

bool ToolsTransformXml(IToolsLibraryPtr& library, const CString& xmlPath, const CString& xslPath,
                       const CString& htmlPath)
{
    if (!library) {
        return false;
    }
    bool ok = false;
    ThrowIfFailed(library->TransformXml(xmlPath, xslPath, htmlPath, &ok));
    return ok;
}

CString ToolsCryptText(IToolsLibraryPtr& library, const CString& text, bool encrypt, bool* succeeded)
{
    CString result;
    if (succeeded) {
        *succeeded = false;
    }
    if (!library) {
        return result;
    }
    CString answer;
    bool ok = false;
    ThrowIfFailed(library->CryptText(text, answer, encrypt, &ok));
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
    if (text.IsEmpty() || !library) {
        return result;
    }
    CString answer;
    bool ok = false;
    ThrowIfFailed(library->GetTalksDatabasePassword(text, answer, false, &ok));
    if (ok) {
        result = answer;
    }
    return result;
}
