#pragma once
// The details of a Bethel speaker's service talk, kept by a week and by the special-events database.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CArchive;

struct BethelSpeakerServiceTalkInfo
{
    CString VideoConferenceHost;
    CString VideoConferenceCohost;
    CString Chairman;
    CString PrayerOpen;
    CString Speaker;
    CString Theme;
    WORD SongOpen = 0;
    WORD SongEnd = 0;

    bool operator==(const BethelSpeakerServiceTalkInfo&) const = default;
};

// The six texts, then the two songs; no version of its own.
CArchive& operator<<(CArchive& ar, const BethelSpeakerServiceTalkInfo& info);
CArchive& operator>>(CArchive& ar, BethelSpeakerServiceTalkInfo& info);
