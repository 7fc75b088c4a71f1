/*
 * Writes a week record byte by byte for a chosen version, so that one set of sample values can
 * feed a loader with many revisions of the format. BuildWeekRecordObject puts down the class tag
 * and then the body; BuildWeekRecordBody creates a row writer and calls its rows in stream order,
 * and each row appends to one shared buffer or leaves it untouched when the version lacks it. The
 * stream has no field markers, so the call order is the layout. The version selects rows but
 * doesn't shorten arrays, so a sample for an old version has to pass through OlderShapes first.
 */
#include "WeekRecordTable.h"

namespace week_bytes {

namespace {

// One method per row of the week record table; each knows its "from" version.
class WeekRecordRows
{
public:
    // Keeps a reference to the sample, not a copy, so the sample has to outlive the row writer.
    WeekRecordRows(uint32_t version, const WeekSample& s) : v(version), s(s) {}

    // The bound is inclusive and versions compare as plain numbers, whatever their digit count:
    // 25010000 passes From(242900), but 242900 fails From(24100000) because it is the smaller
    // number.
    bool From(uint32_t from) const { return v >= from; }

    void Item02_Locked() { if (From(1707)) w.Bool(s.Locked); }
    // Rows without a From test belong to every version; putting a condition on one would shift all
    // the bytes after it for older records.
    void Item03_WeekDate() { w.Date(s.WeekDate); }
    void Item04_MidweekMeetingTime() { w.Date(s.MidweekMeetingTime); }
    void Item05_WeekendMeetingTime() { if (From(17072)) w.Date(s.WeekendMeetingTime); }
    void Item06_NoMeeting() { w.Bool(s.NoMeeting); }
    void Item07_SpecialEvent() { w.Bool(s.SpecialEvent); }
    void Item08_SpecialEventDate() { w.Date(s.SpecialEventDate); }
    void Item09_FirstWeekOfMonth() { w.Bool(s.FirstWeekOfMonth); }
    void Item10_CircuitVisit() { w.Bool(s.CircuitVisit); }
    void Item11_CircuitVisitGroup() { if (From(202700)) w.Bool(s.CircuitVisitGroup); }
    void Item12_VideoconferenceEvent() { if (From(202900)) w.Bool(s.VideoconferenceEvent); }
    void Item13_ImageWidthPercent() { if (From(202900)) w.U16(s.ImageWidthPercent); }
    void Item14_ImagePathTextBeforeTextAfter()
    {
        if (From(202900))
            w.Text(s.ImagePath).Text(s.TextBeforeImage).Text(s.TextAfterImage);
    }
    void Item15_VideoconferenceType() { if (From(210061)) w.U32(s.VideoconferenceType); }
    void Item16_BethelSpeakerServiceTalk() { if (From(220401)) w.Bool(s.BethelSpeakerServiceTalk); }
    void Item17_BethelSpeakerServiceTalkInfo()
    {
        if (!From(220401))
            return;
        // No count goes ahead of these texts, so the number of entries in the sample is itself
        // part of the format: one more or one less would move every later field.
        for (const QString& t : s.BethelTexts)
            w.Text(t);
        w.U16(s.BethelSongOpen).U16(s.BethelSongEnd);
    }
    void Item18_EventAllDay() { if (From(171801)) w.Bool(s.EventAllDay); }
    void Item19_Memorial() { if (From(200800)) w.Bool(s.Memorial); }
    void Item20_MemorialInfo()
    {
        if (!From(230101))
            return;
        // A constant of this row, not a sample value and not the number of texts: thirteen follow,
        // again without a count.
        w.U16(3);
        for (const QString& t : s.MemorialTexts)
            w.Text(t);
        w.U16(s.MemorialWidth).U16(s.MemorialSongOpen).U16(s.MemorialSongEnd);
    }
    void Item21_EventStartFinish() { if (From(171801)) w.Date(s.EventStartTime).Date(s.EventFinishTime); }
    void Item22_SetReminder() { if (From(171801)) w.Bool(s.SetReminder); }
    void Item23_ReminderUnitInterval() { if (From(171801)) w.U32(s.ReminderUnit).U32(s.ReminderInterval); }
    void Item24_AuxClasses() { w.Bool(s.AuxClass1).Bool(s.AuxClass2); }
    void Item25_LivingItemCountIndex() { w.U16(s.LivingItemCountIndex); }
    void Item26_SpecialEventTitle() { w.Text(s.SpecialEventTitle); }
    void Item27_OpeningComments() { if (From(210040)) w.Text(s.OpeningComments); }
    // The count here is always a u32, whereas TextArray rows such as item 38 use a u16 that widens
    // only from 0xFFFF on. Two announcements start with 02 00 00 00, a two-name array with 02 00.
    void Item28_OpeningAnnouncements() { if (From(241200)) w.TextList(s.OpeningAnnouncements); }
    void Item29_ClosingComments() { if (From(210040)) w.Text(s.ClosingComments); }
    void Item30_ClosingAnnouncements() { if (From(241200)) w.TextList(s.ClosingAnnouncements); }
    void Item31_ItemComments()
    {
        // Five bare texts in a fixed order, with no count in the stream.
        if (From(210040))
            for (const QString& t : s.ItemComments)
                w.Text(t);
    }
    void Item32_IncludeNextWeeksStudents() { if (From(210060)) w.Bool(s.IncludeNextWeeksStudents); }
    void Item33_LocationReadingStudyMaterial()
    {
        w.Text(s.SpecialEventLocation).Text(s.WeeklyBibleReading).Text(s.CongregationBibleStudySourceMaterial);
    }
    void Item34_ReviewQuestion() { if (From(1706)) w.Text(s.ReviewQuestion); }
    void Item35_Songs() { w.WordArray(s.Songs); }
    // The text follows even when the flag is false, and an empty one still takes four bytes, FF FE
    // FF 00. Items 37, 55 and 58 likewise write their whole row whatever their flag says.
    void Item36_CustomSongMiddle() { if (From(242900)) w.Bool(s.CustomSongMiddle).Text(s.CustomSongMiddleText); }
    void Item37_CustomSongEnd() { if (From(220300)) w.Bool(s.CustomSongEnd).Text(s.CustomSongEndText); }
    void Item38_Names() { w.TextArray(s.Names); }
    void Item39_TeachingNames() { if (From(210001)) w.TextArray(s.TeachingNames); }
    void Item40_Teaching2Names() { if (From(242002)) w.TextArray(s.Teaching2Names); }
    void Item41_AuxCounsellors() { if (From(1610)) w.Text(s.AuxCounsellor1).Text(s.AuxCounsellor2); }
    void Item42_VideoConferenceHostCohost()
    {
        if (From(201400))
            w.Text(s.VideoConferenceHost).Text(s.VideoConferenceCohost);
    }
    void Item43_ZoomAttendant() { if (From(221700)) w.Text(s.ZoomAttendant); }
    void Item44_MethodsThemesTimes() { w.TextArray(s.Methods).TextArray(s.Themes).TextArray(s.Times); }
    void Item45_PrayersStudentTalkTypes() { w.TextArray(s.Prayers).TextArray(s.StudentTalkTypes); }
    void Item46_StudentTalkKinds() { if (From(1701)) w.WordArray(s.StudentTalkKinds); }
    void Item47_StudentMaterials() { w.TextArray(s.StudentMaterials); }
    void Item48_Lessons() { if (From(190000)) w.WordArray(s.Lessons); }
    void Item49_Students()
    {
        // Three arrays, each with its own count. The count comes from the list as given, so nine
        // entries would be written even for a version that stored seven, unless OlderShapes has
        // cut them.
        for (const QStringList& list : s.Students)
            w.TextArray(list);
    }
    void Item50_StudyPoints()
    {
        if (From(1600))
            for (const auto& points : s.StudyPoints)
                w.WordArray(points);
    }
    void Item51_StudyPointSchemes()
    {
        // Single words without a count, unlike the study points of the row before, where each of
        // the three arrays starts with one.
        if (From(242000))
            for (uint16_t scheme : s.StudyPointSchemes)
                w.U16(scheme);
    }
    void Item52_ChairmanHandleSampleVideo()
    {
        if (From(180000))
            w.Bool(s.ChairmanHandleSampleVideoAux1).Bool(s.ChairmanHandleSampleVideoAux2);
    }
    void Item53_ReadingAndTeachingItem() { if (From(190000)) w.U16(s.ReadingAndTeachingItem); }
    void Item54_StudentItemIncluded()
    {
        // One byte per flag and no count; the number of flags is fixed by the sample's array of
        // four.
        if (From(190000))
            for (bool included : s.StudentItemIncluded)
                w.Bool(included);
    }
    void Item55_Teaching()
    {
        if (From(210000))
            w.Bool(s.TeachingIncluded).U16(s.TeachingPosition).Text(s.DiscussionVideoTheme);
    }
    void Item56_SourceMaterial() { if (From(210002)) w.Text(s.SourceMaterial); }
    void Item57_Time() { if (From(211101)) w.Text(s.Time); }
    void Item58_Teaching2()
    {
        if (From(242001))
            w.Bool(s.Teaching2Included)
                .Text(s.Teaching2DiscussionVideoTheme)
                .Text(s.Teaching2SourceMaterial)
                .Text(s.Teaching2Time);
    }
    void Item59_LivingDemos()
    {
        // Living1Demos: count 1, three items; the first brings the class "CDemoItem". In the
        // archive's numbering 1 is the record's class and 2 the record, so "CDemoItem" is 3.
        const QStringList four = {QString(), QString(), QString(), QString()};
        w.U16(1).Count(3);
        // Only the first item may carry the full tag; the five after it refer back with
        // ClassIndexTag(3), which is 0x8003 or the bytes 03 80. The 3 holds only while the body
        // follows the record's own class tag and no other class or object is written before this
        // row.
        w.NewClassTag(1, "CDemoItem");
        // Two words, a text and two arrays of four texts make up one item; the later items repeat
        // this layout with other values, so a change here has to be made in both loops too.
        w.U16(1).U16(1).Text(QString()).TextArray({s.DemoName, {}, {}, {}}).TextArray(four);
        for (int i = 0; i < 2; ++i) {
            w.ClassIndexTag(3);
            w.U16(0).U16(0).Text(QString()).TextArray(four).TextArray(four);
        }
        // Living2Demos: count 2, all three items with the class index only.
        w.U16(2).Count(3);
        // Only the middle item differs from the empty ones, by its 2 and its prefix text, which
        // makes its position in the array visible after loading.
        for (int i = 0; i < 3; ++i) {
            w.ClassIndexTag(3);
            w.U16(i == 1 ? 2 : 0).U16(0).Text(i == 1 ? s.Demo2Prefix : QString()).TextArray(four).TextArray(four);
        }
    }
    void Item60_SpeakerNotes() { if (From(221800)) w.Text(s.SpeakerNotes).Text(s.SpeakerNotesImages); }

