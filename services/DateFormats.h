#pragma once
// Dates on schedules and reports: strftime-style formats chosen by the user, written in the program
// or the group language, user-typed formats made safe, and the date field codes of headings.
#include "platform/afx/Arrays.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "services/StaticTables.h"  // DateFormats: the twelve formats of the format combo boxes

// The date in the program language (CHalvornApp::m_nProgramLanguage); empty for a date that is not
// valid.
CString FormatDateForLanguage(const COleDateTime& date, const CString& format);
// The same in the group language; schedules and reports use this one.
CString FormatDateForGroupLanguage(const COleDateTime& date, const CString& format);
// The general form: the language, whether it replaces the name tokens itself, and its name tables.
CString FormatDateInLanguage(const COleDateTime& date, const CString& format, int language, bool group);

// Doubles every "%" that does not start a supported conversion.
CString SanitiseDateFormat(const CString& format);

// Expands one date field code ("$M1", "$MA2", "$MGC[" …) in the text with the date, in the program
// language.
CString ExpandDateFieldCode(const CString& code, const COleDateTime& date, const CString& text);

// The items of a date format combo box: "User Defined", then today in formats 1 to 11.
void GetDateFormatComboItems(CStringArray& items);
