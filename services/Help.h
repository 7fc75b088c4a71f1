#pragma once
// Help topics: a page of the help site, or of the offline help folder once the user has installed
// it, opened in the user's browser. The help site is a product setting; without one, online help
// is not offered.
#include "platform/afx/String.h"

// "DownloadHelpDocumentation" in "Options": 1 when the offline help is installed and used. Its
// default is the machine-wide value, itself 0 by default.
int GetDownloadHelpDocumentation();
void SetDownloadHelpDocumentation(int value);

// The offline help: an HTML folder in the user's data folder (pages named like the topics, ending
// in ".htm"), and whether it is there.
CString GetOfflineHelpFolder();
bool IsOfflineHelpInstalled();
// The archive of the offline help on the help site; empty without a help site.
CString GetOfflineHelpArchiveAddress();

// Where a topic is shown: the offline page as a file address (the anchor kept) when the option is
// on, else the help site's "/help-hlvn/" page; empty when neither exists.
CString GetHelpTopicAddress(const CString& topic);
// Opens the topic in the browser; an offline page that is missing falls back to the help site. With
// neither, a message says that there is no help. A failure to open is ignored.
void ShowHelpTopic(const CString& topic);

// Unpacks a downloaded help archive into the offline help folder: into a fresh folder first, which
// then replaces the old one, so a broken archive leaves the installed help as it was. Entries that
// would land outside the folder are refused. The error for the user on failure.
bool InstallOfflineHelpArchive(const CString& archivePath, CString& error);
