// The week record's byte form: the newest form on storing, every older form on loading.
#include "midweek/data/ChristianLifeMinistryEntry.h"

#include "midweek/data/WeekMeetingServices.h"
#include "platform/afx/Archive.h"
#include "services/HalvornApp.h"
#include "services/WeekHelpers.h"

#include <gsl/narrow>

#include <climits>
#include <iterator>

namespace clm_archive_detail {

// The shortest forms that can follow a count, to check counts before anything is allocated.
constexpr ULONGLONG kMinTextBytes = 1;
// Each of these must be a true lower bound. A value larger than the shortest real form would make
// the count checks refuse valid records.
constexpr ULONGLONG kMinDateTimeBytes = 12;
// Three blank texts, two date-times and one more byte: 3 + 24 + 1 = 28 bytes.
constexpr ULONGLONG kMinAwayTalkBytes = 3 * kMinTextBytes + 2 * kMinDateTimeBytes + 1;
// 4 + 3 + 12 = 19 bytes for an arrangement whose texts are all blank.
constexpr ULONGLONG kMinArrangementBytes = 4 + 3 * kMinTextBytes + kMinDateTimeBytes;
// A WORD for the day key and a UINT for its arrangement count, which is all that a day without
// arrangements takes.
constexpr ULONGLONG kMinDayBytes = 2 + 4;

// Writes the count, then each text; LoadTextList reads them back in the same order. An empty list
// is stored as a count of zero.
void StoreTextList(CArchive& ar, const std::vector<CString>& list)
{
    // gsl::narrow throws when the value would change, so a count that does not fit is never cut
    // short silently.
    ar << gsl::narrow<UINT>(list.size());
    for (const CString& text : list)
        ar << text;
}

void LoadTextList(CArchive& ar, std::vector<CString>& list)
{
    UINT count = 0;
    ar >> count;
    // Must come before the assign below, so that a damaged count is tested before memory is
    // reserved for it.
    ar.EnsureAvailable(count, kMinTextBytes);
    // Replaces whatever the list held, so a count of zero leaves it empty.
    list.assign(count, CString());
    for (CString& text : list)
        ar >> text;
}

// The reminder a record may carry: what the calendar pages let a user choose (minutes up to four
// weeks, hours up to 672, days up to 28, weeks up to 4). Other units are tolerated as the pages
// tolerate them (the calendar writer then uses one day), but nothing the signed fields cannot hold.
bool ReminderInRange(UINT unit, UINT interval)
{
    // Indexed by unit: 0 minutes, 1 hours, 2 days, 3 weeks. The first two are four weeks
    // converted: 4 * 7 * 24 = 672 hours, and 672 * 60 = 40320 minutes.
    constexpr UINT kLimits[] = {40320, 672, 28, 4};
    // LoadFrom casts both values to int after this check, and up to INT_MAX the cast keeps the
    // value.
    if (unit > static_cast<UINT>(INT_MAX) || interval > static_cast<UINT>(INT_MAX))
        return false;
    // The size test comes first so that an unknown unit never indexes past the table. Unit 1
    // passes with 672 and fails with 673; unit 4 passes with either.
    return unit >= std::size(kLimits) || interval <= kLimits[unit];
}

// Reads the two bytes that StoreTo and StoreWeekend write through narrow<WORD>, and widens them.
// Streaming straight into the int would take the wrong number of bytes and shift everything after
// it. The result lies between 0 and 65535.
void LoadInto(CArchive& ar, int& value)
{
    WORD word = 0;
    ar >> word;
    value = word;
}

}  // namespace clm_archive_detail

namespace cad = clm_archive_detail;

// Nothing in the stream names its fields, so StoreTo and LoadFrom must keep exactly the same
// order. A new field needs a higher CurrentVersion, a write in StoreTo, and a read at the same
// place in LoadFrom behind a test for that version.
void CChristianLifeMinistryEntry::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreTo(ar);
    else
        LoadFrom(ar);
}

