/*
 * Loads and saves the options of the public talks report through the application's profile. Both
 * directions switch on the report mode, so Load leaves the fields of the other modes as they were
 * in memory, and Save leaves their keys as they were in the profile. Without an application object
 * both return at once and change nothing.
 */
#include "weekend/core/TalkReportSettings.h"

#include "platform/afx/Clock.h"
#include "services/HalvornApp.h"

namespace {

constexpr const char16_t* kSection = u"Options";

}  // namespace

void TalkReportSettings::Load()
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;
    // The current year is the fallback for the year ranges: in 2025, a profile without stored
    // review years gives 2025 to 2025, a range of one year.
    const int year = GetClock().Now().GetYear();
    auto get = [app](const char16_t* key, int fallback) { return app->GetProfileInt(kSection, key, fallback); };
    // Must be read before the switch, which picks the remaining keys by it. A stored number
    // outside the three modes is kept as it is and loads no further keys.
    m_nReportMode = get(u"TalkReportSetup_ReportMode", 0);
    m_bUseCustomDate = get(u"TalkReportSetup_UseCustomDate", 0) != 0;
    m_strCustomDateFormat = app->GetProfileString(kSection, u"TalkReportSetup_CustomDateFormat", u"");
    switch (m_nReportMode) {
    case List:
        m_bShowBookedDates = get(u"TalkReportSetup_ShowBookedDates", 0) != 0;
        m_nSortBy = get(u"TalkReportSetup_SortBy", 0);
        m_nSortOrder = get(u"TalkReportSetup_SortOrder", 0);
        break;
    case Review:
        m_nMinimumReviewYear = get(u"TalkReportSetup_MinimumReviewYear", year);
        m_nMaximumReviewYear = get(u"TalkReportSetup_MaximumReviewYear", year);
        m_bIncludeSpeakerInfo = get(u"TalkReportSetup_IncludeSpeakerInfo", 0) != 0;
        m_bIncludeTalkCount = get(u"TalkReportSetup_IncludeTalkCount", 0) != 0;
        break;
    case Summary:
        m_nMinimumSummaryYear = get(u"TalkReportSetup_MinimumSummaryYear", year);
        m_nMaximumSummaryYear = get(u"TalkReportSetup_MaximumSummaryYear", year);
        break;
    default:
        break;
    }
}

void TalkReportSettings::Save() const
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;
    auto put = [app](const char16_t* key, int value) { app->WriteProfileInt(kSection, key, value); };
    put(u"TalkReportSetup_ReportMode", m_nReportMode);
    put(u"TalkReportSetup_UseCustomDate", m_bUseCustomDate ? 1 : 0);
    app->WriteProfileString(kSection, u"TalkReportSetup_CustomDateFormat", m_strCustomDateFormat);
    // Saving in Summary mode leaves earlier Review years in the profile, where the next Load in
    // Review mode finds them.
    switch (m_nReportMode) {
    case List:
        put(u"TalkReportSetup_SortBy", m_nSortBy);
        put(u"TalkReportSetup_SortOrder", m_nSortOrder);
        break;
    case Review:
        put(u"TalkReportSetup_IncludeSpeakerInfo", m_bIncludeSpeakerInfo ? 1 : 0);
        put(u"TalkReportSetup_IncludeTalkCount", m_bIncludeTalkCount ? 1 : 0);
        put(u"TalkReportSetup_MinimumReviewYear", m_nMinimumReviewYear);
        put(u"TalkReportSetup_MaximumReviewYear", m_nMaximumReviewYear);
        break;
    case Summary:
        put(u"TalkReportSetup_MinimumSummaryYear", m_nMinimumSummaryYear);
        put(u"TalkReportSetup_MaximumSummaryYear", m_nMaximumSummaryYear);
        break;
    default:
        break;
    }
}
