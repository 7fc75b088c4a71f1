// Link controls, the button with a tip of several lines and tips that keep their line breaks.
#include "resources/dialogs/DialogTemplateTypes.h"
#include "ui/DarkModeDialogEx.h"
#include "ui/Hyperlink.h"
#include "ui/MessageRouting.h"
#include "ui/MultilineToolTipCtrl.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QTest>
#include <QToolTip>

namespace {

TEST(MultilineToolTip, LinesSplitAtEveryRunOfBreaks)
{
    struct Case
    {
        const char* text;
        QStringList lines;
    };
    // A run of break characters in any mix counts as one split: the four between "a" and "b" leave
    // no empty lines.
    const Case cases[] = {
        {"short\r\nmuch longer line", {QStringLiteral("short"), QStringLiteral("much longer line")}},
        {"a\n\r\n\rb", {QStringLiteral("a"), QStringLiteral("b")}},
        {"one", {QStringLiteral("one")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitTipLines(QString::fromUtf8(c.text)), c.lines) << c.text;
    }
}

TEST(MultilineToolTip, ToolTextIsShownInLinesWithTheWidestLineAsWidth)
{
    QWidget tool;
    CMultilineToolTipCtrl tips;
    ASSERT_TRUE(tips.AddTool(&tool, CString(u"Short\r\nA much longer second line")));
    EXPECT_EQ(tips.GetPreparedText(&tool), QStringLiteral("Short\nA much longer second line"));
    // The width is that of the longest line, not of the whole text, and with a single tool it is
    // also the control's maximum.
    const int width = tips.GetToolWidth(&tool);
    EXPECT_EQ(width, WidestTipLine({QStringLiteral("A much longer second line")}, QToolTip::font()));
    EXPECT_EQ(tips.GetMaxTipWidth(), width);

    // Replacing the text must measure again; a width kept from the old text would fail the
    // comparison below.
    tips.UpdateTipText(CString(u"x"), &tool);
    EXPECT_EQ(tips.GetPreparedText(&tool), QStringLiteral("x"));
    EXPECT_LT(tips.GetToolWidth(&tool), width);
    tips.DelTool(&tool);
    EXPECT_TRUE(tips.GetPreparedText(&tool).isEmpty());
}

TEST(MyMFCButton, TooltipLinesJoinWithBreaksAndAnEmptyListRemovesTheTip)
{
    CMyMFCButton button;
    button.SetTooltipLines({CString(u"First"), CString(u"Second line")});
    // The button keeps its lines joined with CR LF, while the Qt tooltip gets a plain LF.
    EXPECT_EQ(button.GetTooltipText(), CString(u"First\r\nSecond line"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("First\nSecond line"));
    EXPECT_GT(button.GetTooltipMaxWidth(), 0);
    button.SetTooltipLines({});
    EXPECT_TRUE(button.toolTip().isEmpty());
    EXPECT_TRUE(button.GetTooltipText().IsEmpty());
}

TEST(Hyperlink, TakesTheParentsBoldFontAndUnderlinesOnHoverInTheSameFace)
{
    QWidget parent;
    QFont bold = parent.font();
    bold.setBold(true);
    // A size set in pixels can be read back with pixelSize(); a font sized in points would report
    // -1 there.
    bold.setPixelSize(15);
    parent.setFont(bold);
    auto* link = new CHyperlink(&parent);
    link->SetWindowText(CString(u"Open the schedule"));
    link->resize(200, 30);
    // The link is shown and painted once before its fonts are read.
    parent.show();
    QApplication::processEvents();
    link->repaint();

    EXPECT_TRUE(link->GetLinkFont().bold());
    EXPECT_EQ(link->GetLinkFont().pixelSize(), 15);
    // Puts the link in the state without hover first, wherever the real mouse pointer happens to
    // be. sendEvent delivers at once, so the font can be checked on the next line.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_FALSE(link->CurrentFont().underline());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(link, &enter);
    const QFont hover = link->CurrentFont();
    EXPECT_TRUE(hover.underline());
    // Hovering may add the underline and change the colour, but family and size must stay, or the
    // text would shift under the pointer.
    EXPECT_EQ(hover.family(), link->GetLinkFont().family());
    EXPECT_EQ(hover.pixelSize(), 15);
    EXPECT_EQ(link->GetCurrentTextColour(), CHyperlink::GlobalHoverColour());

    // 256 is one more than a byte can hold. The refused call must leave the earlier bold font in
    // place.
    EXPECT_FALSE(link->SetLinkFont(CString(u"Serif"), 12, 256, false)) << "character set out of range";
    EXPECT_TRUE(link->GetLinkFont().bold());
}

TEST(Hyperlink, SpaceActivatesAndTheSizeFitsTheText)
{
    QWidget parent;
    auto* link = new CHyperlink(&parent);
    link->SetWindowText(CString(u"Help"));
    int clicks = 0;
    link->m_onClicked = [&clicks] { ++clicks; };
    link->setGeometry(100, 100, 300, 60);
    parent.show();
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);

    const QSize size = link->SizeToContent(true, true);
    const QSize text = QFontMetrics(link->GetLinkFont()).size(Qt::TextSingleLine, QStringLiteral("Help"));
    // The fitted control is the single-line text plus 12 pixels in each direction.
    EXPECT_EQ(size, text + QSize(12, 12));
    // The old rectangle's centre is kept. If the fitted size were 40 x 28, the link would move to
    // x = 100 + (300 - 40) / 2 = 230 and y = 100 + (60 - 28) / 2 = 116.
    EXPECT_EQ(link->pos(), QPoint(100 + (300 - size.width()) / 2, 100 + (60 - size.height()) / 2))
        << "centred on where it was";
    EXPECT_EQ(link->size(), size);
}

TEST(MyMFCLinkCtrl, AClickReachesTheDialogAsAButtonClick)
{
    static const DialogTemplate t{4711, "Links", 120, 40, "MS Shell Dlg", 8, 0, {}};
    DarkModeTools::CDarkModeDialogEx dialog(t);
    ASSERT_TRUE(dialog.Create());
    int handled = 0;
    // The handler is found by control id, so this 555 must match the one given to the link below.
    dialog.GetMessageMap().OnCommand(555, [&handled] { ++handled; });
    // The link is a child of the client area, which owns and deletes it, so the test has no delete
    // of its own.
    auto* link = new CMyMFCLinkCtrl(dialog.GetClientArea());
    SetControlId(link, 555);
    // The host uses a reserved top-level name that never resolves, so the click cannot reach a
    // real site.
    link->SetURL(CString(u"https://example.invalid/"));
    link->SetWindowText(CString(u"Details"));
    link->resize(80, 20);
    dialog.show();
    // The point lies inside the 80 x 20 link. One press and release must run the handler exactly
    // once and also mark the link as visited.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(link->IsVisited());
}

}  // namespace
