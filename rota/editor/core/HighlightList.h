#pragma once
// The editor's "Highlight Brother" choice without a window: the names standing in the schedule,
// the names a choice hands the reports, and the remembered set of the Select Brothers dialog.
#include "platform/afx/String.h"

#include <optional>
#include <vector>

class CDutyRota;
class CWinAppProfile;

// Entries of the highlight combo before the names.
inline constexpr int HighlightNone = 0;
inline constexpr int HighlightAll = 1;
inline constexpr int HighlightSelected = 2;
inline constexpr int HighlightFirstName = 3;

// qsort comparator of two CString pointers: the locale's collation, case ignored.
int CompareNamesNoCase(const void* first, const void* second);

// Every distinct non-empty text of the duty cells (rows of a special event replacing the meeting,
// the notes row and hidden columns left out), sorted with CompareNamesNoCase. Equal texts are
// listed once; texts differing in case are separate names.
std::vector<CString> CollectScheduleNames(const CDutyRota& rota);

// Refresh: the all-names list becomes the schedule's names and the combo items the three fixed
// texts followed by them.
void RefreshHighlightList(CDutyRota& rota, const CString& noneText, const CString& allText,
                          const CString& selectedText);

// What the reports highlight for a combo index: none below 1, every name for 1, the chosen set for
// 2; a single name (index 3 and on) replaces the chosen set and is handed over alone.
std::optional<std::vector<CString>> GetHighlightNames(int index, const std::vector<CString>& items,
                                                      const std::vector<CString>& allNames,
                                                      std::vector<CString>& selectedNames);

// The profile section of the Select Brothers dialog: "SMOptions" with the flag, else the active
// schedule type's "Options".
CString SelectedBrothersSection(int profileFlag);
// The remembered set ("NumSelected", "SelectedBro0".."SelectedBroN-1"), empty entries dropped.
std::vector<CString> LoadSelectedBrothers(CWinAppProfile& profile, const CString& section);
void SaveSelectedBrothers(CWinAppProfile& profile, const CString& section, const std::vector<CString>& names);
// The names of the list (in its order) that the set holds exactly.
std::vector<CString> MatchSelectedNames(const std::vector<CString>& listNames, const std::vector<CString>& selected);
