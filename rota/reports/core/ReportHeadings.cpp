/*
 * Carries the heading row out of the rota as editable lines and back again. GetReportHeadingLines
 * records the column number in the line, and ApplyReportHeadings uses it to find the cell, so
 * hidden columns shift nothing.
 */
#include "rota/reports/core/ReportHeadings.h"

#include "rota/editor/core/ColumnHeadings.h"

namespace {

DWORD ReportHeadingFormatOf(int alignment)
{
    return alignment == 2 ? HeadingFormatCentre : (alignment == 1 ? HeadingFormatRight : 0);
}

// Centre is tested first, so a format with both bits set gives "=".
const char16_t* ReportHeadingMarkOf(DWORD format)
{
    return (format & HeadingFormatCentre) ? u"=" : ((format & HeadingFormatRight) ? u">" : u"<");
}

}  // namespace

std::vector<ReportHeadingLine> GetReportHeadingLines(const CDutyRota& rota, const std::vector<int>& widths)
{
    std::vector<ReportHeadingLine> lines;
    if (rota.GetRowCount() < 1)
        return lines;
    for (int c = 0; c < rota.GetColumnCount(); ++c) {
        if (rota.IsColumnHidden(c))
            continue;
        // Once widths are given, a column beyond their end counts as hidden: widths {80, 0} on
        // three columns leave only column 0.
        if (!widths.empty() && (c >= static_cast<int>(widths.size()) || widths[static_cast<size_t>(c)] <= 0))
            continue;
        lines.push_back({rota.GetItemText(0, c), ReportHeadingFormatOf(rota.GetColumnAlignment(c)), c});
    }
    return lines;
}

void ApplyReportHeadings(CDutyRota& rota, const std::vector<ReportHeadingLine>& lines, const CString& title)
{
    // Without a heading row nothing is written, not even the title.
    if (rota.GetRowCount() < 1)
        return;
    // Given back as they stand, they leave the document unmodified.
    bool changed = rota.m_strReportTitle != title;
    rota.m_strReportTitle = title;
    for (const ReportHeadingLine& line : lines) {
        if (line.column < 0 || line.column >= rota.GetColumnCount())
            continue;
        if (rota.GetItemText(0, line.column) == line.text
            && ReportHeadingFormatOf(rota.GetColumnAlignment(line.column)) == line.format)
            continue;
        changed = true;
        // The mark alone sets the alignment; the text goes in as typed, marks and all.
        rota.SetColumnHeading(line.column, CString(ReportHeadingMarkOf(line.format)));
        // Follows SetColumnHeading so that the typed text is what the cell ends up with.
        rota.SetItemText(0, line.column, line.text);
    }
    if (!changed)
        return;
    StoreHeadingTexts(rota);
    rota.SetModified();
}
