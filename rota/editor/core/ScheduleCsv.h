#pragma once
// The schedule as a CSV file (UTF-8 with a byte-order mark, CR LF line ends): one record per grid
// row, every field quoted as RFC 4180 wants it. A field that a spreadsheet would read as a formula
// (leading '=', '+', '-' or '@') gets a leading apostrophe.
#include "platform/afx/String.h"

#include <vector>

class CDutyRota;

// The date column always; a duty column when its id is 0, the print list is empty or holds its id.
bool IsCsvColumn(const CDutyRota& rota, int col);
// One field: line breaks become spaces (a record stays on one line), quotes are doubled.
CString CsvField(const CString& text);
// Every record, each ended with CR LF.
CString BuildScheduleCsv(const CDutyRota& rota);
// Writes the file through the atomic writer; false with the reason when it was not written.
bool ExportScheduleCsv(const CDutyRota& rota, const CString& path, CString& error);
