/*
 * Keeps the Google and Outlook calendar options in the profile, checks typed reminder intervals,
 * and prepares and starts the two outside programs that do the calendar work. Data passes to and
 * from those programs through exchange files: an empty file is made, its path goes into an
 * argument list, and a calendar list that comes back is parsed from INI for Google or from XML for
 * Outlook. Both run functions first check that the program can be executed, so the user gets a
 * message instead of a silent failure. The last two functions hold the week choice of the update
 * question and touch no settings.
 */
#include "app/core/CalendarSettings.h"

#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/OleDateTime.h"
#include "platform/profile/SettingsStore.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/Languages.h"
#include "services/ProcessRunner.h"
#include "services/XmlFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <tinyxml2.h>

#include <limits>

namespace {

const char16_t* const kCalendarOptions = u"Options";

int OptionInt(const char16_t* key, int fallback) { return TheApp().GetProfileInt(kCalendarOptions, key, fallback); }
CString OptionString(const char16_t* key) { return TheApp().GetProfileString(kCalendarOptions, key, u""); }
void WriteOption(const char16_t* key, const CString& value) { TheApp().WriteProfileString(kCalendarOptions, key, value); }

// Reads from the section GetScheduleTypeSection derives from "Options", not from "Options" itself.
// A value written with WriteOption goes to the plain section, so the two helpers must not be mixed
// for one key.
CString TypeString(const char16_t* key, const CString& fallback)
{
    CHalvornApp& app = TheApp();
    return app.GetProfileString(app.GetScheduleTypeSection(CString(kCalendarOptions)), key, fallback);
}

// A default text in the active group language from the "Google" labels.
CString GoogleDefault(UINT stringId, const char16_t* labelKey)
{
    CHalvornApp& app = TheApp();
    return app.GetTranslatedString(app.m_nGroupLanguage, CString(u"Google"), stringId, CString(labelKey));
}

// The translated default is worked out on each call, even when the user has a stored text, because
// it is passed as the fallback argument.
CString OptionStringOr(const char16_t* key, UINT stringId, const char16_t* labelKey)
{
    return TheApp().GetProfileString(kCalendarOptions, key, GoogleDefault(stringId, labelKey));
}

// The exchange file is made empty and private by the temporary-name helper.
CString MakeExchangeFile(const CString& folder, const char16_t* prefix) { return MakeTempFilePathIn(folder, prefix, u"tmp"); }

// The outside programs ship beside Halvorn; a user may name another place in the options.
CString CompanionProgram(const char16_t* optionKey, const char16_t* relativePath)
{
    // A path from the options wins as it stands and is not checked here; CompanionExists does that
    // before a run. Only an empty option leads to the place beside the program, and the folder and
    // the relative path are joined without a separator between them.
    const CString configured = OptionString(optionKey);
    if (!configured.IsEmpty())
        return configured;
    return GetAppFolder() + relativePath;
}

// Has a side effect beyond the test: on failure it shows message 9803 with the program's path
// filled in. Callers therefore just return false and need not report the missing program again.
bool CompanionExists(const CString& program)
{
    if (QFileInfo(program.ToQString()).isExecutable())
        return true;
    CString format;
    format.LoadString(9803);
    CString message;
    message.Format(format, static_cast<LPCTSTR>(program));
    AfxMessageBox(message.ToQString(), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

}  // namespace

// --- Reminder units ------------------------------------------------------------------------------

int ReminderIntervalListMax(int unit)
{
    // These are the sizes of the list on offer, not the limits of what may be typed. For minutes
    // the list ends at 60, while IsReminderIntervalValid accepts up to 40320.
    switch (unit) {
    case 0:
        return 60;
    case 1:
        return 24;
    case 2:
        return 28;
    case 3:
        return 4;
    default:
        return 28;
    }
}

// Works in three steps: the text must be plain digits, the number must fit an int and be at least
// 1, and it must keep within the unit's limit. The value is stored only when all three hold, so on
// false the caller's variable is unchanged.
bool IsReminderIntervalValid(int unit, const CString& typed, int* value)
{
    const QString text = typed.ToQString().trimmed();
    if (text.isEmpty())
        return false;
    // QChar::isDigit also accepts digits of other scripts, so the second test narrows it to ASCII.
    // Signs, decimal points and inner spaces are refused here too, while spaces around the number
    // were trimmed before.
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return false;
    bool ok = false;
    // Parsing into 64 bits lets a number just above the int range be seen and refused instead of
    // wrapping. Longer digit strings that overflow even this type clear ok.
    const qulonglong number = text.toULongLong(&ok);
    if (!ok || number > static_cast<qulonglong>(std::numeric_limits<int>::max()) || number < 1)
        return false;
    // The four known limits are all the same span of four weeks: 4 weeks, 28 days, 28 * 24 = 672
    // hours and 672 * 60 = 40320 minutes. So "672" passes for hours and "673" does not. A changed
    // limit should be changed in all four units.
    long long limit = std::numeric_limits<int>::max();
    switch (unit) {
    case 0: limit = 40320; break;
    case 1: limit = 672; break;
    case 2: limit = 28; break;
    case 3: limit = 4; break;
    default: break;
    }
    if (static_cast<long long>(number) > limit)
        return false;
    if (value)
        *value = static_cast<int>(number);
    return true;
}

// --- Google --------------------------------------------------------------------------------------

CString GetGoogleCalendar() { return OptionString(u"GoogleCalendar"); }
CString GetGoogleCalendarID() { return OptionString(u"GoogleCalendarID"); }
CString GetForeignGoogleCalendar() { return OptionString(u"Foreign_GoogleCalendar"); }
CString GetForeignGoogleCalendarID() { return OptionString(u"Foreign_GoogleCalendarID"); }
// These three texts may differ per schedule type, and an unset one falls back to the label in the
// group language, not the program language.
CString GetGoogleEventWeekly() { return TypeString(u"GoogleEventWeekly", GoogleDefault(5057, u"IDS_STR_GOOGLE_EVENT_WEEKLY")); }
CString GetGoogleEventWT() { return TypeString(u"GoogleEventWT", GoogleDefault(5058, u"IDS_STR_GOOGLE_EVENT_WT")); }
CString GetGoogleEventTMS() { return TypeString(u"GoogleEventTMS", GoogleDefault(5059, u"IDS_STR_GOOGLE_EVENT_TMS")); }

// Returns the stored mode, or derives it once from the two older values. After the first migration
// the new value exists, so later calls stop at the early return.
int GetGoogleSyncMode()
{
    CHalvornApp& app = TheApp();
    const int oldSync = app.GetProfileInt(kCalendarOptions, u"GoogleCalendarSync", 0);
    const int oldPrompt = app.GetProfileInt(kCalendarOptions, u"GoogleCalendarSyncPrompt", 0);
    // -1 stands for a missing value, so it can't be used as a real mode.
    const int mode = app.GetProfileInt(kCalendarOptions, u"GoogleSyncMode", -1);
    if (mode != -1)
        return mode;
    // No old sync gives 0, whatever the old prompt value says. With sync on, a set prompt gives 2
    // and an unset one gives 1: old values 1 and 1 become mode 2.
    const int migrated = oldSync == 0 ? 0 : (oldPrompt != 0 ? 2 : 1);
    // The new value is written before the old ones are deleted, since they are the only source it
    // can be derived from.
    app.WriteProfileInt(kCalendarOptions, u"GoogleSyncMode", migrated);
    CSettingsStore store(FALSE, FALSE);
    if (store.Open(app.GetSectionPath(kCalendarOptions))) {
        store.DeleteValue(u"GoogleCalendarSync");
        store.DeleteValue(u"GoogleCalendarSyncPrompt");
    }
    return migrated;
}

int GetGoogleSetReminder() { return OptionInt(u"GoogleSetReminder", 1); }
int GetGooglePrivateSensitivity() { return OptionInt(u"GooglePrivateSensitivity", 0); }
// With the defaults of unit 2 (days) and interval 1, a reminder comes one day ahead. The two
// values belong together: changing the unit alone turns the 1 into an hour or a week.
int GetGoogleReminderUnit() { return OptionInt(u"GoogleReminderUnit", 2); }
int GetGoogleReminderInterval() { return OptionInt(u"GoogleReminderInterval", 1); }
int GetGoogleEventExcludeSpecialSMR() { return OptionInt(u"GoogleEventExcludeSpecialSMR", 0); }
// Unlike the SMR option above it, this one is kept per schedule type.
int GetGoogleEventExcludeSpecialTMBL()
{
    CHalvornApp& app = TheApp();
    return app.GetProfileInt(app.GetScheduleTypeSection(CString(kCalendarOptions)), u"GoogleEventExcludeSpecialTMBL", 0);
}
int GetGoogleIndividualEvents() { return OptionInt(u"GoogleIndividualEvents", 0); }

// A labels-file language looks the text up by labelKey, with LABEL_ERROR_TEXT passed as the
// fallback. For the other languages the text is always string 458 and labelKey plays no part.
CString GetAssemblyHallText(const CString& labelKey)
{
    if (IsLabelsFileLanguage(TheApp().m_nProgramLanguage))
        return GetLabelText(CString(u"Google"), labelKey, CString(LABEL_ERROR_TEXT));
    CString text;
    text.LoadString(458);
    return text;
}

// programFolder must end with a slash, because the subfolder name is appended directly.
CGoogleCalendarHelper::CGoogleCalendarHelper(const CString& programFolder, const CString& tempFolder)
    : m_strFolder(programFolder + u"Ferrowind/"), m_strTempFolder(tempFolder)
{
    // The log name takes the date at construction. A helper kept past midnight goes on using the
    // file of the day it was made.
    m_strLogPath = GetAppDataFolder() + u"Error Logs/GoogleSync/"
                   + GetClock().Now().Format(u"%Y-%m-%d.log");
}

CString CGoogleCalendarHelper::GetProgramPath() const
{
    const CString configured = OptionString(u"FerrowindProgramPath");
    return configured.IsEmpty() ? m_strFolder + u"Ferrowind.exe" : configured;
}

CString CGoogleCalendarHelper::MakeTempFileName() const { return MakeExchangeFile(m_strTempFolder, u"GCAL_"); }

// The log argument always comes first. The command "calendarlist" with the argument "/tmp/a.tmp"
// becomes /calendarlist["/tmp/a.tmp"], where the brackets and quotes are part of the text handed
// over. With an empty command the argument is dropped as well.
QStringList CGoogleCalendarHelper::BuildArguments(const CString& command, const CString& argument) const
{
    QStringList arguments{QStringLiteral("/log[\"%1\"]").arg(m_strLogPath.ToQString())};
    if (!command.IsEmpty())
        arguments << QStringLiteral("/%1[\"%2\"]").arg(command.ToQString(), argument.ToQString());
    return arguments;
}

bool CGoogleCalendarHelper::Run(const CString& command, const CString& argument) const
{
    const CString program = GetProgramPath();
    if (!CompanionExists(program))
        return false;
    // The exit code is required by the call but not looked at here; the result is just what
    // RunProcessAndWait returns.
    DWORD exitCode = 0;
    return RunProcessAndWait(program, BuildArguments(command, argument), exitCode, nullptr, false, m_strLogPath);
}

// Makes the exchange file, lets the program fill it, reads it back and removes it. The lists are
// cleared before anything can fail, so on false they are empty and not left over from an earlier
// call. True with empty lists is possible, when the file holds no usable pair.
bool CGoogleCalendarHelper::GetCalendarList(std::vector<CString>& names, std::vector<CString>& ids) const
{
    const CString exchange = MakeTempFileName();
    names.clear();
    ids.clear();
    if (exchange.IsEmpty() || !Run(CString(u"calendarlist"), exchange))
        return false;
    ReadGoogleCalendarListFile(exchange, names, ids);
    QFile::remove(exchange.ToQString());
    return true;
}

void ReadGoogleCalendarListFile(const CString& path, std::vector<CString>& names, std::vector<CString>& ids)
{
    names.clear();
    ids.clear();
    QSettings ini(path.ToQString(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Calendars"));
    bool ok = false;
    // A missing count reads as 0 and text that is no number clears ok, which also gives 0. A
    // negative count passes through the minimum, but then the loop below does not run.
    const int count = ini.value(QStringLiteral("Count"), 0).toInt(&ok);
    // A hostile count must not make us loop for ever.
    const int bounded = ok ? std::min(count, 10000) : 0;
    // The keys are numbered from 1. Name and id are added together or not at all, so equal
    // positions in the two lists belong together. A skipped pair closes the gap, so a list
    // position need not be n - 1.
    for (int n = 1; n <= bounded; ++n) {
        const QString name = ini.value(QStringLiteral("CalendarName%1").arg(n)).toString().left(259);
        const QString id = ini.value(QStringLiteral("CalendarID%1").arg(n)).toString().left(259);
        if (!name.isEmpty() && !id.isEmpty()) {
            names.emplace_back(name);
            ids.emplace_back(id);
        }
    }
}

// --- Outlook -------------------------------------------------------------------------------------

CString GetOutlookCalendar() { return OptionString(u"Outlook_Calendar"); }
CString GetOutlookCalendarID() { return OptionString(u"Outlook_CalendarID"); }
CString GetForeignOutlookCalendar() { return OptionString(u"Foreign_Outlook_Calendar"); }
CString GetForeignOutlookCalendarID() { return OptionString(u"Foreign_Outlook_CalendarID"); }
// The three Outlook descriptions share their default labels with the Google texts, but they are
// stored in the plain "Options" section and so are the same for every schedule type.
CString GetOutlookTMBLEventWeeklyDescription()
{
    return OptionStringOr(u"Outlook_TMBLEventWeeklyDescription", 5057, u"IDS_STR_GOOGLE_EVENT_WEEKLY");
}
CString GetOutlookTMBLEventMidweekDescription()
{
    return OptionStringOr(u"Outlook_TMBLEventMidweekDescription", 5059, u"IDS_STR_GOOGLE_EVENT_TMS");
}
CString GetOutlookTMBLEventWeekendDescription()
{
    return OptionStringOr(u"Outlook_TMBLEventWeekendDescription", 5058, u"IDS_STR_GOOGLE_EVENT_WT");
}
int GetOutlookSyncMode() { return OptionInt(u"Outlook_SyncMode", 0); }
int GetOutlookSensitivityPrivate() { return OptionInt(u"Outlook_SensitivityPrivate", 0); }
int GetOutlookSetReminder() { return OptionInt(u"Outlook_SetReminder", 1); }
int GetOutlookReminderUnit() { return OptionInt(u"Outlook_ReminderUnit", 2); }
int GetOutlookReminderInterval() { return OptionInt(u"Outlook_ReminderInterval", 1); }
int GetOutlookExcludeSpecialEventsMWB() { return OptionInt(u"Outlook_ExcludeSpecialEventsMWB", 0); }
int GetOutlookExcludeSpecialEventsTMBL() { return OptionInt(u"Outlook_ExcludeSpecialEventsTMBL", 0); }
void SetOutlookCalendar(const CString& value) { WriteOption(u"Outlook_Calendar", value); }
void SetOutlookCalendarID(const CString& value) { WriteOption(u"Outlook_CalendarID", value); }
void SetForeignOutlookCalendar(const CString& value) { WriteOption(u"Foreign_Outlook_Calendar", value); }
void SetForeignOutlookCalendarID(const CString& value) { WriteOption(u"Foreign_Outlook_CalendarID", value); }

CString GetToolsProgramPath() { return CompanionProgram(u"HLVNToolsProgramPath", u"HLVNTools/HLVNTools.exe"); }

CString GetOutlookTokenCachePath()
{
    return GetAppDataFolder() + u"OutlookCalendarTokenCache.msalcache.msalcache.bin3";
}

CString GetOutlookTempFileName() { return MakeExchangeFile(GetAppDataFolder(), u"OCAL_"); }

// Each switch and its value are separate list elements, so paths with spaces need no quoting. A
// value must directly follow its switch: the token cache after -t, the exchange file after -l, the
// log after --log.
QStringList OutlookListArguments(const CString& exchangeFile)
{
    return {QStringLiteral("outlook"), QStringLiteral("-t"), GetOutlookTokenCachePath().ToQString(),
            QStringLiteral("-l"),      exchangeFile.ToQString(), QStringLiteral("--log"),
            GetToolsLogFile().ToQString()};
}

QStringList OutlookSignOutArguments()
{
    return {QStringLiteral("outlook"), QStringLiteral("-s"), QStringLiteral("-t"), GetOutlookTokenCachePath().ToQString(),
            QStringLiteral("--log"),   GetToolsLogFile().ToQString()};
}

// Takes the mode after -m and the exchange file after -p, where the list arguments use -l for the
// file.
QStringList OutlookSyncArguments(const CString& mode, const CString& exchangeFile)
{
    return {QStringLiteral("outlook"), QStringLiteral("-t"), GetOutlookTokenCachePath().ToQString(),
            QStringLiteral("-m"),      mode.ToQString(),      QStringLiteral("-p"),
            exchangeFile.ToQString(),  QStringLiteral("--log"), GetToolsLogFile().ToQString()};
}

// The exchange file is neither made nor removed here; it belongs to the caller, who must have
// filled it before the call.
bool RunOutlookCalendarTool(QObject* parent, const CString& exchangeFile, const CString& mode)
{
    const CString program = GetToolsProgramPath();
    if (!CompanionExists(program))
        return false;
    DWORD exitCode = 0;
    return RunProcessAndWait(program, OutlookSyncArguments(mode, exchangeFile), exitCode, parent, true, GetToolsLogFile());
}

// False means only that the file could not be loaded. A document without "CalendarInfo" or
// "ListCalendars" gives true and no entries.
bool ReadOutlookCalendarListFile(const CString& path, std::vector<OutlookCalendarEntry>& entries)
{
    entries.clear();
    tinyxml2::XMLDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    const tinyxml2::XMLElement* root = document.FirstChildElement("CalendarInfo");
    const tinyxml2::XMLElement* list = root ? root->FirstChildElement("ListCalendars") : nullptr;
    for (const tinyxml2::XMLElement* entry = list ? list->FirstChildElement("CalendarEntry") : nullptr; entry;
         entry = entry->NextSiblingElement("CalendarEntry")) {
        const tinyxml2::XMLElement* name = entry->FirstChildElement("Name");
        const tinyxml2::XMLElement* id = entry->FirstChildElement("Id");
        if (!name || !id)
            continue;
        // GetText returns null for an element without text, which becomes an empty string here.
        // Such entries are kept, whereas the Google reader drops pairs with an empty part.
        entries.push_back({CString(QString::fromUtf8(name->GetText() ? name->GetText() : "")),
                           CString(QString::fromUtf8(id->GetText() ? id->GetText() : ""))});
    }
    return true;
}

// --- The update-calendars question ---------------------------------------------------------------

std::vector<bool> BuildUpdateCalendarFlags(bool allWeeks, const std::vector<bool>& checked)
{
    std::vector<bool> flags;
    flags.reserve(checked.size());
    for (bool c : checked)
        flags.push_back(allWeeks || c);
    return flags;
}

bool CanUpdateCalendars(bool allWeeks, const std::vector<bool>& checked)
{
    // All weeks is enough by itself, even when the list of weeks is empty.
    if (allWeeks)
        return true;
    for (bool c : checked)
        if (c)
            return true;
    return false;
}
