#pragma once
// What the assignment history viewer shows: the per-name index of past assignments built from the
// loaded history weeks, the role captions and families, the tree of people for a role (the people
// who waited longest first) and the removal of a person from the loaded weeks.
#include "midweek/reports/core/AssignmentHistoryStore.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "services/ToolsAccess.h"

#include <list>
#include <map>
#include <vector>

// One past assignment of a person: the Monday of the week, the history role (0 to 18), the item's
// method and theme for programme items (roles 4, 10, 11, 12), the role's label for the others.
using NameHistoryEntry = HistoryLine;

struct NameHistory
{
    CString m_strName;
    std::list<NameHistoryEntry> m_listHistory;
};
// By person name, in ordinal order of the names.
using NameHistoryIndex = std::map<CString, NameHistory>;

inline constexpr int kHistoryRoleCount = 19;

// The first page's caption of a role without its trailing ":"; empty for any other number. Roles 16
// to 18 take the user's own labels.
CString GetHistoryRoleCaption(int nRole);

// Builds the index from the loaded history weeks with the saved custom labels; empty names and the
// deleted-name marker stay out (the editor's index, midweek/editor/core/AssignmentIndex.h).
void BuildNameHistoryIndex(const AssignmentHistoryMap& history, NameHistoryIndex& index);

// The first page: Living items 1 to 3 stand for one another, and so do the two prayers.
bool RoleFamilyMatches(int nRole, int nKind);
// The second page, for a person the name box does not offer: whether an entry of this kind counts as
// having done the wanted role before.
bool FullHistoryMatches(int nWantedRole, int nKind);

// The person's name of a tree item: its text up to the first ":", trimmed.
CString HistoryItemName(const CString& itemText);

struct HistoryTreeLine
{
    CString m_strText;
    bool m_bBold = false;
};

struct HistoryTreePerson
{
    CString m_strName;
    CString m_strText;
    // yyyymmdd of the newest kept entry, the key of 1 January 2000 without one.
    int m_nSortKey = 0;
    std::vector<HistoryTreeLine> m_lines;
};

struct HistoryTreeRequest
{
    int nRole = 0;
    bool bFullHistory = false;
    // The names the bound name box offers (compared without regard to case).
    std::vector<CString> offered;
    CString strFilter;
    // 0 method (first text), 1 theme (second text), 2 either.
    int nLookIn = 2;
    // Entries after this date are bold.
    COleDateTime dtReference;
};

// The people of the tree, sorted by their sort key (equal keys keep the index's order).
std::vector<HistoryTreePerson> BuildHistoryTree(const NameHistoryIndex& shown, const HistoryTreeRequest& request);

// Replaces the name (exactly as written) in every name field and list of every loaded week by the
// deleted-name marker; returns how many were replaced.
int MarkNameDeletedInHistory(AssignmentHistoryMap& history, const CString& name);
