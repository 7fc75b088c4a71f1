// The program's combo boxes: item data through sorting and deletion, bold colours, separators,
// remembered entries with the Delete key, item tool tips and the lesson lists.
#include "platform/afx/StringTable.h"
#include "services/HalvornApp.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/DialogTemplate.h"
#include "ui/DatesComboBoxEx.h"
#include "ui/DynComboBox.h"
#include "ui/MyComboBox.h"
#include "ui/SeparatorComboBox.h"
#include "ui/SortedLists.h"
#include "ui/TTComboBox.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QTest>
#include <QWheelEvent>

namespace {

// Checks that data words, check marks and the selection stay with their entries while combo boxes
// and lists are filled, sorted, renamed and shortened, and that the specialised boxes compute
// their looks, widths and tips correctly. Most tests build their own box, call it directly and
// read the result back; where the user acts, they send keys, clicks or wheel turns. The tests of
// remembered entries share a fixture that holds a box in a shown parent and collects the deletion
// messages sent to it. Tests that depend on collation set a fixed locale first and return to the
// system's at the end, and those that need the profile or string resources create the application
// object before the box.
TEST(ComboBox, ItemDataSurvivesSortedInsertionSortingAndDeletion)
{
    CComboBox box;
    box.SetSorted(true);
    const char* names[] = {"Mike", "alice", "Zoe", "bob"};
    for (int i = 0; i < 4; ++i) {
        // The data must go to the returned index, not to i, because a sorted box places the entry
        // itself: "alice" is added second but lands at 0, ahead of "Mike".
        const int at = box.AddString(CString(names[i]));
        box.SetItemData(at, static_cast<DWORD_PTR>(100 + i));
    }
    ASSERT_EQ(box.GetCount(), 4);
    EXPECT_EQ(box.GetLBText(0), CString(u"alice")) << "sorted without regard to case";
    EXPECT_EQ(box.GetLBText(3), CString(u"Zoe"));
    // Looks entries up by text, since every insertion or deletion may shift the indexes.
    const auto dataOf = [&box](const char* name) { return box.GetItemData(box.FindStringExact(-1, CString(name))); };
    EXPECT_EQ(dataOf("Mike"), 100u);
    EXPECT_EQ(dataOf("alice"), 101u);
    EXPECT_EQ(dataOf("Zoe"), 102u);
    EXPECT_EQ(dataOf("bob"), 103u);

    box.SetCurSel(box.FindStringExact(-1, CString(u"zoe")));
    // Returns the number of entries left. "bob" stood at 1, so the selected "Zoe" slides from 3 to
    // 2 and the selection has to slide with it.
    EXPECT_EQ(box.DeleteString(box.FindStringExact(-1, CString(u"bob"))), 3);
    EXPECT_EQ(box.GetLBText(box.GetCurSel()), CString(u"Zoe")) << "the selection stays on its item";
    EXPECT_EQ(dataOf("Zoe"), 102u);
    EXPECT_EQ(dataOf("Mike"), 100u);
    // Three entries are left, so 7 is past the end and gives the error value instead of deleting
    // something.
    EXPECT_EQ(box.DeleteString(7), CB_ERR);
    EXPECT_EQ(box.FindItemData(101), box.FindStringExact(-1, CString(u"ALICE")));

    // Items inserted where they were told, then sorted afterwards.
    CComboBox plain;
    // Each entry's data is its own first character, so after sorting any entry can be checked
    // against its text without knowing where it went.
    for (const char* n : {"c", "a", "b"}) {
        plain.SetItemData(plain.AddString(CString(n)), static_cast<DWORD_PTR>(n[0]));
    }
    // Selects "c" while it is first; sorting moves it to index 2, and the selection must follow.
    plain.SetCurSel(0);
    plain.SortItems();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plain.GetItemData(i), static_cast<DWORD_PTR>(plain.GetLBText(i).ToQString().at(0).unicode()));
    }
    EXPECT_EQ(plain.GetLBText(plain.GetCurSel()), CString(u"c"));
    EXPECT_EQ(plain.GetItemData(9), static_cast<DWORD_PTR>(CB_ERR));
}

