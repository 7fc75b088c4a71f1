/*
 * Gathers the names standing in the duty cells, offers them as highlight choices and turns a
 * chosen index into the list of names to highlight. RefreshHighlightList stores the names and the
 * choice items in the rota; GetHighlightNames depends on that layout, three fixed texts and then
 * the names. The chosen set of names is kept between sessions as a count and numbered profile
 * entries, and MatchSelectedNames reduces such a set to the names a list still holds.
 */
#include "rota/editor/core/HighlightList.h"

#include "platform/profile/ProfileApp.h"
#include "rota/editor/core/DutyRota.h"
#include "services/HalvornApp.h"

#include <algorithm>
#include <cstdlib>
#include <set>

int CompareNamesNoCase(const void* first, const void* second)
{
    const auto* a = static_cast<const CString*>(first);
    const auto* b = static_cast<const CString*>(second);
    return a->CollateNoCase(*b);
}

std::vector<CString> CollectScheduleNames(const CDutyRota& rota)
{
    std::set<CString> seen;
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        // Column 1 of a merged row holds the text of the event, which must not be listed as a
        // name.
        if (rota.GetColumnCount() > 1 && rota.IsMergedCell(r, 1))
            continue;
        for (int c = 1; c < rota.GetColumnCount(); ++c) {
            if (rota.IsColumnHidden(c))
                continue;
            const CString text = rota.GetItemText(r, c);
            if (!text.IsEmpty())
                seen.insert(text);
        }
    }
    std::vector<CString> names(seen.begin(), seen.end());
    // Stable, so that names equal but for case keep one order and stand side by side.
    std::stable_sort(names.begin(), names.end(),
                     [](const CString& a, const CString& b) { return CompareNamesNoCase(&a, &b) < 0; });
    return names;
}

void RefreshHighlightList(CDutyRota& rota, const CString& noneText, const CString& allText, const CString& selectedText)
{
    rota.m_arrAllNames = CollectScheduleNames(rota);
    rota.m_arrHighlightItems = {noneText, allText, selectedText};
    rota.m_arrHighlightItems.insert(rota.m_arrHighlightItems.end(), rota.m_arrAllNames.begin(), rota.m_arrAllNames.end());
}

std::optional<std::vector<CString>> GetHighlightNames(int index, const std::vector<CString>& items,
                                                      const std::vector<CString>& allNames,
                                                      std::vector<CString>& selectedNames)
{
    // No selection (-1) and the "none" item both give nullopt, which a caller can tell from an
    // empty list of names.
    if (index < HighlightAll)
        return std::nullopt;
    if (index == HighlightAll)
        return allNames;
    if (index == HighlightSelected)
        return selectedNames;
    if (static_cast<size_t>(index) >= items.size())
        return std::nullopt;
    // The items start with the three fixed texts, so the index fits without an offset: 3 is the
    // first name. The caller's set is overwritten, and a later choice of HighlightSelected returns
    // this one name.
    selectedNames = {items[static_cast<size_t>(index)]};
    return selectedNames;
}

CString SelectedBrothersSection(int profileFlag)
{
    if (profileFlag)
        return CString(u"SMOptions");
    if (CHalvornApp* app = AfxGetHalvornApp())
        return app->GetScheduleTypeSection(CString(u"Options"));
    return CString(u"Options");
}

std::vector<CString> LoadSelectedBrothers(CWinAppProfile& profile, const CString& section)
{
    std::vector<CString> names;
    const int count = profile.GetProfileInt(section, u"NumSelected", 0);
    // A count the profile cannot hold is not trusted beyond what a rota can name.
    for (int i = 0; i < std::min(count, 10000); ++i) {
        CString entry;
        entry.Format(u"SelectedBro%d", i);
        const CString name = profile.GetProfileString(section, entry, u"");
        if (!name.IsEmpty())
            names.push_back(name);
    }
    return names;
}

void SaveSelectedBrothers(CWinAppProfile& profile, const CString& section, const std::vector<CString>& names)
{
    // The count decides how much is read back. Saving two names after five leaves SelectedBro2 to
    // SelectedBro4 in the profile, but loading stops before them.
    profile.WriteProfileInt(section, u"NumSelected", static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        CString entry;
        // %Id takes a size_t at its full width; the entry names come out the same as those built
        // with %d when loading.
        entry.Format(u"SelectedBro%Id", i);
        profile.WriteProfileString(section, entry, names[i]);
    }
}

std::vector<CString> MatchSelectedNames(const std::vector<CString>& listNames, const std::vector<CString>& selected)
{
    std::vector<CString> out;
    // Walking the list rather than the set gives the result the list's order, and a remembered
    // name that the list lacks drops out.
    for (const CString& name : listNames) {
        if (std::find(selected.begin(), selected.end(), name) != selected.end())
            out.push_back(name);
    }
    return out;
}
