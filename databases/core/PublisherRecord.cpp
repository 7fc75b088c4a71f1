/*
 * Turns a stored publisher into form values and back, and carries out the add, rename and delete
 * steps around that. Reading clips the stored unavailable ranges to a window of yyyymmdd keys and
 * turns them into single days; writing joins the days into ranges again and adds what lies outside
 * the window, so both calls need the same window. Applying a form checks the name first, changes
 * the loaded library next, saves, and only then carries a rename into the histories and other
 * places that hold names. A failed save makes the library read its publishers again, and the
 * caller gets an outcome with an error text.
 */
#include "databases/core/PublisherRecord.h"

#include "services/HalvornApp.h"
#include "services/PublisherRenames.h"
#include "services/SettingsRecords.h"

#include "platform/com/ComError.h"
#include "platform/profile/ProfileApp.h"
#include "services/DataFolders.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "toolslib/ToolsLibrary.h"

#include <QDate>

#include <algorithm>

namespace {

// The position in this array is the combo index, and kExcludeCodes below uses the same positions,
// so the two must be reordered together.
constexpr UINT kExcludeLabelIds[4] = {46876, 46877, 46878, 46879};
constexpr int kExcludeCodes[4] = {ExcludeFromNone, ExcludeFromAllMeetings, ExcludeFromMidweek, ExcludeFromWeekend};

// Splits a yyyymmdd key by division: 20250307 gives 2025, then 202503 % 100 = 3, then 7. A key
// that is no real day, such as 20250231, gives an invalid QDate.
QDate PublisherDateOfKey(int key)
{
    return QDate(key / 10000, (key / 100) % 100, key % 100);
}

// The reverse of PublisherDateOfKey: (2025 * 100 + 3) * 100 + 7 = 20250307. Because year, month
// and day stand in falling weight, keys sort in date order, which MergeUnavailableDays relies on
// when it walks its map.
int PublisherKeyOfDate(const QDate& date)
{
    return (date.year() * 100 + date.month()) * 100 + date.day();
}

COleDateTime PublisherOleOfDate(const QDate& date)
{
    return COleDateTime(date.year(), date.month(), date.day(), 0, 0, 0);
}

}  // namespace

int ExcludeFromCode(int index)
{
    return index >= 0 && index < 4 ? kExcludeCodes[index] : ExcludeFromNone;
}

// The codes have a gap, so the index is searched for and not calculated: code 4 is found at index
// 3, while 3 matches nothing and ends as index 0.
int ExcludeFromIndex(int code)
{
    for (int i = 0; i < 4; ++i) {
        if (kExcludeCodes[i] == code)
            return i;
    }
    return 0;
}

CStringArray LoadExcludeFromLabels()
{
    CStringArray labels;
    for (UINT id : kExcludeLabelIds)
        labels.Add(LoadText(id));
    return labels;
}

int ExcludeFromCodeOfText(const CStringArray& labels, const CString& text)
{
    // The second bound keeps a label list longer than four from reading past kExcludeCodes. If two
    // labels have the same text, the lower index wins.
    for (int i = 0; i < labels.GetSize() && i < 4; ++i) {
        if (labels[i] == text)
            return kExcludeCodes[i];
    }
    return ExcludeFromNone;
}

