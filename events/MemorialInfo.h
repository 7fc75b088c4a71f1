#pragma once
// The details of a Memorial celebration, kept by a week and by the special-events database.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CArchive;

struct MemorialInfo
{
    CString VideoConferenceHost;
    CString VideoConferenceCohost;
    CString ZoomAttendant;
    CString Chairman;
    CString PrayerOpen;
    CString PrayerClose;
    CString Speaker;
    CString Theme;
    CString ImagePath;
    CString TextBeforeImage;
    CString TextAfterImage;
    CString PrayerBread;
    CString PrayerWine;
    WORD SongOpen = 25;
    WORD SongEnd = 18;
    WORD ImageWidthPercent = 80;

    bool operator==(const MemorialInfo&) const = default;
};

// Form version 3: the version, eleven texts, the two prayers (from version 3), then width, songs.
CArchive& operator<<(CArchive& ar, const MemorialInfo& info);
CArchive& operator>>(CArchive& ar, MemorialInfo& info);
