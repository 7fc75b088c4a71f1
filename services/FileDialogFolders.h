#pragma once
// Where the file dialogs start: the folder the user last chose for that kind of file (named by its
// extension), else the documents folder. Never the program's working folder, which is wherever it
// happened to be started from.
#include "platform/afx/String.h"

// The kind a dialog's default extension names: upper case, without a leading dot ("PDF" for
// ".pdf"); "Other" for none.
CString FileDialogKind(const CString& defaultExtension);

// The folder to offer and the file name to preselect. A given absolute path in an existing folder
// keeps its folder (the document's own, on Save As); any other path keeps only its file name and
// starts in the kind's remembered folder, or in the documents folder when none is remembered or
// it is gone. Folders are without a trailing separator.
struct FileDialogStart
{
    QString folder;
    QString fileName;
};
FileDialogStart GetFileDialogStart(const CString& kind, const CString& givenPath);

// Remembers the folder of a chosen file for its kind (in the profile, "FileDialogFolders").
void RememberFileDialogFolder(const CString& kind, const QString& chosenPath);

// The documents folder, or the home folder when the user has none.
QString GetDocumentsFolder();
