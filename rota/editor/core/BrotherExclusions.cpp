/*
 * Puts exclusion records, keyed by brother, into effect on the rota's drop-down lists: excluded
 * keys take his name out of a cell's options, included keys put it back. The exclusions of a
 * record run first, so an inclusion of the same cell has the last word. The map passed in changes
 * too, as keys on special event rows are erased from it.
 */
#include "rota/editor/core/BrotherExclusions.h"

#include "rota/editor/core/DutyRota.h"

#include <algorithm>

namespace {

bool SameName(const CString& a, const CString& b) { return a.CollateNoCase(b) == 0; }

}  // namespace

void ApplyBrotherExclusions(CDutyRota& rota, BrotherExclusionMap& exclusions)
{
    // A row's kind is read from the item data of its AssignSound1 cell; with a negative column no
    // row is tested for a special event.
    const int kindColumn = rota.FindColumn(AssignSound1);
    for (auto& entry : exclusions) {
        const auto& name = entry.first;
        auto& record = entry.second;
        for (auto it = record.m_arrExcluded.begin(); it != record.m_arrExcluded.end();) {
            const int row = KeyRow(*it);
            const int col = KeyHigh(*it);
            if (kindColumn >= 0 && rota.IsValid(row, kindColumn)
                && static_cast<int>(rota.GetItemData(row, kindColumn)) == RowSpecialEvent) {
                // erase returns the next key, so the loop continues without the ++it below, which
                // would skip one.
                it = record.m_arrExcluded.erase(it);
                continue;
            }
            if (rota.IsValid(row, col)) {
                DutyRotaCell& cell = rota.Cell(row, col);
                if (cell.combo) {
                    auto found = std::find_if(cell.options.begin(), cell.options.end(),
                                              [&](const CString& option) { return SameName(option, name); });
                    if (found != cell.options.end())
                        cell.options.erase(found);
                }
            }
            ++it;
        }
        for (DWORD key : record.m_arrIncluded) {
            const int row = KeyRow(key);
            const int col = KeyHigh(key);
            if (!rota.IsValid(row, col))
                continue;
            DutyRotaCell& cell = rota.Cell(row, col);
            if (!cell.combo)
                continue;
            // A name that is offered already is not offered twice.
            if (std::none_of(cell.options.begin(), cell.options.end(),
                             [&](const CString& option) { return SameName(option, name); }))
                cell.options.push_back(name);
            // The name was added at the end, so the list is sorted again: A, C with B added
            // becomes A, B, C.
            std::stable_sort(cell.options.begin(), cell.options.end(),
                             [](const CString& a, const CString& b) { return a.CollateNoCase(b) < 0; });
        }
    }
}
