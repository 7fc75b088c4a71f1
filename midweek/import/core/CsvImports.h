#pragma once
// The three CSV imports of the midweek editor: the field-mapped import (names, songs and talks into
// the columns the mapping links), the plain list of midweek assignments, and the duties of the
// videoconference roles. Every message names the line of the file it is about.
#include "midweek/import/core/FieldMapping.h"
#include "midweek/import/core/ImportServices.h"
#include "midweek/import/core/ImportTypes.h"
#include "platform/afx/String.h"

#include <functional>
#include <map>
#include <vector>

class CCsvTable;

// Reads the CSV file; a failure is logged (the reader's reason) and stops the import.
bool LoadImportCsv(const CString& path, CCsvTable& table, ImportReport& report);

// The field-mapped import. A missing Date link, a missing "FieldMapping" array or an unreadable
// file stop it before any week is touched; every other problem is logged by line and the rest of
// the file is imported. Rows are taken in date order.
void ImportMappedCsv(const CCsvTable& table, const FieldMappingJson& mapping, const ImportWeekList& weeks,
                     const ImportServices& services, ImportReport& report);

// One week of the assignment list: kind to name, for the kinds without a class and per class.
struct AssignmentListWeek
{
    std::map<CString, CString> general;
    std::map<CString, CString> classes[3];
};
// Keyed by the date key of the week's Monday.
using AssignmentListTable = std::map<int, AssignmentListWeek>;

// Lines of another field count than five are logged; lines whose date cannot be read are skipped.
void ReadAssignmentListCsv(const CCsvTable& table, AssignmentListTable& weeks, ImportReport& report);
// The ticked midweek roles of the ticked weeks that the file mentions; a role the file does not
// give for such a week is cleared.
void ApplyAssignmentListWeeks(const AssignmentListTable& table, const ImportWeekList& weeks,
                              const std::vector<bool>& midweekRoles, ImportReport& report);

// The duty rows ("Date", "TypeName", "Person") of the midweek and weekend meeting dates of the ticked
// weeks into their host, co-host and Zoom attendant, as the midweek duties mapping links them.
void ImportDutyCsv(const CCsvTable& table, const FieldMappingJson& mapping, const ImportWeekList& weeks,
                   const ImportServices& services, ImportReport& report);

// A date of a CSV cell in the user's regional format, the time part ignored.
bool ParseCsvDate(const CString& text, COleDateTime& date);
// A data row with its parsed date.
struct DatedCsvRow
{
    int row = 0;
    COleDateTime date;
};
// The rows whose date reads, sorted by date (rows of one date keep their file order); unreadable gets
// the file line of each other row.
std::vector<DatedCsvRow> CsvRowsByDate(const CCsvTable& table, int dateColumn,
                                       const std::function<void(int line)>& unreadable);

// The leading decimal integer of a cell (blanks and a sign allowed before it); false without digits.
bool ParseLeadingInt(const CString& text, int& value);
