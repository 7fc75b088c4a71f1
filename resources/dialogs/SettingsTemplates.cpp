/*
 * Describes three settings pages, the about box with its two pages, and the system information
 * dialog as tables of controls. Each function builds its table on the first call and afterwards
 * returns the same copy by reference. The templates marked Child are pages meant to sit inside
 * another window and have no OK or Cancel of their own, so saving or dropping changes is up to the
 * host. Many rows have empty text or start Hidden, because their content is supplied at run time.
 * All functions are registered together at the end.
 */
#include "resources/dialogs/SettingsTemplates.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/DialogTemplates.h"

// The three settings pages are all 330 by 236, so one host area fits each of them; enlarging a
// single page would cut it off or force the host to grow.
const DialogTemplate& SettingsGeneralTemplate()
{
    // The report combos stand in rows 14 units apart, with each label 2 units lower than its combo
    // to line up the text. They have no Sort flag, so entries keep the order in which they are
    // added; sorting the weekday combo would put Friday before Monday. The schedule type combo
    // does sort, so there an index says nothing about the order of adding. The sample line is
    // NoWrap and stays on one line within its 142 units.
    static const DialogTemplate t{
        IDD_SETTINGS_GENERAL, "General", 330, 236, "MS Shell Dlg", 8, DlgFrame::Child,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Reports", 6, 4, 158, 120},
            {IDC_STATIC, DlgCtrl::LText, "Report mode:", 12, 18, 62, 8},
            {IDC_GEN_REPORT_MODE, DlgCtrl::ComboBox, "", 78, 16, 80, 60},
            {IDC_STATIC, DlgCtrl::LText, "First day of week:", 12, 32, 62, 8},
            {IDC_GEN_WEEKLY_DAY, DlgCtrl::ComboBox, "", 78, 30, 80, 80},
            {IDC_STATIC, DlgCtrl::LText, "Microphones:", 12, 46, 62, 8},
            {IDC_GEN_MIKE, DlgCtrl::ComboBox, "", 78, 44, 34, 80},
            {IDC_STATIC, DlgCtrl::LText, "Sound:", 12, 60, 62, 8},
            {IDC_GEN_SOUND, DlgCtrl::ComboBox, "", 78, 58, 34, 80},
            {IDC_STATIC, DlgCtrl::LText, "Attendants:", 12, 74, 62, 8},
            {IDC_GEN_ATTENDANTS, DlgCtrl::ComboBox, "", 78, 72, 34, 80},
            {IDC_STATIC, DlgCtrl::LText, "Cleaning:", 12, 88, 62, 8},
            {IDC_GEN_CLEANING, DlgCtrl::ComboBox, "", 78, 86, 34, 80},
            {IDC_GEN_EXCLUDE_PLATFORM, DlgCtrl::CheckBox, "Exclude Platform", 12, 100, 146, 10},
            {IDC_GEN_EXCLUDE_PLATFORM_MIKE, DlgCtrl::CheckBox, "Exclude Platform Mike", 12, 111, 146, 10},
            {IDC_STATIC, DlgCtrl::GroupBox, "Dates", 170, 4, 154, 72},
            {IDC_GEN_USE_CUSTOM_DATE, DlgCtrl::CheckBox, "Use Custom Date", 176, 16, 140, 10},
            {IDC_GEN_DATE_FORMATS, DlgCtrl::ComboBox, "", 176, 29, 142, 120},
            {IDC_GEN_CUSTOM_DATE, DlgCtrl::Edit, "", 176, 45, 142, 12},
            {IDC_GEN_SAMPLE, DlgCtrl::LText, "", 176, 61, 142, 8, DlgStyle::NoWrap},
            {IDC_STATIC, DlgCtrl::GroupBox, "Options", 170, 78, 154, 46},
            {IDC_GEN_SHOW_NOTES, DlgCtrl::CheckBox, "Show notes for a new schedule", 176, 89, 140, 10},
            {IDC_GEN_TOOLTIPS, DlgCtrl::CheckBox, "Display Tooltips", 176, 100, 70, 10},
            {IDC_GEN_OFFLINE_HELP, DlgCtrl::CheckBox, "Offline help", 250, 100, 70, 10},
            {IDC_GEN_FILE_ASSOCIATIONS, DlgCtrl::PushButton, "Set File Associations", 176, 110, 100, 12},
            {IDC_STATIC, DlgCtrl::GroupBox, "Schedule types", 6, 126, 318, 32},
            {IDC_GEN_SCHEDULE_TYPES, DlgCtrl::ComboBox, "", 12, 139, 90, 100, DlgStyle::Sort},
            {IDC_GEN_LOAD, DlgCtrl::PushButton, "Load", 106, 138, 36, 14},
            {IDC_GEN_DELETE, DlgCtrl::PushButton, "Delete ", 146, 138, 36, 14},
            {IDC_GEN_NEW_TYPE, DlgCtrl::Edit, "", 190, 139, 88, 12},
            {IDC_GEN_SAVE_AS, DlgCtrl::PushButton, "Save As", 282, 138, 36, 14},
            {IDC_GEN_EXCLUSIONS, DlgCtrl::Custom, "", 6, 162, 318, 70},
        },
    };
    return t;
}

