#include "services/HistoryLookupLines.h"

namespace {

// The comparison of the date type, false when either date is invalid.
bool IsAfter(const COleDateTime& date, const COleDateTime& reference)
{
    return date.GetStatus() == COleDateTime::valid && reference.GetStatus() == COleDateTime::valid
           && date > reference;
}

}  // namespace

CString FormatLookupDate(const COleDateTime& date)
{
    if (date.GetStatus() == COleDateTime::null) {
        return CString();
    }
    return date.Format(VAR_DATEVALUEONLY);
}

std::vector<HistoryLookupLine> BuildHistoryLookupLines(const HistoryLookupInput& in)
{
    std::vector<HistoryLookupLine> lines;
    if (in.datesMode) {
        for (auto it = in.dates.rbegin(); it != in.dates.rend(); ++it) {
            lines.push_back({FormatLookupDate(*it), IsAfter(*it, in.reference)});
        }
    } else if (in.mapMode) {
        for (auto it = in.mapEntries.rbegin(); it != in.mapEntries.rend(); ++it) {
            CString text;
            text.Format(u"%s - %s (%s)", FormatLookupDate(it->first).GetString(), it->second.first.GetString(),
                        it->second.second.GetString());
            lines.push_back({text, IsAfter(it->first, in.reference)});
        }
    } else if (in.recordMode) {
        const auto& items = in.recordEntries;
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            CString text;
            if (it->study < 1) {
                text.Format(u"%s - %s", FormatLookupDate(it->date).GetString(), it->text.GetString());
            } else {
                text.Format(u"%s - %s (%d)", FormatLookupDate(it->date).GetString(), it->text.GetString(), it->study);
            }
            lines.push_back({text, IsAfter(it->date, in.reference)});
        }
    } else if (in.listMode) {
        for (auto it = in.listEntries.rbegin(); it != in.listEntries.rend(); ++it) {
            CString text;
            text.Format(u"%s [#%d] %s", FormatLookupDate(it->date).GetString(), it->number, it->text.GetString());
            lines.push_back({text, it->bold});
        }
    }
    return lines;
}
