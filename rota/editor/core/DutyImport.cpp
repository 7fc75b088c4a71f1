/*
 * Fills the rota's cells from four sources: the midweek history, the duty history, and CSV files
 * with one line per person or one column per duty. Each import resolves its target columns through
 * the user's field mapping, picks ticked rows by date or week, and writes through ImpWriteCell,
 * which refuses cells that may not be changed and counts the rest. Problems in the source go into
 * the outcome's log, and the import carries on where it can.
 */
#include "rota/editor/core/DutyImport.h"

#include "midweek/import/core/CsvImports.h"
#include "platform/kit/CsvReader.h"
#include "rota/editor/core/DutyRota.h"
#include "services/WeekHelpers.h"
#include "toolslib/DutyHistoryFile.h"
#include "toolslib/ToolsXml.h"

#include <tinyxml2.h>

#include <cstring>

using tinyxml2::XMLElement;

namespace {

// The position is the item number used in the mapping. Items 0 to 7 are read from the week element
// and 8 to 16 from its PublicTalkInfo child, so the names that occur twice are told apart only by
// their position.
constexpr const char* ImpkItemElements[kMidweekHistoryItemCount] = {
    "VideoConferenceHost", "VideoConferenceCohost", "ZoomAttendant",        "Chairman",
    "PrayerOpen",          "PrayerClose",           "CBSConductor",         "CBSReader",
    "VideoConferenceHost", "VideoConferenceCohost", "ZoomAttendant",        "PublicTalkChairman",
    "PublicTalkSpeaker",   "PublicTalkTheme",       "PublicTalkHospitality", "WatchtowerConductor",
    "WatchtowerReader",
};

// Strings and whole numbers both come back as text, so a mapping holding 3 or "3" matches alike. A
// missing member or a value of another kind gives an empty string.
CString ImpMemberText(const FieldMappingJson& record, const char* member)
{
    const auto it = record.find(member);
    if (it == record.end())
        return CString();
    if (it->is_string())
        return CString(QString::fromStdString(it->get<std::string>()));
    if (it->is_number_integer())
        return CString(QString::number(it->get<std::int64_t>()));
    return CString();
}

CString ImpDecimal(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

// The imports write through here, so the check on the cell and the count stay together. An empty
// text is written too and clears the cell; a refused cell is not counted.
bool ImpWriteCell(CDutyRota& rota, int row, int col, const CString& text, DutyImportOutcome& outcome)
{
    if (!CanImportIntoCell(rota, row, col))
        return false;
    // Setting the text marks the cell and the rota modified, as a typed change would.
    rota.SetItemText(row, col, text);
    ++outcome.nCellsWritten;
    return true;
}

// The flags start at row 1, so row 1 reads flags[0]. A row beyond the end of the list counts as
// unticked.
bool ImpRowFlag(const std::vector<bool>& flags, int row)
{
    const std::size_t index = static_cast<std::size_t>(row - 1);
    return row >= 1 && index < flags.size() && flags[index];
}

void ImpAddError(CString& log, const CString& text) { log += CString(u"ERROR: ") + text + u"\r\n"; }

void ImpLogUnreadableDate(CString& log, int line)
{
    CString text;
    text.Format(u"#%d Unable to parse the [Date] field.", line);
    ImpAddError(log, text);
}

// Throws BadValue when the week's flag is in no form the program writes: not guessed as held.
bool ImpMidweekMeetingHeld(const XMLElement* week)
{
    return ToolsLib::Xml::BoolAttr(week, "MidweekMeeting", true);
}

// Turns the exception of the check into a yes or no, for a search that has to go on past a bad
// entry.
bool ImpDutyEntryReads(const XMLElement* entry)
{
    try {
        ToolsLib::CheckDutyEntry(entry);
        return true;
    } catch (const ToolsLib::Xml::BadValue&) {
        return false;
    }
}

}  // namespace

const char* MidweekHistoryItemElement(int item)
{
    return item >= 0 && item < kMidweekHistoryItemCount ? ImpkItemElements[item] : nullptr;
}

// The first record whose member equals the value, ignoring case, wins. The result points into the
// mapping, which must outlive it and stay unchanged meanwhile.
const FieldMappingJson* FindMappingRecord(const FieldMappingJson& mapping, const char* member, const CString& value)
{
    if (!mapping.is_object())
        return nullptr;
    const auto records = mapping.find("FieldMapping");
    if (records == mapping.end() || !records->is_array())
        return nullptr;
    for (const FieldMappingJson& record : *records)
        if (record.is_object() && record.contains(member) && ImpMemberText(record, member).CompareNoCase(value) == 0)
            return &record;
    return nullptr;
}

// Gives -1 for a missing record, one not included, or an unusable column. Column 0 is never a
// target, which is why callers test for a result above 0.
int MappedTargetColumn(const CDutyRota& rota, const FieldMappingJson* record)
{
    if (!record || !JsonFlag(*record, "Include"))
        return -1;
    // The mapping is a file the user may have edited: only a shown duty column is a target.
    const int col = JsonInt(*record, "ColumnIndex", -1);
    if (col < 1 || col >= rota.GetColumnCount() || rota.IsColumnHidden(col))
        return -1;
    return col;
}

// The range tests come first, so the cell is only asked about once its row and column are known to
// exist.
bool CanImportIntoCell(const CDutyRota& rota, int row, int col)
{
    return row >= 1 && row < rota.GetDataRowEnd() && col >= 1 && col < rota.GetColumnCount()
           && !rota.IsColumnHidden(col) && !rota.IsReadOnly(row, col) && !rota.IsMergedCell(row, col);
}

// --- Source 0 ----------------------------------------------------------------------------------------

DutyImportOutcome ImportMidweekHistory(CDutyRota& rota, const tinyxml2::XMLDocument& history,
                                       const FieldMappingJson& mapping, const std::vector<bool>& rowFlags)
{
    DutyImportOutcome outcome;
    const XMLElement* root = history.FirstChildElement("AssignmentHistory");
    if (!root)
        return outcome;
    // Both ends move to their Monday, because the history is keyed by week: a rota starting on a
    // Wednesday still takes in the week it starts in.
    const COleDateTime startWeek = GetMondayOfWeek(rota.m_dtStart);
    const COleDateTime endWeek = GetMondayOfWeek(rota.m_dtEnd);
    // The targets of the items, looked up once.
    int targets[kMidweekHistoryItemCount];
    for (int i = 0; i < kMidweekHistoryItemCount; ++i)
        targets[i] = MappedTargetColumn(rota, FindMappingRecord(mapping, "LinksToIndex", ImpDecimal(i)));
    const auto apply = [&](int row, const XMLElement* element, int first, int last) {
        // A week without PublicTalkInfo leaves the weekend cells alone, unlike a single missing
        // child, which clears its cell.
        if (!element)
            return;
        for (int i = first; i <= last; ++i)
            if (targets[i] > 0)
                // A missing child clears the cell: the history says nobody had the part.
                ImpWriteCell(rota, row, targets[i], GetChildElementText(element, ImpkItemElements[i]), outcome);
    };
    for (const XMLElement* week = root->FirstChildElement(); week; week = week->NextSiblingElement()) {
        // An empty week element says nothing about who had a part, so it must not clear the row.
        if (week->NoChildren())
            continue;
        const COleDateTime monday = WeekKeyToDate(week->Name());
        if (monday.GetStatus() != COleDateTime::valid || monday < startWeek || monday > endWeek)
            continue;
        try {
            if (!ImpMidweekMeetingHeld(week))
                continue;
        } catch (const ToolsLib::Xml::BadValue& bad) {
            // The week's rows keep what they had, and the log says why.
            ImpAddError(outcome.strLog, CString(bad.Text()));
            continue;
        }
        const XMLElement* weekend = week->FirstChildElement("PublicTalkInfo");
        for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
            // Unticked rows stay as they are in either report mode.
            if (!ImpRowFlag(rowFlags, r) || rota.IsMergedCell(r, 1))
                continue;
            const COleDateTime date = rota.GetRowDate(r);
            // Row and history are matched by week, not by day: a Thursday row takes the entry
            // keyed by the Monday before it.
            if (date.GetStatus() != COleDateTime::valid || DateToKey(GetMondayOfWeek(date)) != DateToKey(monday))
                continue;
            // In this mode one row stands for both meetings of the week. The weekend items are
            // written second, so they win if both are mapped to one column.
            if (rota.m_nReportMode == 1) {
                apply(r, week, 0, 7);
                apply(r, weekend, 8, 16);
                continue;
            }
            const int day = date.GetDayOfWeek();
            // Two separate tests rather than a choice: when both meetings are set to the same day,
            // the row receives both sets of items.
            if (day == rota.m_nWeekendMeetingDay)
                apply(r, weekend, 8, 16);
            if (day == rota.m_nMidweekMeetingDay)
                apply(r, week, 0, 7);
        }
    }
    return outcome;
}

