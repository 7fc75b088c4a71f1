/*
 * Checks the helpers that fill the song and date format lists of the dialogs and set up the link
 * to the online documents. The list tests fill plain combo boxes and compare the texts with those
 * of the services, then look at what the refill did to the selection and whether it sent signals.
 * The link tests change the language and its labels in the test environment before each call,
 * because the helper takes address and tip from there. The last test uses the link control alone,
 * for its colours and alignment.
 */
#include "ui/ServiceCombos.h"

#include "platform/afx/Clock.h"
#include "services/DateFormats.h"
#include "services/StudyPoints.h"
#include "tests/services/ServicesTestSupport.h"
#include "ui/DarkModeMFCLinkCtrl.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QSignalSpy>

using DarkModeTools::CDarkModeMFCLinkCtrl;

namespace {

class SongCombosTest : public ::testing::Test
{
protected:
    // Gives a combo old content and a selection, to show what a refill replaces and what it keeps.
    // The selection is set last because Qt selects the first item added to an empty combo; -1
    // leaves nothing selected.
    static void Preload(QComboBox& combo, int count, int selection)
    {
        for (int i = 0; i < count; ++i)
            combo.addItem(QStringLiteral("old %1").arg(i));
        combo.setCurrentIndex(selection);
    }

    ServicesTestEnvironment m_env;
    QComboBox m_opening;
    QComboBox m_middle;
    QComboBox m_closing;
};

TEST_F(SongCombosTest, NewerSongbookWithEmptyItemInEveryCombo)
{
    FillSongCombos(true, 0, &m_opening, &m_middle, &m_closing, true);
    for (QComboBox* combo : {&m_opening, &m_middle, &m_closing}) {
        // The empty item plus 161 songs. With the empty item the index equals the song number;
        // without it, item 0 is song 1.
        ASSERT_EQ(combo->count(), 162);
        EXPECT_TRUE(combo->itemText(0).isEmpty());
        EXPECT_EQ(CString(combo->itemText(1)), GetSongTitle(0, 1, true, true));
        EXPECT_EQ(CString(combo->itemText(161)), GetSongTitle(0, 161, true, true));
        EXPECT_EQ(combo->itemText(161), QStringLiteral("161"));  // no title: the number alone
        // The items carry no data, so the song number can be worked out from the index alone.
        EXPECT_FALSE(combo->itemData(1).isValid());
    }
}

TEST_F(SongCombosTest, OlderSongbookWithoutEmptyItemAndAbsentCombos)
{
    Preload(m_middle, 3, 1);
    // A null pointer stands for a combo the dialog does not have and is skipped. The three old
    // items of the middle one are replaced, not kept in front of the 154 songs.
    FillSongCombos(false, 0, nullptr, &m_middle, nullptr, false);
    ASSERT_EQ(m_middle.count(), 154);
    EXPECT_EQ(m_middle.itemText(0), QStringLiteral("001"));
    EXPECT_EQ(m_middle.itemText(153), QStringLiteral("154"));
    EXPECT_EQ(m_opening.count(), 0);
    EXPECT_EQ(m_closing.count(), 0);
    FillSongCombos(false, 0, nullptr, nullptr, nullptr, true);  // nothing to fill: no effect
}

// What is kept is the index, not the song. Index 5 is song 6 in a list without the empty item, and
// after the second fill, which adds that item, the same index is song 5.
TEST_F(SongCombosTest, EachComboGetsItsOwnSelectionIndexBack)
{
    Preload(m_opening, 200, 5);
    Preload(m_middle, 200, -1);
    Preload(m_closing, 200, 160);
    // The older songbook without the empty item has 154 entries: index 160 no longer exists.
    FillSongCombos(false, 0, &m_opening, &m_middle, &m_closing, false);
    EXPECT_EQ(m_opening.currentIndex(), 5);
    EXPECT_EQ(m_opening.currentText(), GetSongTitle(0, 6, false, true).ToQString());
    // A list with nothing selected stays so (a Qt combo would otherwise pick its first item).
    EXPECT_EQ(m_middle.currentIndex(), -1);
    // The list now ends at index 153, so the old 160 cannot be restored and nothing is selected,
    // rather than the nearest song.
    EXPECT_EQ(m_closing.currentIndex(), -1);

    m_closing.setCurrentIndex(0);
    FillSongCombos(true, 0, &m_opening, &m_middle, &m_closing, true);
    EXPECT_EQ(m_opening.currentIndex(), 5);
    EXPECT_EQ(m_middle.currentIndex(), -1);
    EXPECT_EQ(m_closing.currentIndex(), 0);
    EXPECT_TRUE(m_closing.currentText().isEmpty());
}

TEST_F(SongCombosTest, RefillDoesNotNotifyTheDialog)
{
    Preload(m_opening, 10, 3);
    // Created after Preload, so the signals sent while the old items were added are not counted.
    QSignalSpy changed(&m_opening, &QComboBox::currentIndexChanged);
    QSignalSpy textChanged(&m_opening, &QComboBox::currentTextChanged);
    FillSongCombos(true, 0, &m_opening, nullptr, nullptr, true);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(textChanged.count(), 0);
}

TEST_F(SongCombosTest, LabelsFileLanguageTakesItsSongCount)
{
    // Language 15 reads its titles and the song count from the group's labels.
    m_env.App().m_nGroupLanguage = 15;
    // The count is a text in the labels, like the titles. Only song 2 gets a title, so song 3
    // shows its number alone.
    m_env.App().m_mapGroupLabels[CString(u"NewJoyfulSongTitles")][CString(u"NumberSongs")] = CString(u"3");
    m_env.App().m_mapGroupLabels[CString(u"NewJoyfulSongTitles")][CString(u"SongTitle2")] = CString(u"Zwei");
    FillSongCombos(true, 15, &m_opening, nullptr, nullptr, false);
    ASSERT_EQ(m_opening.count(), 3);
    EXPECT_EQ(m_opening.itemText(1), QStringLiteral("002 - Zwei"));
    EXPECT_EQ(m_opening.itemText(2), QStringLiteral("003"));

    // A count of 0 leaves only the empty item; the remembered index still comes back.
    m_env.App().m_mapGroupLabels[CString(u"NewJoyfulSongTitles")][CString(u"NumberSongs")] = CString(u"0");
    // Index 0 exists in the next fill as the empty item and comes back. In the fill after that
    // there is no item at all, so the selection becomes -1.
    m_opening.setCurrentIndex(0);
    FillSongCombos(true, 15, &m_opening, nullptr, nullptr, true);
    ASSERT_EQ(m_opening.count(), 1);
    EXPECT_EQ(m_opening.currentIndex(), 0);
    FillSongCombos(true, 15, &m_opening, nullptr, nullptr, false);
    EXPECT_EQ(m_opening.count(), 0);
    EXPECT_EQ(m_opening.currentIndex(), -1);
}

TEST(DateFormatCombo, ItemIStandsForFormatI)
{
    ServicesTestEnvironment env;
    const COleDateTime today(2020, 1, 6, 9, 30, 0);
    // The entries are today's date written in each format, so the clock is held still to make the
    // expected texts constant. On 6 January the day and the month differ, which shows which of
    // them comes first.
    const ScopedFixedClock clock(today);
    QComboBox combo;
    combo.addItem(QStringLiteral("left over"));
    // Watches from here on, as adding the item above already changed the index from -1 to 0.
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);

