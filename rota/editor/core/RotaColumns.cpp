/*
 * Keeps the rota's column lists in step between profile, document and Columns dialog. Set-up reads
 * the stored lists, or converts the older combined string when none of the three is stored,
 * reconciles them with the shown columns and then moves the grid's columns; it must run while
 * column index and id still agree. Afterwards the display order comes from the grid, and the
 * printed and synchronised lists act as filters over it. The dialog works on row copies, which
 * reach the rota and the profile through ApplyColumnsChoice.
 */
#include "rota/editor/core/RotaColumns.h"

#include "services/HalvornApp.h"
#include "services/Helpers.h"


#include <algorithm>
#include <set>

namespace {

bool Contains(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// The column whose index equals the id is hidden (the columns still stand in id order).
bool IdColumnHidden(const CDutyRota& rota, int id)
{
    // An id outside the grid counts as not hidden, so callers leave it in their lists. Once
    // ApplyColumnOrder has moved columns, the index no longer equals the id and this test would
    // ask about the wrong column.
    return id >= 0 && id < rota.GetColumnCount() && rota.IsColumnHidden(id);
}

bool ProfileHolds(const CString& section, const CString& key)
{
    // A stored size of 0 still counts, so a list saved as empty is told apart from one never
    // saved, which yields the default -1.
    CHalvornApp* app = AfxGetHalvornApp();
    return app && app->GetProfileInt(section, key + u"Size", -1) >= 0;
}

}  // namespace

bool IsColumnListed(const std::vector<int>& list, int assignmentId)
{
    return list.empty() || Contains(list, assignmentId);
}

// --- Profile form ------------------------------------------------------------------------------------

CString ColumnListSection()
{
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->GetScheduleTypeSection(CString(u"Options")) : CString(u"Options");
}

// Unusable data gives an empty list, which the printed and synchronised lists then read as every
// column.
std::vector<int> ReadColumnVector(const CString& section, const CString& key)
{
    const std::vector<BYTE> bytes = GetProfileBinaryVector(section, key);
    CHalvornApp* app = AfxGetHalvornApp();
    const int width = app ? app->GetProfileInt(section, key + u"Width", 1) : 1;
    std::vector<int> ids;
    if (width == 4) {
        if (bytes.size() % 4 != 0)
            return ids;
        for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
            // The low byte comes first: 2C 01 00 00 gives 44 + 256 = 300. Each byte is widened to
            // DWORD before the shift, because shifting a signed int by 24 could overflow for bytes
            // of 0x80 and above.
            const DWORD value = static_cast<DWORD>(bytes[i]) | (static_cast<DWORD>(bytes[i + 1]) << 8)
                                | (static_cast<DWORD>(bytes[i + 2]) << 16) | (static_cast<DWORD>(bytes[i + 3]) << 24);
            ids.push_back(static_cast<int>(value));
        }
        return ids;
    }
    if (width != 1)
        return ids;
    for (BYTE b : bytes)
        ids.push_back(static_cast<int>(b));
    return ids;
}

void WriteColumnVector(const CString& section, const CString& key, const std::vector<int>& ids)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;
    // One id outside 0 to 255 puts the whole list into the wide form: {3, 300} is written as 03 00
    // 00 00 2C 01 00 00. An empty list passes the test and stays narrow. A negative id goes wide
    // too and comes back unchanged through the casts.
    const bool narrow = std::all_of(ids.begin(), ids.end(), [](int id) { return id >= 0 && id <= 0xFF; });
    std::vector<BYTE> bytes;
    for (int id : ids) {
        const DWORD value = static_cast<DWORD>(id);
        bytes.push_back(static_cast<BYTE>(value & 0xFF));
        if (!narrow) {
            bytes.push_back(static_cast<BYTE>((value >> 8) & 0xFF));
            bytes.push_back(static_cast<BYTE>((value >> 16) & 0xFF));
            bytes.push_back(static_cast<BYTE>((value >> 24) & 0xFF));
        }
    }
    WriteProfileBinaryVector(section, key, bytes);
    // The width is written in the narrow case too; otherwise a 4 left from an earlier wide list
    // would make the reader join four single-byte ids into one.
    app->WriteProfileInt(section, key + u"Width", narrow ? 1 : 4);
}

