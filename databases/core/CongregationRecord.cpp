/*
 * Moves a congregation's data between the tools library and a plain form, and carries out apply,
 * delete and speaker moves on the library. Reading replaces invalid times and days with defaults,
 * so the form holds values the dialogs can show. ApplyCongregation finds, adds or renames the
 * congregation, writes the form into it, saves, and only then touches the history files. Failed
 * library calls raise _com_error, except during the save, where TrySaveCongregationDatabase turns
 * them into false.
 */
#include "databases/core/CongregationRecord.h"

#include "platform/com/ComError.h"
#include "services/ToolsAccess.h"

#include <algorithm>

// 30 December 1899 is day zero of the OLE date, so the value is just the fraction of a day: 18:00
// is 0.75. With the same day in all of them, two meeting times compare by time alone.
COleDateTime MeetingTime(int hour, int minute)
{
    return COleDateTime(1899, 12, 30, hour, minute, 0);
}

// Seconds are dropped: 18:30:45 on any date becomes 18:30:00. The fallback is returned as given,
// so it should already be a meeting time.
COleDateTime ToMeetingTime(const COleDateTime& value, const COleDateTime& fallback)
{
    if (value.GetStatus() != COleDateTime::valid)
        return fallback;
    return MeetingTime(value.GetHour(), value.GetMinute());
}

int MeetingDayOfDate(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return -1;
    return date.GetDayOfWeek() - 1;
}

// The fallback itself is not checked. The -1 that MeetingDayOfDate gives for an invalid date ends
// up as the fallback here.
int CheckedMeetingDay(int day, int fallback)
{
    return day >= 0 && day <= 6 ? day : fallback;
}

namespace {

COleDateTime TimeChangesFirstOfYear()
{
    return COleDateTime(COleDateTime::GetCurrentTime().GetYear(), 1, 1, 0, 0, 0);
}

}  // namespace

MeetingTimeChanges::MeetingTimeChanges()
    : m_dtCurrentMeetingTime(MeetingTime(10, 0)),
      m_dtValidFrom(TimeChangesFirstOfYear()),
      m_dtNewMeetingTime{MeetingTime(10, 0), MeetingTime(14, 0), MeetingTime(18, 0), MeetingTime(20, 0),
                         MeetingTime(10, 0)}
{
    // Index 11 stands for 12 months, so the five rows start out a year apart.
    m_nMonthsIndex.fill(11);
}

// The clamp keeps the result at 2 to 5 even for a bad index, which matches the five array rows.
// Index 1 gives 3 changes.
int TimeChangesInUse(const MeetingTimeChanges& changes)
{
    return changes.m_nNoChanges ? 0 : std::clamp(changes.m_nNumberIndex, 0, 3) + 2;
}

// Rows count from 1, unlike the arrays. With "no changes" the count is 0, so no row passes; with
// three changes in use, rows 1 to 3 do.
bool IsTimeChangeRowEnabled(const MeetingTimeChanges& changes, int row)
{
    return row >= 1 && row <= TimeChangesInUse(changes);
}

void ReadMeetingTimeChanges(const ToolsLib::TimeChanges& stored, const COleDateTime& weekendTime,
                            MeetingTimeChanges& changes)
{
    changes.m_dtCurrentMeetingTime = ToMeetingTime(stored.GetCurrentMeetingTime(), MeetingTime(10, 0));
    changes.m_dtValidFrom = stored.GetValidFrom();
    changes.m_nNoChanges = stored.GetNoChanges() ? 1 : 0;
    // The changes are dated from this day when stored: without a day they could not be stored.
    if (changes.m_nNoChanges || changes.m_dtValidFrom.GetStatus() != COleDateTime::valid) {
        // The number index and the rows are left as they were, so the form keeps the ones last
        // shown. An invalid date alone does not set m_nNoChanges.
        changes.m_dtValidFrom = TimeChangesFirstOfYear();
        changes.m_dtCurrentMeetingTime = weekendTime;
        return;
    }
    // The dialog shows two to five changes; a stored count outside that is shown as the nearest.
    changes.m_nNumberIndex = std::clamp(stored.GetCount() - 2, 0, 3);
    // Reads no further than the arrays reach. With a single stored change the dialog still shows
    // two, and the second row keeps its earlier values.
    for (int i = 0; i < std::min(stored.GetCount(), 5); ++i) {
        int months = 12;
        COleDateTime time;
        stored.GetChange(i, months, time);
        // Months are held to 1 to 36 before becoming an index: 0 gives index 0, 12 gives 11 and 40
        // gives 35.
        changes.m_nMonthsIndex[static_cast<size_t>(i)] = std::clamp(months, 1, 36) - 1;
        changes.m_dtNewMeetingTime[static_cast<size_t>(i)] =
            ToMeetingTime(time, changes.m_dtNewMeetingTime[static_cast<size_t>(i)]);
    }
}