// --- Storing -----------------------------------------------------------------------------------

void CChristianLifeMinistryEntry::StoreTo(CArchive& ar)
{
    // Every narrowed value is checked before the first byte, so a refused record leaves the
    // archive as it was.
    (void)gsl::narrow<UINT>(ReminderUnit);
    (void)gsl::narrow<UINT>(ReminderInterval);
    // Only the possible exception matters here, the result is dropped. A scheme of -1 or 65536
    // does not fit a WORD and stops the store.
    for (int scheme : StudyPointSchemes)
        (void)gsl::narrow<WORD>(scheme);
    (void)gsl::narrow<WORD>(TeachingPosition);
    (void)gsl::narrow<WORD>(PublicTalkInfo.WeekendSongOpen);
    (void)gsl::narrow<WORD>(PublicTalkInfo.WeekendSongMiddle);
    (void)gsl::narrow<WORD>(PublicTalkInfo.WeekendSongEnd);
    (void)gsl::narrow<WORD>(PublicTalkInfo.PublicTalkNumber);
    // Runs even when MinistryMeetingsIncluded is false and the days will not be written.
    for (const auto& day : MinistryMeetings) {
        (void)gsl::narrow<WORD>(day.first);
        (void)gsl::narrow<UINT>(day.second.size());
    }
    (void)gsl::narrow<UINT>(MinistryMeetings.size());
    (void)gsl::narrow<UINT>(OpeningAnnouncements.size());
    (void)gsl::narrow<UINT>(ClosingAnnouncements.size());
    (void)gsl::narrow<UINT>(PublicTalkInfo.AwayTalks.size());

    // Has to be the first value, because LoadFrom needs it to decide which of the later fields are
    // present. The layout below is the newest one whatever Version the record was loaded with.
    ar << CurrentVersion;
    ar << Locked;
    ar << WeekDate << MidweekMeetingTime << WeekendMeetingTime;
    ar << NoMeeting << SpecialEvent << SpecialEventDate << FirstWeekOfMonth << CircuitVisit << CircuitVisitGroup;
    ar << VideoconferenceEvent << ImageWidthPercent << ImagePath << TextBeforeImage << TextAfterImage;
    ar << VideoconferenceType;
    ar << BethelSpeakerServiceTalk << BethelSpeakerServiceTalkInfo;
    ar << EventAllDay << Memorial << MemorialInfo;
    ar << EventStartTime << EventFinishTime << SetReminder;
    ar << gsl::narrow<UINT>(ReminderUnit) << gsl::narrow<UINT>(ReminderInterval);
    ar << AuxClass1 << AuxClass2 << LivingItemCountIndex << SpecialEventTitle;
    ar << OpeningComments;
    // The list sits between the two comments, not after them, and LoadFrom reads it at that same
    // point.
    cad::StoreTextList(ar, OpeningAnnouncements);
    ar << ClosingComments;
    cad::StoreTextList(ar, ClosingAnnouncements);
    ar << Treasures1Comments << Treasures2Comments << Living1Comments << Living2Comments << Living3Comments;
    ar << IncludeNextWeeksStudents;
    ar << SpecialEventLocation << WeeklyBibleReading << CongregationBibleStudySourceMaterial;
    ar << ReviewQuestion;
    // The array classes use one Serialize for both directions and store their own element count,
    // so a loaded array takes the size found in the archive until EnforceArraySizes corrects it.
    Songs.Serialize(ar);
    ar << CustomSongMiddle << CustomSongMiddleText;
    ar << CustomSongEnd << CustomSongEndText;
    Names.Serialize(ar);
    TeachingNames.Serialize(ar);
    Teaching2Names.Serialize(ar);
    ar << AuxCounsellor1 << AuxCounsellor2;
    ar << VideoConferenceHost << VideoConferenceCohost;
    ar << ZoomAttendant;
    Methods.Serialize(ar);
    Themes.Serialize(ar);
    Times.Serialize(ar);
    Prayers.Serialize(ar);
    StudentTalkTypes.Serialize(ar);
    StudentTalkKinds.Serialize(ar);
    StudentMaterials.Serialize(ar);
    Lessons.Serialize(ar);
    // All the student arrays come first and then all the study point arrays. Merging the two loops
    // would interleave them and no longer match LoadFrom.
    for (CStringArray& students : Students)
        students.Serialize(ar);
    for (CWordArray& points : StudyPoints)
        points.Serialize(ar);
    for (int scheme : StudyPointSchemes)
        ar << gsl::narrow<WORD>(scheme);
    ar << ChairmanHandleSampleVideoAux1 << ChairmanHandleSampleVideoAux2;
    ar << ReadingAndTeachingItem;
    // Four bools, one per byte, item 1 first.
    for (bool included : StudentItemIncluded)
        ar << included;
    ar << TeachingIncluded << gsl::narrow<WORD>(TeachingPosition) << DiscussionVideoTheme;
    ar << SourceMaterial;
    ar << Time;
    ar << Teaching2Included << Teaching2DiscussionVideoTheme << Teaching2SourceMaterial << Teaching2Time;
    Living1Demos.Serialize(ar);
    Living2Demos.Serialize(ar);
    ar << SpeakerNotes << SpeakerNotesImages;
    StoreWeekend(ar);
    ar << MinistryMeetingsIncluded;
    // Without the flag not even a day count is written, and LoadFrom stops at the same flag. Days
    // still held in memory while the flag is off are therefore not kept in the archive.
    if (MinistryMeetingsIncluded) {
        ar << gsl::narrow<UINT>(MinistryMeetings.size());
        for (const auto& [day, arrangements] : MinistryMeetings) {
            ar << gsl::narrow<WORD>(day) << gsl::narrow<UINT>(arrangements.size());
            for (const MinistryMeetingArrangement& a : arrangements)
                ar << a.Arrangement << a.Conductor << a.Location << a.LocationMap << a.Time;
        }
    }
}

