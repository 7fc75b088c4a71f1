/*
 * Stores and loads one away talk, reading the fields in stored order and defaulting those that
 * older records lack.
 */
#include "midweek/data/AwayTalk.h"

#include "platform/afx/Archive.h"

void AwayTalk::Serialize(CArchive& ar, UINT nRecordVersion)
{
    if (ar.IsStoring()) {
        ar << Speaker << Congregation << TalkNumber << MeetingDate << MeetingTime << OverrideTime << Confirmed
           << ExchangeNotes;
        return;
    }
    ar >> Speaker >> Congregation >> TalkNumber >> MeetingDate >> MeetingTime >> OverrideTime;
    if (nRecordVersion >= 24100002u)
        ar >> Confirmed;
    else
        Confirmed = true;
    // A record of version 24100002 has the flag above but no notes; reading them would consume the
    // data that follows.
    if (nRecordVersion >= 24111200u)
        ar >> ExchangeNotes;
    else
        ExchangeNotes.Empty();
}
