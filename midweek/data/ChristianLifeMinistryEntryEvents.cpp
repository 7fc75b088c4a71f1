// Special events applied to a week, and the merge of a transferred week.
#include "midweek/data/ChristianLifeMinistryEntry.h"

#include "events/SpecialEventInfo.h"
#include "midweek/data/TransferOptions.h"

#include <gsl/narrow>

// Changes a week's entry from outside data, either one special event or another copy of the week.
// ApplySpecialEvent turns the event's type into the flags that the XML writers later branch on,
// such as Memorial, VideoconferenceEvent and CircuitVisit, and decides whether the midweek meeting
// is held. CopyFromEntry takes over those flags and the event's details whatever the options say,
// then copies the midweek, student, weekend and audio-visual parts that the options ask for. Its
// order matters: flags are copied before the details that depend on them, and the weekend before
// its audio-visual roles.
void CChristianLifeMinistryEntry::ApplySpecialEvent(const SpecialEventInfo& event)
{
    const int type = event.MidweekEventType;
    SpecialEventDate = event.EventDate;
    SpecialEvent = true;
    Memorial = type == MWBMemorial;
    SpecialEventTitle = event.Description;
    SpecialEventLocation = event.Location;

    // Only an event that is itself the midweek meeting moves the meeting time. An all-day event
    // has no usable start, so the time already set stays.
    if ((type == MWBMeeting || type == MWBCircuitOverseerMeeting) && !event.AllDay)
        MidweekMeetingTime = event.Start;

    // Cleared first because only the two videoconference cases set it again; otherwise a week
    // whose event changed type would keep the old flag.
    VideoconferenceEvent = false;
    switch (type) {
    case MWBVideoconferenceAssembly:
    case MWBVideoconferenceConvention:
        // An assembly cancels the midweek meeting, while a convention leaves it in place and does
        // not touch the count of living items. Both store the video details and move the weekend
        // meeting to the event's start.
        if (type == MWBVideoconferenceAssembly) {
            LivingItemCountIndex = 0;
            NoMeeting = true;
        } else {
            NoMeeting = false;
        }
        VideoconferenceEvent = true;
        SetVideoconferenceInfo(event.ImageWidthPercent, event.ImagePath, event.TextBeforeImage, event.TextAfterImage,
                               event.VideoconferenceType);
        WeekendMeetingTime = event.Start;
        break;
    case MWBSpecialEvent:
        NoMeeting = true;
        LivingItemCountIndex = 0;
        break;
    case MWBMemorial: {
        // The day is asked only of a valid date. An invalid one gets 0 and is handled like a
        // weekday.
        const bool valid = event.EventDate.GetStatus() == COleDateTime::valid;
        const int day = valid ? event.EventDate.GetDayOfWeek() : 0;
        // A memorial from Monday to Friday takes the place of the midweek meeting: a Thursday is
        // day 5, so NoMeeting becomes true. On Sunday (1) or Saturday (7) the meeting is held and
        // the living items stay as they were.
        if (!valid || (day != 1 && day != 7)) {
            NoMeeting = true;
            LivingItemCountIndex = 0;
        } else {
            NoMeeting = false;
        }
        MemorialInfo = event.MemorialInfo;
        break;
    }
    // The talk takes place within a meeting, so NoMeeting and the living item count keep their
    // earlier values.
    case MWBBethelSpeakerServiceTalk:
        break;
    // Ordinary and circuit overseer meetings arrive here, as does an unknown type: the meeting is
    // held with the lowest living item count.
    default:
        NoMeeting = false;
        LivingItemCountIndex = 0;
        break;
    }

    // The flag is set afresh for each event, but the details are replaced only for this type, so
    // older details can remain while the flag is false. Test the flag before using them.
    BethelSpeakerServiceTalk = type == MWBBethelSpeakerServiceTalk;
    if (BethelSpeakerServiceTalk)
        BethelSpeakerServiceTalkInfo = event.BethelSpeakerServiceTalkInfo;
    CircuitVisit = type == MWBCircuitOverseerMeeting;

    EventAllDay = event.AllDay;
    EventStartTime = event.Start;
    EventFinishTime = event.End;
    SetReminder = event.SetReminder != 0;
    ReminderUnit = event.ReminderUnit;
    ReminderInterval = event.ReminderInterval;
}

