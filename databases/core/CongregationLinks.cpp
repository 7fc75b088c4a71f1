/*
 * Finds, reads and replaces the prefix of a link text; the type numbers are the indexes of the
 * prefix table, and a type outside it has an empty prefix.
 */
#include "databases/core/CongregationLinks.h"

CString LinkTypePrefix(int type)
{
    static const char16_t* const prefixes[kLinkTypeCount] = {u"file://", u"http://", u"https://", u"mailto:"};
    return type >= 0 && type < kLinkTypeCount ? CString(prefixes[type]) : CString();
}

int LinkTypeOfText(const CString& text, int currentType)
{
    int type = currentType;
    // The colon keeps the tests apart: "https:" does not contain "http:". A match counts anywhere
    // in the text, not just at its start.
    if (text.Find(CString(u"file:")) >= 0)
        type = 0;
    else if (text.Find(CString(u"http:")) >= 0)
        type = 1;
    else if (text.Find(CString(u"https:")) >= 0)
        type = 2;
    if (text.Find(CString(u"mailto:")) >= 0)
        type = 3;
    return type;
}

CString SwitchLinkType(const CString& text, const CString& currentPrefix, const CString& newPrefix)
{
    // The current prefix first: "https://" must not be read as "http:" followed by "//".
    CString rest = text;
    if (!currentPrefix.IsEmpty() && text.Left(currentPrefix.GetLength()) == currentPrefix) {
        rest = text.Mid(currentPrefix.GetLength());
    } else {
        for (int type = 0; type < kLinkTypeCount; ++type) {
            const CString prefix = LinkTypePrefix(type);
            if (text.Left(prefix.GetLength()) == prefix) {
                rest = text.Mid(prefix.GetLength());
                break;
            }
        }
    }
    return newPrefix + rest;
}