// --- Source 1 ----------------------------------------------------------------------------------------

void BuildHistoryColumnMap(const CDutyRota& rota, HistoryColumnMap& out, const FieldMappingJson& mapping)
{
    // Here the mapping is searched by grid column, not by source item. Only the first record for a
    // column counts, so if that one is not included the column stays out of the map.
    out.clear();
    for (int c = 1; c < rota.GetColumnCount(); ++c) {
        if (rota.IsColumnHidden(c))
            continue;
        const FieldMappingJson* record = FindMappingRecord(mapping, "ColumnIndex", ImpDecimal(c));
        DutyReference reference;
        if (record && JsonFlag(*record, "Include") && GetDutyReference(rota, c, reference))
            out[c] = reference;
    }
}

// Finds the first readable entry with the same day and schedule type. Dates are compared as day
// keys after parsing, and an entry without a Template counts as type 0.
const XMLElement* FindDutyHistoryEntry(const XMLElement* dutyAssignments, const CString& date, int scheduleType)
{
    if (!dutyAssignments)
        return nullptr;
    const COleDateTime wanted = ToolsLib::Xml::ParseDate(date.ToUtf8().constData());
    if (wanted.GetStatus() != COleDateTime::valid)
        return nullptr;
    for (const XMLElement* entry = dutyAssignments->FirstChildElement("DutyAssignmentEntry"); entry;
         entry = entry->NextSiblingElement("DutyAssignmentEntry")) {
        // Skipping a bad entry lets a good one for the same date further down still be found.
        if (!ImpDutyEntryReads(entry))
            continue;
        const COleDateTime entryDate = ToolsLib::DutyEntryDate(entry);
        if (entryDate.GetStatus() == COleDateTime::valid && DateToKey(entryDate) == DateToKey(wanted)
            && ToolsLib::Xml::IntAttr(entry, "Template", 0) == scheduleType)
            return entry;
    }
    return nullptr;
}

