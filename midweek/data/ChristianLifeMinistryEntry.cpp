/*
 * Builds, resets and queries the record of one week: the midweek programme, its student classes
 * and the weekend meeting. Much of the data sits in parallel arrays addressed by fixed slot
 * numbers, so the constructor sizes them before a setter writes by index. InitialiseWeek then
 * fills the record with a new week's defaults, largely through those setters. The name queries
 * walk the same slots to list who is assigned, and the rename functions walk them to replace a
 * person's name, reporting whether anything changed.
 */
#include "midweek/data/ChristianLifeMinistryEntry.h"

#include "midweek/data/TransferOptions.h"
#include "midweek/data/WeekMeetingServices.h"
#include "platform/afx/Archive.h"
#include "services/HalvornApp.h"
#include "services/WeekHelpers.h"

// VERSIONABLE_SCHEMA lets the archive hand over an object whose stored schema differs from
// ArchiveSchema; without it such a file is refused before Serialize can look at the version.
IMPLEMENT_SERIAL(CChristianLifeMinistryEntry, CObject, CChristianLifeMinistryEntry::ArchiveSchema | VERSIONABLE_SCHEMA)

namespace clm_entry_detail {

// Students and StudyPoints are plain C arrays of ClassCount elements, which do no bounds check of
// their own. Methods taking a class number call this before indexing them; valid classes are 0 to
// 2.
void CheckClass(int nClass)
{
    if (nClass < 0 || nClass >= CChristianLifeMinistryEntry::ClassCount)
        AfxThrowInvalidArgException();
}

}  // namespace clm_entry_detail

using clm_entry_detail::CheckClass;

CChristianLifeMinistryEntry::CChristianLifeMinistryEntry(bool bCreateDemoItems)
{
    // One reading of the clock serves all three fields, so they start out exactly equal.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    SpecialEventDate = now;
    WeekendMeetingTime = now;
    EventStartTime = now;
    // SetAt does not grow an array, so the fixed sizes must be in place before any setter or
    // InitialiseWeek runs.
    EnforceArraySizes();
    // Without this flag the demo items are not created here, which is why the loops over them
    // elsewhere test each item for null.
    if (bCreateDemoItems) {
        Living1Demos.CreateItems();
        Living2Demos.CreateItems();
    }
}

CChristianLifeMinistryEntry::~CChristianLifeMinistryEntry() = default;

// --- Accessors ---------------------------------------------------------------------------------

CString CChristianLifeMinistryEntry::GetChairman() const { return Names.GetAt(0); }
// Names holds the chairman in slot 0, programme items 1 to 7 in the slots of the same number, and
// the Bible study's conductor and reader in 8 and 9. The Living1 to Living3 setters therefore
// write items 4 to 6.
void CChristianLifeMinistryEntry::SetChairman(CString name) { Names.SetAt(0, name); }
void CChristianLifeMinistryEntry::SetTreasures1Name(CString name) { Names.SetAt(1, name); }
void CChristianLifeMinistryEntry::SetTreasures2Name(CString name) { Names.SetAt(2, name); }
void CChristianLifeMinistryEntry::SetLiving1Name(CString name) { Names.SetAt(4, name); }
void CChristianLifeMinistryEntry::SetLiving2Name(CString name) { Names.SetAt(5, name); }
void CChristianLifeMinistryEntry::SetLiving3Name(CString name) { Names.SetAt(6, name); }
void CChristianLifeMinistryEntry::SetCBSConductorName(CString name) { Names.SetAt(8, name); }
void CChristianLifeMinistryEntry::SetCBSReaderName(CString name) { Names.SetAt(9, name); }
void CChristianLifeMinistryEntry::SetAuxCounsellor1Name(CString name) { AuxCounsellor1 = std::move(name); }
void CChristianLifeMinistryEntry::SetAuxCounsellor2Name(CString name) { AuxCounsellor2 = std::move(name); }
void CChristianLifeMinistryEntry::SetVideoConferenceHostName(CString name) { VideoConferenceHost = std::move(name); }
void CChristianLifeMinistryEntry::SetVideoConferenceCohostName(CString name) { VideoConferenceCohost = std::move(name); }
void CChristianLifeMinistryEntry::SetZoomAttendantName(CString name) { ZoomAttendant = std::move(name); }
CString CChristianLifeMinistryEntry::GetVideoConferenceHost() const { return VideoConferenceHost; }
CString CChristianLifeMinistryEntry::GetVideoConferenceCohost() const { return VideoConferenceCohost; }
// TeachingNames is indexed by class, with the numbering of nClass elsewhere: 0 is the main hall, 1
// and 2 the auxiliary classes.
void CChristianLifeMinistryEntry::SetTeachingMainHallName(CString name) { TeachingNames.SetAt(0, name); }
void CChristianLifeMinistryEntry::SetTeachingAuxClass1Name(CString name) { TeachingNames.SetAt(1, name); }
void CChristianLifeMinistryEntry::SetTeachingAuxClass2Name(CString name) { TeachingNames.SetAt(2, name); }
CString CChristianLifeMinistryEntry::GetPrayerOpen() const { return Prayers.GetAt(0); }
void CChristianLifeMinistryEntry::SetPrayerOpen(CString name) { Prayers.SetAt(0, name); }
CString CChristianLifeMinistryEntry::GetPrayerClose() const { return Prayers.GetAt(1); }
void CChristianLifeMinistryEntry::SetPrayerClose(CString name) { Prayers.SetAt(1, name); }
COleDateTime CChristianLifeMinistryEntry::GetWeekDate() const { return WeekDate; }

