#pragma once
// The names of the duty assignment history file ("DutyAssignHistory.XML"), and how its entries' numbers
// and day read. The Script Builder's report fragment reads it through the prefix "hlvn", so writer and
// fragment share the namespace.

#include "platform/afx/OleDateTime.h"

namespace tinyxml2 {
class XMLElement;
}

// The namespace of every element of the file.
inline constexpr const char16_t* kDutyHistoryNamespace = u"urn:corvanth:halvorn:duty-assignment-history";

namespace ToolsLib {
// A "DutyAssignmentEntry"'s day: three whole numbers year-month-day joined by "-" ("2025-1-26" too);
// invalid when it has none or they form no date.
COleDateTime DutyEntryDate(const tinyxml2::XMLElement* entry);
// Throws Xml::BadValue for the first of an entry's Template, Date and duty Index that does not read
// (an absent or blank Date is no date): guessed as 0 or none, the entry's names would land on
// another schedule type, day or duty.
void CheckDutyEntry(const tinyxml2::XMLElement* entry);
} // namespace ToolsLib
