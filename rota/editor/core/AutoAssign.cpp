/*
 * Fills the duty rota by taking names from rotating lists, for the whole table or one column at a
 * time. The full run gives each duty a slot, works through the rows from top to bottom, writes a
 * finished row back and keeps it as the previous one for the back-to-back tests. The single column
 * run works directly on the rota and turns its stored lists. Cells nobody can take stay empty with
 * a note giving the reason. The rest finds and marks conflicts, stores the list of column actions
 * and turns the lists to their starting names.
 */
#include "rota/editor/core/AutoAssign.h"

#include "rota/editor/core/CellChoices.h"
#include "rota/editor/core/CellCommands.h"
#include "rota/editor/core/RotaColumns.h"
#include "services/HalvornApp.h"
#include "services/NameRotation.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>

namespace {

// Slot order in a row: 0 to 3 Sound, 4 platform, 5 platform mike, from 6 the mikes, then
// attendants, cleaning and the custom types. The four Sound slots are reserved even when fewer are
// used, so the later ones do not shift.
constexpr int kSoundSlots = 4;
constexpr int kPlatformSlot = 4;
constexpr int kPlatformMikeSlot = 5;
constexpr int kFirstMikeSlot = 6;

bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool Offers(const std::vector<CString>& options, const CString& name)
{
    return std::find(options.begin(), options.end(), name) != options.end();
}

// The names a cell offers: a drop-down cell's options, nothing for any other cell.
const std::vector<CString>* OptionsOf(const CDutyRota& rota, int row, int col)
{
    const DutyRotaCell& cell = rota.Cell(row, col);
    return cell.combo ? &cell.options : nullptr;
}

CString OptionsSection()
{
    // Without an application object the plain section name is used.
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->GetScheduleTypeSection(CString(u"Options")) : CString(u"Options");
}

// A meeting's holder of a role has served: the column's turn goes on after him.
void MoveHolderToEnd(std::vector<CString>& names, const CString& holder)
{
    // A holder who is not in the column's list leaves the list unchanged.
    const auto found = std::find(names.begin(), names.end(), holder);
    if (found != names.end())
        MoveNameToEnd(names, static_cast<size_t>(found - names.begin()));
}

// The data rows of a run: meeting rows, not those of a special event replacing the meeting.
bool IsAssignableRow(const CDutyRota& rota, int row)
{
    // Column 1 stands for the whole row: if it is merged, the row has no duties of its own.
    return rota.IsValid(row, 1) && !rota.HeadsEventMerge(row) && !rota.IsMergedCell(row, 1);
}

}  // namespace

// --- Settings ------------------------------------------------------------------------------------------

void AutoAssignSettings::LoadSettings()
{
    // Without an application the settings keep the values they had.
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;
    const CString section = OptionsSection();
    m_bAvoidBack2Back = app->GetProfileInt(section, u"AvoidBack2Back", 0);
    m_nSoundMeetIndex = app->GetProfileInt(section, u"SoundMeetIndex", 0);
    m_bCheckForConflicts = app->GetProfileInt(section, u"CheckForConflicts", 0);
    m_bSelectNames = app->GetProfileInt(section, u"SelectNames", 0);
}

void AutoAssignSettings::SaveSettings() const
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;
    const CString section = OptionsSection();
    app->WriteProfileInt(section, u"AvoidBack2Back", m_bAvoidBack2Back);
    app->WriteProfileInt(section, u"SoundMeetIndex", std::clamp(m_nSoundMeetIndex, 0, 9));
    app->WriteProfileInt(section, u"CheckForConflicts", m_bCheckForConflicts);
    app->WriteProfileInt(section, u"SelectNames", m_bSelectNames);
}

int SoundMeetCountOf(int soundMeetIndex)
{
    // The index counts from 0, the result from 1: index 0 is one meeting, 9 is ten, and a stray 12
    // also gives ten.
    return std::clamp(soundMeetIndex, 0, 9) + 1;
}

// --- Slots -----------------------------------------------------------------------------------------------

int AutoAssignSlotId(const AutoAssignParams& params, int slot)
{
    // Up to the last mike an id is the slot plus 1. With 2 mikes, 3 attendants and 1 cleaning
    // duty, slot 7 is id 8, slot 8 is AssignAttendant1, slot 11 is AssignCleaning1 and slot 12 the
    // first custom id.
    if (slot < kFirstMikeSlot + params.nMikes)
        return slot + 1;
    int rest = slot - kFirstMikeSlot - params.nMikes;
    if (rest < params.nAttendants)
        return AssignAttendant1 + rest;
    rest -= params.nAttendants;
    if (rest < params.nCleaning)
        return AssignCleaning1 + rest;
    rest -= params.nCleaning;
    // A slot beyond the custom types falls through to -1.
    if (rest >= 0 && rest < params.nCustomCount)
        return static_cast<int>(params.arrCustomIds[static_cast<size_t>(rest)]);
    return -1;
}

void CRotaAutoAssign::InitAutoAssignParams(AutoAssignParams& params, std::vector<CString>& current,
                                           std::vector<CString>& previous, int soundMeetIndex) const
{
    params = AutoAssignParams();
    params.nMikes = std::clamp(m_rota.m_nNumMikeUsers, 0, 6);
    params.nSounds = std::clamp(m_rota.m_nNumSoundUsers, 0, kSoundSlots);
    // With attendants switched off they get no slots at all, and cleaning follows the mikes
    // directly.
    params.nAttendants = m_rota.m_bNoAttendants ? 0 : std::clamp(m_rota.m_nNumAttendantUsers, 0, 4);
    params.nCleaning = std::clamp(m_rota.m_nNumCleanAssign, 0, 2);
    params.bExcludePlatform = m_rota.m_bExcludePlatformColumn;
    params.bExcludePlatformMike = m_rota.m_bExcludePlatformMikeColumn;
    params.bNoAttendants = m_rota.m_bNoAttendants;
    // Excluded types get no slot, but the others keep the id of their place in the full list: if
    // the second of three is excluded, the ids are the base and the base plus 2.
    for (size_t i = 0; i < m_rota.m_arrAssignmentTypes.size(); ++i) {
        if (m_rota.m_arrAssignmentTypes[i].bExcluded == 0)
            params.arrCustomIds.push_back(static_cast<UINT>(AssignCustomBase + static_cast<int>(i)));
    }
    params.nCustomCount = static_cast<int>(params.arrCustomIds.size());
    const size_t size = static_cast<size_t>(kFirstMikeSlot + params.nMikes + params.nAttendants + params.nCleaning
                                            + params.nCustomCount);
    current.assign(size, CString());
    previous.assign(size, CString());
    // The parameters only point at the caller's two vectors, which must outlive them.
    params.pCurrentNames = &current;
    params.pPreviousNames = &previous;
    // Comes from the rota itself, not from the stored settings.
    params.bAvoidBack2Back = m_rota.m_bAvoidBack2Back;
    params.nSoundMeetCount = SoundMeetCountOf(soundMeetIndex);
}

