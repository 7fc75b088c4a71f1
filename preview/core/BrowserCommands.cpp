/*
 * Supplies the message numbers shared with the report hosts and translates key presses into
 * command ids. Each message getter registers its name on the first call and returns the stored
 * number afterwards. GetAcceleratorKeyCommand picks one key table from the Ctrl and Shift state
 * and searches that table alone.
 */
#include "preview/core/BrowserCommands.h"

#include <Qt>

UINT GetExportMessage()
{
    // Registering the same name yields the same number everywhere, so sender and receiver need to
    // agree only on the string.
    static const UINT message = RegisterWindowMessage(CString(UWM_MWB_EXPORT_NAME));
    return message;
}
UINT GetViewCssMessage()
{
    static const UINT message = RegisterWindowMessage(CString(UWM_VIEW_CSS_NAME));
    return message;
}
UINT GetViewXslMessage()
{
    static const UINT message = RegisterWindowMessage(CString(UWM_VIEW_XSL_NAME));
    return message;
}
UINT GetViewXmlMessage()
{
    static const UINT message = RegisterWindowMessage(CString(UWM_VIEW_XML_NAME));
    return message;
}
UINT GetViewHtmlMessage()
{
    static const UINT message = RegisterWindowMessage(CString(UWM_VIEW_HTML_NAME));
    return message;
}

namespace {

struct KeyRow
{
    int key;
    UINT command;  // 0: swallowed, nothing sent
    int hostKind;  // -1: any host
};

// The groups are tried in this order; a key named in the group that matches is the program's.
const std::vector<KeyRow> kPlainKeys = {
    {Qt::Key_F1, ID_BROWSER_HELP, -1},
    {Qt::Key_F5, ID_BROWSER_REFRESH, -1},
    {Qt::Key_F6, ID_BROWSER_DOWNLOAD_SCHEDULE, BrowserHostMidweek},
    {Qt::Key_F7, ID_BROWSER_F7_COMMAND, BrowserHostMidweek},
};
const std::vector<KeyRow> kCtrlShiftKeys = {
    {Qt::Key_D, ID_BROWSER_DUTY_ASSIGNMENTS, BrowserHostMidweek},
    {Qt::Key_I, ID_BROWSER_TRANSFER, BrowserHostMidweek},
    {Qt::Key_O, ID_BROWSER_COLUMNS, BrowserHostDutyRota},
    {Qt::Key_T, ID_BROWSER_MEETING_TIMES, BrowserHostMidweek},
};
const std::vector<KeyRow> kCtrlKeys = {
    {Qt::Key_J, 0, -1},
    {Qt::Key_P, ID_BROWSER_PRINT, -1},
    {Qt::Key_S, ID_BROWSER_SAVE, -1},
};
const std::vector<KeyRow> kShiftKeys = {
    {Qt::Key_F6, ID_BROWSER_IMPORT_WORKBOOK_FILE, BrowserHostMidweek},
};

}  // namespace

// Ctrl+Shift+D gives 35423 in the midweek host. Ctrl+Shift+P gives 0 with handled false, because
// the Ctrl table, where P stands, is not tried as a fallback.
UINT GetAcceleratorKeyCommand(int key, bool ctrl, bool shift, bool alt, int hostKind, bool& handled)
{
    handled = false;
    if (alt)
        return 0;
    const std::vector<KeyRow>* group = nullptr;
    if (!ctrl && !shift)
        group = &kPlainKeys;
    else if (ctrl && shift)
        group = &kCtrlShiftKeys;
    else if (ctrl)
        group = &kCtrlKeys;
    else
        group = &kShiftKeys;
    for (const KeyRow& row : *group) {
        if (row.key != key)
            continue;
        // Set before the host test, so F6 in the duty rota host returns 0 and is still kept from
        // the page.
        handled = true;
        if (row.hostKind != -1 && row.hostKind != hostKind)
            return 0;
        return row.command;
    }
    return 0;
}
