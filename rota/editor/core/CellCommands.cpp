/*
 * Carries out the commands on the rota's cells (swap, exclude and include, clear, paste, copy) and
 * works out who is not available on a row. The two swap picks live in the rota as cell keys,
 * 0xFFFFFFFF meaning none, and a command that ends a cell's drop-down has to release its pick. For
 * availability, each row is first matched to the meeting it holds, from its kind, its weekday and
 * the other rows of its week. The parts from the availability source are then read in that light,
 * either directly for one row or gathered for the whole rota by CRowBusyNames::Of, whose result
 * answers the later questions.
 */
#include "rota/editor/core/CellCommands.h"

#include "platform/com/ComError.h"
#include "rota/editor/core/MeetingAssignmentLists.h"
#include "services/HalvornApp.h"
#include "services/WeekHelpers.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

bool IsComboCell(const CDutyRota& rota, int row, int col)
{
    // The bounds test comes first, so a pick whose row or column is gone gives false and never
    // reaches Cell.
    return rota.IsValid(row, col) && rota.Cell(row, col).combo;
}

// A drop-down cell somebody may take: a locked one (excluded, or nobody may take it now) never swaps.
bool IsSwappable(const CDutyRota& rota, int row, int col)
{
    return IsComboCell(rota, row, col) && !rota.IsReadOnly(row, col);
}

bool Offers(const DutyRotaCell& cell, const CString& name)
{
    return std::find(cell.options.begin(), cell.options.end(), name) != cell.options.end();
}

bool IsDutyCellOfMeeting(const CDutyRota& rota, int row, int col)
{
    // Leaves out the heading row 0, the date column 0 and the rows from GetDataRowEnd on.
    return row >= 1 && row < rota.GetDataRowEnd() && col >= 1 && col < rota.GetColumnCount()
           && !rota.IsMergedCell(row, col);
}

}  // namespace

// --- Swap ----------------------------------------------------------------------------------------------

bool ToggleSwapCell(CDutyRota& rota, int row, int col)
{
    // The key takes the column first; KeyHigh reads it back and KeyRow gives the row.
    const DWORD key = MakeCellKey(col, row);
    // A pick that got locked may still be unpicked.
    const bool picked = key == rota.m_dwSwapFirst || key == rota.m_dwSwapSecond;
    if (!IsComboCell(rota, row, col) || (!picked && rota.IsReadOnly(row, col)))
        return false;
    DutyRotaCell& cell = rota.Cell(row, col);
    // Unpicking the first cell does not move the second up. With A and B picked, a click on A
    // empties the first slot, and a later click on C fills it: C first, B second.
    if (key == rota.m_dwSwapFirst) {
        cell.background = RotaDefaultColour;
        rota.m_dwSwapFirst = 0xFFFFFFFF;
    } else if (key == rota.m_dwSwapSecond) {
        cell.background = RotaDefaultColour;
        rota.m_dwSwapSecond = 0xFFFFFFFF;
    } else if (rota.m_dwSwapFirst != 0xFFFFFFFF) {
        // With both slots taken a third cell is refused until one pick is released.
        if (rota.m_dwSwapSecond != 0xFFFFFFFF)
            return false;
        cell.background = RotaSwapColour;
        rota.m_dwSwapSecond = key;
    } else {
        cell.background = RotaSwapColour;
        rota.m_dwSwapFirst = key;
    }
    return true;
}

void ClearSwapSelection(CDutyRota& rota)
{
    for (DWORD* pick : {&rota.m_dwSwapFirst, &rota.m_dwSwapSecond}) {
        // The colour goes back only where the cell is still a drop-down, but the key is reset in
        // either case, so no pick outlives this call.
        if (*pick != 0xFFFFFFFF && IsComboCell(rota, KeyRow(*pick), KeyHigh(*pick)))
            rota.Cell(KeyRow(*pick), KeyHigh(*pick)).background = RotaDefaultColour;
        *pick = 0xFFFFFFFF;
    }
}

void DropLockedSwapPicks(CDutyRota& rota)
{
    // For use after cells may have been locked. Unlike ClearSwapSelection it spares picks that can
    // still swap, and it resets the colour of a cell that is no longer a drop-down too, as long as
    // the cell exists.
    for (DWORD* pick : {&rota.m_dwSwapFirst, &rota.m_dwSwapSecond}) {
        if (*pick == 0xFFFFFFFF || IsSwappable(rota, KeyRow(*pick), KeyHigh(*pick)))
            continue;
        if (rota.IsValid(KeyRow(*pick), KeyHigh(*pick)))
            rota.Cell(KeyRow(*pick), KeyHigh(*pick)).background = RotaDefaultColour;
        *pick = 0xFFFFFFFF;
    }
}

