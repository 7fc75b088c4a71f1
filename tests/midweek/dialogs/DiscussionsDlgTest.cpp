// The discussion-with-video dialog offscreen: the names offered, the enabling, the grid per class
// and for the full history, a row's name going into the focused combo, the lookup, OK and Cancel.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/ChristianLifeMinistryDiscussionsDlg.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/GridCtrl.h"
#include "ui/TabCtrlComplex.h"
#include "ui/UiTestSupport.h"

#include "tests/ui/LookChecks.h"
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include "support/TestDates.h"

using test_support::Day;

namespace discussions_dlg_test {

// The fixture builds one week and a publisher database of three names, and the tests open the
// dialog over that same week through Open. The dialog gets the week by pointer, so what OK writes
// shows up in m_week and a Cancel is proved by m_week still holding its old names.
class DiscussionsDlgTest : public ::testing::Test
{
protected:
    DiscussionsDlgTest()
    {
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->OpenPublisherDatabase(CString(m_env.Root() + QStringLiteral("/publishers.xml")));
        m_env.App().m_pToolsLibrary = tools;
        // The names come in neither alphabetical order nor one letter case. The combo must list
        // "anna berg" first, which holds only if the sort ignores case; by character code the
        // lower-case "a" would come after "P" and "Z".
        for (const char16_t* name : {u"Paul Roth", u"anna berg", u"Zeno Alt"}) {
            bool added = false;
            tools->AddPublisher(CString(name), CString(), 0, 1, 1, false, true, false, &added);
            ToolsLib::PublisherPtr p;
            bool found = false;
            tools->FindPublisher(CString(name), p, &found);
            // The flag is set on the record that FindPublisher hands back, so the lookup has to
            // follow AddPublisher for the same name.
            p->SetAssignment(0x8000, true);
        }
        COleDateTime monday = Day(2024, 3, 4);
        m_week.InitialiseWeek(monday, monday, monday, true);
        // The first teaching part and auxiliary classroom 1 are on and the second teaching part is
        // off, which gives the enabled pattern of combos 0 and 1 checked later.
        m_week.TeachingIncluded = true;
        m_week.Teaching2Included = false;
        m_week.AuxClass1 = true;
        m_week.TeachingNames.SetAt(0, CString(u"Old Main"));
        // This name belongs to a part that is switched off. It is here to show that OK does not
        // blank a name whose combo is disabled.
        m_week.Teaching2Names.SetAt(1, CString(u"Kept Aux"));
    }

    // The week and the history go in before Create, and the lookup hook is set by then too.
    // ASSERT_TRUE returns from its own function, which is why this helper returns void.
    void Open(CChristianLifeMinistryDiscussionsDlg& dlg)
    {
        dlg.SetWeek(&m_week);
        // Measured from the week of 4 March 2024, Paul has three earlier parts in class 0 and one
        // later part in class 1, anna has one earlier part in class 1, and Zeno has one later
        // part.
        dlg.AddHistoryEntry(CString(u"Paul Roth"), 0, Day(2023, 9, 4));
        dlg.AddHistoryEntry(CString(u"Paul Roth"), 0, Day(2023, 1, 2));
        dlg.AddHistoryEntry(CString(u"Paul Roth"), 0, Day(2023, 5, 1));
        dlg.AddHistoryEntry(CString(u"Paul Roth"), 1, Day(2024, 4, 1));
        dlg.AddHistoryEntry(CString(u"anna berg"), 1, Day(2023, 2, 6));
        dlg.AddHistoryEntry(CString(u"Zeno Alt"), 0, Day(2024, 5, 6));
        // The hook records the request instead of showing a window. It captures the fixture, which
        // outlives the dialogs because they are locals of the test bodies.
        dlg.m_showLookup = [this](const PickerRecord& record, const COleDateTime& reference) {
            m_lookup = record;
            m_lookupReference = reference;
        };
        ASSERT_TRUE(dlg.Create());
    }

    static QComboBox* Combo(CChristianLifeMinistryDiscussionsDlg& dlg, int n)
    {
        return dlg.GetDlgItemAs<QComboBox>(DiscussionComboId(n));
    }

    ServicesTestEnvironment m_env;
    CChristianLifeMinistryEntry m_week;
    // Stays empty until the hook runs, so an empty HistoryUpTo tells the test that no lookup was
    // opened.
    PickerRecord m_lookup;
    COleDateTime m_lookupReference;
};

TEST_F(DiscussionsDlgTest, GridFollowsTheFocusedClassAndRowsFillTheCombo)
{
    CChristianLifeMinistryDiscussionsDlg dlg;
    Open(dlg);
    EXPECT_EQ(Combo(dlg, 0)->count(), 3);
    EXPECT_EQ(Combo(dlg, 0)->itemText(0), QStringLiteral("anna berg"));
    EXPECT_EQ(Combo(dlg, 0)->currentText(), QStringLiteral("Old Main"));
    const bool enabled[6] = {true, true, false, false, false, false};
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(Combo(dlg, n)->isEnabled(), enabled[n]) << n;
    }

