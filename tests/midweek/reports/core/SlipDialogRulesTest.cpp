// What "Select Slips" lets the user tick for a week, its three-state class toggles, and the
// publisher list and quick selections of "Personal Copies".
#include "midweek/reports/core/SlipDialogRules.h"
#include "midweek/reports/core/SlipSettings.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "tests/midweek/reports/core/ReportTestSupport.h"

#include <gtest/gtest.h>

namespace slip_dialog_rules_test {

using namespace report_test;

// The same week is evaluated three times with a few switches moved in between, so each block
// builds on the one before. In the result, the first index is the class and the items count from
// 0: talk type 2, the video, is items[0][1].
TEST(SelectSlipsRules, WhatAWeekAndTheSettingsAllow)
{
    ServicesTestEnvironment env;
    auto week = MakeWeek(0);
    week->AuxClass1 = false;
    week->AuxClass2 = false;
    // The loop variable must be a reference, or the week's own flags would stay unchanged.
    for (bool& included : week->StudentItemIncluded)
        included = true;
    week->StudentTalkTypes.SetAt(1, CString(u"Initial Call"));
    week->StudentTalkTypes.SetAt(2, LoadText(518));  // a video: no slip, no box
    week->StudentTalkTypes.SetAt(3, CString(u"Return Visit"));
    week->StudentTalkTypes.SetAt(4, CString(u"Talk"));
    week->CircuitVisit = false;
    CChristianLifeMinistryEditorSettings settings;
    settings.m_bIncludeCBSReader = true;

    SelectSlipsEnabled on = GetSelectSlipsEnabled(*week, settings);
    EXPECT_TRUE(on.toggle[0] && on.bibleReading[0]);
    EXPECT_FALSE(on.toggle[1] || on.bibleReading[1] || on.toggle[2]) << "one class in use";
    EXPECT_TRUE(on.items[0][0] && on.items[0][2] && on.items[0][3]);
    EXPECT_FALSE(on.items[0][1]) << "the video item";
    EXPECT_TRUE(on.other && on.reader);
    EXPECT_FALSE(on.openingPrayer || on.closingPrayer);

    // Only the third class is switched on, the second stays off in the week, yet the toggles of
    // both are expected: using class 3 brings class 2 with it.
    week->AuxClass2 = true;
    week->CircuitVisit = true;
    on = GetSelectSlipsEnabled(*week, settings);
    EXPECT_TRUE(on.toggle[1] && on.toggle[2] && on.items[2][3]);
    // The reader setting is still on, but the visit overrides it. With no reader and no prayer
    // slip left, the group switch "other" goes off too.
    EXPECT_FALSE(on.reader || on.other) << "no reader slip in the circuit overseer's week";

    settings.m_bIncludeStudents = false;
    settings.m_bIncludeOpeningPrayer = true;
    // Without student slips nothing in the three classes can be ticked, although the week still
    // uses them. The opening prayer alone is enough to bring "other" back.
    on = GetSelectSlipsEnabled(*week, settings);
    for (int c = 0; c < 3; ++c) {
        EXPECT_FALSE(on.toggle[c] || on.bibleReading[c]);
        for (bool item : on.items[c])
            EXPECT_FALSE(item);
    }
    EXPECT_TRUE(on.other && on.openingPrayer);
}

TEST(SelectSlipsRules, ClassToggles)
{
    // These arrays cover items 1 to 4 only. The Bible reading has no entry because it cannot be
    // disabled here, and the rules get a bare pointer, so four values must be there.
    const bool allItems[4] = {true, true, true, true};
    const bool videoSecond[4] = {true, false, true, true};
    struct Case
    {
        std::array<int, 5> entries;  // Bible reading, items 1-4 of class 2
        const bool* enabled;
        UINT state;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, allItems, SlipToggleUnchecked},
        {{1, 1, 1, 1, 1}, allItems, SlipToggleChecked},
        {{1, 1, 0, 1, 1}, allItems, SlipToggleIndeterminate},
        {{1, 1, 0, 1, 1}, videoSecond, SlipToggleChecked},  // a disabled item is ignored
        {{0, 1, 1, 1, 1}, allItems, SlipToggleIndeterminate},
        {{0, 0, 1, 0, 0}, videoSecond, SlipToggleIndeterminate},  // a stale tick still counts as something
    };
    // The state is compared with what could be ticked. With 1,1,0,1,1 the missing item 2 gives
    // indeterminate when it is enabled, but checked when it is a video, as the four remaining
    // entries are all set.
    for (const Case& c : cases) {
        SlipSelection selection{};
        for (int item = 0; item <= 4; ++item)
            selection[SlipSelectionEntry(1, item)] = c.entries[item];
        EXPECT_EQ(GetClassToggleState(selection, 1, c.enabled), c.state);
    }

