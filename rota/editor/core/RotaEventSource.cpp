/*
 * Copies the application's special events into the plain form the rota works with, keeping the
 * map's order, on which the early stop in UpdateSpecialEventMarkers depends.
 */
#include "rota/editor/core/RotaEventSource.h"

#include "services/HalvornApp.h"

RotaDatabaseEvent ToRotaDatabaseEvent(const SpecialEventInfo& info)
{
    RotaDatabaseEvent event;
    event.date = info.EventDate;
    event.description = info.Description;
    event.location = info.Location;
    event.tmblType = info.TMBLEventType;
    event.start = info.Start;
    event.finish = info.End;
    // Stored as exactly 1 or 0, unlike setReminder, which keeps the value it finds.
    event.allDay = info.AllDay ? 1 : 0;
    event.setReminder = info.SetReminder;
    event.reminderInterval = info.ReminderInterval;
    event.reminderUnit = info.ReminderUnit;
    return event;
}

std::vector<RotaDatabaseEvent> GetDatabaseEvents()
{
    std::vector<RotaDatabaseEvent> events;
    const CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return events;
    for (const auto& [key, info] : app->m_mapSpecialEvents)
        events.push_back(ToRotaDatabaseEvent(info));
    return events;
}
