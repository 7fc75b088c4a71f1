#pragma once
// The program's messages: every message box as a task dialog with the program's title and width,
// the richer task-dialog message with a footer, fatal file errors, and system error texts.
//
// System error codes are the operating system's own (errno values here).
#include "platform/afx/String.h"

#include <QIcon>

// Shows a message box as a task dialog and returns the button pressed (IDOK, IDCANCEL, IDYES, IDNO,
// IDRETRY), as a message box would. The handler the application installs for AfxMessageBox.
int DoTaskDialogMessageBox(const QString& prompt, UINT type, UINT helpId);
// A message box that belongs to no window, with its own caption and the OK button only: for a
// failure of something the program needs, met whatever window is in front.
void ShowUnownedMessageBox(const CString& text, const CString& caption, UINT type);
// Makes every AfxMessageBox of the program a task dialog; the application calls it at start-up.
void InstallTaskDialogMessageBoxes();

// A task dialog with one OK button, the program's title, the given main instruction (string id),
// content and main icon (TD_*_ICON or IDI_QUESTION), an expandable detail when expandedInformation
// is not empty, and the footer that invites the user to write to the support address.
void ShowTaskDialogMessage(UINT mainInstructionId, const CString& content, int mainIcon,
                           const CString& collapsedLabel = CString(), const CString& expandedLabel = CString(),
                           const CString& expandedInformation = CString());
// A file error that ends the program: the system text of the error with the source (and target)
// file and the sentence that Halvorn will now close down. The caller ends the program.
void ShowFatalFileError(DWORD errorCode, UINT mainInstructionId, const CString& sourceFile, const CString& targetFile);
// The system text of the calling thread's last error, in a message box with the error icon.
void ShowLastErrorMessage();
// The system's text of an error code, unchanged (with the line break the system ends it with);
// empty for an unknown code.
CString FormatSystemMessage(DWORD errorCode);

// The width of the program's task dialogs in dialog units: the smaller of 30 percent of the screen
// width and 150 millimetres.
int GetTaskDialogWidth();
// The same from the screen's figures and the horizontal dialog base unit.
int ComputeTaskDialogWidth(int screenPixels, int screenMillimetres, int baseUnitX);

// The maker's support address shown in the footer of task-dialog messages (a product setting;
// empty when unset, and the footer is then left out).
CString GetSupportEmailAddress();