void SaveSortedColumnInfo(const CDutyRota& rota)
{
    WriteColumnVector(ColumnListSection(), CString(kSortedColumnsKey), rota.m_vecSortedColumns);
}
void SavePrintColumnInfo(const CDutyRota& rota)
{
    WriteColumnVector(ColumnListSection(), CString(kPrintColumnsKey), rota.m_vecPrintColumns);
}
void SaveSyncColumnInfo(const CDutyRota& rota)
{
    WriteColumnVector(ColumnListSection(), CString(kSyncColumnsKey), rota.m_vecSyncColumns);
}
void SaveAssignStates(const CDutyRota& rota)
{
    WriteColumnVector(ColumnListSection(), CString(kAssignStatesKey), rota.m_vecAssignStates);
}
void LoadAssignStates(CDutyRota& rota)
{
    rota.m_vecAssignStates = ReadColumnVector(ColumnListSection(), CString(kAssignStatesKey));
}

// --- Older forms -------------------------------------------------------------------------------------

void ConvertOldColumnInfo(CDutyRota& rota, const std::vector<DWORD>& old)
{
    rota.m_vecSortedColumns.clear();
    rota.m_vecPrintColumns.clear();
    rota.m_vecSyncColumns.clear();
    // An entry 0x00020003 is id 3 with state 2 and lands in all three lists; 0x00010003 lands in
    // the display order only.
    for (DWORD value : old) {
        const int id = static_cast<int>(value & 0xFFFF);
        const int state = static_cast<int>(value >> 16);
        rota.m_vecSortedColumns.push_back(id);
        if (state == 2) {
            rota.m_vecPrintColumns.push_back(id);
            rota.m_vecSyncColumns.push_back(id);
        }
    }
    // Listed columns of which none was printed: none, not all.
    if (!old.empty() && rota.m_vecPrintColumns.empty()) {
        rota.m_vecPrintColumns = kNoDutyColumns;
        rota.m_vecSyncColumns = kNoDutyColumns;
    }
}

// Entries look like R3Y or C12N: kind, number, flag. With columns 0 to 4 shown, "R3Y R2N" gives 3
// as printed, 2 as shown only, then 1 and 4 appended as printed. Without any text the shown
// columns come out as printed in id order, the date column included.
std::vector<DWORD> LoadLegacyColumnOrder(const CDutyRota& rota)
{
    std::vector<DWORD> out;
    CHalvornApp* app = AfxGetHalvornApp();
    const CString text = app ? app->GetProfileString(app->GetScheduleTypeSection(CString(u"ExportSettings")),
                                                     u"ColumnOrderData", u"")
                             : CString();
    const auto shown = [&](int c) { return c >= 0 && c < rota.GetColumnCount() && !rota.IsColumnHidden(c); };
    if (text.IsEmpty()) {
        for (int c = 0; c < rota.GetColumnCount(); ++c) {
            if (shown(c))
                out.push_back((2u << 16) | static_cast<DWORD>(c));
        }
        return out;
    }
    std::set<int> remembered;
    for (const QString& token : text.ToQString().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token.size() < 2)
            continue;
        const QChar kind = token.front();
        const QChar flag = token.back();
        // As _wtoi: leading digits, 0 when there are none.
        const QString middle = token.mid(1, token.size() - 2);
        qlonglong number = 0;
        int i = 0;
        bool negative = false;
        if (i < middle.size() && (middle[i] == u'-' || middle[i] == u'+'))
            negative = middle[i++] == u'-';
        // The loop stops once the number reaches 0x7FFFFFFF, so a long run of digits cannot
        // overflow the 64-bit value; such a number then fails the range test below.
        for (; i < middle.size() && middle[i].isDigit() && number < 0x7FFFFFFF; ++i)
            number = number * 10 + middle[i].digitValue();
        if (negative)
            number = -number;
        // A damaged entry is passed over like any other unreadable one.
        if (number < 0 || number > 0xFFFF)
            continue;
        const int value = static_cast<int>(number);
        const DWORD state = flag == u'Y' ? 2u : 1u;
        if (kind == u'R') {
            if (shown(value)) {
                out.push_back((state << 16) | static_cast<DWORD>(value));
                remembered.insert(value);
            }
        } else if (kind == u'C') {
            // A C entry names a type by its nId, whereas the column id is AssignCustomBase plus
            // the type's present position: a match on the third type gives AssignCustomBase + 2.
            // An entry whose type is gone adds nothing.
            for (size_t t = 0; t < rota.m_arrAssignmentTypes.size(); ++t) {
                if (rota.m_arrAssignmentTypes[t].nId != value)
                    continue;
                const int id = AssignCustomBase + static_cast<int>(t);
                if (shown(id)) {
                    out.push_back((state << 16) | static_cast<DWORD>(id));
                    remembered.insert(id);
                }
                break;
            }
        }
    }
    for (int c = 1; c < rota.GetColumnCount(); ++c) {
        if (shown(c) && !remembered.count(c))
            out.push_back((2u << 16) | static_cast<DWORD>(c));
    }
    return out;
}

