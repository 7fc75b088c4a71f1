/*
 * Stores a Memorial's details as a version number and a fixed run of fields, and reads them back,
 * filling in what older records lack. The archive carries no field names, so both operators must
 * list the fields in the same order.
 */
#include "events/MemorialInfo.h"

#include "platform/afx/Archive.h"

namespace {
constexpr WORD kMemorialFormVersion = 3;
}

CArchive& operator<<(CArchive& ar, const MemorialInfo& info)
{
    ar << kMemorialFormVersion;
    ar << info.VideoConferenceHost << info.VideoConferenceCohost << info.ZoomAttendant << info.Chairman
       << info.PrayerOpen << info.PrayerClose << info.Speaker << info.Theme << info.ImagePath
       << info.TextBeforeImage << info.TextAfterImage;
    ar << info.PrayerBread << info.PrayerWine;
    // The width comes first on disk.
    ar << info.ImageWidthPercent << info.SongOpen << info.SongEnd;
    return ar;
}

CArchive& operator>>(CArchive& ar, MemorialInfo& info)
{
    WORD formVersion = 0;
    ar >> formVersion;
    ar >> info.VideoConferenceHost >> info.VideoConferenceCohost >> info.ZoomAttendant >> info.Chairman
        >> info.PrayerOpen >> info.PrayerClose >> info.Speaker >> info.Theme >> info.ImagePath
        >> info.TextBeforeImage >> info.TextAfterImage;
    // A version 2 record goes straight from TextAfterImage to the width; asking it for two more
    // texts would misread everything after.
    if (formVersion >= 3) {
        ar >> info.PrayerBread >> info.PrayerWine;
    } else {
        // info may hold earlier values that nothing in the record overwrites.
        info.PrayerBread.Empty();
        info.PrayerWine.Empty();
    }
    ar >> info.ImageWidthPercent >> info.SongOpen >> info.SongEnd;
    return ar;
}
