/*
 * Names the string-table ids of the report preview and its template editor, and loads their texts
 * as QString. The number alone links a name to its text, so the two must change together.
 * Placeholders come back unfilled, and the caller has to supply the values in the order noted
 * beside each id.
 */
#pragma once
// String ids of the report preview (texts in the string table).
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QString>

inline constexpr UINT IDS_FILTER_HTML = 94;
inline constexpr UINT IDS_TEMPLATE_INSTALL_TITLE = 750;  // "Installing Template Files"
inline constexpr UINT IDS_SAVE_AS_TITLE = 1707;
inline constexpr UINT IDS_MENU_HTML = 1708;
inline constexpr UINT IDS_MENU_PDF = 1709;
inline constexpr UINT IDS_MENU_S89X1 = 1710;
inline constexpr UINT IDS_MENU_S89X4 = 1711;
inline constexpr UINT IDS_MENU_VIEW = 1712;
inline constexpr UINT IDS_MENU_XML = 1713;
inline constexpr UINT IDS_MENU_VIEW_SOURCE = 1714;
inline constexpr UINT IDS_MENU_OPEN_LOCATION = 1715;
inline constexpr UINT IDS_MENU_FIND = 1716;
inline constexpr UINT IDS_MENU_REFRESH = 1717;
inline constexpr UINT IDS_MENU_PRINT = 1718;
inline constexpr UINT IDS_MENU_CSV = 1721;
inline constexpr UINT IDS_MENU_PDF_SETTINGS = 1722;
inline constexpr UINT IDS_MENU_EXPORT = 1723;
inline constexpr UINT IDS_FILTER_CSV = 6583;
inline constexpr UINT IDS_FILTER_PDF = 6587;
inline constexpr UINT IDS_FILTER_S89 = 6588;

// The ids from 46101 up are not listed in numeric order, and more of them follow
// LoadPreviewString. The highest here is 46134, not the last one listed, so look through them all
// before choosing a new number.
inline constexpr UINT IDS_TEMPLATE_ENTRY_UNSAFE_PATH = 46101;
inline constexpr UINT IDS_TEMPLATE_ENTRY_LINK = 46102;
inline constexpr UINT IDS_TEMPLATE_ENTRY_NOT_TEMPLATE = 46103;
inline constexpr UINT IDS_TEMPLATE_ENTRY_TOO_LARGE = 46104;
inline constexpr UINT IDS_TEMPLATE_ENTRY_DUPLICATE = 46105;
inline constexpr UINT IDS_TEMPLATE_ENTRY_UNREADABLE = 46106;
// QString::arg fills the lowest-numbered placeholder first, so the archive must be passed even
// when it is empty; otherwise the list would land in its place.
inline constexpr UINT IDS_TEMPLATE_REFUSED = 46107;        // %1 archive or "", %2 list
inline constexpr UINT IDS_TEMPLATE_REPLACE = 46108;        // %1 list
inline constexpr UINT IDS_TEMPLATE_NOT_TEMPLATE = 46109;   // %1 file, %2 prefix
inline constexpr UINT IDS_TEMPLATE_HIDDEN_STYLE = 46121;   // a reason
inline constexpr UINT IDS_TEMPLATE_ZIP_UNREADABLE = 46117; // %1 archive, %2 reason
// Pass the three values in one arg call. With chained calls, a source path that itself contains
// "%2" would have the target written into it.
inline constexpr UINT IDS_TEMPLATE_COPY_FAILED = 46119;    // %1 source, %2 target, %3 reason
inline constexpr UINT IDS_PREVIEW_FIND_LABEL = 46110;
inline constexpr UINT IDS_PREVIEW_FIND_PREVIOUS = 46111;
inline constexpr UINT IDS_PREVIEW_FIND_NEXT = 46112;
inline constexpr UINT IDS_PREVIEW_FIND_CASE = 46113;
inline constexpr UINT IDS_PREVIEW_FIND_COUNT = 46114;  // %1 of %2
inline constexpr UINT IDS_PREVIEW_FIND_NONE = 46115;
inline constexpr UINT IDS_PREVIEW_FIND_CLOSE = 46116;
inline constexpr UINT IDS_PREVIEW_RANGE = 46118;  // %1 low, %2 high
inline constexpr UINT IDS_PREVIEW_PDF_FAILED = 46120;   // %1 path
inline constexpr UINT IDS_PREVIEW_NO_ENVIRONMENT = 46122;
inline constexpr UINT IDS_PREVIEW_NO_ENGINE = 46134;
inline constexpr UINT IDS_PREVIEW_FAILURE_CAPTION = 46133;
inline constexpr UINT IDS_PREVIEW_PRINT_FAILED = 46123;

// The text of a preview string id (placeholders %1, %2 ... for QString::arg).
inline QString LoadPreviewString(UINT id)
{
    // The CString serves only to reach the string table; callers get a QString, ready for arg.
    CString text;
    text.LoadString(id);
    return text.ToQString();
}

inline constexpr UINT IDS_SAVE_CHANGES = 46125;              // %1 file name
inline constexpr UINT IDS_SAVE_FAILED = 46126;
inline constexpr UINT IDS_TEMPLATE_READ_ONLY = 46127;        // %1 path
inline constexpr UINT IDS_TEMPLATE_NOT_WELL_FORMED = 46128;  // %1 file name, %2 parser message
// Unlike its neighbours this text has a printf-style placeholder, which QString::arg does not
// fill.
inline constexpr UINT IDS_SCRIPT_EDITOR_TITLE = 46129;       // %s path
// The Script Builder hands this text to BuildDutyXsl as the heading, so it is used for generated
// XSL and not just for the program's own windows.
inline constexpr UINT IDS_DUTY_ASSIGNMENTS = 1724;
inline constexpr UINT IDS_TRANSFORM_FAILED_TITLE = 46130;
inline constexpr UINT IDS_TRANSFORM_FAILED_DETAIL = 46131;
inline constexpr UINT IDS_TRANSFORM_NO_LIBRARY = 46132;
