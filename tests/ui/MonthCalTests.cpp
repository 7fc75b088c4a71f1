// The month calendar: range rules and limits, Shift ranges from the keyboard, the hit test, the day
// tips and the bold days.
#include "ui/MyMonthCalCtrl.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAbstractItemModel>
#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <set>
#include "support/TestDates.h"
#include "support/Waits.h"

using test_support::Day;

namespace {

// Each test starts with a new calendar on the page of March 2024 with the 12th selected, so limits
// and callbacks set by one test don't reach the next.
class MonthCalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cal.resize(320, 240);
        m_cal.setCurrentPage(2024, 3);
        m_cal.SetCurSel(Day(2024, 3, 12));
        // The hit tests, key presses and mouse moves need real cell positions, so the calendar is
        // shown and its pending events are run first.
        m_cal.show();
        QApplication::processEvents();
    }

    // Reads the selection as plain dates, both ends included. A failed read is reported, but the
    // pair is still returned, so the caller's comparison runs as well.
    std::pair<QDate, QDate> Range() const
    {
        COleDateTime from;
        COleDateTime to;
        EXPECT_TRUE(m_cal.GetSelRange(from, to));
        return {from.ToQDate(), to.ToQDate()};
    }

    CMyMonthCalCtrl m_cal;
};

TEST_F(MonthCalTest, RangesOverTheMaximumOrOutsideTheLimitsAreRefused)
{
    EXPECT_FALSE(m_cal.SetSelRange(Day(2024, 3, 4), Day(2024, 3, 5))) << "one day only by default";
    ASSERT_TRUE(m_cal.SetMaxSelCount(7));
    // A maximum of 0 is refused and the 7 stays in force. The next selection uses it to the full,
    // as the 4th to the 10th is seven days with both ends counted.
    EXPECT_FALSE(m_cal.SetMaxSelCount(0));
    EXPECT_TRUE(m_cal.SetSelRange(Day(2024, 3, 4), Day(2024, 3, 10)));
    EXPECT_EQ(Range(), std::make_pair(QDate(2024, 3, 4), QDate(2024, 3, 10)));

    const COleDateTime lo = Day(2024, 3, 2);
    const COleDateTime hi = Day(2024, 3, 28);
    ASSERT_TRUE(m_cal.SetRange(&lo, &hi));
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    struct Case
    {
        COleDateTime from;
        COleDateTime to;
        const char* why;
    };
    // Each case breaks one rule. The 4th to the 11th is eight days but inside the limits, while
    // the 1st to the 3rd and the 27th to the 29th are only three days long and each pass a limit
    // by one day.
    const Case refused[] = {
        {Day(2024, 3, 4), Day(2024, 3, 11), "eight days"},
        {Day(2024, 3, 10), Day(2024, 3, 4), "backwards"},
        {Day(2024, 3, 1), Day(2024, 3, 3), "starts before the minimum"},
        {Day(2024, 3, 27), Day(2024, 3, 29), "ends after the maximum"},
        {invalid, Day(2024, 3, 5), "no date"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(m_cal.SetSelRange(c.from, c.to)) << c.why;
        // A refused range is not clipped to what would fit; the old selection stays whole.
        EXPECT_EQ(Range(), std::make_pair(QDate(2024, 3, 4), QDate(2024, 3, 10))) << c.why << ": nothing changes";
    }
    EXPECT_FALSE(m_cal.SetCurSel(Day(2024, 3, 1)));
    EXPECT_FALSE(m_cal.SetCurSel(Day(2024, 3, 29)));
    EXPECT_FALSE(m_cal.SetRange(&hi, &lo)) << "minimum after maximum";

    // Narrower limits pull the selection inside them.
    const COleDateTime lo2 = Day(2024, 3, 6);
    ASSERT_TRUE(m_cal.SetRange(&lo2, &hi));
    // The selection was the 4th to the 10th, so its start moves up to the new minimum.
    EXPECT_EQ(Range().first, QDate(2024, 3, 6));
    COleDateTime minDate;
    COleDateTime maxDate;
    m_cal.GetRange(minDate, maxDate);
    EXPECT_EQ(minDate.ToQDate(), QDate(2024, 3, 6));
    EXPECT_EQ(maxDate.ToQDate(), QDate(2024, 3, 28));
}

TEST_F(MonthCalTest, ShiftWithArrowKeysExtendsTheRangeUpToTheMaximum)
{
    ASSERT_TRUE(m_cal.SetMaxSelCount(5));
    QWidget* view = m_cal.GetDayView();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    int changes = 0;
    // Set after the fixture made its own selection, so only the key presses below are counted, one
    // call for each.
    m_cal.m_onSelChange = [&changes] { ++changes; };
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    }
    EXPECT_EQ(Range(), std::make_pair(QDate(2024, 3, 12), QDate(2024, 3, 14)));
    EXPECT_EQ(changes, 2);
    // Six more steps would lead from the 14th to the 20th, but five days from the anchor on the
    // 12th end at the 16th.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    }
    EXPECT_EQ(Range(), std::make_pair(QDate(2024, 3, 12), QDate(2024, 3, 16))) << "stops at five days";
    // Backwards from the anchor.
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    // Counted from the 16th, one week up is the 9th and two weeks the 2nd. Five days ending at the
    // anchor begin on the 8th, so the range stops there, and the anchor is now its end instead of
    // its start.
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Range(), std::make_pair(QDate(2024, 3, 8), QDate(2024, 3, 12)));
    // Without Shift one day again.
    QTest::keyClick(view, Qt::Key_Left);
    // Only the length is checked, not which day the key landed on.
    const auto single = Range();
    EXPECT_EQ(single.first, single.second);
}