void WriteMeetingTimeChanges(const MeetingTimeChanges& changes, ToolsLib::TimeChanges& stored)
{
    stored.SetCurrentMeetingTime(changes.m_dtCurrentMeetingTime);
    stored.SetValidFrom(changes.m_dtValidFrom);
    stored.SetNoChanges(changes.m_nNoChanges != 0);
    // The old rows go first, so that the record ends up with just the rows in use and not the
    // former ones as well.
    stored.Clear();
    const int count = std::clamp(changes.m_nNumberIndex, 0, 3) + 2;
    // The index turns back into months here: index 11 is stored as 12.
    for (int i = 0; i < count; ++i)
        stored.AddChange(changes.m_nMonthsIndex[static_cast<size_t>(i)] + 1,
                         changes.m_dtNewMeetingTime[static_cast<size_t>(i)]);
}

// Slot 0 holds the notes, which have their own accessor, so slots 1 to 5 match the library's memo
// numbers. WriteMemoTexts has to keep the same layout.
void ReadMemoTexts(const ToolsLib::Memos& memos, MemoTexts& texts)
{
    texts[0] = memos.GetNotes();
    for (int i = 1; i <= 5; ++i)
        texts[static_cast<size_t>(i)] = memos.GetMemo(i);
}

void WriteMemoTexts(const MemoTexts& texts, ToolsLib::Memos& memos)
{
    memos.SetNotes(texts[0]);
    for (int i = 1; i <= 5; ++i)
        memos.SetMemo(i, texts[static_cast<size_t>(i)]);
}

// A congregation not invited yet holds the library's "never" (its zero date), not today.
CongregationForm::CongregationForm()
    : lastInvited(1899, 12, 30, 0, 0, 0), midweekTime(MeetingTime(19, 0)), weekendTime(MeetingTime(10, 0))
{
}

// The days and timeChanges are deliberately not touched here; code that needs them at their
// defaults must build a new CongregationForm.
void ClearCongregationForm(CongregationForm& form)
{
    form.local = false;
    form.name.Empty();
    form.talkCoordinator.Empty();
    form.link.Empty();
    form.locationMap.Empty();
    form.congregationMemos = MemoTexts{};
    form.coordinatorMemos = MemoTexts{};
    form.midweekTime = MeetingTime(19, 0);
    form.weekendTime = MeetingTime(10, 0);
    form.lastInvited = COleDateTime(1899, 12, 30, 0, 0, 0);
}

// The name is not read, so the caller has to set form.name. Where the library returns no memos,
// coordinator or time changes, the form keeps its earlier content; clear it first if that belongs
// to another congregation.
void ReadCongregationForm(const ToolsLib::Congregation& congregation, CongregationForm& form)
{
    form.local = congregation.GetLocal();
    form.weekendTime = ToMeetingTime(congregation.GetWeekendMeetingTime(), MeetingTime(10, 0));
    form.lastInvited = congregation.GetLastInvited();
    form.locationMap = congregation.GetLocationMap();
    form.link = congregation.GetLink();
    form.weekendDay = CheckedMeetingDay(congregation.GetWeekendMeetingDay(), 0);
    form.midweekDay = CheckedMeetingDay(congregation.GetMidweekMeetingDay(), 4);
    form.midweekTime = ToMeetingTime(congregation.GetMidweekMeetingTime(), MeetingTime(19, 0));
    if (const ToolsLib::MemosPtr memos = congregation.GetMemos())
        ReadMemoTexts(*memos, form.congregationMemos);
    if (const ToolsLib::TalkCoordinatorPtr coordinator = congregation.GetTalkCoordinator()) {
        form.talkCoordinator = coordinator->GetName();
        if (const ToolsLib::MemosPtr memos = coordinator->GetMemos())
            ReadMemoTexts(*memos, form.coordinatorMemos);
    }
    // Needs form.weekendTime to be read already: it becomes the current meeting time when there
    // are no changes.
    if (const ToolsLib::TimeChangesPtr changes = congregation.GetTimeChanges())
        ReadMeetingTimeChanges(*changes, form.weekendTime, form.timeChanges);
}