// Writes the weekend part in the order LoadWeekend reads it. StoreTo has already tested the
// narrowed values, so the conversions here are not expected to throw after bytes have gone out.
void CChristianLifeMinistryEntry::StoreWeekend(CArchive& ar)
{
    ::PublicTalkInfo& w = PublicTalkInfo;
    ar << w.PublicTalkConfirmed << w.MeetingDate << w.MeetingTime << w.OverrideTime;
    ar << w.PublicTalkChairman << w.WatchtowerConductor << w.WatchtowerReader << w.PublicTalkSpeaker;
    ar << w.PublicTalkSpeakerNotes << w.PublicTalkSpeakerNotesImages;
    ar << w.PublicTalkSymposium << w.PublicTalkSpeaker2;
    ar << w.PublicTalkTheme << w.PublicTalkCongregation << w.PublicTalkHospitality;
    ar << w.Interpreter << w.Misc << w.WatchtowerStudyTheme << w.ExchangeNotes;
    ar << gsl::narrow<UINT>(w.AwayTalks.size());
    // Each talk gets the version that was written at the start of the record; LoadWeekend passes
    // the loaded version in the same place.
    for (AwayTalk& talk : w.AwayTalks)
        talk.Serialize(ar, CurrentVersion);
    ar << w.ServiceTalkTheme << w.ServiceTalkSpeakerNotes << w.ServiceTalkSpeakerNotesImages;
    ar << w.VideoConferenceHost << w.VideoConferenceCohost << w.ZoomAttendant;
    ar << w.PrayerOpen << w.PrayerClose << w.BibleVersesReader;
    ar << gsl::narrow<WORD>(w.WeekendSongOpen) << gsl::narrow<WORD>(w.WeekendSongMiddle)
       << gsl::narrow<WORD>(w.WeekendSongEnd);
    ar << gsl::narrow<WORD>(w.PublicTalkNumber);
}

