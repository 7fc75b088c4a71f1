#pragma once
// The text of the duty rota editor's calendars pane.
#include "platform/afx/String.h"

// "Google: <name>", " / ", "Outlook: <name>" for the calendars that have an id; string 510
// ("None") when neither has.
CString CalendarsInUseText(const CString& googleId, const CString& googleName, const CString& outlookId,
                           const CString& outlookName);
