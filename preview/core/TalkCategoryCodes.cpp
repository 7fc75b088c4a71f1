/*
 * Looks up public talk category codes in either direction through the two views of one table, and
 * orders grid cells by their numbers.
 */
#include "preview/core/TalkCategoryCodes.h"

#include <gsl/narrow>

CString GetPublicTalkCategoryCode(int number)
{
    const auto& byNumber = PublicTalkCategoryCodes().right;
    const auto found = byNumber.find(number);
    return found == byNumber.end() ? CString() : found->second;
}

std::optional<int> GetPublicTalkCategoryNumber(const CString& code)
{
    const auto& byCode = PublicTalkCategoryCodes().left;
    const auto found = byCode.find(code);
    if (found == byCode.end())
        return std::nullopt;
    return found->second;
}

int CompareGridCellData(const INT_PTR* first, const INT_PTR* second)
{
    if (first == nullptr || second == nullptr)
        return 0;
    const int a = gsl::narrow<int>(*first);
    const int b = gsl::narrow<int>(*second);
    // Comparing avoids a subtraction, whose result could overflow for distant values.
    return a < b ? -1 : (a > b ? 1 : 0);
}