TEST_F(MonthCalTest, HitTestFindsTheDayUnderThePoint)
{
    // The day view is the table inside the calendar, and the cast is needed to ask it for the cell
    // at a point.
    auto* table = qobject_cast<QTableView*>(m_cal.GetDayView());
    ASSERT_NE(table, nullptr);
    struct Case
    {
        QDate date;
        UINT hit;
    };
    // March 2024 begins on a Friday; the page starts in February and ends in April.
    const Case cases[] = {
        {QDate(2024, 3, 1), MCHT_CALENDARDATE},
        {QDate(2024, 3, 15), MCHT_CALENDARDATE},
        {QDate(2024, 3, 31), MCHT_CALENDARDATE},
        {QDate(2024, 2, 28), MCHT_CALENDARDATEPREV},
        {QDate(2024, 4, 2), MCHT_CALENDARDATENEXT},
    };
    for (const Case& c : cases) {
        const QRect r = m_cal.GetDayRect(c.date);
        // The centre of an empty rectangle would be a meaningless point, so the test stops here
        // instead.
        ASSERT_FALSE(r.isEmpty()) << c.date.toString().toStdString();
        MCHITTESTINFO info;
        info.pt = r.center();
        // The return value names the kind of place, and the date is written into the structure.
        // Days of the neighbouring months count as dates but have codes of their own.
        EXPECT_EQ(m_cal.HitTest(&info), c.hit) << c.date.toString().toStdString();
        EXPECT_EQ(info.st.ToQDate(), c.date);
        // The calendar's own cell at that point shows the same day number.
        const QModelIndex cell = table->indexAt(table->viewport()->mapFrom(&m_cal, info.pt));
        // A second opinion from the table's model. The point is in the calendar's coordinates, so
        // it was mapped to the viewport before the lookup.
        EXPECT_EQ(cell.data().toInt(), c.date.day()) << c.date.toString().toStdString();
    }
    MCHITTESTINFO title;
    // Five pixels from the top, in the middle, lies in the title above the days, so no valid date
    // may come back.
    title.pt = QPoint(m_cal.width() / 2, 5);
    EXPECT_EQ(m_cal.HitTest(&title), MCHT_TITLE);
    EXPECT_NE(title.st.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(m_cal.HitTest(nullptr), MCHT_NOWHERE);
}

TEST_F(MonthCalTest, DayTipsJoinTheEventAndTheReminderAndBoldDaysComeFromTheCallback)
{
    // Events are looked up by text and reminders by number: 20 March 2024 is "2024-03-20" for the
    // map and 20240320 for the callback.
    std::map<CString, SpecialEventInfo> events;
    events[CString(u"2024-03-20")].Description = CString(u"Circuit assembly");
    events[CString(u"2024-03-21")].Description = CString(u"Memorial");
    m_cal.m_pSpecialEvents = &events;
    m_cal.m_reminderText = [](int key) { return key == 20240320 || key == 20240322 ? CString(u"Bring the keys") : CString(); };

    // The event comes first, then a line break, then the reminder. A day with only one of them
    // gets no stray break.
    EXPECT_EQ(m_cal.GetDayTipText(QDate(2024, 3, 20)), CString(u"Circuit assembly\r\nBring the keys"));
    EXPECT_EQ(m_cal.GetDayTipText(QDate(2024, 3, 21)), CString(u"Memorial"));
    EXPECT_EQ(m_cal.GetDayTipText(QDate(2024, 3, 22)), CString(u"Bring the keys"));
    EXPECT_TRUE(m_cal.GetDayTipText(QDate(2024, 3, 23)).IsEmpty());
    // Both sources are optional, and without them a day simply has no tip.
    m_cal.m_pSpecialEvents = nullptr;
    m_cal.m_reminderText = nullptr;
    EXPECT_TRUE(m_cal.GetDayTipText(QDate(2024, 3, 20)).IsEmpty());

    // A set counts each day once, however often the painting asks for it.
    std::set<QDate> asked;
    m_cal.m_dayState = [&asked](const QDate& d) {
        asked.insert(d);
        return d.day() == 20;
    };
    // Painting is what makes the calendar ask for the day states.
    GrabImage(&m_cal);
    EXPECT_EQ(asked.count(QDate(2024, 3, 20)), 1u);
    // The page has six weeks of seven days, with days of February and April among them.
    EXPECT_EQ(asked.size(), 42u) << "every day of the page";

    QPoint clicked(-1, -1);
    m_cal.m_onDoubleClick = [&clicked](const QPoint& p) { clicked = p; };
    auto* table = qobject_cast<QTableView*>(m_cal.GetDayView());
    const QRect r = m_cal.GetDayRect(QDate(2024, 3, 20));
    // The click is given in the viewport's coordinates, but the callback has to report it in the
    // calendar's, hence the comparison with the unmapped centre.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->viewport()->mapFrom(&m_cal, r.center()));
    EXPECT_EQ(clicked, r.center());
}

// Qt offers no public access to the widget of a tip, so it is searched for by the object name Qt
// gives it. Null means that no tip is visible.
QWidget* ShownTip()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("qtooltip_label") && window->isVisible())
            return window;
    return nullptr;
}

