/*
 * Turns the index of past assignments into sorted, labelled lines for the history tree, and
 * strikes a person out of the loaded weeks. BuildHistoryTree first decides who appears, then which
 * of their entries are kept, using one role rule for people and another for entries. The header
 * text it writes for a person puts the name before the first colon, which is how HistoryItemName
 * gets the name back from a tree item. MarkNameDeletedInHistory changes the week records only, so
 * an index built from them earlier still holds the old name.
 */
#include "midweek/dialogs/core/AssignHistoryView.h"

#include "midweek/data/MidweekLabels.h"
#include "services/WeekHelpers.h"

#include <algorithm>

namespace {

// Only the text is put in upper case here, so the caller must pass a filter that already is.
bool ContainsUpperText(const CString& text, const CString& upperFilter)
{
    CString upper(text);
    upper.MakeUpper();
    return upper.Find(upperFilter) >= 0;
}

}  // namespace

CString GetHistoryRoleCaption(int nRole)
{
    // The position in this table is the role number, so the order must not change.
    static const UINT kCaptionIds[16] = {924, 4039, 4040, 175, 925, 926, 927, 1496,
                                         1497, 1498, 928, 929, 896, 177, 178, 176};
    CString caption;
    if (nRole >= 0 && nRole < 16) {
        caption.LoadString(kCaptionIds[nRole]);
    } else if (nRole >= 16 && nRole <= 18) {
        CChristianLifeMinistryLabels labels;
        caption = nRole == 16 ? labels.GetHostLabel() : nRole == 17 ? labels.GetCoHostLabel()
                                                                    : labels.GetZoomAttendantLabel();
    }
    // Takes off several trailing colons if there are any, from string table captions and user
    // labels alike.
    caption.TrimRight(u':');
    return caption;
}

bool RoleFamilyMatches(int nRole, int nKind)
{
    if (nRole >= 10 && nRole <= 12)
        return nKind >= 10 && nKind <= 12;
    if (nRole == 3 || nRole == 15)
        return nKind == 3 || nKind == 15;
    return nKind == nRole;
}

// The test is not symmetric. Kinds 10 to 12 count for a wanted role of 7 to 12, but kinds 7 to 9
// count only for 7 to 9: wanted 8 with kind 11 is true, wanted 11 with kind 8 is false. Roles 3
// and 15 do not stand for each other here, unlike in RoleFamilyMatches.
bool FullHistoryMatches(int nWantedRole, int nKind)
{
    if (nKind >= 7 && nKind <= 9)
        return nWantedRole >= 7 && nWantedRole <= 9;
    if (nKind >= 10 && nKind <= 12)
        return nWantedRole >= 7 && nWantedRole <= 12;
    return nKind == nWantedRole;
}

CString HistoryItemName(const CString& itemText)
{
    const int colon = itemText.Find(u':');
    CString name = colon >= 0 ? itemText.Left(colon) : itemText;
    name.Trim();
    return name;
}

