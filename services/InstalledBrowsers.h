#pragma once
// The web browsers installed for the user: the desktop entries of the XDG application folders that
// are web browsers, each with a command id for the report hosts' browser menus.
#include "platform/afx/String.h"

#include <QStringList>

#include <list>

inline constexpr int BROWSER_FIRST_COMMAND = 35312;

struct InstalledBrowser
{
    int m_nCommandId = 0;
    CString m_strName;
    CString m_strPath;     // the browser's program file
    CString m_strVersion;  // major.minor from the program's version resource; empty without one
    bool m_bDefault = false;  // the desktop's default web browser
    // The desktop entry's command line: the program it starts (a launcher such as flatpak or env,
    // or the browser itself) and its arguments with the field codes expanded, the page's place
    // marked by kBrowserPageFile or kBrowserPageUrl (BrowserArguments fills it in).
    CString m_strCommand;
    QStringList m_arguments;
};

inline constexpr char16_t kBrowserPageFile = u'\x1';
inline constexpr char16_t kBrowserPageUrl = u'\x2';

// The application folders to search, most important first ($XDG_DATA_HOME, then $XDG_DATA_DIRS).
QStringList GetApplicationFolders();
// Finds the browsers in the folders and their sub-folders: ids from 35312 in the order found (one per
// desktop id and per display name, the first folder wins), then sorted by name with an ordinal
// comparison.
std::list<InstalledBrowser> FindBrowsersIn(const QStringList& applicationFolders, const QString& defaultDesktopId);
// The desktop id of the default browser from the mimeapps.list files; empty when none is set.
QString FindDefaultBrowserDesktopId();

// An Exec value split into its arguments by the desktop entry rules: the escapes of a string value
// (\s \n \t \r \\), then double quotes around an argument, inside which a backslash takes " ` $ and
// \ literally. False when a quote is left open or the value holds a control character.
bool SplitExecLine(const QString& exec, QStringList& words);
// The field codes of the words expanded: %f %F the page as a file, %u %U as a URL (their places
// marked), %i "--icon" and the icon when there is one, %c the name, %k the desktop file, %% a
// percent sign; other codes are removed, and a word that was only codes with them.
QStringList ExpandExecFieldCodes(const QStringList& words, const QString& name, const QString& icon,
                                 const QString& desktopFile);
// The browser's arguments for the page: the page's places filled in (a file path, or a file URL
// where the entry asks for a URL); an entry without a place for it gets the page at the end.
QStringList BrowserArguments(const InstalledBrowser& browser, const CString& page);
// Starts the browser's command line on the page, as an argument list (no shell sees it), without
// waiting; false, after the "Launch Application" dialog, when it could not be started.
bool StartBrowser(const InstalledBrowser& browser, const CString& page);

// Rebuilds the application's list; a copy of it.
void FindInstalledBrowsers();
std::list<InstalledBrowser> GetInstalledBrowsers();