    // Item 61: the weekend part, rows W1-W21 (from 1605).
    void W01_PublicTalkConfirmed() { if (From(24100001)) w.Bool(s.PublicTalkConfirmed); }
    void W02_MeetingDate() { if (From(230800)) w.Date(s.MeetingDate); }
    void W03_MeetingTime() { if (From(240300)) w.Date(s.MeetingTime); }
    // A half-open range: 240300 is in, 241100 is out. From 241100 on, the date, time and override
    // are part of each away talk entry in W13 instead.
    bool OlderAwayTimes() const { return v >= 240300 && v < 241100; }
    void W03a_OlderAwayTalkDates()
    {
        // Two pairs of a day and a time of day: 45670 with 0.75 (18:00), then 45671 with 0.25
        // (06:00). The matching overrides don't follow directly but come after W04, which is why
        // W04a is a row of its own.
        if (OlderAwayTimes())
            w.Date({0, 45670.0}).Date({0, 0.75}).Date({0, 45671.0}).Date({0, 0.25});
    }
    void W04_OverrideTime() { if (From(240300)) w.Bool(s.OverrideTime); }
    void W04a_OlderAwayTalkOverrides() { if (OlderAwayTimes()) w.Bool(true).Bool(false); }
    void W05_ChairmanConductorReaderSpeaker()
    {
        w.Text(s.PublicTalkChairman).Text(s.WatchtowerConductor).Text(s.WatchtowerReader).Text(s.PublicTalkSpeaker);
    }
    void W06_PublicTalkSpeakerNotes() { if (From(220001)) w.Text(s.PublicTalkSpeakerNotes); }
    void W07_PublicTalkSpeakerNotesImages() { if (From(221100)) w.Text(s.PublicTalkSpeakerNotesImages); }
    void W08_Symposium() { if (From(24100000)) w.Bool(s.PublicTalkSymposium).Text(s.PublicTalkSpeaker2); }
    void W09_ThemeCongregationHospitality()
    {
        w.Text(s.PublicTalkTheme).Text(s.PublicTalkCongregation).Text(s.PublicTalkHospitality);
    }
    void W10_InterpreterMisc() { if (From(1621)) w.Text(s.Interpreter).Text(s.Misc); }
    void W11_WatchtowerStudyTheme() { if (From(1705)) w.Text(s.WatchtowerStudyTheme); }
    void W12_ExchangeNotes() { if (From(24111200)) w.Text(s.ExchangeNotes); }
    void W12a_OlderAwayTalks()
    {
        // The exact complement of the test in W13, so a record holds one of the two layouts and
        // never both.
        if (v >= 241100)
            return;
        // A first entry with a speaker, an empty second one.
        w.Text(s.AwaySpeaker).Text(s.AwayCongregation).Text(QString()).Text(QStringLiteral("nobody"));
        // The numbers of both entries come after the texts of both, not inside each entry. Version
        // 201900 therefore writes four texts and 201901 writes six, the last two being "42" and
        // "9".
        if (From(201901))
            w.Text(s.AwayTalkNumber).Text(QStringLiteral("9"));
    }
    void W13_AwayTalks()
    {
        if (!From(241100))
            return;
        // A u32 count and then whole entries, so a second talk would need all the fields below
        // repeated, including the two that depend on the version.
        w.U32(1);
        w.Text(s.AwaySpeaker).Text(s.AwayCongregation).Text(s.AwayTalkNumber);
        w.Date({0, 45670.0}).Date({0, 0.75}).Bool(true);
        // These two tests lie inside the entry. At 241100 it ends after the override, at 24100002
        // a flag is added, and from 24111200 a text comes as well.
        if (From(24100002))
            w.Bool(false);
        if (From(24111200))
            w.Text(QStringLiteral("away notes"));
    }
    void W14_ServiceTalkTheme() { if (From(17071)) w.Text(s.ServiceTalkTheme); }
    void W15_ServiceTalkNotes()
    {
        if (From(221800))
            w.Text(s.ServiceTalkSpeakerNotes).Text(s.ServiceTalkSpeakerNotesImages);
    }
    void W16_VideoConferenceHostCohost() { if (From(201400)) w.Text(s.WeekendHost).Text(s.WeekendCohost); }
    void W17_ZoomAttendant() { if (From(221701)) w.Text(s.WeekendZoom); }
    void W18_Prayers() { if (From(201601)) w.Text(s.WeekendPrayerOpen).Text(s.WeekendPrayerClose); }
    void W19_BibleVersesReader() { if (From(200100)) w.Text(s.BibleVersesReader); }
    void W20_WeekendSongs()
    {
        // Three single words without a count, unlike the midweek songs of item 35, which are
        // written as a counted array.
        if (From(200100))
            w.U16(s.WeekendSongs[0]).U16(s.WeekendSongs[1]).U16(s.WeekendSongs[2]);
    }
    void W21_PublicTalkNumber() { if (From(201600)) w.U16(s.PublicTalkNumber); }

