// The midweek editor's special-event commands: setting an event on a week stores it in the database,
// and the details dialogs write through to the database event of the week.
#include "databases/SpecialEventDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "services/HalvornApp.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "ui/UiTestSupport.h"

#include "support/TestDates.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>

using test_support::Day;

namespace midweek_special_events_test {

class MidweekEditorSpecialEvents : public ::testing::Test, protected editor_test::EditorOwner
{
protected:
    MidweekEditorSpecialEvents()
    {
        m_app.OpenProgramProfile();
        m_app.m_saveSpecialEventsDatabase = [this] { ++m_saves; };
        CChristianLifeMinistryEditorDlg::SetSpecialEventsProvider([this] { return &m_app.m_mapSpecialEvents; });
    }
    ~MidweekEditorSpecialEvents() override
    {
        CloseEditors();
        CChristianLifeMinistryEditorDlg::SetSpecialEventsProvider(nullptr);
    }

    CHalvornApp m_app;
    ScriptedMessageBoxes m_boxes;
    int m_saves = 0;
};

TEST_F(MidweekEditorSpecialEvents, SetSpecialEventMarksTheWeekAndStoresTheEvent)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    editor.SelectWeek(1);
    WhenModalShown([](QWidget* modal) {
        auto* dlg = dynamic_cast<CSpecialEventDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->GetDlgItem(IDC_SE_MWB_EXCLUDE)->isEnabled());
        dlg->GetDlgItemAs<QComboBox>(IDC_SE_DESCRIPTION)->setEditText(QStringLiteral("Circuit Visit"));
        dlg->GetDlgItemAs<QRadioButton>(IDC_SE_MWB_CO)->click();
        dlg->OnCommand(IDOK);
    });
    m_boxes.answers = {IDNO};  // keep the week's programme
    editor.OnCommand(ID_MWE_SET_SPECIAL_EVENT);

    const CChristianLifeMinistryEntry* week = editor.GetSchedule().GetWeek(1);
    EXPECT_TRUE(week->SpecialEvent);
    EXPECT_EQ(week->SpecialEventTitle, CString(u"Circuit Visit"));
    ASSERT_EQ(m_app.m_mapSpecialEvents.size(), 1u);
    const SpecialEventInfo& event = m_app.m_mapSpecialEvents.begin()->second;
    EXPECT_EQ(event.MidweekEventType, MWBCircuitOverseerMeeting);
    EXPECT_EQ(event.EventDate.GetHour(), 0);
    EXPECT_EQ(m_app.m_mapSpecialEvents.begin()->first, SpecialEventKey(event.EventDate));
    EXPECT_GE(event.EventDate, Day(2025, 1, 13));
    EXPECT_LT(event.EventDate, Day(2025, 1, 20));
    EXPECT_EQ(m_saves, 1);
}

// Removing the event saves the database as setting it does, so it stays removed after a restart.
TEST_F(MidweekEditorSpecialEvents, RemoveSpecialEventSavesTheDatabase)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    editor.SelectWeek(1);
    WhenModalShown([](QWidget* modal) {
        auto* dlg = dynamic_cast<CSpecialEventDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        dlg->GetDlgItemAs<QComboBox>(IDC_SE_DESCRIPTION)->setEditText(QStringLiteral("Circuit Visit"));
        dlg->GetDlgItemAs<QRadioButton>(IDC_SE_MWB_CO)->click();
        dlg->OnCommand(IDOK);
    });
    m_boxes.answers = {IDNO};
    editor.OnCommand(ID_MWE_SET_SPECIAL_EVENT);
    ASSERT_EQ(m_app.m_mapSpecialEvents.size(), 1u);
    ASSERT_EQ(m_saves, 1);

    m_boxes.answers = {IDNO};  // keep the programme, drop only the event
    editor.OnCommand(ID_MWE_REMOVE_SPECIAL_EVENT);
    EXPECT_FALSE(editor.GetSchedule().GetWeek(1)->SpecialEvent);
    EXPECT_TRUE(m_app.m_mapSpecialEvents.empty());
    EXPECT_EQ(m_saves, 2);
    // A week without an event of the database: nothing is removed and nothing saved.
    editor.SelectWeek(0);
    editor.OnCommand(ID_MWE_REMOVE_SPECIAL_EVENT);
    EXPECT_EQ(m_saves, 2);
}

TEST_F(MidweekEditorSpecialEvents, MemorialDetailsReachTheDatabaseEvent)
{
    SpecialEventInfo& memorial = m_app.m_mapSpecialEvents[u"2025-04-12"];
    memorial.EventDate = Day(2025, 4, 12);
    memorial.Description = u"Memorial";
    memorial.MidweekEventType = MWBMemorial;
    memorial.Start = memorial.End = memorial.EventDate;
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 4, 7), Day(2025, 4, 13));
    editor.SelectWeek(0);
    ASSERT_TRUE(editor.GetSchedule().GetWeek(0)->Memorial);

    WhenModalShown([](QWidget* modal) {
        auto* dlg = static_cast<DarkModeTools::CDarkModeDialogEx*>(modal);
        dlg->SetDlgItemText(IDC_SEMEM_SPEAKER, u"Visiting Speaker");
        dlg->OnCommand(IDOK);
    });
    editor.OnCommand(ID_MWE_MEMORIAL_INFO);
    EXPECT_EQ(editor.GetSchedule().GetWeek(0)->MemorialInfo.Speaker, CString(u"Visiting Speaker"));
    EXPECT_EQ(m_app.m_mapSpecialEvents.at(u"2025-04-12").MemorialInfo.Speaker, CString(u"Visiting Speaker"));
    EXPECT_EQ(m_saves, 1);
}

} // namespace midweek_special_events_test