// Names is indexed by the item number because slot 0 is the chairman's, while the other three
// arrays start at item 1. Item 4, for example, goes to Names[4] but to Themes[3], Methods[3] and
// Times[3]. The item must be 1 to 7: 0 would address the chairman and then slot -1.
void CChristianLifeMinistryEntry::SetItem(int nItem, CString name, CString theme, CString method, CString minutes)
{
    Names.SetAt(nItem, name);
    Themes.SetAt(nItem - 1, theme);
    Methods.SetAt(nItem - 1, method);
    Times.SetAt(nItem - 1, minutes);
}

void CChristianLifeMinistryEntry::GetCongregationBibleStudy(CString& conductor, CString& reader,
                                                            CString& sourceMaterial, CString& minutes) const
{
    conductor = Names.GetAt(8);
    reader = Names.GetAt(9);
    sourceMaterial = CongregationBibleStudySourceMaterial;
    // Items 1 to 7 use Times[0] to Times[6], so the Bible study's minutes follow in slot 7.
    minutes = Times.GetAt(7);
}

void CChristianLifeMinistryEntry::SetCongregationBibleStudy(CString conductor, CString reader, CString sourceMaterial,
                                                            CString minutes)
{
    Names.SetAt(8, conductor);
    Names.SetAt(9, reader);
    CongregationBibleStudySourceMaterial = std::move(sourceMaterial);
    Times.SetAt(7, minutes);
}

// The Bible reading takes slot 0 of both the names and the study points of a class, so the
// numbered student items start at slot 1.
void CChristianLifeMinistryEntry::SetBibleReadingStudent(int nClass, CString name, WORD studyPoint)
{
    CheckClass(nClass);
    Students[nClass].SetAt(0, name);
    StudyPoints[nClass].SetAt(0, studyPoint);
}

void CChristianLifeMinistryEntry::SetBibleReadingStudentName(int nClass, CString name)
{
    CheckClass(nClass);
    Students[nClass].SetAt(0, name);
}

// Each student item holds two neighbouring name slots, the student at 2n-1 and the assistant at
// 2n: item 3 reads slots 5 and 6. Slot 0 belongs to the Bible reading, which has no assistant. For
// item 0 the study point is returned, but student and assistant keep whatever the caller passed
// in.
void CChristianLifeMinistryEntry::GetStudentItem(int nClass, int nItem, CString& student, CString& assistant,
                                                 UINT& studyPoint) const
{
    CheckClass(nClass);
    studyPoint = StudyPoints[nClass].GetAt(nItem);
    if (nItem >= 1 && nItem <= 4) {
        student = Students[nClass].GetAt(2 * nItem - 1);
        assistant = Students[nClass].GetAt(2 * nItem);
    }
}

