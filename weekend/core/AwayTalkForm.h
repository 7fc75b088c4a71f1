#pragma once
// The rules of the away talk dialog that need no window: where and when the visited congregation
// meets in the week of the talk, and the talk number kept as text.
#include "databases/core/PublicTalkTitles.h"
#include "midweek/data/AwayTalk.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "toolslib/IToolsLibrary.h"

#include <array>
#include <vector>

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

// The texts of an away talk's row in the weekend editor's list: the date in the short date form,
// " @ " and the time (%H:%M); the speaker; the congregation; the talk number text, " — " and the
// theme of that talk (nothing after the dash when no talk has the number).
std::array<CString, 4> AwayTalkRowTexts(const AwayTalk& talk, const PublicTalkTitles& titles);

// The width that lets one column take the room the others leave in the client width; -1 when
// there is no such column, no width at all, or no room left.
int FillingColumnWidth(const std::vector<int>& widths, int clientWidth, int column);
