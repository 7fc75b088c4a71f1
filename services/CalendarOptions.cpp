/*
 * Reads the calendar options that hold event titles, event locations and the weekend switches from
 * the "Options" section. The public getters differ only in the entry they name and the default
 * they pass on to two small readers. The Google and Outlook titles share one default, and so do
 * the four locations, so a change to a default reaches both services.
 */
#include "services/CalendarOptions.h"

#include "services/HalvornApp.h"

namespace calendar_options {

CString ReadText(const char16_t* entry, const CString& fallback)
{
    return TheApp().GetProfileString(CString(u"Options"), CString(entry), fallback);
}

int ReadInt(const char16_t* entry)
{
    return TheApp().GetProfileInt(CString(u"Options"), CString(entry), 0);
}

// The default is a looked-up text, fetched anew on each call, before the profile is read.
CString EventTitleDefault()
{
    return GetGroupText(5056, u"IDS_STR_GOOGLE_EVENT_SERVICE_MEETING", u"Google");
}

CString LocationDefault()
{
    return GetGroupText(454, u"IDS_STR_KINGDOM_HALL", u"Google");
}

}  // namespace calendar_options

CString GetGoogleEventSM()
{
    return calendar_options::ReadText(u"GoogleEventSM", calendar_options::EventTitleDefault());
}

CString GetOutlookMWBEventDescription()
{
    return calendar_options::ReadText(u"Outlook_MWBEventDescription", calendar_options::EventTitleDefault());
}

// 0 when nothing is stored, so weekend events are off until the user turns them on.
int GetGoogleCreateWeekendMeetingEvents()
{
    return calendar_options::ReadInt(u"GoogleCreateWeekendMeetingEvents");
}

int GetOutlookCreateWeekendMeetingEvents()
{
    return calendar_options::ReadInt(u"Outlook_CreateWeekendMeetingEvents");
}

CString GetOutlookDefaultLocation()
{
    return calendar_options::ReadText(u"Outlook_DefaultLocation", calendar_options::LocationDefault());
}

CString GetForeignOutlookDefaultLocation()
{
    return calendar_options::ReadText(u"Foreign_Outlook_DefaultLocation", calendar_options::LocationDefault());
}

CString GetGoogleEventLocation()
{
    return calendar_options::ReadText(u"GoogleEventLocation", calendar_options::LocationDefault());
}

CString GetForeignGoogleEventLocation()
{
    return calendar_options::ReadText(u"Foreign_GoogleEventLocation", calendar_options::LocationDefault());
}
