#pragma once
// The views that only show a file (the talk history, the talk summary, the public talks report) leave
// out an entry whose value does not read and show the rest. The user is told which, once: an entry is
// named the first time a view meets it in this version of the file, however many views read it.
#include "platform/afx/String.h"

#include <QStringList>

// One warning with the entries of the file not named before, each on its own line as "file: text".
void NameUnreadableEntries(const CString& path, const QStringList& entries);
