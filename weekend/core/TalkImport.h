#pragma once
// A talk arrangement taken from the other talks program: the meeting times an imported home talk
// and away talk get, and how the imported record joins the record the weekend editor holds.
#include "midweek/data/PublicTalkInfo.h"

class IWeekMeetingServices;

// The meeting time of an imported home talk without a time of its own: without a local
// congregation its default weekend start (10:00 without one), else the local congregation's
// weekend time on its first weekend meeting day on or after the meeting date. Raises _com_error
// when the tools library fails.
COleDateTime ImportedHomeTalkMeetingTime(const COleDateTime& meetingDate, const IWeekMeetingServices& services);
// The visited congregation's weekend time on the talk's date; false (the time kept) when nobody
// can tell.
bool ImportedAwayTalkMeetingTime(const AwayTalk& talk, const IWeekMeetingServices& services, COleDateTime& time);
// Both rules on a freshly read record: home talk (when one was read) and every away talk that has
// no time of its own.
void SetImportedMeetingTimes(PublicTalkInfo& imported, bool homeTalkRead, const IWeekMeetingServices& services);

// The imported record joined into the editor's: the Watchtower study theme, the circuit overseer's
// theme, both prayers, the Bible verses reader and the songs are never touched; every other text
// up to the exchange notes, but the second symposium speaker, takes an imported value that is not
// empty and does not start with white space; the confirmed flag and the talk number come along
// when a home talk was imported; the away talks are replaced by the imported ones.
void MergeImportedTalk(PublicTalkInfo& current, const PublicTalkInfo& imported, bool homeTalkImported);

// The schedule's reports and histories are XML documents: an imported text that holds a character
// no XML document can hold is refused. What is wrong, naming the talk it was read for; empty when
// nothing is. Only the texts the import reads are looked at.
CString UnstorableImportedTalk(const PublicTalkInfo& imported, bool homeTalkRead);