// Parts the congregation does not have are skipped, not created. The days are checked again
// because the form's fields can be set to anything.
void WriteCongregationForm(const CongregationForm& form, ToolsLib::Congregation& congregation)
{
    congregation.SetName(form.name);
    congregation.SetLocal(form.local);
    congregation.SetWeekendMeetingTime(form.weekendTime);
    congregation.SetLastInvited(form.lastInvited);
    congregation.SetLocationMap(form.locationMap);
    congregation.SetLink(form.link);
    congregation.SetWeekendMeetingDay(CheckedMeetingDay(form.weekendDay, 0));
    congregation.SetMidweekMeetingDay(CheckedMeetingDay(form.midweekDay, 4));
    congregation.SetMidweekMeetingTime(form.midweekTime);
    if (const ToolsLib::MemosPtr memos = congregation.GetMemos())
        WriteMemoTexts(form.congregationMemos, *memos);
    if (const ToolsLib::TalkCoordinatorPtr coordinator = congregation.GetTalkCoordinator()) {
        coordinator->SetName(form.talkCoordinator);
        if (const ToolsLib::MemosPtr memos = coordinator->GetMemos())
            WriteMemoTexts(form.coordinatorMemos, *memos);
    }
    if (const ToolsLib::TimeChangesPtr changes = congregation.GetTimeChanges())
        WriteMeetingTimeChanges(form.timeChanges, *changes);
}

CongregationApplyResult ApplyCongregation(IToolsLibraryPtr& library, const CongregationForm& form,
                                          const CString& loadedName, bool adding,
                                          const PublisherHistoryFiles& histories)
{
    CongregationApplyResult result;
    if (form.name.IsEmpty()) {
        result.outcome = CongregationApplyOutcome::EmptyName;
        return result;
    }
    ToolsLib::IToolsLibrary& tools = ToolsInstance(library);
    ToolsLib::CongregationPtr congregation;
    // A loaded congregation that has since vanished is added anew under the form's name, so the
    // user's entries are not lost.
    if (adding || loadedName.IsEmpty() || !ToolsCongregationExists(library, loadedName)) {
        if (ToolsCongregationExists(library, form.name)) {
            result.outcome = CongregationApplyOutcome::Duplicate;
            return result;
        }
        if (!ToolsAddCongregation(library, form.name, congregation) || !congregation) {
            result.outcome = CongregationApplyOutcome::AddFailed;
            return result;
        }
        result.added = true;
    } else {
        if (form.name != loadedName) {
            // Checked before the rename, so a name already in use leaves the library unchanged.
            if (ToolsCongregationExists(library, form.name)) {
                result.outcome = CongregationApplyOutcome::Duplicate;
                return result;
            }
            bool renamed = false;
            ThrowIfFailed(tools.RenameCongregation(loadedName, form.name, &renamed));
            result.renamed = renamed;
        }
        // Looked up by the new name: if the library reported no error but did not rename, nothing
        // is found and the outcome is NotFound.
        ThrowIfFailed(tools.GetCongregation(form.name, congregation));
        if (!congregation) {
            result.outcome = CongregationApplyOutcome::NotFound;
            return result;
        }
    }
    WriteCongregationForm(form, *congregation);
    // The histories follow only a name the database has kept: a failed save leaves them, and the
    // library's name, as the file on disk has them.
    if (!TrySaveCongregationDatabase(library)) {
        result.outcome = CongregationApplyOutcome::SaveFailed;
        if (result.renamed) {
            bool back = false;
            // The name goes back in memory too; otherwise the next apply would look for loadedName
            // in vain and take the congregation for a new one.
            ThrowIfFailed(tools.RenameCongregation(form.name, loadedName, &back));
            result.renamed = false;
        }
        return result;
    }
    if (result.renamed) {
        const std::vector<CString> elements{CString(u"PublicTalkCongregation"), CString(u"Congregation")};
        // Both files are tried even if the first fails, and an empty path is skipped. A failure
        // sets only historyFailed; the outcome stays Stored, since the database is already saved.
        for (const CString& path : {histories.congregation, histories.foreignGroup}) {
            if (!path.IsEmpty() && !ToolsUpdateHistoryNames(library, path, elements, loadedName, form.name))
                result.historyFailed = true;
        }
    }
    return result;
}

