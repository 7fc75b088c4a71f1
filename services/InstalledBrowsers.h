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
    CString m_strPath;
    CString m_strVersion;  // empty: desktop entries carry no version
    bool m_bDefault = false;  // the desktop's default web browser
};

// The application folders to search, most important first ($XDG_DATA_HOME, then $XDG_DATA_DIRS).
QStringList GetApplicationFolders();
// Finds the browsers: ids from 35312 in the order found (one per display name, the first folder
// wins), then sorted by name with an ordinal comparison.
std::list<InstalledBrowser> FindBrowsersIn(const QStringList& applicationFolders, const QString& defaultDesktopId);
// The desktop id of the default browser from the mimeapps.list files; empty when none is set.
QString FindDefaultBrowserDesktopId();

// Rebuilds the application's list; a copy of it.
void FindInstalledBrowsers();
std::list<InstalledBrowser> GetInstalledBrowsers();
