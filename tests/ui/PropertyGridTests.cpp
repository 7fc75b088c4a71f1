// The property grid: groups of values edited in place, with the change reported to the owner, and
// the edit ending when the focus leaves the grid.
#include "ui/DarkModeBase.h"
#include "ui/PropertyGrid.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Test bed for one grid inside a shown window. The window is the Qt parent of the grid and of
// m_elsewhere and deletes both, so no test deletes them. m_window has to be declared first,
// because the initialisers of the two children use it as their parent.
class PropertyGridTest : public ::testing::Test
{
protected:
    QWidget m_window;
    CMyPropertyGridCtrl* m_grid = new CMyPropertyGridCtrl(&m_window);
    QLineEdit* m_elsewhere = new QLineEdit(&m_window);
    // Each report from the grid in the order it came, so a test can check both which property
    // changed and that it was reported once.
    std::vector<CMFCPropertyGridProperty*> m_changes;
    CMFCPropertyGridProperty* m_name = nullptr;
    CMFCPropertyGridEditProperty* m_password = nullptr;
    CMFCPropertyGridProperty* m_check = nullptr;
    CMFCPropertyGridProperty* m_meetings = nullptr;
    CMFCPropertyGridEditProperty* m_readOnly = nullptr;

    // Builds two groups: "Labels" holds the text properties, "Startup" the two that are chosen
    // from lists. The raw pointers kept here stay usable as long as the grid holds the properties.
    void SetUp() override
    {
        m_window.resize(400, 300);
        m_grid->setGeometry(0, 0, 400, 260);
        // Starts at y 265, below the grid's 260 pixels, and is a child of the window rather than
        // of the grid, so that giving it the focus takes the focus out of the grid.
        m_elsewhere->setGeometry(0, 265, 200, 24);
        m_grid->SetBoolLabels(CString(u"Yes"), CString(u"No"));
        m_grid->m_onPropertyChanged = [this](CMFCPropertyGridProperty* p) { m_changes.push_back(p); };

        auto* labels = new CMFCPropertyGridProperty(CString(u"Labels"));
        // The stored text has six characters and the limit set below is five, which lets a test
        // tell limited typing from a cut stored value. The 7 is the data by which FindItemByData
        // finds the property again.
        m_name = new CMFCPropertyGridEditProperty(CString(u"Memo 1"), CString(u"Memo 1"), CString(u"A label"), 7);
        // The cast is valid because the object was created as an edit property just above; m_name
        // has the base type, so the limit is reached through the cast.
        static_cast<CMFCPropertyGridEditProperty*>(m_name)->m_nTextLimit = 5;
        labels->AddSubItem(m_name);
        m_password = new CMFCPropertyGridEditProperty(CString(u"Password"), CString(u"secret"));
        m_password->m_nPasswordChar = u'*';
        labels->AddSubItem(m_password);
        m_readOnly = new CMFCPropertyGridEditProperty(CString(u"Chairman"), CString(u"A. Smith"));
        // On a text property this still leaves an editor that opens, but read-only. The same call
        // on m_meetings below gives a list without typed values.
        m_readOnly->AllowEdit(FALSE);
        labels->AddSubItem(m_readOnly);
        m_grid->AddProperty(labels);

        auto* startup = new CMFCPropertyGridProperty(CString(u"Startup"));
        // The bool value gives this property a two-entry list as its editor, although no options
        // are added. Its data 1 identifies it in the report.
        m_check = new CMFCPropertyGridProperty(CString(u"Check"), QVariant(true), CString(), 1);
        startup->AddSubItem(m_check);
        m_meetings = new CMFCPropertyGridProperty(CString(u"Number of meetings"), QVariant(2), CString(), 2);
        for (const char16_t* option : {u"1", u"2", u"3", u"4"}) {
            m_meetings->AddOption(CString(option));
        }
        m_meetings->AllowEdit(FALSE);
        startup->AddSubItem(m_meetings);
        m_grid->AddProperty(startup);
        // Qt gives a widget the keyboard focus only in an active window, so the window is shown
        // and activated, and the pending events handled, before a test opens an editor.
        m_window.show();
        m_grid->activateWindow();
        QApplication::processEvents();
    }

    // Gives null when nothing is being edited and also when the open editor is not a line edit,
    // such as the list of m_check. Ask again after each EditItem, as the editor belongs to the
    // edit in progress.
    QLineEdit* LineEditor() const
    {
        QWidget* editor = m_grid->GetInPlaceEditor();
        return editor ? qobject_cast<QLineEdit*>(editor) : nullptr;
    }
};

