#pragma once
// What the report settings window works out without a window: which record field each of its
// choices edits, which controls make sense together, and how the font sample is shown.
#include "rota/reports/core/ReportStyleSettings.h"

// The items of "Background colour to set", in list order, and the string of each.
inline constexpr int ReportBackgroundCount = 8;
UINT ReportBackgroundLabel(int index);
// The colour field the item edits; null outside the list.
COLORREF* ReportBackgroundField(ReportStyleSettings& settings, int index);

// The items of "Font to set": column headings, general text, title, special event, notes.
inline constexpr int ReportFontCount = 5;
UINT ReportFontLabel(int index);
struct ReportFontField
{
    LOGFONTW* font = nullptr;
    COLORREF* colour = nullptr;
};
// Both null outside the list.
ReportFontField ReportFontOf(ReportStyleSettings& settings, int index);

struct ReportStyleEnables
{
    bool size = true;       // "Size": unless both border kinds are "None"
    bool borders = true;    // "Frame borders" and "Grid lines": while "Size" is not 0
    bool separator = true;  // separator colour, its label and "Repeat Column Headings"
};
ReportStyleEnables GetReportStyleEnables(int frameBorders, int gridBorders, int borderSize, bool separateMonths);

// The sample's background: black behind a light font colour (BT.709 luminance above one half),
// white otherwise.
bool SampleOnBlack(COLORREF fontColour);

// A height in points as pixels at that resolution, negative (a character height), as the font
// picker and the sample take it.
LONG PointsToPixelHeight(LONG points, int pixelsPerInch);
