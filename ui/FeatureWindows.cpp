#include "ui/FeatureWindows.h"

namespace {

CalendarOptionsWindow& CalendarOptions()
{
    static CalendarOptionsWindow window;
    return window;
}

}  // namespace

void SetCalendarOptionsWindow(CalendarOptionsWindow window) { CalendarOptions() = std::move(window); }

INT_PTR RunCalendarOptionsWindow(bool foreignGroup)
{
    return CalendarOptions() ? CalendarOptions()(foreignGroup) : IDCANCEL;
}
