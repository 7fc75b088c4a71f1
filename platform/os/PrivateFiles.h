#pragma once
// Congregation data is personal data: the program's per-user folders are the user's alone (0700)
// and its files readable by the user only (0600), whatever the umask says.
#include <QString>

class QFile;

namespace PrivateFiles {

// Creates the folder (and missing parents) and makes the folder itself owner-only.
bool MakePrivateFolder(const QString& folder);
// Opens for appending a file that is created owner-only (logs).
bool OpenPrivateForAppend(QFile& file);
// Start-up: makes the folder owner-only (creating it), takes group and other rights from every
// file and folder below it, and removes the temporary files a crashed save left behind (the
// atomic writer's ".<name>.<6 hex digits>.tmp", older than a minute so a running save is spared).
// Returns the number of stale temporary files removed.
int TightenPrivateTree(const QString& folder);

} // namespace PrivateFiles