void CChristianLifeMinistryEntry::SetStudentItem(int nClass, int nItem, CString student, CString assistant,
                                                 WORD studyPoint)
{
    CheckClass(nClass);
    // The study point is written first, so an item number that this array rejects raises before
    // any name has changed.
    StudyPoints[nClass].SetAt(nItem, studyPoint);
    SetStudentName(nClass, nItem, std::move(student));
    SetAssistantName(nClass, nItem, std::move(assistant));
}

void CChristianLifeMinistryEntry::SetStudentName(int nClass, int nItem, CString name)
{
    CheckClass(nClass);
    if (nItem >= 1 && nItem <= 4)
        Students[nClass].SetAt(2 * nItem - 1, name);
}

void CChristianLifeMinistryEntry::SetAssistantName(int nClass, int nItem, CString name)
{
    CheckClass(nClass);
    if (nItem >= 1 && nItem <= 4)
        Students[nClass].SetAt(2 * nItem, name);
}

// The four student items follow the earlier entries of Times: item n has its minutes in slot 8 +
// n, so item 1 is in slot 9 and item 4 in slot 12.
void CChristianLifeMinistryEntry::SetStudentItemTimes(CString time1, CString time2, CString time3, CString time4)
{
    Times.SetAt(9, time1);
    Times.SetAt(10, time2);
    Times.SetAt(11, time3);
    Times.SetAt(12, time4);
}

void CChristianLifeMinistryEntry::GetStudentItemTimes(CString& time1, CString& time2, CString& time3,
                                                      CString& time4) const
{
    time1 = Times.GetAt(9);
    time2 = Times.GetAt(10);
    time3 = Times.GetAt(11);
    time4 = Times.GetAt(12);
}

WORD CChristianLifeMinistryEntry::GetLesson(int nSlot) const { return Lessons.GetAt(nSlot); }

void CChristianLifeMinistryEntry::SetVideoconferenceInfo(WORD imageWidthPercent, CString imagePath,
                                                         CString textBefore, CString textAfter,
                                                         int videoconferenceType)
{
    ImageWidthPercent = imageWidthPercent;
    ImagePath = std::move(imagePath);
    TextBeforeImage = std::move(textBefore);
    TextAfterImage = std::move(textAfter);
    VideoconferenceType = videoconferenceType;
}

// --- A new week --------------------------------------------------------------------------------

