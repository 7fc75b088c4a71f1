#pragma once
// The special event of one date as a duty rota document keeps it: only what the rota and its
// calendar export need. The duty rota editor holds one per date (keyed yyyymmdd) and fills it from
// the special-events database or the special event dialog.
#include "platform/afx/Object.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CSpecialEvent : public CObject
{
    DECLARE_SERIAL(CSpecialEvent)

public:
    static constexpr UINT ArchiveSchema = 7294;
    static constexpr int CurrentVersion = 25010000;

    enum ReminderUnit { Minutes = 0, Hours = 1, Days = 2, Weeks = 3 };

    // An all-day event with a reminder one hour ahead; both times are "now".
    CSpecialEvent();
    CSpecialEvent(const CSpecialEvent& other);
    CSpecialEvent& operator=(const CSpecialEvent& other);
    ~CSpecialEvent() override;

    // Archive order: version, description, location, all-day, start, finish, set-reminder, unit,
    // interval (start before finish and unit before interval, unlike the members). A negative flag,
    // unit or interval throws gsl::narrowing_error, storing before that item is written and
    // loading as it is read. The version is kept as read.
    void Serialize(CArchive& ar) override;

    BOOL m_bAllDay = TRUE;
    BOOL m_bSetReminder = TRUE;
    COleDateTime m_dtFinish;
    COleDateTime m_dtStart;
    CString m_strDescription;
    CString m_strLocation;
    int m_nVersion = CurrentVersion;
    int m_nReminderInterval = 1;
    int m_nReminderUnit = Hours;
};
