#pragma once
// The one file-name prompt for opening and saving. Filters are string-table texts in the
// "Description|pattern;pattern|…||" form.
#include "platform/afx/String.h"

#include <QStringList>

class QWidget;

// Shows the open (open = true) or save dialog. titleId 0 keeps the dialog's own title; the filter
// index (1-based, as the filter pairs are numbered) goes in and out when given. Returns IDOK with
// the chosen full path in path, or IDCANCEL leaving path and the index as they were. The dialog
// starts in the folder last used for files of the default extension (services/FileDialogFolders.h)
// and remembers the chosen one.
int PromptForFileName(QWidget* parent, bool open, UINT titleId, UINT filterId, const CString& defaultExtension,
                      CString& path, int* pFilterIndex = nullptr);
int PromptForSaveFileName(QWidget* parent, UINT titleId, UINT filterId, const CString& defaultExtension,
                          CString& path, int* pFilterIndex = nullptr);
int PromptForOpenFileName(QWidget* parent, UINT titleId, UINT filterId, const CString& defaultExtension,
                          CString& path);

// "Zivivuv Eziruziz Transfer (*.MWT)|*.MWT||" as the dialog's name filters
// ("Zivivuv Eziruziz Transfer (*.MWT) (*.MWT)"; ';' between patterns becomes a blank).
QStringList MfcFilterToNameFilters(const CString& filter);
