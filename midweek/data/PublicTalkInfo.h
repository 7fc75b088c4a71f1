/*
 * Holds the data of one weekend meeting as a plain value: names, themes, notes, songs, times,
 * flags and a list of away talks. Copying and comparing are left to the compiler, so both cover
 * every member, and a copy gets its own away talk list.
 */
#pragma once
// The weekend meeting of a week, held inside the midweek week record.
#include "midweek/data/AwayTalk.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <vector>

struct PublicTalkInfo
{
    CString PublicTalkChairman;
    CString PublicTalkCongregation;
    CString PublicTalkHospitality;
    CString WatchtowerReader;
    CString PublicTalkSpeaker;
    CString PublicTalkSpeaker2;
    CString PublicTalkSpeakerNotes;
    CString PublicTalkSpeakerNotesImages;
    CString PublicTalkTheme;
    CString WatchtowerConductor;
    CString Interpreter;
    CString Misc;
    CString WatchtowerStudyTheme;
    CString ServiceTalkTheme;
    CString ServiceTalkSpeakerNotes;
    CString ServiceTalkSpeakerNotesImages;
    CString BibleVersesReader;
    CString VideoConferenceHost;
    CString VideoConferenceCohost;
    CString ZoomAttendant;
    CString PrayerOpen;
    CString PrayerClose;
    CString ExchangeNotes;
    // Song numbers; 0 = none.
    int WeekendSongOpen = 0;
    int WeekendSongMiddle = 0;
    int WeekendSongEnd = 0;
    // 0 = none.
    int PublicTalkNumber = 0;
    COleDateTime MeetingDate;
    COleDateTime MeetingTime;
    // The start time was set by hand rather than taken from the congregation.
    bool OverrideTime = false;
    bool PublicTalkSymposium = false;
    bool PublicTalkConfirmed = false;
    std::vector<AwayTalk> AwayTalks;

    PublicTalkInfo() = default;
    PublicTalkInfo(const PublicTalkInfo&) = default;
    PublicTalkInfo& operator=(const PublicTalkInfo&) = default;
    ~PublicTalkInfo() = default;

    // Compares member by member, so a new field takes part without further code, and a difference
    // in notes or a flag alone makes two meetings unequal. It needs AwayTalk and the other member
    // types to be comparable themselves.
    bool operator==(const PublicTalkInfo&) const = default;
};
