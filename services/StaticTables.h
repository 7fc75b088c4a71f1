#pragma once
// Constant tables and shared objects that source files all over the program read. Each exists once.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <boost/bimap.hpp>

#include <array>
#include <map>

// 6 January 2020, 00:00, a Monday: the default date of week records.
extern const COleDateTime ReferenceDate;

// Date formats offered by the settings dialogs; 0 is the empty format (the system's date).
inline constexpr int DATE_FORMAT_COUNT = 12;
extern const char16_t* const DateFormats[DATE_FORMAT_COUNT];

// Counsel and lesson point formats of the assignment slips; 0 is the empty format (none).
inline constexpr int COUNSEL_POINT_FORMAT_COUNT = 9;
extern const char16_t* const CounselPointFormats[COUNSEL_POINT_FORMAT_COUNT];
inline constexpr int LESSON_POINT_FORMAT_COUNT = 10;
extern const char16_t* const LessonPointFormats[LESSON_POINT_FORMAT_COUNT];

// Profile sections of the duty-rota report style and of the duty-slip settings.
inline constexpr const char16_t* ExportSettings = u"ExportSettings";
inline constexpr const char16_t* DutyExportSettings = u"DutyExportSettings";

// The midweek assignment columns of the auto-assign name selection, pairwise: the column's string id
// and its assignment-type index.
inline constexpr int ASSIGNMENT_COLUMN_COUNT = 18;
extern const std::array<int, ASSIGNMENT_COLUMN_COUNT> AssignmentColumnStringIds;
extern const std::array<int, ASSIGNMENT_COLUMN_COUNT> AssignmentColumnTypes;

// Public talk category codes ("BG" … "WD") and their numbers 0 to 10, both ways. Built once before
// first use; read-only afterwards.
using PublicTalkCategoryMap = boost::bimap<CString, int>;
const PublicTalkCategoryMap& PublicTalkCategoryCodes();

// The name of the message the find-and-replace dialog posts to its parent when it is destroyed, and
// the name of the common find-and-replace dialog's own message.
inline constexpr const char16_t* UM_FIND_DIALOG_CLOSED_NAME =
    u"UM_FIND_DIALOG_CLOSED_{7090F1BE-1437-4126-813A-C11DBF7C7541}";
inline constexpr const char16_t* FINDMSGSTRING_NAME = u"commdlg_FindReplace";

// What the template editor's find-and-replace dialog last searched for, shared by every editor.
struct FindReplaceState
{
    CString m_strFind;
    CString m_strReplace;
    bool m_bMatchCase = false;
    bool m_bSearchDown = true;
    bool m_bWholeWord = false;
    bool m_bRegularExpression = false;
};
extern FindReplaceState g_FindReplaceState;