bool HasSwapSelection(const CDutyRota& rota)
{
    return rota.m_dwSwapFirst != 0xFFFFFFFF && rota.m_dwSwapSecond != 0xFFFFFFFF;
}

bool CanSwapSelection(const CDutyRota& rota)
{
    if (!HasSwapSelection(rota))
        return false;
    const int r1 = KeyRow(rota.m_dwSwapFirst), c1 = KeyHigh(rota.m_dwSwapFirst);
    const int r2 = KeyRow(rota.m_dwSwapSecond), c2 = KeyHigh(rota.m_dwSwapSecond);
    // Checked at the time of the swap and not just at the pick, because a cell may have been
    // locked in between.
    if (!IsSwappable(rota, r1, c1) || !IsSwappable(rota, r2, c2))
        return false;
    const DutyRotaCell& first = rota.Cell(r1, c1);
    const DutyRotaCell& second = rota.Cell(r2, c2);
    // Each text must stand in the other cell's list. If the first cell holds A and the second B,
    // the second must offer A and the first B. An empty text passes only if the other list has an
    // empty entry.
    return Offers(second, first.text) && Offers(first, second.text);
}

SwapResult SwapSelection(CDutyRota& rota)
{
    if (!HasSwapSelection(rota))
        return SwapResult::Nothing;
    const int r1 = KeyRow(rota.m_dwSwapFirst), c1 = KeyHigh(rota.m_dwSwapFirst);
    const int r2 = KeyRow(rota.m_dwSwapSecond), c2 = KeyHigh(rota.m_dwSwapSecond);
    // Nothing means there are not two drop-downs to swap; Refused means there are, but one is
    // locked or does not offer the other's name. Both leave the picks as they are, so the user can
    // change one of them.
    if (!IsComboCell(rota, r1, c1) || !IsComboCell(rota, r2, c2))
        return SwapResult::Nothing;
    if (!CanSwapSelection(rota))
        return SwapResult::Refused;
    // Kept aside because the next line overwrites the first cell.
    const CString first = rota.GetItemText(r1, c1);
    rota.SetItemText(r1, c1, rota.GetItemText(r2, c2));
    rota.SetItemText(r2, c2, first);
    ClearSwapSelection(rota);
    return SwapResult::Swapped;
}

// --- Exclusions ----------------------------------------------------------------------------------------

bool CanExcludeCell(const CDutyRota& rota, int row, int col)
{
    return IsDutyCellOfMeeting(rota, row, col) && !rota.IsReadOnly(row, col);
}

bool CanIncludeCell(const CDutyRota& rota, int row, int col)
{
    // A cell can also be read-only because nobody may take it. Only one locked by an exclusion can
    // be included again, hence the test for the exclusion itself.
    return IsDutyCellOfMeeting(rota, row, col) && rota.IsReadOnly(row, col) && rota.IsDateExcluded(row, col);
}

// Records the exclusion once and then empties and locks the cell. The exclusion key holds the
// column's assignment id, while a swap key holds the column's position; the two must not be
// compared. A second call for the same cell adds no second key.
void ExcludeCellFromDate(CDutyRota& rota, int row, int col)
{
    if (!IsDutyCellOfMeeting(rota, row, col))
        return;
    // Keys hold the row in 16 bits: rows are limited to that in the rota.
    if (!rota.IsDateExcluded(row, col))
        rota.m_arrExclusions.push_back(MakeExclusionKey(rota.GetColumnAssignment(col), row));
    DutyRotaCell& cell = rota.Cell(row, col);
    cell.combo = false;
    cell.options.clear();
    cell.background = RotaDefaultColour;
    rota.SetItemText(row, col, CString());
    cell.state |= RotaCellReadOnly;
    // A picked swap cell is not a drop-down any more.
    for (DWORD* pick : {&rota.m_dwSwapFirst, &rota.m_dwSwapSecond}) {
        // The swap colour is already gone with the background reset above, so dropping the key is
        // enough.
        if (*pick == MakeCellKey(col, row))
            *pick = 0xFFFFFFFF;
    }
}

