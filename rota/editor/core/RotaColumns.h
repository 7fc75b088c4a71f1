#pragma once
// The duty rota's four column lists (display order, printed, synchronised, left alone by automatic
// assignment), their profile form, how a new document sets them up, and the columns the report
// and the calendars take. Lists hold assignment ids; the date column (id 0) is always first.
//
// An empty printed or synchronised list means every column. A list that names no duty column at
// all (the marker list {0}, the date column alone) means none: unticking every column in the
// Columns dialog must not print them all.
#include "rota/editor/core/DutyRota.h"

#include <vector>

inline constexpr const char16_t* kSortedColumnsKey = u"EditorSortedColumnIndexInfo";
inline constexpr const char16_t* kPrintColumnsKey = u"EditorPrintColumnIndexInfo";
inline constexpr const char16_t* kSyncColumnsKey = u"EditorSyncColumnIndexInfo";
inline constexpr const char16_t* kAssignStatesKey = u"AssignStatesEx";

// The list that takes no duty column.
inline const std::vector<int> kNoDutyColumns{AssignDate};

// A column is taken when its list is empty or holds its id.
bool IsColumnListed(const std::vector<int>& list, int assignmentId);

// --- Profile form ------------------------------------------------------------------------------------
// One byte per id as long as every id fits one; otherwise four bytes per id (little-endian) and
// key + "Width" = 4, so that ids of 256 and above keep their own columns. The byte count goes to
// key + "Size"; a value whose length differs from it reads as empty.
std::vector<int> ReadColumnVector(const CString& section, const CString& key);
void WriteColumnVector(const CString& section, const CString& key, const std::vector<int>& ids);
// The section "Options" of the active schedule type.
CString ColumnListSection();

void SaveSortedColumnInfo(const CDutyRota& rota);
void SavePrintColumnInfo(const CDutyRota& rota);
void SaveSyncColumnInfo(const CDutyRota& rota);
void SaveAssignStates(const CDutyRota& rota);
void LoadAssignStates(CDutyRota& rota);

// --- Older forms -------------------------------------------------------------------------------------
// (state << 16) | id in display order, state 2 printed and synchronised, 1 shown only.
void ConvertOldColumnInfo(CDutyRota& rota, const std::vector<DWORD>& old);
// The string "ColumnOrderData" of the "ExportSettings" section read into the older combined form
// (the columns still in id order). Throws gsl::narrowing_error for a number beyond 16 bits.
std::vector<DWORD> LoadLegacyColumnOrder(const CDutyRota& rota);

// --- Set-up ------------------------------------------------------------------------------------------
// Hidden columns leave the list; with addNew a shown column the order lacks is appended. True when
// the list changed.
bool ReconcileColumnVector(const CDutyRota& rota, std::vector<int>& list, bool addNew);
// A new document (columns still in id order): the lists from the profile, reconciled with the shown
// columns and stored again when that changed them; then the column order applied.
void SetUpNewDocumentColumns(CDutyRota& rota);
// Shown and not in the assignment-states list. std::out_of_range for an id without a column.
bool IsColumnAutoAssigned(const CDutyRota& rota, int assignmentId);

// --- What the report, the export and the calendars take ----------------------------------------------
struct RotaColumnInfo
{
    int column = 0;
    int assignmentId = 0;
    CString heading;     // without its alignment mark
    int alignment = 0;   // 0 left, 1 right, 2 centred
};
// The shown duty columns (date column left out) in display order.
std::vector<RotaColumnInfo> ShownDutyColumns(const CDutyRota& rota);
// The duty columns the printed report and the exports show, in display order with their headings.
std::vector<RotaColumnInfo> PrintedColumnsInOrder(const CDutyRota& rota);
// The duty columns the calendar entries carry, in display order.
std::vector<RotaColumnInfo> SyncedColumnsInOrder(const CDutyRota& rota);

// --- The Columns dialog's rows -------------------------------------------------------------------------
struct ColumnOrderRow
{
    CString heading;
    int assignmentId = 0;
    bool print = true;
    bool sync = true;
};
// One row per shown duty column in display order, ticked by the given lists.
std::vector<ColumnOrderRow> BuildColumnOrderRows(const CDutyRota& rota, const std::vector<int>& print,
                                                 const std::vector<int>& sync);
// Moves row `row` up (delta < 0) or down (delta > 0); false when it cannot move.
bool MoveColumnOrderRow(std::vector<ColumnOrderRow>& rows, int row, int delta);
// Ascending ids, marks travelling with their rows.
void ResetColumnOrderRows(std::vector<ColumnOrderRow>& rows);
// The three lists of the rows: order, printed, synchronised. No mark ticked gives the marker list.
void CollectColumnOrderRows(const std::vector<ColumnOrderRow>& rows, std::vector<int>& sorted, std::vector<int>& print,
                            std::vector<int>& sync);
// After OK: the lists replace the rota's, the columns move, the profile keeps them.
void ApplyColumnsChoice(CDutyRota& rota, std::vector<int> sorted, std::vector<int> print, std::vector<int> sync);
