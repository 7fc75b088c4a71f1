#pragma once
// Swapping two people between assignment slots: the fifteen roles that have a swap button, the
// entries of the "Swap Assignment" menu built from the week list, and the exchange itself.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <array>
#include <vector>

class CChristianLifeMinistryEntry;

struct SwapRole
{
    const char16_t* caption;  // the submenu's caption
    UINT firstCommand;        // the role's 50 menu commands start here
    int nameCombo;
    int button;
    // The role's label id; 4092, 4093 and 4134 stand for the user's own audio-visual labels.
    UINT labelId;
};

inline constexpr int kSwapRoleCount = 15;
inline constexpr int kSwapEntriesPerRole = 50;

// In the order of the submenus.
const std::array<SwapRole, kSwapRoleCount>& SwapRoles();
// The row of a swap button, of a name combo or of a menu command; -1 for any other id.
int SwapRoleOfButton(int button);
int SwapRoleOfCombo(int combo);
int SwapRoleOfCommand(UINT command);

// The week-record field that holds a role's name.
CString& SwapTargetField(CChristianLifeMinistryEntry& week, int row);

struct SwapMenuEntry
{
    UINT command = 0;
    int week = 0;
    CString name;
    bool currentWeek = false;
    bool referenced = false;
};

// The entries of each role's submenu: every week of the list in order that has a name there, the
// first 50 only. The source slot itself is never offered, and neither is a locked week (a swap
// would change it behind its lock).
std::array<std::vector<SwapMenuEntry>, kSwapRoleCount> BuildSwapMenuEntries(
    const std::vector<const CChristianLifeMinistryEntry*>& weeks, int currentWeek, int sourceCombo);

// Writes the source name into the target slot and returns the name that was there.
CString SwapIntoTarget(CChristianLifeMinistryEntry& week, int row, const CString& sourceName);