    FillDateFormatCombo(&combo);
    ASSERT_EQ(combo.count(), DATE_FORMAT_COUNT);
    ASSERT_EQ(combo.count(), 12);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("User Defined"));
    // Starts at 1 because item 0 is the fixed text for the user's own format and not a date.
    for (int i = 1; i < DATE_FORMAT_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CString(combo.itemText(i)), FormatDateForLanguage(today, DateFormats[i]));
        EXPECT_FALSE(combo.itemData(i).isValid());
    }
    EXPECT_EQ(combo.itemText(2), QStringLiteral("06/01/2020"));
    EXPECT_EQ(combo.itemText(3), QStringLiteral("6/1/20"));
    EXPECT_EQ(combo.itemText(11), QStringLiteral("Jan 06, 2020"));
    // The dialog selects the entry of its format itself.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(changed.count(), 0);

    FillDateFormatCombo(&combo);  // a second fill does not append
    EXPECT_EQ(combo.count(), 12);
    // Without a combo the call must simply return.
    FillDateFormatCombo(nullptr);
}

class OnlineDocumentsLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caption the dialog would have given the link. It has to be set before the first
        // SetOnlineDocumentsLink call, since languages other than Arabic show it unchanged.
        m_link.SetWindowText(CString(u"od 9:42-44"));
        SetLanguage(29, u"https://example.org/ar/od", u"Organised (Arabic)");
    }

    // A labels-file language as the program language (no foreign group): its labels answer.
    void SetLanguage(int language, const char16_t* url, const char16_t* title)
    {
        m_env.App().m_nProgramLanguage = language;
        LabelSection& general = m_env.App().m_mapGroupLabels[CString(u"GeneralLabels")];
        general[CString(u"IDS_STR_OD_WOL_LINK")] = CString(url);
        general[CString(u"IDS_STR_OD_WOL_TITLE")] = CString(title);
    }

    ServicesTestEnvironment m_env;
    CDarkModeMFCLinkCtrl m_link;
};

