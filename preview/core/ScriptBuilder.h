#pragma once
// What the Script Builder writes: the duties of a duty rota schedule type, read from the profile,
// and the XSL and CSS fragments that show a week's duty assignments in a custom report.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "toolslib/DutyHistoryFile.h"

#include <vector>


inline constexpr WORD kDutyKindFixed = 1;
inline constexpr WORD kDutyKindCustom = 3;

// The list item data of a duty: kind in the low word, index in the high word.
inline DWORD MakeDutyItemData(WORD kind, WORD index) { return static_cast<DWORD>(kind) | (static_cast<DWORD>(index) << 16); }
inline WORD DutyKind(DWORD data) { return static_cast<WORD>(data & 0xFFFF); }
inline WORD DutyIndex(DWORD data) { return static_cast<WORD>(data >> 16); }

struct DutyItem
{
    DWORD data = 0;
    CString text;
    bool checked = true;
};

// The duty settings of one schedule type, out-of-range counts replaced as the duty rota does.
struct ScriptBuilderSettings
{
    int reportMode = 0;
    int numSound = 1;
    int numMike = 2;
    int numAttendant = 1;
    bool excludePlatform = false;
    bool excludePlatformMike = false;
    // Custom assignments: number and description, deleted ones left out.
    std::vector<std::pair<int, CString>> customs;

    // "Options", or "ScheduleType<n>\Options" for a type other than 0.
    static ScriptBuilderSettings Read(int scheduleType);
};

// The modes the duty history rows are written with: "Weekly" for a weekly schedule, else "Midweek"
// and "Weekend".
std::vector<CString> DutyHistoryModes(const ScriptBuilderSettings& settings);

// Sound, platform, platform microphone, microphones, attendants, then the custom assignments, all
// checked. Texts of fixed duties come from the string table.
std::vector<DutyItem> BuildDutyList(const ScriptBuilderSettings& settings);

// Moves the item at `index` one place down (delta > 0) or up (delta < 0); returns its new place,
// or -1 when nothing moved (no item, or already at that end).
int MoveDutyItem(std::vector<DutyItem>& items, int index, int delta);

// The XSL fragment for the checked duties in list order; heading is the table's title.
CString BuildDutyXsl(const std::vector<DutyItem>& items, const CString& mode, const CString& heading);
// The CSS classes the XSL fragment uses.
CString BuildDutyCss();