void IncludeCellForDate(CDutyRota& rota, int row, int col)
{
    if (!IsDutyCellOfMeeting(rota, row, col))
        return;
    // The exclusion and the read-only bit go before the refill, since the refill may lock the cell
    // again when nobody can take it. Clearing the bit afterwards would open a cell without
    // choices.
    rota.RemoveExclusion(row, col);
    rota.Cell(row, col).state &= ~RotaCellReadOnly;
    rota.FillAssignmentCell(rota.GetRowDate(row), rota.GetRowKind(row), row, col, CString());
    // SetupAssignmentCell keeps a cell's old text when it finds no choices and is given an empty
    // name, so the text is emptied here in its own step.
    rota.SetItemText(row, col, CString());
}

std::vector<std::pair<CString, int>> ExcludableDates(const CDutyRota& rota, int col)
{
    std::vector<std::pair<CString, int>> dates;
    if (col < 1 || col >= rota.GetColumnCount())
        return dates;
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        // The merge is tested in column 1 whatever column was asked for. Locked cells are left out
        // too, so a date nobody can serve is not listed.
        if (rota.IsMergedCell(r, 1) || rota.IsDateExcluded(r, col) || rota.IsReadOnly(r, col))
            continue;
        // The text of column 0 is for display; the row number beside it is what
        // ExcludeFromManyDates takes.
        dates.emplace_back(rota.GetItemText(r, 0), r);
    }
    return dates;
}

void ExcludeFromManyDates(CDutyRota& rota, int col, const std::vector<int>& rows)
{
    // Rows are checked again one by one: a row outside the duty cells is passed over, and a
    // repeated one adds no second exclusion.
    for (int row : rows)
        ExcludeCellFromDate(rota, row, col);
}

// --- Clear -----------------------------------------------------------------------------------------------

std::map<int, CString> BuildColumnHeadingMap(const CDutyRota& rota)
{
    std::map<int, CString> headings;
    for (int c = 1; c < rota.GetColumnCount(); ++c) {
        // The keys are real column numbers and may have gaps: with column 2 hidden, columns 1 and
        // 3 keep the keys 1 and 3. They can go to ClearAssignments as they are.
        if (!rota.IsColumnHidden(c))
            headings.emplace(c, rota.GetItemText(0, c));
    }
    return headings;
}

int ClearAssignments(CDutyRota& rota, bool all, const std::vector<int>& columns)
{
    std::vector<int> targets;
    if (all) {
        // Clearing everything takes in hidden columns as well, which BuildColumnHeadingMap leaves
        // out.
        for (int c = 1; c < rota.GetColumnCount(); ++c)
            targets.push_back(c);
    } else {
        targets = columns;
    }
    int cleared = 0;
    // Runs to the last row of the grid, past GetDataRowEnd where pasting and excluding stop.
    for (int r = 1; r < rota.GetRowCount(); ++r) {
        for (int c : targets) {
            if (c < 1 || !rota.IsValid(r, c) || rota.IsMergedCell(r, c))
                continue;
            // A cleared cell is simply empty: no mark of a name it no longer holds, nor of an
            // automatic assignment that left it empty.
            rota.DropCellMarks(r, c);
            if (rota.GetItemText(r, c).IsEmpty())
                continue;
            // Only cells that held text reach this point and are counted, so a column listed twice
            // still counts its cells once.
            rota.SetItemText(r, c, CString());
            ++cleared;
        }
    }
    // A name that was marked twice in its row may be there once now.
    rota.DropSettledConflictMarks();
    return cleared;
}

// --- Paste -----------------------------------------------------------------------------------------------

int PasteCells(CDutyRota& rota, int row, int col, const CString& text)
{
    // Reads tab-separated fields, one line per row. Pasted at row 5, column 2, the text A, tab, B,
    // line break, C puts A and B into columns 2 and 3 of row 5 and C into column 2 of row 6, and
    // returns 3 if those cells are open.
    QString all = text.ToQString();
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // One closing line break ends the last line. Left in, it would make another line with one
    // empty field and blank a cell in the row below.
    if (all.endsWith(QLatin1Char('\n')))
        all.chop(1);
    // An empty text still gives one line with one empty field, so pasting it empties the target
    // cell.
    const QStringList lines = all.split(QLatin1Char('\n'));
    int written = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QLatin1Char('\t'));
        const int r = row + i;
        if (r >= rota.GetDataRowEnd())
            break;
        for (int j = 0; j < fields.size(); ++j) {
            const int c = col + j;
            // A skipped cell uses up its field, so the fields after it still land in their own
            // columns.
            if (!IsDutyCellOfMeeting(rota, r, c) || rota.IsReadOnly(r, c))
                continue;
            rota.SetItemText(r, c, CString(fields[j].trimmed()));
            ++written;
        }
    }
    return written;
}