// Writes one entry into one row and returns the number of cells changed. A column for which the
// entry has no assignment keeps its text, while an assignment present but empty clears the cell.
int ApplyDutyHistoryEntry(CDutyRota& rota, int row, const HistoryColumnMap& columns, const XMLElement* entry)
{
    DutyImportOutcome outcome;
    if (!entry)
        return 0;
    // Throws BadValue for a malformed entry before the first cell is written, so the row is never
    // left half filled.
    ToolsLib::CheckDutyEntry(entry);
    for (const auto& [col, reference] : columns) {
        for (const XMLElement* assignment = entry->FirstChildElement("Assignment"); assignment;
             assignment = assignment->NextSiblingElement("Assignment")) {
            const char* type = assignment->Attribute("IndexType");
            // Index and type must both match the column's reference; an assignment without a type
            // matches nothing.
            if (ToolsLib::Xml::IntAttr(assignment, "Index", -1) != reference.index || !type
                || std::strcmp(type, DutyReferenceTypeName(reference.indexType)) != 0)
                continue;
            const char* text = assignment->GetText();
            ImpWriteCell(rota, row, col, CString(QString::fromUtf8(text ? text : "")), outcome);
            // The first matching assignment decides, even if the cell refused the text.
            break;
        }
    }
    return outcome.nCellsWritten;
}

DutyImportOutcome ImportDutyHistory(CDutyRota& rota, const tinyxml2::XMLDocument& history,
                                    const FieldMappingJson& mapping, const std::vector<bool>& rowFlags,
                                    int scheduleType)
{
    DutyImportOutcome outcome;
    HistoryColumnMap columns;
    BuildHistoryColumnMap(rota, columns, mapping);
    const XMLElement* root = history.FirstChildElement("DutyAssignmentHistory");
    if (!root) {
        outcome.strLog = CString(u"Could not find DutyAssignmentHistory element.");
        return outcome;
    }
    const XMLElement* list = root->FirstChildElement("DutyAssignments");
    if (!list) {
        outcome.strLog = CString(u"Could not find DutyAssignments element.");
        return outcome;
    }
    // An entry that does not read is named once and passed over: its row keeps what it had.
    for (const XMLElement* entry = list->FirstChildElement("DutyAssignmentEntry"); entry;
         entry = entry->NextSiblingElement("DutyAssignmentEntry")) {
        try {
            ToolsLib::CheckDutyEntry(entry);
        } catch (const ToolsLib::Xml::BadValue& bad) {
            ImpAddError(outcome.strLog, CString(bad.Text()));
        }
    }
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        if (!ImpRowFlag(rowFlags, r) || rota.IsMergedCell(r, 1))
            continue;
        const COleDateTime date = rota.GetRowDate(r);
        if (date.GetStatus() != COleDateTime::valid)
            continue;
        // The search passes over the entries logged above, so the check inside
        // ApplyDutyHistoryEntry does not end the import with an exception.
        if (const XMLElement* entry = FindDutyHistoryEntry(list, date.Format(u"%Y-%m-%d"), scheduleType))
            outcome.nCellsWritten += ApplyDutyHistoryEntry(rota, r, columns, entry);
    }
    return outcome;
}

