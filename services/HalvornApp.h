#pragma once
// CHalvornApp: the one application object. It owns the process-wide state that the subsystems
// share (languages with their resources and labels, the schedule type, the profile) and is reached
// everywhere through AfxGetHalvornApp().
//
// Constructing one makes it the current application object until it is destroyed (the one before
// it becomes current again), so a test simply makes its own on the stack.
#include "events/SpecialEventInfo.h"
#include "platform/afx/String.h"
#include "platform/profile/ProfileApp.h"
#include "services/InstalledBrowsers.h"
#include "services/Labels.h"

#include <QStringList>

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>

class CSingleInstance;
class CSplashDlg;
class CStringTable;
namespace ToolsLib {
class IToolsLibrary;
}

class CHalvornApp : public CWinAppProfile
{
public:
    CHalvornApp();
    ~CHalvornApp() override;

    // Start-up: opens the current user's settings and the machine-wide defaults, puts the profile
    // under the program's key ("Software\\Halvorn\\Halvorn") and sets up the application's own
    // settings (a File menu list of 8 recent files). Until this has run nothing is kept.
    void OpenProgramProfile();

    // --- Languages, resources and labels -------------------------------------------------------

    // Builds the table of group menu commands to languages and the table of resource packs.
    void InitLanguageTables();
    // Sets the program language and makes its resource pack (or the one named by "/lang") the source
    // of every string, English where the pack lacks one; Qt's own texts follow the pack that loaded
    // (English without one). An id outside the table is taken as English.
    // Whether the menus and windows of the language ship (English, or its pack in the language
    // folder); a language without them is shown in English.
    bool HasInterfaceTexts(int language) const;
    void LoadLanguageResources(int language);
    // Reads "/lang=<code>" from the command line: the resource pack of that language for this run.
    // Only the codes of the language table are accepted; anything else is ignored.
    void ApplyLanguageCommandLine();
    void ApplyLanguageCommandLine(const QStringList& arguments);
    // Remembers the file named on the command line when it exists.
    void ParseStartupFile();
    void ParseStartupFile(const QStringList& arguments);

    // The labels file of a language, empty for a language without one.
    CString GetLabelsIniPath(int language) const;
    // The user's own titles of songs, study points and lessons for a language
    // ("Halvorn_Titles_<code>.INI" in the data folder, sections and keys as in a labels file).
    CString GetUserTitlesPath(int language) const;
    // Empties the map, reads the language's labels file into it and reloads the date names.
    void LoadLanguageLabels(LabelMap& map, int language, bool group);
    // Fills the program's (or the group's) day and month names from its labels, for the languages
    // whose names come from there; others keep their tables.
    void LoadDayAndMonthNames(bool group);
    // A text in the active group's language: from the group's resources, or for a labels-file
    // language from the group's labels. "<ERROR>" when missing.
    CString GetTranslatedString(int language, const CString& section, UINT stringId, const CString& key) const;

    // The language of the chosen foreign-language group (the program language without one).
    int GetActiveGroupLanguage();
    // Makes the stored group choice active: language, resources, labels and date names.
    int LoadActiveGroupLanguage();

    // --- Long profile texts and schedule types -------------------------------------------------

    // A text stored in numbered pieces of 250 characters with a count ("<prefix>Count").
    CString& ReadProfileStringList(CString& out, const CString& section, const CString& prefix,
                                   const CString& strDefault);
    void WriteProfileStringList(const CString& section, const CString& prefix, const CString& text);

    int GetActiveScheduleType();
    void SetActiveScheduleType(int type);
    // The section to use for the active schedule type ("ScheduleType2\Options" for type 2).
    CString& GetScheduleTypeSection(CString& out, const CString& section);
    CString GetScheduleTypeSection(const CString& section);
    CString& GetActiveScheduleTypeDescription(CString& out);
    // "ReportMode" of the active schedule type's options.
    int GetReportMode();

    // --- Members -------------------------------------------------------------------------------

    // The registered window messages, registered by the constructor in this order.
    UINT UM_DYN_COMBO_ITEM_DELETED = 0;
    UINT UWM_ARE_YOU_ME = 0;
    UINT UWM_OPEN_DLG_FILE = 0;
    UINT WM_TRAY_CALLBACK = 0;
    UINT UWM_POPUP_REMINDER = 0;
    UINT UWM_REBUILD_STUDENT_HISTORY = 0;
    UINT UWM_UPDATE_STUDY_POINT = 0;
    UINT UWM_DELETE_NAME_HISTORY = 0;
    UINT UWM_SELECT_MEETING_DATE = 0;
    UINT UWM_EXPORT_TO_XML = 0;
    UINT UWM_HTMLVIEW_CHANGE_ZOOM = 0;
    UINT UWM_REFRESHED_SPECIAL_EVENTS = 0;
    UINT UWM_SET_TMBL_FILENAME = 0;
    UINT UWM_GET_TMBL_FILENAME = 0;
    UINT UWM_UPDATE_LABELS = 0;
    UINT UWM_GET_DATE = 0;
    UINT UWM_MWB_EXPORT = 0;
    UINT UWM_UPDATE_PREVIEW = 0;
    UINT UWM_VIEW_CSS = 0;
    UINT UWM_VIEW_XSL = 0;
    UINT UWM_VIEW_XML = 0;
    UINT UWM_VIEW_HTML = 0;
    UINT UWM_INIT_BROTHER_COMBOS = 0;
    UINT UWM_UPDATE_MOST_RECENT_LIST = 0;
    UINT UWM_FIND = 0;
    UINT UWM_FIND_NEXT = 0;
    UINT UWM_POPUP_CLOSED = 0;
    UINT UWM_SET_MODIFIED = 0;
    // The ids above by registration order.
    UINT GetRegisteredMessage(int index) const;

