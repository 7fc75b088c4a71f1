/*
 * Streams the record field by field; both operators must keep the same order, because the fields
 * carry no tags and a mismatch would put values into the wrong members.
 */
#include "events/BethelSpeakerServiceTalkInfo.h"

#include "platform/afx/Archive.h"

CArchive& operator<<(CArchive& ar, const BethelSpeakerServiceTalkInfo& info)
{
    ar << info.VideoConferenceHost << info.VideoConferenceCohost << info.Chairman << info.PrayerOpen
       << info.Speaker << info.Theme << info.SongOpen << info.SongEnd;
    return ar;
}

CArchive& operator>>(CArchive& ar, BethelSpeakerServiceTalkInfo& info)
{
    ar >> info.VideoConferenceHost >> info.VideoConferenceCohost >> info.Chairman >> info.PrayerOpen
        >> info.Speaker >> info.Theme >> info.SongOpen >> info.SongEnd;
    return ar;
}
