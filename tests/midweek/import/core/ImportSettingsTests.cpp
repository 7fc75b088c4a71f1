/*
 * Checks how the import choices survive storage: the link grid as a byte vector, the grid turned
 * into assignment links, and the whole set of choices written to the profile and read back. The
 * grid tests share one name list whose order decides the stored numbers. The profile test saves
 * and loads in stages, so its steps build on each other.
 */
#include "midweek/import/core/ImportSettings.h"

#include "services/Helpers.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

namespace import_settings_test {

// A stored link is a position in this list, so a new order changes the expected bytes.
const std::vector<CString> kNames{CString(u"Sound 1"), CString(u"Sound 2"), CString(u"Stage")};

TEST(ImportChoices, LinkGridStateRoundTripsAndRejectsOtherSizes)
{
    const std::vector<LinkRowState> rows{{2, CString(u"sound 2")}, {1, CString()}, {2, CString(u"Gone")}};
    // Two bytes a row, image then name index: "sound 2" finds entry 1 whatever its case, while the
    // empty name and the unlisted "Gone" both become 255.
    const std::vector<BYTE> bytes = EncodeLinkGridState(rows, kNames);
    EXPECT_EQ(bytes, (std::vector<BYTE>{2, 1, 1, 255, 2, 255}));

    std::vector<LinkRowState> restored(3, LinkRowState{2, CString(u"keep")});
    ASSERT_TRUE(DecodeLinkGridState(bytes, kNames, restored));
    EXPECT_EQ(restored[0], (LinkRowState{2, CString(u"Sound 2")}));
    EXPECT_EQ(restored[1], (LinkRowState{1, CString(u"keep")}));  // 255: the link stays as it was
    EXPECT_EQ(restored[2].image, 2);

    std::vector<LinkRowState> defaults(2);
    EXPECT_FALSE(DecodeLinkGridState(bytes, kNames, defaults));  // three rows' worth for two rows
    EXPECT_EQ(defaults, std::vector<LinkRowState>(2));
}

TEST(ImportChoices, OnlyIncludedRowsWithAKnownLinkBecomeLinks)
{
    const std::vector<DutyColumnRef> columns{{125, CString(), 1, IndexTypeFixed},
                                             {126, CString(), 2, IndexTypeFixed},
                                             {0, CString(u"Stage"), 4, IndexTypeCustom}};
    // Image 2 marks an included row. Row 0 finds Stage at columns[2], row 3 finds Sound 1 at
    // columns[0]; row 1 is not included and row 2 names no link.
    const std::vector<LinkRowState> rows{{2, CString(u"STAGE")}, {1, CString(u"Sound 1")}, {2, CString()},
                                         {2, CString(u"Sound 1")}};
    EXPECT_EQ(CollectLinkGrid(rows, columns, kNames),
              (std::vector<AssignmentLink>{{0, 4, IndexTypeCustom}, {3, 1, IndexTypeFixed}}));
}

TEST(ImportChoices, TheDutyRotaNeverOverwritesTheMidweekEditorsChoices)
{
    ServicesTestEnvironment env;
    // Nothing stored yet: the defaults.
    ImportChoices first = LoadImportSettings();
    EXPECT_EQ(first.mode, kImportMeetingEditor);
    EXPECT_TRUE(first.midweekRoles.empty());

    ImportChoices midweek;
    midweek.mode = kImportCsv;
    midweek.midweekRoles.assign(14, false);
    midweek.midweekRoles[3] = true;
    midweek.weekendRoles.assign(14, true);
    midweek.midweekLinks = std::vector<BYTE>(16, 2);
    SaveImportSettings(midweek, true);

    ImportChoices rota;
    rota.mode = kImportAssignmentsEditor;
    // With false, the save leaves the stored mode, roles and links alone.
    SaveImportSettings(rota, false);

    const ImportChoices loaded = LoadImportSettings();
    EXPECT_EQ(loaded.mode, kImportCsv);
    EXPECT_EQ(loaded.midweekRoles, midweek.midweekRoles);
    EXPECT_EQ(loaded.weekendRoles, midweek.weekendRoles);
    EXPECT_EQ(loaded.midweekLinks, midweek.midweekLinks);
    EXPECT_TRUE(loaded.weekendLinks.empty());

    // Stored values of the wrong length or range read as the defaults.
    WriteProfileBinaryVector(u"RORORavovu", u"ImportHistory_MWB_Midweek", std::vector<BYTE>(13, 1));
    env.App().WriteProfileInt(u"RORORavovu", u"ImportHistory_Mode", 9);
    const ImportChoices damaged = LoadImportSettings();
    EXPECT_TRUE(damaged.midweekRoles.empty());
    EXPECT_EQ(damaged.mode, kImportMeetingEditor);
}

}  // namespace import_settings_test
