// The application object's access to the special events by date.
#include "services/HalvornApp.h"

#include <gsl/narrow>

namespace {

// The key is the calendar day alone, so the time of day plays no part in a lookup: 5 March 2024 at
// 00:00 and at 19:00 both give "2024-03-05".
CString KeyOf(const COleDateTime& date) { return date.Format(u"%Y-%m-%d"); }

}  // namespace

bool CHalvornApp::GetSpecialEvent(const COleDateTime& date, SpecialEventInfo& out) const
{
    const auto it = m_mapSpecialEvents.find(KeyOf(date));
    if (it == m_mapSpecialEvents.end())
        return false;
    out = it->second;
    return true;
}

void CHalvornApp::SetSpecialEventVideoconferenceMedia(const COleDateTime& date, int widthPercent,
                                                      const CString& imagePath, const CString& textBefore,
                                                      const CString& textAfter, int type)
{
    const auto it = m_mapSpecialEvents.find(KeyOf(date));
    if (it == m_mapSpecialEvents.end())
        return;
    SpecialEventInfo& event = it->second;
    // gsl::narrow throws when the value does not fit a WORD, such as -1 or 70000. As the first
    // assignment it then leaves the event unchanged and unsaved.
    event.ImageWidthPercent = gsl::narrow<WORD>(widthPercent);
    event.ImagePath = imagePath;
    event.TextBeforeImage = textBefore;
    event.TextAfterImage = textAfter;
    event.VideoconferenceType = type;
    SaveSpecialEventsDatabase();
}

void CHalvornApp::DeleteSpecialEvent(const COleDateTime& date)
{
    if (m_mapSpecialEvents.erase(KeyOf(date)) > 0)
        SaveSpecialEventsDatabase();
}

void CHalvornApp::SaveSpecialEventsDatabase()
{
    // Empty until LoadSpecialEventsDatabase installs the writer; a change made before that stays
    // in memory.
    if (m_saveSpecialEventsDatabase)
        m_saveSpecialEventsDatabase();
}
