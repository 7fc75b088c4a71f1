/*
 * Answers questions about the local congregation's meetings through a replaceable service object.
 * The default object asks the tools library through the application and uses fixed values when
 * there is no application. One global pointer selects the installed services, and the free
 * functions go through it, so an override also changes the weekend date they compute.
 */
#include "midweek/data/WeekMeetingServices.h"

#include "platform/com/ComError.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"

namespace {
const IWeekMeetingServices g_defaultWeekMeetingServices;
const IWeekMeetingServices* g_weekMeetingServices = nullptr;
}  // namespace

int IWeekMeetingServices::GetWeekendMeetingDay() const
{
    // Starting values that stand when there is no application; the midweek day is only filled
    // because the call returns both.
    int midweekDay = 4;
    int weekendDay = 0;
    if (CHalvornApp* app = AfxGetHalvornApp())
        ToolsGetMeetingDays(app->m_pToolsLibrary, midweekDay, weekendDay);
    return weekendDay;
}

COleDateTime IWeekMeetingServices::GetDefaultWeekendStartTime() const
{
    COleDateTime midweek(1899, 12, 30, 19, 0, 0);
    COleDateTime weekend(1899, 12, 30, 10, 0, 0);
    if (CHalvornApp* app = AfxGetHalvornApp())
        ToolsGetMeetingTimes(app->m_pToolsLibrary, midweek, weekend);
    return weekend;
}

CString IWeekMeetingServices::GetLocalCongregationName() const
{
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? ToolsGetLocalCongregationName(app->m_pToolsLibrary) : CString();
}

bool IWeekMeetingServices::GetCongregationWeekendStartTime(const COleDateTime& date, const CString& congregation,
                                                           COleDateTime& startTime) const
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app || !app->m_pToolsLibrary)
        return false;
    DATE time = 0.0;
    // A failed call throws before the assignment below, so startTime keeps the caller's value
    // then, as it does when false is returned.
    ThrowIfFailed(app->m_pToolsLibrary->GetMeetingTimeOnDate(congregation, static_cast<DATE>(date), true, &time));
    startTime = COleDateTime(time);
    return true;
}

const IWeekMeetingServices& GetWeekMeetingServices()
{
    // Looked up at each call, so a newly installed object takes effect at once.
    return g_weekMeetingServices ? *g_weekMeetingServices : g_defaultWeekMeetingServices;
}

const IWeekMeetingServices* SetWeekMeetingServices(const IWeekMeetingServices* services)
{
    // The previous pointer can be passed back later to undo the installation, even when it is
    // null. Nothing is deleted here, as the object stays the caller's.
    const IWeekMeetingServices* previous = g_weekMeetingServices;
    g_weekMeetingServices = services;
    return previous;
}

COleDateTime GetWeekendMeetingDate(const COleDateTime& date)
{
    return AdvanceToWeekday(date, GetWeekMeetingServices().GetWeekendMeetingDay());
}

bool GetWeekPublicTalkDefaultConfirmed()
{
    CHalvornApp* app = AfxGetHalvornApp();
    // Any stored number except 0 counts as confirmed, as does having no application.
    return (app ? app->GetProfileInt(u"Options", u"PublicTalks_DefaultConfirmedStatus", 1) : 1) != 0;
}
