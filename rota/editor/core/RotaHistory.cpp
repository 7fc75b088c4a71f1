/*
 * Passes the rota's duties to the tools library's history and carries publisher renames into the
 * grid. GetDutyReference turns a column into an index and its type, and CollectDutyHistoryRows
 * uses it to gather one record per dated row with names. UpdateDutyAssignHistory sends these in a
 * fixed order: open, read, clear the range, add, save. When an earlier step fails, the save is not
 * reached.
 */
#include "rota/editor/core/RotaHistory.h"

#include "databases/core/PublisherRecord.h"
#include "platform/com/ComError.h"
#include "rota/editor/core/DutyRota.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"

#include <QFileInfo>

// Type 0 carries the column id, 1 the built-in index and 2 the type's nId. A custom column's id
// depends on the type's position in the rota's list, so the nId stands in for it. On false, out
// keeps its old value.
bool GetDutyReference(const CDutyRota& rota, int col, DutyReference& out)
{
    const int id = rota.GetColumnAssignment(col);
    if (id >= AssignSound1 && id < AssignCustomBase) {
        out = {id, 0};
        return true;
    }
    const DutyRotaAssignmentType* type = AssignmentTypeOf(rota, id);
    if (!type)
        return false;
    out = type->bBuiltIn ? DutyReference{type->nBuiltInIndex, 1} : DutyReference{type->nId, 2};
    return true;
}

const char* DutyReferenceTypeName(int indexType)
{
    switch (indexType) {
    case 1: return "CustomFixed";
    case 2: return "Custom";
    default: return "Fixed";
    }
}

int HistoryMeetingKind(int rowKind)
{
    if (rowKind == RowWeekendMeeting)
        return 2;
    if (rowKind == RowMidweekMeeting)
        return 1;
    return 0;
}

std::vector<DutyHistoryRow> CollectDutyHistoryRows(const CDutyRota& rota)
{
    std::vector<DutyHistoryRow> rows;
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        // A special event replacing the meeting has one merged cell and nobody on duty.
        if (rota.GetColumnCount() < 2 || rota.IsMergedCell(r, 1))
            continue;
        DutyHistoryRow row;
        for (int c = 1; c < rota.GetColumnCount(); ++c) {
            // A hidden column's names are stale: they are not the rota the user sees.
            if (rota.IsColumnHidden(c))
                continue;
            const CString text = rota.GetItemText(r, c);
            DutyReference reference;
            if (text.IsEmpty() || !GetDutyReference(rota, c, reference))
                continue;
            // The three arrays run in parallel: entry n of each belongs to the same duty, so they
            // are filled together once the tests have passed.
            row.indexes.Add(static_cast<UINT>(reference.index));
            row.indexTypes.Add(static_cast<UINT>(reference.indexType));
            row.names.Add(text);
        }
        if (row.names.GetSize() == 0)
            continue;
        row.date = rota.GetRowDate(r);
        if (row.date.GetStatus() != COleDateTime::valid)
            continue;
        // The key is that of the week's Monday: a Thursday row gets the key of the day three days
        // earlier.
        row.weekKey = DateToWeekKey(GetMondayOfWeek(row.date));
        row.meetingKind = HistoryMeetingKind(rota.GetRowKind(r));
        rows.push_back(std::move(row));
    }
    return rows;
}

bool FollowRecordedRenames(CDutyRota& rota, const std::vector<PublisherRename>& renames,
                           const std::function<bool(const CString&)>& isPublisher)
{
    bool changed = false;
    // A rename is skipped while its old name still belongs to a publisher, since the cell may mean
    // that person. Renames run in the given order, so A to B followed by B to C turns a cell A
    // into C. Without isPublisher none is skipped.
    for (const PublisherRename& rename : renames) {
        if (!isPublisher || isPublisher(rename.oldName))
            continue;
        for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
            if (rota.GetColumnCount() < 2 || rota.IsMergedCell(r, 1))
                continue;
            for (int c = 1; c < rota.GetColumnCount(); ++c) {
                DutyReference reference;
                if (rota.GetItemText(r, c) == rename.oldName && GetDutyReference(rota, c, reference)) {
                    rota.SetItemText(r, c, rename.newName);
                    changed = true;
                }
            }
        }
    }
    return changed;
}

bool UpdateDutyAssignHistory(IToolsLibraryPtr& library, const CDutyRota& rota, int scheduleType, const CString& path,
                             CString* reason)
{
    // The library says why it refused (which file, which line); a stale reason of an earlier
    // failure must not stand for this one.
    const auto refused = [&library, reason] {
        // The result is false in either case, so the callers below return it directly; reason may
        // be null.
        if (reason)
            *reason = ToolsLibraryFailureText(library);
        return false;
    };
    ToolsClearLastError(library);
    if (!ToolsOpenDutyHistory(library, path))
        return refused();
    // The library starts a new history from a file that is not there yet; only an existing one has
    // a range to clear.
    if (!ToolsReadDutyHistory(library))
        return refused();
    if (QFileInfo::exists(path.ToQString())) {
        if (rota.m_dtStart.GetStatus() != COleDateTime::valid || rota.m_dtEnd.GetStatus() != COleDateTime::valid) {
            if (reason)
                *reason = CString(u"The rota has no valid date range.");
            return false;
        }
        // Clearing first removes records of duties the rota no longer holds. A failure here leaves
        // as an exception, not as false with a reason.
        ThrowIfFailed(ToolsInstance(library).ClearDutyHistoryRange(rota.m_dtStart.m_dt, rota.m_dtEnd.m_dt, scheduleType));
    }
    for (DutyHistoryRow& row : CollectDutyHistoryRows(rota))
        if (!ToolsUpdateDutyHistory(library, row.date, row.weekKey, scheduleType, row.meetingKind, row.indexes,
                                    row.indexTypes, row.names))
            return refused();
    return ToolsSaveDutyHistory(library) || refused();
}
