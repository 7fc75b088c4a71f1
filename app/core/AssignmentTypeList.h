#pragma once
// The duty rota's assignment types as the settings pages see them: the custom types the user made
// and the built-in meeting roles, with the three switches each schedule type keeps for them.
#include "platform/afx/String.h"

#include <memory>
#include <vector>

struct AssignmentTypeInfo
{
    int id = 0;               // the custom number, or the running number after the custom slots
    BOOL builtIn = FALSE;
    int builtInIndex = -1;    // row of the built-in table
    CString description;
    CString heading;          // with its alignment prefix
    BOOL includeWeekend = TRUE;   // "IncludeWT"
    BOOL includeMidweek = TRUE;   // "IncludeTMS"
    BOOL excluded = FALSE;        // "Excluded"
};
using AssignmentTypeList = std::vector<std::unique_ptr<AssignmentTypeInfo>>;

// The profile section of a type ("Brothers Custom3", "Brothers CBS Conductor").
CString AssignmentTypeSection(const AssignmentTypeInfo& type);
// Appends the live custom types by number, then the 13 built-in types; sort mode 2 sorts the whole
// list by heading (collated, case ignored) afterwards.
void BuildAssignmentTypeList(AssignmentTypeList& list, int sortMode);
void FreeAssignmentTypeList(AssignmentTypeList& list);
// The three switches of every record into the active schedule type's section of the record.
void SaveAssignmentTypeList(const AssignmentTypeList& list);
void LoadAssignmentTypeFlags(const CString& section, AssignmentTypeInfo& type);