    SlipSelection selection{};
    selection[SlipSelectionEntry(0, 0)] = 1;  // another class stays as it is
    selection[SlipSelectionEntry(1, 2)] = 1;
    // Indeterminate is a state to show and not an order, so applying it must leave even the stale
    // tick on the disabled item.
    ApplyClassToggle(selection, 1, SlipToggleIndeterminate, videoSecond);
    EXPECT_EQ(selection[SlipSelectionEntry(1, 2)], 1) << "indeterminate changes nothing";
    ApplyClassToggle(selection, 1, SlipToggleChecked, videoSecond);
    // Class 1 occupies entries 6 to 10, Bible reading first. Entry 8 is the video: checking the
    // class does not merely skip it but clears the tick it had before.
    EXPECT_EQ((std::array<int, 5>{selection[6], selection[7], selection[8], selection[9], selection[10]}),
              (std::array<int, 5>{1, 1, 0, 1, 1}));
    EXPECT_EQ(GetClassToggleState(selection, 1, videoSecond), SlipToggleChecked);
    // Unchecking has to leave no tick behind in the class, as a single one, even on a disabled
    // item, would read as indeterminate.
    ApplyClassToggle(selection, 1, SlipToggleUnchecked, videoSecond);
    EXPECT_EQ(GetClassToggleState(selection, 1, videoSecond), SlipToggleUnchecked);
    EXPECT_EQ(selection[SlipSelectionEntry(0, 0)], 1);
}

TEST(PersonalCopiesRules, ListAndQuickSelections)
{
    // The map is keyed by name, and the records are added out of alphabetical order so that the
    // sorted result below means something.
    PublisherSummaryMap publishers;
    const auto add = [&publishers](const char16_t* name, int gender, int appointment) {
        PublisherSummary record;
        record.m_strName = CString(name);
        record.m_nGender = gender;
        record.m_nAppointedAs = appointment;
        publishers[record.m_strName] = record;
    };
    add(u"Zed Elder", 0, 2);
    add(u"Adam Servant", 0, 1);
    add(u"Bob Publisher", 0, 0);
    add(u"Carla Sister", 1, 0);
    // "Visitor" has an assignment but no publisher record, so the name must not turn up in the
    // list: the assignments narrow down the publishers and add nobody.
    const std::set<CString> assigned = {CString(u"Zed Elder"), CString(u"Carla Sister"), CString(u"Visitor")};

    // The display value filters by gender: 0 lists everyone, 1 those with gender 0 and 2 those
    // with gender 1. Both filters apply together, so limiting to assigned names with display 2
    // leaves Carla alone.
    const auto names = [&](bool limit, int display) {
        std::vector<QString> out;
        for (const CString& name : FilterPersonalCopyNames(publishers, assigned, limit, display))
            out.push_back(name.ToQString());
        return out;
    };
    EXPECT_EQ(names(false, 0), (std::vector<QString>{"Adam Servant", "Bob Publisher", "Carla Sister", "Zed Elder"}));
    EXPECT_EQ(names(true, 0), (std::vector<QString>{"Carla Sister", "Zed Elder"})) << "only those with assignments";
    EXPECT_EQ(names(false, 1), (std::vector<QString>{"Adam Servant", "Bob Publisher", "Zed Elder"}));
    EXPECT_EQ(names(true, 2), (std::vector<QString>{"Carla Sister"}));

    // 0 everyone, 1 elders, 2 ministerial servants, 3 all appointed; appointment 0 none, 1 MS, 2 elder.
    const bool expected[4][3] = {{true, true, true}, {false, false, true}, {false, true, false}, {false, true, true}};
    // Rows of the table are the quick selections and columns the appointments, so all twelve pairs
    // are checked.
    for (int select = 0; select < 4; ++select)
        for (int appointment = 0; appointment < 3; ++appointment)
            EXPECT_EQ(IsSelectedByGroup(select, appointment), expected[select][appointment]) << select << appointment;
    // A selection outside the table matches nobody, not even an elder.
    EXPECT_FALSE(IsSelectedByGroup(5, 2));

    // The second argument holds the appointments of the names now chosen, and 4 stands for a
    // custom choice. A single name turns the group into custom even when it belongs to the group.
    EXPECT_EQ(AdjustPersonalCopiesSelect(1, {2}), 4) << "one name by hand is a custom choice";
    EXPECT_EQ(AdjustPersonalCopiesSelect(1, {2, 2}), 1) << "only elders keeps Elders";
    EXPECT_EQ(AdjustPersonalCopiesSelect(1, {2, 1}), 4);
    EXPECT_EQ(AdjustPersonalCopiesSelect(3, {2, 1}), 3);
    // A publisher without appointment does not fit "all appointed", so the choice becomes custom,
    // whereas "everyone" accepts any mix.
    EXPECT_EQ(AdjustPersonalCopiesSelect(3, {1, 0}), 4);
    EXPECT_EQ(AdjustPersonalCopiesSelect(0, {0, 1}), 0);
    // An empty list of names leaves the quick selection as it was.
    EXPECT_EQ(AdjustPersonalCopiesSelect(2, {}), 2);
}

}  // namespace slip_dialog_rules_test
