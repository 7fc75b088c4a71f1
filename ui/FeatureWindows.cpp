/*
 * Holds one replaceable function per window and forwards calls to it, returning IDCANCEL or false
 * while none is set.
 */
#include "ui/FeatureWindows.h"

namespace {

CalendarOptionsWindow& CalendarOptions()
{
    // Built on first use, so setting it works even from another file's static initialisation.
    static CalendarOptionsWindow window;
    return window;
}

InsertDateWindow& InsertDate()
{
    static InsertDateWindow window;
    return window;
}

}  // namespace

void SetCalendarOptionsWindow(CalendarOptionsWindow window) { CalendarOptions() = std::move(window); }

INT_PTR RunCalendarOptionsWindow(bool foreignGroup)
{
    return CalendarOptions() ? CalendarOptions()(foreignGroup) : IDCANCEL;
}

void SetInsertDateWindow(InsertDateWindow window) { InsertDate() = std::move(window); }

bool RunInsertDateWindow(QWidget* parent, int mode, CString& code)
{
    return InsertDate() && InsertDate()(parent, mode, code);
}
