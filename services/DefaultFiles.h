#pragma once
// The default data files and report templates installed with the program, and their copies in the
// user's data folder: each missing one is copied at start-up, and a report template is refreshed
// when the installed copy is newer than the user's. A user's own file is never replaced by an older
// or equally old installed one, so edits made after an install stay.
#include "platform/afx/String.h"

#include <vector>

// The names, in the order they are installed; the slip templates go into the slips folder.
const std::vector<CString>& GetDefaultFileNames();
// Report and slip templates are refreshed from the installed copy; every other file is the user's
// data.
bool IsDefaultReportTemplate(const CString& name);
// Where a default file goes in the user's data folder.
CString GetDefaultFileTarget(const CString& name);

// Copies what is missing and refreshes outdated templates. False after the fatal error was shown
// (string 756 with the source and target); throws CFileException when there is no installed data.
bool InstallDefaultFiles();
