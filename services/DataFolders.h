#pragma once
// Where the program keeps its files: the per-user data folder, the installed data beside the
// program, the program's own folder, the temporary folder, log files and the history files.
// Nothing is cached: every call looks again. Folders end with a separator.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QString>

#include <functional>

class COleDateTime;

// "$XDG_DATA_HOME/Halvorn/" ("~/.local/share/Halvorn/" by default). Not created here.
CString GetAppDataFolder();
// Start-up: the per-user data and config folders of the program made or tightened to the user's
// alone (folders 0700, files 0600), with the temporary files of a crashed save removed.
void SecureUserFolders();
// Start-up: the current user's settings from their file ("$XDG_CONFIG_HOME/Halvorn/registry.json")
// and the machine-wide defaults an installer may have put beside the installed data
// ("registry.json" there, read-only).
void OpenProfileStores();
// What start-up tells the user when the open found the user's settings file damaged or not
// readable (the kept file's path, or that the file is left alone); empty when it was read.
CString GetProfileOpenWarning();
// The installed data: "<program folder>/../share/halvorn/" (the default data files, the string
// table, the language files).
CString GetCommonAppDataFolder();
// The labels files and resource packs of the languages: the "lang/" folder of the installed data.
CString GetLanguageFilesFolder();
// The folder of the running program and its full path.
CString& GetAppFolder(CString& out);
CString GetAppFolder();
CString& GetAppPath(CString& out);
CString GetAppPath();
// The system's temporary folder.
CString GetTempFolder();
// A free name beside the file for a copy kept aside: "<name>.<why>-<yyyymmdd>-<hhmmss>.<ext>", with
// "-2", "-3", ... before the extension while that name is taken.
QString FreeNameBeside(const QString& path, const QString& why, const COleDateTime& now);

// Points the installed data somewhere else for the object's lifetime (tests).
class ScopedCommonAppDataFolder
{
public:
    explicit ScopedCommonAppDataFolder(const CString& folder);
    ~ScopedCommonAppDataFolder();
    ScopedCommonAppDataFolder(const ScopedCommonAppDataFolder&) = delete;
    ScopedCommonAppDataFolder& operator=(const ScopedCommonAppDataFolder&) = delete;

private:
    CString m_previous;
};

// Machine-wide defaults that an installer may have written for a section of the options. A missing
// value gives the default; so does a number too large for an int (it cannot be a valid setting).
int GetMachineProfileInt(const CString& section, const CString& entry, int nDefault);
CString GetMachineProfileString(const CString& section, const CString& entry, const CString& strDefault);

// A new unique file name in the folder: the first three characters of the prefix, four hexadecimal
// digits and the extension (given without its dot). Neither that file nor the probe file exists
// when the function returns. Empty when no name could be made.
CString MakeTempFilePathIn(const CString& folder, const CString& prefix, const CString& extension);
// The same with the whole prefix kept ("GCAL_1A2F.tmp"): files that others find by their prefix.
CString MakeTempFilePathWithPrefixIn(const CString& folder, const CString& prefix, const CString& extension);
CString MakeTempFilePath(const CString& prefix, const CString& extension);

// Today's log file of the outside tools program and the log folder of the tools library.
CString GetToolsLogFile();
CString GetToolsLibraryLogFolder();

// The midweek history of the own congregation, or of the foreign-language group while one is chosen.
CString GetAssignHistoryPath();

// Replaces the three history files of the user by the installed ones. Every installed file is read
// first and each user file is replaced atomically, so a failure leaves the user's files intact or
// replaced whole. Shows the error and returns false on failure.
bool RestoreDefaultHistoryFiles();

// Creates the data folder and its fixed sub-folders. False after the fatal error was shown.
bool CreateDataFolders();

// How a fatal file error reaches the user: the error (an errno value), the main instruction's string
// id, the source and the target path (either may be empty). The window layer installs the task
// dialog; without a handler the error goes to the message box. Returns the previous handler.
using FatalFileErrorHandler =
    std::function<void(DWORD error, UINT instructionId, const CString& source, const CString& target)>;
FatalFileErrorHandler SetFatalFileErrorHandler(FatalFileErrorHandler handler);
void ReportFatalFileError(DWORD error, UINT instructionId, const CString& source, const CString& target);