void CChristianLifeMinistryEntry::InitialiseWeek(COleDateTime& weekDate, COleDateTime& midweekMeetingTime,
                                                 COleDateTime& weekendMeetingTime, bool bResetEventsAndNotes)
{
    Referenced = false;
    // The dates and times are stored first because later steps read them back: the weekend date,
    // the length of item 2 and the start of the public talk all depend on them.
    WeekDate = weekDate;
    MidweekMeetingTime = midweekMeetingTime;
    WeekendMeetingTime = weekendMeetingTime;

    WeeklyBibleReading.Empty();
    Names.SetAt(0, CString());
    AuxCounsellor1.Empty();
    AuxCounsellor2.Empty();
    // Songs hold the song number minus one, so the 0 written here is the value of song 1 and not a
    // separate mark for no song.
    for (int i = 0; i < SongCount; ++i)
        Songs.SetAt(i, 0);
    Prayers.SetAt(0, CString());
    Prayers.SetAt(1, CString());
    ReadingAndTeachingItem = 0;
    VideoConferenceHost.Empty();
    VideoConferenceCohost.Empty();
    ZoomAttendant.Empty();

    TeachingIncluded = false;
    TeachingPosition = 0;
    DiscussionVideoTheme.Empty();
    SourceMaterial.Empty();
    Time = CString(u"10");
    Teaching2DiscussionVideoTheme.Empty();
    Teaching2SourceMaterial.Empty();
    Teaching2Time = CString(u"10");
    CustomSongEndText.Empty();
    CustomSongMiddleText.Empty();

    // The weekend date is worked out from the Monday, so a WeekDate that falls on another day of
    // the week gives the same weekend.
    PublicTalkInfo.MeetingDate = GetWeekendMeetingDate(GetMondayOfWeek(WeekDate));

    // With the flag off, event marks, titles, comments and announcements survive, so a week can
    // get a fresh programme without losing what was noted for it. The rest of the method runs in
    // both cases.
    if (bResetEventsAndNotes) {
        NoMeeting = false;
        CircuitVisit = false;
        CircuitVisitGroup = false;
        SpecialEvent = false;
        EventAllDay = false;
        Memorial = false;
        SpecialEventTitle.Empty();
        OpeningComments.Empty();
        ClosingComments.Empty();
        Treasures1Comments.Empty();
        Treasures2Comments.Empty();
        Living1Comments.Empty();
        Living2Comments.Empty();
        Living3Comments.Empty();
        IncludeNextWeeksStudents = GetIncludeNextWeeksStudentsDefault() != 0;
        OpeningAnnouncements.clear();
        ClosingAnnouncements.clear();
    }

    SetItem(1, CString(), CString(), GetGroupText(730, u"IDS_CMB_METHOD_TALK", u"SMMethods"), CString(u"10"));
    // Item 2 lasts 10 minutes in weeks from 6 January 2020 on and 8 minutes before that: the week
    // of 30 December 2019 still gets 8.
    const bool tenMinuteGems = WeekDate >= COleDateTime(2020, 1, 6, 0, 0, 0);
    SetItem(2, CString(), GetGroupText(917, u"IDS_STR_THEME_SPIRITUAL_GEMS", u"SMLabels"),
            GetGroupText(734, u"IDS_CMB_METHOD_QA", u"SMMethods"), CString(tenMinuteGems ? u"10" : u"8"));

    StudentTalkTypes.SetAt(0, GetGroupText(923, u"IDS_CMB_METHOD_BIBLE_READING", u"SMMethods"));
    StudentTalkTypes.SetAt(1, GetGroupText(920, u"IDS_CMB_METHOD_INITIAL_CALL", u"SMMethods"));
    StudentTalkTypes.SetAt(2, GetGroupText(921, u"IDS_CMB_METHOD_RETURN_VISIT", u"SMMethods"));
    StudentTalkTypes.SetAt(3, GetGroupText(922, u"IDS_CMB_METHOD_BIBLE_STUDY", u"SMMethods"));
    StudentTalkTypes.SetAt(4, GetGroupText(920, u"IDS_CMB_METHOD_INITIAL_CALL", u"SMMethods"));

    // This slot lies between the Bible study's minutes in slot 7 and the student items in slots 9
    // to 12, and neither of their setters reaches it.
    Times.SetAt(8, CString(u"4"));
    SetStudentItemTimes(CString(u"3"), CString(u"4"), CString(u"5"), CString(u"3"));

    AuxClass1 = false;
    AuxClass2 = false;
    for (int i = 0; i < TalkTypeCount; ++i)
        StudentMaterials.SetAt(i, CString());

    // The two tables run in parallel, one entry per study point slot: slot 0, the Bible reading,
    // gets scheme 0 with lesson 5, and items 1 to 4 get scheme 1 with lesson 1. The schemes and
    // lessons are held once per week and shared by the three classes.
    static constexpr int kSchemes[StudyPointSlotCount] = {0, 1, 1, 1, 1};
    static constexpr WORD kLessons[StudyPointSlotCount] = {5, 1, 1, 1, 1};
    for (int i = 0; i < StudyPointSlotCount; ++i) {
        StudyPointSchemes[i] = kSchemes[i];
        Lessons.SetAt(i, kLessons[i]);
    }
    // The first three student items are switched on and the fourth off, although all four receive
    // a talk type and minutes above.
    StudentItemIncluded[0] = StudentItemIncluded[1] = StudentItemIncluded[2] = true;
    StudentItemIncluded[3] = false;

    // All three classes are emptied, whether or not they are in use, so that no old name turns up
    // when an auxiliary class is switched on later. Study points become 0 here;
    // ApplyLessonsToStudyPoints is what copies the lessons into them.
    for (int c = 0; c < ClassCount; ++c) {
        SetBibleReadingStudent(c, CString(), 0);
        for (int k = 1; k <= 4; ++k)
            SetStudentItem(c, k, CString(), CString(), 0);
    }

    FirstWeekOfMonth = false;

    SetItem(3, CString(), GetGroupText(918, u"IDS_STR_THEME_PRESENTATIONS", u"SMLabels"),
            GetGroupText(1005, u"IDS_CMB_METHOD_DISC_VIDEO", u"SMMethods"), CString(u"15"));
    // The field stores the count minus one, so 0 means one living item. Items 5 to 7 still get
    // their defaults below, ready for a larger count.
    LivingItemCountIndex = 0;
    SetItem(4, CString(), CString(), GetGroupText(1005, u"IDS_CMB_METHOD_DISC_VIDEO", u"SMMethods"), CString(u"15"));
    const CString talk = GetGroupText(730, u"IDS_CMB_METHOD_TALK", u"SMMethods");
    SetItem(5, CString(), CString(), talk, CString(u"5"));
    SetItem(6, CString(), CString(), talk, CString(u"5"));
    SetItem(7, CString(), CString(), talk, CString(u"30"));

    SetCongregationBibleStudy(CString(), CString(), CString(), CString(u"30"));

    // The items stay allocated and only their kind and the count are reset, so pointers to them
    // remain usable. A record built without demo items has nothing to reset here.
    for (CDemoInfo* demos : {&Living1Demos, &Living2Demos}) {
        demos->Count = 0;
        for (int i = 0; i < demos->Items.GetSize(); ++i) {
            if (CDemoItem* item = demos->GetItem(i))
                item->Kind = 0;
        }
    }

    PublicTalkInfo.WeekendSongOpen = 0;
    PublicTalkInfo.WeekendSongMiddle = 0;
    PublicTalkInfo.WeekendSongEnd = 0;
    PublicTalkInfo.OverrideTime = false;
    PublicTalkInfo.PublicTalkSymposium = false;
    PublicTalkInfo.PublicTalkConfirmed = GetWeekPublicTalkDefaultConfirmed();

    const IWeekMeetingServices& services = GetWeekMeetingServices();
    const CString congregation = services.GetLocalCongregationName();
    // Without a local congregation there is nothing to look up, so the weekend time passed in is
    // used. Otherwise the start comes from the congregation's own data for that weekend date, and
    // a failed lookup leaves MeetingTime as it was.
    if (congregation.IsEmpty()) {
        PublicTalkInfo.MeetingTime = WeekendMeetingTime;
    } else {
        COleDateTime start;
        if (services.GetCongregationWeekendStartTime(GetWeekendMeetingDate(WeekDate), congregation, start)) {
            // The status is set explicitly so that the time handed on counts as valid whatever
            // state the lookup left it in.
            start.SetStatus(COleDateTime::valid);
            PublicTalkInfo.MeetingTime = start;
        }
    }

    MinistryMeetingsIncluded = false;
    MinistryMeetings.clear();
}