// --- Loading -----------------------------------------------------------------------------------

void CChristianLifeMinistryEntry::LoadFrom(CArchive& ar)
{
    // Read once into a local, since MFC's GetObjectSchema resets the stored schema when it is
    // called.
    const UINT schema = ar.GetObjectSchema();
    UINT v = 0;
    // A schema of 1706 gives v = 1706, while the missing schema (UINT)-1 gives 17072. Only a
    // record with ArchiveSchema has a version number in the stream, so reading one in the other
    // case would swallow data.
    if (schema != ArchiveSchema) {
        // Before the explicit version the schema was the version (a missing one is (UINT)-1).
        v = schema < 17072u ? schema : 17072u;
    } else {
        ar >> v;
    }
    // LoadWeekend takes its version from this member, so it must be set before that call.
    Version = v;
    const IWeekMeetingServices& services = GetWeekMeetingServices();

    // Versions are compared as plain numbers and have gained digits over time: 1707 < 17072 <
    // 171801 < 25010000. Each test must match what that version really stored, because one wrong
    // read misplaces every later field.
    if (v >= 1707u)
        ar >> Locked;
    else
        Locked = false;
    ar >> WeekDate >> MidweekMeetingTime;
    if (v >= 17072u)
        ar >> WeekendMeetingTime;
    else
        WeekendMeetingTime = services.GetDefaultWeekendStartTime();
    ar >> NoMeeting >> SpecialEvent >> SpecialEventDate >> FirstWeekOfMonth >> CircuitVisit;
    // The default is set first and overwritten only if the field is stored, so a reused object
    // does not keep the value of an earlier record.
    CircuitVisitGroup = false;
    if (v >= 202700u)
        ar >> CircuitVisitGroup;
    if (v >= 202900u) {
        ar >> VideoconferenceEvent >> ImageWidthPercent >> ImagePath >> TextBeforeImage >> TextAfterImage;
    } else {
        VideoconferenceEvent = false;
        ImageWidthPercent = 80;
        ImagePath.Empty();
        TextBeforeImage.Empty();
        TextAfterImage.Empty();
    }
    VideoconferenceType = 0;
    if (v >= 210061u)
        ar >> VideoconferenceType;
    if (v >= 220401u) {
        ar >> BethelSpeakerServiceTalk >> BethelSpeakerServiceTalkInfo;
    } else {
        BethelSpeakerServiceTalk = false;
        BethelSpeakerServiceTalkInfo = ::BethelSpeakerServiceTalkInfo();
    }
    EventAllDay = false;
    if (v >= 171801u)
        ar >> EventAllDay;
    Memorial = false;
    if (v >= 200800u)
        ar >> Memorial;
    if (v >= 230101u)
        ar >> MemorialInfo;
    else
        MemorialInfo = ::MemorialInfo();
    // Shares its version with EventAllDay, but needs its own test because the Memorial fields lie
    // between them in newer streams.
    if (v >= 171801u) {
        ar >> EventStartTime >> EventFinishTime >> SetReminder;
        UINT unit = 0;
        UINT interval = 0;
        ar >> unit >> interval;
        // Tested before the values reach the signed members. An exception here leaves the record
        // partly loaded, with the fields above already replaced.
        if (!cad::ReminderInRange(unit, interval))
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName.ToQString());
        ReminderUnit = static_cast<int>(unit);
        ReminderInterval = static_cast<int>(interval);
    }
    ar >> AuxClass1 >> AuxClass2 >> LivingItemCountIndex >> SpecialEventTitle;
    // One to three living items: the writers index their arrays with this.
    if (LivingItemCountIndex > 2)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName.ToQString());

    // This default also remains for versions 210040 to 210059, which store the comments below but
    // not this flag.
    IncludeNextWeeksStudents = GetIncludeNextWeeksStudentsDefault() != 0;
    // Cleared here because versions before 241200 never reach LoadTextList, which would otherwise
    // replace the old contents.
    OpeningAnnouncements.clear();
    ClosingAnnouncements.clear();
    if (v >= 210040u) {
        ar >> OpeningComments;
        if (v >= 241200u)
            cad::LoadTextList(ar, OpeningAnnouncements);
        ar >> ClosingComments;
        if (v >= 241200u)
            cad::LoadTextList(ar, ClosingAnnouncements);
        ar >> Treasures1Comments >> Treasures2Comments >> Living1Comments >> Living2Comments >> Living3Comments;
        if (v >= 210060u)
            ar >> IncludeNextWeeksStudents;
    } else {
        OpeningComments.Empty();
        ClosingComments.Empty();
        Treasures1Comments.Empty();
        Treasures2Comments.Empty();
        Living1Comments.Empty();
        Living2Comments.Empty();
        Living3Comments.Empty();
    }
    ar >> SpecialEventLocation >> WeeklyBibleReading >> CongregationBibleStudySourceMaterial;
    ReviewQuestion.Empty();
    if (v >= 1706u)
        ar >> ReviewQuestion;
    Songs.Serialize(ar);
    CustomSongMiddle = false;
    CustomSongMiddleText.Empty();
    if (v >= 242900u)
        ar >> CustomSongMiddle >> CustomSongMiddleText;
    CustomSongEnd = false;
    CustomSongEndText.Empty();
    if (v >= 220300u)
        ar >> CustomSongEnd >> CustomSongEndText;
    // For versions before 202800 the insertion below moves the old entry 6 to index 7, and so on.
    // An array with fewer than six entries is left alone and only padded at its end by
    // EnforceArraySizes.
    Names.Serialize(ar);
    // Six programme items before Living item 3 came.
    if (v < 202800u && Names.GetSize() >= 6)
        Names.InsertAt(6, CString());
    if (v >= 210001u)
        TeachingNames.Serialize(ar);
    if (v >= 242002u)
        Teaching2Names.Serialize(ar);
    AuxCounsellor1.Empty();
    AuxCounsellor2.Empty();
    if (v >= 1610u)
        ar >> AuxCounsellor1 >> AuxCounsellor2;
    VideoConferenceHost.Empty();
    VideoConferenceCohost.Empty();
    if (v >= 201400u)
        ar >> VideoConferenceHost >> VideoConferenceCohost;
    ZoomAttendant.Empty();
    if (v >= 221700u)
        ar >> ZoomAttendant;
    Methods.Serialize(ar);
    Themes.Serialize(ar);
    Times.Serialize(ar);
    // Appended at the end, before the insertion at index 5 below. Nine stored times become ten
    // with "3" last, then eleven with "5" at index 5 and "3" still last.
    if (v < 190000u)
        Times.Add(CString(u"3"));
    // The added item has index 5 in these three arrays, but 6 in Names. The gap must be opened
    // here: EnforceArraySizes only cuts or pads at the end and would leave the later items one
    // place too low.
    if (v < 202800u) {
        if (Methods.GetSize() >= 5)
            Methods.InsertAt(5, GetGroupText(730, u"IDS_CMB_METHOD_TALK", u"SMMethods"));
        if (Themes.GetSize() >= 5)
            Themes.InsertAt(5, CString());
        if (Times.GetSize() >= 5)
            Times.InsertAt(5, CString(u"5"));
    }
    Prayers.Serialize(ar);
    StudentTalkTypes.Serialize(ar);
    if (v < 190000u)
        StudentTalkTypes.Add(CString(u"Initial Call"));
    // Three cases: from 190000 the array is complete, from 1701 it lacks its last entry and gets a
    // 1, and before that nothing is stored, so every entry becomes 1.
    if (v >= 1701u) {
        StudentTalkKinds.Serialize(ar);
        if (v < 190000u)
            StudentTalkKinds.Add(1);
    } else {
        StudentTalkKinds.SetSize(TalkKindCount);
        for (int i = 0; i < TalkKindCount; ++i)
            StudentTalkKinds.SetAt(i, 1);
    }
    StudentMaterials.Serialize(ar);
    if (v >= 190000u) {
        Lessons.Serialize(ar);
    } else {
        Lessons.SetSize(StudyPointSlotCount);
        for (int i = 0; i < StudyPointSlotCount; ++i)
            Lessons.SetAt(i, 1);
    }
    for (CStringArray& students : Students)
        students.Serialize(ar);
    if (v >= 1600u) {
        for (CWordArray& points : StudyPoints)
            points.Serialize(ar);
    }
    // These additions wait until the arrays have been read, since loading an array replaces its
    // contents. Each class gets two more student slots but only one more study point.
    if (v < 190000u) {
        StudentMaterials.Add(CString());
        for (CStringArray& students : Students) {
            students.Add(CString());
            students.Add(CString());
        }
        // Before 1600 no study points were read, so there is nothing to extend; EnforceArraySizes
        // gives those arrays their size.
        if (v >= 1600u) {
            for (CWordArray& points : StudyPoints)
                points.Add(1);
        }
    }
    for (int& scheme : StudyPointSchemes)
        scheme = 0;
    if (v >= 242000u) {
        for (int& scheme : StudyPointSchemes)
            cad::LoadInto(ar, scheme);
    }
    if (v >= 180000u) {
        ar >> ChairmanHandleSampleVideoAux1 >> ChairmanHandleSampleVideoAux2;
    } else {
        ChairmanHandleSampleVideoAux1 = true;
        ChairmanHandleSampleVideoAux2 = true;
    }
    if (v >= 190000u) {
        ar >> ReadingAndTeachingItem;
        for (bool& included : StudentItemIncluded)
            ar >> included;
    } else {
        // These are the same versions whose student arrays were extended with filler above, so the
        // first three items are on and the fourth is off.
        ReadingAndTeachingItem = 0;
        StudentItemIncluded[0] = StudentItemIncluded[1] = StudentItemIncluded[2] = true;
        StudentItemIncluded[3] = false;
    }
    if (v >= 210000u) {
        ar >> TeachingIncluded;
        // Stands apart from the chained reads around it because the position is stored as a WORD
        // while the member is wider.
        cad::LoadInto(ar, TeachingPosition);
        ar >> DiscussionVideoTheme;
    } else {
        TeachingIncluded = false;
        TeachingPosition = 0;
        DiscussionVideoTheme.Empty();
    }
    SourceMaterial.Empty();
    if (v >= 210002u)
        ar >> SourceMaterial;
    if (v >= 211101u)
        ar >> Time;
    else
        Time = CString(u"10");
    if (v >= 242001u) {
        ar >> Teaching2Included >> Teaching2DiscussionVideoTheme >> Teaching2SourceMaterial >> Teaching2Time;
    } else {
        Teaching2Included = false;
        Teaching2DiscussionVideoTheme.Empty();
        Teaching2SourceMaterial.Empty();
        Teaching2Time.Empty();
    }
    Living1Demos.Serialize(ar);
    Living2Demos.Serialize(ar);
    SpeakerNotes.Empty();
    SpeakerNotesImages.Empty();
    if (v >= 221800u)
        ar >> SpeakerNotes >> SpeakerNotesImages;

    // Needs Version and WeekDate, both set above: the first selects the fields, the second yields
    // the default meeting date.
    LoadWeekend(ar);

    MinistryMeetingsIncluded = false;
    MinistryMeetings.clear();
    if (v >= 25010000u) {
        ar >> MinistryMeetingsIncluded;
        if (MinistryMeetingsIncluded) {
            UINT days = 0;
            ar >> days;
            // A day takes at least 6 bytes, so a count of 100 calls for 600 bytes.
            ar.EnsureAvailable(days, cad::kMinDayBytes);
            for (UINT d = 0; d < days; ++d) {
                WORD key = 0;
                UINT count = 0;
                ar >> key >> count;
                ar.EnsureAvailable(count, cad::kMinArrangementBytes);
                // Creates the day on first use. If a key occurs twice, the later entry resizes and
                // overwrites the same list, so its arrangements are the ones that remain.
                std::vector<MinistryMeetingArrangement>& list = MinistryMeetings[key];
                list.resize(count);
                for (MinistryMeetingArrangement& a : list)
                    ar >> a.Arrangement >> a.Conductor >> a.Location >> a.LocationMap >> a.Time;
            }
        }
    }

    // Must stay last. The insertions and additions above depend on the sizes as they were stored.
    EnforceArraySizes();
}

