#pragma once
// What a week record needs to know about the local congregation's meetings. The defaults ask the
// tools library (Sunday and 10:00 without one) and the application's special-events database;
// tests and special hosts install their own.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <map>
#include <vector>

struct MinistryMeetingArrangement;
struct SpecialEventInfo;

class IWeekMeetingServices
{
public:
    virtual ~IWeekMeetingServices() = default;
    // The weekday of the weekend meeting, 0 = Sunday … 6 = Saturday.
    virtual int GetWeekendMeetingDay() const;
    // The default start of the weekend meeting (a time of day on the zero date).
    virtual COleDateTime GetDefaultWeekendStartTime() const;
    // The local congregation's name; empty when none is known.
    virtual CString GetLocalCongregationName() const;
    // The congregation's weekend start on that date. False when nobody can tell (the caller then
    // keeps what it has); a failure of the source raises its own error (_com_error).
    virtual bool GetCongregationWeekendStartTime(const COleDateTime& date, const CString& congregation,
                                                 COleDateTime& startTime) const;
    // The congregation's current field-service arrangements by weekday (0 = Sunday); empty when
    // none are known.
    virtual void LoadFieldMinistryArrangements(
        std::map<int, std::vector<MinistryMeetingArrangement>>& arrangements) const;
    // The special-events database entry on that date; false when there is none.
    virtual bool GetSpecialEvent(const COleDateTime& date, SpecialEventInfo& event) const;
};

// The services in use; never null.
const IWeekMeetingServices& GetWeekMeetingServices();
// Installs services (nullptr restores the defaults); returns the previous ones (nullptr for the
// defaults). The caller keeps them alive while installed.
const IWeekMeetingServices* SetWeekMeetingServices(const IWeekMeetingServices* services);

// The first date on or after the date that falls on the weekend meeting day, time of day kept.
COleDateTime GetWeekendMeetingDate(const COleDateTime& date);

// "PublicTalks_DefaultConfirmedStatus" of "Options" (default 1) as a flag.
bool GetWeekPublicTalkDefaultConfirmed();
