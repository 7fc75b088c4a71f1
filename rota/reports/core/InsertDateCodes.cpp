/*
 * Builds the date field code for a source and month style, and the pieces of its preview.
 * GetPreviewDate picks the date, GetSampleFormat the format, and MakeSampleText turns the two into
 * the text shown.
 */
#include "rota/reports/core/InsertDateCodes.h"

#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"

CString MakeDateFieldCode(const InsertDateChoice& choice)
{
    static const char16_t* const codes[3][3] = {
        {u"$M1", u"$MA1", u"$MC1[%s]"},
        {u"$M2", u"$MA2", u"$MC2[%s]"},
        {u"$MG", u"$MGA", u"$MGC[%s]"},
    };
    // Values other than 0 and 1 take the third row, which keeps the table index in range: source 7
    // with style 1 gives "$MGA".
    const int source = choice.nDateSource == 0 || choice.nDateSource == 1 ? choice.nDateSource : 2;
    if (choice.nMonthStyle == 0)
        return CString(codes[source][0]);
    if (choice.nMonthStyle == 1)
        return CString(codes[source][1]);
    // The custom format goes in as an argument, so its own percent signs are not read as
    // directives here.
    CString code;
    code.Format(CString(codes[source][2]), SanitiseDateFormat(choice.strCustomFormat).GetString());
    return code;
}

COleDateTime GetPreviewDate(int mode, int source, const COleDateTime& start, const COleDateTime& end,
                            const COleDateTime& meeting, const COleDateTime& today)
{
    if (mode == InsertDateToday)
        return today;
    switch (source) {
    case 0:
        return start;
    case 1:
        return end;
    case 2:
        return meeting;
    default:
        return today;
    }
}

CString GetSampleFormat(const InsertDateChoice& choice)
{
    switch (choice.nMonthStyle) {
    case 0:
        return CString(u"%B");
    case 1:
        return CString(u"%b");
    case 2:
        return SanitiseDateFormat(choice.strCustomFormat);
    default:
        return CString();
    }
}

CString MakeSampleText(const COleDateTime& date, const CString& format)
{
    // The locale is set before the date is formatted; without an application object the current
    // one stays.
    if (CHalvornApp* app = AfxGetHalvornApp())
        SetLanguageLocale(app->m_nProgramLanguage);
    CString sample;
    sample.Format(LoadText(164), FormatDateForLanguage(date, format).GetString());
    return sample;
}

int FindMatchingDateFormat(const CString& format)
{
    // Starts at 1 because 0 is the answer for no match.
    for (int i = 1; i <= 11; ++i)
        if (CString(DateFormats[i]).Collate(format) == 0)
            return i;
    return 0;
}
