/*
 * Numbers the settings, about and system information dialogs and their controls, and declares one
 * accessor per dialog that hands out its layout. The IDD constants stand for whole dialogs, the
 * IDC constants for controls inside them. A control number has to be distinct within its own
 * dialog but may turn up again in another, because a control is looked up through the window that
 * owns it.
 */
#pragma once
// The settings sheet's pages (general, e-mail, workbook data), the about box with its two pages
// and the system information dialog.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_SETTINGS_GENERAL = 6548;
inline constexpr UINT IDD_SETTINGS_EMAIL = 135;
inline constexpr UINT IDD_SETTINGS_MWB = 5136;
inline constexpr UINT IDD_ABOUTBOX = 7299;
// The two pages are dialogs of their own, so a control on a page is not found by a lookup through
// the about box's window.
inline constexpr UINT IDD_ABOUT_PAGE = 100;
inline constexpr UINT IDD_CREDITS_PAGE = 6580;
inline constexpr UINT IDD_SYSTEM_INFO = 6585;

// General page.
inline constexpr int IDC_GEN_REPORT_MODE = 142;
inline constexpr int IDC_GEN_WEEKLY_DAY = 143;
inline constexpr int IDC_GEN_ATTENDANTS = 220;
inline constexpr int IDC_GEN_CLEANING = 315;
inline constexpr int IDC_GEN_MIKE = 1016;
inline constexpr int IDC_GEN_EXCLUDE_PLATFORM = 1028;
inline constexpr int IDC_GEN_EXCLUDE_PLATFORM_MIKE = 1029;
inline constexpr int IDC_GEN_SOUND = 1046;
inline constexpr int IDC_GEN_USE_CUSTOM_DATE = 1100;
inline constexpr int IDC_GEN_CUSTOM_DATE = 1101;
inline constexpr int IDC_GEN_SHOW_NOTES = 1232;
inline constexpr int IDC_GEN_LOAD = 1265;
inline constexpr int IDC_GEN_SAVE_AS = 1266;
inline constexpr int IDC_GEN_SCHEDULE_TYPES = 1267;
inline constexpr int IDC_GEN_NEW_TYPE = 1268;
inline constexpr int IDC_GEN_DELETE = 1269;
inline constexpr int IDC_GEN_DATE_FORMATS = 1281;
inline constexpr int IDC_GEN_SAMPLE = 1339;
inline constexpr int IDC_GEN_EXCLUSIONS = 1499;
// Numbers above 32767 have to be read as unsigned 16-bit values when they arrive in WM_COMMAND:
// 32780 taken as a signed short would come out as -32756.
inline constexpr int IDC_GEN_TOOLTIPS = 32780;
inline constexpr int IDC_GEN_OFFLINE_HELP = 34478;
inline constexpr int IDC_GEN_FILE_ASSOCIATIONS = 34498;

// E-mail page.
inline constexpr int IDC_MAIL_NAME = 1010;
inline constexpr int IDC_MAIL_ADDRESS = 34400;
inline constexpr int IDC_MAIL_HOST = 34392;
inline constexpr int IDC_MAIL_PORT = 34395;
inline constexpr int IDC_MAIL_ENCRYPTION = 34403;
inline constexpr int IDC_MAIL_TIMEOUT = 34404;
inline constexpr int IDC_MAIL_TIMEOUT_TEXT = 34405;
inline constexpr int IDC_MAIL_USER = 34393;
inline constexpr int IDC_MAIL_PASSWORD = 34394;
inline constexpr int IDC_MAIL_GOOGLE = 34476;
inline constexpr int IDC_MAIL_GOOGLE_GROUP = 34475;
inline constexpr int IDC_MAIL_AUTHORISE = 34131;
inline constexpr int IDC_MAIL_TEST = 34406;

// Workbook data page.
inline constexpr int IDC_MWB_AUTO_SEND = 34397;
inline constexpr int IDC_MWB_PATH = 34399;

// About box.
inline constexpr int IDC_ABOUT_TAB_FRAME = 7286;
inline constexpr int IDC_ABOUT_SYSTEM_INFO = 7300;
// The field ministry window uses 7285 for its tab control too; the two belong to different
// dialogs.
inline constexpr int IDC_ABOUT_TABS = 7285;
inline constexpr int IDC_ABOUT_VERSION = 1733;
inline constexpr int IDC_ABOUT_ICON = 6569;
inline constexpr int IDC_ABOUT_MAIL = 34364;
inline constexpr int IDC_ABOUT_WEB = 34362;
inline constexpr int IDC_ABOUT_TRACKER = 34363;
inline constexpr int IDC_ABOUT_VIDEOS = 179;
inline constexpr int IDC_CREDITS_FRAME = 35499;

// System information.
inline constexpr int IDC_SYSINFO_PROGRESS = 7088;
inline constexpr int IDC_SYSINFO_GRID = 7089;
inline constexpr int IDC_SYSINFO_COPY = 34519;

// The accessors return const references, so a caller that wants a variation has to change a copy.
const DialogTemplate& SettingsGeneralTemplate();
const DialogTemplate& SettingsEmailTemplate();
const DialogTemplate& SettingsMwbTemplate();
const DialogTemplate& AboutBoxTemplate();
const DialogTemplate& AboutPageTemplate();
const DialogTemplate& CreditsPageTemplate();
const DialogTemplate& SystemInfoTemplate();
