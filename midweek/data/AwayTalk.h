#pragma once
// One talk that a speaker of this congregation gives elsewhere on the weekend.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CArchive;

struct AwayTalk
{
    CString Speaker;
    CString Congregation;
    // Kept as text.
    CString TalkNumber;
    CString ExchangeNotes;
    COleDateTime MeetingDate;
    COleDateTime MeetingTime;
    // The meeting time was set by hand.
    bool OverrideTime = false;
    bool Confirmed = false;

    bool operator==(const AwayTalk&) const = default;

    // Stores the current form, or loads the form of the enclosing week record's version.
    void Serialize(CArchive& ar, UINT nRecordVersion);
};
