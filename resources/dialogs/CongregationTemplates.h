/*
 * Gives ids to the export and choose dialogs and their controls, and declares the accessors of
 * both tables.
 */
#pragma once
// The congregation dialogs that the main window opens.
#include "resources/dialogs/DialogTemplateTypes.h"

// Export Congregations.
inline constexpr UINT IDD_CONGREGATION_EXPORT = 7153;
inline constexpr int IDC_CONGEXPORT_LIST = 7154;
inline constexpr int IDC_CONGEXPORT_LOCAL = 7155;
// Same number as IDC_CRS_CHECK_ALL in the report setup; only the dialog tells the two apart.
inline constexpr int IDC_CONGEXPORT_CHECK_ALL = 2067;
inline constexpr int IDC_CONGEXPORT_UNCHECK_ALL = 2068;
inline constexpr int IDC_CONGEXPORT_HELP = 1087;

const DialogTemplate& CongregationExportDialogTemplate();

// Choose Congregation.
inline constexpr UINT IDD_CONGREGATION_CHOOSE = 6410;
inline constexpr int IDC_CONGCHOOSE_LIST = 6411;

const DialogTemplate& CongregationChooseDialogTemplate();
