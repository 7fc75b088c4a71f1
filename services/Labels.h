#pragma once
// Translated labels: the labels files of the languages without a resource pack, read into a map of
// sections of keys, and the day and month names taken from them.
#include "platform/afx/String.h"

#include <map>
#include <vector>

// Orders section names and keys case-sensitively by code point.
struct LabelKeyLess
{
    bool operator()(const CString& a, const CString& b) const;
};

using LabelSection = std::map<CString, CString, LabelKeyLess>;
using LabelMap = std::map<CString, LabelSection, LabelKeyLess>;

enum DateNameKind {
    DateNameMonths = 0,             // 12, January first
    DateNameMonthsAbbreviated = 1,  // 12
    DateNameDays = 2,               // 7, Sunday first
    DateNameDaysAbbreviated = 3,    // 7
};
using DateNameMap = std::map<DateNameKind, std::vector<CString>>;

// The name from the locale data of the language: what stands in for a name that no labels file
// gives. Month index 0 is January, weekday index 0 is Sunday; empty only for an index out of range.
CString GetLocaleDateName(int language, DateNameKind kind, int index);

// The text of a label that is missing.
inline constexpr const char16_t* LABEL_ERROR_TEXT = u"<ERROR>";

// Reads a labels file into the map (adding to what it holds; the first section or key of a name
// wins). A missing or unreadable file adds nothing; false then.
bool ReadLabelsFile(const CString& path, LabelMap& map);

// The text of the key in the section, or the default when either is missing.
CString LookupLabel(const LabelMap& map, const CString& section, const CString& key, const CString& strDefault);
// The same in the labels of the program language.
CString GetLabelText(const CString& section, const CString& key, const CString& strDefault);
// A label of the group language read as a decimal number (leading blanks and a sign allowed, reading
// stops at the first other character, no digits give 0); the default when the key is missing.
int GetGroupLabelInt(const CString& section, const CString& key, int nDefault);
// The same, falling back to the English text of the string id when the labels file lacks the key:
// no labels file ships with the program, so a missing label is the normal case.
CString GetLabelTextOrEnglish(const CString& section, const CString& key, UINT englishStringId);
// The program's own English text of a string id, whatever language pack is loaded; "<ERROR>" for
// an id the program does not have.
CString GetEnglishText(UINT stringId);
// A label of the duty-rota editor ("TMBLLabels"), or the English text of the string id.
CString GetDutyRotaLabel(const CString& key, UINT englishStringId);
// A day name (0 = Sunday) in the program language: the labels file's when it gives one, else the
// locale's.
CString GetProgramDayName(int day);
