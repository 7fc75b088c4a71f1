#pragma once
// Windows date pictures ("dddd, MMMM d", "yyyy-MM-dd" …) formatted in a locale, as GetDateFormatEx
// does: d dd ddd dddd, M MM MMM MMMM, y yy yyyy, g gg; text in single quotes is literal ('' is one
// quote); every other character is copied.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

class QLocale;

// Empty for a date that is not valid.
CString FormatDatePicture(const COleDateTime& date, const CString& picture, const QLocale& locale);
