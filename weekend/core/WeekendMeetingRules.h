#pragma once
// The weekend editor's rules that need no window: which controls are enabled, which publishers
// each brother list offers, what a focus change does to the history pane, and how the theme list
// and the record's talk number and theme stay in line.
#include "databases/core/PublicTalkTitles.h"
#include "midweek/data/PublicTalkInfo.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

struct WeekendControlInputs
{
    bool CircuitOverseerWeek = false;
    bool HasMidweekMeeting = true;
    bool PreviousWeekAvailable = false;
    bool NextWeekAvailable = false;
    bool LinkChairmanPrayer = false;
    bool OverrideTime = false;
    // The other talks program and its database are there.
    bool SiblingTalksAvailable = false;
    COleDateTime MeetingDate;
    COleDateTime Now;
    // The focused row of the away-talks grid (0 = heading or none).
    int AwayTalksFocusRow = 0;
};

struct WeekendControlStates
{
    bool CircuitOverseerGroup = false;
    bool ImportButton = false;
    bool ImportCongregationsCommand = false;
    bool PreviousWeek = false;
    bool NextWeek = false;
    bool CopyFromMidweek = false;
    bool OpeningPrayer = true;  // the list and its swap button
    bool MeetingTime = false;
    bool AwayTalkEditDelete = false;
};

WeekendControlStates ComputeWeekendControlStates(const WeekendControlInputs& inputs);

// The ten brother lists in the order they are filled, with the assignment whose holders each offers.
struct WeekendBrotherList
{
    int ControlId;
    int AssignmentFlag;
};
const std::array<WeekendBrotherList, 10>& WeekendBrotherLists();

// What a control getting the focus, or a command, does to the history pane.
enum class WeekendPaneAction { Nothing, ShowRole, ShowTalkHistory, Clear };
struct WeekendPaneRule
{
    WeekendPaneAction Action = WeekendPaneAction::Nothing;
    int Role = -1;
    // Whether the away-talks grid's selection is cleared first.
    bool ClearAwaySelection = true;
};
// focus: the control got the focus (a combo box when isCombo, else an edit); otherwise a click,
// selection change or edit update of the control or command.
WeekendPaneRule WeekendPaneRuleFor(int controlId, bool focus, bool isCombo);

// "%03ld — %s": the theme list's text of a talk.
CString FormatThemeListItem(int number, const CString& theme);

// The theme list: the speaker's talks first, then the other talks, each ascending; with a category
// (not 11) only the talks of it that the titles know; excluded talks left out. Number and theme.
struct ThemeListItem
{
    int Number = 0;
    CString Text;
};
std::vector<ThemeListItem> BuildThemeListItems(const PublicTalkTitles& titles, const std::map<int, bool>& speakerTalks,
                                               int category, const std::function<bool(int)>& isExcluded);

// A record without a talk number whose theme matches a title (ignoring case) gets its number.
void ResolveTalkNumber(PublicTalkInfo& record, const PublicTalkTitles& titles);
// What the theme list holds back into the record: a selected talk (number and its title), or a
// typed theme with number 0.
void ReadTalkFromThemeList(PublicTalkInfo& record, int selectedNumber, const CString& typedText,
                           const PublicTalkTitles& titles);
