/*
 * Holds the sample values for a week record and declares the functions that turn them into bytes.
 * A default WeekSample has the full array sizes of the newest layout. For an old version a test
 * passes it through OlderShapes and then gives the result to BuildWeekRecordObject with the same
 * version; the two have to agree, because the writer picks rows by version but takes array lengths
 * from the sample.
 */
#pragma once
// Test-only: the week record's byte table, one call per row. Each call emits its row when the
// record version has it (the "from" column) and nothing otherwise.
#include "WeekRecordBytes.h"

namespace week_bytes {

// The values a test record carries, in the shapes of the version being written.
struct WeekSample
{
    bool Locked = true;
    DateBytes WeekDate{0, 45663.0};            // 2025-01-06
    // Times of day leave the day part at 0 and hold only the fraction: 0.8125 x 24 = 19.5 hours.
    DateBytes MidweekMeetingTime{0, 0.8125};   // 19:30
    DateBytes WeekendMeetingTime{0, 0.4375};   // 10:30
    bool NoMeeting = true;
    bool SpecialEvent = true;
    DateBytes SpecialEventDate{0, 45665.0};
    bool FirstWeekOfMonth = true;
    bool CircuitVisit = true;
    bool CircuitVisitGroup = true;
    bool VideoconferenceEvent = true;
    uint16_t ImageWidthPercent = 65;
    QString ImagePath = QStringLiteral("img.png"), TextBeforeImage = QStringLiteral("before"),
            TextAfterImage = QStringLiteral("after");
    uint32_t VideoconferenceType = 1;
    bool BethelSpeakerServiceTalk = true;
    // Written without a count, so the six entries and their order are part of the format. The same
    // goes for the thirteen MemorialTexts and the five ItemComments.
    QStringList BethelTexts = {"bh", "bc", "bchair", "bprayer", "bspeaker", "btheme"};
    uint16_t BethelSongOpen = 11, BethelSongEnd = 12;
    bool EventAllDay = true;
    bool Memorial = true;
    QStringList MemorialTexts = {"mh", "mc", "mz", "mchair", "mpo", "mpc", "msp", "mth", "mimg", "mtb", "mta", "mbread", "mwine"};
    uint16_t MemorialWidth = 70, MemorialSongOpen = 3, MemorialSongEnd = 4;
    // Day and time in one value: 18:00 and 21:00 on the day of SpecialEventDate.
    DateBytes EventStartTime{0, 45665.75}, EventFinishTime{0, 45665.875};
    bool SetReminder = true;
    uint32_t ReminderUnit = 2, ReminderInterval = 3;
    bool AuxClass1 = true, AuxClass2 = true;
    uint16_t LivingItemCountIndex = 2;
    QString SpecialEventTitle = QStringLiteral("Title");
    QString OpeningComments = QStringLiteral("open");
    QStringList OpeningAnnouncements = {"oa1", "oa2"};
    QString ClosingComments = QStringLiteral("close");
    QStringList ClosingAnnouncements = {"ca1"};
    QStringList ItemComments = {"t1c", "t2c", "l1c", "l2c", "l3c"};
    bool IncludeNextWeeksStudents = true;
    QString SpecialEventLocation = QStringLiteral("Hall"), WeeklyBibleReading = QStringLiteral("Gen 1"),
            CongregationBibleStudySourceMaterial = QStringLiteral("lfb");
    QString ReviewQuestion = QStringLiteral("why?");
    // The last entry goes out as the plain element FF FF; the same value means a widened count
    // only at the head of an array, where this one has 03 00.
    std::vector<uint16_t> Songs = {1, 2, 0xFFFF};
    bool CustomSongMiddle = true;
    QString CustomSongMiddleText = QStringLiteral("mid");
    bool CustomSongEnd = true;
    QString CustomSongEndText = QStringLiteral("end");
    // Ten entries, the size a loaded record is expected to have. OlderShapes takes out "n6" for
    // versions below 202800.
    QStringList Names = {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"};
    QStringList TeachingNames = {"tm", "ta1", "ta2"};
    QStringList Teaching2Names = {"t2m", "t2a1", "t2a2"};
    QString AuxCounsellor1 = QStringLiteral("ac1"), AuxCounsellor2 = QStringLiteral("ac2");
    QString VideoConferenceHost = QStringLiteral("vh"), VideoConferenceCohost = QStringLiteral("vc");
    QString ZoomAttendant = QStringLiteral("za");
    QStringList Methods = {"m1", "m2", "m3", "m4", "m5", "m6", "m7"};
    QStringList Themes = {"th1", "th2", "th3", "th4", "th5", "th6", "th7"};
    // Index 5 belongs to the programme item that OlderShapes drops below 202800, and the last
    // entry to the student item it drops below 190000, so the order matters as well as the length.
    QStringList Times = {"1", "2", "3", "4", "5", "6", "7", "30", "4", "3", "4", "5", "6"};
    QStringList Prayers = {"po", "pc"};
    QStringList StudentTalkTypes = {"br", "s1", "s2", "s3", "s4"};
    // One entry fewer than StudentTalkTypes and StudentMaterials; all three lose their last entry
    // below 190000.
    std::vector<uint16_t> StudentTalkKinds = {0, 2, 4, 0};
    QStringList StudentMaterials = {"mat0", "mat1", "mat2", "mat3", "mat4"};
    std::vector<uint16_t> Lessons = {5, 6, 7, 8, 9};
    // The letter tells the list and the digit the place, so a value loaded into the wrong slot
    // shows where it came from. StudyPoints does the same with its tens and units.
    QStringList Students[3] = {{"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"},
                               {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"},
                               {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8"}};
    std::vector<uint16_t> StudyPoints[3] = {{10, 11, 12, 13, 14}, {20, 21, 22, 23, 24}, {30, 31, 32, 33, 34}};
    uint16_t StudyPointSchemes[5] = {0, 1, 1, 0, 1};
    bool ChairmanHandleSampleVideoAux1 = false, ChairmanHandleSampleVideoAux2 = false;
    uint16_t ReadingAndTeachingItem = 2;
    // The single false in second place makes a shifted or swapped flag visible.
    bool StudentItemIncluded[4] = {true, false, true, true};
    bool TeachingIncluded = true;
    uint16_t TeachingPosition = 1;
    QString DiscussionVideoTheme = QStringLiteral("dvt"), SourceMaterial = QStringLiteral("src"),
            Time = QStringLiteral("7");
    bool Teaching2Included = true;
    QString Teaching2DiscussionVideoTheme = QStringLiteral("t2t"), Teaching2SourceMaterial = QStringLiteral("t2s"),
            Teaching2Time = QStringLiteral("8");
    // DemoName is the first text of the first item in Living1Demos; Demo2Prefix goes to the middle
    // item of Living2Demos.
    QString DemoName = QStringLiteral("Dora"), Demo2Prefix = QStringLiteral("second list");
    QString SpeakerNotes = QStringLiteral("notes"), SpeakerNotesImages = QStringLiteral("nimg");
    // Weekend part.
    bool PublicTalkConfirmed = false;
    // 45669 is 2025-01-12, six days after WeekDate, and 0.5 is noon.
    DateBytes MeetingDate{0, 45669.0}, MeetingTime{0, 0.5};
    bool OverrideTime = true;
    QString PublicTalkChairman = QStringLiteral("wch"), WatchtowerConductor = QStringLiteral("wtc"),
            WatchtowerReader = QStringLiteral("wtr"), PublicTalkSpeaker = QStringLiteral("spk");
    QString PublicTalkSpeakerNotes = QStringLiteral("ptn"), PublicTalkSpeakerNotesImages = QStringLiteral("ptni");
    bool PublicTalkSymposium = true;
    QString PublicTalkSpeaker2 = QStringLiteral("spk2");
    QString PublicTalkTheme = QStringLiteral("ptt"), PublicTalkCongregation = QStringLiteral("ptc"),
            PublicTalkHospitality = QStringLiteral("pth");
    QString Interpreter = QStringLiteral("int"), Misc = QStringLiteral("misc");
    QString WatchtowerStudyTheme = QStringLiteral("wst");
    QString ExchangeNotes = QStringLiteral("xn");
    // These three feed both away talk layouts, the pair of entries before 241100 and the counted
    // list from then on; the dates, overrides and second entry are constants in the writer.
    QString AwaySpeaker = QStringLiteral("away"), AwayCongregation = QStringLiteral("acong"),
            AwayTalkNumber = QStringLiteral("42");
    QString ServiceTalkTheme = QStringLiteral("stt"), ServiceTalkSpeakerNotes = QStringLiteral("stn"),
            ServiceTalkSpeakerNotesImages = QStringLiteral("stni");
    QString WeekendHost = QStringLiteral("wvh"), WeekendCohost = QStringLiteral("wvc"),
            WeekendZoom = QStringLiteral("wza");
    QString WeekendPrayerOpen = QStringLiteral("wpo"), WeekendPrayerClose = QStringLiteral("wpc");
    QString BibleVersesReader = QStringLiteral("bvr");
    // The 0 in the middle is written as a word like the others; no entry is skipped.
    uint16_t WeekendSongs[3] = {101, 0, 150};
    uint16_t PublicTalkNumber = 77;
    // Also decides whether the meeting days are written at all. Their contents are fixed in the
    // writer, so a test can switch them off here but not change them.
    bool MinistryMeetingsIncluded = true;
};

// Shrinks the arrays of a current sample to the shapes an older version stored.
WeekSample OlderShapes(WeekSample s, uint32_t version);

// The record's bytes after its class tag, for the version.
QByteArray BuildWeekRecordBody(uint32_t version, const WeekSample& s);
// The whole object as the schedule file holds it: the new class tag, then the body. With an
// explicit version the tag's schema is 7294 and the body starts with the u32 version; without, the
// schema is the version (files from before the explicit version).
QByteArray BuildWeekRecordObject(uint32_t version, const WeekSample& s, bool explicitVersion = true);

}  // namespace week_bytes
