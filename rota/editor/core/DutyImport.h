#pragma once
// Import of duty assignments into the rota: from the midweek editor's assignment history, from the
// duty assignment history, and from two forms of CSV file. Each fills the duty cells of the rows the
// user ticked through the field mapping of the import dialog. A cell is written only in a shown duty
// column, never when it is read-only (an excluded date) or part of a merged special-event row.
#include "midweek/import/core/FieldMapping.h"
#include "rota/editor/core/RotaHistory.h"

#include <map>
#include <vector>

class CCsvTable;
class CDutyRota;
namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

// The first record of "FieldMapping" whose member has that text, case ignored (a number by its
// decimal text); null when none.
const FieldMappingJson* FindMappingRecord(const FieldMappingJson& mapping, const char* member, const CString& value);
// The target column of an included record, or -1 when the record is missing, not included or names
// no shown duty column of the rota.
int MappedTargetColumn(const CDutyRota& rota, const FieldMappingJson* record);

// Whether the import may write the cell.
bool CanImportIntoCell(const CDutyRota& rota, int row, int col);

// What one import did: the cells written and the lines for the log window.
struct DutyImportOutcome
{
    int nCellsWritten = 0;
    CString strLog;
};

// The midweek history items, in the numbering of the mapping's "LinksToIndex": 0-7 children of the
// week element, 8-16 children of its first "PublicTalkInfo".
inline constexpr int kMidweekHistoryItemCount = 17;
const char* MidweekHistoryItemElement(int item);

// Source 0: the weeks of "AssignmentHistory" from the rota's first to its last Monday.
DutyImportOutcome ImportMidweekHistory(CDutyRota& rota, const tinyxml2::XMLDocument& history,
                                       const FieldMappingJson& mapping, const std::vector<bool>& rowFlags);

// Source 1: the entries of the schedule type in "DutyAssignmentHistory" > "DutyAssignments".
using HistoryColumnMap = std::map<int, DutyReference>;
void BuildHistoryColumnMap(const CDutyRota& rota, HistoryColumnMap& out, const FieldMappingJson& mapping);
// An entry whose day, Template or duty numbers do not read is never found; applying one throws
// ToolsLib::Xml::BadValue before any cell is written.
const tinyxml2::XMLElement* FindDutyHistoryEntry(const tinyxml2::XMLElement* dutyAssignments, const CString& date,
                                                 int scheduleType);
int ApplyDutyHistoryEntry(CDutyRota& rota, int row, const HistoryColumnMap& columns, const tinyxml2::XMLElement* entry);
DutyImportOutcome ImportDutyHistory(CDutyRota& rota, const tinyxml2::XMLDocument& history,
                                    const FieldMappingJson& mapping, const std::vector<bool>& rowFlags,
                                    int scheduleType);

// Source 2: one line per assignment, columns "Date", "Type" and "Person".
DutyImportOutcome ImportCsvByPerson(CDutyRota& rota, const CCsvTable& table, const std::vector<bool>& rowFlags,
                                    const FieldMappingJson& mapping);
// Source 4: one line per date, one column per duty.
DutyImportOutcome ImportCsvByColumn(CDutyRota& rota, const CCsvTable& table, const std::vector<bool>& rowFlags,
                                    const FieldMappingJson& mapping);
