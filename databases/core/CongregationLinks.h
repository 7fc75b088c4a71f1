#pragma once
// Links of congregations and speakers: the type the Hyperlink Setting dialog shows for a text, what
// a change of type does to the text, and whether a stored link may be opened.
#include "databases/core/FieldMinistryArrangements.h"
#include "platform/afx/String.h"

// The types of the dialog's combo, in item order: "file://", "http://", "https://", "mailto:".
inline constexpr int kLinkTypeCount = 4;
CString LinkTypePrefix(int type);
// The type a text asks for ("file:", "http:", "https:" in that order, "mailto:" over them); a text
// with none of them keeps the current type.
int LinkTypeOfText(const CString& text, int currentType);
// The text after a change of type: a text that starts with one of the four prefixes gets the new
// prefix in its place; any other text gets the new prefix in front.
CString SwitchLinkType(const CString& text, const CString& currentPrefix, const CString& newPrefix);
