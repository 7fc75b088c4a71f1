// Dialog and menu texts through the language pack, right-to-left controls and labels in combos.
#include "platform/afx/StringTable.h"
#include "resources/dialogs/UiDialogTemplates.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeDialogEx.h"
#include "ui/LanguageControls.h"
#include "ui/UiTexts.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Puts a string table built from text in force for one test. It must be declared before the dialog
// or menu whose texts are to be translated, as the tests here do.
class PackScope
{
public:
    explicit PackScope(const QString& text)
    {
        m_pack.LoadFromText(text);
        AfxSetResourceStrings(&m_pack);
    }
    // This body runs before m_pack is destroyed, so the registered pointer is cleared while the
    // table still exists. It sets null, not the table registered before, so scopes must not be
    // nested.
    ~PackScope() { AfxSetResourceStrings(nullptr); }
    CStringTable m_pack;
};

TEST(UiTexts, TwoEntryPackTranslatesADialogAndAMenu)
{
    // Key forms: D304 is a dialog's caption, D304.1232 a control in it, M6596.33039 a command in a
    // menu, and a bare 159 a numbered string.
    const PackScope pack(QStringLiteral("# German\n"
                                        "D304\tTerminplan-Notizen\n"
                                        "D304.1232\tNotizen bei neuem Terminplan automatisch zeigen\n"
                                        "M6596.33039\tZeilen&nummern\n"
                                        "159\tWirklich l\u00f6schen?\n"));
    EXPECT_TRUE(pack.m_pack.Contains(159)) << "numbered strings still load beside the keyed ones";
    // Of the four entries only 159 counts; the three keyed ones are held apart from the numbered
    // strings.
    EXPECT_EQ(pack.m_pack.Count(), 1);

    static const DialogTemplate& t = ScheduleNotesDialogTemplate();
    DarkModeTools::CDarkModeDialogEx dialog(t);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Terminplan-Notizen"));
    auto* check = dialog.GetDlgItemAs<QCheckBox>(IDC_NOTES_SHOW);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), QStringLiteral("Notizen bei neuem Terminplan automatisch zeigen"));
    EXPECT_EQ(dialog.GetDlgItemAs<QPushButton>(IDC_NOTES_SET_DEFAULT)->text(), QStringLiteral("&Set Default"))
        << "what the pack lacks stays English";

    struct Item
    {
        int depth;
        UINT id;
        const char* text;
    };
    // Depth 0 opens a pop-up and depth 1 puts items in it. With menu number 6596, id 33039 meets
    // the key M6596.33039, while 33032 has no entry and keeps its English text.
    const std::vector<Item> viewMenu{{0, 0, "&View"}, {1, 33032, "&Whitespace"}, {1, 33039, "&Line Numbers"}};
    QMenuBar bar;
    BuildMenuTree(&bar, nullptr, 6596, ToMenuBuildItems(viewMenu));
    ASSERT_EQ(bar.actions().size(), 1);
    EXPECT_EQ(bar.actions().at(0)->text(), QStringLiteral("&View"));
    QStringList texts;
    for (QAction* action : bar.actions().at(0)->menu()->actions()) {
        texts << action->text();
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Zeilen&nummern")));
    EXPECT_TRUE(texts.contains(QStringLiteral("&Whitespace")));
}

TEST(UiTexts, StaticsAndPopUpsAreFoundByTheirPlace)
{
    // Both controls share IDC_STATIC, so an id cannot tell them apart. Their place counts from 0:
    // "Name:" is 0 and "Details" is 1, which D4712#1 addresses.
    static const DialogTemplate t{4712, "Places", 100, 60, "MS Shell Dlg", 8, 0,
                                  {{IDC_STATIC, DlgCtrl::LText, "Name:", 5, 5, 40, 8},
                                   {IDC_STATIC, DlgCtrl::GroupBox, "Details", 5, 20, 90, 30}}};
    const PackScope pack(QStringLiteral("D4712#1\tEinzelheiten\nM9#0\t&Ansicht\n"));
    DarkModeTools::CDarkModeDialogEx dialog(t);
    ASSERT_TRUE(dialog.Create());
    const auto boxes = dialog.GetClientArea()->findChildren<QGroupBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first()->title(), QStringLiteral("Einzelheiten"));
    // A pop-up has no command id, so 0 is passed and its position decides: position 0 finds M9#0,
    // position 1 finds nothing and gives back the text passed in.
    EXPECT_EQ(TranslateMenuText(9, 0, 0, QStringLiteral("&View")), QStringLiteral("&Ansicht"));
    EXPECT_EQ(TranslateMenuText(9, 0, 1, QStringLiteral("&Edit")), QStringLiteral("&Edit"));
}

TEST(LanguageControls, ArabicMakesDirectEditsCombosAndListsRightToLeft)
{
    QWidget dialog;
    auto* combo = new QComboBox(&dialog);
    auto* edit = new QLineEdit(&dialog);
    auto* button = new QPushButton(&dialog);
    auto* nested = new QLineEdit(new QWidget(&dialog));

    // English goes first, while the controls still have their initial direction; after the Arabic
    // call this check would prove nothing.
    ApplyRightToLeftLayout(&dialog, LANGUAGE_ENGLISH);
    EXPECT_EQ(edit->layoutDirection(), Qt::LeftToRight);
    // Passes by returning at all: a null dialog must be tolerated.
    ApplyRightToLeftLayout(nullptr, LANGUAGE_ARABIC);

    ApplyRightToLeftLayout(&dialog, LANGUAGE_ARABIC);
    EXPECT_EQ(combo->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(edit->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
    // Qt hands a parent's direction down to children without their own, so this also shows that
    // the dialog itself was not switched.
    EXPECT_EQ(button->layoutDirection(), Qt::LeftToRight) << "only edits, combos and lists";
    EXPECT_EQ(nested->layoutDirection(), Qt::LeftToRight) << "nested children are not visited";
}

TEST(LanguageControls, AddLabelToComboAddsTheLabelOrError)
{
    CHalvornApp app;
    app.m_mapProgramLabels[CString(u"SELabels")][CString(u"IDS_KIND_CO")] = CString(u"Circuit overseer visit");
    CComboBox combo;
    // Sorting puts "Circuit…" before "Zone", so the label added second is expected at index 0;
    // unsorted it would be 1.
    combo.SetSorted(true);
    combo.AddString(CString(u"Zone"));
    EXPECT_EQ(AddLabelToCombo(&combo, CString(u"SELabels"), CString(u"IDS_KIND_CO")), 0);
    EXPECT_EQ(combo.GetLBText(0), CString(u"Circuit overseer visit"));
    // The returned index is used for the lookup, so the test does not depend on where "<ERROR>"
    // sorts.
    const int missing = AddLabelToCombo(&combo, CString(u"SELabels"), CString(u"IDS_NONE"));
    EXPECT_EQ(combo.GetLBText(missing), CString(u"<ERROR>"));
    EXPECT_EQ(AddLabelToCombo(nullptr, CString(u"SELabels"), CString(u"IDS_NONE")), -1);
}

}  // namespace