const std::vector<BuiltInAssignmentKind>& BuiltInAssignmentKinds()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. The order here decides the row order; the flag values play no part in it.
    static const std::vector<BuiltInAssignmentKind> kinds = {
        {PAF_Sound, 46850},
        {PAF_Platform, 46851},
        {PAF_Microphone, 46852},
        {PAF_Attendant, 46853},
        {PAF_CBSConductor, 46854},
        {PAF_CBSReader, 46855},
        {PAF_MidweekChairman, 46856},
        {PAF_MidweekPrayer, 46857},
        {PAF_StudentBibleReading, 46858},
        {PAF_StudentDiscussion, 46859},
        {PAF_StudentTalk, 46860},
        {PAF_Demonstrations, 46861},
        {PAF_Assistant, 46862},
        {PAF_Host, 46863},
        {PAF_CoHost, 46864},
        {PAF_Treasures, 46865},
        {PAF_Gems, 46866},
        {PAF_Living, 46867},
        {PAF_ZoomAttendant, 46868},
        {PAF_AuxiliaryCounsellor, 46869},
        {PAF_WeekendChairman, 46870},
        {PAF_WeekendPrayer, 46871},
        {PAF_Interpreter, 46872},
        {PAF_WatchtowerConductor, 46873},
        {PAF_WatchtowerReader, 46874},
        {PAF_BibleVersesReader, 46875},
    };
    return kinds;
}

std::vector<AssignmentRow> LoadCustomAssignmentKinds(CWinAppProfile& profile)
{
    std::vector<AssignmentRow> rows;
    // The count comes from the profile, which anyone can edit: keep it to what a list can show.
    const int count = std::clamp(profile.GetProfileInt(u"", u"NumCustomAssignments", 0), 0, 1000);
    // The loop number becomes part of the key, so skipping a deleted kind leaves a gap: with a
    // count of 3 and Custom1 deleted, the rows carry 0 and 2. Renumbering them would tie stored
    // assignments to the wrong kind.
    for (int n = 0; n < count; ++n) {
        CString key;
        key.Format(u"Custom%d", n);
        CString section;
        section.Format(u"Brothers %s", key.GetString());
        // The key is also the default text, so a kind without a stored description is listed as,
        // for example, "Custom3".
        const CString description = profile.GetProfileString(section, u"Description", key);
        if (description == CString(u"*** DELETED ***"))
            continue;
        rows.push_back({AssignmentKey{PAF_Custom, n}, description});
    }
    return rows;
}

std::vector<AssignmentRow> BuildAssignmentRows(CWinAppProfile& profile)
{
    std::vector<AssignmentRow> rows;
    for (const BuiltInAssignmentKind& kind : BuiltInAssignmentKinds())
        rows.push_back({AssignmentKey{kind.flag, -1}, LoadText(kind.stringId)});
    // The temporary vector lives until the loop ends, so its rows can be moved out instead of
    // copied.
    for (AssignmentRow& row : LoadCustomAssignmentKinds(profile))
        rows.push_back(std::move(row));
    return rows;
}

bool PublisherFilter::IsEmpty() const
{
    return !brother && !sister && std::none_of(std::begin(serving), std::end(serving), [](bool b) { return b; })
           && std::none_of(std::begin(appointed), std::end(appointed), [](bool b) { return b; });
}

bool PublisherFilter::Passes(int gender, int servingAs, int appointment) const
{
    // Without this early exit an unchecked filter would reject everybody, since none of the tests
    // below could match.
    if (IsEmpty())
        return true;
    if ((brother && gender == 0) || (sister && gender == 1))
        return true;
    // The groups are alternatives, not joint conditions: with sister and serving[2] checked, a
    // publisher with gender 0 and servingAs 2 still passes here. The range checks protect the
    // array, and a value outside it matches no item.
    if (servingAs >= 0 && servingAs < 4 && serving[servingAs])
        return true;
    return appointment >= 0 && appointment < 3 && appointed[appointment];
}

std::vector<int> AvailabilityDateKeys(const COleDateTime& today)
{
    std::vector<int> keys;
    // An invalid start date gives an empty list, so callers must not assume that a first and last
    // key exist.
    const QDate first = today.ToQDate();
    if (!first.isValid())
        return keys;
    keys.reserve(366);
    // Both ends count, which makes 366 entries. The steps are made on the date and not on the key,
    // because 20250131 must be followed by 20250201.
    for (int i = 0; i <= 365; ++i)
        keys.push_back(PublisherKeyOfDate(first.addDays(i)));
    return keys;
}