    void Item61_Weekend()
    {
        // W05 and W09 have no version test of their own and rely on this one. At 1605 the part
        // consists of the four texts of W05, the three of W09 and the four older away talk texts;
        // at 1600 it is absent altogether.
        if (!From(1605))
            return;
        // The rows run in stream order, with W03a, W04a and W12a at the places where older
        // versions kept their away talk data. Moving a call changes the format.
        W01_PublicTalkConfirmed();
        W02_MeetingDate();
        W03_MeetingTime();
        W03a_OlderAwayTalkDates();
        W04_OverrideTime();
        W04a_OlderAwayTalkOverrides();
        W05_ChairmanConductorReaderSpeaker();
        W06_PublicTalkSpeakerNotes();
        W07_PublicTalkSpeakerNotesImages();
        W08_Symposium();
        W09_ThemeCongregationHospitality();
        W10_InterpreterMisc();
        W11_WatchtowerStudyTheme();
        W12_ExchangeNotes();
        W12a_OlderAwayTalks();
        W13_AwayTalks();
        W14_ServiceTalkTheme();
        W15_ServiceTalkNotes();
        W16_VideoConferenceHostCohost();
        W17_ZoomAttendant();
        W18_Prayers();
        W19_BibleVersesReader();
        W20_WeekendSongs();
        W21_PublicTalkNumber();
    }
    void Item62_MinistryMeetingsIncluded() { if (From(25010000)) w.Bool(s.MinistryMeetingsIncluded); }
    void Item63_MinistryMeetings()
    {
        // With the flag false the record ends after the single 0 byte of item 62; not even a zero
        // count is written.
        if (!From(25010000) || !s.MinistryMeetingsIncluded)
            return;
        // Two days in ascending order: Tuesday with one arrangement, Saturday with two.
        w.U32(2);
        // Each day is a u16 day number, a u32 count and then that many arrangements. The count has
        // to match the lines below it, one for day 2 and two for day 6, or the bytes that follow
        // are read as something else.
        w.U16(2).U32(1);
        // The time is a fraction of a day: 0.40625 x 24 = 9.75, which is 09:45. The Saturday
        // entries use 0.375 for 09:00 and 0.625 for 15:00.
        w.U32(1).Text(QStringLiteral("Cond A")).Text(QStringLiteral("Hall")).Text(QStringLiteral("map")).Date({0, 0.40625});
        w.U16(6).U32(2);
        w.U32(3).Text(QStringLiteral("Cond B")).Text(QStringLiteral("Park")).Text(QString()).Date({0, 0.375});
        w.U32(4).Text(QStringLiteral("Cond C")).Text(QStringLiteral("Home")).Text(QString()).Date({0, 0.625});
    }