    // The single-instance lock and hand-over server; null until start-up has taken the lock.
    std::unique_ptr<CSingleInstance> m_pSingleInstance;
    // True while the program waits for an outside program (nested waits count).
    bool IsExternalProgramRunning() const;
    // Today's log file handed to the tools library at start-up.
    CString m_strToolsLibraryLogFile;
    // The program path of the sibling visits program, when installed.
    CString m_strQuenburyAppPath;
    std::list<InstalledBrowser> m_listBrowsers;
    // The splash window while start-up runs.
    CSplashDlg* m_pSplash = nullptr;
    // Set when the program closes itself to be restarted or updated: no shutdown backup then.
    bool m_bClosingForRestart = false;
    // The offline help folder (start-up sets it).
    CString m_strHelpFilePath;

    // The active resource pack of the program language; null while the built-in strings are used.
    const CStringTable* m_hProgramResources = nullptr;
    int m_nProgramLanguage = 0;
    DateNameMap m_mapProgramDateNames;
    DateNameMap m_mapGroupDateNames;
    LabelMap m_mapProgramLabels;
    // The pack named by "/lang"; empty when none.
    CString m_strLanguageLibraryOverride;
    // The language of that pack; -1 when none.
    int m_nLanguageLibraryOverride = -1;
    // Group menu command id to language id; GROUP_COMMAND_NONE stands for the program language.
    std::map<int, int> m_mapGroupCommandLanguage;
    // Language id to its resource pack's file name.
    std::map<int, CString> m_mapLanguageLibrary;
    // Where the group's strings come from: the built-in table for English, the group's pack, or
    // null when neither (strings then come from the built-in table too).
    const CStringTable* m_hGroupResources = nullptr;
    LabelMap m_mapGroupLabels;
    // The user's titles files of the program and the group language (see GetUserTitlesPath).
    LabelMap m_mapProgramTitles;
    LabelMap m_mapGroupTitles;
    int m_nGroupLanguage = 0;
    bool m_bStartupFilePending = false;
    CString m_strStartupFile;
    // The tools library; null until start-up has made it, and for the whole run when that failed.
    std::shared_ptr<ToolsLib::IToolsLibrary> m_pToolsLibrary;

    // --- Special events (defined in app/core/SpecialEventAccess.cpp) ---------------------------

    // One event per date, keyed "%Y-%m-%d"; empty until the special-events database is loaded.
    std::map<CString, SpecialEventInfo> m_mapSpecialEvents;
    // Writes the map to the special-events database; set by whoever loaded it. Without one there
    // is nothing loaded that could be written back.
    std::function<void()> m_saveSpecialEventsDatabase;
    // True with the event copied into out; false leaves out as it was.
    bool GetSpecialEvent(const COleDateTime& date, SpecialEventInfo& out) const;
    void SetSpecialEventVideoconferenceMedia(const COleDateTime& date, int widthPercent, const CString& imagePath,
                                             const CString& textBefore, const CString& textAfter, int type);
    void DeleteSpecialEvent(const COleDateTime& date);
    void SaveSpecialEventsDatabase();
    // Start-up: reads "HLVN_SpecialEventsDatabase.xml" of the data folder into the map (converting
    // an older file, leaving a damaged one as it is with a warning) and installs the saver.
    // (Defined in app/core/SpecialEventsDatabase.cpp.)
    void LoadSpecialEventsDatabase();
    // Gives a renamed person the new name in the events' Memorial and Bethel talk details and saves
    // the database when any changed; false when that save failed.
    bool RenameInSpecialEvents(const CString& oldName, const CString& newName);
    // Writes the whole map into the file; false after a message when it could not.
    bool WriteSpecialEventsDatabaseFile();
    CString m_strSpecialEventsPath;
    // The file at start-up could not be read: it is never written over.
    bool m_bSpecialEventsFileBlocked = false;

    // --- Start-up pushes to the tools library (defined in app/core/StartupPushes.cpp) -----------

    // Carry custom assignment types and remembered role names that older releases kept in the
    // profile into a publisher database older than version 4 (5); failures raise _com_error.
    void PushCustomAssignments();
    void PushRoleNames();
    void PushRoleNamesOfKey(const CString& key, UINT flag);
    // A publisher database from before version 3 had one student assignment: the user is asked
    // how to split it (manually, or automatically into the three student parts) and the library
    // upgrades it. Runs before the pushes above, which stamp the newest version.
    void UpgradePublisherDatabase();
    // The upgrade question: returns the chosen radio button, 7022 (review manually, the default)
    // or 7023 (set the student parts automatically). The window layer sets it; without one the
    // manual choice is taken.
    static void SetPublisherUpgradeQuestion(std::function<int()> question);

private:
    std::array<UINT, 28> m_arrRegisteredMessages{};
    std::unique_ptr<CStringTable> m_pProgramPack;
    std::unique_ptr<CStringTable> m_pGroupPack;
    CHalvornApp* m_pPreviousApp = nullptr;
};

// The current application object, or null when there is none.
CHalvornApp* AfxGetHalvornApp();
// A text of the active group in its loaded language: string id from the group's resources, or the
// key of the section from its labels (GetTranslatedString). "<ERROR>" without an application object.
CString GetGroupText(UINT stringId, const char16_t* key, const char16_t* section = u"SMLabels");
// The current application object; there must be one.
CHalvornApp& TheApp();

// The foreign-language group menu command stored in "Options" ("ForeignGroupLanguage"); the
// "none" command when nothing is stored.
int GetForeignGroupLanguage();
void SetForeignGroupLanguage(int commandId);
