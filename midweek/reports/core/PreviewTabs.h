#pragma once
// The preview tabs of the midweek editor as data and rules: per tab its style list, remembered style
// and zoom, template prefix, the files shown and viewed; the zoom steps; the export codes of the
// export commands. The pane that shows the tabs calls these; nothing here needs a window.
#include "midweek/reports/core/MeetingWorkBookDocument.h"
#include "platform/afx/String.h"

#include <map>
#include <optional>

struct PreviewTabInfo
{
    int tab;
    const char16_t* stylePattern;   // in the per-user data folder
    const char16_t* hiddenStyle;    // never listed; empty for none
    const char16_t* styleKey;       // "Options"
    const char16_t* defaultStyle;
    const char16_t* zoomKey;        // "Options", percent
    const char16_t* templatePrefix;
};

// The row of a tab (0 to 4); the workbook's row for any other value.
const PreviewTabInfo& GetPreviewTabInfo(int tab);

// The styles remembered for tabs 0 to 4 ("Options").
std::map<int, CString> ReadTabStyles();
void SaveStyleForTab(int tab, const CString& style, std::map<int, CString>& tabStyles);
int GetZoomFactor(int tab);
void SaveZoomFactor(int tab, int percent);

// Zoom commands.
inline constexpr UINT ID_MWB_ZOOM_400 = 35017;
inline constexpr UINT ID_MWB_ZOOM_50 = 35026;
inline constexpr UINT ID_MWB_ZOOM_IN = 35027;
inline constexpr UINT ID_MWB_ZOOM_OUT = 35028;
inline constexpr UINT ID_MWB_ZOOM_CUSTOM = 35029;
// The factor of a preset command (35017 to 35026); nothing for other ids.
std::optional<double> ZoomPresetFactor(UINT command);
// The preset command of a percentage, 0 when none has it.
UINT ZoomPresetCommand(int percent);
// Zoom out: a quarter less from 0.75 on, otherwise unchanged.
double ZoomOutFactor(double current);
// The percentage shown and saved for a factor read back (1.0 when unreadable).
int ZoomPercent(double factor);

// The working files of the report windows (the editor base's five names).
struct MidweekPreviewFiles
{
    CString editorXml;     // "MWP"
    CString reportXml;     // "MWE"
    CString personalXml;   // "MWM" XML
    CString previewHtml;   // "EXP"
    CString personalHtml;  // "MWM" HTML
    CString slipsXml;      // "AssignmentSlips\MWA"
    CString slipsHtml;     // "AssignmentSlips\EXP"
};

// The report XML and HTML of the tab, as the source views open them.
CString GetViewXmlPath(int tab, const MidweekPreviewFiles& files);
CString GetViewHtmlPath(int tab, const MidweekPreviewFiles& files);
// The style sheet of the shown report.
CString GetViewStyleSheetPath(const CString& dataFolder, int tab, bool personalCopies, const CString& style,
                              const std::map<int, CString>& tabStyles);
// The style sheet a tab's style list selection stands for (the assignment slips sit in a sub-folder).
CString GetCurrentStyleXslPath(const CString& dataFolder, int tab, const CString& style);

// Export commands of the editor's File menu and the export code each sends for the chosen filter
// (1-based index).
inline constexpr UINT ID_MWB_EXPORT_HTML = 35448;
inline constexpr UINT ID_MWB_EXPORT_PDF = 35449;
inline constexpr UINT ID_MWB_EXPORT_S89X1 = 35452;
inline constexpr UINT ID_MWB_EXPORT_S89X4 = 35453;
int ExportCodeForCommand(UINT command, int filterIndex);
