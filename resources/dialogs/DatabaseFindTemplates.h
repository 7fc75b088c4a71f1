#pragma once
// The Find dialog of the database windows.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_DATABASE_FIND = 7225;
inline constexpr int IDC_DBFIND_TEXT_RADIO = 7226;
inline constexpr int IDC_DBFIND_TEXT = 7227;
inline constexpr int IDC_DBFIND_NUMBER_RADIO = 7228;
inline constexpr int IDC_DBFIND_NUMBER = 7229;
inline constexpr int IDC_DBFIND_DATE_RADIO = 7230;
inline constexpr int IDC_DBFIND_DATE = 7231;
inline constexpr int IDC_DBFIND_TEXT_MATCH = 7232;
inline constexpr int IDC_DBFIND_DATE_MATCH = 7253;
inline constexpr int IDC_DBFIND_NUMBER_MATCH = 7258;
inline constexpr int IDC_DBFIND_NEXT = 7261;
inline constexpr int IDC_DBFIND_NUMBER_SPIN = 7262;
inline constexpr int IDC_DBFIND_CLOSE = 8;
inline constexpr int IDC_DBFIND_HELP = 1087;

// Find and Find Next of the database windows' Search menu (Ctrl+F, F3).
inline constexpr UINT ID_DBFIND_FIND = 57636;
inline constexpr UINT ID_DBFIND_NEXT = 57640;

const DialogTemplate& DatabaseFindDialogTemplate();
