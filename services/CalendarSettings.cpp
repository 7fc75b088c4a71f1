/*
 * Keeps the Google and Outlook calendar settings in the profile and runs the two outside programs
 * that talk to those services. The page value structs load every field through the getters and
 * save them under the same keys, with separate calendar and location entries for the foreign
 * group. To list calendars, an empty exchange file is made, its path is handed to the program, and
 * the file is read and then removed once the program has run. The last functions work out which
 * weeks a calendar update covers.
 */
#include "services/CalendarSettings.h"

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

// Reads from the section of the active schedule type instead of plain "Options", so each schedule
// type can have its own event texts.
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

// The default is translated before the profile is read, so these texts follow the group language
// until the user stores one.
CString OptionStringOr(const char16_t* key, UINT stringId, const char16_t* labelKey)
{
    return TheApp().GetProfileString(kCalendarOptions, key, GoogleDefault(stringId, labelKey));
}

// The exchange file is made empty and private by the temporary-name helper. It keeps its whole
// prefix: the settings archive leaves "gcal_*.tmp" out, which three letters would never match.
CString MakeExchangeFile(const CString& folder, const char16_t* prefix)
{
    return MakeTempFilePathWithPrefixIn(folder, prefix, u"tmp");
}

// The outside programs ship beside Halvorn; a user may name another place in the options.
CString CompanionProgram(const char16_t* optionKey, const char16_t* relativePath)
{
    const CString configured = OptionString(optionKey);
    if (!configured.IsEmpty())
        return configured;
    // The two parts are joined as they stand, so the application folder has to end with a
    // separator.
    return GetAppFolder() + relativePath;
}

// Checked before a program is started, so that the user sees a message with the path that was
// tried. Callers only need to return false afterwards.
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
    // The highest number offered in the list for a unit, which is not the highest accepted: for
    // unit 0 the list ends at 60, yet IsReminderIntervalValid takes a typed 90.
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