// Writes the layout PasteCells reads, without a closing line break. The range is cut to the grid
// and may include the heading row and the date column; a range wholly outside gives an empty text.
CString CopyCells(const CDutyRota& rota, int top, int left, int bottom, int right)
{
    QStringList lines;
    for (int r = std::max(top, 0); r <= bottom && r < rota.GetRowCount(); ++r) {
        QStringList fields;
        for (int c = std::max(left, 0); c <= right && c < rota.GetColumnCount(); ++c)
            fields << rota.GetItemText(r, c).ToQString();
        lines << fields.join(QLatin1Char('\t'));
    }
    return CString(lines.join(QLatin1Char('\n')));
}

// --- Not Available ---------------------------------------------------------------------------------------

CToolsAvailabilitySource::CToolsAvailabilitySource(IToolsLibraryPtr library, int scheduleType, CString historyPath,
                                                   int midweekFilter, int weekendFilter)
    : m_library(std::move(library)), m_nScheduleType(scheduleType), m_strHistoryPath(std::move(historyPath)),
      m_nMidweekFilter(midweekFilter), m_nWeekendFilter(weekendFilter)
{
}

int CToolsAvailabilitySource::DutyAvailability(const CString& name) const
{
    if (!m_library)
        return -1;
    ToolsLib::PublisherPtr publisher;
    bool found = false;
    ThrowIfFailed(m_library->FindPublisher(name, publisher, &found));
    // -1 stands for unknown. NotAvailableNames acts on 1, 2 and 4, so a name the library does not
    // find is not reported on the strength of this answer.
    if (!found || !publisher)
        return -1;
    return publisher->GetDutyAvailability(1024, 0, m_nScheduleType);
}

std::vector<MeetingPart> CToolsAvailabilitySource::MeetingPartsForDate(const COleDateTime& date, bool weekend) const
{
    if (!m_library)
        return {};
    std::vector<ToolsLib::MeetingPartHolder> holders;
    ThrowIfFailed(m_library->GetMeetingPartsForDate(static_cast<DATE>(date), m_strHistoryPath, weekend, -1, holders));
    const int filter = weekend ? m_nWeekendFilter : m_nMidweekFilter;
    std::vector<MeetingPart> parts;
    parts.reserve(holders.size());
    for (const ToolsLib::MeetingPartHolder& holder : holders) {
        // A part without bits makes its holder busy whatever the filter says. With a filter of 6,
        // bits 4 is busy and bits 8 is not. Parts that are not busy stay in the list because
        // CRowBusyNames reads role holders from them.
        parts.push_back(MeetingPart{holder.name, MeetingPartText(holder, weekend), holder.bits, weekend,
                                    holder.bits == 0 || (holder.bits & filter) != 0});
    }
    return parts;
}

ToolsLib::HistoryWeekMeetings CToolsAvailabilitySource::MeetingsOfWeek(const COleDateTime& date) const
{
    ToolsLib::HistoryWeekMeetings week;
    if (m_library)
        ThrowIfFailed(m_library->GetHistoryWeekMeetings(static_cast<DATE>(date), m_strHistoryPath, week));
    return week;
}

CString MeetingPartText(const ToolsLib::MeetingPartHolder& holder, bool weekend)
{
    if (holder.bits != 0) {
        // The first entry sharing a bit gives the text. Bits that match no entry fall through to
        // the label, which is returned as it stands if it is not among the named ones.
        for (const MeetingAssignmentEntry& entry : weekend ? WeekendAssignmentEntries() : MidweekAssignmentEntries()) {
            if ((entry.bit & holder.bits) != 0)
                return entry.text;
        }
    }
    // The history names a few parts by their element; the program has words for them.
    static const struct { const char16_t* label; UINT text; } named[] = {
        {u"AuxCounsellor1", 1000}, {u"AuxCounsellor2", 1000}, {u"Teaching", 1496}, {u"Teaching2", 1496},
        {u"PublicTalkSpeaker", 388}, {u"PublicTalkSpeaker2", 388},
    };
    for (const auto& n : named) {
        if (holder.label == n.label)
            return LoadText(n.text);
    }
    return holder.label;
}

