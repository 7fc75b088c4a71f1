#pragma once
// Sends a run of midweek weeks to the Google or Outlook calendar: the exchange document goes to a
// new file of the data folder, the calendar's companion program reads it (through the calendar
// settings' drivers: an argument list, never a shell), and the file is removed once the companion
// has finished.
#include "midweek/reports/core/CalendarExportDocument.h"
#include "platform/afx/String.h"

#include <functional>

class QObject;

enum class MidweekCalendarResult {
    Sent,
    NoWeekRecord,    // no week record at the first or the last position: nothing written
    SaveFailed,      // the exchange file could not be written (reported by the writer)
    CompanionFailed  // not installed, not started, or ended with an error (reported)
};

// Runs the companion over the exchange file and waits for it. The default is Ferrowind's
// "addtocalendarxml" or HLVNTools in its "mwb" mode; with a parent window an error code of either
// fails and its log is shown. Tests put their own in.
using MidweekCalendarCompanionRunner = std::function<MidweekCalendarResult(bool outlook, const CString& exchangeFile,
                                                                           QObject* parent)>;
void SetMidweekCalendarCompanionRunner(MidweekCalendarCompanionRunner runner);

// Builds the document into a new "GCAL_" file of the data folder, runs the companion and removes
// the file afterwards, whatever the outcome. exchangeFile (optional) receives the path used.
MidweekCalendarResult SendMidweekCalendar(const CalendarExportRequest& request, QObject* parent,
                                          CString* exchangeFile = nullptr);

// "Google: <name>", " / ", "Outlook: <name>" for the calendars that have an id; string 510
// ("None") when neither has. The calendar panes of the editors show it.
CString CalendarsInUseText(const CString& googleId, const CString& googleName, const CString& outlookId,
                           const CString& outlookName);

// The tool tip of the editor's "Calendar to use" pane: "Google: <name>", " / ", "Outlook: <name>"
// for the calendars chosen (the foreign-language group's when one is active); "None" without any.
CString GetMidweekCalendarStatusText();
// Whether a Google (or Outlook) calendar is chosen for the group in use: its update can run.
bool IsMidweekCalendarChosen(bool outlook);
