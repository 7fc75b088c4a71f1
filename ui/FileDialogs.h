#pragma once
// The one file-name prompt for opening and saving. Filters are string-table texts in the
// "Description|pattern;pattern|…||" form.
#include "platform/afx/String.h"

#include <QStringList>

class QFileDialog;
class QWidget;

// Every file box of the program is the widget box (the same on every desktop) made ready here. Its
// lists and its completer learn a file's kind and icon from its name alone: a file is never read
// to list it, so a path that blocks when read (/proc/kmsg) cannot hold the window.
void PrepareFileDialog(QFileDialog& dialog);
// The program's boxes for one existing file, several, or a folder: empty when cancelled. filter is
// in the dialog's own form ("Pictures (*.png *.jpg);;All Files (*)").
QString PromptForExistingFile(QWidget* parent, const QString& title, const QString& start, const QString& filter);
QStringList PromptForExistingFiles(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
QString PromptForFolder(QWidget* parent, const QString& title, const QString& start);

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