CString AvailabilityDateFormat()
{
    // Without the application object the settings are not loaded, and the empty result stands for
    // the short date.
    if (!AfxGetHalvornApp())
        return CString();
    CGeneralSettings settings;
    settings.LoadScheduleTypeSettings();
    return settings.m_bUseCustomDate ? settings.m_strCustomDateFormat : CString();
}

// Replaces the contents of days. Each stored range is cut to the window and then walked day by
// day; ranges that overlap meet on the same key and leave one entry.
void ReadUnavailableDays(const std::vector<ToolsLib::DateRange>& stored, int firstKey, int lastKey,
                         std::map<int, COleDateTime>& days)
{
    days.clear();
    const QDate windowFirst = PublisherDateOfKey(firstKey);
    const QDate windowLast = PublisherDateOfKey(lastKey);
    for (const ToolsLib::DateRange& range : stored) {
        if (range.from.GetStatus() != COleDateTime::valid)
            continue;
        // With a window from 10 March, a stored range of 8 to 12 March starts at the 10th and
        // gives three days. A range that lies wholly outside the window ends before it starts, so
        // the loop below does not run.
        QDate day = std::max(range.from.ToQDate(), windowFirst);
        // A range with no valid end counts as the single day it starts on.
        const QDate to = range.to.GetStatus() == COleDateTime::valid ? range.to.ToQDate() : range.from.ToQDate();
        const QDate last = std::min(to, windowLast);
        for (; day.isValid() && day <= last; day = day.addDays(1))
            days[PublisherKeyOfDate(day)] = PublisherOleOfDate(day);
    }
}

// Builds the new list in two passes: first the leftovers of the stored ranges outside the window,
// then the given days inside it. With a window from 10 March, stored 8 to 12 March and days 10 and
// 11, the result is 8 to 9 and 10 to 11. Pieces that touch at the window's edge stay separate
// ranges.
std::vector<ToolsLib::DateRange> MergeUnavailableDays(const std::vector<ToolsLib::DateRange>& stored,
                                                      const std::map<int, COleDateTime>& days, int firstKey,
                                                      int lastKey)
{
    std::vector<ToolsLib::DateRange> result;
    const auto add = [&result](const QDate& from, const QDate& to) {
        result.push_back({PublisherOleOfDate(from), PublisherOleOfDate(to)});
    };
    // What the list does not show stays as it was: the parts of stored ranges outside the window.
    const QDate windowFirst = PublisherDateOfKey(firstKey);
    const QDate windowLast = PublisherDateOfKey(lastKey);
    for (const ToolsLib::DateRange& range : stored) {
        // A range without a first day is no day the list shows: it is kept as it is, not guessed at.
        if (range.from.GetStatus() != COleDateTime::valid) {
            result.push_back(range);
            continue;
        }
        const QDate from = range.from.ToQDate();
        const QDate to = range.to.GetStatus() == COleDateTime::valid ? range.to.ToQDate() : from;
        // The smaller end is taken because the range may be over before the window starts;
        // otherwise it is cut to the day before the window.
        if (from < windowFirst)
            add(from, std::min(to, windowFirst.addDays(-1)));
        // Not an alternative to the test above: a range that spans the whole window leaves a piece
        // on both sides.
        if (to > windowLast)
            add(std::max(from, windowLast.addDays(1)), to);
    }
    // The unchecked days, consecutive ones as one range.
    QDate runStart;
    QDate runEnd;
    // The map hands out its keys in ascending order, so a day can only extend the current run or
    // start a new one. Days 31 January, 1 February and 3 February give one range of two days and
    // one of a single day.
    for (const auto& entry : days) {
        const QDate day = PublisherDateOfKey(entry.first);
        if (!day.isValid())
            continue;
        if (runStart.isValid() && runEnd.addDays(1) == day) {
            runEnd = day;
            continue;
        }
        if (runStart.isValid())
            add(runStart, runEnd);
        runStart = runEnd = day;
    }
    // The loop stores a run only when a later day breaks it, so the last one is added here. With
    // no days runStart is still invalid and nothing is added.
    if (runStart.isValid())
        add(runStart, runEnd);
    return result;
}

