#pragma once
// Windows of one feature that the windows of other features open. Start-up sets each to the window
// that shows it, so that an editor asks for it here instead of including the feature that owns it.
#include "platform/afx/MessageBox.h"
#include "platform/afx/Types.h"

#include <functional>

// "Calendar Options", for the foreign-language group's calendars when asked: IDOK when the user
// kept a change, IDCANCEL (and nothing shown) while no window is set.
using CalendarOptionsWindow = std::function<INT_PTR(bool foreignGroup)>;
void SetCalendarOptionsWindow(CalendarOptionsWindow window);
INT_PTR RunCalendarOptionsWindow(bool foreignGroup);