namespace {

// Whether the Monday-to-Sunday week of the date has a row on the weekday (1 Sunday .. 7 Saturday).
// A day outside the rota's dates counts as kept: nothing says its meeting moved.
bool WeekKeepsMeetingDay(const CDutyRota& rota, const COleDateTime& date, int weekday)
{
    if (weekday < 1 || weekday > 7)
        return true;
    // Both weekdays are counted from Monday as 0: Monday (2) gives 0 and Sunday (1) gives 6. For a
    // Wednesday (4, so 2) and a Sunday meeting the difference is 6 - 2, four days later and in the
    // same week.
    const int sinceMonday = (date.GetDayOfWeek() + 5) % 7;
    const COleDateTime day = date + COleDateTimeSpan((weekday + 5) % 7 - sinceMonday, 0, 0, 0);
    const auto valid = [](const COleDateTime& d) { return d.GetStatus() == COleDateTime::valid; };
    // A limit that is not a valid date does not bound the rota.
    if ((valid(rota.m_dtStart) && day < rota.m_dtStart) || (valid(rota.m_dtEnd) && day > rota.m_dtEnd))
        return true;
    const int key = DateToKey(day);
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        if (rota.GetRowDateKey(r) == key)
            return true;
    }
    return false;
}

// The meeting of a row off the meeting days: the one its week lacks on that meeting's own day.
int MovedMeetingKind(const CDutyRota& rota, int row)
{
    const COleDateTime date = rota.GetRowDate(row);
    const bool weekendMoved = !WeekKeepsMeetingDay(rota, date, rota.m_nWeekendMeetingDay);
    const bool midweekMoved = !WeekKeepsMeetingDay(rota, date, rota.m_nMidweekMeetingDay);
    if (weekendMoved && midweekMoved) {
        // A week with neither of its meetings on its day: the day decides.
        const int day = date.GetDayOfWeek();
        return day == 1 || day == 7 ? RowWeekendMeeting : RowMidweekMeeting;
    }
    // With meetings on Wednesday and Sunday, a week with rows on Tuesday and Sunday lacks its
    // Wednesday, so the Tuesday row is the midweek meeting. If the week has both days, nothing
    // moved and the row stays RowOtherMeeting.
    if (weekendMoved)
        return RowWeekendMeeting;
    return midweekMoved ? RowMidweekMeeting : RowOtherMeeting;
}

bool IsOnMeetingDay(const CDutyRota& rota, int row)
{
    const int day = rota.GetRowDate(row).GetDayOfWeek();
    if (rota.m_nReportMode == 1)
        return day == rota.m_nWeeklyMeetingDay;
    return day == rota.m_nWeekendMeetingDay || day == rota.m_nMidweekMeetingDay;
}

// The meeting a special event's meeting row holds: its day's meeting, else the one its week lacks,
// else (a week with both rows) the midweek meeting on a weekday and the weekend one at the weekend.
int SpecialEventMeetingKind(const CDutyRota& rota, int row)
{
    if (rota.m_nReportMode == 1)
        return RowWeeklyMeeting;
    const int day = rota.GetRowDate(row).GetDayOfWeek();
    if (day == rota.m_nWeekendMeetingDay)
        return RowWeekendMeeting;
    if (day == rota.m_nMidweekMeetingDay)
        return RowMidweekMeeting;
    const int moved = MovedMeetingKind(rota, row);
    if (moved != RowOtherMeeting)
        return moved;
    return day == 1 || day == 7 ? RowWeekendMeeting : RowMidweekMeeting;
}

// Whether another row of the row's Monday-to-Sunday week is a special event's meeting off the
// meeting days that holds the given meeting instead of it.
bool WeekHoldsMeetingElsewhere(const CDutyRota& rota, int row, int kind)
{
    const COleDateTime date = rota.GetRowDate(row);
    // Floor takes off the time of day, so the seven-day window below compares whole days.
    const double monday = std::floor(date.m_dt) - (date.GetDayOfWeek() + 5) % 7;
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        if (r == row || rota.GetRowKind(r) != RowSpecialEventMeeting || IsOnMeetingDay(rota, r))
            continue;
        const double day = std::floor(rota.GetRowDate(r).m_dt);
        if (day >= monday && day < monday + 7 && SpecialEventMeetingKind(rota, r) == kind)
            return true;
    }
    return false;
}