bool CRotaAutoAssign::IsKept(int id) const
{
    // The ids in m_vecAssignStates are the duties Auto Assign leaves as they are.
    return Contains(m_rota.m_vecAssignStates, id);
}

void CRotaAutoAssign::BeginRow(const AutoAssignParams& params)
{
    const int row = params.nRow;
    m_nRow = row;
    // A working copy of the row's texts: names are tested against it while the rota still holds
    // the old row.
    m_rowView.assign(static_cast<size_t>(m_rota.GetColumnCount()), CString());
    for (int c = 1; c < m_rota.GetColumnCount(); ++c)
        m_rowView[static_cast<size_t>(c)] = m_rota.GetItemText(row, c);
    // Every slot's cell is written again; only the kept ones keep their text meanwhile.
    const int slotCount = static_cast<int>(params.pCurrentNames->size());
    for (int s = 0; s < slotCount; ++s) {
        const int id = AutoAssignSlotId(params, s);
        const int col = m_rota.FindColumn(id);
        // Blanks what this run will replace; otherwise a name left from an earlier run would count
        // as taken and block its own duty.
        if (col > 0 && !IsKept(id))
            m_rowView[static_cast<size_t>(col)].Empty();
    }
}

void CRotaAutoAssign::SetSlot(AutoAssignParams& params, int slot, int id, const CString& name)
{
    (*params.pCurrentNames)[static_cast<size_t>(slot)] = name;
    // The name goes into the slot and the row copy together, so later slots see it at once. The
    // rota gets it only in WriteAutoAssignRow.
    const int col = m_rota.FindColumn(id);
    if (col > 0 && static_cast<size_t>(col) < m_rowView.size())
        m_rowView[static_cast<size_t>(col)] = name;
}

bool CRotaAutoAssign::IsInRowView(int skipColumn, const CString& name) const
{
    for (int c = 1; c < static_cast<int>(m_rowView.size()); ++c) {
        // The text of a read-only cell does not count as a duty, and the column being filled is
        // skipped so that it cannot conflict with itself.
        if (c != skipColumn && m_rowView[static_cast<size_t>(c)] == name && !m_rota.IsReadOnly(m_nRow, c))
            return true;
    }
    return false;
}

void CRotaAutoAssign::MarkUnfilled(int row, int col, const CString& why)
{
    // The key takes the column first, then the row.
    m_unfilled.push_back(MakeCellKey(col, row));
    m_rota.Cell(row, col).note = why;
}

// Runs after the search for a name has failed and repeats its tests to find what held each offered
// name back. For this each name is put into the slot in turn, and the slot's old content is
// restored at the end.
CString CRotaAutoAssign::WhyNobody(int slot, const std::vector<CString>& options, const std::vector<CString>& names,
                                   AutoAssignParams& params) const
{
    std::vector<CString>& current = *params.pCurrentNames;
    const std::vector<CString>& previous = *params.pPreviousNames;
    const CString kept = current[static_cast<size_t>(slot)];
    std::vector<std::pair<CString, EmptyCellHold>> offered;
    for (const CString& name : names) {
        // Names the cell does not offer are left out; if that leaves none, EmptyCellNote says that
        // nobody may take the duty on this date.
        if (!Offers(options, name))
            continue;
        // A meeting part is reported ahead of any duty conflict, and PartHold needs m_pBusy, which
        // a busy name implies.
        if (IsBusy(params.nRow, name)) {
            offered.emplace_back(name, PartHold(*m_pBusy, params.nRow, name));
            continue;
        }
        current[static_cast<size_t>(slot)] = name;
        const bool conflicting = IsNameConflicting(slot, params) != FALSE;
        // The same two tests IsNameConflicting begins with. When a name fails these and also has
        // another duty in the row, the meeting before is given as the reason.
        const bool before = previous[static_cast<size_t>(slot)] == name
                            || (slot >= 2 && params.bAvoidBack2Back && params.nRow >= 2
                                && std::find(previous.begin(), previous.end(), name) != previous.end());
        if (conflicting)
            offered.emplace_back(name, before ? EmptyCellHold::Before : EmptyCellHold::Duty);
    }
    current[static_cast<size_t>(slot)] = kept;
    return EmptyCellNote(offered);
}

EmptyCellHold PartHold(const CRowBusyNames& busy, int row, const CString& name)
{
    // Separates a part on the same day from one at another meeting of that week; it is meant for
    // names already found busy.
    return busy.IsBusyThatDay(row, name) ? EmptyCellHold::Part : EmptyCellHold::WeekPart;
}