    uint32_t v;
    const WeekSample& s;
    ByteWriter w;
};

}  // namespace

// Works on its own copy, so the caller's sample stays at full size. It expects that full size:
// removing from a list that is too short is not allowed, and a second pass over a result would cut
// it again.
WeekSample OlderShapes(WeekSample s, uint32_t version)
{
    // Both tests apply to a version below 190000, so the cuts add up: Times goes from 13 entries
    // to 12 here and to 11 in the next block.
    if (version < 202800) {
        // Six programme items: no Living item 3.
        s.Names.removeAt(6);
        // The same programme item sits one place earlier here than in Names: "n6" is dropped
        // there, "m6", "th6" and the sixth time here.
        s.Methods.removeAt(5);
        s.Themes.removeAt(5);
        s.Times.removeAt(5);
    }
    // Lessons and StudentItemIncluded are left alone because their rows are written only from
    // 190000 on.
    if (version < 190000) {
        // Three student items.
        s.Times.removeLast();
        s.StudentTalkTypes.removeLast();
        s.StudentTalkKinds.pop_back();
        s.StudentMaterials.removeLast();
        for (QStringList& list : s.Students) {
            // A student item takes two places in these lists but one in the arrays above, hence
            // two removals: a0 to a8 becomes a0 to a6.
            list.removeLast();
            list.removeLast();
        }
        for (auto& points : s.StudyPoints)
            points.pop_back();
    }
    return s;
}

// Calls every row for every version and leaves the choice to the rows. The version number itself
// isn't written here, and the arrays go out at the length they arrive with.
QByteArray BuildWeekRecordBody(uint32_t version, const WeekSample& s)
{
    WeekRecordRows r(version, s);
    r.Item02_Locked();
    r.Item03_WeekDate();
    r.Item04_MidweekMeetingTime();
    r.Item05_WeekendMeetingTime();
    r.Item06_NoMeeting();
    r.Item07_SpecialEvent();
    r.Item08_SpecialEventDate();
    r.Item09_FirstWeekOfMonth();
    r.Item10_CircuitVisit();
    r.Item11_CircuitVisitGroup();
    r.Item12_VideoconferenceEvent();
    r.Item13_ImageWidthPercent();
    r.Item14_ImagePathTextBeforeTextAfter();
    r.Item15_VideoconferenceType();
    r.Item16_BethelSpeakerServiceTalk();
    r.Item17_BethelSpeakerServiceTalkInfo();
    r.Item18_EventAllDay();
    r.Item19_Memorial();
    r.Item20_MemorialInfo();
    r.Item21_EventStartFinish();
    r.Item22_SetReminder();
    r.Item23_ReminderUnitInterval();
    r.Item24_AuxClasses();
    r.Item25_LivingItemCountIndex();
    r.Item26_SpecialEventTitle();
    r.Item27_OpeningComments();
    r.Item28_OpeningAnnouncements();
    r.Item29_ClosingComments();
    r.Item30_ClosingAnnouncements();
    r.Item31_ItemComments();
    r.Item32_IncludeNextWeeksStudents();
    r.Item33_LocationReadingStudyMaterial();
    r.Item34_ReviewQuestion();
    r.Item35_Songs();
    r.Item36_CustomSongMiddle();
    r.Item37_CustomSongEnd();
    r.Item38_Names();
    r.Item39_TeachingNames();
    r.Item40_Teaching2Names();
    r.Item41_AuxCounsellors();
    r.Item42_VideoConferenceHostCohost();
    r.Item43_ZoomAttendant();
    r.Item44_MethodsThemesTimes();
    r.Item45_PrayersStudentTalkTypes();
    r.Item46_StudentTalkKinds();
    r.Item47_StudentMaterials();
    r.Item48_Lessons();
    r.Item49_Students();
    r.Item50_StudyPoints();
    r.Item51_StudyPointSchemes();
    r.Item52_ChairmanHandleSampleVideo();
    r.Item53_ReadingAndTeachingItem();
    r.Item54_StudentItemIncluded();
    r.Item55_Teaching();
    r.Item56_SourceMaterial();
    r.Item57_Time();
    r.Item58_Teaching2();
    r.Item59_LivingDemos();
    r.Item60_SpeakerNotes();
    r.Item61_Weekend();
    r.Item62_MinistryMeetingsIncluded();
    r.Item63_MinistryMeetings();
    // Bytes() refers to the buffer inside the local row writer, so the result has to be returned
    // by value.
    return r.w.Bytes();
}

QByteArray BuildWeekRecordObject(uint32_t version, const WeekSample& s, bool explicitVersion)
{
    ByteWriter w;
    if (explicitVersion) {
        // The tag comes out as FF FF, 7E 1C for 7294, 1B 00 for the 27 characters of the name, and
        // then the name without a terminator.
        w.NewClassTag(7294, "CChristianLifeMinistryEntry");
        // A version such as 25010000 doesn't fit the tag's 16-bit schema, so it follows as a u32,
        // low byte first: 50 9F 7D 01.
        w.U32(version);
    } else {
        // The cast keeps 16 bits, so this form is meant for versions up to 65535; 1600 is stored
        // as 40 06.
        w.NewClassTag(static_cast<uint16_t>(version), "CChristianLifeMinistryEntry");
    }
    w.Raw(BuildWeekRecordBody(version, s));
    return w.Bytes();
}

}  // namespace week_bytes
