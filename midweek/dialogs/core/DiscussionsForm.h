#pragma once
// The discussion-with-video assignments of a week (two items in up to three classes): the history
// of who had them, split at the week date, the rows of the history grid and the week's six names.
#include "midweek/dialogs/core/StudentPickerCore.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <array>
#include <vector>

class CChristianLifeMinistryEntry;

struct DiscussionRecord
{
    CString name;
    int cls = 0;  // 0 main hall, 1 and 2 the auxiliary classrooms
    COleDateTime date;
};

// "Main Hall", "Aux Class 1", "Aux Class 2"; empty for any other class.
CString DiscussionClassText(int cls);

class CDiscussionHistory
{
public:
    explicit CDiscussionHistory(const COleDateTime& weekDate = COleDateTime()) : m_weekDate(weekDate) {}

    void SetWeekDate(const COleDateTime& weekDate) { m_weekDate = weekDate; }
    // Empty names and the deleted-name marker are dropped; a record goes to the later list only when
    // both dates are valid and it is after the week.
    void AddHistoryEntry(const CString& name, int cls, const COleDateTime& date);
    // By date, records of one date keeping their order.
    void SortEarlier();
    // A person deleted from the assignment history while the dialog is open leaves both lists.
    void RemoveName(const CString& name);

    struct Row
    {
        COleDateTime date;  // null for a name with only later records
        CString classText;
        CString nameText;   // the name, and " [n]" with the earlier count when dated
        bool later = false; // the name also has a later record (any class)
        COleDateTime sortDate;
        CString name;
    };
    // The grid rows for one class, or every class with `fullHistory`, in display order.
    std::vector<Row> BuildRows(bool fullHistory, int cls) const;
    // The person's history of any class, oldest first, as a record for the lookup window.
    PickerRecord LookupRecord(const CString& name) const;

    const std::vector<DiscussionRecord>& Earlier() const { return m_earlier; }
    const std::vector<DiscussionRecord>& Later() const { return m_later; }
    const COleDateTime& WeekDate() const { return m_weekDate; }

private:
    COleDateTime m_weekDate;
    std::vector<DiscussionRecord> m_earlier;
    std::vector<DiscussionRecord> m_later;
};

// The name of a grid row's text: a trailing blank and count in square brackets removed.
CString DiscussionNameFromRowText(const CString& text);

// The six names in combo order: item 1 main hall, aux 1, aux 2, then item 2 likewise.
using DiscussionNames = std::array<CString, 6>;
DiscussionNames LoadDiscussionNames(const CChristianLifeMinistryEntry& week);
void SaveDiscussionNames(CChristianLifeMinistryEntry& week, const DiscussionNames& names);
// Whether combo n (0-5) can be changed for the week.
bool DiscussionComboEnabled(const CChristianLifeMinistryEntry& week, int n);