CString EmptyCellNote(const std::vector<std::pair<CString, EmptyCellHold>>& offered)
{
    if (offered.empty())
        return CString(u"Left empty by Auto Assign: nobody may take this duty on this date (no name of its list "
                       u"is offered here).");
    QStringList held;
    bool weekPart = false;
    for (const auto& [name, hold] : offered) {
        const char16_t* why = hold == EmptyCellHold::Part       ? u"a part of the meeting"
                              : hold == EmptyCellHold::WeekPart ? u"a part of a meeting that week"
                              : hold == EmptyCellHold::Duty     ? u"another duty"
                                                                : u"this duty at the meeting before";
        // A single part from another day is enough to change the wording of the whole note to
        // "that week".
        weekPart = weekPart || hold == EmptyCellHold::WeekPart;
        held << QStringLiteral("%1 (%2)").arg(name.ToQString(), QString::fromUtf16(why));
    }
    const QString kept = weekPart ? QStringLiteral("has a part of a meeting that week or another duty that day")
                                  : QStringLiteral("has a part of the meeting or another duty that day");
    // Both values go in with one arg call, so a percent sign in a name is not taken for a
    // placeholder.
    return CString(QStringLiteral("Left empty by Auto Assign: everyone who may take this duty on this date already "
                                  "%1, or had this one at the meeting before: %2.")
                       .arg(kept, held.join(QStringLiteral(", "))));
}

CString UnofferedHolderNote(const CString& holder)
{
    return CString(QStringLiteral("Left empty by Auto Assign: the meeting's schedule gives this role to %1, who may "
                                  "not take it on this date.")
                       .arg(holder.ToQString()));
}

CString EmptyCellsSummary(int count)
{
    return CString(count == 1 ? QStringLiteral("Auto Assign left 1 cell empty: nobody could take it. The tinted cell "
                                               "says why when you rest the mouse on it.")
                              : QStringLiteral("Auto Assign left %1 cells empty: nobody could take them. Each tinted "
                                               "cell says why when you rest the mouse on it.")
                                    .arg(count));
}

BOOL CRotaAutoAssign::AssignRow(std::vector<CString>& sound, std::vector<CString>& platform,
                                std::vector<CString>& microphone, std::vector<CString>& attendant,
                                std::vector<CString>& cleaning, std::vector<std::vector<CString>>& custom,
                                AutoAssignParams& params)
{
    // Must come first: the groups below test names against the row copy it prepares. Their order
    // is also their priority, since a name taken by one group is no longer free for the next in
    // this row.
    BeginRow(params);
    BOOL assigned = FALSE;
    if (params.nSounds != 0) {
        // When a Sound name serves one meeting, Sound works like any group; for longer turns each
        // slot counts its own meetings.
        if (params.nSoundMeetCount == 1) {
            assigned |= AssignGroup(params.nSounds, 0, sound, params, AssignSound1);
        } else {
            for (int s = 0; s < std::min(params.nSounds, kSoundSlots); ++s)
                assigned |= AssignSoundSlot(sound, s, params.nSoundCounter[s], params, AssignSound1 + s);
        }
    }
    if (!params.bExcludePlatform)
        assigned |= AssignGroup(1, kPlatformSlot, platform, params, AssignPlatform);
    // Platform mike and the mikes share one list, so the name taken here has already gone to the
    // end when the first mike is filled.
    if (!params.bExcludePlatformMike)
        assigned |= AssignGroup(1, kPlatformMikeSlot, microphone, params, AssignPlatformMike);
    assigned |= AssignGroup(params.nMikes, kFirstMikeSlot, microphone, params, AssignMike1);
    if (!params.bNoAttendants)
        assigned |= AssignGroup(params.nAttendants, kFirstMikeSlot + params.nMikes, attendant, params, AssignAttendant1);
    assigned |= AssignGroup(params.nCleaning, kFirstMikeSlot + params.nMikes + params.nAttendants, cleaning, params,
                            AssignCleaning1);
    // custom and arrCustomIds run in parallel: list i belongs to id i.
    for (int i = 0; i < params.nCustomCount && i < static_cast<int>(custom.size()); ++i) {
        const int slot = kFirstMikeSlot + params.nMikes + params.nAttendants + params.nCleaning + i;
        const int id = static_cast<int>(params.arrCustomIds[static_cast<size_t>(i)]);
        const DutyRotaAssignmentType* type = AssignmentTypeOf(m_rota, id);
        // Built-in types are roles of the meeting, whose holder may already be settled elsewhere;
        // they do not simply take the next name.
        if (type && type->bBuiltIn) {
            assigned |= AssignMeetingRole(slot, id, type->nBuiltInIndex, custom[static_cast<size_t>(i)], params);
            continue;
        }
        assigned |= AssignGroup(1, slot, custom[static_cast<size_t>(i)], params, id);
    }
    return assigned;
}

BOOL CRotaAutoAssign::AssignGroup(int count, int firstSlot, std::vector<CString>& names, AutoAssignParams& params,
                                  int firstId)
{
    BOOL assigned = FALSE;
    const int row = params.nRow;
    for (int j = 0; j < count; ++j) {
        const int slot = firstSlot + j;
        const int id = firstId + j;
        const int col = m_rota.FindColumn(id);
        // A duty without a column (a type added since the document was saved) has nothing to fill.
        if (col < 1 || slot >= static_cast<int>(params.pCurrentNames->size()))
            continue;
        if (m_rota.IsReadOnly(row, col)) {
            // An empty slot here also means that the next meeting sees nobody as having served
            // this duty before.
            SetSlot(params, slot, id, CString());
            continue;
        }
        if (IsKept(id)) {
            // The kept name is entered so that other duties in this row, and the back-to-back
            // tests of the next one, take it into account. The list is not turned for it.
            SetSlot(params, slot, id, m_rota.GetItemText(row, col));
            continue;
        }
        const std::vector<CString>* options = OptionsOf(m_rota, row, col);
        bool chosen = false;
        if (options && !options->empty()) {
            const size_t tried = names.size();
            // Takes the first name that is offered, free and without conflict, and moves only that
            // one to the end. From A, B, C with A not offered, B is chosen and the list becomes A,
            // C, B, so A is still first in line next time.
            for (size_t n = 0; n < tried && !chosen; ++n) {
                if (!Offers(*options, names[n]) || IsBusy(row, names[n]))
                    continue;
                (*params.pCurrentNames)[static_cast<size_t>(slot)] = names[n];
                // A rejected name may stay in the slot for now: the next candidate overwrites it,
                // or the slot is cleared after the loop.
                if (IsNameConflicting(slot, params))
                    continue;
                SetSlot(params, slot, id, names[n]);
                MoveNameToEnd(names, n);
                chosen = true;
            }
        }
        if (chosen) {
            assigned = TRUE;
            continue;
        }
        // Nobody suitable: the cell stays empty rather than taking a name it does not allow.
        SetSlot(params, slot, id, CString());
        // A duty with no names at all is left empty without a note or an entry among the unfilled
        // cells.
        if (!names.empty())
            MarkUnfilled(row, col, WhyNobody(slot, options ? *options : std::vector<CString>(), names, params));
    }
    return assigned;
}

