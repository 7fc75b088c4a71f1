/*
 * Prepares an imported talk record for the weekend editor and joins it to the record held there.
 * Meeting times are looked up for talks that brought none, texts are checked for characters XML
 * cannot hold, and the merge then copies field by field through tables of member pointers. The
 * merge takes the imported away talks over whole, so their times have to be set before it runs.
 * The check and the time lookup are told whether a home talk was read, because the home fields
 * mean nothing otherwise.
 */
#include "weekend/core/TalkImport.h"

#include "midweek/data/WeekMeetingServices.h"
#include "platform/xml/XmlLimits.h"
#include "services/WeekHelpers.h"
#include "weekend/core/AwayTalkForm.h"

#include <QChar>

#include <initializer_list>

namespace {

// The texts of the record from the chairman to the exchange notes, in the record's order, without
// the second symposium speaker (the import has none).
constexpr CString PublicTalkInfo::* kTalkImportMergedFields[] = {
    &PublicTalkInfo::PublicTalkChairman,
    &PublicTalkInfo::PublicTalkCongregation,
    &PublicTalkInfo::PublicTalkHospitality,
    &PublicTalkInfo::WatchtowerReader,
    &PublicTalkInfo::PublicTalkSpeaker,
    &PublicTalkInfo::PublicTalkSpeakerNotes,
    &PublicTalkInfo::PublicTalkSpeakerNotesImages,
    &PublicTalkInfo::PublicTalkTheme,
    &PublicTalkInfo::WatchtowerConductor,
    &PublicTalkInfo::Interpreter,
    &PublicTalkInfo::Misc,
    &PublicTalkInfo::WatchtowerStudyTheme,
    &PublicTalkInfo::ServiceTalkTheme,
    &PublicTalkInfo::ServiceTalkSpeakerNotes,
    &PublicTalkInfo::ServiceTalkSpeakerNotesImages,
    &PublicTalkInfo::BibleVersesReader,
    &PublicTalkInfo::VideoConferenceHost,
    &PublicTalkInfo::VideoConferenceCohost,
    &PublicTalkInfo::ZoomAttendant,
    &PublicTalkInfo::PrayerOpen,
    &PublicTalkInfo::PrayerClose,
    &PublicTalkInfo::ExchangeNotes,
};

// What the import never sets: the editor's values go into the imported record first.
constexpr CString PublicTalkInfo::* kTalkImportProtectedFields[] = {
    &PublicTalkInfo::WatchtowerStudyTheme, &PublicTalkInfo::ServiceTalkTheme, &PublicTalkInfo::PrayerOpen,
    &PublicTalkInfo::PrayerClose,          &PublicTalkInfo::BibleVersesReader,
};

// An empty value, or one that starts with a blank, stands for "nothing to say".
bool TalkImportTakesValue(const CString& value)
{
    // Only the first character is looked at: "Smith " is taken, " Smith" is not. The test for
    // emptiness has to come first, since an empty text has no first character to examine.
    return !value.IsEmpty() && !QChar(value[0]).isSpace();
}

}  // namespace

// Falls back to the default weekend start in three cases: no local congregation, no valid date, or
// no time known for that congregation. On each path only the time of day is returned.
COleDateTime ImportedHomeTalkMeetingTime(const COleDateTime& meetingDate, const IWeekMeetingServices& services)
{
    const CString local = services.GetLocalCongregationName();
    if (local.IsEmpty() || meetingDate.GetStatus() != COleDateTime::valid)
        return MeetingTimeOfDay(services.GetDefaultWeekendStartTime());
    // The start time is asked for by date, so the day of the meeting itself is used, not whatever
    // day of the week the import gave.
    const COleDateTime day = AdvanceToWeekday(meetingDate, services.GetWeekendMeetingDay());
    COleDateTime time;
    if (!services.GetCongregationWeekendStartTime(day, local, time))
        return MeetingTimeOfDay(services.GetDefaultWeekendStartTime());
    return MeetingTimeOfDay(time);
}

// The lookup writes to a local first, so the caller's time is changed only on success.
bool ImportedAwayTalkMeetingTime(const AwayTalk& talk, const IWeekMeetingServices& services, COleDateTime& time)
{
    COleDateTime found;
    if (talk.MeetingDate.GetStatus() != COleDateTime::valid
        || !services.GetCongregationWeekendStartTime(talk.MeetingDate, talk.Congregation, found))
        return false;
    time = MeetingTimeOfDay(found);
    return true;
}

