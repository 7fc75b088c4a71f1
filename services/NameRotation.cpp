/*
 * Turns lists of names in place: both RotateNameList overloads hand their container's range to one
 * search-and-rotate template, so a vector and a CStringArray come out in the same order.
 */
#include "services/NameRotation.h"

#include <algorithm>

namespace {

template <class It>
void RotateToStart(It first, It last, const CString& start)
{
    if (last - first < 2)
        return;
    const It found = std::find(first, last, start);
    if (found != last)
        std::rotate(first, found, last);
}

}  // namespace

void RotateNameList(const CString& start, std::vector<CString>* names)
{
    if (names)
        RotateToStart(names->begin(), names->end(), start);
}

void RotateNameList(const CString& start, CStringArray* names)
{
    if (!names || names->GetSize() < 2)
        return;
    CString* data = names->GetData();
    RotateToStart(data, data + names->GetSize(), start);
}

void MoveNameToEnd(std::vector<CString>& names, size_t index)
{
    // Index 1 in A B C D gives A C D B; an index past the end changes nothing.
    if (index < names.size())
        std::rotate(names.begin() + static_cast<std::ptrdiff_t>(index),
                    names.begin() + static_cast<std::ptrdiff_t>(index) + 1, names.end());
}