BOOL CRotaAutoAssign::AssignMeetingRole(int slot, int id, int builtInIndex, std::vector<CString>& names,
                                        AutoAssignParams& params)
{
    const int row = params.nRow;
    // Only a history that knows the meetings can say where the role falls and who has it;
    // otherwise the row alone decides and no holder is known.
    const bool knows = m_pBusy && m_pBusy->KnowsMeetings();
    const MeetingRolePlace place =
        knows ? m_pBusy->RolePlace(m_rota, row, builtInIndex) : MeetingRoleOnRow(m_rota, row, builtInIndex);
    // Not asked on a row without the role, so holder stays empty there and the cell is cleared
    // further down.
    const CString holder = place != MeetingRolePlace::NotHeld && knows ? m_pBusy->RoleHolder(m_rota, row, builtInIndex)
                                                                       : CString();
    // A week the history does not plan yet takes its turn from the column's list like any duty.
    if (place == MeetingRolePlace::Held && holder.IsEmpty())
        return AssignGroup(1, slot, names, params, id);
    const int col = m_rota.FindColumn(id);
    if (col < 1 || slot >= static_cast<int>(params.pCurrentNames->size()))
        return FALSE;
    if (m_rota.IsReadOnly(row, col)) {
        SetSlot(params, slot, id, CString());
        return FALSE;
    }
    // A cell the user keeps wins over the holder named by the schedule.
    if (IsKept(id)) {
        SetSlot(params, slot, id, m_rota.GetItemText(row, col));
        return FALSE;
    }
    // Another meeting's row, or a moved meeting whose schedule names nobody: nothing to fill here.
    if (holder.IsEmpty()) {
        SetSlot(params, slot, id, CString());
        return FALSE;
    }
    // The meeting's own schedule names who has the role; the rota never gives it to another.
    const std::vector<CString>* options = OptionsOf(m_rota, row, col);
    // The cell's own choices still apply to the holder: if he is not among them, the cell stays
    // empty and the note names him.
    if (!options || !Offers(*options, holder)) {
        SetSlot(params, slot, id, CString());
        MarkUnfilled(row, col, UnofferedHolderNote(holder));
        return FALSE;
    }
    // Neither the same-row nor the back-to-back test is made here, since the schedule has already
    // settled who serves.
    SetSlot(params, slot, id, holder);
    // His turn counts as used, so a later week drawn from the list begins with others.
    MoveHolderToEnd(names, holder);
    return TRUE;
}

BOOL CRotaAutoAssign::AssignSoundSlot(std::vector<CString>& names, int slot, int& counter, AutoAssignParams& params,
                                      int id)
{
    const int row = params.nRow;
    const int col = m_rota.FindColumn(id);
    if (col < 1)
        return FALSE;
    // Kept and read-only rows leave the counter alone. A read-only row does empty the slot,
    // though, so the next meeting finds no previous name and draws a new one.
    if (IsKept(id)) {
        SetSlot(params, slot, id, m_rota.GetItemText(row, col));
        return FALSE;
    }
    if (m_rota.IsReadOnly(row, col)) {
        SetSlot(params, slot, id, CString());
        return FALSE;
    }
    // The counter holds how many meetings the present name has served, and -1 after a draw that
    // found nobody. For turns of 3, a draw sets 1, the next two meetings raise it to 2 and 3, and
    // the fourth draws again.
    if (counter != -1 && counter < params.nSoundMeetCount) {
        const CString previous = (*params.pPreviousNames)[static_cast<size_t>(slot)];
        const std::vector<CString>* options = OptionsOf(m_rota, row, col);
        // The name stays while the cell offers it and nobody else in the row has it already.
        if (!previous.IsEmpty() && options && Offers(*options, previous) && !IsInRowView(col, previous)
            && !IsBusy(row, previous)) {
            SetSlot(params, slot, id, previous);
            ++counter;
            return TRUE;
        }
    }
    // Reached when the turn is over or the name cannot go on. The conflict test refuses the name
    // of the row before, so the next in line takes over.
    const BOOL assigned = AssignGroup(1, slot, names, params, id);
    // The slot shows whether the draw found anybody; a new name has now served one meeting.
    counter = (*params.pCurrentNames)[static_cast<size_t>(slot)].IsEmpty() ? -1 : 1;
    return assigned;
}

// Expects the candidate to be in the current slot already; the callers put it there before asking.
BOOL CRotaAutoAssign::IsNameConflicting(int slot, AutoAssignParams& params) const
{
    const std::vector<CString>& current = *params.pCurrentNames;
    const std::vector<CString>& previous = *params.pPreviousNames;
    const CString& name = current[static_cast<size_t>(slot)];
    // With the option on, a name with any duty in the row before is refused. The first two Sound
    // slots are exempt, and row 1 has nothing before it.
    if (slot >= 2 && params.bAvoidBack2Back && params.nRow >= 2
        && std::find(previous.begin(), previous.end(), name) != previous.end())
        return TRUE;
    // Applies even with the option off: nobody gets the same duty twice running through this test.
    if (previous[static_cast<size_t>(slot)] == name)
        return TRUE;
    // No name twice in one meeting: every earlier slot of the row, Sound ones too.
    for (int s = 0; s < slot; ++s) {
        if (current[static_cast<size_t>(s)] == name)
            return TRUE;
    }
    const int col = m_rota.FindColumn(AutoAssignSlotId(params, slot));
    // The slots checked above cover only earlier duties. The row copy adds the rest, such as a
    // kept name whose column comes later in the order.
    return IsInRowView(col, name) ? TRUE : FALSE;
}

