/*
 * Moves settings between the profile and plain records, manages the numbered schedule types, and
 * looks after the workbook data file and the desktop's file associations. Settings records are
 * filled by Load, edited by their user and written back by Save. The schedule type functions share
 * a ScheduleTypeList that the caller gets from ReadScheduleTypes and passes on, and they keep it
 * in step with the profile. The workbook check runs the downloader, if one is set, before it reads
 * the file.
 */
#include "services/SettingsRecords.h"

#include "platform/afx/Clock.h"
#include "services/DataFolders.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Help.h"
#include "services/ProcessRunner.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"

#include <QDate>
#include <QLocale>
#include <QProcess>
#include <QStringList>

#include <tinyxml2.h>

#include <algorithm>
#include <map>

namespace {

const char16_t* const kOptions = u"Options";
// GetScheduleTypeChoices tests for the same text, so the two must stay alike.
const CString kDeleted = u"*** DELETED ***";

// Stored counts are checked as unsigned: a negative value takes the replacement too.
int Checked(int value, unsigned maximum, int replacement)
{
    // As unsigned, -1 becomes 4294967295 and so lies above every maximum; one comparison covers
    // both ends of the range.
    return static_cast<unsigned>(value) > maximum ? replacement : value;
}

CString TypeSectionName(int type)
{
    CString section;
    section.Format(u"ScheduleType%d", type);
    return section;
}

// Null until SetWorkbookDataDownloader is called; the check then looks only at the file already on
// disk.
WorkbookDataDownloader g_downloader = nullptr;

}  // namespace

void CGeneralSettings::LoadScheduleTypeSettings()
{
    CHalvornApp& app = TheApp();
    const CString section = app.GetScheduleTypeSection(CString(kOptions));
    m_nReportMode = app.GetProfileInt(section, u"ReportMode", 0);
    m_nWeeklyDay = Checked(app.GetProfileInt(section, u"WeeklyDay", 1), 6, 1);
    // The default and the replacement differ: a missing value gives 2, while a stored 7 or -1
    // gives 1.
    m_nNumMikeUsers = Checked(app.GetProfileInt(section, u"NumMikeUsers", 2), 6, 1);
    m_nNumSoundUsers = Checked(app.GetProfileInt(section, u"NumSoundUsers", 1), 4, 1);
    m_nNumCleanAssign = Checked(app.GetProfileInt(section, u"NumCleanAssign", 1), 2, 1);
    // Here an out-of-range number turns into 0, while a missing one gives 1.
    m_nNumAttendantUsers = Checked(app.GetProfileInt(section, u"NumAttendantUsers", 1), 4, 0);
    m_bExcludePlatformColumn = app.GetProfileInt(section, u"ExcludePlatformColumn", 0);
    m_bExcludePlatformMikeColumn = app.GetProfileInt(section, u"ExcludePlatformMikeColumn", 0);
    m_bUseCustomDate = app.GetProfileInt(section, u"UseCustomDate", 0);
    m_strCustomDateFormat = app.GetProfileString(section, u"CustomDateFormat", u"");
    m_bShowNotes = app.GetProfileInt(section, u"ShowNotes", 1);
}

void CGeneralSettings::Load()
{
    LoadScheduleTypeSettings();
    // Read from the plain Options section, so this value is shared by all schedule types, unlike
    // those above.
    m_bShowToolTips = TheApp().GetProfileInt(kOptions, u"ShowToolTips", 1);
    m_bDownloadHelpDocumentation = GetDownloadHelpDocumentation();
}

