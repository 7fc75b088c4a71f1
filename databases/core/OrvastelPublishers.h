#pragma once
// Taking Orvastel's local brothers over as publishers: who is offered, the option lists of the
// import grid and adding the ticked ones.
#include "platform/afx/Arrays.h"
#include "platform/afx/String.h"
#include "toolslib/IToolsLibrary.h"

#include <vector>

// Genders ("Brother", "Sister"), serving as (without "Other") and appointments, in code order. An
// option whose text cannot be loaded is left out.
void BuildPublisherOptionLists(CStringArray& genders, CStringArray& servingAs, CStringArray& appointments);

// The names, in their order, that the publisher database does not hold yet (its exact name test).
std::vector<CString> SelectNewPublisherNames(IToolsLibraryPtr& library, const CStringArray& names);

struct PublisherImportRow
{
    CString name;
    bool ticked = false;
    int gender = 0;     // 0 brother, 1 sister
    int servingAs = 1;  // 0 unbaptised, 1 publisher, 2 regular pioneer
    int appointed = 0;  // 0 not appointed, 1 ministerial servant, 2 elder
    bool availableMidweek = true;
    bool availableWeekend = true;
};

// Adds every ticked row (the library saves its database with each). imported counts the rows passed
// on, also when a failing library call ends the loop with its COM error.
void ImportPublisherRows(IToolsLibraryPtr& library, const std::vector<PublisherImportRow>& rows, int& imported);
