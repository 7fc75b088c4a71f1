#pragma once
// The records behind the pages of the settings sheet, usable without a window: the general
// settings of the active schedule type, the schedule types themselves, the workbook data options,
// and the helpers that other screens read through the general page.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <vector>

// The settings of one schedule type (its "Options" section) and the two program-wide options.
struct CGeneralSettings
{
    int m_nReportMode = 0;
    int m_nWeeklyDay = 1;
    int m_nNumMikeUsers = 2;
    int m_nNumSoundUsers = 1;
    int m_nNumAttendantUsers = 1;
    int m_nNumCleanAssign = 1;
    BOOL m_bExcludePlatformColumn = FALSE;
    BOOL m_bExcludePlatformMikeColumn = FALSE;
    BOOL m_bUseCustomDate = FALSE;
    CString m_strCustomDateFormat;
    BOOL m_bShowNotes = TRUE;
    BOOL m_bShowToolTips = TRUE;
    BOOL m_bDownloadHelpDocumentation = FALSE;

    // Everything, from the active schedule type's section and "Options".
    void Load();
    // The schedule type's values only (Load, "Load" and "Delete" of the page).
    void LoadScheduleTypeSettings();
    // The schedule type's values into the active type's section (the date format sanitised).
    void SaveScheduleTypeSettings() const;
    // Also "ShowToolTips" and the offline-help option.
    void Save() const;
};

// --- Schedule types --------------------------------------------------------------------------------
struct ScheduleTypeList
{
    struct Entry
    {
        CString description;
        int type;
    };
    std::vector<Entry> entries;   // not deleted, in number order (without "(Default)")
    std::vector<int> deleted;     // reserved numbers, ascending, then in the order of deletion
};
ScheduleTypeList ReadScheduleTypes();
// Whether a name is taken (ignoring case, "(Default)" included).
bool IsScheduleTypeNameTaken(const ScheduleTypeList& list, const CString& name);
// Makes a new type with the name: the first reserved number, or NumScheduleTypes + 1 (written).
// Returns its number.
int CreateScheduleType(ScheduleTypeList& list, const CString& name);
// Removes the type's key and the publishers' exclusions in it (the publisher database is saved) and
// marks the number reserved; false when the key could not be removed.
bool DeleteScheduleType(ScheduleTypeList& list, int type);

// --- Exclusion choices of a custom assignment type -------------------------------------------------
enum ExclusionChoice { ExcludeNone = 0, ExcludeAllMeetings = 1, ExcludeMidweek = 2, ExcludeWeekend = 3 };
struct AssignmentTypeFlags
{
    BOOL excluded = FALSE;
    BOOL includeWT = TRUE;
    BOOL includeTMS = TRUE;
};
ExclusionChoice ExclusionChoiceOf(const AssignmentTypeFlags& flags);
AssignmentTypeFlags FlagsOfExclusionChoice(int choice);
// The choices offered: all four in report mode 0, "None" and "All Meetings" in report mode 1.
std::vector<int> OfferedExclusionChoices(int reportMode);

// --- Monthly workbook data ------------------------------------------------------------------------
struct CMWBSettings
{
    BOOL m_bAutoSend = TRUE;
    CString m_strPath;
    void Load();
    void Save() const;
};

// The data folder and the workbook data file of the active group language.
CString GetWorkbookDataFiles(CString& out);
// The workbook data file name of a language ("MWBData_ENG.XML" for the rest).
CString GetWorkbookDataFileName(int language);

// The midweek meeting's start and that plus 1 hour 45 minutes.
void GetDefaultEventTimes(COleDateTime& start, COleDateTime& end);

// --- The newest workbook data -----------------------------------------------------------------------
// Downloads and unpacks the newest data; false when it failed. Until a downloader is installed the
// check looks only at the data already on disk.
using WorkbookDataDownloader = bool (*)(void* parent);
void SetWorkbookDataDownloader(WorkbookDataDownloader downloader);
// latest: the last future week found (unchanged when none); message: the text to show;
// noNewerData: set unless a future week was found.
void CheckForNewWorkbookData(void* parent, COleDateTime& latest, CString& message, bool& noNewerData);

// --- File associations ------------------------------------------------------------------------------
// Makes "halvorn.desktop" the default application of the program's document types through
// xdg-mime; false when it could not be run or failed.
bool SetFileAssociations();
// Whether both the schedule and the rota types already open with "halvorn.desktop".
bool AreFileAssociationsSet();
