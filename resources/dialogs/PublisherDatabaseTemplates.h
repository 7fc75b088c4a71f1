/*
 * Holds the numbers that tie the database dialogs to the code that drives them, and declares the
 * functions returning their layouts. Dialog and command numbers are UINT, control numbers int. A
 * control number has to be unique only inside its own dialog, so some values recur between
 * dialogs. Within one window, though, menu commands and button clicks both arrive as WM_COMMAND,
 * so those two kinds must not overlap.
 */
#pragma once
// The publishers database window, the field service group manager, the database options and the
// database report viewer.
#include "resources/dialogs/DialogTemplateTypes.h"

// Publishers Database.
inline constexpr UINT IDD_PUBLISHERS_DATABASE = 5118;
inline constexpr int IDC_PUBDB_DISPLAY = 34469;
inline constexpr int IDC_PUBDB_GROUP_FILTER = 34144;
inline constexpr int IDC_PUBDB_FILTER = 34566;
inline constexpr int IDC_PUBDB_CLEAR_FILTER = 7160;
inline constexpr int IDC_PUBDB_SEARCH = 34565;
inline constexpr int IDC_PUBDB_LIST = 34367;
inline constexpr int IDC_PUBDB_ADD = 20020;
inline constexpr int IDC_PUBDB_DELETE = 34369;
inline constexpr int IDC_PUBDB_LOOKUP = 34524;
inline constexpr int IDC_PUBDB_NAME = 1010;
inline constexpr int IDC_PUBDB_GENDER = 34134;
inline constexpr int IDC_PUBDB_SERVING = 34146;
inline constexpr int IDC_PUBDB_APPOINTED = 1130;
inline constexpr int IDC_PUBDB_ASSIGNED_GROUP = 34470;
inline constexpr int IDC_PUBDB_CONGREGATION = 34467;
inline constexpr int IDC_PUBDB_FOREIGN_GROUP = 34468;
inline constexpr int IDC_PUBDB_FSG_GROUP = 35499;
inline constexpr int IDC_PUBDB_GROUP_NAME = 35498;
inline constexpr int IDC_PUBDB_MANAGE = 35497;
inline constexpr int IDC_PUBDB_OVERSEER = 35471;
inline constexpr int IDC_PUBDB_ASSISTANT = 35472;
inline constexpr int IDC_PUBDB_GRID = 34375;
inline constexpr int IDC_PUBDB_CUSTOM = 4170;
inline constexpr int IDC_PUBDB_NOTES = 1393;
inline constexpr int IDC_PUBDB_AVAILABILITY = 34374;
// The availability numbers run downwards: the group box is 34374, midweek 34373 and weekend 34372.
// Name the ids one by one instead of counting up from the first.
inline constexpr int IDC_PUBDB_MIDWEEK = 34373;
inline constexpr int IDC_PUBDB_WEEKEND = 34372;
inline constexpr int IDC_PUBDB_DATES = 6398;
inline constexpr int IDC_PUBDB_DATE_RANGE = 34019;
inline constexpr int IDC_PUBDB_APPLY = 34370;
// Not the standard IDCANCEL (2), so a handler for this button does not also catch Escape.
inline constexpr int IDC_PUBDB_CANCEL = 1248;

// Menu 5121 and the button menus 235 and 6263.
inline constexpr UINT ID_PUBDB_IMPORT_PUBLISHERS = 35373;
// The menu commands from here to the lookups reuse none of the control numbers of the publishers
// window above; a new command has to keep to that.
inline constexpr UINT ID_PUBDB_EXPORT_PUBLISHERS = 35374;
inline constexpr UINT ID_PUBDB_IMPORT_HISTORY = 35485;
inline constexpr UINT ID_PUBDB_IMPORT_CLM = 35486;
inline constexpr UINT ID_PUBDB_REPORT_VIEWER = 6404;
inline constexpr UINT ID_PUBDB_HELP = 32778;
inline constexpr UINT ID_PUBDB_EMPTY_CSV = 35487;
inline constexpr UINT ID_PUBDB_IMPORT_LEGACY = 35490;
inline constexpr UINT ID_FILTER_BROTHER = 7161;
inline constexpr UINT ID_FILTER_SISTER = 7162;
// The seven commands from here to ID_FILTER_ELDER fill 35389 to 35395 without a gap, but not in
// the order listed: 35389 is the publisher filter and 35394 the unbaptised one. Brother and sister
// lie apart at 7161 and 7162, so one range cannot cover all the filters.
inline constexpr UINT ID_FILTER_UNBAPTISED = 35394;
inline constexpr UINT ID_FILTER_PUBLISHER = 35389;
inline constexpr UINT ID_FILTER_PIONEER = 35390;
inline constexpr UINT ID_FILTER_OTHER = 35395;
inline constexpr UINT ID_FILTER_NOT_APPOINTED = 35391;
inline constexpr UINT ID_FILTER_SERVANT = 35392;
inline constexpr UINT ID_FILTER_ELDER = 35393;
inline constexpr UINT ID_LOOKUP_CONGREGATION = 35375;
inline constexpr UINT ID_LOOKUP_FOREIGN_GROUP = 35376;

