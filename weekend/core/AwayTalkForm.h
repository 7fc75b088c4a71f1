#pragma once
// The rules of the away talk dialog that need no window: where and when the visited congregation
// meets in the week of the talk, and the talk number kept as text.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "toolslib/IToolsLibrary.h"

// The visited congregation's meeting in the week that starts on the Monday: the first day from the
// Monday on its weekend meeting day, and its meeting time on that day. False (nothing changed) when
// the congregation database does not know the congregation. A weekend day outside Sunday (0) to
// Saturday (6) matches no day of the week: the date stays and only the time is taken. Raises
// _com_error.
bool ProposeAwayTalkMeeting(IToolsLibraryPtr& library, const CString& congregation, const COleDateTime& monday,
                            COleDateTime& date, COleDateTime& time);

// The time of day alone (on 30 December 1899), as meeting times are kept.
COleDateTime MeetingTimeOfDay(const COleDateTime& time);

// The talk number of an away talk's text: its decimal value, 0 when the text is no number (or none
// that fits a talk number).
int AwayTalkNumberValue(const CString& text);
// The text a talk number is kept as: "%d".
CString AwayTalkNumberText(int number);
