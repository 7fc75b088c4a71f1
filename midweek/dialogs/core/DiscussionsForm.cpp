/*
 * Collects who had a discussion and when, split at the week date, and condenses it into one grid
 * row per name; it also copies the week's six names to and from the entry. Records arrive through
 * AddHistoryEntry, which needs the week date set beforehand. SortEarlier must run before
 * BuildRows, which takes the last earlier record of a name as its latest.
 */
#include "midweek/dialogs/core/DiscussionsForm.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "services/ToolsAccess.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace {

bool Passes(const DiscussionRecord& r, bool fullHistory, int cls) { return fullHistory || r.cls == cls; }

}  // namespace

CString DiscussionClassText(int cls)
{
    switch (cls) {
    case 0: return LoadText(973);
    case 1: return LoadText(974);
    case 2: return LoadText(975);
    default: return CString();
    }
}

void CDiscussionHistory::AddHistoryEntry(const CString& name, int cls, const COleDateTime& date)
{
    if (name.IsEmpty() || name == CString(kDeletedPublisherName)) {
        return;
    }
    DiscussionRecord record{name, cls, date};
    // The split is made once, here: changing the week date afterwards moves no record. A record
    // dated on the week itself, or without a valid date, counts as earlier.
    if (IsValidDate(date) && IsValidDate(m_weekDate) && date > m_weekDate) {
        m_later.push_back(record);
    } else {
        m_earlier.push_back(record);
    }
}

void CDiscussionHistory::SortEarlier()
{
    std::stable_sort(m_earlier.begin(), m_earlier.end(),
                     [](const DiscussionRecord& a, const DiscussionRecord& b) { return a.date < b.date; });
}

void CDiscussionHistory::RemoveName(const CString& name)
{
    for (std::vector<DiscussionRecord>* list : {&m_earlier, &m_later}) {
        list->erase(std::remove_if(list->begin(), list->end(), [&](const DiscussionRecord& r) { return r.name == name; }),
                    list->end());
    }
}

std::vector<CDiscussionHistory::Row> CDiscussionHistory::BuildRows(bool fullHistory, int cls) const
{
    // These pointers refer into the two record lists, which stay unchanged during the call; the
    // rows themselves hold copies.
    std::map<CString, const DiscussionRecord*> latest;
    std::map<CString, int> counts;
    std::vector<CString> order;
    for (const DiscussionRecord& r : m_earlier) {
        if (!Passes(r, fullHistory, cls)) {
            continue;
        }
        if (latest.find(r.name) == latest.end()) {
            order.push_back(r.name);
        }
        // Each further record replaces the one before, so the last in list order supplies the date
        // and class of the row, while the count covers every record that passes the filter. Two
        // records in January and March give the March date and "[2]".
        latest[r.name] = &r;
        ++counts[r.name];
    }
    // Looks at every class even when the rows are filtered to one, so the mark also warns of a
    // later assignment elsewhere.
    const auto hasLater = [this](const CString& name) {
        return std::any_of(m_later.begin(), m_later.end(), [&](const DiscussionRecord& r) { return r.name == name; });
    };
    std::vector<Row> rows;
    for (const CString& name : order) {
        const DiscussionRecord& r = *latest[name];
        Row row;
        row.date = r.date;
        row.sortDate = r.date;
        row.classText = DiscussionClassText(r.cls);
        row.nameText.Format(u"%s [%d]", name.GetString(), counts[name]);
        row.later = hasLater(name);
        row.name = name;
        rows.push_back(row);
    }
    // Names with no earlier record that passed get a row from their first matching later record.
    // Entering them in the map keeps a second later record from adding another row.
    for (const DiscussionRecord& r : m_later) {
        if (!Passes(r, fullHistory, cls) || latest.find(r.name) != latest.end()) {
            continue;
        }
        latest[r.name] = &r;
        Row row;
        row.date.SetStatus(COleDateTime::null);
        // The visible date is null, but the real one still decides where the row sorts.
        row.sortDate = r.date;
        row.classText = DiscussionClassText(r.cls);
        row.nameText = r.name;
        row.later = true;
        row.name = r.name;
        rows.push_back(row);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.sortDate < b.sortDate) {
            return true;
        }
        if (b.sortDate < a.sortDate) {
            return false;
        }
        // Rows of equal date are ordered by name, without regard to case.
        return a.name.CollateNoCase(b.name) < 0;
    });
    return rows;
}

PickerRecord CDiscussionHistory::LookupRecord(const CString& name) const
{
    // Works on a merged copy, so both lists keep their own order.
    std::vector<DiscussionRecord> all = m_earlier;
    all.insert(all.end(), m_later.begin(), m_later.end());
    std::stable_sort(all.begin(), all.end(),
                     [](const DiscussionRecord& a, const DiscussionRecord& b) { return a.date < b.date; });
    PickerRecord record;
    record.Name = name;
    for (const DiscussionRecord& r : all) {
        if (r.name == name) {
            PickerHistoryItem item;
            item.Date = r.date;
            item.Text = DiscussionClassText(r.cls);
            record.HistoryUpTo.push_back(item);
        }
    }
    return record;
}

CString DiscussionNameFromRowText(const CString& text)
{
    // Undoes the count that BuildRows appends: "Ann [3]" becomes "Ann". The pattern is anchored at
    // the end, so brackets inside a name stay.
    static const QRegularExpression count(QStringLiteral("\\s+\\[\\d+\\]$"));
    QString s = text.ToQString();
    s.remove(count);
    return CString(s);
}

DiscussionNames LoadDiscussionNames(const CChristianLifeMinistryEntry& week)
{
    DiscussionNames names;
    for (int c = 0; c < 3; ++c) {
        names[static_cast<size_t>(c)] = week.TeachingNames.GetAt(c);
        // The second item's names follow the first three: class 1 of item 2 is at index 4.
        names[static_cast<size_t>(c + 3)] = week.Teaching2Names.GetAt(c);
    }
    return names;
}

void SaveDiscussionNames(CChristianLifeMinistryEntry& week, const DiscussionNames& names)
{
    for (int c = 0; c < 3; ++c) {
        week.TeachingNames.SetAt(c, names[static_cast<size_t>(c)]);
        week.Teaching2Names.SetAt(c, names[static_cast<size_t>(c + 3)]);
    }
}

bool DiscussionComboEnabled(const CChristianLifeMinistryEntry& week, int n)
{
    const bool included = n < 3 ? week.TeachingIncluded : week.Teaching2Included;
    // Combo 4 gives class 1 of the second item, so it needs both Teaching2Included and AuxClass1;
    // the main hall needs only its item to be included.
    const int cls = n % 3;
    return included && (cls == 0 || (cls == 1 && week.AuxClass1) || (cls == 2 && week.AuxClass2));
}