// Accepts a whole number from 1 up to the unit's limit, with spaces around it ignored. The
// caller's value is written only on success, so after a rejection it still holds what it had; pass
// null to check without reading the number.
bool IsReminderIntervalValid(int unit, const CString& typed, int* value)
{
    const QString text = typed.ToQString().trimmed();
    if (text.isEmpty())
        return false;
    // isDigit also accepts digits of other scripts, hence the second test that keeps to ASCII.
    // Signs, decimal points and inner spaces fail here too, so "+5" and "1.5" are rejected.
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return false;
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok);
    // A number too long for 64 bits clears ok. One beyond int is turned away as well, which keeps
    // the cast to int at the end exact.
    if (!ok || number > static_cast<qulonglong>(std::numeric_limits<int>::max()) || number < 1)
        return false;
    // An unknown unit has no limit of its own beyond the range of int.
    long long limit = std::numeric_limits<int>::max();
    switch (unit) {
    // The four limits describe the same span: 28 x 24 x 60 = 40320, 28 x 24 = 672, 28, and 28 / 7
    // = 4. So 672 passes for unit 1 and 673 does not.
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
// These three texts belong to the schedule type, with a translated default; the calendar names and
// ids above are shared by all types and are empty when not stored.
CString GetGoogleEventWeekly() { return TypeString(u"GoogleEventWeekly", GoogleDefault(5057, u"IDS_STR_GOOGLE_EVENT_WEEKLY")); }
CString GetGoogleEventWT() { return TypeString(u"GoogleEventWT", GoogleDefault(5058, u"IDS_STR_GOOGLE_EVENT_WT")); }
CString GetGoogleEventTMS() { return TypeString(u"GoogleEventTMS", GoogleDefault(5059, u"IDS_STR_GOOGLE_EVENT_TMS")); }

// Returns the stored mode, or derives it once from the two older switches. The first call on an
// old profile therefore writes to it, even though this is a getter.
int GetGoogleSyncMode()
{
    CHalvornApp& app = TheApp();
    const int oldSync = app.GetProfileInt(kCalendarOptions, u"GoogleCalendarSync", 0);
    const int oldPrompt = app.GetProfileInt(kCalendarOptions, u"GoogleCalendarSyncPrompt", 0);
    const int mode = app.GetProfileInt(kCalendarOptions, u"GoogleSyncMode", -1);
    // -1 stands for "not stored yet". Once a mode exists the older entries no longer count.
    if (mode != -1)
        return mode;
    // Sync off gives 0 whatever the prompt says; sync on gives 2 with the prompt and 1 without.
    // Old values 1 and 1 become 2.
    const int migrated = oldSync == 0 ? 0 : (oldPrompt != 0 ? 2 : 1);
    app.WriteProfileInt(kCalendarOptions, u"GoogleSyncMode", migrated);
    CSettingsStore store(FALSE, FALSE);
    // The new mode is already written, so a store that does not open loses nothing: the old
    // entries stay behind but are ignored from then on.
    if (store.Open(app.GetSectionPath(kCalendarOptions))) {
        store.DeleteValue(u"GoogleCalendarSync");
        store.DeleteValue(u"GoogleCalendarSyncPrompt");
    }
    return migrated;
}

int GetGoogleSetReminder() { return OptionInt(u"GoogleSetReminder", 1); }
int GetGooglePrivateSensitivity() { return OptionInt(u"GooglePrivateSensitivity", 0); }
int GetGoogleReminderUnit() { return OptionInt(u"GoogleReminderUnit", 2); }
int GetGoogleReminderInterval() { return OptionInt(u"GoogleReminderInterval", 1); }
int GetGoogleEventExcludeSpecialSMR() { return OptionInt(u"GoogleEventExcludeSpecialSMR", 0); }
// Stored per schedule type, unlike the SMR switch above, so Save has to write it to the type's
// section.
int GetGoogleEventExcludeSpecialTMBL()
{
    CHalvornApp& app = TheApp();
    return app.GetProfileInt(app.GetScheduleTypeSection(CString(kCalendarOptions)), u"GoogleEventExcludeSpecialTMBL", 0);
}
int GetGoogleIndividualEvents() { return OptionInt(u"GoogleIndividualEvents", 0); }

CString GetAssemblyHallText(const CString& labelKey)
{
    // Languages kept in the labels file take the text from there, with string 458 as the number
    // handed over for it; the others load 458 directly.
    if (IsLabelsFileLanguage(TheApp().m_nProgramLanguage))
        return GetLabelTextOrEnglish(CString(u"Google"), labelKey, 458);
    CString text;
    text.LoadString(458);
    return text;
}

// The folder name is appended directly, so programFolder must end with a separator.
CGoogleCalendarHelper::CGoogleCalendarHelper(const CString& programFolder, const CString& tempFolder)
    : m_strFolder(programFolder + u"Ferrowind/"), m_strTempFolder(tempFolder)
{
    // The day is fixed when the helper is made. One kept past midnight goes on naming the log of
    // the day before.
    m_strLogPath = GetAppDataFolder() + u"Error Logs/GoogleSync/"
                   + GetClock().Now().Format(u"%Y-%m-%d.log");
}

CString CGoogleCalendarHelper::GetProgramPath() const
{
    const CString configured = OptionString(u"FerrowindProgramPath");
    return configured.IsEmpty() ? m_strFolder + u"Ferrowind.exe" : configured;
}

CString CGoogleCalendarHelper::MakeTempFileName() const { return MakeExchangeFile(m_strTempFolder, u"GCAL_"); }

// The log argument comes first and is always present; the command follows only if there is one.
// Command "calendarlist" with file F gives /calendarlist["F"].
QStringList CGoogleCalendarHelper::BuildArguments(const CString& command, const CString& argument) const
{
    QStringList arguments{QStringLiteral("/log[\"%1\"]").arg(m_strLogPath.ToQString())};
    // Both values go into one arg call, which fills the places in a single pass. With two chained
    // calls a "%2" inside the first value would be replaced by the second.
    if (!command.IsEmpty())
        arguments << QStringLiteral("/%1[\"%2\"]").arg(command.ToQString(), argument.ToQString());
    return arguments;
}

bool CGoogleCalendarHelper::Run(const CString& command, const CString& argument, QObject* logParent) const
{
    const CString program = GetProgramPath();
    if (!CompanionExists(program))
        return false;
    DWORD exitCode = 0;
    return RunProcessAndWait(program, BuildArguments(command, argument), exitCode, logParent, logParent != nullptr,
                             m_strLogPath);
}

// Fills two parallel lists in which position i of one belongs to position i of the other. Both are
// emptied before anything can fail, so on false the caller never sees calendars of an earlier
// call.
bool CGoogleCalendarHelper::GetCalendarList(std::vector<CString>& names, std::vector<CString>& ids) const
{
    const CString exchange = MakeTempFileName();
    names.clear();
    ids.clear();
    // An empty path means there is no file to exchange through, so the program is not started.
    if (exchange.IsEmpty() || !Run(CString(u"calendarlist"), exchange))
        return false;
    ReadGoogleCalendarListFile(exchange, names, ids);
    QFile::remove(exchange.ToQString());
    return true;
}

// Returns positions in ids, not the ids themselves, so the caller can look up the matching names.
// With ids a, b, c and b taken by the other group the result is 0 and 2.
std::vector<int> GoogleCalendarsOffered(const std::vector<CString>& ids, bool foreignGroup)
{
    // The calendar of the other group is compared by its id (a name never equals an id).
    const CString otherGroupsId = foreignGroup ? GetGoogleCalendarID() : GetForeignGoogleCalendarID();
    std::vector<int> offered;
    // While the other group has no calendar chosen, every position is offered.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (otherGroupsId.IsEmpty() || ids[i] != otherGroupsId)
            offered.push_back(static_cast<int>(i));
    return offered;
}

// Only the location depends on the group here; the other fields are shared by both. Reading the
// sync mode may also convert the older switches in the profile.
void GoogleCalendarPageValues::Load(bool foreignGroup)
{
    nSyncMode = GetGoogleSyncMode();
    strEventSM = GetGoogleEventSM();
    strEventWeekly = GetGoogleEventWeekly();
    strEventWT = GetGoogleEventWT();
    strEventTMS = GetGoogleEventTMS();
    bExcludeSpecialSMR = GetGoogleEventExcludeSpecialSMR() != 0;
    bExcludeSpecialTMBL = GetGoogleEventExcludeSpecialTMBL() != 0;
    strLocation = foreignGroup ? GetForeignGoogleEventLocation() : GetGoogleEventLocation();
    bIndividualEvents = GetGoogleIndividualEvents() != 0;
    bSetReminder = GetGoogleSetReminder() != 0;
    bPrivate = GetGooglePrivateSensitivity() != 0;
    nReminderUnit = GetGoogleReminderUnit();
    nReminderInterval = GetGoogleReminderInterval();
    bWeekendEvents = GetGoogleCreateWeekendMeetingEvents() != 0;
}

void GoogleCalendarPageValues::Save(bool foreignGroup, const CString& calendarName, const CString* calendarId) const
{
    CHalvornApp& app = TheApp();
    // Taken from the schedule type active at the time of saving. The type must not change between
    // Load and Save, or the texts of one type land in the section of another.
    const CString typeSection = app.GetScheduleTypeSection(CString(kCalendarOptions));
    WriteOption(foreignGroup ? u"Foreign_GoogleCalendar" : u"GoogleCalendar", calendarName);
    // A null id leaves the stored one in place, while the name is written in any case. Pass an id
    // whenever the choice has changed, so that the two stay a pair.
    if (calendarId)
        WriteOption(foreignGroup ? u"Foreign_GoogleCalendarID" : u"GoogleCalendarID", *calendarId);
    app.WriteProfileInt(kCalendarOptions, u"GoogleSyncMode", nSyncMode);
    app.WriteProfileInt(kCalendarOptions, u"GoogleSetReminder", bSetReminder);
    app.WriteProfileInt(kCalendarOptions, u"GooglePrivateSensitivity", bPrivate);
    WriteOption(u"GoogleEventSM", strEventSM);
    app.WriteProfileString(typeSection, u"GoogleEventWeekly", strEventWeekly);
    app.WriteProfileString(typeSection, u"GoogleEventWT", strEventWT);
    app.WriteProfileString(typeSection, u"GoogleEventTMS", strEventTMS);
    app.WriteProfileInt(kCalendarOptions, u"GoogleEventExcludeSpecialSMR", bExcludeSpecialSMR);
    app.WriteProfileInt(typeSection, u"GoogleEventExcludeSpecialTMBL", bExcludeSpecialTMBL);
    WriteOption(foreignGroup ? u"Foreign_GoogleEventLocation" : u"GoogleEventLocation", strLocation);
    app.WriteProfileInt(kCalendarOptions, u"GoogleIndividualEvents", bIndividualEvents);
    app.WriteProfileInt(kCalendarOptions, u"GoogleReminderUnit", nReminderUnit);
    app.WriteProfileInt(kCalendarOptions, u"GoogleReminderInterval", nReminderInterval);
    app.WriteProfileInt(kCalendarOptions, u"GoogleCreateWeekendMeetingEvents", bWeekendEvents ? 1 : 0);
}

void ReadGoogleCalendarListFile(const CString& path, std::vector<CString>& names, std::vector<CString>& ids)
{
    names.clear();
    ids.clear();
    QSettings ini(path.ToQString(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Calendars"));
    bool ok = false;
    // A missing count reads as 0, and text that is not a number clears ok. A negative count passes
    // the bound below but the loop then never runs.
    const int count = ini.value(QStringLiteral("Count"), 0).toInt(&ok);
    // A hostile count must not make us loop for ever.
    const int bounded = ok ? std::min(count, 10000) : 0;
    // The entries in the file are numbered from 1, while the lists filled here start at 0.
    for (int n = 1; n <= bounded; ++n) {
        const QString name = ini.value(QStringLiteral("CalendarName%1").arg(n)).toString().left(259);
        const QString id = ini.value(QStringLiteral("CalendarID%1").arg(n)).toString().left(259);
        // An entry lacking either part is dropped whole, which keeps the lists in step. If entry 2
        // of 3 has no id, positions 0 and 1 hold entries 1 and 3.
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
// The Outlook texts share their defaults with the Google ones but are read from plain "Options",
// so one text serves every schedule type.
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

// The list, sync and sign-out arguments all take the path from here. They have to name the same
// file, or a sign-out would not reach the cache the other two use.
CString GetOutlookTokenCachePath()
{
    return GetAppDataFolder() + u"OutlookCalendarTokenCache.msalcache.msalcache.bin3";
}

CString GetOutlookTempFileName() { return MakeExchangeFile(GetAppDataFolder(), u"OCAL_"); }

// Asks for the calendar list: -t names the token cache and -l the file to fill. Each path is an
// element of its own, with no quotes added.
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

// The exchange file follows -p here, and the mode is passed on unchanged after -m.
QStringList OutlookSyncArguments(const CString& mode, const CString& exchangeFile)
{
    return {QStringLiteral("outlook"), QStringLiteral("-t"), GetOutlookTokenCachePath().ToQString(),
            QStringLiteral("-m"),      mode.ToQString(),      QStringLiteral("-p"),
            exchangeFile.ToQString(),  QStringLiteral("--log"), GetToolsLogFile().ToQString()};
}

// The common way to start the tools program for listing, syncing and signing out. The log file
// given here is the same one the argument lists name after --log.
bool RunToolsProgram(QObject* parent, const QStringList& arguments)
{
    const CString program = GetToolsProgramPath();
    if (!CompanionExists(program))
        return false;
    DWORD exitCode = 0;
    return RunProcessAndWait(program, arguments, exitCode, parent, true, GetToolsLogFile());
}

bool RunOutlookCalendarTool(QObject* parent, const CString& exchangeFile, const CString& mode)
{
    return RunToolsProgram(parent, OutlookSyncArguments(mode, exchangeFile));
}

bool RunOutlookSignOut(QObject* parent) { return RunToolsProgram(parent, OutlookSignOutArguments()); }

// False means only that the file could not be loaded as XML. A document without CalendarInfo or
// ListCalendars counts as an empty list and returns true.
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
        // Both elements must be there, but they may be empty, unlike in the Google reader, which
        // drops empty names and ids.
        if (!name || !id)
            continue;
        // GetText gives null for an element without text; that becomes an empty string.
        entries.push_back({CString(QString::fromUtf8(name->GetText() ? name->GetText() : "")),
                           CString(QString::fromUtf8(id->GetText() ? id->GetText() : ""))});
    }
    return true;
}

// Runs the whole exchange: make the file, let the program fill it, read it, remove it. On false
// the entries are empty, as both this function and the reader clear them first.
bool FetchOutlookCalendarList(QObject* parent, std::vector<OutlookCalendarEntry>& entries)
{
    entries.clear();
    const CString exchange = GetOutlookTempFileName();
    if (exchange.IsEmpty() || !RunToolsProgram(parent, OutlookListArguments(exchange)))
        return false;
    if (!ReadOutlookCalendarListFile(exchange, entries))
        return false;
    // Removed only after reading, since the list exists nowhere else until then.
    QFile::remove(exchange.ToQString());
    return true;
}

// As on the Google page, only the location depends on the group; all other values are common to
// both.
void OutlookCalendarPageValues::Load(bool foreignGroup)
{
    strLocation = foreignGroup ? GetForeignOutlookDefaultLocation() : GetOutlookDefaultLocation();
    nSyncMode = GetOutlookSyncMode();
    bPrivate = GetOutlookSensitivityPrivate() != 0;
    bSetReminder = GetOutlookSetReminder() != 0;
    bExcludeSpecialMWB = GetOutlookExcludeSpecialEventsMWB() != 0;
    bExcludeSpecialTMBL = GetOutlookExcludeSpecialEventsTMBL() != 0;
    bWeekendEvents = GetOutlookCreateWeekendMeetingEvents() != 0;
    strEventMWB = GetOutlookMWBEventDescription();
    strEventWeekly = GetOutlookTMBLEventWeeklyDescription();
    strEventMidweek = GetOutlookTMBLEventMidweekDescription();
    strEventWeekend = GetOutlookTMBLEventWeekendDescription();
    nReminderUnit = GetOutlookReminderUnit();
    nReminderInterval = GetOutlookReminderInterval();
}

void OutlookCalendarPageValues::Save(bool foreignGroup, const OutlookCalendarEntry* chosen) const
{
    CHalvornApp& app = TheApp();
    // Without a chosen calendar the stored calendar and location of the group stay as they are,
    // while the shared options below are still written.
    if (chosen) {
        if (foreignGroup) {
            SetForeignOutlookCalendarID(chosen->id);
            SetForeignOutlookCalendar(chosen->name);
        } else {
            SetOutlookCalendarID(chosen->id);
            SetOutlookCalendar(chosen->name);
        }
        WriteOption(foreignGroup ? u"Foreign_Outlook_DefaultLocation" : u"Outlook_DefaultLocation", strLocation);
    }
    app.WriteProfileInt(kCalendarOptions, u"Outlook_SyncMode", nSyncMode);
    app.WriteProfileInt(kCalendarOptions, u"Outlook_SensitivityPrivate", bPrivate ? 1 : 0);
    app.WriteProfileInt(kCalendarOptions, u"Outlook_SetReminder", bSetReminder ? 1 : 0);
    app.WriteProfileInt(kCalendarOptions, u"Outlook_ExcludeSpecialEventsMWB", bExcludeSpecialMWB ? 1 : 0);
    app.WriteProfileInt(kCalendarOptions, u"Outlook_ExcludeSpecialEventsTMBL", bExcludeSpecialTMBL ? 1 : 0);
    app.WriteProfileInt(kCalendarOptions, u"Outlook_CreateWeekendMeetingEvents", bWeekendEvents ? 1 : 0);
    app.WriteProfileInt(kCalendarOptions, u"Outlook_ReminderUnit", nReminderUnit);
    app.WriteProfileInt(kCalendarOptions, u"Outlook_ReminderInterval", nReminderInterval);
    WriteOption(u"Outlook_MWBEventDescription", strEventMWB);
    WriteOption(u"Outlook_TMBLEventWeeklyDescription", strEventWeekly);
    WriteOption(u"Outlook_TMBLEventMidweekDescription", strEventMidweek);
    WriteOption(u"Outlook_TMBLEventWeekendDescription", strEventWeekend);
}

// --- The update-calendars question ---------------------------------------------------------------

std::vector<bool> BuildUpdateCalendarFlags(bool allWeeks, const std::vector<bool>& checked)
{
    // The result has one flag for each week in checked, in the same order. With allWeeks set,
    // false and true become true and true; otherwise the flags are a plain copy.
    std::vector<bool> flags;
    flags.reserve(checked.size());
    for (bool c : checked)
        flags.push_back(allWeeks || c);
    return flags;
}

bool CanUpdateCalendars(bool allWeeks, const std::vector<bool>& checked)
{
    // All weeks is enough by itself, even with an empty list; otherwise at least one week must be
    // checked, so an empty list gives false.
    if (allWeeks)
        return true;
    for (bool c : checked)
        if (c)
            return true;
    return false;
}
