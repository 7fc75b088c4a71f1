#pragma once
// The facts of the system information page: the computer, the operating system, the display,
// the libraries and the program's own state, grouped and sorted by name, and their text for the
// clipboard. Read from /proc, uname and /etc/os-release; the window adds what only it knows.
#include "platform/afx/String.h"

#include <functional>
#include <map>

using SystemFacts = std::map<CString, std::map<CString, CString>>;

struct SystemInfoSources
{
    CString cpuInfoPath = u"/proc/cpuinfo";
    CString memInfoPath = u"/proc/meminfo";
    CString osReleasePath = u"/etc/os-release";
};

// "Computer" and "Operating System" from the files and uname.
void CollectComputerFacts(SystemFacts& facts, const SystemInfoSources& sources = {});
// "Application": version, folder, workbook data, options. The workbook check is passed in, since
// it may show messages.
void CollectApplicationFacts(SystemFacts& facts, const std::function<CString()>& latestWorkbookData,
                             const CString& activeScheduleType);
// Adds a group's facts; a group that exists already is kept as it is.
void AddFactGroup(SystemFacts& facts, const CString& group, const std::map<CString, CString>& values);

// "<group>\r\n", "  <name>: <value>\r\n" per fact, and "\r\n" after each group.
CString FormatSystemFacts(const SystemFacts& facts);
