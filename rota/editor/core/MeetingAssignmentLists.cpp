/*
 * Builds the midweek and weekend lists of assignments to choose from, packs the checked ones into
 * a bit mask and keeps one mask per list in the profile. Each table row ties a text to a bit, and
 * only the bits are stored, so a saved mask does not depend on the order of a list. Separately,
 * the kind of a rota row decides which of the two lists applies to it.
 */
#include "rota/editor/core/MeetingAssignmentLists.h"

#include "events/SpecialEventInfo.h"
#include "midweek/data/MidweekLabels.h"
#include "rota/editor/core/DutyRotaIds.h"
#include "services/HalvornApp.h"

namespace {

// A row of a table: a string of the program, or one of the user's three role labels.
enum class Label { None, Host, CoHost, ZoomAttendant };
// stringId counts only with Label::None; rows with a role label carry 0 there and take their text
// from the user's labels.
struct Row
{
    UINT stringId;
    Label label;
    int bit;
};

// The order here is the order of the list. The bits are what saved masks consist of, so changing
// one changes the meaning of masks already stored.
constexpr Row kMidweekRows[] = {
    {970, Label::None, 8},           {971, Label::None, 64},        {0, Label::Host, 8192},
    {0, Label::CoHost, 16384},       {0, Label::ZoomAttendant, 2097152}, {1832, Label::None, 32768},
    {1833, Label::None, 65536},      {1834, Label::None, 131072},   {171, Label::None, 2},
    {166, Label::None, 4},
};
// These bits are separate from the midweek ones: Host is 1 here but 8192 there, so a mask makes
// sense only with its own table.
constexpr Row kWeekendRows[] = {
    {314, Label::None, 8},     {479, Label::None, 16},   {0, Label::Host, 1},       {0, Label::CoHost, 2},
    {0, Label::ZoomAttendant, 4}, {321, Label::None, 512}, {4146, Label::None, 256}, {119, Label::None, 2048},
    {5164, Label::None, 32},   {5165, Label::None, 64},  {5166, Label::None, 128},  {4148, Label::None, 4096},
};

// A row whose text is empty is left out, so a position in the result can differ from the position
// in the table; the bit travels with the text for that reason.
template <std::size_t N>
std::vector<MeetingAssignmentEntry> EntriesOf(const Row (&rows)[N])
{
    const CChristianLifeMinistryLabels labels;
    std::vector<MeetingAssignmentEntry> entries;
    for (const Row& row : rows) {
        CString text;
        switch (row.label) {
        case Label::Host:
            text = labels.GetHostLabel();
            break;
        case Label::CoHost:
            text = labels.GetCoHostLabel();
            break;
        case Label::ZoomAttendant:
            text = labels.GetZoomAttendantLabel();
            break;
        case Label::None:
            text = LoadText(row.stringId);
            break;
        }
        if (!text.IsEmpty())
            entries.push_back({text, row.bit});
    }
    return entries;
}

int GetMask(const char16_t* entry, int fallback)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return fallback;
    // -1 stands for "nothing stored". A stored 0, with nothing checked, is a real choice and does
    // not bring back the fallback.
    const int mask = app->GetProfileInt(app->GetScheduleTypeSection(CString(u"Options")), entry, -1);
    return mask == -1 ? fallback : mask;
}

void SaveMask(const char16_t* entry, int mask)
{
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->WriteProfileInt(app->GetScheduleTypeSection(CString(u"Options")), entry, mask);
}

}  // namespace

std::vector<MeetingAssignmentEntry> MidweekAssignmentEntries() { return EntriesOf(kMidweekRows); }
std::vector<MeetingAssignmentEntry> WeekendAssignmentEntries() { return EntriesOf(kWeekendRows); }

int GetMidweekAssignmentMask() { return GetMask(u"TMBL_AssignmentsOCLM", kDefaultMidweekAssignmentMask); }
int GetWeekendAssignmentMask() { return GetMask(u"TMBL_AssignmentsWeekend", kDefaultWeekendAssignmentMask); }
void SaveMidweekAssignmentMask(int mask) { SaveMask(u"TMBL_AssignmentsOCLM", mask); }
void SaveWeekendAssignmentMask(int mask) { SaveMask(u"TMBL_AssignmentsWeekend", mask); }

// The flags pair with the entries by position, and the shorter list ends the loop. Checking
// entries with bits 8 and 1 gives 9.
int AssignmentMaskOf(const std::vector<MeetingAssignmentEntry>& entries, const std::vector<bool>& checked)
{
    int mask = 0;
    for (std::size_t i = 0; i < entries.size() && i < checked.size(); ++i)
        if (checked[i])
            mask |= entries[i].bit;
    return mask;
}

AssignmentListsEnabled EnabledAssignmentLists(int row, int kind, bool circuitOverseerWeek)
{
    AssignmentListsEnabled enabled;
    if (row < 1)
        return enabled;
    // A weekly meeting turns on both lists. A special event held beside the meeting turns on the
    // weekend list, and the midweek list only in a circuit overseer week; an event replacing the
    // meeting turns on neither.
    enabled.midweek = kind == RowMidweekMeeting || kind == RowWeeklyMeeting
                      || (kind == RowSpecialEventMeeting && circuitOverseerWeek);
    enabled.weekend = kind == RowWeekendMeeting || kind == RowWeeklyMeeting || kind == RowSpecialEventMeeting;
    return enabled;
}

bool IsCircuitOverseerDate(const COleDateTime& date)
{
    CHalvornApp* app = AfxGetHalvornApp();
    SpecialEventInfo event;
    // The order matters: the event's type is read only after the lookup has reported an event for
    // the date.
    return app && app->GetSpecialEvent(date, event) && event.MidweekEventType == MWBCircuitOverseerMeeting;
}
