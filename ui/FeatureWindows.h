#pragma once
// Windows of one feature that the windows of other features open. Start-up sets each to the window
// that shows it, so that an editor asks for it here instead of including the feature that owns it.
#include "platform/afx/MessageBox.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>

// "Calendar Options", for the foreign-language group's calendars when asked: IDOK when the user
// kept a change, IDCANCEL (and nothing shown) while no window is set.
using CalendarOptionsWindow = std::function<INT_PTR(bool foreignGroup)>;
void SetCalendarOptionsWindow(CalendarOptionsWindow window);
INT_PTR RunCalendarOptionsWindow(bool foreignGroup);

class QWidget;

// "Insert Date" over parent for the insert-date mode (0 today, 1 the duty rota's dates, 2 the
// midweek editor's): true with the chosen date field code; false when cancelled or no window is set.
using InsertDateWindow = std::function<bool(QWidget* parent, int mode, CString& code)>;
void SetInsertDateWindow(InsertDateWindow window);
bool RunInsertDateWindow(QWidget* parent, int mode, CString& code);