TEST(DialogTemplateControls, SortedCombosAndListsFollowTheUsersCollation)
{
    // A fixed locale keeps the expected order the same on every machine. Collation compares the
    // base letters first, so the accented C entries stand before "Deutsch", with k before t
    // deciding between them; by character code they would come after "Zulu".
    SetCollationLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList given = {"Zulu", "\u00C7esky", "Deutsch", "\u010De\u0161tina", "English"};
    const QStringList expected = {"\u00C7esky", "\u010De\u0161tina", "Deutsch", "English", "Zulu"};
    QWidget host;
    for (DlgCtrl kind : {DlgCtrl::ComboBox, DlgCtrl::ComboBoxEdit}) {
        // The pointer owns the control although host is its parent: it is destroyed first, and a
        // QWidget takes itself off its parent's list when it goes.
        std::unique_ptr<QWidget> widget(CreateDialogControl({1, kind, "", 0, 0, 80, 60, DlgStyle::Sort}, &host));
        auto* combo = dynamic_cast<CComboBox*>(widget.get());
        ASSERT_NE(combo, nullptr);
        for (const QString& name : given) {
            combo->AddString(CString(name));
        }
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i) {
            shown << combo->itemText(i);
        }
        EXPECT_EQ(shown, expected);
    }
    std::unique_ptr<QWidget> widget(CreateDialogControl({1, DlgCtrl::ListBox, "", 0, 0, 80, 60, DlgStyle::Sort}, &host));
    auto* list = qobject_cast<QListWidget*>(widget.get());
    ASSERT_NE(list, nullptr);
    // Two entries go in together and the rest one by one, so both ways of filling the list must
    // end in the same order.
    list->addItems(given.mid(0, 2));
    for (const QString& name : given.mid(2)) {
        list->addItem(name);
    }
    // The last entry is "Zulu" at this point; under its new name it belongs at the front.
    list->item(list->count() - 1)->setText("Afrikaans");
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) {
        shown << list->item(i)->text();
    }
    EXPECT_EQ(shown, QStringList({"Afrikaans", "\u00C7esky", "\u010De\u0161tina", "Deutsch", "English"}))
        << "a renamed item moves to its place too";
    SetCollationLocale(QLocale::system());
}

