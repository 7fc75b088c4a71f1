#pragma once
// Brother exclusions: per brother, the cells whose drop-down lists lose his name and the cells
// whose lists get it back. Cells are named column << 16 | row.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <map>
#include <vector>

class CDutyRota;

struct BrotherExclusionRecord
{
    std::vector<DWORD> m_arrExcluded;
    std::vector<DWORD> m_arrIncluded;
    bool operator==(const BrotherExclusionRecord&) const = default;
};

// Brother name -> record.
using BrotherExclusionMap = std::map<CString, BrotherExclusionRecord>;

// Applies every record to the rota's drop-down lists: an excluded name leaves the cell's options
// (compared without regard to case, by the locale); an included one comes back once, the list
// sorted again. Excluded keys on rows of a special event replacing the meeting are dropped from
// the record. Cell texts do not change; keys outside the grid are passed over.
void ApplyBrotherExclusions(CDutyRota& rota, BrotherExclusionMap& exclusions);