// The meeting whose parts and roles a row holds: 1 weekend, 2 midweek, 4 both (the one weekly
// meeting), anything else none.
int HeldMeetingKind(const CDutyRota& rota, int row)
{
    const int kind = rota.GetRowKind(row);
    if (kind == RowSpecialEventMeeting)
        return SpecialEventMeetingKind(rota, row);
    const int meeting = RowMeetingKind(rota, row);
    // Suppose meetings on Wednesday and Sunday, both with rows, and an event's meeting on the
    // Tuesday. The Tuesday row takes the midweek meeting by its weekday, so the Wednesday row must
    // give it up here; otherwise the same parts would count on both rows.
    if ((meeting == RowMidweekMeeting || meeting == RowWeekendMeeting) && WeekHoldsMeetingElsewhere(rota, row, meeting))
        return RowOtherMeeting;
    return meeting;
}

MeetingRolePlace RolePlaceOf(const CDutyRota& rota, int row, int builtInIndex, bool midweekHeld, bool weekendHeld)
{
    const MeetingRoleBits role = MeetingRoleBitsOf(builtInIndex);
    // A built-in index without bits, such as one outside 0 to 12, is not tied to either meeting
    // and counts as held on any row.
    if (role.midweek == 0 && role.weekend == 0)
        return MeetingRolePlace::Held;
    // One held meeting is enough for a role that has bits in both.
    if (!(role.midweek != 0 && midweekHeld) && !(role.weekend != 0 && weekendHeld))
        return MeetingRolePlace::NotHeld;
    return IsMovedMeetingRow(rota, row) ? MeetingRolePlace::Moved : MeetingRolePlace::Held;
}

}  // namespace

int RowMeetingKind(const CDutyRota& rota, int row)
{
    const int kind = rota.GetRowKind(row);
    // Only RowOtherMeeting is resolved here. A special event's meeting row comes back with its own
    // kind, and HeldMeetingKind settles that one.
    if (kind != RowOtherMeeting)
        return kind;
    if (rota.m_nReportMode == 1)
        return RowWeeklyMeeting;
    return MovedMeetingKind(rota, row);
}

bool IsMovedMeetingRow(const CDutyRota& rota, int row)
{
    // A special event's meeting (a circuit overseer's Tuesday) is the week's own meeting, planned or
    // not: its roles take their turns there like on any meeting day.
    return rota.GetRowKind(row) == RowOtherMeeting;
}

bool RowHoldsMidweekMeeting(const CDutyRota& rota, int row)
{
    const int kind = HeldMeetingKind(rota, row);
    return kind == RowMidweekMeeting || kind == RowWeeklyMeeting;
}

bool RowHoldsWeekendMeeting(const CDutyRota& rota, int row)
{
    const int kind = HeldMeetingKind(rota, row);
    return kind == RowWeekendMeeting || kind == RowWeeklyMeeting;
}

// Wider than RowHoldsMidweekMeeting: a row of another meeting or of a special event's meeting
// looks up the parts of both meetings, even though it holds at most one of them unless the rota
// has a single weekly meeting.
bool RowChecksMidweekParts(const CDutyRota& rota, int row)
{
    const int kind = rota.GetRowKind(row);
    return kind == RowMidweekMeeting || kind == RowOtherMeeting || kind == RowWeeklyMeeting
           || kind == RowSpecialEventMeeting;
}

bool RowChecksWeekendParts(const CDutyRota& rota, int row)
{
    const int kind = rota.GetRowKind(row);
    return kind == RowWeekendMeeting || kind == RowOtherMeeting || kind == RowWeeklyMeeting
           || kind == RowSpecialEventMeeting;
}

MeetingRolePlace MeetingRoleOnRow(const CDutyRota& rota, int row, int builtInIndex)
{
    // Judges by the rota alone. CRowBusyNames::RolePlace gives the same kind of answer with the
    // history's corrections.
    return RolePlaceOf(rota, row, builtInIndex, RowHoldsMidweekMeeting(rota, row), RowHoldsWeekendMeeting(rota, row));
}