    // Full history first: every class.
    CGridCtrl* grid = dlg.GetGrid();
    EXPECT_EQ(dlg.GetTabs()->currentIndex(), 1);
    // The header row plus one row for each of the three names.
    ASSERT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(grid->GetItemText(1, 2), CString(u"anna berg [1]"));
    // The figure counts parts up to the week: January, May and September 2023 make 3, and the part
    // of 1 April 2024 is left out but turns the Lookup cell bold.
    EXPECT_EQ(grid->GetItemText(2, 2), CString(u"Paul Roth [3]"));
    EXPECT_EQ(grid->GetItemText(2, 1), CString(u"Main Hall"));
    EXPECT_TRUE(grid->GetModel()->GetCell(2, 3)->bold);
    EXPECT_EQ(grid->GetModel()->GetItemImage(2, 3), 2) << "a later part: the eye with the plus";
    EXPECT_EQ(grid->GetModel()->GetItemImage(1, 3), 1);
    EXPECT_EQ(grid->GetItemText(2, 3), CString(u"Lookup"));
    EXPECT_TRUE(grid->GetItemText(3, 0).IsEmpty()) << "Zeno has only a later part";

    // The class view of auxiliary classroom 1.
    dlg.SetCurrentAssignment(1);
    // Classroom 1 was made current just before, so leaving the full history shows that class and
    // names the first tab after it.
    dlg.ShowFullHistory(false);
    EXPECT_EQ(dlg.GetTabs()->tabText(0), QStringLiteral("Aux Class 1"));
    // Zeno has no part in class 1 and drops out, leaving the header and two rows. Paul stays
    // without a figure, as his one part there is after the week.
    ASSERT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetItemText(1, 2), CString(u"anna berg [1]"));
    EXPECT_EQ(grid->GetItemText(2, 2), CString(u"Paul Roth"));

    dlg.ClickCell(1, 2);
    EXPECT_EQ(Combo(dlg, 1)->currentText(), QStringLiteral("anna berg"));
    EXPECT_TRUE(m_lookup.HistoryUpTo.empty()) << "only the Lookup column opens the lookup";
    dlg.ClickCell(2, 3);
    EXPECT_EQ(Combo(dlg, 1)->currentText(), QStringLiteral("Paul Roth"));
    // The lookup gets Paul's parts from both classes, 3 + 1 = 4, although the grid is showing one
    // class.
    EXPECT_EQ(m_lookup.HistoryUpTo.size(), 4u);
    EXPECT_TRUE(m_lookupReference == m_week.WeekDate);

    dlg.OnCommand(IDOK);
    EXPECT_EQ(dlg.GetModalResult(), IDOK);
    EXPECT_EQ(m_week.TeachingNames.GetAt(0), CString(u"Old Main"));
    EXPECT_EQ(m_week.TeachingNames.GetAt(1), CString(u"Paul Roth"));
    EXPECT_EQ(m_week.Teaching2Names.GetAt(1), CString(u"Kept Aux")) << "disabled combos write back what they hold";
    dlg.DestroyWindow();
}

TEST_F(DiscussionsDlgTest, CancelChangesNothing)
{
    CChristianLifeMinistryDiscussionsDlg dlg;
    Open(dlg);
    // No assignment was chosen here, so the click in the opening view fills combo 0.
    dlg.ClickCell(1, 2);
    EXPECT_EQ(Combo(dlg, 0)->currentText(), QStringLiteral("anna berg"));
    dlg.OnCommand(IDCANCEL);
    EXPECT_EQ(dlg.GetModalResult(), IDCANCEL);
    // The combo already showed the new name, so this proves that the week is written on OK and not
    // on the click.
    EXPECT_EQ(m_week.TeachingNames.GetAt(0), CString(u"Old Main"));
    dlg.DestroyWindow();
}

TEST_F(DiscussionsDlgTest, Look)
{
    for (const bool dark : {false, true}) {
        ScopedUiLook look(dark);
        // Built anew in each pass, after the look is set, so that the dialog takes its colours
        // from the look under test.
        CChristianLifeMinistryDiscussionsDlg dlg;
        Open(dlg);
        dlg.show();
        QCoreApplication::processEvents();
        const QImage image = GrabImage(&dlg);
        EXPECT_TRUE(look_checks::PaintsLook(image, dark)) << look_checks::MeanLightness(image);
        const QStringList clipped = look_checks::ClippedTexts(&dlg);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
        image.save(QDir::temp().filePath(dark ? QStringLiteral("discussions-dark.png")
                                              : QStringLiteral("discussions-light.png")));
        dlg.DestroyWindow();
    }
}

}  // namespace discussions_dlg_test