// Only _com_error is caught; other exceptions pass through to the caller.
bool TrySaveCongregationDatabase(IToolsLibraryPtr& library)
{
    try {
        return ToolsSaveCongregationDatabase(library);
    } catch (const _com_error&) {
        return false;
    }
}

// A failing delete raises _com_error before anything is saved; the return value reports the save
// alone.
bool DeleteCongregationAndSave(IToolsLibraryPtr& library, const CString& name)
{
    bool deleted = false;
    ThrowIfFailed(ToolsInstance(library).DeleteCongregation(name, &deleted));
    return TrySaveCongregationDatabase(library);
}

bool DeleteSpeakerAndSave(IToolsLibraryPtr& library, const CString& congregation, const CString& speaker)
{
    ToolsDeleteSpeaker(library, congregation, speaker);
    return TrySaveCongregationDatabase(library);
}

SpeakerMoveOutcome MoveSpeakerToCongregation(IToolsLibraryPtr& library, const CString& speaker,
                                             const CString& from, const CString& to)
{
    ToolsLib::IToolsLibrary& tools = ToolsInstance(library);
    ToolsLib::CongregationPtr source;
    ToolsLib::CongregationPtr target;
    ThrowIfFailed(tools.GetCongregation(from, source));
    ThrowIfFailed(tools.GetCongregation(to, target));
    const ToolsLib::SpeakerPtr moved = source ? source->FindSpeaker(speaker) : nullptr;
    // The same congregation as source and target is caught here; otherwise the speaker would be
    // found in the target and reported as NameTaken.
    if (!moved || !target || source == target)
        return SpeakerMoveOutcome::NotFound;
    if (target->FindSpeaker(speaker))
        return SpeakerMoveOutcome::NameTaken;
    // Appended before it is deleted, so the speaker is never missing from both congregations.
    target->AppendSpeaker(moved);
    source->DeleteSpeaker(speaker);
    if (!TrySaveCongregationDatabase(library))
        return SpeakerMoveOutcome::SaveFailed;
    return SpeakerMoveOutcome::Moved;
}

// Unapplied changes lock the lists and their commands, so the selection cannot move away from the
// edited congregation until they are applied or cancelled. The local state does not depend on
// modified.
CongregationManagerStates GetCongregationManagerStates(bool modified, bool congregationSelected,
                                                       bool speakerSelected, bool shownIsLocal,
                                                       const CString& localCongregation)
{
    CongregationManagerStates states;
    states.applyAndCancel = modified;
    states.congregationList = !modified;
    states.congregationDelete = congregationSelected && !modified;
    states.speakerList = congregationSelected && !modified;
    states.speakerCommands = speakerSelected && !modified;
    states.local = shownIsLocal || localCongregation.IsEmpty();
    return states;
}

// Repeated calls do no harm: a title already ending in "*" gets no second one. Clearing removes
// all trailing asterisks, so a title must not end in one of its own.
CString MarkTitleModified(const CString& title, bool modified)
{
    CString result = title;
    if (modified) {
        if (result.Right(1) != u"*")
            result += u"*";
    } else {
        result.TrimRight(u'*');
    }
    return result;
}