std::vector<MeetingPart> BusyBrothersOfRow(const CDutyRota& rota, int row, const IAvailabilitySource& source)
{
    std::vector<MeetingPart> out;
    if (row < 1 || row >= rota.GetDataRowEnd())
        return out;
    const COleDateTime date = rota.GetRowDate(row);
    // Gathers one entry per name. A brother with the parts Prayer and Reader ends up with "Prayer,
    // Reader"; a text already contained in his is not added again. The other fields stay those of
    // his first part.
    const auto take = [&out](const std::vector<MeetingPart>& parts) {
        for (const MeetingPart& part : parts) {
            if (part.name.IsEmpty() || !part.busy)
                continue;
            auto it = std::find_if(out.begin(), out.end(), [&](const MeetingPart& p) { return p.name == part.name; });
            if (it == out.end()) {
                out.push_back(part);
            } else if (!part.part.IsEmpty() && it->part.Find(part.part) < 0) {
                it->part += it->part.IsEmpty() ? part.part : CString(u", ") + part.part;
            }
        }
    };
    if (RowChecksMidweekParts(rota, row))
        take(source.MeetingPartsForDate(date, false));
    if (RowChecksWeekendParts(rota, row))
        take(source.MeetingPartsForDate(date, true));
    return out;
}

// Each pair is the midweek bit, then the weekend bit, with 0 where the role has no part in that
// meeting. Index 4 is {8192, 1} and belongs to both; index 0 is {2, 0} and belongs to midweek
// only.
MeetingRoleBits MeetingRoleBitsOf(int builtInIndex)
{
    // CBS conductor and reader, midweek chairman and prayer, host, co-host, videoconference
    // attendant, weekend chairman and prayer, interpreter, Watchtower conductor and reader, Bible
    // verses reader.
    static constexpr MeetingRoleBits bits[13] = {
        {2, 0},     {4, 0},     {8, 0},     {64, 0},    {8192, 1},  {16384, 2}, {2097152, 4},
        {0, 8},     {0, 16},    {0, 256},   {0, 32},    {0, 64},    {0, 128},
    };
    return builtInIndex >= 0 && builtInIndex < 13 ? bits[builtInIndex] : MeetingRoleBits{};
}

CRowBusyNames CRowBusyNames::Of(const CDutyRota& rota, const IAvailabilitySource& source)
{
    CRowBusyNames busy;
    busy.m_bKnowsMeetings = true;
    // Merged rows are passed over, and -1 says the rota has no row for the day.
    const auto rowOfDate = [&rota](const COleDateTime& date) {
        const int key = DateToKey(date);
        for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
            if (rota.GetRowDateKey(r) == key && rota.GetMergeStart(r) < 0)
                return r;
        }
        return -1;
    };
    for (int row = 1; row < rota.GetDataRowEnd(); ++row) {
        const COleDateTime date = rota.GetRowDate(row);
        // A reference into the map, so the corrections from the history below change the stored
        // entry.
        HeldMeetings& held = busy.m_held[row];
        // Starts from what the rota's rows say; the history then overrules it where it knows the
        // week.
        held = {RowHoldsMidweekMeeting(rota, row), RowHoldsWeekendMeeting(rota, row)};
        const ToolsLib::HistoryWeekMeetings week = source.MeetingsOfWeek(date);
        if (week.known) {
            // For midweek the history can only take the meeting away from a row, never give it to
            // one.
            held.midweek = held.midweek && week.midweek;
            if (!week.weekend) {
                held.weekend = false;
            } else if (rota.m_nReportMode == 0 && week.weekendDate.GetStatus() == COleDateTime::valid) {
                // The weekend meeting is where the history says it was held, when the rota has that day.
                const int at = rowOfDate(week.weekendDate);
                // This can give the meeting as well as take it: a weekend meeting held on Saturday
                // moves from the Sunday row to the Saturday row. If the rota has no row for that
                // day, the rows keep what they had.
                if (at > 0)
                    held.weekend = at == row;
            }
        }
        std::vector<MeetingPart>& parts = busy.m_parts[row];
        for (bool weekend : {false, true}) {
            if (weekend ? !RowChecksWeekendParts(rota, row) : !RowChecksMidweekParts(rota, row))
                continue;
            for (MeetingPart& part : source.MeetingPartsForDate(date, weekend)) {
                if (part.name.IsEmpty())
                    continue;
                // The part counts against the brother together with whether this row holds the
                // meeting it belongs to, since a row may look up parts of a meeting it does not
                // hold.
                if (part.busy)
                    busy.SetBusy(row, part.name, weekend ? held.weekend : held.midweek);
                // Kept even when the part does not make him busy, since RoleHolder searches by
                // bits and not by the filter. The move comes last because the name is still needed
                // above.
                if (part.bits != 0)
                    parts.push_back(std::move(part));
            }
        }
    }
    return busy;
}

