#include "midweek/reports/core/MidweekCalendarDriver.h"

#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ProcessRunner.h"
#include "services/XmlFile.h"

#include <QFile>
#include <QFileInfo>

#include <tinyxml2.h>

namespace {

CString g_companionFolder;

MidweekCalendarCompanionRunner& Runner()
{
    static MidweekCalendarCompanionRunner runner;
    return runner;
}

CString CompanionFolder()
{
    return g_companionFolder.IsEmpty() ? GetAppFolder() : g_companionFolder;
}

QString Quoted(const CString& text)
{
    return QLatin1Char('"') + text.ToQString() + QLatin1Char('"');
}

MidweekCalendarResult RunDefaultCompanion(bool outlook, const CString& exchangeFile, QObject* parent)
{
    const CalendarCompanionCommand command = BuildMidweekCalendarCommand(outlook, exchangeFile);
    const QFileInfo program(command.program.ToQString());
    if (!program.isFile() || !program.isExecutable())
        return MidweekCalendarResult::NotInstalled;
    DWORD exitCode = 0;
    // Ferrowind's exit code is not judged: no parent, no log. HLVNTools shows its log on an error.
    const bool ran = RunProcessAndWait(command.program, command.arguments, exitCode, outlook ? parent : nullptr,
                                       outlook, command.logFile);
    if (!ran)
        return MidweekCalendarResult::CompanionFailed;
    if (outlook && exitCode != 0)
        return MidweekCalendarResult::CompanionFailed;
    return MidweekCalendarResult::Sent;
}

}  // namespace

CString GetMidweekCalendarCompanion(bool outlook)
{
#ifdef Q_OS_WIN
    const char16_t* name = outlook ? u"HLVNTools/HLVNTools.exe" : u"Ferrowind/Ferrowind.exe";
#else
    const char16_t* name = outlook ? u"HLVNTools/HLVNTools" : u"Ferrowind/Ferrowind";
#endif
    return CompanionFolder() + CString(name);
}

CalendarCompanionCommand BuildMidweekCalendarCommand(bool outlook, const CString& exchangeFile)
{
    CalendarCompanionCommand command;
    command.program = GetMidweekCalendarCompanion(outlook);
    if (outlook) {
        command.logFile = GetToolsLogFile();
        const CString tokenCache = GetAppDataFolder() + CString(u"OutlookCalendarTokenCache.msalcache.msalcache.bin3");
        command.arguments = {QStringLiteral("outlook"), QStringLiteral("-t"), tokenCache.ToQString(),
                             QStringLiteral("-m"), QStringLiteral("mwb"), QStringLiteral("-p"),
                             exchangeFile.ToQString(), QStringLiteral("--log"), command.logFile.ToQString()};
    } else {
        command.logFile = GetAppDataFolder() + CString(u"Error Logs/GoogleSync/") +
                          COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d.log");
        // The brackets and the inner quotes belong to Ferrowind's own syntax.
        command.arguments = {QStringLiteral("/log[%1]").arg(Quoted(command.logFile)),
                             QStringLiteral("/addtocalendarxml[%1]").arg(Quoted(exchangeFile))};
    }
    return command;
}

CScopedCalendarCompanionFolder::CScopedCalendarCompanionFolder(const CString& folder) : m_previous(g_companionFolder)
{
    g_companionFolder = folder;
    if (!g_companionFolder.IsEmpty() && g_companionFolder.Right(1) != CString(u"/"))
        g_companionFolder += u'/';
}

CScopedCalendarCompanionFolder::~CScopedCalendarCompanionFolder()
{
    g_companionFolder = m_previous;
}

void SetMidweekCalendarCompanionRunner(MidweekCalendarCompanionRunner runner)
{
    Runner() = std::move(runner);
}

MidweekCalendarResult SendMidweekCalendar(const CalendarExportRequest& request, QObject* parent, CString* exchangeFile)
{
    tinyxml2::XMLDocument document;
    if (!BuildCalendarDocument(document, request))
        return MidweekCalendarResult::NoWeekRecord;
    const CString path = MakeTempFilePathIn(GetAppDataFolder(), CString(u"GCAL_"), CString(u"tmp"));
    if (exchangeFile)
        *exchangeFile = path;
    if (path.IsEmpty() || !SaveXmlDocument(path, document)) {
        if (!path.IsEmpty())
            QFile::remove(path.ToQString());
        return MidweekCalendarResult::SaveFailed;
    }
    const MidweekCalendarResult result =
        Runner() ? Runner()(request.outlook, path, parent) : RunDefaultCompanion(request.outlook, path, parent);
    // The companion has read it (or never will): an exchange file holds names and must not pile up.
    QFile::remove(path.ToQString());
    return result;
}

CString GetMidweekCalendarStatusText()
{
    CHalvornApp& app = TheApp();
    const bool foreign = GetForeignGroupLanguage() != 35114;
    const auto option = [&app](const char16_t* key) { return app.GetProfileString(u"Options", key, u""); };
    CString text;
    if (!option(foreign ? u"Foreign_GoogleCalendarID" : u"GoogleCalendarID").IsEmpty())
        text = CString(u"Google: ") + option(foreign ? u"Foreign_GoogleCalendar" : u"GoogleCalendar");
    if (!option(foreign ? u"Foreign_Outlook_CalendarID" : u"Outlook_CalendarID").IsEmpty()) {
        if (!text.IsEmpty())
            text += CString(u" / ");
        text += CString(u"Outlook: ") + option(foreign ? u"Foreign_Outlook_Calendar" : u"Outlook_Calendar");
    }
    return text.IsEmpty() ? LoadText(510) : text;
}