// Field Service Group Manager.
inline constexpr UINT IDD_FIELD_SERVICE_GROUPS = 4163;
inline constexpr int IDC_FSG_LEFT_COMBO = 4165;
inline constexpr int IDC_FSG_LEFT_LIST = 4166;
inline constexpr int IDC_FSG_RIGHT_COMBO = 4168;
inline constexpr int IDC_FSG_RIGHT_LIST = 4169;
inline constexpr int IDC_FSG_ADD = 1316;
inline constexpr int IDC_FSG_REMOVE = 4167;
inline constexpr int IDC_FSG_ADD_GROUP = 35493;
// The buttons stand as Add, Edit, Delete, while the numbers run Add, Delete, Edit, so a button's
// place cannot be worked out from its id.
inline constexpr int IDC_FSG_EDIT_GROUP = 35495;
inline constexpr int IDC_FSG_DELETE_GROUP = 35494;
inline constexpr int IDC_FSG_RESET = 218;
// The value 1087 also serves as the Help button of the options and import dialogs.
inline constexpr int IDC_FSG_HELP = 1087;
inline constexpr UINT ID_FSG_PUBLISHERS = 7260;
// Same value as ID_PUBDB_REPORT_VIEWER, so both windows send the same command number and a handler
// must know which window it came from if that matters.
inline constexpr UINT ID_FSG_REPORT_VIEWER = 6404;

// Database options.
inline constexpr UINT IDD_DATABASE_OPTIONS = 6349;
inline constexpr int IDC_DBOPT_GRID = 1660;
inline constexpr int IDC_DBOPT_HELP = 1087;

// Report Viewer.
inline constexpr UINT IDD_DATABASE_REPORT_VIEWER = 6332;
inline constexpr int IDC_DBRV_STYLE_LABEL = 6333;
inline constexpr int IDC_DBRV_STYLE = 1158;
inline constexpr int IDC_DBRV_BROWSER = 35478;
inline constexpr int IDC_DBRV_TAB_PLACE = 7286;
// The template has no control with this number, only the hidden IDC_DBRV_TAB_PLACE, so a lookup
// finds nothing until code creates one.
inline constexpr int IDC_DBRV_TAB = 7285;
inline constexpr int IDC_DBRV_IMPORT = 34450;
inline constexpr int IDC_DBRV_SETUP = 34495;
inline constexpr int IDC_DBRV_PRINT = 35479;
inline constexpr UINT ID_DBRV_SAMPLE_PUBLISHERS = 7175;

const DialogTemplate& PublishersDatabaseDialogTemplate();
const DialogTemplate& FieldServiceGroupManagerDialogTemplate();
const DialogTemplate& DatabaseOptionsDialogTemplate();
const DialogTemplate& DatabaseReportViewerDialogTemplate();

// Brother Availability (the date range of the availability lists).
inline constexpr UINT IDD_BRO_DATE_RANGE = 107;
inline constexpr int IDC_BRODR_START = 34020;
inline constexpr int IDC_BRODR_END = 34021;
inline constexpr int IDC_BRODR_NOT_AVAILABLE = 34022;

// Import from CLM Explorer.
inline constexpr UINT IDD_IMPORT_CLM_EXPLORER = 6278;
inline constexpr int IDC_CLM_LANGUAGE = 7025;
inline constexpr int IDC_CLM_STUDENTS = 7026;
inline constexpr int IDC_CLM_CALENDAR = 34570;
// The three notes choices are consecutive (7027 to 7029) and in screen order, so the chosen
// position is the id minus 7027: Remarks gives 2. The label that follows them is 7030, so a range
// must stop at 7029.
inline constexpr int IDC_CLM_NOTES_EMAIL = 7027;
inline constexpr int IDC_CLM_NOTES_PHONE = 7028;
inline constexpr int IDC_CLM_NOTES_REMARKS = 7029;
inline constexpr int IDC_CLM_LANGUAGE_LABEL = 7030;
inline constexpr int IDC_CLM_NOTES_LABEL = 7031;
inline constexpr int IDC_CLM_IMPORT_CALENDAR = 34569;
// Yes and No stay consecutive so that a radio range from 34572 to 34573 covers just this pair.
inline constexpr int IDC_CLM_REMOVE_YES = 34572;
inline constexpr int IDC_CLM_REMOVE_NO = 34573;
inline constexpr int IDC_CLM_REMOVE_GROUP = 34574;
inline constexpr int IDC_CLM_WARNING = 34575;
inline constexpr int IDC_CLM_OTHER_GROUP = 34576;
inline constexpr int IDC_CLM_STUDENTS_GROUP = 34577;
inline constexpr int IDC_CLM_HELP = 1087;

const DialogTemplate& BroDateRangeDialogTemplate();
const DialogTemplate& ImportFromClmExplorerDialogTemplate();
