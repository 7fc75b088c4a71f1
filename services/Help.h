#pragma once
// Help topics: a page of the offline help that is installed with the program, shown in the
// program's own browser window, or of the help site (a product setting), opened in the user's
// browser. The "DownloadHelpDocumentation" option chooses; without a help site the offline page is
// shown either way.
#include "platform/afx/String.h"

#include <functional>

class QUrl;

// "DownloadHelpDocumentation" in "Options": 1 when the offline help is installed and used. Its
// default is the machine-wide value, itself 0 by default.
int GetDownloadHelpDocumentation();
void SetDownloadHelpDocumentation(int value);

// The offline help: the HTML pages installed with the program ("help/" of the installed data, pages
// named like the topics, ending in ".htm"), or, when the program was installed without them, the
// ones downloaded from the help site into the data folder ("Help/"); and whether it is there.
CString GetOfflineHelpFolder();
bool IsOfflineHelpInstalled();
// The offline page of a topic, "x.html#A" read as "x.htm" in the offline folder; empty when that
// page is not there.
CString GetOfflineHelpPage(const CString& topic);
// Shows an offline page (a file address, anchor kept) in the program's browser window; set by the
// window layer at start-up. Without one the page opens in the user's browser.
void SetHelpPageViewer(std::function<void(const QUrl& page)> viewer);
// The archive of the offline help on the help site; empty without a help site.
CString GetOfflineHelpArchiveAddress();

// Where a topic is shown: the offline page as a file address (the anchor kept) when the option is
// on or there is no help site, else the help site's "/help-hlvn/" page; an offline page that is
// missing falls back to the other; empty when neither exists.
CString GetHelpTopicAddress(const CString& topic);
// Shows the topic: an offline page in the help viewer, a help-site page in the user's browser. With
// neither, a message says that there is no help. A failure to open is ignored.
void ShowHelpTopic(const CString& topic);

// Unpacks a downloaded help archive into the offline help folder: into a fresh folder first, which
// then replaces the old one, so a broken archive leaves the installed help as it was. Entries that
// would land outside the folder are refused. The error for the user on failure.
bool InstallOfflineHelpArchive(const CString& archivePath, CString& error);