// Every way a sorted control is filled gives the collation order; an entry inserted at a place
// stays there, and a renamed current entry stays current where it moves.
TEST(DialogTemplateControls, SortedControlsKeepTheOrderWhateverFillsThemAndInsertedEntriesStay)
{
    SetCollationLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QWidget host;
    // One joined string per control lets a failed check print the whole order at once.
    const auto comboTexts = [](const QComboBox& combo) {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts << combo.itemText(i);
        return texts.join(QLatin1Char('|')).toStdString();
    };
    const auto listTexts = [](const QListWidget& list) {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i)
            texts << list.item(i)->text();
        return texts.join(QLatin1Char('|')).toStdString();
    };
    std::unique_ptr<QWidget> comboWidget(CreateDialogControl({1, DlgCtrl::ComboBox, "", 0, 0, 80, 60, DlgStyle::Sort}, &host));
    auto* combo = dynamic_cast<CComboBox*>(comboWidget.get());
    ASSERT_NE(combo, nullptr);
    // Fills the box through Qt's own calls, not AddString, to show that the order doesn't depend
    // on which one the caller uses.
    combo->addItems({"Zed", "de Wit", "Bo"});
    combo->addItem(QStringLiteral("alpha"), 7);
    EXPECT_EQ(comboTexts(*combo), "alpha|Bo|de Wit|Zed");
    EXPECT_EQ(combo->itemData(0).toInt(), 7) << "the data moves with its entry";
    // The entry placed at 0 stays there even when "cat" is sorted in later; "cat" still finds its
    // place between "Bo" and "de Wit".
    combo->InsertString(0, CString(u"~ all"));
    combo->AddString(CString(u"cat"));
    EXPECT_EQ(comboTexts(*combo), "~ all|alpha|Bo|cat|de Wit|Zed");

    for (DlgCtrl kind : {DlgCtrl::ListBox, DlgCtrl::CheckListBox}) {
        std::unique_ptr<QWidget> widget(CreateDialogControl({2, kind, "", 0, 0, 80, 60, DlgStyle::Sort}, &host));
        auto* list = qobject_cast<QListWidget*>(widget.get());
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(IsListBoxSorted(*list));
        list->addItems({"Zulu theme", "apple theme", "Beta"});
        // Returns the row where the item ended up, here 2, after "apple theme" and "Beta", so a
        // caller can go on to use that row.
        EXPECT_EQ(ListBoxAddItem(*list, new QListWidgetItem(QStringLiteral("carrot"))), 2);
        EXPECT_EQ(listTexts(*list), "apple theme|Beta|carrot|Zulu theme");
        list->setCurrentRow(0);
        // Renaming row 0 moves it behind "carrot" to row 2, and the current entry has to move
        // along rather than stay on row 0.
        list->item(0)->setText(QStringLiteral("zebra"));
        EXPECT_EQ(listTexts(*list), "Beta|carrot|zebra|Zulu theme");
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("zebra")) << "the renamed entry stays current";
        // takeItem hands the item to the caller, who must delete it. Without "carrot" the list is
        // "Beta", "zebra", "Zulu theme".
        delete list->takeItem(1);
        // "zzz" would sort last, so finding it at row 1 afterwards proves the requested place won
        // over the order.
        EXPECT_EQ(ListBoxInsertItem(*list, 1, new QListWidgetItem(QStringLiteral("zzz"))), 1);
        EXPECT_EQ(listTexts(*list), "Beta|zzz|zebra|Zulu theme") << "an inserted entry is not sorted again";
    }
    std::unique_ptr<QWidget> checks(CreateDialogControl({3, DlgCtrl::CheckListBox, "", 0, 0, 80, 60, DlgStyle::Sort}, &host));
    auto* checkList = dynamic_cast<DarkModeTools::CDarkModeCheckListBox*>(checks.get());
    ASSERT_NE(checkList, nullptr);
    for (const char16_t* heading : {u"Sound", u"attendant", u"Microphones"}) {
        const int at = checkList->AddString(CString(heading));
        checkList->SetItemData(at, static_cast<DWORD_PTR>(heading[0]));
        // Only "attendant" is checked. It is inserted above "Sound", so its mark and data must be
        // set at the returned row.
        checkList->SetCheck(at, heading[0] == u'a' ? 1 : 0);
    }
    EXPECT_EQ(listTexts(*checkList), "attendant|Microphones|Sound");
    EXPECT_EQ(checkList->GetItemData(0), static_cast<DWORD_PTR>(u'a'));
    EXPECT_EQ(checkList->GetCheck(0), 1);
    QStringList options{"Zed", "de Wit", "Al"};
    SortListTexts(options);
    EXPECT_EQ(options.join(QLatin1Char('|')).toStdString(), "Al|de Wit|Zed");
    SetCollationLocale(QLocale::system());
}

