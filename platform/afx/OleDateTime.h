#pragma once
// COleDateTime and COleDateTimeSpan: the OLE DATE double (days since 1899-12-30, time of day in the
// fraction; before that day the integer part counts backwards while the fraction still counts
// forwards) with the valid / invalid / null status the program's data depends on.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/afx/WinError.h"

// windows.h turns GetCurrentTime into GetTickCount; the member must keep its name.
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif

class QDate;
class QDateTime;
class QLocale;
class QTime;

using LCID = DWORD;

inline constexpr LCID LANG_NEUTRAL = 0x0000;
inline constexpr LCID LANG_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

inline constexpr DWORD VAR_TIMEVALUEONLY = 0x00000001;
inline constexpr DWORD VAR_DATEVALUEONLY = 0x00000002;

// Limits of a DATE: 100-01-01 and 9999-12-31.
inline constexpr double MIN_DATE = -657434.0;
inline constexpr double MAX_DATE = 2958465.0;
// What the field getters return for a date that is not valid.
inline constexpr int AFX_OLE_DATETIME_ERROR = -1;
// Half a second in days: the tolerance of date equality and of whole-unit span totals.
inline constexpr double AFX_OLE_DATETIME_HALFSECOND = 1.0 / (2.0 * 60.0 * 60.0 * 24.0);

struct SYSTEMTIME
{
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0; // 0 = Sunday
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};
using LPSYSTEMTIME = SYSTEMTIME*;

class COleDateTimeSpan;

class COleDateTime
{
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    // The zero date, 1899-12-30 00:00, valid.
    COleDateTime() = default;
    COleDateTime(DATE dtSrc);
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    COleDateTime(const SYSTEMTIME& systimeSrc);
    // Qt boundary: local date-time; sub-second parts are dropped as with SYSTEMTIME.
    explicit COleDateTime(const QDateTime& dateTime);
    explicit COleDateTime(const QDate& date);
    explicit COleDateTime(const QTime& time); // on the zero date

    // "Now" from the process-wide clock (Clock.h).
    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    operator DATE() const { return m_dt; }

    COleDateTime& operator=(DATE dtSrc);
    COleDateTime& operator=(const SYSTEMTIME& systimeSrc);

    // 0 on success, 1 when the parts do not make a date (the status becomes invalid).
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay);
    int SetTime(int nHour, int nMin, int nSec);

    bool GetAsSystemTime(SYSTEMTIME& sysTime) const;
    // An invalid QDateTime/QDate/QTime when the date is not valid.
    QDateTime ToQDateTime() const;
    QDate ToQDate() const;
    QTime ToQTime() const;

    // AFX_OLE_DATETIME_ERROR (-1) when the date is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday … 7 = Saturday
    int GetDayOfYear() const; // 1 = January 1st

    // Equal: both null, or both valid and less than half a second apart. An invalid date equals nothing.
    bool operator==(const COleDateTime& date) const;
    bool operator!=(const COleDateTime& date) const { return !(*this == date); }
    // Ordering on the time line, false unless both dates are valid; <= and >= also hold for dates
    // that are equal in the sense above.
    bool operator<(const COleDateTime& date) const;
    bool operator>(const COleDateTime& date) const;
    bool operator<=(const COleDateTime& date) const;
    bool operator>=(const COleDateTime& date) const;

    COleDateTime operator+(const COleDateTimeSpan& dateSpan) const;
    COleDateTime operator-(const COleDateTimeSpan& dateSpan) const;
    COleDateTime& operator+=(const COleDateTimeSpan& dateSpan);
    COleDateTime& operator-=(const COleDateTimeSpan& dateSpan);
    COleDateTimeSpan operator-(const COleDateTime& date) const;

    // Locale form (VarBstrFromDate): flags 0 = date and time, VAR_DATEVALUEONLY, VAR_TIMEVALUEONLY.
    // Every LCID maps to the user's locale (SetUserDateLocale).
    CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;
    // strftime form with the Microsoft '#' flag; names come from the format locale (SetFormatLocale).
    // An unknown conversion gives an empty result, as the runtime library fails on it.
    CString Format(LPCTSTR lpszFormat) const;
    CString Format(const CString& strFormat) const;

    // VarDateFromStr in the user's locale. On failure: status invalid and m_dt 0 (not a date) or
    // -1 (any other failure); returns false.
    bool ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);
    bool ParseDateTime(const CString& strDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);

    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;
};

inline bool IsValidDate(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid; }
// Valid and on the calendar (years 100 to 9999): a value marked valid can still lie outside it.
inline bool IsCalendarDate(const COleDateTime& date) { return IsValidDate(date) && date.GetYear() != -1; }

class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double dblSpanSrc);
    COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    // Whole units after rounding to the nearest second (away from zero by half a second, then cut).
    double GetTotalDays() const;
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;
    // Components of the rounded span; all carry the sign of the span.
    LONG GetDays() const;
    LONG GetHours() const;   // -23 … 23
    LONG GetMinutes() const; // -59 … 59
    LONG GetSeconds() const; // -59 … 59

    operator double() const { return m_span; }
    COleDateTimeSpan& operator=(double dblSpanSrc);

    bool operator==(const COleDateTimeSpan& other) const;
    bool operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
    bool operator<(const COleDateTimeSpan& other) const;
    bool operator>(const COleDateTimeSpan& other) const;
    bool operator<=(const COleDateTimeSpan& other) const;
    bool operator>=(const COleDateTimeSpan& other) const;

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other);
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other);
    COleDateTimeSpan operator-() const;

    double m_span = 0.0;
    DateTimeSpanStatus m_status = valid;
};

// VarDateFromStr stand-in: S_OK, DISP_E_TYPEMISMATCH (not a date), 0x8002000A (DISP_E_OVERFLOW: a
// date out of range) or E_INVALIDARG (null pointers). VAR_DATEVALUEONLY / VAR_TIMEVALUEONLY drop
// the other half of the value. The output is written only on success.
HRESULT VarDateFromStr(LPCTSTR strIn, LCID lcid, ULONG dwFlags, DATE* pdateOut);

// The locale whose day and month names, AM/PM texts and %x %X %c forms strftime-style formatting
// uses: the runtime-library locale, which the program sets to its user-interface language.
void SetFormatLocale(const QLocale& locale);
QLocale GetFormatLocale();

// The user's regional locale (LOCALE_USER_DEFAULT): Format(flags) and ParseDateTime use it.
void SetUserDateLocale(const QLocale& locale);
QLocale GetUserDateLocale();
