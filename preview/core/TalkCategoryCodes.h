#pragma once
// The two-letter codes of the public talk categories, and the row comparison by item data with which
// a grid is sorted by the numbers kept in its cells.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "services/StaticTables.h"

#include <optional>

// The code of a category number ("WD" for 10); empty when the number has none.
CString GetPublicTalkCategoryCode(int number);
// The number of a code ("BG" gives 0); nothing for an unknown code. Codes are exact (upper case).
std::optional<int> GetPublicTalkCategoryNumber(const CString& code);

// -1, 0 or 1 as the first cell's item data is smaller than, equal to or larger than the second's.
// A missing cell (null) compares as equal with anything. Item data that does not fit an int raises
// gsl::narrowing_error.
int CompareGridCellData(const INT_PTR* first, const INT_PTR* second);

// The row-sort callback of a grid whose cells give their item data through GetData().
template <typename Cell>
int CompareGridCellsByData(const Cell* pCell1, const Cell* pCell2, INT_PTR /*unused*/)
{
    if (pCell1 == nullptr || pCell2 == nullptr)
        return 0;
    const INT_PTR first = pCell1->GetData();
    const INT_PTR second = pCell2->GetData();
    return CompareGridCellData(&first, &second);
}
