#pragma once
// Adding, changing and deleting the duty rota's assignment types, and telling whoever shows them.
//
// A custom type is known everywhere by its number (its profile section "Brothers Custom<n>", the
// publishers' entries, the duty history, the documents). A deleted number is therefore never given
// to a new type: the history, documents and imports that still name it must not turn into the new
// duty. The three switches of a type live in the active schedule type's section.
#include "rota/editor/core/DutyRota.h"
#include "services/AssignmentTypeList.h"

#include <functional>

// --- Change notice ---------------------------------------------------------------------------------
// Windows that show the types (the publishers window's flags, an open duty rota) listen here; every
// add, change and delete below tells them at once.
int AddAssignmentTypesListener(std::function<void()> listener);
void RemoveAssignmentTypesListener(int cookie);
void NotifyAssignmentTypesChanged();

// --- The custom types in the profile --------------------------------------------------------------

// Every type as the custom assignments window lists it: live customs by number, then the built-ins
// (no name lists; "Excluded" not read).
AssignmentTypeList LoadManagedAssignmentTypes();

// A new custom type under the next unused number (NumCustomAssignments grows by one); the heading
// is stored as typed. Returns the record.
std::unique_ptr<AssignmentTypeInfo> AddCustomAssignmentType(const CString& description, const CString& heading);

// Stores a changed heading (with its mark) and, for a custom type whose text differs, the
// description, in the plain section of the type. True when the description changed.
bool ApplyAssignmentTypeDetails(AssignmentTypeInfo& type, const CString& heading, const CString& description);

// The slot is deleted: description "*** DELETED ***", its heading, switches and old name list gone.
// The number stays taken.
void MarkCustomAssignmentDeleted(int number);

// Deletes custom type n: refuses (raising _com_error E_POINTER) without a tools library; marks the
// slot deleted first, then removes the type from the publishers (saved) and from the duty history
// at historyPath when that file exists. A failure after the mark raises _com_error; the type stays
// deleted and the clean-up can run again without harm.
void DeleteCustomAssignmentType(int number, const CString& historyPath);
// "DutyAssignHistory.XML" in the user's data folder.
CString GetDutyHistoryPath();

// --- A document's types -----------------------------------------------------------------------------

// The document's record of a type.
DutyRotaAssignmentType ToRotaAssignmentType(const AssignmentTypeInfo& info);

// The stable key of a type: (built-in, index) or (custom, number).
bool IsSameAssignmentType(const DutyRotaAssignmentType& a, const AssignmentTypeInfo& b);

// Brings the rota's own types up to the profile's: each live custom type the rota lacks gets a new
// column at the end (shown, in the column order, with its names), the descriptions of the types it
// has follow the profile. Types deleted since stay in the rota with their cells: what was assigned
// is the document's. Returns the number of columns added.
int UpdateRotaAssignmentTypes(CDutyRota& rota, const AssignmentTypeList& current);
