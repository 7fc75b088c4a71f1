/*
 * Builds the strings of the registered window messages from a name table and a GUID form picked by
 * index. A caller passes a position from 0 to 27; anything outside that range gets an empty
 * string, so the table is never read past its ends.
 */
#include "services/AppMessages.h"

namespace {

// The single-instance GUID (also in string 103) and the GUID of the other messages.
const char16_t* const kInstanceGuid = u"5C2E7A41_9B3D_4F6A_8E21_7D4C3B9A1F06";
const char16_t* const kMessageGuid = u"{3E9B6D2A-71C4-4A8F-B5E0-9C2D47F1A8B3}";
const char16_t* const kMessageGuidUnderscored = u"3E9B6D2A_71C4_4A8F_B5E0_9C2D47F1A8B3";

// The position is the index callers pass, and the switch below picks out 1, 2 and 3 by position,
// so inserting a name early would shift the special forms onto other messages.
const char16_t* const kNames[REGISTERED_MESSAGE_COUNT] = {
    u"UM_DYN_COMBO_ITEM_DELETED", u"UWM_ARE_YOU_ME", u"UWM_OPEN_DLG_FILE", u"WM_TRAY_CALLBACK",
    u"UWM_POPUP_REMINDER", u"UWM_REBUILD_STUDENT_HISTORY", u"UWM_UPDATE_STUDY_POINT", u"UWM_DELETE_NAME_HISTORY",
    u"UWM_SELECT_MEETING_DATE", u"UWM_EXPORT_TO_XML", u"UWM_HTMLVIEW_CHANGE_ZOOM", u"UWM_REFRESHED_SPECIAL_EVENTS",
    u"UWM_SET_TMBL_FILENAME", u"UWM_GET_TMBL_FILENAME", u"UWM_UPDATE_LABELS", u"UWM_GET_DATE",
    u"UWM_MWB_EXPORT", u"UWM_UPDATE_PREVIEW", u"UWM_VIEW_CSS", u"UWM_VIEW_XSL",
    u"UWM_VIEW_XML", u"UWM_VIEW_HTML", u"UWM_INIT_BROTHER_COMBOS", u"UWM_UPDATE_MOST_RECENT_LIST",
    u"UWM_FIND", u"UWM_FIND_NEXT", u"UWM_POPUP_CLOSED", u"UWM_SET_MODIFIED",
};

}  // namespace

CString GetSingleInstanceGuid() { return CString(kInstanceGuid); }

CString GetRegisteredMessageString(int index)
{
    if (index < 0 || index >= REGISTERED_MESSAGE_COUNT) {
        return CString();
    }
    switch (index) {
    case 1:
        return CString(kNames[index]) + u"_" + kInstanceGuid;
    case 2:
        return CString(kNames[index]) + u"_{" + kMessageGuidUnderscored;
    // The table entry is not used here.
    case 3:
        return CString(u"WM_") + kMessageGuidUnderscored;
    default:
        return CString(kNames[index]) + u"_" + kMessageGuid;
    }
}