// Sets defaults first and then reads over them, so that both the early return and the skipped
// version tests leave usable values behind. Expects LoadFrom to have set Version and WeekDate.
void CChristianLifeMinistryEntry::LoadWeekend(CArchive& ar)
{
    const UINT v = Version;
    const IWeekMeetingServices& services = GetWeekMeetingServices();
    ::PublicTalkInfo& w = PublicTalkInfo;

    // The defaults of what older forms lack; newer ones store both.
    if (v < 230800u)
        w.MeetingDate = GetWeekendMeetingDate(WeekDate);
    if (v < 240300u)
        w.MeetingTime = services.GetDefaultWeekendStartTime();
    w.OverrideTime = false;
    w.PublicTalkSymposium = false;
    // A talk from a version without this flag counts as confirmed, unlike the older away talks
    // below, which are taken over as unconfirmed.
    w.PublicTalkConfirmed = true;
    w.PublicTalkSpeaker2.Empty();
    w.ExchangeNotes.Empty();
    w.PublicTalkSpeakerNotesImages.Empty();
    w.Interpreter.Empty();
    w.Misc.Empty();
    w.WatchtowerStudyTheme.Empty();
    w.ServiceTalkTheme.Empty();
    w.ServiceTalkSpeakerNotes.Empty();
    w.ServiceTalkSpeakerNotesImages.Empty();
    w.VideoConferenceHost.Empty();
    w.VideoConferenceCohost.Empty();
    w.ZoomAttendant.Empty();
    w.PrayerOpen.Empty();
    w.PrayerClose.Empty();
    w.BibleVersesReader.Empty();
    w.WeekendSongOpen = w.WeekendSongMiddle = w.WeekendSongEnd = 0;
    w.PublicTalkNumber = 0;
    w.AwayTalks.clear();
    // These versions have no weekend part in the stream, so reading on would consume the fields
    // that follow.
    if (v < 1605u)
        return;

    // The two away-talk entries that came before the away-talk list.
    AwayTalk older[2];
    // Only versions 240300 to 241099 stored dates and times for the two older entries. Those
    // values are spread among the main talk's own fields, hence the separate tests below instead
    // of one block.
    const bool olderTimes = v >= 240300u && v < 241100u;

    if (v >= 24100001u)
        ar >> w.PublicTalkConfirmed;
    if (v >= 230800u)
        ar >> w.MeetingDate;
    if (v >= 240300u)
        ar >> w.MeetingTime;
    if (olderTimes)
        ar >> older[0].MeetingDate >> older[0].MeetingTime >> older[1].MeetingDate >> older[1].MeetingTime;
    if (v >= 240300u)
        ar >> w.OverrideTime;
    if (olderTimes)
        ar >> older[0].OverrideTime >> older[1].OverrideTime;
    ar >> w.PublicTalkChairman >> w.WatchtowerConductor >> w.WatchtowerReader >> w.PublicTalkSpeaker;
    if (v >= 220001u)
        ar >> w.PublicTalkSpeakerNotes;
    if (v >= 221100u)
        ar >> w.PublicTalkSpeakerNotesImages;
    // Eight-digit versions rank above all six-digit ones: a 242900 record has the away-talk list
    // but not these two fields.
    if (v >= 24100000u)
        ar >> w.PublicTalkSymposium >> w.PublicTalkSpeaker2;
    ar >> w.PublicTalkTheme >> w.PublicTalkCongregation >> w.PublicTalkHospitality;
    if (v >= 1621u)
        ar >> w.Interpreter >> w.Misc;
    if (v >= 1705u)
        ar >> w.WatchtowerStudyTheme;
    if (v >= 24111200u)
        ar >> w.ExchangeNotes;
    // Both entries are read in full before either is judged, because the talk numbers follow after
    // both speakers and congregations.
    if (v < 241100u) {
        ar >> older[0].Speaker >> older[0].Congregation >> older[1].Speaker >> older[1].Congregation;
        if (v >= 201901u)
            ar >> older[0].TalkNumber >> older[1].TalkNumber;
        for (AwayTalk& talk : older) {
            // A blank speaker marks an unused entry. If only the second one is filled, the list
            // ends up with that single talk.
            if (talk.Speaker.IsEmpty())
                continue;
            talk.ExchangeNotes.Empty();
            talk.Confirmed = false;
            w.AwayTalks.push_back(talk);
        }
    } else {
        UINT count = 0;
        ar >> count;
        // With 28 bytes as the shortest talk, a count of 50 calls for 1400 bytes before the list
        // is resized.
        ar.EnsureAvailable(count, cad::kMinAwayTalkBytes);
        w.AwayTalks.resize(count);
        for (AwayTalk& talk : w.AwayTalks)
            talk.Serialize(ar, v);
    }
    if (v >= 17071u)
        ar >> w.ServiceTalkTheme;
    if (v >= 221800u)
        ar >> w.ServiceTalkSpeakerNotes >> w.ServiceTalkSpeakerNotesImages;
    if (v >= 201400u)
        ar >> w.VideoConferenceHost >> w.VideoConferenceCohost;
    if (v >= 221701u)
        ar >> w.ZoomAttendant;
    if (v >= 201601u)
        ar >> w.PrayerOpen >> w.PrayerClose;
    // The reader and the three songs share one version, while the talk number after them came
    // later, so versions 200100 to 201599 keep its default of 0.
    if (v >= 200100u) {
        ar >> w.BibleVersesReader;
        cad::LoadInto(ar, w.WeekendSongOpen);
        cad::LoadInto(ar, w.WeekendSongMiddle);
        cad::LoadInto(ar, w.WeekendSongEnd);
    }
    if (v >= 201600u)
        cad::LoadInto(ar, w.PublicTalkNumber);
}

// SetSize drops surplus entries from the end and fills missing ones with empty texts or zeros, so
// entries already in place keep their index. Called at the end of LoadFrom, once the version
// adjustments are done.
void CChristianLifeMinistryEntry::EnforceArraySizes()
{
    // A damaged or foreign file may carry other sizes than every accessor relies on.
    Songs.SetSize(SongCount);
    Prayers.SetSize(PrayerCount);
    Names.SetSize(NameCount);
    TeachingNames.SetSize(ClassCount);
    Teaching2Names.SetSize(ClassCount);
    Themes.SetSize(ItemCount);
    Methods.SetSize(ItemCount);
    Times.SetSize(TimeCount);
    StudentTalkTypes.SetSize(TalkTypeCount);
    StudentTalkKinds.SetSize(TalkKindCount);
    StudentMaterials.SetSize(TalkTypeCount);
    Lessons.SetSize(StudyPointSlotCount);
    // The per-class arrays are sized one by one, since Students and StudyPoints hold a separate
    // array for each class.
    for (int c = 0; c < ClassCount; ++c) {
        Students[c].SetSize(StudentSlotCount);
        StudyPoints[c].SetSize(StudyPointSlotCount);
    }
}
