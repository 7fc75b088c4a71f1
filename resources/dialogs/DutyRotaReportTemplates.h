#pragma once
// The dialogs of the duty rota's reports.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_INSERT_DATE = 115;

// Insert Date.
inline constexpr int IDC_INSERT_DATE_FORMATS = 1281;
inline constexpr int IDC_INSERT_DATE_FORMAT = 1101;
inline constexpr int IDC_INSERT_DATE_SAMPLE = 1339;
inline constexpr int IDC_INSERT_DATE_START = 34030;
inline constexpr int IDC_INSERT_DATE_END = 34031;
inline constexpr int IDC_INSERT_DATE_MEETING = 34032;
inline constexpr int IDC_INSERT_DATE_FULL_MONTH = 34013;
inline constexpr int IDC_INSERT_DATE_ABBREVIATED = 34014;
inline constexpr int IDC_INSERT_DATE_CUSTOM = 34015;

const DialogTemplate& InsertDateDialogTemplate();
