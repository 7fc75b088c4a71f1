#pragma once
// The history import dialog's remembered choices (profile section "RORORavovu"): the source, the
// ticks of the two role lists and the state of the two link grids.
#include "midweek/import/core/ImportTypes.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

// One data row of a link grid: its include mark (1 excluded, 2 included) and its link text.
struct LinkRowState
{
    int image = 2;
    CString link;
    bool operator==(const LinkRowState&) const = default;
};

struct ImportChoices
{
    int mode = kImportMeetingEditor;
    // 14 entries each, or empty (then every role is ticked).
    std::vector<bool> midweekRoles;
    std::vector<bool> weekendRoles;
    // Two bytes per data row as stored; see DecodeLinkGridState.
    std::vector<BYTE> midweekLinks;
    std::vector<BYTE> weekendLinks;
};

// Reads the stored choices; role values of another length than 14 come back empty.
ImportChoices LoadImportSettings();
// Writes the choices of an OK in the midweek editor. The duty rota editor uses none of them (it
// always starts on "Meeting Editor" and has no role lists or link grids), so an OK there writes
// nothing and the midweek editor's choices stay as they were.
void SaveImportSettings(const ImportChoices& choices, bool fromMidweekEditor);

// Per row: the include image (255 for none), then the position of the link among the duty column
// names, case ignored (255 when empty or not there).
std::vector<BYTE> EncodeLinkGridState(const std::vector<LinkRowState>& rows, const std::vector<CString>& names);
// Only a value of exactly two bytes per row is used (false otherwise, rows unchanged); a position
// outside the names leaves the row's link as it was.
bool DecodeLinkGridState(const std::vector<BYTE>& bytes, const std::vector<CString>& names,
                         std::vector<LinkRowState>& rows);

// The links of the included rows whose link names a duty column.
std::vector<AssignmentLink> CollectLinkGrid(const std::vector<LinkRowState>& rows,
                                            const std::vector<DutyColumnRef>& columns,
                                            const std::vector<CString>& names);
