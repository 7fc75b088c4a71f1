// The weekend meeting editor with a planned weekend as a user sees it, light and dark, on a small
// laptop screen and on a large one: every text whole, the look's palette painted, each list wide
// enough for what it shows, and every control reachable (inside the window, or by scrolling when
// the screen is smaller than the window). Pictures go to /tmp.
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "ui/GridCtrl.h"
#include "weekend/WeekendMeetingDlg.h"

#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"
#include "weekend/WeekendEditorFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <tuple>

namespace weekend_editor_look_test {

using weekend_editor_test::WeekendMeetingEditor;

struct Screen
{
    const char* name;
    QSize size;
};

// The usable room of a 1366 x 768 laptop and of a 1920 x 1080 screen, less a task bar.
const Screen kScreens[] = {{"Small", QSize(1366, 728)}, {"Large", QSize(1920, 1040)}};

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
        // The window as the user leaves it on this screen: its own size where that fits.
        dlg.resize(design.boundedTo(screen.size));
        QApplication::processEvents();
        const QImage image = GrabImage(&dlg);
        image.save(QStringLiteral("/tmp/weekend-editor-look-%1-%2.png")
                       .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), QString::fromLatin1(screen.name)));
        EXPECT_TRUE(look_checks::ClippedTexts(&dlg).isEmpty()) << look_checks::ClippedTexts(&dlg).join(u'\n').toStdString();
        EXPECT_TRUE(CutComboTexts(&dlg).isEmpty()) << CutComboTexts(&dlg).join(u'\n').toStdString();
        EXPECT_TRUE(CutGridHeadings(&dlg).isEmpty()) << CutGridHeadings(&dlg).join(u'\n').toStdString();
        EXPECT_TRUE(look_checks::PaintsLook(image, dark));
        EXPECT_LE(dlg.frameGeometry().width(), screen.size.width() + 16);

        QWidget* area = dlg.GetClientArea();
        const bool smaller = area->width() < dlg.GetClientArea()->childrenRect().right() ||
                             area->height() < dlg.GetClientArea()->childrenRect().bottom();
        for (QScrollBar* bar : dlg.findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            // A bar is there when, and only when, there is something to scroll to.
            if (bar->isVisible()) {
                EXPECT_GT(bar->maximum(), bar->minimum()) << "a bar with nothing to scroll";
            }
        }
        if (!smaller) {
            for (QWidget* child : area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (child->isVisibleTo(&dlg)) {
                    EXPECT_TRUE(area->rect().contains(child->geometry())) << GetControlId(child);
                }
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
