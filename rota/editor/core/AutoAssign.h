#pragma once
// Automatic assignment of the duty rota, without a window: Auto Assign fills every meeting row from
// the duty name lists, one row after the other; Single Column fills one column with settings of its
// own. A name is only ever written into a cell that offers it. A cell for which no suitable name is
// left stays empty and is reported, so that the editor can mark it; it never takes a name that
// conflicts or that it does not offer.
#include "rota/editor/core/CellCommands.h"
#include "rota/editor/core/DutyRota.h"
#include "toolslib/ToolsObjects.h"

#include <functional>
#include <random>
#include <utility>
#include <vector>

// --- Settings ----------------------------------------------------------------------------------------
// The four numeric settings in the section "Options" of the active schedule type. "AssignStatesEx"
// (the ids left alone) is the rota's m_vecAssignStates.
struct AutoAssignSettings
{
    BOOL m_bAvoidBack2Back = FALSE;
    // Position of the chosen item "1" to "10"; -1 until loaded.
    int m_nSoundMeetIndex = -1;
    BOOL m_bCheckForConflicts = FALSE;
    BOOL m_bSelectNames = FALSE;

    void LoadSettings();
    void SaveSettings() const;
};

// The number of meetings a Sound name keeps its slot: the stored position + 1, held to 1..10 so
// that a damaged value neither freezes the Sound names nor overflows.
int SoundMeetCountOf(int soundMeetIndex);

// --- One run of Auto Assign ----------------------------------------------------------------------------
struct AutoAssignParams
{
    int nMikes = 0;
    int nSounds = 0;
    int nAttendants = 0;
    int nCleaning = 0;
    std::vector<CString>* pCurrentNames = nullptr;
    std::vector<CString>* pPreviousNames = nullptr;
    BOOL bExcludePlatform = FALSE;
    BOOL bExcludePlatformMike = FALSE;
    BOOL bNoAttendants = FALSE;
    BOOL bAvoidBack2Back = FALSE;
    int nRow = 0;
    int nSoundMeetCount = 1;
    int nSoundCounter[4] = {-1, -1, -1, -1};
    int nCustomCount = 0;
    std::vector<UINT> arrCustomIds;
};

// Slots 0-3 Sound 1-4, 4 Platform, 5 Platform Mike, then the Mikes, Attendants, Cleaning and the
// custom types. The assignment id of a slot.
int AutoAssignSlotId(const AutoAssignParams& params, int slot);

struct AutoAssignResult
{
    int rowsAssigned = 0;
    // Cells left empty because no name could take them (column << 16 | row).
    std::vector<DWORD> unfilledCells;
};

class CRotaAutoAssign
{
public:
    // busy: the brothers with a part of each row's meeting, who get no duty there (may be null).
    explicit CRotaAutoAssign(CDutyRota& rota, const CRowBusyNames* busy = nullptr) : m_rota(rota), m_pBusy(busy) {}

    // Sets up the record from the rota and sizes both arrays (all slots empty).
    void InitAutoAssignParams(AutoAssignParams& params, std::vector<CString>& current, std::vector<CString>& previous,
                              int soundMeetIndex) const;
    // Fills the current names of row nRow; custom holds one list per entry of arrCustomIds.
    BOOL AssignRow(std::vector<CString>& sound, std::vector<CString>& platform, std::vector<CString>& microphone,
                   std::vector<CString>& attendant, std::vector<CString>& cleaning,
                   std::vector<std::vector<CString>>& custom, AutoAssignParams& params);
    BOOL AssignGroup(int count, int firstSlot, std::vector<CString>& names, AutoAssignParams& params, int firstId);
    BOOL AssignSoundSlot(std::vector<CString>& names, int slot, int& counter, AutoAssignParams& params, int id);
    // A column of a built-in meeting role takes the role's holder at the row's meeting, so that it
    // never contradicts the meeting's own schedule; he has served, so names turns after him. When
    // the cell does not offer him it stays empty and is reported. Where the history names no
    // holder, the slot is assigned from names as any other duty, except at a meeting moved off its
    // day, which stays empty. On the rows of the other meeting the slot stays empty, unreported.
    BOOL AssignMeetingRole(int slot, int id, int builtInIndex, std::vector<CString>& names, AutoAssignParams& params);
    // TRUE when the name now in the slot may not stay there.
    BOOL IsNameConflicting(int slot, AutoAssignParams& params) const;
    // Every slot into row nRow, empty ones included; the cells are marked modified.
    void WriteAutoAssignRow(AutoAssignParams& params);

