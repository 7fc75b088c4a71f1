/*
 * Gives the report setup dialog and its controls their ids and declares the accessor for its
 * table.
 */
#pragma once
// The setup of the congregation database report.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_CONGREGATION_REPORT_SETUP = 6334;
inline constexpr int IDC_CRS_MODE = 142;
inline constexpr int IDC_CRS_SORT_CONGREGATION = 6333;
inline constexpr int IDC_CRS_SORT_DATE = 6337;
inline constexpr int IDC_CRS_ASCENDING = 6338;
inline constexpr int IDC_CRS_DESCENDING = 6339;
inline constexpr int IDC_CRS_START = 34020;
inline constexpr int IDC_CRS_END = 34021;
inline constexpr int IDC_CRS_ALL_DATES = 6494;
inline constexpr int IDC_CRS_USE_CUSTOM = 1100;
inline constexpr int IDC_CRS_CUSTOM_FORMAT = 1101;
inline constexpr int IDC_CRS_SAMPLE = 1339;
inline constexpr int IDC_CRS_FORMAT_COMBO = 1281;
inline constexpr int IDC_CRS_LIST = 6345;
// 2067 and 2068 also stand for the check-all pair of the export dialog, so either number
// identifies a button only together with its dialog.
inline constexpr int IDC_CRS_CHECK_ALL = 2067;
inline constexpr int IDC_CRS_UNCHECK_ALL = 2068;
inline constexpr int IDC_CRS_HELP = 1087;

const DialogTemplate& CongregationReportSetupDialogTemplate();