// Writes empty slots too, which clears names left from an earlier run; a kept cell gets its own
// text back.
void CRotaAutoAssign::WriteAutoAssignRow(AutoAssignParams& params)
{
    const int slotCount = static_cast<int>(params.pCurrentNames->size());
    for (int s = 0; s < slotCount; ++s) {
        const int col = m_rota.FindColumn(AutoAssignSlotId(params, s));
        if (col < 1 || !m_rota.IsValid(params.nRow, col))
            continue;
        m_rota.SetItemText(params.nRow, col, (*params.pCurrentNames)[static_cast<size_t>(s)]);
    }
}

AutoAssignResult AutoAssignRota(CDutyRota& rota, int soundMeetIndex, const CRowBusyNames* busy)
{
    AutoAssignResult result;
    CRotaAutoAssign engine(rota, busy);
    AutoAssignParams params;
    std::vector<CString> current;
    std::vector<CString> previous;
    engine.InitAutoAssignParams(params, current, previous, soundMeetIndex);

    // The lists are copied, so turning them during the run leaves the rota's stored order
    // unchanged; the chosen starting names stay at the front there.
    std::vector<CString> sound = rota.m_arrSoundNames;
    std::vector<CString> platform = rota.m_arrPlatformNames;
    std::vector<CString> microphone = rota.m_arrMicrophoneNames;
    std::vector<CString> attendant = rota.m_arrAttendantNames;
    std::vector<CString> cleaning = rota.m_arrCleaningNames;
    std::vector<std::vector<CString>> custom;
    // Built in the order of the ids, which AssignRow relies on when it pairs list and id by
    // position.
    for (UINT id : params.arrCustomIds) {
        const DutyRotaAssignmentType* type = AssignmentTypeOf(rota, static_cast<int>(id));
        custom.push_back(type ? type->arrBrotherNames : std::vector<CString>());
    }

    // Row 0 is the heading. Skipped rows do not touch previous, so the back-to-back tests look at
    // the last row that was really assigned.
    for (int row = 1; row < rota.GetDataRowEnd(); ++row) {
        if (!IsAssignableRow(rota, row))
            continue;
        params.nRow = row;
        engine.AssignRow(sound, platform, microphone, attendant, cleaning, custom, params);
        engine.WriteAutoAssignRow(params);
        // Copies the contents into the same vector, so the pointer held in params stays good.
        previous = current;
        ++result.rowsAssigned;
    }
    result.unfilledCells = engine.UnfilledCells();
    return result;
}

// --- Row tests -------------------------------------------------------------------------------------------

int IsNameInRowElsewhere(const CDutyRota& rota, int row, int skipColumn, const CString& name)
{
    // Reads the rota itself, unlike IsInRowView, since the single column run writes straight into
    // it.
    for (int c = 1; c < rota.GetColumnCount(); ++c) {
        if (c != skipColumn && rota.IsValid(row, c) && !rota.IsReadOnly(row, c) && rota.GetItemText(row, c) == name)
            return 1;
    }
    return 0;
}

bool AnyAssignmentAutoAssigned(const CDutyRota& rota, int firstId, int count)
{
    // One duty of the range that is not kept is enough; a count of 0 gives false.
    for (int id = firstId; id < firstId + count; ++id) {
        if (!Contains(rota.m_vecAssignStates, id))
            return true;
    }
    return false;
}

// --- Show Conflicts --------------------------------------------------------------------------------------

int ShowRowConflicts(CDutyRota& rota)
{
    ClearSwapSelection(rota);
    // Old marks must go first, because the loop below takes a marked background as a sign that the
    // cell is already paired.
    rota.ClearCellMarks(rota.m_arrHighlightCells);
    rota.ClearCellMarks(rota.m_arrConflictCells);
    int pairs = 0;
    const int columns = rota.GetColumnCount();
    if (rota.GetRowCount() < 2 || columns <= 2)
        return 0;
    for (int r = 1; r < rota.GetRowCount(); ++r) {
        if (rota.IsMergedCell(r, 1))
            continue;
        // Compares each pair of columns once. With one name in columns 2, 4 and 7, column 2 pairs
        // with 4 and with 7; 4 against 7 is then skipped because 7 is marked, so the result is 2
        // and not 3.
        for (int c1 = 1; c1 < columns - 1; ++c1) {
            for (int c2 = c1 + 1; c2 < columns; ++c2) {
                DutyRotaCell& second = rota.Cell(r, c2);
                if (second.background == RotaMarkColour)
                    continue;
                DutyRotaCell& first = rota.Cell(r, c1);
                // Empty cells do not conflict with each other.
                if (first.text.IsEmpty() || first.text != second.text)
                    continue;
                first.background = RotaMarkColour;
                second.background = RotaMarkColour;
                rota.m_arrConflictCells.push_back(MakeCellKey(c1, r));
                rota.m_arrConflictCells.push_back(MakeCellKey(c2, r));
                ++pairs;
            }
        }
    }
    return pairs;
}

// Adds to the marks already there without clearing them; cells outside the table and keys already
// listed are passed over.
void MarkConflictCells(CDutyRota& rota, const std::vector<DWORD>& cells)
{
    for (DWORD key : cells) {
        const int row = KeyRow(key);
        const int col = KeyHigh(key);
        if (!rota.IsValid(row, col)
            || std::find(rota.m_arrConflictCells.begin(), rota.m_arrConflictCells.end(), key)
                   != rota.m_arrConflictCells.end())
            continue;
        rota.Cell(row, col).background = RotaMarkColour;
        rota.m_arrConflictCells.push_back(key);
    }
}

// --- Single Column ---------------------------------------------------------------------------------------