// --- Set-up ------------------------------------------------------------------------------------------

bool ReconcileColumnVector(const CDutyRota& rota, std::vector<int>& list, bool addNew)
{
    bool changed = false;
    // Taken before anything is removed, because an empty list at the end can mean two things: it
    // was empty from the start and still means every column, or its last column went and the
    // marker must take its place.
    const bool hadEntries = !list.empty();
    for (int c = 1; c < rota.GetColumnCount(); ++c) {
        const int id = rota.GetColumnAssignment(c);
        if (IdColumnHidden(rota, id)) {
            const auto end = std::remove(list.begin(), list.end(), id);
            if (end != list.end()) {
                list.erase(end, list.end());
                changed = true;
            }
        } else if (addNew && !Contains(rota.m_vecSortedColumns, id) && !Contains(list, id)) {
            list.push_back(id);
            changed = true;
        }
    }
    // A list that named columns and lost them all still means none of them.
    if (hadEntries && list.empty())
        list = kNoDutyColumns;
    return changed;
}

void SetUpNewDocumentColumns(CDutyRota& rota)
{
    const CString section = ColumnListSection();
    LoadAssignStates(rota);
    std::vector<int>& states = rota.m_vecAssignStates;
    const size_t before = states.size();
    states.erase(std::remove_if(states.begin(), states.end(), [&](int id) { return IdColumnHidden(rota, id); }),
                 states.end());
    if (states.size() != before)
        SaveAssignStates(rota);

    const bool anyStored = ProfileHolds(section, CString(kSortedColumnsKey))
                           || ProfileHolds(section, CString(kPrintColumnsKey))
                           || ProfileHolds(section, CString(kSyncColumnsKey));
    if (!anyStored) {
        // Settings of older releases, kept when nothing newer replaces them.
        ConvertOldColumnInfo(rota, LoadLegacyColumnOrder(rota));
        // The date column has to go before the test below, which it could otherwise decide: with
        // R0N in the text, id 0 would be in the order but not printed, and the printed list would
        // count as partial.
        std::erase(rota.m_vecSortedColumns, static_cast<int>(AssignDate));
        // Every column printed: the empty list, so that columns added later are printed too.
        if (std::all_of(rota.m_vecSortedColumns.begin(), rota.m_vecSortedColumns.end(),
                        [&](int id) { return Contains(rota.m_vecPrintColumns, id); })) {
            rota.m_vecPrintColumns.clear();
            rota.m_vecSyncColumns.clear();
        }
    } else {
        rota.m_vecSortedColumns = ReadColumnVector(section, CString(kSortedColumnsKey));
        rota.m_vecPrintColumns = ReadColumnVector(section, CString(kPrintColumnsKey));
        rota.m_vecSyncColumns = ReadColumnVector(section, CString(kSyncColumnsKey));
    }
    // The reconciling call stands first in the condition, so that it runs even when the converted
    // order is going to be saved anyway.
    if (ReconcileColumnVector(rota, rota.m_vecSortedColumns, true) || !anyStored)
        SaveSortedColumnInfo(rota);
    if (ReconcileColumnVector(rota, rota.m_vecPrintColumns, true))
        SavePrintColumnInfo(rota);
    if (ReconcileColumnVector(rota, rota.m_vecSyncColumns, true))
        SaveSyncColumnInfo(rota);
    // Moving columns during set-up is no edit by the user, so the flag is put back to what it was
    // before.
    const bool modified = rota.IsModified();
    if (!rota.m_vecSortedColumns.empty())
        rota.ApplyColumnOrder();
    else
        rota.BuildAssignmentColumnMap();
    rota.SetModified(modified);
}

bool IsColumnAutoAssigned(const CDutyRota& rota, int assignmentId)
{
    // Looks the column up by id, so unlike IdColumnHidden this also works after the columns have
    // been reordered. A hidden column gives false whatever the list says.
    const int col = rota.ColumnOf(assignmentId);
    if (rota.IsColumnHidden(col))
        return false;
    return !Contains(rota.m_vecAssignStates, assignmentId);
}

// --- Columns taken -----------------------------------------------------------------------------------