std::vector<HistoryTreePerson> BuildHistoryTree(const NameHistoryIndex& shown, const HistoryTreeRequest& request)
{
    CString filter(request.strFilter);
    filter.MakeUpper();
    // Stands in for a date when a person has history but no entry is kept. As 20000101 it sorts
    // after key 0 and before later dates.
    const int noDateKey = DateToKey(COleDateTime(2000, 1, 1, 0, 0, 0));

    std::vector<HistoryTreePerson> people;
    for (const auto& [name, history] : shown) {
        const bool offered = std::any_of(request.offered.begin(), request.offered.end(),
                                         [&name = name](const CString& o) { return o.CompareNoCase(name) == 0; });
        // Somebody the name box does not offer appears only in the full history, and only after
        // having done a matching role. An offered person needs no such past.
        if (!offered) {
            if (!request.bFullHistory)
                continue;
            const bool didRole = std::any_of(history.m_listHistory.begin(), history.m_listHistory.end(),
                                             [&](const NameHistoryEntry& e) {
                                                 return FullHistoryMatches(request.nRole, e.m_nPartType);
                                             });
            if (!didRole)
                continue;
        }
        HistoryTreePerson person;
        person.m_strName = name;
        person.m_strText = name;
        // The key stays 0 and the text is the bare name, without a "[0]".
        if (history.m_listHistory.empty()) {
            people.push_back(std::move(person));
            continue;
        }

        std::vector<NameHistoryEntry> entries(history.m_listHistory.begin(), history.m_listHistory.end());
        // The loop below takes the first kept entry as the newest, so it depends on this order.
        std::stable_sort(entries.begin(), entries.end(), HistoryLineIsNewer);
        const NameHistoryEntry* newest = nullptr;
        for (const NameHistoryEntry& entry : entries) {
            // The full history lists entries of every role, even for a person let in because of
            // one matching role.
            if (!request.bFullHistory && !RoleFamilyMatches(request.nRole, entry.m_nPartType))
                continue;
            if (!filter.IsEmpty()) {
                const bool inFirst = ContainsUpperText(entry.m_strFirst, filter);
                const bool inSecond = ContainsUpperText(entry.m_strSecond, filter);
                const bool keep = request.nLookIn == 0 ? inFirst : request.nLookIn == 1 ? inSecond
                                                                                        : (inFirst || inSecond);
                if (!keep)
                    continue;
            }
            // The pointer stays valid because the entries vector is not changed after sorting.
            if (newest == nullptr)
                newest = &entry;
            CString label;
            FormatPartLabel(entry, label);
            HistoryTreeLine line;
            line.m_strText.Format(CString(u"%s - %s"), entry.m_date.Format(VAR_DATEVALUEONLY), label);
            // Both dates must be valid before they are compared; an entry on the reference date
            // itself is not bold.
            line.m_bBold = request.dtReference.GetStatus() == COleDateTime::valid
                           && entry.m_date.GetStatus() == COleDateTime::valid && entry.m_date > request.dtReference;
            person.m_lines.push_back(std::move(line));
        }
        if (newest != nullptr) {
            // The number in brackets counts the kept lines, not the whole history: five entries of
            // which the filter keeps two give "[2]".
            person.m_strText.Format(CString(u"%s : (%s) [%d]"), name, newest->m_date.Format(VAR_DATEVALUEONLY),
                                    static_cast<int>(person.m_lines.size()));
            person.m_nSortKey = DateToKey(newest->m_date);
        } else {
            person.m_strText.Format(CString(u"%s : [0]"), name);
            person.m_nSortKey = noDateKey;
        }
        people.push_back(std::move(person));
    }
    // People never assigned (key 0) come first, then those who waited longest.
    std::stable_sort(people.begin(), people.end(), [](const HistoryTreePerson& a, const HistoryTreePerson& b) {
        return a.m_nSortKey < b.m_nSortKey;
    });
    return people;
}

int MarkNameDeletedInHistory(AssignmentHistoryMap& history, const CString& name)
{
    // An empty name would match every unfilled field and write the marker into all of them.
    if (name.IsEmpty())
        return 0;
    const CString marker(kDeletedPublisherName);
    int count = 0;
    const auto mark = [&](CString& field) {
        // The comparison respects case, unlike the one for offered names. Each field counts by
        // itself, so a person who is both chairman and opening prayer in one week adds 2.
        if (field == name) {
            field = marker;
            ++count;
        }
    };
    const auto markAll = [&](CStringArray& array) {
        for (INT_PTR n = 0; n < array.GetSize(); ++n) {
            if (array.GetAt(n) == name) {
                // Replacing in place keeps the length of the list and the positions of the other
                // names.
                array.SetAt(n, marker);
                ++count;
            }
        }
    };
    for (auto& [key, record] : history) {
        // The map may hold a week without a record.
        if (!record)
            continue;
        AssignmentHistoryInfo& week = *record;
        for (CString* field : {&week.Chairman, &week.Counsellor1, &week.Counsellor2, &week.PrayerOpen,
                               &week.CBSConductor, &week.CBSReader, &week.PrayerClose, &week.Host, &week.Cohost,
                               &week.ZoomAttendant})
            mark(*field);
        for (CString& teaching : week.TeachingNames)
            mark(teaching);
        markAll(week.ItemNames);
        markAll(week.DemoParticipantNames);
        markAll(week.StudentNames);
    }
    return count;
}