TEST(MyComboBox, BoldColoursByMapAndByDataWord)
{
    CMyComboBox box;
    // The key is an item's data and the value picks one of two colours; data without a key means a
    // plain item.
    box.m_mapHighlight = {{5, false}, {6, true}};
    struct Case
    {
        bool wordMode;
        DWORD_PTR data;
        bool bold;
        COLORREF colour;
    };
    // In word mode the high word is looked at first, so 0x00010001 gets the high word's colour
    // although its low word is 1 too. The value 1 is what counts: 0x00020002 has both words set
    // and stays plain.
    const Case cases[] = {
        {false, 5, true, 0x02FF0000},       // map value false: blue
        {false, 6, true, 0x020000FF},       // map value true: red
        {false, 7, false, 0},               // not in the map
        {true, 0x00010001, true, 0x020000FF},  // high word 1: the high-word colour
        {true, 0x00000001, true, 0x02FF0000},  // low word 1 only
        {true, 0x00010000, true, 0x020000FF},
        {true, 0x00020002, false, 0},
    };
    for (const Case& c : cases) {
        box.m_bMode = c.wordMode;
        const CMyComboBox::ItemLook look = box.GetItemLook(c.data);
        EXPECT_EQ(look.bold, c.bold) << std::hex << c.data;
        // The colour of an item that isn't bold is left unchecked, so the zeros in the table are
        // mere fillers.
        if (c.bold) {
            EXPECT_EQ(look.colour, c.colour) << std::hex << c.data;
        }
    }
    box.m_bMode = false;
    // Data wider than 32 bits can't be a key of the map and is refused with an exception instead
    // of being cut down to one that might match.
    EXPECT_THROW(box.GetItemLook(static_cast<DWORD_PTR>(1) << 40), std::out_of_range);

    EXPECT_FALSE(box.IsSelectionHighlighted()) << "no selection";
    // 7 has no key in the map and 6 has one, so selecting between the two turns the highlight on
    // and off.
    box.SetItemData(box.AddString(CString(u"Plain")), 7);
    box.SetItemData(box.AddString(CString(u"Flagged")), 6);
    box.SetCurSel(1);
    EXPECT_TRUE(box.IsSelectionHighlighted());
    box.SetCurSel(0);
    EXPECT_FALSE(box.IsSelectionHighlighted());
    box.m_bMode = true;
    box.SetCurSel(1);
    EXPECT_FALSE(box.IsSelectionHighlighted()) << "never in data-word mode";
}

TEST(SeparatorComboBox, LinesUnderItemsButNeverUnderTheLast)
{
    CSeparatorComboBox box;
    box.AddString(CString(u"only"));
    EXPECT_EQ(box.GetExtraItemHeight(), 0);
    // The extra height comes with the separator itself, even though no line shows yet under the
    // only item.
    box.AddSeparator(0);
    EXPECT_EQ(box.GetExtraItemHeight(), 3);
    EXPECT_FALSE(box.HasSeparatorAfter(0)) << "item 0 is the last item";
    box.AddString(CString(u"two"));
    box.AddString(CString(u"three"));
    // The separator set earlier takes effect by itself once other items follow item 0.
    EXPECT_TRUE(box.HasSeparatorAfter(0));
    EXPECT_FALSE(box.HasSeparatorAfter(1));
    box.AddSeparator(-1);  // -1 - 1 + 3 = item 1
    EXPECT_TRUE(box.HasSeparatorAfter(1));
    EXPECT_EQ(box.GetExtraItemHeight(), 3) << "raised once";
}

TEST(DatesComboBoxEx, DroppedWidthCountsIndentAndImagesAndIgnoresRightClicks)
{
    CDatesComboBoxEx box;
    EXPECT_EQ(box.ComputeDroppedWidth(), 0);
    // An index of -1 appends. The two entries differ only in their indent, so the second one sets
    // the width: three levels add 30 pixels, 10 for each.
    box.InsertItem(-1, CString(u"short"), QIcon(), 0);
    box.InsertItem(-1, CString(u"short"), QIcon(), 3);
    const int textWidth = box.fontMetrics().horizontalAdvance(QStringLiteral("short"));
    const int scroll = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &box);
    // The scroll bar counts only when the two entries already fill the visible rows, so the
    // expected width follows the box's own limit.
    const int withScroll = box.maxVisibleItems() <= 2 ? scroll : 0;
    EXPECT_EQ(box.ComputeDroppedWidth(), textWidth + 30 + withScroll);

    QPixmap image(16, 16);
    image.fill(Qt::red);
    // The new entry is narrow and has no indent, yet the list must grow by at least two icon
    // widths beyond the widest text: one entry with an image makes room in the others too.
    box.InsertItem(-1, CString(u"x"), QIcon(image), 0);
    EXPECT_GE(box.ComputeDroppedWidth(), textWidth + 30 + 2 * box.iconSize().width());

    box.show();
    QTest::mouseClick(&box, Qt::RightButton);
    EXPECT_FALSE(box.view()->isVisible());
}

// Holds a box inside a shown parent, as in a dialog, and watches what the box tells that parent.
// The application object is declared first, so it exists before the widgets and outlives them.
class DynComboTest : public ::testing::Test
{
protected:
    CHalvornApp m_app;
    QWidget m_parent;
    // Belongs to m_parent, which deletes it; the fixture must not.
    CDynComboBox* m_box = new CDynComboBox(&m_parent);
    // The lParam of each deletion message in order of arrival, which is the index of the deleted
    // entry.
    std::vector<LPARAM> m_posted;

