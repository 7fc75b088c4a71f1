/*
 * Ties each swappable role to a range of command ids, an editor field and a member of the week's
 * record, and drives the whole swap from that table. A button gives the source field, the menu is
 * built for it, and the chosen command id then leads to the role through its range and to the week
 * through SwapMap. Positions in the table double as sub-menu indexes, so reordering it also
 * reorders the menu.
 */
#include "weekend/core/WeekendMeetingSwaps.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"

namespace {

constexpr int kSwapItemsPerRole = 50;

}  // namespace

const std::array<WeekendSwapRole, 9>& WeekendSwapRoles()
{
    // The bases must stay at least 50 apart: the first role covers 33700 to 33749 and the second
    // starts at 33750.
    static const std::array<WeekendSwapRole, 9> roles{{
        {33700, 2141, &PublicTalkInfo::VideoConferenceHost, 4092, 1},
        {33750, 192, &PublicTalkInfo::VideoConferenceCohost, 4093, 2},
        {33950, 244, &PublicTalkInfo::ZoomAttendant, 4134, 3},
        {32950, 1347, &PublicTalkInfo::PublicTalkChairman, 5138, 0},
        {33200, 191, &PublicTalkInfo::PrayerOpen, 5141, 0},
        {33800, 2139, &PublicTalkInfo::WatchtowerConductor, 5164, 0},
        {33850, 1346, &PublicTalkInfo::WatchtowerReader, 5165, 0},
        {33900, 1349, &PublicTalkInfo::BibleVersesReader, 5166, 0},
        {33550, 2142, &PublicTalkInfo::PrayerClose, 5142, 0},
    }};
    return roles;
}

const WeekendSwapRole* WeekendSwapRoleOfCommand(UINT id)
{
    for (const WeekendSwapRole& role : WeekendSwapRoles()) {
        if (id >= role.BaseId && id < role.BaseId + kSwapItemsPerRole)
            return &role;
    }
    return nullptr;
}

bool WeekendSwapSourceOfButton(int buttonId, int& comboId, UINT& labelString)
{
    // Repeats the field and label pairs of WeekendSwapRoles and must be kept in step with them.
    // For an unknown button the outputs stay untouched.
    static const std::map<int, std::pair<int, UINT>> buttons{
        {6700, {2141, 4092}}, {6701, {192, 4093}},   {6702, {244, 4134}},   {6705, {1347, 5138}}, {6706, {191, 5141}},
        {6714, {2142, 5142}}, {6715, {2139, 5164}}, {6716, {1346, 5165}}, {6717, {1349, 5166}},
    };
    const auto found = buttons.find(buttonId);
    if (found == buttons.end())
        return false;
    comboId = found->second.first;
    labelString = found->second.second;
    return true;
}

WeekendSwapMenu BuildWeekendSwapMenu(const std::vector<const CChristianLifeMinistryEntry*>& weeks, int currentWeek,
                                     int sourceComboId, const std::function<CString(const COleDateTime&)>& dateText)
{
    WeekendSwapMenu menu;
    // Items are added per week in this role order; each lands in its own sub-menu.
    static constexpr int kAddOrder[] = {0, 1, 2, 3, 4, 8, 5, 6, 7};
    const auto& roles = WeekendSwapRoles();
    for (int w = 0; w < static_cast<int>(weeks.size()); ++w) {
        const CChristianLifeMinistryEntry* week = weeks[static_cast<size_t>(w)];
        if (!week)
            continue;
        const bool current = w == currentWeek;
        for (int position : kAddOrder) {
            const WeekendSwapRole& role = roles[static_cast<size_t>(position)];
            const CString& name = week->PublicTalkInfo.*role.Field;
            std::vector<WeekendSwapMenuItem>& items = menu.SubMenus[static_cast<size_t>(position)];
            if (name.IsEmpty() || (current && role.ComboId == sourceComboId))
                continue;
            // A 51st host would get id 33750, which WeekendSwapRoleOfCommand takes for the
            // co-host, so further weeks are dropped.
            if (static_cast<int>(items.size()) >= kSwapItemsPerRole)
                continue;
            WeekendSwapMenuItem item;
            item.Id = role.BaseId + static_cast<UINT>(items.size());
            CString text;
            text.Format(u"%s - %s", (dateText ? dateText(week->WeekDate) : week->WeekDate.Format(VAR_DATEVALUEONLY)).GetString(),
                        name.GetString());
            item.Text = text;
            item.Current = current;
            item.Referenced = week->Referenced;
            // The position counts null weeks too, so it indexes the caller's list directly.
            menu.SwapMap.emplace(item.Id, w);
            items.push_back(item);
        }
    }
    return menu;
}

CString ApplyWeekendSwap(CChristianLifeMinistryEntry& chosen, const CChristianLifeMinistryEntry* current,
                         const WeekendSwapRole& role, const CString& sourceName, bool& openModified,
                         bool& referencedModified)
{
    PublicTalkInfo info = chosen.PublicTalkInfo;
    // Read before the field is overwritten. Only the chosen week changes here; putting the
    // returned name into the source field is left to the caller.
    const CString target = info.*role.Field;
    info.*role.Field = sourceName;
    chosen.PublicTalkInfo = info;
    const bool currentReferenced = current && current->Referenced;
    // Each flag covers both weeks: a chosen week from the referenced schedule and a current week
    // from the open one set both. With a null current week the chosen one alone decides.
    openModified = !chosen.Referenced || (current && !currentReferenced);
    referencedModified = chosen.Referenced || currentReferenced;
    return target;
}
