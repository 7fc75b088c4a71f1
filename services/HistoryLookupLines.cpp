/*
 * Builds the display lines of a history lookup, each a text with a flag, and translates stored
 * assignment names into words. BuildHistoryLookupLines takes one of four input lists, chosen by
 * the mode switches, and walks it from its end to its beginning. Dates pass through
 * FormatLookupDate, and in three of the modes the flag comes from comparing the entry's date with
 * the reference date. HistoryAssignmentText works apart from this, on a fixed table.
 */
#include "services/HistoryLookupLines.h"

namespace {

// The comparison of the date type, false when either date is invalid.
bool IsAfter(const COleDateTime& date, const COleDateTime& reference)
{
    // Without a valid reference date no entry counts as later. The comparison is strict, so an
    // entry at exactly the reference is not later either.
    return date.GetStatus() == COleDateTime::valid && reference.GetStatus() == COleDateTime::valid
           && date > reference;
}

// Ties a stored element name to the id of the text shown for it. Two elements may share an id, as
// the two public talk speakers do.
struct RoleWord
{
    const char16_t* element;
    UINT text;
};

// The midweek roles, then the weekend ones (the weekend's prayers share the midweek elements).
constexpr RoleWord kRoleWords[] = {
    {u"Chairman", 970},               // "Midweek Chairman"
    {u"AuxCounsellor1", 5139},        // "Counsellor 1"
    {u"AuxCounsellor2", 5140},        // "Counsellor 2"
    {u"PrayerOpen", 5141},            // "Opening Prayer"
    {u"PrayerClose", 5142},           // "Concluding Prayer"
    {u"CBSConductor", 5147},          // "CBS Conductor"
    {u"CBSReader", 5148},             // "CBS Reader"
    {u"VideoConferenceHost", 4092},   // "Host"
    {u"VideoConferenceCohost", 4093}, // "Co-host"
    {u"ZoomAttendant", 4134},         // "Zoom Attendant"
    {u"Teaching", 4161},              // "Apply Yourself 1"
    {u"Teaching2", 4162},             // "Apply Yourself 2"
    {u"PublicTalkChairman", 7164},    // "Weekend Chairman"
    {u"PublicTalkSpeaker", 387},      // "Public Talk"
    {u"PublicTalkSpeaker2", 387},
    {u"PublicTalkHospitality", 321},  // "Hospitality"
    {u"WatchtowerConductor", 7165},   // "Watchtower Conductor"
    {u"WatchtowerReader", 7166},      // "Watchtower Reader"
    {u"BibleVersesReader", 7168},     // "Bible Verses Reader"
    {u"Interpreter", 4146},           // "Interpreter"
    {u"Misc", 46775},                 // "Miscellaneous"
    {u"AwayTalk", 119},               // "Away Speaker"
};

}  // namespace

CString HistoryAssignmentText(const CString& assignment)
{
    for (const RoleWord& role : kRoleWords) {
        // Whole names are compared, so "Teaching2" does not stop at the "Teaching" row. A name
        // that is not in the table, or whose text comes back empty, is returned unchanged, so the
        // user still sees something.
        if (assignment == CString(role.element)) {
            const CString word = LoadText(role.text);
            return word.IsEmpty() ? assignment : word;
        }
    }
    return assignment;
}

CString FormatLookupDate(const COleDateTime& date)
{
    // Only a null date becomes an empty text here; any other status goes on to Format, which
    // leaves out the time of day.
    if (date.GetStatus() == COleDateTime::null) {
        return CString();
    }
    return date.Format(VAR_DATEVALUEONLY);
}

std::vector<HistoryLookupLine> BuildHistoryLookupLines(const HistoryLookupInput& in)
{
    std::vector<HistoryLookupLine> lines;
    // The modes are tested in a fixed order and the first one set wins, even if several are. With
    // none set the result is empty.
    if (in.datesMode) {
        // Nothing is sorted here: the last element becomes the first line, so a list in ascending
        // order of date comes out newest first.
        for (auto it = in.dates.rbegin(); it != in.dates.rend(); ++it) {
            lines.push_back({FormatLookupDate(*it), IsAfter(*it, in.reference)});
        }
    } else if (in.mapMode) {
        for (auto it = in.mapEntries.rbegin(); it != in.mapEntries.rend(); ++it) {
            CString text;
            // GetString hands plain character pointers to the format. The temporary date text they
            // point into lives until the end of this statement, so the pointers must not be kept
            // beyond it.
            text.Format(u"%s - %s (%s)", FormatLookupDate(it->first).GetString(), it->second.first.GetString(),
                        it->second.second.GetString());
            lines.push_back({text, IsAfter(it->first, in.reference)});
        }
    } else if (in.recordMode) {
        const auto& items = in.recordEntries;
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            CString text;
            // A study below 1 means there is no number to show: 0 gives "date - text", while 12
            // gives "date - text (12)".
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
            // This mode takes the flag from the entry itself and ignores the reference date.
            lines.push_back({text, it->bold});
        }
    }
    return lines;
}