    void SetUp() override
    {
        m_app.OpenProgramProfile();
        m_parent.installEventFilter(&m_filter);
        // Must be set before a message reaches the parent, since calling an empty std::function
        // throws.
        m_filter.onMessage = [this](CMessageEvent* e) {
            if (e->m_message == GetDynComboItemDeletedMessage()) {
                // The box is converted to QWidget* before the comparison, because with several
                // base classes the same object can have different addresses under different
                // pointer types.
                EXPECT_EQ(e->m_wParam, reinterpret_cast<WPARAM>(static_cast<QWidget*>(m_box)));
                m_posted.push_back(e->m_lParam);
            }
        };
        m_parent.resize(300, 100);
        m_box->setGeometry(10, 10, 200, 25);
        m_parent.show();
    }

    // Message events stop here and don't reach the parent's own handling; other events pass
    // through, so the parent still shows and paints normally.
    struct Filter : QObject
    {
        std::function<void(CMessageEvent*)> onMessage;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (CMessageEvent* m = AsMessageEvent(event)) {
                onMessage(m);
                return true;
            }
            return false;
        }
    } m_filter;
};

TEST_F(DynComboTest, SaveWritesTheTypedTextOnceAndLoadSkipsEmptyEntries)
{
    const CString section(u"DynComboTest");
    for (const char* e : {"one", "two", "three"}) {
        m_box->AddString(CString(e));
    }
    m_box->setEditText(QStringLiteral("abc"));
    // Three entries plus the typed text make four, numbered from 0, so "abc" is stored as Place3
    // and the count as NumPlace.
    EXPECT_EQ(m_box->SaveEntries(CString(u"Place"), section), 4);
    EXPECT_EQ(m_app.GetProfileInt(section, u"NumPlace", 0), 4);
    EXPECT_EQ(m_app.GetProfileString(section, u"Place3", u""), CString(u"abc"));

    // "two" is already in the list and isn't written again. The count of 3 also shows that the
    // earlier "abc" was saved without becoming an entry of the box.
    m_box->setEditText(QStringLiteral("two"));
    EXPECT_EQ(m_box->SaveEntries(CString(u"Place"), section), 3);
    EXPECT_EQ(m_app.GetProfileInt(section, u"NumPlace", 0), 3);
    m_box->setEditText(QStringLiteral("TWO"));
    EXPECT_EQ(m_box->SaveEntries(CString(u"Place"), section), 4) << "exact comparison, case included";

    // Blanks the stored "two". Loading then replaces the box's entries and leaves out the gap, so
    // four stored places give three entries and "three" moves up to index 1.
    m_app.WriteProfileString(section, u"Place1", u"");
    m_box->LoadEntries(CString(u"Place"), section);
    ASSERT_EQ(m_box->GetCount(), 3);
    EXPECT_EQ(m_box->GetLBText(0), CString(u"one"));
    EXPECT_EQ(m_box->GetLBText(1), CString(u"three"));
    EXPECT_EQ(m_box->GetLBText(2), CString(u"TWO"));
    EXPECT_EQ(m_box->lineEdit()->maxLength(), 50);
}

