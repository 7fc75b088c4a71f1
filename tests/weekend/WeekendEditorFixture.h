/*
 * Builds a small publisher and speaker library and three schedule weeks, then opens the editor on
 * the middle week through one request structure that carries the input in and the edited record
 * out. The constructor prepares the data, a test may change m_request, and Run blocks until its
 * action has closed the editor; results are then read from m_request.Record. The request holds
 * plain pointers to the weeks, so m_weeks has to stay alive as long as it. Static dialog hooks and
 * flags are put back in the destructor, because they would otherwise reach the next test.
 */
#pragma once
// The weekend meeting editor on three weeks of a schedule, with a local and a visiting speaker, three
// publishers and three talks; Run plays the user in the open editor.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "weekend/WeekendMeetingDlg.h"
#include "ui/DemoLookupDlg.h"
#include "ui/FontStyleListBox.h"
#include "ui/GridCtrl.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"

#include "support/TestDates.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "ui/LookupWindowLines.h"
#include "ui/UiTestSupport.h"
#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace weekend_editor_test {

using test_support::Day;

inline const QByteArray kTitles =
    "<PublicTalkCategories><PublicTalkCategory id=\"BG\">Bible and God</PublicTalkCategory></PublicTalkCategories>"
    "<PublicTalk Number=\"7\" CategoryId=\"BG\">Mercy</PublicTalk>"
    "<PublicTalk Number=\"12\" CategoryId=\"BG\" Media=\"true\">Hope for the world</PublicTalk>"
    "<PublicTalk Number=\"30\" CategoryId=\"BG\">Love</PublicTalk>";