std::vector<SingleColumnAction> BuildSingleColumnAssignments(CDutyRota& rota)
{
    std::vector<SingleColumnAction> out;
    for (int c = 1; c < rota.GetColumnCount(); ++c) {
        if (rota.IsColumnHidden(c))
            continue;
        const int id = rota.GetColumnAssignment(c);
        // Leaves out columns without a duty, and ids that would not fit into the action's single
        // byte.
        if (id < AssignSound1 || id > 255)
            continue;
        SingleColumnAction action;
        action.m_strHeading = rota.GetItemText(0, c);
        action.m_byAssignmentId = static_cast<BYTE>(id);
        if (id < AssignCustomBase) {
            // The action points at the rota's own list, so AssignColumn turns the stored order.
            // The rota must outlive its actions, and so must the place of its types in memory:
            // adding a type can move them.
            action.m_pNames = const_cast<std::vector<CString>*>(rota.NamesOfAssignment(id));
        } else {
            const size_t index = static_cast<size_t>(id - AssignCustomBase);
            if (index >= rota.m_arrAssignmentTypes.size())
                continue;
            DutyRotaAssignmentType& type = rota.m_arrAssignmentTypes[index];
            action.m_pNames = &type.arrBrotherNames;
            action.m_bBuiltInType = type.bBuiltIn ? 1 : 0;
            // Stops at 254 because a key of 255 marks a fixed duty, as SingleColumnKindOf reads
            // it.
            action.m_byTypeKey = static_cast<BYTE>(std::clamp(type.bBuiltIn ? type.nBuiltInIndex : type.nId, 0, 254));
        }
        out.push_back(action);
    }
    return out;
}

void AssignColumn(CDutyRota& rota, const SingleColumnAction& action, std::vector<DWORD>* unfilled,
                  const CRowBusyNames* busy)
{
    // Without busy names nobody counts as busy.
    const auto isBusy = [busy](int row, const CString& name) { return busy && busy->IsBusy(row, name); };
    if (!action.m_pNames || action.m_pNames->empty())
        return;
    const int col = rota.FindColumn(action.m_byAssignmentId);
    if (col < 1)
        return;
    std::vector<CString>& names = *action.m_pNames;
    const DutyRotaAssignmentType* type = AssignmentTypeOf(rota, action.m_byAssignmentId);
    const bool meetingRole = type && type->bBuiltIn;
    const bool mirrorsMeetings = meetingRole && busy && busy->KnowsMeetings();
    const int meetings = std::clamp(static_cast<int>(action.m_byMeetings), 1, 10);
    // How many meetings currentName has served in its present turn; 0 means the next row draws a
    // name. For turns of 3, the draw sets 1, the second meeting makes it 2 and the third sets it
    // back to 0.
    int run = 0;
    CString currentName;
    for (int row = 1; row < rota.GetDataRowEnd(); ++row) {
        // Rows skipped here neither end a turn nor count towards it.
        if (!IsAssignableRow(rota, row) || rota.IsReadOnly(row, col) || !rota.Cell(row, col).combo)
            continue;
        const std::vector<CString>& options = rota.Cell(row, col).options;
        // An ordinary duty is treated as held on each row, so only built-in roles can be absent or
        // moved.
        const MeetingRolePlace place = !meetingRole  ? MeetingRolePlace::Held
                                       : mirrorsMeetings ? busy->RolePlace(rota, row, type->nBuiltInIndex)
                                                         : MeetingRoleOnRow(rota, row, type->nBuiltInIndex);
        // Another meeting's row has no such role: its cell stays empty, and the turns go on past it.
        if (place == MeetingRolePlace::NotHeld) {
            rota.SetItemText(row, col, CString());
            continue;
        }
        // A meeting role the history already names follows the meeting's own schedule; the weeks it
        // does not plan yet take their turns from the list, except at a moved meeting, which has
        // the holder its schedule names or nobody.
        const CString holder = mirrorsMeetings ? busy->RoleHolder(rota, row, type->nBuiltInIndex) : CString();
        // Like a row without the role, this leaves the turn in progress as it is.
        if (holder.IsEmpty() && place == MeetingRolePlace::Moved) {
            rota.SetItemText(row, col, CString());
            continue;
        }
        if (!holder.IsEmpty()) {
            // A holder the cell does not offer is not replaced from the list: the cell is emptied
            // and the note names him.
            const bool offered = Offers(options, holder);
            rota.SetItemText(row, col, offered ? holder : CString());
            if (offered) {
                MoveHolderToEnd(names, holder);
            } else {
                rota.Cell(row, col).note = UnofferedHolderNote(holder);
                if (unfilled)
                    unfilled->push_back(MakeCellKey(col, row));
            }
            // A named holder ends the turn in progress; the next open week draws from the list.
            run = 0;
            currentName.Empty();
            continue;
        }
        // The turn goes on only while the cell offers the name and he is free that day; otherwise
        // it ends early and a new name is drawn below.
        if (run > 0 && run < meetings && Offers(options, currentName) && !isBusy(row, currentName)) {
            rota.SetItemText(row, col, currentName);
            run = run + 1 == meetings ? 0 : run + 1;
            continue;
        }
        run = 0;
        bool written = false;
        for (size_t n = 0; n < names.size() && !written; ++n) {
            if (!Offers(options, names[n]) || isBusy(row, names[n]))
                continue;
            // Tested only when a name is drawn, not while a turn goes on. It reads the cells as
            // they stand now, so columns filled earlier count.
            if (action.m_bAvoidConflicts && IsNameInRowElsewhere(rota, row, col, names[n]))
                continue;
            currentName = names[n];
            rota.SetItemText(row, col, currentName);
            // The name goes to the end once per turn, at its first meeting, not once for each
            // meeting served.
            MoveNameToEnd(names, n);
            // With turns of one meeting the counter stays at 0, so each row draws.
            run = meetings == 1 ? 0 : 1;
            written = true;
        }
        if (!written) {
            // Nobody of the list may take this date: the cell is emptied, not given a name it
            // does not offer.
            currentName.Empty();
            rota.SetItemText(row, col, CString());
            std::vector<std::pair<CString, EmptyCellHold>> held;
            for (const CString& name : names) {
                // An offered name that is not busy can only have been refused by the conflict test
                // above, hence the reason Duty. PartHold may use busy here, since a busy name
                // implies it is set.
                if (Offers(options, name))
                    held.emplace_back(name, isBusy(row, name) ? PartHold(*busy, row, name) : EmptyCellHold::Duty);
            }
            rota.Cell(row, col).note = EmptyCellNote(held);
            if (unfilled)
                unfilled->push_back(MakeCellKey(col, row));
        }
    }
}

