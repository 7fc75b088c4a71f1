#pragma once
// The calendar options the calendar document of a week reads ("Options" section of the profile).
#include "platform/afx/String.h"

// "GoogleEventSM" / "Outlook_MWBEventDescription": the title of the midweek meeting events.
CString GetGoogleEventSM();
CString GetOutlookMWBEventDescription();
// "GoogleCreateWeekendMeetingEvents" / "Outlook_CreateWeekendMeetingEvents", default 0.
int GetGoogleCreateWeekendMeetingEvents();
int GetOutlookCreateWeekendMeetingEvents();
// The default event locations (default the translated "Kingdom Hall").
CString GetOutlookDefaultLocation();
CString GetForeignOutlookDefaultLocation();
CString GetGoogleEventLocation();
CString GetForeignGoogleEventLocation();
