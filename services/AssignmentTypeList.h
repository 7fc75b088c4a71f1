#pragma once
// The duty rota's assignment types: the custom types the user made and the 13 built-in meeting
// roles, where each keeps its settings in the profile, and the list every caller builds of them.
// Every column heading of the duty rota starts with one alignment mark: "<" left, "=" centred,
// ">" right; the text shown is the heading without its leading marks.
#include "platform/afx/String.h"

#include <memory>
#include <vector>

struct AssignmentTypeInfo
{
    int id = 0;               // the custom number, or the running number after the custom slots
    BOOL builtIn = FALSE;
    int builtInIndex = 0;     // row of the built-in table (0 for a custom type)
    CString description;
    CString heading;          // with its alignment prefix
    BOOL includeWeekend = TRUE;   // "IncludeWT"
    BOOL includeMidweek = TRUE;   // "IncludeTMS"
    BOOL excluded = FALSE;        // "Excluded"
    // Filled only when the list is built with name lists.
    std::vector<CString> names;
    std::vector<CString> candidatesA;
    std::vector<CString> candidatesB;
};
using AssignmentTypeList = std::vector<std::unique_ptr<AssignmentTypeInfo>>;

// One row of the built-in table.
struct BuiltInAssignmentType
{
    const char16_t* key;       // English, never translated: "Brothers " + key is its section
    const char16_t* labelKey;  // the labels file's key of its translated name
    UINT headingString;
    UINT descriptionString;
    int publisherFlag;         // who can take the role in the publishers database
};
inline constexpr int kBuiltInAssignmentTypeCount = 13;
// std::out_of_range outside 0..12.
const BuiltInAssignmentType& BuiltInAssignmentTypeAt(int index);
// The translated role name, the default heading of the role (without an alignment mark).
CString BuiltInRoleName(int index);

// "Custom3" and "Brothers Custom3".
CString CustomAssignmentKey(int number);
CString CustomAssignmentSection(int number);
// The description that marks a deleted custom slot.
inline constexpr const char16_t* kDeletedCustomAssignment = u"*** DELETED ***";
// "NumCustomAssignments": custom slots ever made, deleted ones included; never below 0.
int GetCustomAssignmentCount();

// '=' centred, '>' right, '<' for anything else.
char16_t HeadingAlignmentMark(const CString& heading);
// The heading without every leading "<", ">" and "=".
CString HeadingTextOf(const CString& heading);
// Exactly one mark in front of the text ('<' for a mark that is none of the three).
CString MakeHeading(char16_t mark, const CString& text);

// The profile section of a type ("Brothers Custom3", "Brothers CBS Conductor").
CString AssignmentTypeSection(const AssignmentTypeInfo& type);
// Appends the live custom types by number, then the 13 built-in types; sort mode 2 sorts the whole
// list by heading (collated, case ignored) afterwards. With name lists the publishers database
// fills names and candidates (a failing library raises _com_error; what was appended stays).
void BuildAssignmentTypeList(AssignmentTypeList& list, BOOL withNameLists, int sortMode);
void BuildAssignmentTypeList(AssignmentTypeList& list, int sortMode);
void FreeAssignmentTypeList(AssignmentTypeList& list);
// The three switches of every record into the active schedule type's section of the record.
void SaveAssignmentTypeList(const AssignmentTypeList& list);
void LoadAssignmentTypeFlags(const CString& section, AssignmentTypeInfo& type);