// --- Queries -----------------------------------------------------------------------------------

void CChristianLifeMinistryEntry::GetStudentNames(std::map<CString, int>& names, bool bSkipBibleReading) const
{
    names.clear();
    // The second auxiliary class implies the first: with AuxClass2 set, all three classes are read
    // even if AuxClass1 is off. Names left in an unused class are not reported.
    const int classes = AuxClass2 ? 3 : (AuxClass1 ? 2 : 1);
    auto insert = [&names](const CString& name, int role) {
        if (!name.IsEmpty())
            names.emplace(name, role);
    };
    for (int c = 0; c < classes; ++c) {
        if (!bSkipBibleReading)
            insert(Students[c].GetAt(0), 0);
        for (int k = 1; k <= 4; ++k) {
            insert(Students[c].GetAt(2 * k - 1), 1);
            insert(Students[c].GetAt(2 * k), 2);
        }
    }
}

// Collects the names group by group and skips empty slots. A person with several roles appears
// several times, for instance a chairman who also says the opening prayer, so callers must not
// take the size as a head count.
void CChristianLifeMinistryEntry::GetAssignedNames(CStringArray& names, const TransferOptions* pSelection) const
{
    names.RemoveAll();
    // A special event replaces the week's meetings, so nobody is assigned; a circuit visit keeps
    // them and is listed as usual.
    if (SpecialEvent && !CircuitVisit)
        return;
    auto add = [&names](const CString& name) {
        if (!name.IsEmpty())
            names.Add(name);
    };
    if (!pSelection || pSelection->Midweek) {
        for (int i = 0; i < NameCount; ++i)
            add(Names.GetAt(i));
        add(Prayers.GetAt(0));
        add(Prayers.GetAt(1));
        if (TeachingIncluded) {
            for (int c = 0; c < ClassCount; ++c)
                add(TeachingNames.GetAt(c));
        }
        if (Teaching2Included) {
            for (int c = 0; c < ClassCount; ++c)
                add(Teaching2Names.GetAt(c));
        }
        add(AuxCounsellor1);
        add(AuxCounsellor2);
    }
    if (!pSelection || pSelection->MidweekAudioVisual) {
        add(VideoConferenceHost);
        add(VideoConferenceCohost);
        add(ZoomAttendant);
    }
    if (!pSelection || pSelection->MidweekStudents) {
        // Going through the map lists a student once, in name order, however many student slots
        // that person fills.
        std::map<CString, int> students;
        GetStudentNames(students, false);
        for (const auto& entry : students)
            add(entry.first);
    }
    if (!pSelection || pSelection->Weekend) {
        add(PublicTalkInfo.PublicTalkChairman);
        add(PublicTalkInfo.WatchtowerConductor);
        add(PublicTalkInfo.WatchtowerReader);
        add(PublicTalkInfo.BibleVersesReader);
        add(PublicTalkInfo.Interpreter);
        // The speaker counts as assigned only when the talk's congregation is the local one; a
        // visiting speaker is left out.
        if (PublicTalkInfo.PublicTalkCongregation == GetWeekMeetingServices().GetLocalCongregationName())
            add(PublicTalkInfo.PublicTalkSpeaker);
    }
    if (!pSelection || pSelection->WeekendAudioVisual) {
        add(PublicTalkInfo.VideoConferenceHost);
        add(PublicTalkInfo.VideoConferenceCohost);
        add(PublicTalkInfo.ZoomAttendant);
    }
}

