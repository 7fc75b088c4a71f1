#pragma once
// Swapping a name of the weekend meeting with the name another week of the schedule has in one of
// the nine swappable roles: the menu of weeks per role, and the exchange itself.
#include "midweek/data/PublicTalkInfo.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

class CChristianLifeMinistryEntry;

struct WeekendSwapRole
{
    UINT BaseId;         // the sub-menu's first command id; 50 ids per sub-menu
    int ComboId;         // the editor's field of the role
    CString PublicTalkInfo::*Field;
    UINT LabelString;    // the role's name in the confirmation
    int CustomLabel;     // 1 host, 2 co-host, 3 Zoom attendant take the custom labels; 0 none
};

// The nine sub-menus in menu order: host, co-host, Zoom attendant, chairman, opening prayer,
// Watchtower conductor, reader, Bible verses reader, concluding prayer.
const std::array<WeekendSwapRole, 9>& WeekendSwapRoles();
// The role of a swap command id, or null.
const WeekendSwapRole* WeekendSwapRoleOfCommand(UINT id);
// The swap button of a field, its field and label string; false for another button.
bool WeekendSwapSourceOfButton(int buttonId, int& comboId, UINT& labelString);

struct WeekendSwapMenuItem
{
    UINT Id = 0;
    CString Text;      // "short date - name" of the week's Monday
    bool Current = false;
    bool Referenced = false;
};

struct WeekendSwapMenu
{
    // Per sub-menu of WeekendSwapRoles, at most 50 items.
    std::array<std::vector<WeekendSwapMenuItem>, 9> SubMenus;
    // Command id to the week's position in the list.
    std::map<UINT, int> SwapMap;
};

// Every week with a name in a role is offered in that role's sub-menu, except the field itself in
// the current week. Names are those stored in the weeks.
WeekendSwapMenu BuildWeekendSwapMenu(const std::vector<const CChristianLifeMinistryEntry*>& weeks, int currentWeek,
                                     int sourceComboId, const std::function<CString(const COleDateTime&)>& dateText);

// Puts the source name into the chosen week's field of the role; returns the name it had there.
// Sets the two flags the midweek editor is told: a record of the open schedule, or of the
// referenced one, changed.
CString ApplyWeekendSwap(CChristianLifeMinistryEntry& chosen, const CChristianLifeMinistryEntry* current,
                         const WeekendSwapRole& role, const CString& sourceName, bool& openModified,
                         bool& referencedModified);