const DialogTemplate& SettingsEmailTemplate()
{
    // The encryption combo carries its choices in its text, separated by line breaks, and has no
    // Sort flag, so None, SSL/TLS and STARTTLS stand at positions 0, 1 and 2; code that stores the
    // position depends on that order. Number on the port only hinders typing other characters and
    // does not stop a value such as 70000, above the highest port, 65535. Password hides the
    // characters on screen, but the text read from the control is the plain password.
    static const DialogTemplate t{
        IDD_SETTINGS_EMAIL, "Email", 330, 236, "MS Shell Dlg", 8, DlgFrame::Child,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Sender", 6, 4, 318, 44},
            {IDC_STATIC, DlgCtrl::LText, "Your Name:", 12, 18, 70, 8},
            {IDC_MAIL_NAME, DlgCtrl::Edit, "", 90, 16, 226, 12},
            {IDC_STATIC, DlgCtrl::LText, "Email Address:", 12, 32, 70, 8},
            {IDC_MAIL_ADDRESS, DlgCtrl::Edit, "", 90, 30, 226, 12},
            {IDC_MAIL_GOOGLE_GROUP, DlgCtrl::GroupBox, "", 6, 50, 318, 24},
            {IDC_MAIL_GOOGLE, DlgCtrl::CheckBox, "Connect to Google", 12, 59, 120, 10},
            {IDC_MAIL_AUTHORISE, DlgCtrl::PushButton, "Authorise", 246, 57, 70, 14},
            {IDC_STATIC, DlgCtrl::GroupBox, "Server", 6, 78, 318, 64},
            {IDC_STATIC, DlgCtrl::LText, "Outgoing mail server (SMTP):", 12, 92, 120, 8, DlgStyle::NoWrap},
            {IDC_MAIL_HOST, DlgCtrl::Edit, "", 136, 90, 180, 12},
            {IDC_STATIC, DlgCtrl::LText, "Port:", 12, 108, 30, 8},
            {IDC_MAIL_PORT, DlgCtrl::Edit, "", 44, 106, 40, 12, DlgStyle::Number},
            {IDC_STATIC, DlgCtrl::LText, "Encryption:", 100, 108, 50, 8},
            {IDC_MAIL_ENCRYPTION, DlgCtrl::ComboBox, "None\nSSL/TLS\nSTARTTLS", 156, 106, 80, 60},
            {IDC_STATIC, DlgCtrl::LText, "Short", 12, 126, 22, 8},
            {IDC_MAIL_TIMEOUT, DlgCtrl::Slider, "", 36, 123, 150, 14},
            {IDC_STATIC, DlgCtrl::LText, "Long", 190, 126, 22, 8},
            {IDC_MAIL_TIMEOUT_TEXT, DlgCtrl::LText, "", 220, 126, 98, 8, DlgStyle::NoWrap},
            {IDC_STATIC, DlgCtrl::GroupBox, "Logon", 6, 146, 318, 48},
            {IDC_STATIC, DlgCtrl::LText, "User Name:", 12, 160, 70, 8},
            {IDC_MAIL_USER, DlgCtrl::Edit, "", 90, 158, 226, 12},
            {IDC_STATIC, DlgCtrl::LText, "Password:", 12, 176, 70, 8},
            {IDC_MAIL_PASSWORD, DlgCtrl::Edit, "", 90, 174, 226, 12, DlgStyle::Password},
            {IDC_MAIL_TEST, DlgCtrl::PushButton, "Test Account Settings", 216, 202, 108, 14},
        },
    };
    return t;
}

const DialogTemplate& SettingsMwbTemplate()
{
    // The path field is an edit with its own browse button. The check box and the path are
    // independent rows here, so any rule that one needs the other has to be applied in code.
    static const DialogTemplate t{
        IDD_SETTINGS_MWB, "Monthly Workbook Data", 330, 236, "MS Shell Dlg", 8, DlgFrame::Child,
        {
            {IDC_MWB_AUTO_SEND, DlgCtrl::CheckBox, "Automatically send monthly workbook data by email", 12, 12, 300, 10},
            {IDC_STATIC, DlgCtrl::LText, "Location for created ZIP files:", 12, 32, 300, 8},
            {IDC_MWB_PATH, DlgCtrl::EditBrowse, "", 12, 44, 306, 14},
        },
    };
    return t;
}

