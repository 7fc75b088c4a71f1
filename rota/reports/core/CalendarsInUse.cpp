/*
 * Builds the pane's text from the calendar names but tests the ids, so a calendar with an empty
 * name still shows its label.
 */
#include "rota/reports/core/CalendarsInUse.h"

CString CalendarsInUseText(const CString& googleId, const CString& googleName, const CString& outlookId,
                           const CString& outlookName)
{
    CString text;
    if (!googleId.IsEmpty())
        text = CString(u"Google: ") + googleName;
    if (!outlookId.IsEmpty()) {
        if (!text.IsEmpty())
            text += CString(u" / ");
        text += CString(u"Outlook: ") + outlookName;
    }
    return text.IsEmpty() ? LoadText(510) : text;
}
