#pragma once
// One week of the loaded assignment history, as the editor keeps it for its per-name index. The
// lists grow by appending while a history week is read.
#include "platform/afx/Arrays.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

struct HistoryWeekRecord
{
    COleDateTime Date;
    CString Chairman;
    CString Counsellor1;
    CString Counsellor2;
    CString PrayerOpen;
    CString CBSConductor;
    CString CBSReader;
    CString PrayerClose;
    CString Host;
    CString Cohost;
    CString ZoomAttendant;
    // The six programme items: Treasures 1-3, Living 1-3.
    CStringArray ItemNames;
    CStringArray ItemThemes;
    CStringArray ItemMethods;
    // Classes 0, 1, 2 of the first teaching part, then of the second.
    CString TeachingNames[6];
    CStringArray DemoParticipantNames;
    CStringArray DemoParticipantTypes;
    CStringArray StudentNames;
    CStringArray StudentTypes;
    // 0 Bible reading, 2k-1 student of item k, 2k assistant of item k.
    CUIntArray StudentPositions;
    CUIntArray StudentCounsel;
    CUIntArray StudentNextCounsel;
};
