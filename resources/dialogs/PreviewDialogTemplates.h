/*
 * Gives the two dialogs and their controls the numbers by which code finds them, and declares the
 * functions that return the layouts. Control numbers have to be unique only within one dialog.
 */
#pragma once
// The dialogs of the report preview: PDF settings and custom zoom.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_PDF_SETTINGS = 6322;
inline constexpr UINT IDD_CUSTOM_ZOOM = 5069;

inline constexpr int IDC_PDF_LAYOUT_GROUP = 29000;
inline constexpr int IDC_PDF_PAPER_GROUP = 29001;
inline constexpr int IDC_PDF_SCALE_GROUP = 29002;
inline constexpr int IDC_PDF_MARGINS_GROUP = 29003;
inline constexpr int IDC_PDF_OPTIONS_GROUP = 29004;
// Portrait and Landscape stay consecutive so that a first-to-last range, as CheckRadioButton
// takes, covers just these two.
inline constexpr int IDC_PDF_PORTRAIT = 34615;
inline constexpr int IDC_PDF_LANDSCAPE = 34616;
inline constexpr int IDC_PDF_PAPER_SIZE = 34617;
inline constexpr int IDC_PDF_MARGIN_TOP = 34618;
inline constexpr int IDC_PDF_MARGIN_BOTTOM = 34619;
inline constexpr int IDC_PDF_MARGIN_LEFT = 34620;
inline constexpr int IDC_PDF_MARGIN_RIGHT = 34621;
inline constexpr int IDC_PDF_SCALE = 34622;
inline constexpr int IDC_PDF_BACKGROUND = 34623;
inline constexpr int IDC_PDF_SCALE_SPIN = 34624;
inline constexpr int IDC_PDF_TOP_SPIN = 34625;
inline constexpr int IDC_PDF_BOTTOM_SPIN = 34626;
inline constexpr int IDC_PDF_LEFT_SPIN = 34627;
inline constexpr int IDC_PDF_RIGHT_SPIN = 34628;
// Equals the Win32 value IDABORT, next to IDOK (1) and IDCANCEL (2), so this dialog cannot also
// hold a standard Abort button.
inline constexpr int IDC_PDF_EXPORT = 3;

// Repeats the value of IDC_PDF_LAYOUT_GROUP; the two belong to different dialogs, so they do not
// clash.
inline constexpr int IDC_ZOOM_GROUP = 29000;
inline constexpr int IDC_ZOOM_PERCENT = 20012;
inline constexpr int IDC_ZOOM_SPIN = 20014;

const DialogTemplate& PdfSettingsDialogTemplate();
const DialogTemplate& CustomZoomDialogTemplate();
