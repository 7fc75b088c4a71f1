#pragma once
// The choices of the Insert Date dialog as a date field code, and the previews it shows.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

// Who supplies the dates: 0 nobody (today), 1 the duty rota editor (first and last date), 2 the
// midweek editor (first, last and meeting date).
enum InsertDateMode : int { InsertDateToday = 0, InsertDateRota = 1, InsertDateMidweek = 2 };

struct InsertDateChoice
{
    int nDateSource = 0;   // 0 start date, 1 end date, 2 meeting date
    int nMonthStyle = 0;   // 0 full month, 1 abbreviated month, 2 custom format
    CString strCustomFormat;
};

// "$M1", "$MA2", "$MGC[%d %b]" ... for the choice.
CString MakeDateFieldCode(const InsertDateChoice& choice);
// The date the previews show: today in mode 0, otherwise the chosen source's date.
COleDateTime GetPreviewDate(int mode, int source, const COleDateTime& start, const COleDateTime& end,
                            const COleDateTime& meeting, const COleDateTime& today);
// The format the sample uses for the month style ("%B", "%b" or the sanitised custom format).
CString GetSampleFormat(const InsertDateChoice& choice);
// "Sample: ..." for the date in the format.
CString MakeSampleText(const COleDateTime& date, const CString& format);
// The entry 1 to 11 of the shared date formats equal to the format; 0 ("User Defined") for any other.
int FindMatchingDateFormat(const CString& format);
