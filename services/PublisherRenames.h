#pragma once
// The publisher renames, kept in order in "PublisherRenames.XML" in the per-user data folder, for
// the schedule files that were not open when a publisher got a new name: a schedule opened later
// follows them, so that its weeks, and the history its save writes, carry the new name.
#include "platform/afx/String.h"

#include <vector>

struct PublisherRename
{
    CString oldName;
    CString newName;
};

CString GetPublisherRenamesPath();
// Adds the rename after the earlier ones; false when the file could not be read or written (a
// damaged file is reported and left as it is).
bool RecordPublisherRename(const CString& oldName, const CString& newName);
// The renames in the order they were made; a missing file holds none. False (with a message) for
// a file that cannot be read, and then there are none.
bool LoadPublisherRenames(std::vector<PublisherRename>& renames);
