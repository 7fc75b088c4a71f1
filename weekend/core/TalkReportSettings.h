#pragma once
// The settings of the public talks report and their profile values ("Options",
// "TalkReportSetup_…"): the general three always, then only those of the stored or chosen mode.
#include "platform/afx/String.h"

struct TalkReportSettings
{
    enum Mode { List = 0, Review = 1, Summary = 2 };

    int m_nReportMode = List;
    bool m_bUseCustomDate = false;
    CString m_strCustomDateFormat;
    bool m_bShowBookedDates = false;  // kept with the record; nothing uses it
    int m_nSortBy = 0;                // 0 number, 1 theme, 2 category, 3 last invited, 4 times heard
    int m_nSortOrder = 0;             // 0 ascending, 1 descending
    int m_nMinimumReviewYear = 0;
    int m_nMaximumReviewYear = 0;
    bool m_bIncludeSpeakerInfo = false;
    bool m_bIncludeTalkCount = false;
    int m_nMinimumSummaryYear = 0;
    int m_nMaximumSummaryYear = 0;

    void Load();
    void Save() const;
};
