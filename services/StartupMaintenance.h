#pragma once
// Start-up chores besides the program's own state: the editing component, old log folders, data
// files that earlier versions installed and the program no longer uses.
#include "platform/afx/String.h"

#include <vector>

// The log folders of the outside programs that are cleared at start-up (under the data folder).
const std::vector<CString>& GetObsoleteLogFolders();
// The 27 obsolete files of the data folder. (Older releases on Windows also left a Google test log
// one level above it; here that folder is ~/.local/share, shared with every other program, so
// nothing outside the data folder is touched.)
const std::vector<CString>& GetObsoleteDataFiles();
// Removes the log folders and the obsolete files, read-only ones too. False after the fatal error
// was shown (string 760 with the file).
bool CleanUpLogsAndObsoleteFiles();