void CGeneralSettings::SaveScheduleTypeSettings() const
{
    CHalvornApp& app = TheApp();
    const CString section = app.GetScheduleTypeSection(CString(kOptions));
    // Numbers are written as they stand; the range checks are applied when they are loaded again.
    app.WriteProfileInt(section, u"ReportMode", m_nReportMode);
    app.WriteProfileInt(section, u"WeeklyDay", m_nWeeklyDay);
    app.WriteProfileInt(section, u"NumMikeUsers", m_nNumMikeUsers);
    app.WriteProfileInt(section, u"NumSoundUsers", m_nNumSoundUsers);
    app.WriteProfileInt(section, u"NumAttendantUsers", m_nNumAttendantUsers);
    app.WriteProfileInt(section, u"NumCleanAssign", m_nNumCleanAssign);
    app.WriteProfileInt(section, u"ExcludePlatformColumn", m_bExcludePlatformColumn ? 1 : 0);
    app.WriteProfileInt(section, u"ExcludePlatformMikeColumn", m_bExcludePlatformMikeColumn ? 1 : 0);
    app.WriteProfileInt(section, u"UseCustomDate", m_bUseCustomDate ? 1 : 0);
    app.WriteProfileString(section, u"CustomDateFormat", SanitiseDateFormat(m_strCustomDateFormat));
    app.WriteProfileInt(section, u"ShowNotes", m_bShowNotes ? 1 : 0);
}

void CGeneralSettings::Save() const
{
    SaveScheduleTypeSettings();
    TheApp().WriteProfileInt(kOptions, u"ShowToolTips", m_bShowToolTips ? 1 : 0);
    SetDownloadHelpDocumentation(m_bDownloadHelpDocumentation ? 1 : 0);
}

// Sorts the numbers from 1 to the stored count into live and deleted ones, both in ascending
// order. A number without a description counts as deleted and is free for reuse.
ScheduleTypeList ReadScheduleTypes()
{
    CHalvornApp& app = TheApp();
    ScheduleTypeList list;
    const int count = app.GetProfileInt(u"", u"NumScheduleTypes", 0);
    for (int n = 1; n <= count; ++n) {
        const CString description = app.GetProfileString(TypeSectionName(n), u"Description", kDeleted);
        if (description == kDeleted)
            list.deleted.push_back(n);
        else
            list.entries.push_back({description, n});
    }
    return list;
}

bool IsScheduleTypeNameTaken(const ScheduleTypeList& list, const CString& name)
{
    CString builtIn;
    builtIn.LoadString(232);
    // The built-in default type has no entry in the list, so its translated name is compared
    // separately; case is ignored in both tests.
    if (name.CompareNoCase(builtIn) == 0)
        return true;
    return std::any_of(list.entries.begin(), list.entries.end(),
                       [&](const ScheduleTypeList::Entry& e) { return e.description.CompareNoCase(name) == 0; });
}

// Gives the new type a freed number if there is one, otherwise the next unused one. With types 1
// to 3 stored and 2 deleted, the new type becomes 2 and the count stays 3; with none deleted it
// becomes 4 and the count rises to 4. The name is not checked here, so ask IsScheduleTypeNameTaken
// first.
int CreateScheduleType(ScheduleTypeList& list, const CString& name)
{
    CHalvornApp& app = TheApp();
    int type = 0;
    if (!list.deleted.empty()) {
        type = list.deleted.front();
        list.deleted.erase(list.deleted.begin());
    } else {
        type = app.GetProfileInt(u"", u"NumScheduleTypes", 0) + 1;
        app.WriteProfileInt(u"", u"NumScheduleTypes", type);
    }
    app.WriteProfileString(TypeSectionName(type), u"Description", name);
    list.entries.push_back({name, type});
    return type;
}

bool DeleteScheduleType(ScheduleTypeList& list, int type)
{
    CHalvornApp& app = TheApp();
    // Type 0 is the built-in default and cannot be deleted. When the stored section cannot be
    // removed, the list stays unchanged.
    if (type <= 0 || app.DelRegTree(app.GetSectionPath(TypeSectionName(type))) != 0)
        return false;
    // Written after the section is removed, since the removal would take the marker with it. The
    // count is never lowered, so the numbers of the other types stay valid.
    app.WriteProfileString(TypeSectionName(type), u"Description", kDeleted);
    // The number is given to the next new type: nothing of this one may come back with it. A
    // failing library stops the deletion here.
    ToolsRemoveScheduleType(app.m_pToolsLibrary, type);
    // The list changes last, so a number is offered for reuse only after the library has dropped
    // what belonged to it.
    list.deleted.push_back(type);
    list.entries.erase(std::remove_if(list.entries.begin(), list.entries.end(),
                                      [type](const ScheduleTypeList::Entry& e) { return e.type == type; }),
                       list.entries.end());
    return true;
}

