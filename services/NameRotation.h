#pragma once
// The order of service of a duty's names: the first name serves next, and a name that serves moves
// to the end. Both editors' automatic assignments turn their lists with this one routine.
#include "platform/afx/Arrays.h"
#include "platform/afx/String.h"

#include <vector>

// Turns the list (last entry to the front, repeatedly) until `start` is first, keeping the cyclic
// order: A B C D E with C gives C D E A B. Nothing changes for a missing list, fewer than two names
// or a name the list does not hold exactly.
void RotateNameList(const CString& start, std::vector<CString>* names);
void RotateNameList(const CString& start, CStringArray* names);

// The name at `index` moves to the end of the list; the others keep their order.
void MoveNameToEnd(std::vector<CString>& names, size_t index);