void ReadPublisherForm(const ToolsLib::Publisher& publisher, const std::vector<AssignmentRow>& rows, int scheduleType,
                       int firstKey, int lastKey, PublisherForm& form)
{
    form.name = publisher.GetName();
    form.notes = publisher.GetNotes();
    form.gender = publisher.GetGender();
    form.servingAs = publisher.GetServingAs();
    form.appointedAs = publisher.GetAppointment();
    form.congregation = publisher.GetAssignedToCongregation();
    form.foreignGroup = publisher.GetAssignedToForeignGroup();
    form.groupOverseer = publisher.GetGroupOverseer();
    form.groupAssistant = publisher.GetGroupAssistant();
    form.fieldServiceGroup = publisher.GetFieldServiceGroupId();
    const ToolsLib::PublisherAvailabilityPtr availability = publisher.GetAvailability();
    form.midweek = availability->GetMidweek();
    form.weekend = availability->GetWeekend();
    ReadUnavailableDays(availability->GetUnavailableDates(), firstKey, lastKey, form.unavailable);
    form.assignments.clear();
    // Every given row gets an entry, held or not, so that writing the form back can also take an
    // assignment away.
    for (const AssignmentRow& row : rows) {
        PublisherAssignmentValue value;
        value.key = row.key;
        value.held = publisher.HasAssignment(row.key.flag, row.key.custom);
        const int code = publisher.GetAssignmentExclusion(row.key.flag, row.key.custom, scheduleType);
        // Going through the index and back turns a code outside the table into ExcludeFromNone, so
        // the form holds only codes the combo can show. WritePublisherForm applies the same step
        // to what it stores.
        value.exclude = ExcludeFromCode(ExcludeFromIndex(code));
        form.assignments.push_back(value);
    }
}

// Changes only the loaded publisher; the caller has to save the database. Assignment kinds without
// an entry in the form are not touched.
void WritePublisherForm(ToolsLib::Publisher& publisher, const PublisherForm& form, int scheduleType, int firstKey,
                        int lastKey)
{
    publisher.SetName(form.name);
    publisher.SetNotes(form.notes);
    publisher.SetGroupOverseer(form.groupOverseer);
    publisher.SetGroupAssistant(form.groupAssistant);
    publisher.SetGender(form.gender);
    publisher.SetAppointment(form.appointedAs);
    publisher.SetServingAs(form.servingAs);
    publisher.SetAssignedToCongregation(form.congregation);
    publisher.SetAssignedToForeignGroup(form.foreignGroup);

    const ToolsLib::PublisherAvailabilityPtr availability = publisher.GetAvailability();
    availability->SetMidweek(form.midweek);
    availability->SetWeekend(form.weekend);
    // The stored ranges must be fetched before the clearing, because the merge takes the days
    // outside the window from them. In the other order those days would be lost.
    const std::vector<ToolsLib::DateRange> stored = availability->GetUnavailableDates();
    availability->ClearUnavailableDates();
    for (const ToolsLib::DateRange& range : MergeUnavailableDays(stored, form.unavailable, firstKey, lastKey))
        availability->AddUnavailableDates(range.from, range.to);

    for (const PublisherAssignmentValue& value : form.assignments) {
        publisher.SetAssignmentKind(value.key.flag, value.key.custom, value.held);
        // The exclusion is set for this schedule type only, while whether the assignment is held
        // does not depend on a type.
        publisher.SetAssignmentExclusion(value.key.flag, value.key.custom, scheduleType,
                                         ExcludeFromCode(ExcludeFromIndex(value.exclude)));
    }
}