ExclusionChoice ExclusionChoiceOf(const AssignmentTypeFlags& flags)
{
    // This flag outranks the other two, whatever they hold.
    if (flags.excluded)
        return ExcludeAllMeetings;
    if (flags.includeTMS)
        return flags.includeWT ? ExcludeNone : ExcludeWeekend;
    // Reached whenever includeTMS is off, even if includeWT is off as well.
    return ExcludeMidweek;
}

AssignmentTypeFlags FlagsOfExclusionChoice(int choice)
{
    switch (choice) {
    case ExcludeAllMeetings:
        return {TRUE, FALSE, FALSE};
    case ExcludeMidweek:
        return {FALSE, TRUE, FALSE};
    case ExcludeWeekend:
        return {FALSE, FALSE, TRUE};
    // ExcludeNone and any unknown number end here, so an unexpected choice excludes nothing.
    default:
        return {FALSE, TRUE, TRUE};
    }
}

std::vector<int> OfferedExclusionChoices(int reportMode)
{
    // In this mode the choices that treat midweek and weekend differently are not offered.
    if (reportMode == 1)
        return {ExcludeNone, ExcludeAllMeetings};
    return {ExcludeNone, ExcludeAllMeetings, ExcludeMidweek, ExcludeWeekend};
}

void CMWBSettings::Load()
{
    // With nothing stored, automatic sending is on and the path is empty.
    m_bAutoSend = TheApp().GetProfileInt(kOptions, u"MonthlyMWB_AutoSend", 1);
    m_strPath = TheApp().GetProfileString(kOptions, u"MonthlyMWB_Path", u"");
}

void CMWBSettings::Save() const
{
    TheApp().WriteProfileInt(kOptions, u"MonthlyMWB_AutoSend", m_bAutoSend ? 1 : 0);
    TheApp().WriteProfileString(kOptions, u"MonthlyMWB_Path", m_strPath);
}

CString GetWorkbookDataFileName(int language)
{
    static const std::map<int, const char16_t*> names = {
        {1, u"DEU"},  {2, u"ESP"},  {3, u"ITA"},  {4, u"PLK"},  {5, u"FRA"},  {6, u"PTB"},  {7, u"NLD"},
        {11, u"FIN"}, {13, u"UKR"}, {14, u"RUS"}, {15, u"FPO"}, {16, u"HTC"}, {17, u"AFK"}, {19, u"CHS"},
        {22, u"TWI"}, {23, u"SWK"}, {25, u"ROM"}, {26, u"ELL"}, {27, u"BGR"}, {28, u"MGY"}, {30, u"IND"},
        {33, u"VIT"}, {36, u"LIN"}, {37, u"PTG"}, {38, u"PAN"}, {39, u"MLT"}, {40, u"HUN"}, {42, u"AMH"},
        {43, u"JPN"}, {44, u"TNA"}, {45, u"SRN"}, {47, u"HYE"}, {48, u"GUJ"}, {49, u"SSA"}, {51, u"TSO"},
        {53, u"BEM"},
    };
    // A language without an entry falls back to the English file: 5 gives "MWBData_FRA.XML", while
    // 9 gives "MWBData_ENG.XML".
    const auto it = names.find(language);
    CString name;
    name.Format(u"MWBData_%s.XML", it == names.end() ? u"ENG" : it->second);
    return name;
}

// Fills the argument and returns the same path. It follows the active group's language at the time
// of the call, so the path is built anew and not kept.
CString GetWorkbookDataFiles(CString& out)
{
    out = GetAppDataFolder() + GetWorkbookDataFileName(TheApp().GetActiveGroupLanguage());
    return out;
}

