#pragma once
// Sends a run of midweek weeks to the Google or Outlook calendar: the exchange document goes to a
// new file of the data folder, the calendar companion program reads it (started with an argument
// list, never through a shell), and the file is removed once the companion has finished.
#include "midweek/reports/core/CalendarExportDocument.h"
#include "platform/afx/String.h"

#include <QStringList>

#include <functional>

class QObject;

struct CalendarCompanionCommand
{
    CString program;
    QStringList arguments;
    CString logFile;
};

// The companion of the calendar kind: Google "Ferrowind/Ferrowind", Outlook "HLVNTools/HLVNTools"
// (".exe" on Windows) under the companions' folder, the program folder unless a test moved it.
CString GetMidweekCalendarCompanion(bool outlook);
// The companion's arguments for an exchange file: Ferrowind /log["<log>"] /addtocalendarxml["<file>"],
// HLVNTools outlook -t <token cache> -m mwb -p <file> --log <tools log>.
CalendarCompanionCommand BuildMidweekCalendarCommand(bool outlook, const CString& exchangeFile);

// Where the companions are looked for while it lives (tests put fake companions there).
class CScopedCalendarCompanionFolder
{
public:
    explicit CScopedCalendarCompanionFolder(const CString& folder);
    ~CScopedCalendarCompanionFolder();
    CScopedCalendarCompanionFolder(const CScopedCalendarCompanionFolder&) = delete;
    CScopedCalendarCompanionFolder& operator=(const CScopedCalendarCompanionFolder&) = delete;

private:
    CString m_previous;
};

enum class MidweekCalendarResult {
    Sent,
    NoWeekRecord,   // no week record at the first or the last position: nothing written
    SaveFailed,     // the exchange file could not be written (reported by the writer)
    NotInstalled,   // no companion program where it belongs: nothing run
    CompanionFailed // it could not be started, or HLVNTools ended with an error (reported)
};

// Runs the companion over the exchange file and waits for it. Replaceable, so the calendar settings'
// own driver can take over; the default runs BuildMidweekCalendarCommand through the process runner
// (Outlook: parent gets the log on a non-zero exit code; Google: only a failed start counts).
using MidweekCalendarCompanionRunner = std::function<MidweekCalendarResult(bool outlook, const CString& exchangeFile,
                                                                           QObject* parent)>;
void SetMidweekCalendarCompanionRunner(MidweekCalendarCompanionRunner runner);

// Builds the document into a new "GCAL_" file of the data folder, runs the companion and removes
// the file afterwards, whatever the outcome. exchangeFile (optional) receives the path used.
MidweekCalendarResult SendMidweekCalendar(const CalendarExportRequest& request, QObject* parent,
                                          CString* exchangeFile = nullptr);

// The tool tip of the editor's "Calendar to use" pane: "Google: <name>", " / ", "Outlook: <name>"
// for the calendars chosen (the foreign-language group's when one is active); empty means "None".
CString GetMidweekCalendarStatusText();