std::vector<RotaColumnInfo> ShownDutyColumns(const CDutyRota& rota)
{
    std::vector<RotaColumnInfo> out;
    // Column 0 is the date and row 0 holds the headings. c is the present position in the grid, so
    // the result follows the order last applied.
    for (int c = 1; c < rota.GetColumnCount(); ++c) {
        if (rota.IsColumnHidden(c))
            continue;
        out.push_back({c, rota.GetColumnAssignment(c), rota.GetItemText(0, c), rota.GetColumnAlignment(c)});
    }
    return out;
}

std::vector<RotaColumnInfo> PrintedColumnsInOrder(const CDutyRota& rota)
{
    // The order comes from the grid, not from the list: with columns standing as 3, 1, 2 and the
    // list {1, 3}, the result is 3, 1.
    std::vector<RotaColumnInfo> out = ShownDutyColumns(rota);
    std::erase_if(out, [&](const RotaColumnInfo& c) { return !IsColumnListed(rota.m_vecPrintColumns, c.assignmentId); });
    return out;
}

std::vector<RotaColumnInfo> SyncedColumnsInOrder(const CDutyRota& rota)
{
    std::vector<RotaColumnInfo> out = ShownDutyColumns(rota);
    std::erase_if(out, [&](const RotaColumnInfo& c) { return !IsColumnListed(rota.m_vecSyncColumns, c.assignmentId); });
    return out;
}

// --- Columns dialog rows -------------------------------------------------------------------------------

std::vector<ColumnOrderRow> BuildColumnOrderRows(const CDutyRota& rota, const std::vector<int>& print,
                                                 const std::vector<int>& sync)
{
    // The ticks come from the lists passed in, not from the rota's own, so a choice not yet
    // applied can be shown.
    std::vector<ColumnOrderRow> rows;
    for (const RotaColumnInfo& column : ShownDutyColumns(rota))
        rows.push_back({column.heading, column.assignmentId, IsColumnListed(print, column.assignmentId),
                        IsColumnListed(sync, column.assignmentId)});
    return rows;
}

bool MoveColumnOrderRow(std::vector<ColumnOrderRow>& rows, int row, int delta)
{
    if (delta == 0 || row < 0 || row >= static_cast<int>(rows.size()))
        return false;
    // A larger delta still moves a single step: 5 counts as 1.
    const int target = row + (delta > 0 ? 1 : -1);
    if (target < 0 || target >= static_cast<int>(rows.size()))
        return false;
    std::swap(rows[static_cast<size_t>(row)], rows[static_cast<size_t>(target)]);
    return true;
}

void ResetColumnOrderRows(std::vector<ColumnOrderRow>& rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ColumnOrderRow& a, const ColumnOrderRow& b) { return a.assignmentId < b.assignmentId; });
}

void CollectColumnOrderRows(const std::vector<ColumnOrderRow>& rows, std::vector<int>& sorted, std::vector<int>& print,
                            std::vector<int>& sync)
{
    sorted.clear();
    print.clear();
    sync.clear();
    for (const ColumnOrderRow& row : rows) {
        sorted.push_back(row.assignmentId);
        if (row.print)
            print.push_back(row.assignmentId);
        if (row.sync)
            sync.push_back(row.assignmentId);
    }
    // The marker keeps a column of empty ticks from reading as every column: rows 3 (printed only)
    // and 1 (neither) give the order {3, 1}, printed {3} and synchronised {0}. With no rows the
    // lists stay empty.
    if (!rows.empty() && print.empty())
        print = kNoDutyColumns;
    if (!rows.empty() && sync.empty())
        sync = kNoDutyColumns;
}

void ApplyColumnsChoice(CDutyRota& rota, std::vector<int> sorted, std::vector<int> print, std::vector<int> sync)
{
    // The document keeps the three lists.
    if (sorted != rota.m_vecSortedColumns || print != rota.m_vecPrintColumns || sync != rota.m_vecSyncColumns)
        rota.SetModified();
    // The comparison above has to come before these moves, which empty the parameters of usable
    // contents. It is sensitive to order, so the same ids in another sequence count as a change.
    rota.m_vecSortedColumns = std::move(sorted);
    rota.m_vecPrintColumns = std::move(print);
    rota.m_vecSyncColumns = std::move(sync);
    rota.ApplyColumnOrder();
    SaveSortedColumnInfo(rota);
    SavePrintColumnInfo(rota);
    SaveSyncColumnInfo(rota);
}
