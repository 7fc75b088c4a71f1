#pragma once
// Titles of songs, study points and lessons in the right language from the right source (the
// group's resource pack or its labels file), and the assignment-slip template of a language.
// No titles ship with the program: a title the language's source lacks comes from the user's titles
// file of that language (GetUserTitlesPath), else it is empty and the numbered form is the number
// alone.
#include "platform/afx/String.h"

// Kinds of GetStudyPointOrLessonTitle.
inline constexpr int STUDY_POINT_KIND_2019 = 0;
inline constexpr int STUDY_POINT_KIND_LESSON = 1;

// The song's title ("%03d - %s" with the number). The language only selects the source; the text
// comes from the active group's resources or labels.
CString GetSongTitle(int language, int song, bool secondSongBook, bool withNumber);
// Point 1 of the 2019 series (or of the old series) in the program language.
CString GetFirstStudyPointTitle(bool series2019);
// A study point of the 2019 series (kind 0) or a lesson (kind 1) in the group language; number 0 is
// empty; "%d - %s" with the number.
CString GetStudyPointOrLessonTitle(int kind, WORD number, bool withNumber);
// The workbook's lesson reference ("(lmd lesson %d point %d)" in English) filled with the lesson and
// the point; a lesson without a point (0) leaves the point's words out: "(lmd lesson 3)".
CString FormatLessonReference(const CString& format, int lesson, int point);

// The slip image "s-89-<code>.jpg" and style sheet "s-89-<code>.css" of the language in the newest
// template folder that has the image. Outputs (file names only) are set on success only.
bool FindSlipTemplate(int language, CString* pImageFile = nullptr, CString* pStyleSheetFile = nullptr);

// Song and study-point titles are not shipped: a number stands alone. This tells the user where
// titles of the language may be put (the user's titles file and its sections); empty when the
// language's titles are all there.
CString GetTitlesSourceHint(int language, bool songs);