TEST_F(DynComboTest, DeleteKeyRemovesTheHighlightedEntryAndTellsTheParent)
{
    for (const char* e : {"e0", "e1", "e2", "e3", "e4"}) {
        m_box->AddString(CString(e));
    }
    m_box->showPopup();
    ASSERT_TRUE(m_box->view()->isVisible());
    // Highlights the row in the open list without choosing it, as moving through the list does;
    // the Delete key acts on this row.
    m_box->view()->setCurrentIndex(m_box->model()->index(4, 0));
    QTest::keyClick(m_box->view(), Qt::Key_Delete);
    // Runs the waiting events so that a message posted by the deletion arrives before the checks.
    QApplication::processEvents();
    EXPECT_EQ(m_box->GetCount(), 4);
    // With the last entry gone the one before it supplies the text, while the highlight has no row
    // 4 to stand on.
    EXPECT_EQ(m_box->lineEdit()->text(), QStringLiteral("e3"));
    EXPECT_FALSE(m_box->view()->currentIndex().isValid()) << "no item 4 any more";
    ASSERT_EQ(m_posted.size(), 1u);
    EXPECT_EQ(m_posted[0], 4);

    // Deleting "e1" from the middle brings "e2" up into row 1, so the highlight keeps its row and
    // the text takes the entry now there.
    m_box->view()->setCurrentIndex(m_box->model()->index(1, 0));
    QTest::keyClick(m_box->view(), Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(m_box->lineEdit()->text(), QStringLiteral("e2"));
    EXPECT_EQ(m_box->view()->currentIndex().row(), 1);
    m_box->hidePopup();

    // A sibling follows a deletion only when asked, and never its own.
    CDynComboBox sibling(&m_parent);
    for (const char* e : {"x", "y"}) {
        sibling.AddString(CString(e));
    }
    sibling.setEditText(QStringLiteral("y"));
    // The flag is still off, so another box's deletion changes nothing here.
    sibling.OnItemDeleted(m_box, 1);
    EXPECT_EQ(sibling.GetCount(), 2);
    sibling.m_bFollowDeletions = true;
    // Even with the flag on, a notice that names the box itself as sender is ignored; otherwise
    // one deletion would remove two entries.
    sibling.OnItemDeleted(&sibling, 1);
    EXPECT_EQ(sibling.GetCount(), 2);
    // Entry 1 is "y", which is also the text shown, so the text is emptied along with it.
    sibling.OnItemDeleted(m_box, 1);
    EXPECT_EQ(sibling.GetCount(), 1);
    EXPECT_TRUE(sibling.currentText().isEmpty());
    // An index past the end, possible when the two lists differ in length, is ignored.
    sibling.OnItemDeleted(m_box, 9);
    EXPECT_EQ(sibling.GetCount(), 1);
}

// The box keeps the text it shows (the place typed for an event stays).
TEST_F(DynComboTest, DeletingTheOnlyEntryPostsNothingAndKeepsTheText)
{
    m_box->AddString(CString(u"only"));
    m_box->setCurrentIndex(0);
    m_box->showPopup();
    m_box->view()->setCurrentIndex(m_box->model()->index(0, 0));
    QTest::keyClick(m_box->view(), Qt::Key_Delete);
    // Waiting events are run here too, so an empty m_posted means no message was sent, not that
    // one is still under way.
    QApplication::processEvents();
    EXPECT_EQ(m_box->GetCount(), 0);
    EXPECT_EQ(m_box->lineEdit()->text(), QStringLiteral("only"));
    EXPECT_TRUE(m_posted.empty());
}

TEST(TTComboBox, LessonAndStudyPointListsSelectFromTheWord)
{
    CHalvornApp app;
    // The program ships no lesson titles: the group's pack gives lesson 1 one.
    CStringTable pack;
    // The placeholders take the lesson number, its title and the study point, in that order, as
    // the tip for "1 - 4" shows below.
    pack.SetAt(6507, QStringLiteral("%d - %s (point %d)"));
    pack.SetAt(6508, QStringLiteral("Interest in Others"));
    app.m_hGroupResources = &pack;
    CTTComboBox box;
    // The low byte of the word is the lesson and the high byte the study point: 0x0203 selects "3
    // - 2". The 61 items are an empty one with data 0 and sixty pairs.
    box.FillLovePeopleLessons(0x0203, 4);
    ASSERT_EQ(box.GetCount(), 61);
    EXPECT_EQ(box.GetLBText(box.GetCurSel()), CString(u"3 - 2"));
    // Item data keeps the pair in 16-bit halves, not bytes: 0x0203 passed in comes back as
    // 0x00020003.
    EXPECT_EQ(box.GetItemData(box.GetCurSel()), (2u << 16) | 3u);
    EXPECT_EQ(box.GetItemData(0), 0u);
    CString tip;
    ASSERT_TRUE(box.GetItemTip(static_cast<UINT>(box.FindStringExact(-1, CString(u"1 - 4"))), tip));
    EXPECT_EQ(tip, CString(u"1 - Interest in Others (point 4)"));
    // A lesson whose title the program does not have keeps its number alone, without an error mark.
    EXPECT_FALSE(box.GetItemTip(static_cast<UINT>(box.FindStringExact(-1, CString(u"2 - 4"))), tip));

    // With 4 a word of 0 selects the first real pair, not the empty item; with 3, below, it
    // selects the empty item.
    box.FillLovePeopleLessons(0, 4);
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(box.GetLBText(1), CString(u"1 - 1"));

    // With 3 the list holds lesson numbers without points, twenty of them after the empty item,
    // and the data is the number itself.
    box.FillLovePeopleLessons(0, 3);
    EXPECT_EQ(box.GetCount(), 21);
    EXPECT_EQ(box.GetCurSel(), 0) << "the empty first item";
    box.FillLovePeopleLessons(7, 3);
    EXPECT_EQ(box.GetLBText(box.GetCurSel()), CString(u"7"));
    EXPECT_EQ(box.GetItemData(box.GetCurSel()), 7u);
    // The pack is a local declared after the application object and is destroyed before it, so the
    // pointer is cleared first.
    app.m_hGroupResources = nullptr;
}

TEST(TTComboBox, TipsOnlyForOwnTextsOrTextsThatDoNotFit)
{
    CTTComboBox box;
    box.resize(80, 25);
    box.AddString(CString(u"fits"));
    box.AddString(CString(u"a text far too long for the narrow list of this box"));
    box.AddString(CString(u"own"));
    box.SetItemTip(2, u"the tip of its own");
    CString text;
    // The second argument is the width available: "fits" needs no tip at 200, while the long text
    // gets its full wording as a tip at 60.
    EXPECT_FALSE(box.GetListTip(0, 200, text));
    EXPECT_TRUE(box.GetListTip(1, 60, text));
    EXPECT_EQ(text, box.GetLBText(1));
    // This text would fit as well, but a tip of its own is shown regardless of the width.
    EXPECT_TRUE(box.GetListTip(2, 200, text));
    EXPECT_EQ(text, CString(u"the tip of its own"));
    // A null tip removes the entry's own one, and the width alone decides again.
    box.SetItemTip(2, nullptr);
    EXPECT_FALSE(box.GetListTip(2, 200, text));

    box.SetCurSel(1);
    // The closed box follows the same rule with its own width of 80.
    EXPECT_TRUE(box.GetBoxTip(text));
    box.SetCurSel(0);
    EXPECT_FALSE(box.GetBoxTip(text));

    box.m_nDropAlignment = 0;
    EXPECT_EQ(box.DropOffset(120), 0);
    box.m_nDropAlignment = 1;
    // The offset is box width less list width: 80 - 120 = -40 lines up the right edges. Setting 2
    // takes half of it to centre the list, and 80 - 121 = -41 halves to -20, rounded towards zero.
    EXPECT_EQ(box.DropOffset(120), -40);
    box.m_nDropAlignment = 2;
    EXPECT_EQ(box.DropOffset(121), -20);
    EXPECT_EQ(box.DropOffset(50), 0) << "a list narrower than the box stays put";
}

TEST(TTComboBox, NotSelectableItemsIgnoreClicksAndTheWheelPassesOverThem)
{
    CTTComboBox box;
    for (const char* e : {"a", "b", "c", "d"}) {
        box.AddString(CString(e));
    }
    box.AddNotSelectable(1);
    EXPECT_FALSE(box.IsSelectable(1));
    box.resize(120, 25);
    box.show();
    box.SetCurSel(0);
    // One notch down from "a" would land on the barred "b", so the box goes on to "c" at index 2.
    QWheelEvent down(QPointF(5, 5), box.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&box, &down);
    EXPECT_EQ(box.GetCurSel(), 2);

    box.showPopup();
    ASSERT_TRUE(box.view()->isVisible());
    // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // view around it.
    const QRect item = box.view()->visualRect(box.model()->index(1, 0));
    QTest::mouseClick(box.view()->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(box.GetCurSel(), 2);
    box.hidePopup();
}

}  // namespace