void GetDefaultEventTimes(COleDateTime& start, COleDateTime& end)
{
    COleDateTime weekend;
    // The library call supplies both meeting times at once; the weekend one is not used.
    ToolsGetMeetingTimes(TheApp().m_pToolsLibrary, start, weekend);
    // An event lasts one hour and 45 minutes by default, so a start at 19:00 ends at 20:45.
    end = start + COleDateTimeSpan(0, 1, 45, 0);
}

void SetWorkbookDataDownloader(WorkbookDataDownloader downloader) { g_downloader = downloader; }

// Looks for a week later than now in the workbook file, after a download if a downloader is set.
// Each path sets a message; latest is written only when such a week is found, so read it only when
// noNewerData is false.
void CheckForNewWorkbookData(void* parent, COleDateTime& latest, CString& message, bool& noNewerData)
{
    // Set first, so that each early return below reports that nothing newer was found.
    noNewerData = true;
    // Without a downloader the check goes on with the file on disk; a downloader that returns
    // false ends it here.
    if (g_downloader && !g_downloader(parent)) {
        message.LoadString(4070);
        return;
    }
    const COleDateTime now = GetClock().Now();
    CString path;
    GetWorkbookDataFiles(path);
    tinyxml2::XMLDocument document;
    if (!LoadXmlDocument(path, document)) {
        message.LoadString(4069);
        return;
    }
    COleDateTime found;
    bool any = false;
    // With another root element this is null, the loop does not run, and the result is the same as
    // for a file with no later week.
    const tinyxml2::XMLElement* book = document.FirstChildElement("MeetingWorkBook");
    for (const tinyxml2::XMLElement* week = book ? book->FirstChildElement() : nullptr; week;
         week = week->NextSiblingElement()) {
        const COleDateTime date = WeekKeyToDate(week->Name());
        // Names that give no valid date are passed over. Each hit replaces the one before, so the
        // last matching week in file order is reported.
        if (date.GetStatus() == COleDateTime::valid && now.GetStatus() == COleDateTime::valid && date > now) {
            found = date;
            any = true;
        }
    }
    if (!any) {
        message.LoadString(4071);
        return;
    }
    noNewerData = false;
    latest = found;
    // The cast is needed because a variadic call cannot take the string object itself.
    message.Format(4068, static_cast<LPCTSTR>(CString(QLocale().toString(found.ToQDate(), QLocale::ShortFormat))));
}

namespace {
// The order matters: AreFileAssociationsSet asks about the first two types only, while
// SetFileAssociations registers all of them.
const QStringList kDocumentTypes{QStringLiteral("application/x-halvorn-mwb"), QStringLiteral("application/x-halvorn-tmbl"),
                                 QStringLiteral("application/x-halvorn-mwt")};
const QString kDesktopFile = QStringLiteral("halvorn.desktop");
}  // namespace

bool SetFileAssociations()
{
    QStringList arguments{QStringLiteral("default"), kDesktopFile};
    arguments << kDocumentTypes;
    DWORD exitCode = 0;
    // A true result alone is not enough: with no log to show, the runner also returns true for a
    // program that ended with another code.
    return RunProcessAndWait(CString(u"xdg-mime"), arguments, exitCode) && exitCode == 0;
}

// Asks the desktop for the default application of each type in turn and stops at the first that
// differs. The caller is blocked meanwhile, for up to five seconds per type.
bool AreFileAssociationsSet()
{
    for (const QString& type : kDocumentTypes.mid(0, 2)) {
        QProcess query;
        query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
        // A program that could not be started also fails the wait, so a desktop without xdg-mime
        // reads as not associated.
        if (!query.waitForFinished(5000) || query.exitCode() != 0)
            return false;
        // The output ends with a line break, which must go before the names are compared.
        if (QString::fromUtf8(query.readAllStandardOutput()).trimmed() != kDesktopFile)
            return false;
    }
    return true;
}
