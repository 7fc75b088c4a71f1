#pragma once
// The week's weekend meeting date ("Meeting Date": only that week's Saturday or Sunday) and its two
// meeting times ("Meeting Times", shown as H:mm).
#include "platform/afx/OleDateTime.h"
#include "ui/DarkModeDialogEx.h"

class CEditMeetingDaysDialog : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CEditMeetingDaysDialog(QWidget* parent = nullptr);

    // In and out.
    COleDateTime m_dtDate;

    // The Saturday and the Sunday of the date's week, at 00:00.
    static void GetWeekendRange(const COleDateTime& date, COleDateTime& saturday, COleDateTime& sunday);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CEditMeetingTimesDialog : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CEditMeetingTimesDialog(QWidget* parent = nullptr);

    // In and out.
    COleDateTime m_dtWeekendTime;
    COleDateTime m_dtMidweekTime;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