// Follows one edit from typing to report: "Speaker notes" is cut to the limit of five, "Speak",
// Return takes it, and one report names m_name.
TEST_F(PropertyGridTest, TypedValueIsTakenOnReturnAndReportedOnce)
{
    ASSERT_TRUE(m_grid->EditItem(m_name));
    QLineEdit* edit = LineEditor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Memo 1")) << "a longer stored text is not cut";
    // With the old text selected the first key replaces it; otherwise the typed text would be
    // added to "Memo 1", which is already over the limit.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Speaker notes"));
    EXPECT_EQ(edit->text(), QStringLiteral("Speak")) << "the property's text limit";
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();

    EXPECT_FALSE(m_grid->IsEditing());
    EXPECT_EQ(m_name->GetValue().toString(), QStringLiteral("Speak"));
    // A fatal check, since the next line reads element 0 and must not do so on an empty vector.
    ASSERT_EQ(m_changes.size(), 1u);
    EXPECT_EQ(m_changes[0], m_name);
    EXPECT_EQ(m_grid->FindItemByData(7), m_name);

    // Setting a value by code shows it without a report.
    m_name->SetValue(QStringLiteral("Memo 9"));
    EXPECT_EQ(m_changes.size(), 1u);
}

// Covers two edits that end without a report: Escape throws the typed X away, and Return finds the
// text unchanged. The one check at the end serves for both, as m_changes is not emptied in
// between.
TEST_F(PropertyGridTest, EscapeAndUnchangedValuesReportNothing)
{
    ASSERT_TRUE(m_grid->EditItem(m_name));
    QTest::keyClicks(LineEditor(), QStringLiteral("X"));
    QTest::keyClick(LineEditor(), Qt::Key_Escape);
    EXPECT_FALSE(m_grid->IsEditing());
    EXPECT_EQ(m_name->GetValue().toString(), QStringLiteral("Memo 1"));

    ASSERT_TRUE(m_grid->EditItem(m_name));
    QTest::keyClick(LineEditor(), Qt::Key_Return);
    EXPECT_TRUE(m_changes.empty());
}

TEST_F(PropertyGridTest, PasswordAndReadOnlyEditors)
{
    // One star for each of the six characters of "secret"; the stored value itself is not
    // replaced.
    EXPECT_EQ(m_password->FormatProperty(), CString(u"******")) << "the grid never shows the text";
    ASSERT_TRUE(m_grid->EditItem(m_password));
    EXPECT_EQ(LineEditor()->echoMode(), QLineEdit::Password);
    m_grid->EndEditItem(false);

    ASSERT_TRUE(m_grid->EditItem(m_readOnly));
    EXPECT_TRUE(LineEditor()->isReadOnly());
    QTest::keyClicks(LineEditor(), QStringLiteral("B. Jones"));
    // Ended with true, unlike the password edit above: the keys did not get into the read-only
    // editor, so there is no new text to take and nothing to report.
    m_grid->EndEditItem(true);
    EXPECT_EQ(m_readOnly->GetValue().toString(), QStringLiteral("A. Smith"));
    EXPECT_TRUE(m_changes.empty());

    // Disabling goes further than AllowEdit(FALSE): the read-only property opened an editor a
    // moment ago, the disabled one makes EditItem fail.
    m_readOnly->Enable(FALSE);
    EXPECT_FALSE(m_grid->EditItem(m_readOnly)) << "a disabled property has no editor";
}

