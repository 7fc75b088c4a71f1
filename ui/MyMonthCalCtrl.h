#pragma once
// The month calendar: a selected day or a range of at most a given number of days (extended with
// Shift and a click or the arrow keys), limits, bold days from a callback, a hit test, and a tool
// tip with the special event and the reminder of the day under the mouse.
#include "events/SpecialEventInfo.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "ui/DarkModeBase.h"

#include <QCalendarWidget>

#include <functional>
#include <map>

// Hit-test answers.
inline constexpr UINT MCHT_NOWHERE = 0x00000000;
inline constexpr UINT MCHT_TITLE = 0x00010000;
inline constexpr UINT MCHT_CALENDAR = 0x00020000;
inline constexpr UINT MCHT_CALENDARDATE = 0x00020001;
inline constexpr UINT MCHT_CALENDARDAY = 0x00020002;
inline constexpr UINT MCHT_CALENDARWEEKNUM = 0x00020003;
inline constexpr UINT MCHT_CALENDARDATENEXT = 0x01020001;
inline constexpr UINT MCHT_CALENDARDATEPREV = 0x02020001;

struct MCHITTESTINFO
{
    QPoint pt;
    UINT uHit = MCHT_NOWHERE;
    COleDateTime st;  // the day, when the point is on one
};

class CMyMonthCalCtrl : public QCalendarWidget, public DarkModeTools::CDarkModeBase
{
public:
    explicit CMyMonthCalCtrl(QWidget* parent = nullptr);

    // Ranges: 1 (the default) allows one day only.
    BOOL SetMaxSelCount(int days);
    int GetMaxSelCount() const { return m_nMaxSelCount; }
    // Refused (FALSE, nothing changes) when a date is not valid, the range runs backwards, it holds
    // more days than the maximum, or a day lies outside the limits.
    BOOL SetSelRange(const COleDateTime& from, const COleDateTime& to);
    BOOL GetSelRange(COleDateTime& from, COleDateTime& to) const;
    // Refused for an invalid date or one outside the limits.
    BOOL SetCurSel(const COleDateTime& date);
    BOOL GetCurSel(COleDateTime& date) const;
    // Limits (an invalid date leaves that side open). Refused when min lies after max. A selection
    // outside the new limits is moved inside them.
    BOOL SetRange(const COleDateTime* minDate, const COleDateTime* maxDate);
    void GetRange(COleDateTime& minDate, COleDateTime& maxDate) const;

    // Which days show bold; asked for every day shown.
    std::function<bool(const QDate&)> m_dayState;
    // The special events by "%Y-%m-%d" and the reminder of a date key; either may be empty.
    const std::map<CString, SpecialEventInfo>* m_pSpecialEvents = nullptr;
    std::function<CString(int dateKey)> m_reminderText;
    // A double click on the calendar, with the point in the calendar's coordinates.
    std::function<void(const QPoint&)> m_onDoubleClick;
    // The selection changed (by the user or by code).
    std::function<void()> m_onSelChange;

    // What lies under a point of the calendar's own coordinates.
    UINT HitTest(MCHITTESTINFO* info) const;
    // The text of the tip of a day: the special event, then the reminder, on lines of their own;
    // empty when the day has neither.
    CString GetDayTipText(const QDate& date) const;
    // Where a day of the shown month's page is drawn (calendar coordinates); empty when not shown.
    QRect GetDayRect(const QDate& date) const;

    // The calendar's day grid (the view inside the calendar).
    QWidget* GetDayView() const { return m_pView; }

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDate FirstShownDay() const;
    void OnSelectionChanged();
    void ApplyRange(const QDate& from, const QDate& to);
    void OnMouseMove(const QPoint& viewPos);
    void HideDayTip();

    QWidget* m_pView = nullptr;
    int m_nMaxSelCount = 1;
    QDate m_anchor;
    QDate m_from;
    QDate m_to;
    Qt::KeyboardModifiers m_lastModifiers;
    bool m_bSettingRange = false;
    // The day whose tip shows, and its text.
    QDate m_tipDay;
    CString m_strTipText;
};