// Picks text in the editor's list id as the user does (the list's own signal follows).
inline void ChooseInList(CWeekendMeetingDlg& dlg, int id, const QString& text)
{
    // A failed ASSERT here leaves this helper alone; the calling test goes on with the list
    // unchanged.
    auto* combo = dlg.GetDlgItemAs<QComboBox>(id);
    ASSERT_NE(combo, nullptr) << id;
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    // setCurrentIndex does not send activated, which Qt keeps for choices made by the user, so the
    // signal is sent by hand afterwards, when the list already shows the new text.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

class WeekendMeetingEditor : public ::testing::Test, protected editor_test::EditorOwner
{
protected:
    WeekendMeetingEditor()
    {
        m_files.WriteTitles("ENG", kTitles);
        // Talk 9 is known only to the information file: the theme list and the talk history leave it out.
        m_files.WriteInfo("eng", "<PublicTalk Number=\"9\" TimesHeard=\"2\" LastHeard=\"2025-03-02\"/>");
        m_library = &m_files.LibraryWithLocal(0);
        ToolsLib::SpeakerPtr speaker;
        bool added = false;
        m_library->AddSpeaker(u"Home", u"Brother A", speaker, &added);
        // The same pointer is filled again for Visiting B below, so talk 30 has to be added here,
        // while it still refers to Brother A. Visiting B is given no talk.
        speaker->AddTalk(30, false);
        ToolsLib::CongregationPtr north;
        m_library->AddCongregation(u"North", north, &added);
        m_library->AddSpeaker(u"North", u"Visiting B", speaker, &added);
        m_library->OpenPublisherDatabase(CString(m_files.Data() + QStringLiteral("publishers.xml")));
        AddPublisher(u"Adam", 0x800000 | 0x8000000);
        AddPublisher(u"Ben", 0x4000000 | 0x8000000);
        AddPublisher(u"Carl", 0x2000);
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false;

        // The weeks start on Mondays, 14, 21 and 28 December 2026. Adding six days puts their
        // meetings on Sundays: 20 December, 27 December and 3 January 2027.
        for (int w = 0; w < 3; ++w) {
            auto week = std::make_unique<CChristianLifeMinistryEntry>();
            week->WeekDate = Day(2026, 12, 14) + COleDateTimeSpan(7 * w, 0, 0, 0);
            week->PublicTalkInfo.MeetingDate = week->WeekDate + COleDateTimeSpan(6, 0, 0, 0);
            m_weeks.push_back(std::move(week));
        }
        m_weeks[0]->PublicTalkInfo.WatchtowerReader = u"Ben";
        m_weeks[2]->PublicTalkInfo.WatchtowerReader = u"Ben";
        // This is a copy of the middle week, so what a test or the editor changes in Record does
        // not reach m_weeks[1]. Ben reads in the weeks before and after it, which gives the
        // history entries on both sides.
        m_request.Record = m_weeks[1]->PublicTalkInfo;
        m_request.WeekCaption = u"December 21-27";
        m_request.NewSongBook = true;
        m_request.PreviousWeekAvailable = true;
        m_request.NextWeekAvailable = true;
        m_request.CurrentWeek = 1;
        for (const auto& week : m_weeks)
            m_request.Weeks.push_back(week.get());
        m_request.RecordedHistory[0][u"Adam"] = {Day(2026, 6, 7)};
        m_request.RecordedHistory[6][u"Ben"] = {Day(2026, 5, 3)};
        std::vector<const CChristianLifeMinistryEntry*> weeks(m_request.Weeks.begin(), m_request.Weeks.end());
        AddScheduleWeeksToWeekendHistory(m_request, weeks, 1,
                                         [this](const CString& name) { return IsPublisher(name); });
    }
    ~WeekendMeetingEditor() override
    {
        // The editors are closed first, while the library, the weeks and the request they may use
        // still exist; members are destroyed after this body.
        CloseEditors();
        CWeekendMeetingDlg::SetPopupMenuHandler(nullptr);
        CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor(nullptr);
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
    }

    void AddPublisher(const char16_t* name, int bits)
    {
        bool added = false;
        m_library->AddPublisher(CString(name), CString(), 0, 1, 1, false, true, true, &added);
        ToolsLib::PublisherPtr publisher;
        bool found = false;
        m_library->FindPublisher(CString(name), publisher, &found);
        // Splits the mask into one SetAssignment call per set bit: Adam's 0x800000 | 0x8000000
        // leads to two calls, Carl's 0x2000 to one.
        for (int bit = 1; bit != 0; bit <<= 1)
            if (bits & bit)
                publisher->SetAssignment(bit, true);
    }
    bool IsPublisher(const CString& name)
    {
        bool exists = false;
        m_library->PublisherExists(name, &exists);
        return exists;
    }

    // Runs the editor on the request; the action plays the user and closes it.
    int Run(std::function<void(CWeekendMeetingDlg&)> action)
    {
        // Has to be set up before the editor runs, since the next call returns after the editor is
        // closed. Matching on the dialog type keeps the action from being played on another modal
        // window.
        WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CWeekendMeetingDlg*>(w) != nullptr; },
                               [action](QWidget* w) { action(*dynamic_cast<CWeekendMeetingDlg*>(w)); }, 5000,
                               QStringLiteral("the weekend meeting editor"));
        return RunWeekendMeetingEditor(nullptr, m_request);
    }

    // Clicks the lookup cell of a history pane row as the user does and reads the lines of the
    // lookup window that opens (empty when none opens).
    static QStringList LookupLines(CWeekendMeetingDlg& dlg, int row)
    {
        CGridCtrl* grid = dlg.HistoryGrid();
        // visualRect gives viewport coordinates, so the click is sent to the viewport and not to
        // the grid itself.
        const QRect cell = grid->visualRect(grid->model()->index(row, 2));
        const QStringList lines =
            LookupLinesAfter([&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center()); });
        EXPECT_NE(lines, QStringList{QStringLiteral("no window")}) << "no lookup window for row " << row;
        // Without a window manager no window becomes active when the lookup closes.
        dlg.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        return lines;
    }

    static QStringList Items(const QComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    static void Choose(CWeekendMeetingDlg& dlg, int id, const QString& text) { ChooseInList(dlg, id, text); }

    WeekendFiles m_files;
    // Not owned: it points to the library that m_files hands out. m_files is declared earlier and
    // is therefore destroyed later.
    ToolsLib::CToolsLibrary* m_library = nullptr;
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> m_weeks;
    WeekendMeetingRequest m_request;
};

}  // namespace weekend_editor_test
