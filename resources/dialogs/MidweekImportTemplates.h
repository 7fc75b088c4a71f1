/*
 * Gives the import dialog's ids and its template function one definition, shared by the layout and
 * the code that handles the dialog.
 */
#pragma once
// The history import dialog of the midweek editor (and, later, of the duty rota editor).
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_MWB_IMPORT = 6294;
// The five source buttons, 7060, 7061, 7185, 6584 and 6592, aren't consecutive, and the span
// between them takes in the lists 7062 to 7064, so a call that works on a range of ids can't stand
// for this radio group.
inline constexpr int IDC_MWI_WEEKS_GROUP = 29000, IDC_MWI_WEEKS = 7062, IDC_MWI_QUICK_SELECT = 34553,
                     IDC_MWI_SOURCE_GROUP = 29001, IDC_MWI_MEETING_EDITOR = 7060, IDC_MWI_ASSIGNMENTS_EDITOR = 7061,
                     IDC_MWI_CSV_DUTIES = 7185, IDC_MWI_CSV_MIDWEEK = 6584, IDC_MWI_CSV = 6592,
                     IDC_MWI_MIDWEEK_ROLES = 7063, IDC_MWI_WEEKEND_ROLES = 7064, IDC_MWI_MIDWEEK_LINKS = 7066,
                     IDC_MWI_WEEKEND_LINKS = 7067, IDC_MWI_FIELD_MAPPING = 7086, IDC_MWI_DUTIES = 7184,
                     IDC_MWI_DETECT = 6594, IDC_MWI_CHECK_ALL = 2067, IDC_MWI_UNCHECK_ALL = 2068,
                     IDC_MWI_HELP = 1087, IDC_MWI_TAB_FRAME = 7286, IDC_MWI_TABS = 7285;
// The Detect menu (6593).
inline constexpr UINT ID_MWI_SELECT_CSV = 7187, ID_MWI_LOAD_MAPPINGS = 33028, ID_MWI_SAVE_MAPPINGS = 33027;
const DialogTemplate& MidweekImportDialogTemplate();