// --- CSV sources -------------------------------------------------------------------------------------

DutyImportOutcome ImportCsvByPerson(CDutyRota& rota, const CCsvTable& table, const std::vector<bool>& rowFlags,
                                    const FieldMappingJson& mapping)
{
    DutyImportOutcome outcome;
    const int dateColumn = table.ColumnIndex(QStringLiteral("Date"));
    const int typeColumn = table.ColumnIndex(QStringLiteral("Type"));
    const int personColumn = table.ColumnIndex(QStringLiteral("Person"));
    if (dateColumn < 0 || typeColumn < 0 || personColumn < 0) {
        ImpAddError(outcome.strLog, CString(u"The file needs the columns [Date], [Type] and [Person]."));
        return outcome;
    }
    // Sorted by the dates they hold, so a later date wins whatever the file's date format.
    std::map<int, std::vector<int>> linesByDate;
    // Lines of one day keep the order in which they are read. If two of them name the same column,
    // the later one overwrites the earlier.
    for (const DatedCsvRow& dated : CsvRowsByDate(table, dateColumn, [&](int line) { ImpLogUnreadableDate(outcome.strLog, line); }))
        linesByDate[DateToKey(dated.date)].push_back(dated.row);
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        if (!ImpRowFlag(rowFlags, r))
            continue;
        // The lookup goes from the row to its lines, so two ticked rows with the same date both
        // receive them.
        const auto found = linesByDate.find(rota.GetRowDateKey(r));
        if (found == linesByDate.end())
            continue;
        for (int line : found->second) {
            // The Type cell selects the mapping record and with it the column, so a type that is
            // not mapped is passed over without a log entry.
            const int col = MappedTargetColumn(
                rota, FindMappingRecord(mapping, "LinksToType", CString(table.Cell(line, typeColumn))));
            if (col > 0)
                ImpWriteCell(rota, r, col, CString(table.Cell(line, personColumn)), outcome);
        }
    }
    return outcome;
}

DutyImportOutcome ImportCsvByColumn(CDutyRota& rota, const CCsvTable& table, const std::vector<bool>& rowFlags,
                                    const FieldMappingJson& mapping)
{
    DutyImportOutcome outcome;
    const int dateColumn = table.ColumnIndex(QStringLiteral("Date"));
    if (dateColumn < 0) {
        ImpAddError(outcome.strLog, CString(u"The file has no column named [Date]."));
        return outcome;
    }
    // Holds one row per date; for a repeated date the lowest row in the grid replaces those above
    // it.
    std::map<int, int> rowOfDate;
    for (int r = 1; r < rota.GetDataRowEnd(); ++r)
        rowOfDate[rota.GetRowDateKey(r)] = r;
    // The target of each CSV column, by its name.
    std::vector<int> targets;
    // One entry is added per CSV column, -1 where it has no target, so that a position in this
    // list is also the column number to read from the table.
    for (const QString& name : table.ColumnNames())
        targets.push_back(MappedTargetColumn(rota, FindMappingRecord(mapping, "LinksTo", CString(name))));
    for (const DatedCsvRow& dated : CsvRowsByDate(table, dateColumn, [&](int line) { ImpLogUnreadableDate(outcome.strLog, line); })) {
        const auto found = rowOfDate.find(DateToKey(dated.date));
        // Dates outside the rota and unticked rows are passed over silently; only unreadable dates
        // are logged.
        if (found == rowOfDate.end() || !ImpRowFlag(rowFlags, found->second))
            continue;
        // An empty CSV cell is written like any other, so it clears the name in its target column.
        for (std::size_t c = 0; c < targets.size(); ++c)
            if (targets[c] > 0)
                ImpWriteCell(rota, found->second, targets[c], CString(table.Cell(dated.row, static_cast<int>(c))), outcome);
    }
    return outcome;
}