    const std::vector<DWORD>& UnfilledCells() const { return m_unfilled; }

private:
    // What the row will hold after its write-back: the cells this run rewrites count with the
    // names chosen so far in the row, every other cell with its text.
    void BeginRow(const AutoAssignParams& params);
    void SetSlot(AutoAssignParams& params, int slot, int id, const CString& name);
    bool IsInRowView(int skipColumn, const CString& name) const;
    bool IsKept(int id) const;
    bool IsBusy(int row, const CString& name) const { return m_pBusy && m_pBusy->IsBusy(row, name); }
    void MarkUnfilled(int row, int col, const CString& why);
    // Why no name of the list may fill the slot: each name the cell offers with what keeps him.
    CString WhyNobody(int slot, const std::vector<CString>& options, const std::vector<CString>& names,
                      AutoAssignParams& params) const;

    CDutyRota& m_rota;
    const CRowBusyNames* m_pBusy = nullptr;
    std::vector<CString> m_rowView;
    int m_nRow = 0;
    std::vector<DWORD> m_unfilled;
};

// The whole Auto Assign run over the rota's meeting rows (rows of a special event that replaces the
// meeting and the notes row are passed over). The rota's own name lists are left as they are: the
// run turns copies. A brother busy with a part of a row's meeting is passed over on that row.
AutoAssignResult AutoAssignRota(CDutyRota& rota, int soundMeetIndex, const CRowBusyNames* busy = nullptr);

// --- Row tests ---------------------------------------------------------------------------------------
// 1 when a cell of the row in a column 1..last other than skipColumn, not read-only, shows exactly
// the name.
int IsNameInRowElsewhere(const CDutyRota& rota, int row, int skipColumn, const CString& name);
// Some id of first .. first + count - 1 is not in the assignment-states list; false for count < 1.
bool AnyAssignmentAutoAssigned(const CDutyRota& rota, int firstId, int count);

// --- Show Conflicts ------------------------------------------------------------------------------------
// Clears the swap, highlight and conflict marks, then marks every pair of equal non-empty names in a
// meeting row (merged rows left out); the conflict list holds both cells of each pair. The number
// of pairs found.
int ShowRowConflicts(CDutyRota& rota);
// The cells join the conflict marks (those not yet marked).
void MarkConflictCells(CDutyRota& rota, const std::vector<DWORD>& cells);

// --- Single Column -------------------------------------------------------------------------------------
struct SingleColumnAction
{
    CString m_strHeading;
    CString m_strStartName;
    // The rota's own list of the duty (not owned): running the action turns it.
    std::vector<CString>* m_pNames = nullptr;
    BYTE m_byMeetings = 0;
    BYTE m_byAssignmentId = 0;
    BYTE m_byTypeKey = 255;
    BYTE m_bBuiltInType = 0;
    BYTE m_bAvoidConflicts = 0;
};

// One record per shown duty column, in column order, with the rota's list of its duty.
std::vector<SingleColumnAction> BuildSingleColumnAssignments(CDutyRota& rota);

// Fills the action's column over the whole rota, each name for m_byMeetings meetings running (0
// counts as 1), from the list's first name on; the list is left turned. A row whose cell offers no
// name of the list (or, when the action avoids conflicts, none that is free) is emptied and
// reported in `unfilled`. A brother busy with a part of a row's meeting is passed over there. A
// column of a built-in meeting role is emptied on the rows of the other meeting (unreported); with
// the meetings known it takes the holder of the role wherever the history names one (the list turns
// past him; a cell that does not offer him is emptied and reported), and its other rows of its own
// meeting take their turns from the list, but for a meeting moved off its day, which stays empty.
void AssignColumn(CDutyRota& rota, const SingleColumnAction& action, std::vector<DWORD>* unfilled = nullptr,
                  const CRowBusyNames* busy = nullptr);

