#include "preview/core/TalkCategoryCodes.h"

#include <gsl/narrow>

const PublicTalkCategoryMap& PublicTalkCategoryCodes()
{
    static const PublicTalkCategoryMap codes = [] {
        PublicTalkCategoryMap map;
        const char16_t* const table[] = {u"BG", u"EM", u"FS", u"FY", u"KP", u"LJ", u"NS", u"RW", u"SQ", u"TP", u"WD"};
        int number = 0;
        for (const char16_t* code : table)
            map.insert(PublicTalkCategoryMap::value_type(CString(code), number++));
        return map;
    }();
    return codes;
}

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
    return a < b ? -1 : (a > b ? 1 : 0);
}
