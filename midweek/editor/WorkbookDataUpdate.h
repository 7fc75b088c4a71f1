#pragma once
// Fetching the monthly workbook data from the update server, and the question that asks for a
// program update when the data is newer than this program reads.
#include <QString>

#include <functional>

class QWidget;

// Downloads the update archive into "AutoUpdate" and unpacks its workbook data files into the data
// folder. False when nothing new is in place: no update server, the download failed or was
// cancelled, the archive is unreadable (it is deleted then) or could not be unpacked; the user has
// been told why. owner: the parent of the progress and error windows (the active window when null).
bool DownloadWorkbookDataUpdate(QWidget* owner);

// "Software Update Required": 4128 (update now) or 4129 (update later).
int AskToUpdateSoftware();

// Tests: where the update question's answer comes from (null: the task dialog).
void SetUpdateSoftwarePrompt(std::function<int()> prompt);
