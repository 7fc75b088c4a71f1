/*
 * Decides the weekend editor's behaviour from plain values and control ids, without touching a
 * window. The results depend on the arguments and on constant tables alone. For the theme list the
 * work goes both ways: items are built from the known titles, and the selection or typed text is
 * turned back into a talk number and theme that must agree, where number 0 marks a theme without a
 * number.
 */
#include "weekend/core/WeekendMeetingRules.h"

#include "weekend/core/WeekendRoleHistory.h"

namespace {

constexpr int kPaneImportTalk = 1282;
constexpr int kPaneHistoryGrid = 34504;
constexpr int kPaneAwayTalksGrid = 6462;
constexpr int kPaneWatchtowerTheme = 34336;
constexpr int kPaneServiceTalkTheme = 1165;

}  // namespace

WeekendControlStates ComputeWeekendControlStates(const WeekendControlInputs& inputs)
{
    WeekendControlStates states;
    states.CircuitOverseerGroup = inputs.CircuitOverseerWeek;
    states.ImportCongregationsCommand = inputs.SiblingTalksAvailable;
    // The status is tested before the comparison, so an invalid date is never compared. A meeting
    // at exactly Now no longer counts as ahead.
    states.ImportButton = inputs.SiblingTalksAvailable && inputs.MeetingDate.GetStatus() == COleDateTime::valid
                          && inputs.MeetingDate > inputs.Now;
    states.PreviousWeek = inputs.PreviousWeekAvailable;
    states.NextWeek = inputs.NextWeekAvailable;
    states.CopyFromMidweek = inputs.HasMidweekMeeting;
    states.OpeningPrayer = !inputs.LinkChairmanPrayer;
    states.MeetingTime = inputs.OverrideTime;
    states.AwayTalkEditDelete = inputs.AwayTalksFocusRow >= 1;
    return states;
}

const std::array<WeekendBrotherList, 10>& WeekendBrotherLists()
{
    // Lists 191 and 2142 share the flag 0x8000000, so both offer the holders of the same
    // assignment.
    static const std::array<WeekendBrotherList, 10> lists{{
        {2141, 0x2000},
        {192, 0x4000},
        {244, 0x200000},
        {1347, 0x800000},
        {191, 0x8000000},
        {2140, 0x1000000},
        {2139, 0x2000000},
        {1346, 0x4000000},
        {1349, 0x10000000},
        {2142, 0x8000000},
    }};
    return lists;
}

// Focus and commands have opposite defaults: a focused edit field other than the two theme fields
// leaves the pane alone, while a command clears it unless it is one of the exceptions. The away
// speaker is treated like a control without a role, so focusing that combo box clears the pane.
WeekendPaneRule WeekendPaneRuleFor(int controlId, bool focus, bool isCombo)
{
    WeekendPaneRule rule;
    const int role = WeekendRoleOfControl(controlId);
    if (focus) {
        if (isCombo) {
            if (role == kWeekendRoleCongregation || role == kWeekendRoleSpeaker) {
                rule.Action = WeekendPaneAction::ShowTalkHistory;
                rule.Role = role;
            } else if (role >= 0 && role != kWeekendRoleAwaySpeaker) {
                rule.Action = WeekendPaneAction::ShowRole;
                rule.Role = role;
            } else {
                rule.Action = WeekendPaneAction::Clear;
            }
        } else if (controlId == kPaneWatchtowerTheme || controlId == kPaneServiceTalkTheme) {
            rule.Action = WeekendPaneAction::Clear;
        }
        return rule;
    }
    if (controlId == kPaneAwayTalksGrid) {
        // The only case that keeps the away selection; clearing it would undo the row picked in
        // this very grid.
        rule.ClearAwaySelection = false;
        return rule;
    }
    if ((role >= 0 && role != kWeekendRoleAwaySpeaker) || controlId == kPaneImportTalk
        || controlId == kPaneHistoryGrid)
        return rule;
    rule.Action = WeekendPaneAction::Clear;
    return rule;
}

CString FormatThemeListItem(int number, const CString& theme)
{
    CString text;
    text.Format(u"%03ld \u2014 %s", static_cast<long>(number), theme.GetString());
    return text;
}

std::vector<ThemeListItem> BuildThemeListItems(const PublicTalkTitles& titles, const std::map<int, bool>& speakerTalks,
                                               int category, const std::function<bool(int)>& isExcluded)
{
    std::vector<ThemeListItem> items;
    // Category 11 lets through even a talk the titles do not know, with an empty theme. With
    // speaker talks 5 and 40, titles 1, 5 and 9 and nothing excluded, it gives 5, 40, 1, 9.
    const auto add = [&](int number) {
        const auto found = titles.find(number);
        if (category != 11 && (found == titles.end() || found->second.CategoryIndex != category))
            return;
        if (isExcluded && isExcluded(number))
            return;
        items.push_back({number, FormatThemeListItem(number, found == titles.end() ? CString() : found->second.Theme)});
    };
    for (const auto& [number, favourite] : speakerTalks)
        add(number);
    for (const auto& [number, title] : titles) {
        if (speakerTalks.count(number) == 0)
            add(number);
    }
    return items;
}

void ResolveTalkNumber(PublicTalkInfo& record, const PublicTalkTitles& titles)
{
    if (record.PublicTalkNumber != 0 || record.PublicTalkTheme.IsEmpty())
        return;
    // The titles run in ascending order, so of two talks with the same theme the lower number
    // wins; without a match the number stays 0.
    for (const auto& [number, title] : titles) {
        if (title.Theme.CollateNoCase(record.PublicTalkTheme) == 0) {
            record.PublicTalkNumber = number;
            return;
        }
    }
}

void ReadTalkFromThemeList(PublicTalkInfo& record, int selectedNumber, const CString& typedText,
                           const PublicTalkTitles& titles)
{
    if (selectedNumber <= 0) {
        record.PublicTalkNumber = 0;
        record.PublicTalkTheme = typedText;
        return;
    }
    record.PublicTalkNumber = selectedNumber;
    const auto found = titles.find(selectedNumber);
    // A number missing from the titles empties the theme, because the old one would belong to
    // another talk.
    record.PublicTalkTheme = found == titles.end() ? CString() : found->second.Theme;
}