// Compares the whole text with what GetGroupText returns at the time of the call. A method saved
// while other texts were in force does not match.
bool CChristianLifeMinistryEntry::IsVideoMethod(const CString& method)
{
    struct VideoMethod
    {
        UINT id;
        const char16_t* key;
    };
    static constexpr VideoMethod kVideoMethods[] = {
        {518, u"IDS_CMB_METHOD_INITIAL_CALL_VIDEO"},
        {4094, u"IDS_CMB_METHOD_RETURN_VISIT_VIDEO"},
        {764, u"IDS_CMB_METHOD_MEMORIAL_INVITATION_VIDEO"},
        {520, u"IDS_CMB_METHOD_FIRST_RETURN_VISIT_VIDEO"},
        {522, u"IDS_CMB_METHOD_SECOND_RETURN_VISIT_VIDEO"},
    };
    for (const VideoMethod& video : kVideoMethods) {
        if (method == GetGroupText(video.id, video.key, u"SMMethods"))
            return true;
    }
    return false;
}

// Copies the lesson of each slot to the same slot of all three classes, overwriting study points
// set for single students. After InitialiseWeek this gives 5 for the Bible reading and 1 for each
// of the four items. Lessons must be at least as long as StudyPoints, since it is read with the
// same index.
void CChristianLifeMinistryEntry::ApplyLessonsToStudyPoints()
{
    for (int c = 0; c < ClassCount; ++c) {
        for (INT_PTR i = 0; i < StudyPoints[c].GetSize(); ++i)
            StudyPoints[c].SetAt(i, Lessons.GetAt(i));
    }
}

