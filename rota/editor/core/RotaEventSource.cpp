#include "rota/editor/core/RotaEventSource.h"

#include "services/HalvornApp.h"

namespace {

template <typename Info>
int DutyRotaTypeOf(const Info& info)
{
    // Records that do not say how the duty rota shows them replace the meeting, as the special
    // event dialog offers by default.
    if constexpr (requires { info.TMBLEventType; })
        return info.TMBLEventType;
    else
        return 1;
}

}  // namespace

std::vector<RotaDatabaseEvent> GetDatabaseEvents()
{
    std::vector<RotaDatabaseEvent> events;
    const CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return events;
    for (const auto& [key, info] : app->m_mapSpecialEvents) {
        RotaDatabaseEvent event;
        event.date = info.EventDate;
        event.description = info.Description;
        event.location = info.Location;
        event.tmblType = DutyRotaTypeOf(info);
        event.start = info.Start;
        event.finish = info.End;
        event.allDay = info.AllDay ? 1 : 0;
        event.setReminder = info.SetReminder;
        event.reminderInterval = info.ReminderInterval;
        event.reminderUnit = info.ReminderUnit;
        events.push_back(event);
    }
    return events;
}
