// A new rota's starting values from the profile and the publishers database.
#include "rota/editor/core/NewScheduleDefaults.h"

#include "rota/editor/core/RotaTestSupport.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"
#include "support/TestDates.h"
#include "toolslib/ToolsLibrary.h"

#include <gtest/gtest.h>

using rota_test::Texts;
using test_support::Day;

namespace {

// Loads the defaults from a library with one publisher and one local congregation, then builds a
// short schedule from them. The library counts Wednesday as 3 and Saturday as 6 while the rota
// holds the same days as 4 and 7, so a day copied without adding one would put each meeting a day
// early.
TEST(NewScheduleDefaults, SaturdayMeetingsOfTheLocalCongregationGetTheirRows)
{
    ServicesTestEnvironment env;
    QTemporaryDir dir;
    auto library = std::make_shared<ToolsLib::CToolsLibrary>();
    library->SetLogFile(CString(dir.path() + QStringLiteral("/tl.log")));
    ASSERT_EQ(library->OpenPublisherDatabase(CString(dir.path() + QStringLiteral("/pub.XML"))), S_OK);
    ASSERT_EQ(library->OpenCongregationDatabase(CString(dir.path() + QStringLiteral("/cong.XML"))), S_OK);
    bool added = false;
    ASSERT_EQ(library->AddPublisher(CString(u"Al"), CString(), 0, 0, 0, false, true, true, &added), S_OK);
    ToolsLib::PublisherPtr al;
    bool found = false;
    ASSERT_EQ(library->FindPublisher(CString(u"Al"), al, &found), S_OK);
    al->SetAssignment(256, true);
    IToolsLibraryPtr ptr = library;
    ToolsLib::CongregationPtr home;
    ASSERT_TRUE(ToolsAddCongregation(ptr, CString(u"Home"), home));
    home->SetLocal(true);
    home->SetMidweekMeetingDay(3);  // Wednesday
    home->SetWeekendMeetingDay(6);  // Saturday
    env.App().m_pToolsLibrary = library;
    // Written before the defaults are loaded, because m_bShowNotes is taken from the profile at
    // that moment. It also leaves the schedule built below without a notes row.
    env.App().WriteProfileInt(env.App().GetScheduleTypeSection(CString(u"Options")), u"ShowNotes", 0);

    CDutyRota rota;
    LoadNewScheduleDefaults(rota, {u"<NONE>", u"All (Separate Pages)", u"Selected (Separate Pages)", u"Notes"});
    EXPECT_EQ(rota.m_nMidweekMeetingDay, 4);
    EXPECT_EQ(rota.m_nWeekendMeetingDay, 7);
    EXPECT_EQ(rota.m_arrSoundNames, Texts({u"Al"}));
    // The cleaning list is the library's, so Auto Assign has names for the cleaning cells.
    CStringArray cleaning;
    ASSERT_EQ(library->GetCleaningNames(cleaning), S_OK);
    ASSERT_EQ(cleaning.GetSize(), 1);
    EXPECT_EQ(rota.m_arrCleaningNames, Texts({u"Al"}));
    // The first three texts open the list and the publisher follows; the fourth text, Notes, is
    // not a highlight entry.
    EXPECT_EQ(rota.m_arrHighlightItems,
              Texts({u"<NONE>", u"All (Separate Pages)", u"Selected (Separate Pages)", u"Al"}));
    EXPECT_EQ(rota.m_arrHeadings.size(), 19u);
    EXPECT_FALSE(rota.m_bShowNotes);

    rota.m_dtStart = Day(2025, 1, 1);
    rota.m_dtEnd = Day(2025, 1, 12);
    rota.BuildNewSchedule();
    // The heading row plus four meetings: 1, 4, 8 and 11 January. The 12th is a Sunday and adds no
    // row.
    ASSERT_EQ(rota.GetRowCount(), 5);
    EXPECT_EQ(rota.GetRowDateKey(2), 20250104);
    EXPECT_EQ(rota.GetRowKind(2), RowWeekendMeeting);
    EXPECT_EQ(rota.GetItemText(0, 1), u"Sound 1");
    // Drops the application's reference, so that the remaining ones are locals, which are
    // destroyed before dir removes the folder with the library's files.
    env.App().m_pToolsLibrary.reset();
}

}  // namespace