int SingleColumnKindOf(const SingleColumnAction& action)
{
    // 255 is the key of a fixed duty; otherwise 1 is a built-in type and 2 a custom one, the same
    // kinds as for the starting names.
    if (action.m_byTypeKey == 255)
        return 0;
    return action.m_bBuiltInType ? 1 : 2;
}

int SingleColumnIndexOf(const SingleColumnAction& action)
{
    // The number that goes with the kind: the assignment id for a fixed duty, the type's index or
    // number for the others.
    return SingleColumnKindOf(action) == 0 ? action.m_byAssignmentId : action.m_byTypeKey;
}

int SingleColumnDutyFlag(const SingleColumnAction& action)
{
    switch (SingleColumnKindOf(action)) {
    case 0:
        return FixedAssignmentDutyFlag(action.m_byAssignmentId);
    case 1:
        return BuiltInTypeDutyFlag(action.m_byTypeKey);
    default:
        return kCustomDutyFlag;
    }
}

bool IsPublisherAvailableForDuty(const SingleColumnAction& action, const ToolsLib::Publisher& publisher)
{
    const int flag = SingleColumnDutyFlag(action);
    // A duty without a flag has nobody marked as available for it.
    if (flag == 0)
        return false;
    // The custom types share one flag, so their number is passed as well; for the other kinds it
    // is -1.
    return publisher.HasAssignment(flag, SingleColumnKindOf(action) == 2 ? action.m_byTypeKey : -1);
}

CString ActionListSection()
{
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->GetScheduleTypeSection(CString(u"ActionList")) : CString(u"ActionList");
}

namespace {

SingleColumnAction MakeAction(const SingleColumnAction& record)
{
    SingleColumnAction action = record;
    // The name at the front of the list now, or empty for a list without names; it is not updated
    // when the list turns later.
    action.m_strStartName = record.m_pNames && !record.m_pNames->empty() ? record.m_pNames->front() : CString();
    return action;
}

const SingleColumnAction* FindAssignment(const std::vector<SingleColumnAction>& assignments, int id, int typeKey,
                                         int builtIn)
{
    for (const SingleColumnAction& record : assignments) {
        // Fixed duties are found by id. Types are found by key and kind, because a type's id
        // depends on its place in the rota's list and can differ between documents.
        if (id < AssignCustomBase ? record.m_byAssignmentId == id
                                  : record.m_byTypeKey == typeKey && record.m_bBuiltInType == builtIn)
            return &record;
    }
    return nullptr;
}

}  // namespace

std::vector<SingleColumnAction> LoadActionList(const std::vector<SingleColumnAction>& assignments,
                                               SingleColumnOptions& options)
{
    std::vector<SingleColumnAction> actions;
    CHalvornApp* app = AfxGetHalvornApp();
    // Without an application the list is empty and the options stay untouched.
    if (!app)
        return actions;
    const CString section = ActionListSection();
    options.m_bShowConflicts = app->GetProfileInt(section, u"ShowConflicts", 0);
    options.m_bPopulateSingleColumn = app->GetProfileInt(section, u"PopulateSingleColumn", 0);
    options.m_bRedisplay = app->GetProfileInt(section, u"Redisplay", 1);
    // Each action takes a stored value of its own; the count cannot exceed what a profile holds.
    const int count = std::clamp(app->GetProfileInt(section, u"NumActions", 0), 0, 4096);
    for (int i = 0; i < count; ++i) {
        CString entry;
        entry.Format(u"ActionListExItem%d", i);
        QByteArray bytes;
        int fields[5] = {0, 0, 0, 0, 0};
        // The stored bytes are, in order, meetings, assignment id, type key, built-in mark and
        // avoid conflicts. An entry of any other length is ignored, and the older form is tried.
        if (app->GetProfileBinary(section, entry, bytes) && bytes.size() == 5) {
            for (int f = 0; f < 5; ++f)
                fields[f] = static_cast<unsigned char>(bytes[f]);
        } else {
            CString older;
            older.Format(u"ActionListItem%d", i);
            const int value = app->GetProfileInt(section, older, -1);
            if (value == -1)
                continue;
            // The older form packs four values into one number: 0x0301FF05 gives id 5, type key
            // 255, avoid conflicts 1 and 3 meetings. It has no built-in mark, which is therefore
            // set to 0.
            const auto packed = static_cast<unsigned>(value);
            fields[1] = static_cast<int>(packed & 0xFF);
            fields[2] = static_cast<int>((packed >> 8) & 0xFF);
            fields[4] = ((packed >> 16) & 0xFF) != 0 ? 1 : 0;
            fields[0] = static_cast<int>((packed >> 24) & 0xFF);
            fields[3] = 0;
            app->WriteProfileString(section, older, nullptr);
        }
        const SingleColumnAction* record = FindAssignment(assignments, fields[1], fields[2], fields[3]);
        // An action for a duty this rota does not show is dropped; the rest keep their order.
        if (!record)
            continue;
        SingleColumnAction action = MakeAction(*record);
        // Stored values may be out of range; a turn lasts at least 1 and at most 10 meetings.
        action.m_byMeetings = static_cast<BYTE>(std::clamp(fields[0], 1, 10));
        action.m_bAvoidConflicts = fields[4] != 0 ? 1 : 0;
        actions.push_back(action);
    }
    return actions;
}

