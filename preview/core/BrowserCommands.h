#pragma once
// What the browser host sends to its host window: the command ids of its keys and context-menu
// items, the export codes, and the registered messages of the report hosts.
#include "platform/afx/String.h"
#include "platform/os/WindowMessages.h"

#include <vector>

// Who hosts the browser: it decides which keys and export items exist.
enum BrowserHostKind : int {
    BrowserHostDutyRota = 0,
    BrowserHostMidweek = 1,
    BrowserHostDatabaseReport = 2,
};

inline constexpr UINT ID_BROWSER_HELP = 32778;
inline constexpr UINT ID_BROWSER_OPEN_FILE_LOCATION = 32786;
inline constexpr UINT ID_BROWSER_DOWNLOAD_SCHEDULE = 32832;
inline constexpr UINT ID_BROWSER_REFRESH = 32887;
inline constexpr UINT ID_BROWSER_F7_COMMAND = 34490;
inline constexpr UINT ID_BROWSER_MEETING_TIMES = 35061;
inline constexpr UINT ID_BROWSER_COLUMNS = 35414;
inline constexpr UINT ID_BROWSER_DUTY_ASSIGNMENTS = 35423;
inline constexpr UINT ID_BROWSER_TRANSFER = 35429;
inline constexpr UINT ID_BROWSER_PDF_SETTINGS = 35458;
inline constexpr UINT ID_BROWSER_SAVE = 57603;
inline constexpr UINT ID_BROWSER_PRINT = 57609;
inline constexpr UINT ID_BROWSER_IMPORT_WORKBOOK_FILE = 7169;

// wParam of UWM_MWB_EXPORT.
enum BrowserExportCode : int {
    ExportHtml = 0,
    ExportPdf = 1,
    ExportCsv = 2,
    ExportS89x1First = 3,
    ExportS89x1Second = 4,
    ExportS89x4First = 5,
    ExportS89x4Second = 6,
};

inline constexpr const char16_t* UWM_MWB_EXPORT_NAME = u"UWM_MWB_EXPORT_{B16544CB-C355-48B7-A09F-100444F8ABFA}";
inline constexpr const char16_t* UWM_VIEW_CSS_NAME = u"UWM_VIEW_CSS_{80F44248-2A69-4E28-88BF-34BE68469155}";
inline constexpr const char16_t* UWM_VIEW_XSL_NAME = u"UWM_VIEW_XSL_{6BD07193-3E3D-4288-8E08-3D6B091547A4}";
inline constexpr const char16_t* UWM_VIEW_XML_NAME = u"UWM_VIEW_XML_{568CD1EC-E748-46FE-9140-3F87C2272637}";
inline constexpr const char16_t* UWM_VIEW_HTML_NAME = u"UWM_VIEW_HTML_{0423AF04-3F02-42B4-BB32-386C728C257E}";

UINT GetExportMessage();
UINT GetViewCssMessage();
UINT GetViewXslMessage();
UINT GetViewXmlMessage();
UINT GetViewHtmlMessage();

// lParam of UWM_MWB_EXPORT: the chosen path, valid while the message is handled.
inline LPARAM ExportPathToLParam(const CString* path) { return reinterpret_cast<LPARAM>(path); }
inline const CString& ExportPathFromLParam(LPARAM lParam) { return *reinterpret_cast<const CString*>(lParam); }

// The keys the browser forwards to its host. key is a Qt::Key value. Returns the command id to send,
// or 0. handled tells whether the key is the program's (and so never reaches the page), also when
// the key belongs to another kind of host or names no command (Ctrl+J).
UINT GetAcceleratorKeyCommand(int key, bool ctrl, bool shift, bool alt, int hostKind, bool& handled);