void CChristianLifeMinistryEntry::CopyFromEntry(const CChristianLifeMinistryEntry& source, TransferOptions options)
{
    // The special event travels always.
    SpecialEventTitle = source.SpecialEventTitle;
    MidweekMeetingTime = source.MidweekMeetingTime;
    SpecialEvent = source.SpecialEvent;
    Memorial = source.Memorial;
    CircuitVisit = source.CircuitVisit;
    CircuitVisitGroup = source.CircuitVisitGroup;
    EventAllDay = source.EventAllDay;
    SpecialEventLocation = source.SpecialEventLocation;
    VideoconferenceEvent = source.VideoconferenceEvent;
    BethelSpeakerServiceTalk = source.BethelSpeakerServiceTalk;
    SetReminder = source.SetReminder;
    ReminderUnit = source.ReminderUnit;
    ReminderInterval = source.ReminderInterval;
    EventStartTime = source.EventStartTime;
    EventFinishTime = source.EventFinishTime;
    // Memorial here is this entry's own flag, already copied from the source above. Testing it
    // before that copy would go by the old week. The two blocks below rely on the same order.
    if (Memorial)
        MemorialInfo = source.MemorialInfo;
    if (VideoconferenceEvent)
        SetVideoconferenceInfo(source.ImageWidthPercent, source.ImagePath, source.TextBeforeImage,
                               source.TextAfterImage, source.VideoconferenceType);
    if (BethelSpeakerServiceTalk)
        BethelSpeakerServiceTalkInfo = source.BethelSpeakerServiceTalkInfo;

    if (options.Midweek) {
        WeeklyBibleReading = source.WeeklyBibleReading;
        AuxClass1 = source.AuxClass1;
        AuxClass2 = source.AuxClass2;
        for (int i = 0; i < SongCount; ++i)
            Songs.SetAt(i, source.Songs.GetAt(i));
        SetChairman(source.GetChairman());
        AuxCounsellor1 = source.AuxCounsellor1;
        AuxCounsellor2 = source.AuxCounsellor2;
        SetPrayerOpen(source.GetPrayerOpen());
        SetPrayerClose(source.GetPrayerClose());
        LivingItemCountIndex = source.LivingItemCountIndex;

        TeachingIncluded = source.TeachingIncluded;
        // When the source leaves the part out, only the flag changes, and the names and theme
        // stored here stay. Auxiliary names are likewise taken only for classes the source has.
        if (TeachingIncluded) {
            SetTeachingMainHallName(source.TeachingNames.GetAt(0));
            if (source.AuxClass1)
                SetTeachingAuxClass1Name(source.TeachingNames.GetAt(1));
            if (source.AuxClass2)
                SetTeachingAuxClass2Name(source.TeachingNames.GetAt(2));
            DiscussionVideoTheme = source.DiscussionVideoTheme;
            SourceMaterial = source.SourceMaterial;
            Time = source.Time;
        }
        Teaching2Included = source.Teaching2Included;
        if (Teaching2Included) {
            Teaching2Names.SetAt(0, source.Teaching2Names.GetAt(0));
            if (source.AuxClass1)
                Teaching2Names.SetAt(1, source.Teaching2Names.GetAt(1));
            if (source.AuxClass2)
                Teaching2Names.SetAt(2, source.Teaching2Names.GetAt(2));
            Teaching2DiscussionVideoTheme = source.Teaching2DiscussionVideoTheme;
            Teaching2SourceMaterial = source.Teaching2SourceMaterial;
            Teaching2Time = source.Teaching2Time;
        }

        // Item 3 (the presentations discussion) stays the target's own.
        for (int item : {1, 2, 4, 5, 6, 7}) {
            // Names counts from the chairman in slot 0 and the other arrays from the first item,
            // so item 5 reads Names 5 but slot 4 of the rest.
            SetItem(item, source.Names.GetAt(item), source.Themes.GetAt(item - 1), source.Methods.GetAt(item - 1),
                    source.Times.GetAt(item - 1));
        }
        CString conductor, reader, material, minutes;
        source.GetCongregationBibleStudy(conductor, reader, material, minutes);
        SetCongregationBibleStudy(conductor, reader, material, minutes);
    }

    if (options.MidweekAudioVisual) {
        VideoConferenceHost = source.VideoConferenceHost;
        VideoConferenceCohost = source.VideoConferenceCohost;
        ZoomAttendant = source.ZoomAttendant;
    }

    if (options.MidweekStudents) {
        for (int i = 0; i < 4; ++i)
            StudentItemIncluded[i] = source.StudentItemIncluded[i];
        for (int i = 0; i < TalkKindCount; ++i)
            StudentTalkKinds.SetAt(i, source.StudentTalkKinds.GetAt(i));
        // Every item is taken as it stands, a sample video's empty names included, so that
        // nothing of the source is left behind.
        for (int c = 0; c < ClassCount; ++c) {
            SetBibleReadingStudent(c, source.Students[c].GetAt(0), source.StudyPoints[c].GetAt(0));
            for (int k = 1; k <= 4; ++k) {
                CString student, assistant;
                UINT studyPoint = 0;
                source.GetStudentItem(c, k, student, assistant, studyPoint);
                // The getter hands out a UINT but the entry stores a WORD. gsl::narrow throws when
                // the value does not fit, for instance 65536, where a plain cast would store 0.
                SetStudentItem(c, k, student, assistant, gsl::narrow<WORD>(studyPoint));
            }
            // Materials and times are held once for the week and not per class, so the first pass
            // is enough.
            if (c == 0) {
                for (int i = 0; i < TalkTypeCount; ++i)
                    StudentMaterials.SetAt(i, source.StudentMaterials.GetAt(i));
                CString t1, t2, t3, t4;
                source.GetStudentItemTimes(t1, t2, t3, t4);
                SetStudentItemTimes(t1, t2, t3, t4);
            }
        }
        CustomSongMiddleText = source.CustomSongMiddleText;
        CustomSongEndText = source.CustomSongEndText;
    }

    if (options.Weekend) {
        // The speaker notes and the weekend's audio-visual roles are this computer's own: only
        // their own option brings the roles over.
        ::PublicTalkInfo weekend = source.PublicTalkInfo;
        // The source's weekend is changed in a local copy: this entry's notes and roles are put
        // back into it, and only then is the whole record replaced. A field added to
        // PublicTalkInfo is therefore transferred unless it is put back here too.
        weekend.PublicTalkSpeakerNotes = PublicTalkInfo.PublicTalkSpeakerNotes;
        weekend.PublicTalkSpeakerNotesImages = PublicTalkInfo.PublicTalkSpeakerNotesImages;
        weekend.ServiceTalkSpeakerNotes = PublicTalkInfo.ServiceTalkSpeakerNotes;
        weekend.ServiceTalkSpeakerNotesImages = PublicTalkInfo.ServiceTalkSpeakerNotesImages;
        weekend.VideoConferenceHost = PublicTalkInfo.VideoConferenceHost;
        weekend.VideoConferenceCohost = PublicTalkInfo.VideoConferenceCohost;
        weekend.ZoomAttendant = PublicTalkInfo.ZoomAttendant;
        PublicTalkInfo = weekend;
    }

    // This has to follow the weekend block, which restores this entry's roles. With both options
    // set, the source's roles win; with this one alone, nothing else of the weekend changes.
    if (options.WeekendAudioVisual) {
        PublicTalkInfo.VideoConferenceHost = source.PublicTalkInfo.VideoConferenceHost;
        PublicTalkInfo.VideoConferenceCohost = source.PublicTalkInfo.VideoConferenceCohost;
        PublicTalkInfo.ZoomAttendant = source.PublicTalkInfo.ZoomAttendant;
    }
}
