#pragma once
// The names of the duty assignment history file ("DutyAssignHistory.XML"). The Script Builder's
// report fragment reads it through the prefix "hlvn", so writer and fragment share the namespace.

// The namespace of every element of the file.
inline constexpr const char16_t* kDutyHistoryNamespace = u"urn:corvanth:halvorn:duty-assignment-history";
