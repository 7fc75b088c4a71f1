#pragma once
// "Edit Headings" on the rota itself: one line per shown column with its heading text and
// alignment, and the lines written back into the heading row, the document's headings and title.
#include "rota/editor/core/DutyRota.h"

#include <vector>

struct ReportHeadingLine
{
    CString text;        // without an alignment mark
    DWORD format = 0;    // HeadingFormatCentre, HeadingFormatRight, or 0 for left
    int column = 0;      // the rota column
};

// Every column from 0 that is shown: not hidden in the rota and, when widths are given, wider
// than 0 there.
std::vector<ReportHeadingLine> GetReportHeadingLines(const CDutyRota& rota, const std::vector<int>& widths = {});

// The heading row takes the lines' texts and alignments, the document's headings follow them and
// its report title becomes `title`; the rota is modified when any of them changed. Lines of columns the rota
// lacks are passed over.
void ApplyReportHeadings(CDutyRota& rota, const std::vector<ReportHeadingLine>& lines, const CString& title);

// One alignment button on a line's format: `set` on, `clear` off.
inline DWORD AlignHeadingFormat(DWORD format, DWORD set, DWORD clear) { return (format & ~clear) | set; }
