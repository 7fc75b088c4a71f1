/*
 * Writes the requested weeks to an exchange file, lets a companion program read it and reduces the
 * outcome to one result code. The order is fixed: build the document, choose a path, save, run,
 * delete. A process-wide runner, when one is set, takes the place of the real companion programs.
 * The other functions read the group's calendar options, for the status text and for the check
 * whether a calendar is chosen.
 */
#include "midweek/reports/core/MidweekCalendarDriver.h"

#include "services/CalendarSettings.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/XmlFile.h"

#include <QFile>

#include <tinyxml2.h>

namespace {

MidweekCalendarCompanionRunner& Runner()
{
    // Created on first use and empty until a runner is set; empty stands for the default
    // companions.
    static MidweekCalendarCompanionRunner runner;
    return runner;
}

MidweekCalendarResult RunDefaultCompanion(bool outlook, const CString& exchangeFile, QObject* parent)
{
    if (outlook)
        return RunOutlookCalendarTool(parent, exchangeFile, CString(u"mwb")) ? MidweekCalendarResult::Sent
                                                                            : MidweekCalendarResult::CompanionFailed;
    // Ferrowind's error code counts too (its log is shown), or a failed update would read "updated!".
    const CGoogleCalendarHelper helper(GetAppFolder(), GetAppDataFolder());
    return helper.Run(CString(u"addtocalendarxml"), exchangeFile, parent) ? MidweekCalendarResult::Sent
                                                                           : MidweekCalendarResult::CompanionFailed;
}

}  // namespace

void SetMidweekCalendarCompanionRunner(MidweekCalendarCompanionRunner runner)
{
    // Passing an empty function brings the default companions back, because the send tests the
    // runner before calling it.
    Runner() = std::move(runner);
}

MidweekCalendarResult SendMidweekCalendar(const CalendarExportRequest& request, QObject* parent, CString* exchangeFile)
{
    tinyxml2::XMLDocument document;
    if (!BuildCalendarDocument(document, request))
        return MidweekCalendarResult::NoWeekRecord;
    const CString path = CGoogleCalendarHelper(GetAppFolder(), GetAppDataFolder()).MakeTempFileName();
    // Filled in before the save, so the caller learns the path even when saving fails; without a
    // week record it stays untouched.
    if (exchangeFile)
        *exchangeFile = path;
    if (path.IsEmpty() || !SaveXmlDocument(path, document)) {
        // A failed save can leave a partly written file, so it is removed here too.
        if (!path.IsEmpty())
            QFile::remove(path.ToQString());
        return MidweekCalendarResult::SaveFailed;
    }
    // The runner must not return while its program still needs the file, since the next step
    // deletes it.
    const MidweekCalendarResult result =
        Runner() ? Runner()(request.outlook, path, parent) : RunDefaultCompanion(request.outlook, path, parent);
    // The companion has read it (or never will): an exchange file holds names and must not pile up.
    QFile::remove(path.ToQString());
    return result;
}

CString CalendarsInUseText(const CString& googleId, const CString& googleName, const CString& outlookId,
                           const CString& outlookName)
{
    // The ids decide what is listed and the names are only shown: with just an Outlook id the text
    // starts at "Outlook: " and has no separator.
    CString text;
    if (!googleId.IsEmpty())
        text = CString(u"Google: ") + googleName;
    if (!outlookId.IsEmpty()) {
        if (!text.IsEmpty())
            text += CString(u" / ");
        text += CString(u"Outlook: ") + outlookName;
    }
    return text.IsEmpty() ? LoadText(510) : text;
}

namespace {

// The calendar options of the group in use: the foreign-language group's when one is active.
CString GroupCalendarOption(const char16_t* key)
{
    const bool foreign = GetForeignGroupLanguage() != 35114;
    // The foreign group keeps its own set under prefixed keys, so "GoogleCalendarID" becomes
    // "Foreign_GoogleCalendarID"; an unset option reads as empty, which callers take as no
    // calendar.
    return TheApp().GetProfileString(u"Options", foreign ? CString(u"Foreign_") + key : CString(key), u"");
}

}  // namespace

CString GetMidweekCalendarStatusText()
{
    return CalendarsInUseText(GroupCalendarOption(u"GoogleCalendarID"), GroupCalendarOption(u"GoogleCalendar"),
                              GroupCalendarOption(u"Outlook_CalendarID"), GroupCalendarOption(u"Outlook_Calendar"));
}

bool IsMidweekCalendarChosen(bool outlook)
{
    return !GroupCalendarOption(outlook ? u"Outlook_CalendarID" : u"GoogleCalendarID").IsEmpty();
}