PublisherHistoryFiles DefaultPublisherHistoryFiles()
{
    // The file names are appended without a separator, so the folder text has to end with one.
    const CString data = GetAppDataFolder();
    return {data + u"AssignHistory.XML", data + u"ForeignAssignHistory.XML"};
}

CString ToolsLibraryFailureText(const IToolsLibraryPtr& library)
{
    // The error text belongs to the concrete class, not to the interface, hence the cast. Another
    // implementation, or one with no text, falls through to the log file's name, and a null
    // library gives an empty string.
    if (const auto* tools = dynamic_cast<const ToolsLib::CToolsLibrary*>(library.get())) {
        if (!tools->GetLastErrorText().IsEmpty())
            return tools->GetLastErrorText();
    }
    return library ? library->GetLogFile() : CString();
}

void ToolsClearLastError(const IToolsLibraryPtr& library)
{
    if (auto* tools = dynamic_cast<ToolsLib::CToolsLibrary*>(library.get()))
        tools->ClearLastErrorText();
}

CString ToolsLibraryErrorText(const _com_error& error, const IToolsLibraryPtr& library)
{
    return error.ErrorMessage() + u"\n\n" + ToolsLibraryFailureText(library);
}

namespace {

// Compares without regard to case and hands back the list's own spelling of the first match
// through found.
bool IsListedName(const CStringArray& names, const CString& name, CString* found = nullptr)
{
    for (int i = 0; i < names.GetSize(); ++i) {
        if (names[i].CompareNoCase(name) == 0) {
            if (found)
                *found = names[i];
            return true;
        }
    }
    return false;
}

// Saves the database; on failure the library goes back to the file, so that nothing half
// stored is saved later by another screen.
bool SavePublisherChanges(IToolsLibraryPtr& library, CString& error)
{
    bool saved = false;
    HRESULT hr = E_FAIL;
    try {
        hr = library->SavePublisherDatabase(&saved);
    } catch (const _com_error& e) {
        hr = e.Error();
    }
    // Both signals are needed: the call can succeed and still report through the flag that nothing
    // was saved. An exception is turned into a failing result above, so it takes the same path.
    if (SUCCEEDED(hr) && saved)
        return true;
    // The reason is fetched before the refresh, since that is another library call and could
    // replace it.
    error = ToolsLibraryFailureText(library);
    bool reread = false;
    library->RefreshPublishers(&reread);
    return false;
}

}  // namespace

