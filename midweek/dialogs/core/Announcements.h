#pragma once
// The reusable announcement texts of the chairman's worksheet notes ("SMOptions" "Announce" and
// "Announce%d" of the profile).
#include "platform/afx/String.h"

#include <vector>

std::vector<CString> LoadStoredAnnouncements();
// Writes the count and the texts from index 0; entries past the new count stay unread.
void StoreAnnouncements(const std::vector<CString>& texts);