bool CChristianLifeMinistryEntry::IsMidweekEvent() const
{
    // An event without a valid date counts as midweek, so callers need no separate test for it.
    if (SpecialEventDate.GetStatus() != COleDateTime::valid)
        return true;
    const int day = SpecialEventDate.GetDayOfWeek();
    // GetDayOfWeek counts from Sunday as 1 to Saturday as 7, so 2 to 6 are Monday to Friday.
    return day != 1 && day != 7;
}

bool RenamePersonInWeek(CChristianLifeMinistryEntry& week, const CString& oldName, const CString& newName)
{
    // Empty slots hold an empty string, so an empty old name would match all of them and put the
    // new name into every unassigned role.
    if (oldName.IsEmpty() || oldName == newName)
        return false;
    bool changed = false;
    const auto rename = [&](CString& name) {
        if (name == oldName) {
            name = newName;
            changed = true;
        }
    };
    const auto renameAll = [&](CStringArray& names) {
        // Indexing yields a reference to the stored string, so the name is replaced in place and
        // no slot moves.
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            rename(names[i]);
    };
    for (CStringArray* names : {&week.Prayers, &week.Names, &week.TeachingNames, &week.Teaching2Names})
        renameAll(*names);
    for (CStringArray& students : week.Students)
        renameAll(students);
    for (CDemoInfo* demos : {&week.Living1Demos, &week.Living2Demos}) {
        // Both limits matter: the array may hold fewer entries than ItemCount, and an entry may be
        // null.
        for (int i = 0; i < CDemoInfo::ItemCount && i < demos->Items.GetSize(); ++i) {
            if (CDemoItem* item = demos->GetItem(i))
                renameAll(item->ParticipantNames);
        }
    }
    for (CString* name : {&week.AuxCounsellor1, &week.AuxCounsellor2, &week.VideoConferenceHost,
                          &week.VideoConferenceCohost, &week.ZoomAttendant})
        rename(*name);
    // The call stands before the "or" on purpose: with the operands swapped, a change found above
    // would skip the weekend part.
    return RenamePersonInWeekend(week.PublicTalkInfo, oldName, newName) || changed;
}

// Renames are applied one after another over all the weeks, so a chain works: with A to B followed
// by B to C, a week that still says A ends up with C. Sorting or merging the list would break
// this.
bool FollowRecordedRenames(const std::vector<CChristianLifeMinistryEntry*>& weeks,
                           const std::vector<PublisherRename>& renames,
                           const std::function<bool(const CString&)>& isPublisher)
{
    bool changed = false;
    for (const PublisherRename& rename : renames) {
        // Without a lookup function no rename is followed at all, since nothing can tell whether
        // the old name now belongs to someone else.
        if (!isPublisher || isPublisher(rename.oldName))
            continue;
        for (CChristianLifeMinistryEntry* week : weeks)
            if (week)
                changed = RenamePersonInWeek(*week, rename.oldName, rename.newName) || changed;
    }
    return changed;
}

// Works on the weekend roles alone and repeats the test for an empty or unchanged name, because it
// can be called without RenamePersonInWeek.
bool RenamePersonInWeekend(PublicTalkInfo& info, const CString& oldName, const CString& newName)
{
    if (oldName.IsEmpty() || oldName == newName)
        return false;
    bool changed = false;
    // The speakers are the congregation database's: its own rename carries them.
    for (CString* name : {&info.PublicTalkChairman, &info.PublicTalkHospitality, &info.WatchtowerReader,
                          &info.WatchtowerConductor, &info.Interpreter, &info.BibleVersesReader,
                          &info.VideoConferenceHost, &info.VideoConferenceCohost, &info.ZoomAttendant, &info.PrayerOpen,
                          &info.PrayerClose}) {
        if (*name == oldName) {
            *name = newName;
            changed = true;
        }
    }
    return changed;
}