// Whether a timer of the tip would end it before its display time (ten seconds and more): a hide
// asked for and not yet carried out.
bool TipHidePending(QWidget* tip)
{
    const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(tip);
    // Intervals are in milliseconds; a timer of exactly 10000 still counts as display time.
    return std::any_of(timers.begin(), timers.end(), [](const auto& timer) { return timer.interval < 10000; });
}

// The tip comes when the pointer reaches a day with an event or a reminder and then stays as it is
// while the pointer moves on that day (it came and went with every move, and a pending hide took
// it away once the pointer rested); another day's text takes its place, a day without one takes
// it away.
TEST_F(MonthCalTest, DayTipComesOnceForADayAndStaysWhileThePointerMovesOnIt)
{
    std::map<CString, SpecialEventInfo> events;
    events[CString(u"2024-03-20")].Description = CString(u"Circuit assembly");
    m_cal.m_pSpecialEvents = &events;
    m_cal.m_reminderText = [](int key) { return key == 20240321 ? CString(u"Bring the keys") : CString(); };
    QWidget* view = qobject_cast<QTableView*>(m_cal.GetDayView())->viewport();
    // The offset is taken from the centre of the day's cell and the point mapped to the viewport,
    // which is where the mouse events go.
    const auto moveTo = [&](const QDate& day, const QPoint& offset) {
        QTest::mouseMove(view, view->mapFrom(&m_cal, m_cal.GetDayRect(day).center() + offset));
    };

    moveTo(QDate(2024, 3, 20), QPoint(0, 0));
    ASSERT_TRUE(test_support::WaitUntil([] { return ShownTip() != nullptr; }, QStringLiteral("the day's tip")));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Circuit assembly"));
    // A QPointer turns null when Qt deletes the tip, so the checks after the wait never touch a
    // dead widget.
    const QPointer<QWidget> tip = ShownTip();
    // Offsets of two pixels at most stay inside the cell, and each differs from the last, so every
    // step is a real move.
    for (const QPoint offset : {QPoint(1, 0), QPoint(2, 1), QPoint(-2, 1), QPoint(-1, -1)}) {
        moveTo(QDate(2024, 3, 20), offset);
        QCoreApplication::processEvents();
        // The same widget is expected, not just some tip, so one that was closed and made anew
        // would fail.
        EXPECT_EQ(ShownTip(), tip);
    }
    // Resting there: whatever would take the tip away has run, and the tip is still up.
    ASSERT_TRUE(test_support::WaitUntil([&] { return !tip || !tip->isVisible() || !TipHidePending(tip); },
                                        QStringLiteral("a pending hide of the tip")));
    // The wait above also ends when the tip has gone; this check tells which of the two happened.
    EXPECT_TRUE(tip && tip->isVisible()) << "the tip went while the pointer rested on the day";

    moveTo(QDate(2024, 3, 21), QPoint(0, 0));
    EXPECT_TRUE(test_support::WaitUntil([] { return ShownTip() != nullptr && QToolTip::text() == QStringLiteral("Bring the keys"); },
                                        QStringLiteral("the next day's tip")));
    // This day has neither an event nor a reminder.
    moveTo(QDate(2024, 3, 22), QPoint(0, 0));
    EXPECT_TRUE(test_support::WaitUntil([] { return ShownTip() == nullptr; }, QStringLiteral("the tip to go")));
    // The calendar belongs to the fixture and outlives the local map, so the pointer is dropped
    // before the map goes.
    m_cal.m_pSpecialEvents = nullptr;
    m_cal.m_reminderText = nullptr;
}

}  // namespace