TEST_F(PropertyGridTest, YesNoAndOptionsAreChosenFromTheirLists)
{
    EXPECT_EQ(m_check->FormatProperty(), CString(u"Yes"));
    ASSERT_TRUE(m_grid->EditItem(m_check));
    auto* combo = qobject_cast<QComboBox*>(m_grid->GetInPlaceEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    ASSERT_EQ(combo->count(), 2);
    combo->setCurrentIndex(1);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it itself. Index 1 is the "No" entry: the value goes from true to false.
    emit combo->activated(1);
    QApplication::processEvents();
    EXPECT_FALSE(m_check->GetValue().toBool());
    ASSERT_EQ(m_changes.size(), 1u);
    EXPECT_EQ(m_changes[0]->GetData(), 1u);

    ASSERT_TRUE(m_grid->EditItem(m_meetings));
    combo = qobject_cast<QComboBox*>(m_grid->GetInPlaceEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable()) << "no typed value";
    // The list opens on the option that matches the stored value 2. Index 3 below is then the
    // fourth option, "4".
    EXPECT_EQ(combo->currentText(), QStringLiteral("2"));
    combo->setCurrentIndex(3);
    emit combo->activated(3);
    EXPECT_EQ(m_meetings->GetValue().toInt(), 4);
    EXPECT_EQ(m_changes.size(), 2u);
}

// Leaving the grid has to do three things: close the editor, take the typed text with one report,
// and move the selection. "Note" has four characters and so fits the limit of five.
TEST_F(PropertyGridTest, FocusLeavingTheGridEndsTheEditAndSelectsTheFirstProperty)
{
    ASSERT_TRUE(m_grid->EditItem(m_name));
    QLineEdit* edit = LineEditor();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Note"));
    m_elsewhere->setFocus();
    QApplication::processEvents();

    EXPECT_FALSE(m_grid->IsEditing());
    // Property 0 is the group "Labels", the first one added to the grid, not the edited m_name
    // inside it.
    EXPECT_EQ(m_grid->GetCurSel(), m_grid->GetProperty(0));
    EXPECT_EQ(m_name->GetValue().toString(), QStringLiteral("Note")) << "the edit is taken, as a new selection does";
    EXPECT_EQ(m_changes.size(), 1u);
}

TEST(PropertyGrid, ColourPropertyTakesNamesValuesAndTheOtherButton)
{
    QWidget window;
    auto* grid = new CMyPropertyGridCtrl(&window);
    auto* colour = new CMFCPropertyGridColorProperty(CString(u"Assigned Text"), RGB(255, 0, 0));
    colour->EnableOtherButton(CString(u"Other..."));
    // Supplies the colour for the Other button without a dialog that would wait for a user: the
    // choice is written through the reference, and true means it was accepted.
    colour->m_colourPicker = [](QWidget*, COLORREF& c) {
        c = RGB(1, 2, 3);
        return true;
    };
    auto* group = new CMFCPropertyGridProperty(CString(u"Text Colours"));
    group->AddSubItem(colour);
    grid->AddProperty(group);
    int reported = 0;
    grid->m_onPropertyChanged = [&](CMFCPropertyGridProperty*) { ++reported; };
    window.show();

    EXPECT_EQ(colour->FormatProperty(), CString(u"Red"));
    QVariant value;
    EXPECT_TRUE(colour->TextToValue(CString(u"#00FFFF"), value));
    // The text is in red, green, blue order while a COLORREF keeps red in its lowest byte, so
    // "#00FFFF" becomes 0xFFFF00. Comparing with RGB(0, 255, 255) avoids writing the swapped
    // number.
    EXPECT_EQ(value.toULongLong(), RGB(0, 255, 255));
    EXPECT_FALSE(colour->TextToValue(CString(u"not a colour"), value));

    ASSERT_TRUE(grid->EditItem(colour));
    // The colour editor is a widget with the button inside it, so the button is looked for among
    // its children.
    QPushButton* other = grid->GetInPlaceEditor()->findChild<QPushButton*>();
    ASSERT_NE(other, nullptr);
    other->click();
    QApplication::processEvents();
    EXPECT_EQ(colour->GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(reported, 1);
}

// The grid in both looks, for a person to look at.
TEST(UiLooks, PropertyGridScreenshotsInBothLooks)
{
    for (const bool dark : {false, true}) {
        // Declared before the window, so the look is in force while the window is built and is
        // given back only after the window is destroyed, once for each pass of the loop.
        const ScopedUiLook look(dark);
        QWidget window;
        DarkModeTools::ApplyLookToWindow(&window, dark);
        window.resize(380, 300);
        auto* grid = new CMyPropertyGridCtrl(&window);
        grid->setGeometry(5, 5, 370, 290);
        grid->SetBoolLabels(CString(u"Yes"), CString(u"No"));
        auto* midweek = new CMFCPropertyGridProperty(CString(u"Midweek Meeting"));
        const char16_t* rows[][2] = {{u"Chairman", u"A. Smith"},
                                     {u"Counsellor 1", u"B. Jones"},
                                     {u"Opening prayer", u"C. Brown"},
                                     {u"Treasure 1", u"D. White"}};
        for (const auto& row : rows) {
            auto* item = new CMFCPropertyGridEditProperty(CString(row[0]), CString(row[1]));
            item->AllowEdit(FALSE);
            midweek->AddSubItem(item);
        }
        grid->AddProperty(midweek);
        auto* options = new CMFCPropertyGridProperty(CString(u"Startup"));
        options->AddSubItem(new CMFCPropertyGridProperty(CString(u"Check"), QVariant(true),
                                                         CString(u"Check the confirmation status for upcoming public "
                                                                 u"talk exchanges.")));
        options->AddSubItem(new CMFCPropertyGridColorProperty(CString(u"Favourite Text"), RGB(0, 0, 255)));
        auto* disabled = new CMFCPropertyGridProperty(CString(u"Number of meetings"), QVariant(2));
        disabled->Enable(FALSE);
        options->AddSubItem(disabled);
        grid->AddProperty(options);
        DarkModeTools::ApplyDarkPropertyGridColors(grid);
        grid->SetLeftColumnWidth(170);
        grid->SetCurSel(options->GetSubItem(0));
        window.show();
        // Lets the pending show and paint events run before the window is grabbed.
        QApplication::processEvents();
        const QString path = QStringLiteral("/tmp/halvorn-property-grid-%1.png").arg(dark ? "dark" : "light");
        // One picture for each look, overwritten by the next run. Saving gives false when the file
        // cannot be written, so the test needs a writable /tmp.
        EXPECT_TRUE(window.grab().save(path));
        const DarkModeTools::PropertyGridColours colours = grid->GetCustomColours();
        // The group background is the one colour compared by number; the others are left to the
        // person who looks at the pictures.
        EXPECT_EQ(colours.groupBackground, dark ? 0x333333u : 0xD6D9D9u);
    }
}

}  // namespace