// Refusals for an empty or duplicate name come before the library is changed. After that the
// publisher is added if needed, looked up, filled and saved, and a rename is spread last. Stored
// is the default outcome, so just the other endings set one.
PublisherApplyResult ApplyPublisherChanges(IToolsLibraryPtr& library, const PublisherApplyRequest& request)
{
    PublisherApplyResult result;
    const PublisherForm& form = request.form;
    if (form.name.IsEmpty()) {
        result.outcome = PublisherApplyOutcome::EmptyName;
        return result;
    }
    bool rename = false;
    CString listed;
    if (IsListedName(request.listedNames, form.name, &listed)) {
        // A listed name is acceptable only when it is the edited publisher's own. Changing "anna"
        // to "Anna" therefore passes and does not count as a rename, while typing another listed
        // name is a duplicate.
        if (request.adding || listed.CompareNoCase(request.selectedName) != 0) {
            result.outcome = PublisherApplyOutcome::Duplicate;
            return result;
        }
    } else {
        rename = !request.adding;
    }
    // A publisher the filters hide must not be overwritten or merged with.
    if ((request.adding || rename) && ToolsPublisherExists(library, form.name)) {
        result.outcome = PublisherApplyOutcome::Duplicate;
        return result;
    }
    if (!library) {
        result.outcome = PublisherApplyOutcome::NotFound;
        return result;
    }
    if (request.adding) {
        try {
            // Creates the record with start values only; the lookup and WritePublisherForm below
            // then fill it in just as they do for an existing publisher.
            ToolsAddPublisher(library, form.name, CString(), 0, 0, 1, false, true, true);
        } catch (const _com_error&) {
            result.outcome = PublisherApplyOutcome::SaveFailed;
            result.error = ToolsLibraryFailureText(library);
            bool reread = false;
            library->RefreshPublishers(&reread);
            return result;
        }
    }
    ToolsLib::PublisherPtr publisher;
    // When editing, the search uses the old name, because the new one is not written until
    // WritePublisherForm runs.
    if (!ToolsFindPublisher(library, request.adding ? form.name : request.selectedName, publisher) || !publisher) {
        result.outcome = PublisherApplyOutcome::NotFound;
        return result;
    }
    WritePublisherForm(*publisher, form, request.scheduleType, request.firstKey, request.lastKey);
    if (rename) {
        bool renamed = false;
        ThrowIfFailed(library->RenamePublisherReferences(request.selectedName, form.name, &renamed));
    }
    if (!SavePublisherChanges(library, result.error)) {
        result.outcome = PublisherApplyOutcome::SaveFailed;
        return result;
    }
    // The database is already saved here, so failures no longer change the outcome; they are
    // gathered in ok and end as a warning text. Doing this before the save could leave histories
    // with a name the database does not have.
    if (rename) {
        result.renamed = true;
        bool ok = true;
        for (const CString& path : {request.histories.congregation, request.histories.foreignGroup}) {
            try {
                // The call stands before "&& ok" so that it runs even after an earlier step
                // failed. The other order would skip the remaining places after the first failure.
                ok = ToolsRenameInHistory(library, path, request.selectedName, form.name) && ok;
            } catch (const _com_error&) {
                ok = false;
            }
        }
        try {
            ok = ToolsRenameInGroups(library, request.selectedName, form.name) && ok;
        } catch (const _com_error&) {
            ok = false;
        }
        // The duty rota's rotation reads the duty history by name.
        bool dutyRenamed = false;
        ok = SUCCEEDED(library->RenameInDutyHistory(request.selectedName, form.name, &dutyRenamed)) && dutyRenamed && ok;
        // The Memorial and Bethel talk details of the special events name publishers too.
        if (CHalvornApp* app = AfxGetHalvornApp())
            ok = app->RenameInSpecialEvents(request.selectedName, form.name) && ok;
        // Schedule files that are not open follow the rename when they are opened next.
        ok = RecordPublisherRename(request.selectedName, form.name) && ok;
        if (!ok)
            result.error = ToolsLibraryFailureText(library);
    }
    return result;
}

PublisherDeleteResult DeletePublisherEverywhere(IToolsLibraryPtr& library, const CString& name,
                                                const PublisherHistoryFiles& histories)
{
    PublisherDeleteResult result;
    // If the publisher cannot be removed, nothing else is touched: groups and histories still have
    // the name.
    if (!ToolsDeletePublisher(library, name)) {
        result.outcome = PublisherDeleteOutcome::NotDeleted;
        return result;
    }
    ToolsRemoveFromGroups(library, name);
    // Saved before the histories are marked: a failed save must not leave a stored publisher
    // whose entries already read as deleted.
    if (!SavePublisherChanges(library, result.error)) {
        result.outcome = PublisherDeleteOutcome::SaveFailed;
        return result;
    }
    bool marked = true;
    // Past entries are kept under the deleted marker rather than removed. A failure in one file
    // does not stop the other, and the outcome stays Deleted with error filled in as a warning.
    for (const CString& path : {histories.congregation, histories.foreignGroup}) {
        try {
            marked = ToolsRenameInHistory(library, path, name, CString(kDeletedPublisherName)) && marked;
        } catch (const _com_error&) {
            marked = false;
        }
    }
    if (!marked)
        result.error = ToolsLibraryFailureText(library);
    return result;
}