// Language 29 gets a caption of its own, with the verses written as 44-42, and is aligned to the
// right. Address and tip come from the two labels set by SetLanguage.
TEST_F(OnlineDocumentsLinkTest, ArabicGroupGetsItsCaptionAddressAndTip)
{
    SetOnlineDocumentsLink(m_link, false);
    EXPECT_EQ(m_link.GetWindowText(), CString(u"ش م 9: 44-42"));
    EXPECT_EQ(m_link.GetURL(), CString(u"https://example.org/ar/od"));
    EXPECT_EQ(m_link.toolTip(), QStringLiteral("Organised (Arabic)"));
    EXPECT_EQ(m_link.GetTextAlignment(), Qt::AlignRight);
    // Light mode keeps the look's own link colours.
    EXPECT_FALSE(m_link.HasLinkColours());
}

// The Arabic caption overwrites the text of the control, so the dialog's caption has to be
// remembered across calls to come back afterwards. Address and tip are taken anew from the labels
// in each call.
TEST_F(OnlineDocumentsLinkTest, OtherLanguagesKeepTheDialogCaptionAlsoAfterArabic)
{
    SetLanguage(15, u"https://example.org/fpo/od", u"Organisé");
    SetOnlineDocumentsLink(m_link, false);
    EXPECT_EQ(m_link.GetWindowText(), CString(u"od 9:42-44"));
    EXPECT_EQ(m_link.GetURL(), CString(u"https://example.org/fpo/od"));

    // The active group changes to Arabic and back.
    SetLanguage(29, u"https://example.org/ar/od", u"Organised (Arabic)");
    SetOnlineDocumentsLink(m_link, false);
    EXPECT_EQ(m_link.GetWindowText(), CString(u"ش م 9: 44-42"));
    SetLanguage(15, u"https://example.org/fpo/od", u"Organisé");
    SetOnlineDocumentsLink(m_link, false);
    EXPECT_EQ(m_link.GetWindowText(), CString(u"od 9:42-44"));
    EXPECT_EQ(m_link.toolTip(), QStringLiteral("Organisé"));
}

TEST_F(OnlineDocumentsLinkTest, DarkModeSetsNormalHoverAndVisitedColours)
{
    SetOnlineDocumentsLink(m_link, true);
    ASSERT_TRUE(m_link.HasLinkColours());
    // A COLORREF has red in its lowest byte: 0xBC9E21 is red 0x21, green 0x9E and blue 0xBC.
    EXPECT_EQ(m_link.GetCurrentTextColour(), COLORREF(0xBC9E21));

    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // The event is sent straight to the control, so the result does not depend on where the mouse
    // pointer is.
    QCoreApplication::sendEvent(&m_link, &enter);
    EXPECT_EQ(m_link.GetCurrentTextColour(), COLORREF(0x03B7FF));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&m_link, &leave);

    bool clicked = false;
    m_link.m_onClicked = [&clicked] { clicked = true; };
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(&m_link, &space);
    ASSERT_TRUE(clicked);
    // Checked by itself because the visited colour equals the normal one here, so the colour alone
    // could not show that the link was followed.
    EXPECT_TRUE(m_link.IsVisited());
    EXPECT_EQ(m_link.GetCurrentTextColour(), COLORREF(0xBC9E21));
}

TEST(LinkControlColours, OwnColoursFollowHoverAndVisitedState)
{
    CDarkModeMFCLinkCtrl link;
    EXPECT_EQ(link.GetCurrentTextColour(), CDarkModeMFCLinkCtrl::TextColour(false));
    // Normal, hover and visited colour, in this order; three different values make it clear which
    // one is in use.
    link.SetLinkColours(0x000001, 0x000002, 0x000003);
    EXPECT_EQ(link.GetCurrentTextColour(), COLORREF(0x000001));
    link.m_onClicked = [] {};
    QKeyEvent enterKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&link, &enterKey);
    EXPECT_EQ(link.GetCurrentTextColour(), COLORREF(0x000003));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&link, &enter);
    // The link is visited and under the mouse at once, and the hover colour wins.
    EXPECT_EQ(link.GetCurrentTextColour(), COLORREF(0x000002));

    link.SetTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // Only the horizontal part of an alignment is kept. A value without one, such as AlignTop
    // below, gives left.
    EXPECT_EQ(link.GetTextAlignment(), Qt::AlignHCenter);
    link.SetTextAlignment(Qt::AlignTop);
    EXPECT_EQ(link.GetTextAlignment(), Qt::AlignLeft);
}

}  // namespace
