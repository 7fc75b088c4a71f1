// Choosing one congregation and choosing the congregations to export.
#include "databases/CongregationExportDlg.h"
#include "resources/dialogs/CongregationTemplates.h"
#include "services/ServicesTestSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "toolslib/ToolsObjects.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

namespace {

// The dialogs reach the library through the application's m_pToolsLibrary, so SetUp puts it there
// before a dialog is made. Fixture and application share the one object, and what Add puts in is
// what the dialogs list.
class CongregationListsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        tools->OpenCongregationDatabase(CString(env.Root() + QStringLiteral("/Congregations.xml")));
        library = tools;
        env.App().m_pToolsLibrary = library;
    }
    void Add(std::initializer_list<const char16_t*> names)
    {
        ToolsLib::CongregationPtr c;
        bool added = false;
        for (const char16_t* name : names)
            library->AddCongregation(CString(name), c, &added);
    }
    // Runs the choose dialog with a preset and OK.
    CString Choose(const char16_t* preset, QStringList* shown = nullptr)
    {
        CCongregationChooseDlg dialog;
        dialog.m_strCongregation = CString(preset);
        // Queued before DoModal, which blocks until the dialog closes. The action runs while it is
        // open, and its click on OK is what lets DoModal return.
        WhenModalShown([&](QWidget*) {
            auto* list = dialog.GetDlgItemAs<QListWidget>(IDC_CONGCHOOSE_LIST);
            if (shown)
                for (int i = 0; i < list->count(); ++i)
                    *shown << list->item(i)->text();
            dialog.GetDlgItemAs<QPushButton>(IDOK)->click();
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        return dialog.m_strCongregation;
    }

    ServicesTestEnvironment env;
    IToolsLibraryPtr library;
};

// The preset is compared without case: CED fits both Cedar and cedar Vale, and Cedar is taken
// because it sorts first.
TEST_F(CongregationListsTest, ChooseSortsByCollationAndPresetsTheFirstEntryThatBeginsWithTheName)
{
    Add({u"cedar Vale", u"Birch", u"Ash", u"Cedar"});
    QStringList shown;
    EXPECT_EQ(Choose(u"CED", &shown), CString(u"Cedar"));
    EXPECT_EQ(shown, (QStringList{"Ash", "Birch", "Cedar", "cedar Vale"})) << "case does not sort apart";
    EXPECT_EQ(Choose(u"Oak"), CString()) << "no entry begins with it: nothing chosen";
}

// OK still closes both dialogs when their lists are empty, and the preset Ash is not handed back
// as if it had been chosen.
TEST_F(CongregationListsTest, AnEmptyDatabaseGivesNothingToChooseOrExport)
{
    EXPECT_EQ(Choose(u"Ash"), CString());
    CCongregationExportDlg dialog;
    WhenModalShown([&](QWidget*) { dialog.GetDlgItemAs<QPushButton>(IDOK)->click(); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.m_vecChosen.empty());
}

TEST_F(CongregationListsTest, ExportGivesTheCheckedNamesInListOrder)
{
    Add({u"Elm", u"Ash", u"Birch"});
    CCongregationExportDlg dialog;
    WhenModalShown([&](QWidget*) {
        // The rows start checked. The loop after the click on the local button relies on that, as
        // it expects 1 for each of them.
        auto* list = dialog.GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_CONGEXPORT_LIST);
        dialog.GetDlgItemAs<QPushButton>(IDC_CONGEXPORT_LOCAL)->click();
        for (int i = 0; i < list->GetCount(); ++i)
            EXPECT_EQ(list->GetCheck(i), 1) << "no local congregation: the checks stay";
        dialog.GetDlgItemAs<QPushButton>(IDC_CONGEXPORT_UNCHECK_ALL)->click();
        // The rows are Ash, Birch, Elm. Elm is checked before Ash, yet the result comes back as
        // Ash, Elm: the order of the clicks has no effect.
        list->SetCheck(2, 1);
        list->SetCheck(0, 1);
        dialog.GetDlgItemAs<QPushButton>(IDOK)->click();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_vecChosen, (std::vector<CString>{CString(u"Ash"), CString(u"Elm")}));
}

}  // namespace
