#pragma once
// The duty rota report data: one XML file from which every printable form of the rota is made (the
// editor's preview, printing, HTML and PDF export, a preview in another browser). It names the
// chosen XSL style sheet, lists the printed columns, the duty slip labels and one or more schedules
// grouped by month, with highlighted names and conflicts marked.
//
// The writer reads a small description of the editor's grid (DutyReportInput) rather than the
// grid itself; MakeDutyReportInput fills it from the rota.
#include "rota/reports/core/ReportStyleSettings.h"

#include <array>
#include <map>
#include <vector>

class CDutyRota;

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

struct DutyReportColumn
{
    int nAssignmentId = 0;
    CString strHeading;      // without its alignment mark
    int nAlignment = 0;      // 0 left, 1 right, 2 centred
    int nWidth = 0;          // the grid width; 0 or less: hidden in the editor
};

struct DutyReportRow
{
    enum Kind { Meeting, SpecialEvent, Notes };
    Kind kind = Meeting;
    int nDateKey = 0;        // yyyymmdd; 0 for the notes row
    // The cell texts by grid column: [0] the date text (the notes text in the notes row),
    // [1] the event description in a special-event row.
    std::vector<CString> cells;
};

struct DutyReportInput
{
    std::vector<DutyReportColumn> columns;  // grid columns, the date column first
    std::vector<DutyReportRow> rows;        // grid rows from 1; the notes row only as the last one
    std::vector<int> printColumns;          // assignment ids printed; empty: every column
    std::map<int, CString> eventLocations;  // by date key, for dates with a special event record
    CString strTitle;                       // the displayed report title, date codes expanded

    // The date column, a printed-list entry, or every column while the list is empty.
    bool IsPrinted(int column) const;
    // Printed and shown: headings and names both follow this, so they never shift against each other.
    bool IsPrintedAndShown(int column) const;
};

// The grid as the report reads it. widths: the grid's column widths (empty: shown columns 1,
// hidden 0); printColumns: the ids to print (the rota's printed-columns list).
DutyReportInput MakeDutyReportInput(const CDutyRota& rota, const std::vector<int>& widths,
                                    const std::vector<int>& printColumns, const CString& title);

// The rota's report title with its date field codes of the first and last date expanded, in the
// program language: the title the editor shows and prints.
CString ExpandReportTitle(const CDutyRota& rota);

// The three duty slip labels: report title, date heading, assignments heading, from
// "DutyExportSettings" of the active schedule type.
std::array<CString, 3> LoadDutySlipLabels();
void SaveDutySlipLabels(const std::array<CString, 3>& labels);

// Builds the whole document. names: personal copies for these names (none: only the full schedule);
// conflicts: keys column << 16 | row.
void BuildReportXml(tinyxml2::XMLDocument& document, const ReportStyleSettings& settings, const DutyReportInput& grid,
                    const std::vector<CString>* names, bool noticeBoard, const std::vector<DWORD>* conflicts);
void WriteScheduleXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root, const ReportStyleSettings& settings,
                      const DutyReportInput& grid, const CString& personalName, const std::vector<DWORD>* conflicts);

// Writes the style sheet (Raises CFileException when it cannot; then no XML is written), then the
// XML. False without a grid and when the XML could not be saved (the user told why): callers then
// stop instead of showing an old file.
bool WriteReportXml(const CString& path, const ReportStyleSettings& settings, const DutyReportInput* grid,
                    const std::vector<CString>* names, bool noticeBoard, const std::vector<DWORD>* conflicts);

// The "xml-stylesheet" instruction's text for a style sheet base name.
CString StyleSheetInstruction(const CString& styleSheet);
