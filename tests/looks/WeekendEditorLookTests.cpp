// The weekend meeting editor with a planned weekend as a user sees it, light and dark, on a small
// laptop screen and on a large one: every text whole, the look's palette painted, each list wide
// enough for what it shows, and every control reachable (inside the window, or by scrolling when
// the screen is smaller than the window). Pictures go to /tmp.
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "services/ReadableColours.h"
#include "ui/DarkModeTools.h"
#include "ui/GridCtrl.h"
#include "ui/MyComboBox.h"
#include "weekend/WeekendMeetingDlg.h"

#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"
#include "weekend/WeekendEditorFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <tuple>

namespace weekend_editor_look_test {

using weekend_editor_test::WeekendMeetingEditor;

struct Screen
{
    const char* name;
    QSize size;
};

// The usable room of a 1280 x 720 laptop and of a 1920 x 1080 screen, less a task bar.
const Screen kScreens[] = {{"Small", QSize(1280, 680)}, {"Large", QSize(1920, 1040)}};

// Combo boxes whose shown text does not fit the box's text room.
QStringList CutComboTexts(const QWidget* root)
{
    QStringList cut;
    for (const QComboBox* combo : root->findChildren<QComboBox*>()) {
        if (!combo->isVisibleTo(root) || combo->currentText().isEmpty())
            continue;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        if (combo->fontMetrics().horizontalAdvance(combo->currentText()) > room.width())
            cut << QStringLiteral("%1 '%2' (room %3)").arg(GetControlId(combo)).arg(combo->currentText()).arg(room.width());
    }
    return cut;
}

// Grid headings cut by their column.
QStringList CutGridHeadings(const QWidget* root)
{
    QStringList cut;
    for (const CGridCtrl* grid : root->findChildren<CGridCtrl*>()) {
        if (!grid->isVisibleTo(root) || grid->GetFixedRowCount() < 1)
            continue;
        for (int col = 0; col < grid->GetColumnCount(); ++col) {
            const QString heading = grid->GetItemText(0, col).ToQString();
            const int room = grid->columnWidth(col) - 6;
            if (!heading.isEmpty() && grid->fontMetrics().horizontalAdvance(heading) > room)
                cut << QStringLiteral("%1:%2 '%3' (room %4)").arg(GetControlId(grid)).arg(col).arg(heading).arg(room);
        }
    }
    return cut;
}

// The contrast of two colours as the eye sees it: 1 (none) to 21; bold text reads well from 3 on.
double Contrast(const QColor& a, const QColor& b)
{
    return ContrastRatio(DarkModeTools::FromQColor(a), DarkModeTools::FromQColor(b));
}

// Grid cells with a colour of their own (the marked talks, in bold) that hardly stand out from the
// grid's background.
QStringList FaintGridCells(const QWidget* root)
{
    QStringList faint;
    for (const CGridCtrl* grid : root->findChildren<CGridCtrl*>()) {
        if (!grid->isVisibleTo(root))
            continue;
        const QColor background = grid->palette().color(QPalette::Base);
        for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
            for (int col = 0; col < grid->GetColumnCount(); ++col) {
                const QVariant value = grid->model()->data(grid->model()->index(row, col), Qt::ForegroundRole);
                const QColor colour = value.canConvert<QBrush>() ? value.value<QBrush>().color() : value.value<QColor>();
                if (colour.isValid() && Contrast(colour, background) < 3.0)
                    faint << QStringLiteral("%1:%2,%3 '%4' %5 on %6")
                                 .arg(GetControlId(grid))
                                 .arg(row)
                                 .arg(col)
                                 .arg(grid->GetItemText(row, col).ToQString(), colour.name(), background.name());
            }
    }
    return faint;
}

class WeekendEditorLook : public WeekendMeetingEditor, public ::testing::WithParamInterface<std::tuple<bool, int>>
{
};

TEST_P(WeekendEditorLook, APlannedWeekendReadsWellOnTheScreen)
{
    const bool dark = std::get<0>(GetParam());
    const Screen& screen = kScreens[std::get<1>(GetParam())];
    ScopedUiLook look(dark);
    PublicTalkInfo& record = m_request.Record;
    record.PublicTalkChairman = u"Adam";
    record.PrayerOpen = u"Adam";
    record.WatchtowerReader = u"Ben";
    record.PrayerClose = u"Ben";
    record.VideoConferenceHost = u"Carl";
    record.PublicTalkCongregation = u"Home";
    record.PublicTalkSpeaker = u"Brother A";
    record.PublicTalkNumber = 12;
    record.WatchtowerStudyTheme = u"Keep On Walking in the Truth";
    record.WeekendSongOpen = 10;
    record.WeekendSongMiddle = 20;
    record.WeekendSongEnd = 30;
    AwayTalk away;
    away.Speaker = u"Brother A";
    away.Congregation = u"North";
    away.TalkNumber = u"30";
    away.MeetingDate = record.MeetingDate;
    away.MeetingTime = COleDateTime(1899, 12, 30, 10, 0, 0);
    record.AwayTalks.push_back(away);

    Run([&](CWeekendMeetingDlg& dlg) {
        const QSize design = dlg.size();
        const int designHistoryHeight = dlg.TalkHistoryGrid()->height();
        QWidget* area = dlg.GetClientArea();
        // The window's own bars, not those of its lists.
        QScrollBar* horizontal = nullptr;
        QScrollBar* vertical = nullptr;
        for (QScrollBar* bar : dlg.findChildren<QScrollBar*>())
            if (!area->isAncestorOf(bar))
                (bar->orientation() == Qt::Horizontal ? horizontal : vertical) = bar;
        ASSERT_TRUE(horizontal != nullptr && vertical != nullptr) << "the scroll bar option is on";
        // At its own size the window shows all and needs no bars.
        EXPECT_FALSE(horizontal->isVisible() || vertical->isVisible());
        EXPECT_TRUE(area->rect().contains(dlg.GetDlgItem(IDC_WME_HELP)->geometry()));
        // A small screen holds less than the window, which the user then scrolls; on a large one
        // the user makes the window as large as the screen.
        const bool small = screen.size.width() < design.width() || screen.size.height() < design.height();
        dlg.resize(small ? design.boundedTo(screen.size) : screen.size);
        QApplication::processEvents();
        const QImage image = GrabImage(&dlg);
        image.save(QStringLiteral("/tmp/weekend-editor-look-%1-%2.png")
                       .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), QString::fromLatin1(screen.name)));
        EXPECT_TRUE(look_checks::ClippedTexts(&dlg).isEmpty()) << look_checks::ClippedTexts(&dlg).join(u'\n').toStdString();
        EXPECT_TRUE(CutComboTexts(&dlg).isEmpty()) << CutComboTexts(&dlg).join(u'\n').toStdString();
        EXPECT_TRUE(CutGridHeadings(&dlg).isEmpty()) << CutGridHeadings(&dlg).join(u'\n').toStdString();
        EXPECT_TRUE(look_checks::PaintsLook(image, dark));
        // The speaker's own talks stand out in the talk history and in the open theme list.
        EXPECT_TRUE(FaintGridCells(&dlg).isEmpty()) << FaintGridCells(&dlg).join(u'\n').toStdString();
        EXPECT_TRUE(dlg.TalkHistoryGrid()->GetItemText(1, 0).ToQString().endsWith(u'*')) << "the speaker's talk on top";
        auto* themes = dlg.GetDlgItemAs<CMyComboBox>(IDC_WME_THEME);
        const QColor listBackground = DarkModeTools::ToQColor(dark ? DarkModeTools::DarkControlBackgroundColour
                                                                   : GetSysColor(COLOR_WINDOW));
        for (const COLORREF mark : {themes->m_crMapFalse, themes->m_crMapTrue})
            EXPECT_GE(Contrast(DarkModeTools::ToQColor(mark & 0x00FFFFFF), listBackground), 3.0) << std::hex << mark;

        QWidget* help = dlg.GetDlgItem(IDC_WME_HELP);
        if (small) {
            // Help in the bottom right corner comes into view at the ends of the scroll bars.
            ASSERT_TRUE(horizontal->isVisible() && vertical->isVisible());
            EXPECT_FALSE(area->rect().contains(help->geometry()));
            horizontal->setValue(horizontal->maximum());
            vertical->setValue(vertical->maximum());
            QApplication::processEvents();
            EXPECT_TRUE(area->rect().contains(help->geometry())) << "help at " << help->geometry().x() << " in "
                                                                   << area->width();
            GrabImage(&dlg).save(QStringLiteral("/tmp/weekend-editor-look-%1-%2-scrolled.png")
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), QString::fromLatin1(screen.name)));
        } else {
            // Nothing to scroll to: no bars taking room.
            EXPECT_FALSE(horizontal->isVisible() || vertical->isVisible());
            for (QWidget* child : area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (child->isVisibleTo(&dlg)) {
                    EXPECT_TRUE(area->rect().contains(child->geometry())) << GetControlId(child);
                }
            // The lists take the room the window gained.
            EXPECT_GT(dlg.TalkHistoryGrid()->height(), designHistoryHeight);
        }
        static_cast<QDialog&>(dlg).reject();
    });
}

INSTANTIATE_TEST_SUITE_P(Looks, WeekendEditorLook, ::testing::Combine(::testing::Bool(), ::testing::Values(0, 1)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
                             return std::string(std::get<0>(info.param) ? "Dark" : "Light") +
                                    kScreens[std::get<1>(info.param)].name;
                         });

}  // namespace weekend_editor_look_test