CString CRowBusyNames::RoleHolder(const CDutyRota& rota, int row, int builtInIndex) const
{
    const auto it = m_parts.find(row);
    if (it == m_parts.end())
        return CString();
    const MeetingRoleBits role = MeetingRoleBitsOf(builtInIndex);
    const auto held = m_held.find(row);
    for (const MeetingPart& part : it->second) {
        // The bit must be taken from the part's own meeting, as the two meetings reuse numbers: 8
        // is index 2 at midweek and index 7 at the weekend.
        const int bit = part.weekend ? role.weekend : role.midweek;
        // Uses the meetings settled by Of, history included, and falls back on the rota for a row
        // without an entry.
        const bool holds = held != m_held.end()
                               ? (part.weekend ? held->second.weekend : held->second.midweek)
                               : (part.weekend ? RowHoldsWeekendMeeting(rota, row) : RowHoldsMidweekMeeting(rota, row));
        if (holds && bit != 0 && (part.bits & bit) != 0)
            return part.name;
    }
    return CString();
}

MeetingRolePlace CRowBusyNames::RolePlace(const CDutyRota& rota, int row, int builtInIndex) const
{
    const auto held = m_held.find(row);
    // A row that was never gathered is judged by the rota alone.
    if (held == m_held.end())
        return MeetingRoleOnRow(rota, row, builtInIndex);
    return RolePlaceOf(rota, row, builtInIndex, held->second.midweek, held->second.weekend);
}

bool CRowBusyNames::IsBusy(int row, const CString& name) const
{
    const auto it = m_rows.find(row);
    // Looking up with find leaves the map unchanged; an unknown row means not busy.
    return it != m_rows.end() && it->second.count(name) != 0;
}

bool CRowBusyNames::IsBusyThatDay(int row, const CString& name) const
{
    const auto it = m_thatDay.find(row);
    return it != m_thatDay.end() && it->second.count(name) != 0;
}

CString NotAvailableText(const MeetingPart& entry)
{
    // A brother without a known part is shown by name alone, otherwise as the name followed by the
    // part in brackets.
    if (entry.part.IsEmpty())
        return entry.name;
    return entry.name + u" (" + entry.part + u")";
}

std::vector<MeetingPart> NotAvailableNames(const CDutyRota& rota, int row, const std::vector<CString>& candidates,
                                           const IAvailabilitySource& source)
{
    std::vector<MeetingPart> out;
    if (row < 1 || row >= rota.GetDataRowEnd())
        return out;
    // Names that at least one open, visible drop-down of the row offers. A candidate outside this
    // set is listed without asking the source about him.
    std::set<CString> offered;
    for (int c = 1; c < rota.GetColumnCount(); ++c) {
        if (rota.IsColumnHidden(c))
            continue;
        // From the merge on the row has no duty cells of its own, so the scan ends there.
        if (rota.GetMergeStart(row) == c)
            break;
        // A locked cell may keep the options it had before nobody could take it: they offer nothing.
        const DutyRotaCell& cell = rota.Cell(row, c);
        if (cell.combo && !rota.IsReadOnly(row, c))
            offered.insert(cell.options.begin(), cell.options.end());
    }
    const int kind = RowMeetingKind(rota, row);
    // A brother with a part of the meeting shows it, wherever the list has him.
    const std::vector<MeetingPart> busy = BusyBrothersOfRow(rota, row, source);
    const auto add = [&](const CString& name) {
        // Candidates and busy brothers can overlap; the first entry stays, which keeps the
        // candidates' order.
        if (std::find_if(out.begin(), out.end(), [&](const MeetingPart& p) { return p.name == name; }) != out.end())
            return;
        const auto it = std::find_if(busy.begin(), busy.end(), [&](const MeetingPart& p) { return p.name == name; });
        out.push_back(MeetingPart{name, it == busy.end() ? CString() : it->part});
    };
    for (const CString& name : candidates) {
        if (!offered.count(name)) {
            add(name);
            continue;
        }
        // 1 lists him on any row, 2 on a midweek row, 4 on a weekend row. With a value of 2 he is
        // listed for the midweek meeting but not for the weekend one.
        const int availability = source.DutyAvailability(name);
        if (availability == 1 || (availability == 2 && kind == RowMidweekMeeting)
            || (availability == 4 && kind == RowWeekendMeeting))
            add(name);
    }
    // Busy brothers come last and are added even if they are no candidates or a drop-down still
    // offers them.
    for (const MeetingPart& part : busy)
        add(part.name);
    return out;
}