void SaveActionList(const std::vector<SingleColumnAction>& actions, const SingleColumnOptions& options)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;
    const CString section = ActionListSection();
    app->WriteProfileInt(section, u"ShowConflicts", options.m_bShowConflicts);
    app->WriteProfileInt(section, u"PopulateSingleColumn", options.m_bPopulateSingleColumn);
    app->WriteProfileInt(section, u"Redisplay", options.m_bRedisplay);
    // A shorter list leaves the entries of a longer one behind, but this count keeps
    // LoadActionList from reading them.
    app->WriteProfileInt(section, u"NumActions", static_cast<int>(actions.size()));
    for (size_t i = 0; i < actions.size(); ++i) {
        const SingleColumnAction& a = actions[i];
        // The order must match the one LoadActionList reads, and the length of 5 is how it
        // recognises the entry.
        const BYTE bytes[5] = {a.m_byMeetings, a.m_byAssignmentId, a.m_byTypeKey, a.m_bBuiltInType, a.m_bAvoidConflicts};
        CString entry;
        entry.Format(u"ActionListExItem%d", static_cast<int>(i));
        app->WriteProfileBinary(section, entry, bytes, 5);
    }
}

std::vector<SingleColumnAction> DefaultActionList(const std::vector<SingleColumnAction>& assignments)
{
    std::vector<SingleColumnAction> actions;
    for (const SingleColumnAction& record : assignments) {
        SingleColumnAction action = MakeAction(record);
        // By default each duty changes its name at each meeting and avoids names already in the
        // row.
        action.m_byMeetings = 1;
        action.m_bAvoidConflicts = 1;
        actions.push_back(action);
    }
    return actions;
}

// Lists first the names without a usable history entry, in list order, and then the history in the
// order it came. Somebody who served three times appears three times, and a name found only in the
// history is shown too if accept lets it through.
std::vector<SingleColumnCandidate> BuildSingleColumnCandidates(
    const std::vector<CString>& names, const std::vector<std::pair<COleDateTime, CString>>& history,
    const std::function<bool(const CString&)>& accept)
{
    std::vector<CString> without = names;
    std::vector<SingleColumnCandidate> served;
    for (const auto& [date, name] : history) {
        if (date.GetStatus() != COleDateTime::valid || name.IsEmpty() || (accept && !accept(name)))
            continue;
        served.push_back(SingleColumnCandidate{date, name});
        // Whoever has a date in the history leaves the first group, even if the name is in the
        // list more than once.
        without.erase(std::remove(without.begin(), without.end(), name), without.end());
    }
    std::vector<SingleColumnCandidate> out;
    for (const CString& name : without) {
        SingleColumnCandidate row;
        // The null status marks a row that has no date to show.
        row.date.SetStatus(COleDateTime::null);
        row.name = name;
        out.push_back(row);
    }
    out.insert(out.end(), served.begin(), served.end());
    return out;
}

// --- Starting names ----------------------------------------------------------------------------------------

std::vector<StartingNameItem> BuildStartingNameItems(CDutyRota& rota)
{
    std::vector<StartingNameItem> items;
    // A single column counts when it exists, is shown and is not kept by the user.
    auto autoAssigned = [&rota](int id) {
        const int col = rota.FindColumn(id);
        return col > 0 && !rota.IsColumnHidden(col) && !Contains(rota.m_vecAssignStates, id);
    };
    // The items point at the rota's own lists, which ApplyStartingNames then turns in place.
    auto add = [&items](UINT label, std::vector<CString>& names, int id) {
        items.push_back(StartingNameItem{LoadText(label), &names, id, 0});
    };
    const int mikes = std::clamp(rota.m_nNumMikeUsers, 0, 6);
    const int attendants = rota.m_bNoAttendants ? 0 : std::clamp(rota.m_nNumAttendantUsers, 0, 4);
    const int cleaning = std::clamp(rota.m_nNumCleanAssign, 0, 2);
    if (autoAssigned(AssignSound1))
        add(58, rota.m_arrSoundNames, AssignSound1);
    if (autoAssigned(AssignPlatform))
        add(59, rota.m_arrPlatformNames, AssignPlatform);
    // Platform mike and the mikes draw from the same list, so they get one common item, even if
    // only one of them is assigned.
    if (autoAssigned(AssignPlatformMike) || AnyAssignmentAutoAssigned(rota, AssignMike1, mikes))
        add(227, rota.m_arrMicrophoneNames, AssignPlatformMike);
    if (AnyAssignmentAutoAssigned(rota, AssignAttendant1, attendants))
        add(228, rota.m_arrAttendantNames, AssignAttendant1);
    if (AnyAssignmentAutoAssigned(rota, AssignCleaning1, cleaning))
        add(1284, rota.m_arrCleaningNames, AssignCleaning1);
    for (size_t i = 0; i < rota.m_arrAssignmentTypes.size(); ++i) {
        DutyRotaAssignmentType& type = rota.m_arrAssignmentTypes[i];
        if (type.bExcluded != 0 || Contains(rota.m_vecAssignStates, AssignCustomBase + static_cast<int>(i)))
            continue;
        // A type is known here by its built-in index or custom number, with kind 1 or 2 to tell
        // which; the fixed duties above have kind 0 and their id.
        items.push_back(StartingNameItem{type.strDescription, &type.arrBrotherNames,
                                         type.bBuiltIn ? type.nBuiltInIndex : type.nId, type.bBuiltIn > 0 ? 1 : 2});
    }
    return items;
}

void ApplyStartingNames(const std::vector<StartingNameItem>& items, const std::vector<CString>& chosen,
                        std::mt19937& random)
{
    // items and chosen go by position; an item beyond the end of chosen is treated as having no
    // choice.
    for (size_t i = 0; i < items.size(); ++i) {
        std::vector<CString>* names = items[i].pNames;
        if (!names)
            continue;
        CString start = i < chosen.size() ? chosen[i] : CString();
        // The engine's own output, which the standard fixes, not a library's distribution: a
        // seeded generator starts at the same name whichever library the program is built with.
        if (start.IsEmpty() && !names->empty())
            start = (*names)[static_cast<size_t>(random() % names->size())];
        // start is still empty here only if nothing was chosen and the list has no names.
        RotateNameList(start, names);
    }
}

std::mt19937 MakeStartingNameGenerator()
{
    std::random_device device;
    // Several device values are mixed into the seed, so the generator can start in far more ways
    // than one 32-bit number would allow.
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937(seed);
}