// What keeps a brother the cell offers from an empty cell, and the cell's note that says why it
// stays empty: nobody of the list is offered there, every one offered is kept (each named with what
// keeps him), or the meeting's schedule gives the role to one the cell does not offer. A part on
// another day of the week (WeekPart) is said to be "that week", not "that day".
enum class EmptyCellHold { Part, WeekPart, Duty, Before };
// Part or WeekPart for a brother the row's meetings keep busy.
EmptyCellHold PartHold(const CRowBusyNames& busy, int row, const CString& name);
CString EmptyCellNote(const std::vector<std::pair<CString, EmptyCellHold>>& offered);
CString UnofferedHolderNote(const CString& holder);
// "Auto Assign left n cells empty ...", said at the end of a run that left any.
CString EmptyCellsSummary(int count);

// Kind numbers of the duty history and the duty check: 0 a fixed duty, 1 a type made from a
// built-in meeting assignment, 2 a custom type; and the index passed with it.
int SingleColumnKindOf(const SingleColumnAction& action);
int SingleColumnIndexOf(const SingleColumnAction& action);
// The publisher flag the duty check asks for (1024 for a custom type).
int SingleColumnDutyFlag(const SingleColumnAction& action);
// The tools library's duty check of a history item's brother: he is marked for the duty (a custom
// type by its own key). His availability plays no part here; the cells already follow it.
bool IsPublisherAvailableForDuty(const SingleColumnAction& action, const ToolsLib::Publisher& publisher);

// The stored action list (section "ActionList" of the active schedule type).
struct SingleColumnOptions
{
    int m_bShowConflicts = 0;
    int m_bPopulateSingleColumn = 0;
    int m_bRedisplay = 1;
};
CString ActionListSection();
// Reads the options and the actions; an action whose assignment is not offered is dropped. Older
// "ActionListItem%d" values are taken over and removed.
std::vector<SingleColumnAction> LoadActionList(const std::vector<SingleColumnAction>& assignments,
                                               SingleColumnOptions& options);
void SaveActionList(const std::vector<SingleColumnAction>& actions, const SingleColumnOptions& options);
// One action per assignment: one meeting, avoiding conflicts, from the list's first name.
std::vector<SingleColumnAction> DefaultActionList(const std::vector<SingleColumnAction>& assignments);

// The candidates of the dialog's list for an assignment: the brothers of its list without an
// accepted history item first (in list order), then the accepted history items in their order.
// Without `accept` every item is accepted.
struct SingleColumnCandidate
{
    COleDateTime date;  // invalid for a brother without history
    CString name;
};
std::vector<SingleColumnCandidate> BuildSingleColumnCandidates(
    const std::vector<CString>& names, const std::vector<std::pair<COleDateTime, CString>>& history,
    const std::function<bool(const CString&)>& accept);

// --- Starting names ------------------------------------------------------------------------------------
struct StartingNameItem
{
    CString label;
    std::vector<CString>* pNames = nullptr;  // the rota's own list
    int id = 0;
    int kind = 0;  // 0 a duty list (id = assignment id), 1 a built-in type, 2 a custom type
};

// The lists Auto Assign asks starting names for, as the rota's settings have them.
std::vector<StartingNameItem> BuildStartingNameItems(CDutyRota& rota);
// Each list turned to its chosen name; an empty choice takes a name of the list by the generator.
void ApplyStartingNames(const std::vector<StartingNameItem>& items, const std::vector<CString>& chosen,
                        std::mt19937& random);
// The generator of the random starting names, seeded afresh in every process.
std::mt19937 MakeStartingNameGenerator();