const DialogTemplate& AboutBoxTemplate()
{
    // The hidden frame marks the area for the tabs. At 248 by 148 it is 4 wider and 18 higher than
    // the 244 by 130 of the about and credits pages, which leaves room for a row of tabs; resize
    // the three together.
    static const DialogTemplate t{
        IDD_ABOUTBOX, "Halvorn 2025", 260, 180, "MS Shell Dlg", 8, 0,
        {
            {IDC_ABOUT_TAB_FRAME, DlgCtrl::Frame, "", 6, 6, 248, 148, DlgStyle::Hidden},
            {IDC_ABOUT_SYSTEM_INFO, DlgCtrl::PushButton, "System Info", 6, 160, 60, 14},
            {IDOK, DlgCtrl::DefPushButton, "OK", 204, 160, 50, 14},
        },
    };
    return t;
}

const DialogTemplate& AboutPageTemplate()
{
    // The version, the icon and three of the links are empty and have ids so that code can fill
    // them in. Only the video link brings its own caption, but its target is not in the table
    // either.
    static const DialogTemplate t{
        IDD_ABOUT_PAGE, "", 244, 130, "MS Shell Dlg", 8, DlgFrame::Child,
        {
            {IDC_ABOUT_ICON, DlgCtrl::Picture, "", 10, 10, 32, 32},
            {IDC_STATIC, DlgCtrl::LText, "Halvorn 2025", 52, 12, 180, 10, DlgStyle::NoWrap},
            {IDC_ABOUT_VERSION, DlgCtrl::LText, "", 52, 26, 180, 8, DlgStyle::NoWrap},
            {IDC_STATIC, DlgCtrl::GroupBox, "Links", 6, 50, 232, 74},
            {IDC_STATIC, DlgCtrl::LText, "Email:", 14, 64, 60, 8},
            {IDC_ABOUT_MAIL, DlgCtrl::Link, "", 78, 64, 154, 9},
            {IDC_STATIC, DlgCtrl::LText, "Website:", 14, 78, 60, 8},
            {IDC_ABOUT_WEB, DlgCtrl::Link, "", 78, 78, 154, 9},
            {IDC_STATIC, DlgCtrl::LText, "Issue Tracker:", 14, 92, 60, 8},
            {IDC_ABOUT_TRACKER, DlgCtrl::Link, "", 78, 92, 154, 9},
            {IDC_STATIC, DlgCtrl::LText, "Video Tutorials:", 14, 106, 60, 8},
            {IDC_ABOUT_VIDEOS, DlgCtrl::Link, "Video tutorials on YouTube", 78, 106, 154, 9},
        },
    };
    return t;
}

const DialogTemplate& CreditsPageTemplate()
{
    // The one hidden frame covers the whole page, from 0, 0 to 244, 130, and so gives code the
    // rectangle in which to place the credits.
    static const DialogTemplate t{
        IDD_CREDITS_PAGE, "", 244, 130, "MS Shell Dlg", 8, DlgFrame::Child,
        {
            {IDC_CREDITS_FRAME, DlgCtrl::Frame, "", 0, 0, 244, 130, DlgStyle::Hidden},
        },
    };
    return t;
}

const DialogTemplate& SystemInfoTemplate()
{
    // At first only the progress bar and OK are visible. The bar lies inside the grid's rectangle
    // (96 is between 6 and 194), so it should be hidden when the grid and the Copy button are
    // shown. On resizing, the grid takes all extra width and height, Copy moves down, and OK moves
    // right and down. The bar grows only in width and keeps its height on the page, so it does not
    // stay centred in a taller window.
    static const DialogTemplate t{
        IDD_SYSTEM_INFO, "System Info", 300, 220, "MS Shell Dlg", 8, DlgFrame::Resizable,
        {
            {IDC_SYSINFO_GRID, DlgCtrl::Custom, "", 6, 6, 288, 188, DlgStyle::Hidden, 0, 0, 100, 100},
            {IDC_SYSINFO_PROGRESS, DlgCtrl::Progress, "", 6, 96, 288, 12, 0, 0, 0, 100, 0},
            {IDC_SYSINFO_COPY, DlgCtrl::PushButton, "Copy", 6, 200, 60, 14, DlgStyle::Hidden, 0, 100, 0, 0},
            {IDOK, DlgCtrl::DefPushButton, "OK", 244, 200, 50, 14, 0, 100, 100, 0, 0},
        },
    };
    return t;
}

// Each template function above has one line here; a new one needs its own line as well.
REGISTER_DIALOG_TEMPLATE(SettingsGeneralTemplate);
REGISTER_DIALOG_TEMPLATE(SettingsEmailTemplate);
REGISTER_DIALOG_TEMPLATE(SettingsMwbTemplate);
REGISTER_DIALOG_TEMPLATE(AboutBoxTemplate);
REGISTER_DIALOG_TEMPLATE(AboutPageTemplate);
REGISTER_DIALOG_TEMPLATE(CreditsPageTemplate);
REGISTER_DIALOG_TEMPLATE(SystemInfoTemplate);
