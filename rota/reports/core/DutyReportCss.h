#pragma once
// The generated style sheet "TMBLSchedule.css" of the duty rota report: the report style record as
// CSS rules, rewritten from the record before every report so that the XSL style sheets can link it.
#include "rota/reports/core/ReportStyleSettings.h"

class CTextFileWrite;

// "#rrggbb" of a COLORREF (red in its lowest byte).
CString CssColour(COLORREF colour);

// The file in the user's data folder.
CString GetReportCssPath();
// Writes the whole file (replaced, never appended to). Raises CFileException naming the file when it
// cannot be created or written; the old file then stays as it was. Returns true.
bool WriteReportCss(const ReportStyleSettings& settings);
bool WriteReportCssTo(const CString& path, const ReportStyleSettings& settings);
// One font rule.
void WriteCssFontRule(CTextFileWrite& writer, const LOGFONTW& font, const CString& selector, COLORREF textColour,
                      COLORREF background, int centred);