void SetImportedMeetingTimes(PublicTalkInfo& imported, bool homeTalkRead, const IWeekMeetingServices& services)
{
    if (homeTalkRead && !imported.OverrideTime)
        imported.MeetingTime = ImportedHomeTalkMeetingTime(imported.MeetingDate, services);
    for (AwayTalk& talk : imported.AwayTalks) {
        // The talk's own MeetingTime is passed as the result, so a failed lookup simply leaves it
        // as it was. Passing the same talk twice does no harm, because its date and congregation
        // are read before the time is written.
        if (!talk.OverrideTime)
            ImportedAwayTalkMeetingTime(talk, services, talk.MeetingTime);
    }
}

void MergeImportedTalk(PublicTalkInfo& current, const PublicTalkInfo& imported, bool homeTalkImported)
{
    // Works on a copy, so the caller's imported record keeps its own values.
    PublicTalkInfo incoming = imported;
    // The protected fields are also in the merged list. Giving the copy the editor's values first
    // turns their later merge into assigning a value to itself. A new field that must survive an
    // import therefore belongs in the protected list, even if it is merged as well.
    for (CString PublicTalkInfo::* field : kTalkImportProtectedFields)
        incoming.*field = current.*field;
    incoming.WeekendSongOpen = current.WeekendSongOpen;
    incoming.WeekendSongMiddle = current.WeekendSongMiddle;
    incoming.WeekendSongEnd = current.WeekendSongEnd;

    for (CString PublicTalkInfo::* field : kTalkImportMergedFields) {
        if (TalkImportTakesValue(incoming.*field))
            current.*field = incoming.*field;
    }
    current.WeekendSongOpen = incoming.WeekendSongOpen;
    current.WeekendSongMiddle = incoming.WeekendSongMiddle;
    current.WeekendSongEnd = incoming.WeekendSongEnd;
    // Without a home talk the import says nothing about the week's own talk: a talk number of 0 and
    // "tentative" would wipe what the user has.
    if (homeTalkImported) {
        current.PublicTalkConfirmed = incoming.PublicTalkConfirmed;
        current.PublicTalkNumber = incoming.PublicTalkNumber;
    }
    // The list is replaced, not added to: an import without away talks empties the editor's list.
    current.AwayTalks = incoming.AwayTalks;
}

// Stops at the first text with a bad character, so the message names one talk and one character
// even if there are more. The home talk is looked at before the away talks.
CString UnstorableImportedTalk(const PublicTalkInfo& imported, bool homeTalkRead)
{
    // Gives the name of the first unstorable character, or an empty string when the texts hold
    // none. The texts are passed by pointer to avoid copying them.
    const auto first = [](std::initializer_list<const CString*> texts) {
        for (const CString* text : texts) {
            const QString value = text->ToQString();
            if (const qsizetype at = XmlLimits::FindCharacterXmlCannotHold(value); at >= 0)
                return XmlLimits::CharacterName(value, at);
        }
        return QString();
    };
    // The speaker may be the very text that holds the bad character, so it is converted before it
    // goes into the message. The four values are filled in by a single arg call, so a percent sign
    // in a name is not taken for a placeholder.
    const auto problem = [](const QString& talk, const CString& speaker, const COleDateTime& date, const QString& character) {
        const QString day = date.GetStatus() == COleDateTime::valid ? date.Format(u"%Y-%m-%d").ToQString() : QString();
        return CString(QStringLiteral("the %1 of %2 on %3 has a text with the character %4, which cannot be stored")
                           .arg(talk, XmlLimits::ShowCharactersXmlCannotHold(speaker.ToQString()), day, character));
    };
    const PublicTalkInfo& t = imported;
    if (homeTalkRead) {
        const QString character = first({&t.PublicTalkTheme, &t.PublicTalkSpeaker, &t.PublicTalkCongregation,
                                         &t.PublicTalkChairman, &t.WatchtowerReader, &t.PublicTalkHospitality,
                                         &t.WatchtowerConductor, &t.Interpreter, &t.Misc, &t.VideoConferenceHost,
                                         &t.VideoConferenceCohost});
        if (!character.isEmpty())
            return problem(QStringLiteral("home talk"), t.PublicTalkSpeaker, t.MeetingDate, character);
    }
    for (const AwayTalk& away : t.AwayTalks) {
        // The talk number is checked here because an away talk keeps it as text; the home talk's
        // is an integer.
        const QString character = first({&away.Speaker, &away.Congregation, &away.TalkNumber});
        if (!character.isEmpty())
            return problem(QStringLiteral("away talk"), away.Speaker, away.MeetingDate, character);
    }
    return CString();
}
