// The sectioned "Meeting" element: the week grouped as the printed meeting schedule shows it.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/ReportTimeAttributes.h"
#include "midweek/data/ReportXmlDetail.h"
#include "events/SpecialEventInfo.h"
#include "midweek/data/WeekMeetingServices.h"
#include "midweek/data/XmlElementHelpers.h"
#include "services/HalvornApp.h"
#include "services/StudyPoints.h"
#include "services/WeekHelpers.h"

#include <tinyxml2.h>

namespace sectioned_xml {

// The two dates switch rules by week. A week starting on or after this one gets study point
// attributes on its material elements; earlier weeks get none. Both tests use WeekDate, not the
// day the meeting is held.
const COleDateTime kStudyNumbersFrom(2019, 1, 7, 0, 0, 0);
// Weeks before this date give the opening comments 3 minutes with the or-less flag set; from this
// week on they get a plain 1 minute.
const COleDateTime kShortOpeningFrom(2020, 1, 6, 0, 0, 0);

// The same value serves as the element's text and as the key for the duplicate lookup, so the two
// cannot drift apart. The map has to be the one filled by CountWeekNames, or an empty one when no
// marks are wanted.
tinyxml2::XMLElement* AddMarkedName(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name,
                                    const CString& value, const std::map<CString, int>& names)
{
    tinyxml2::XMLElement* element = AddTextElement(document, parent, name, value);
    MarkDuplicateName(element, names, value);
    return element;
}

// The auxiliary classes first, then the main hall, as the printed schedule lists them.
std::vector<int> ClassOrder(bool auxClass1, bool auxClass2)
{
    // The numbers are indexes into Students and StudyPoints: 0 is the main hall, 1 and 2 the
    // auxiliary classes. With both flags set the result is 1, 2, 0; with only the first it is 1,
    // 0; with neither it is just 0. The second class brings the first with it, even when auxClass1
    // is false.
    std::vector<int> order;
    if (auxClass1 || auxClass2)
        order.push_back(1);
    if (auxClass2)
        order.push_back(2);
    order.push_back(0);
    return order;
}

// Expects the bare lesson number. Callers holding a packed study point word must take out its low
// byte first.
CString LessonTitle(int lesson)
{
    return GetStudyPointOrLessonTitle(STUDY_POINT_KIND_LESSON, static_cast<WORD>(lesson), false);
}

}  // namespace sectioned_xml

// Builds the tally that the section writers use to mark repeated names. One map covers the whole
// week, so a chairman who also reads the Bible passage ends with a count of 2, whichever list each
// name comes from.
void CChristianLifeMinistryEntry::CountWeekNames(std::map<CString, int>& names) const
{
    // Clearing first keeps a reused map from adding last week's counts to this one's.
    names.clear();
    auto visit = [&names](const CString& name) {
        // Blank slots are pinned at 0 instead of being counted, because several unfilled
        // assignments would otherwise look like one name used many times.
        if (name.IsEmpty())
            names[name] = 0;
        else
            ++names[name];
    };
    for (const CString* name : {&AuxCounsellor1, &AuxCounsellor2, &VideoConferenceHost, &VideoConferenceCohost,
                                &ZoomAttendant})
        visit(*name);
    for (INT_PTR i = 0; i < Prayers.GetSize(); ++i)
        visit(Prayers.GetAt(i));
    for (INT_PTR i = 0; i < Names.GetSize(); ++i)
        visit(Names.GetAt(i));
    for (const CStringArray& students : Students)
        for (INT_PTR i = 0; i < students.GetSize(); ++i)
            visit(students.GetAt(i));
    // Teaching names count only while their part is in the week, so names still stored for a
    // dropped part do not turn another assignment into a duplicate.
    if (TeachingIncluded)
        for (INT_PTR i = 0; i < TeachingNames.GetSize(); ++i)
            visit(TeachingNames.GetAt(i));
    if (Teaching2Included)
        for (INT_PTR i = 0; i < Teaching2Names.GetSize(); ++i)
            visit(Teaching2Names.GetAt(i));
}

// Writes the week in programme order. The midweek sections run one after another on one clock and
// one item index, both passed by reference, so moving a section changes the times and numbers of
// those after it. The weekend section keeps its own clock and is written whether or not there is a
// midweek meeting.
void CChristianLifeMinistryEntry::WriteSectionedScheduleXml(int nPreviewMode, tinyxml2::XMLDocument& document,
                                                            tinyxml2::XMLElement* parent,
                                                            const COleDateTime& meetingDate,
                                                            const CString& dateCaption,
                                                            const CString& meetingDateCaption, int nBookmark,
                                                            bool bPageBreak) const
{
    using namespace report_xml;
    using sectioned_xml::AddMarkedName;
    // In the other preview modes the map stays empty but is still passed on, so the section
    // writers need no mode check of their own.
    std::map<CString, int> names;
    if (nPreviewMode == 0)
        CountWeekNames(names);  // duplicate marks only in the editor's own preview

    // The second auxiliary class decides on its own: AuxClass2 gives 3 even if AuxClass1 is off,
    // which agrees with ClassOrder.
    const int classes = AuxClass2 ? 3 : (AuxClass1 ? 2 : 1);
    tinyxml2::XMLElement* meeting = AddChildElement(document, parent, "Meeting");
    SetIntAttribute(meeting, "BookmarkId", nBookmark);
    SetBoolAttribute(meeting, "PageBreak", bPageBreak);
    SetIntAttribute(meeting, "NumberClasses", classes);
    SetBoolAttribute(meeting, "SpecialEvent", SpecialEvent);
    SetBoolAttribute(meeting, "CircuitVisit", CircuitVisit);

    // The stored flag is only the starting value. A special event found for the week can overrule
    // it in either direction, and working on a local copy leaves the entry itself unchanged.
    bool noMeeting = NoMeeting;
    SpecialEventInfo event;
    // The lookup runs only for weeks flagged as special. If it finds nothing, the stored flag
    // stands.
    if (SpecialEvent && GetWeekMeetingServices().GetSpecialEvent(SpecialEventDate, event))
    {
        switch (event.MidweekEventType)
        {
        case MWBSpecialEvent:
            noMeeting = true;
            break;
        case MWBCircuitOverseerMeeting:
            noMeeting = false;
            break;
        case MWBMemorial: {
            // GetDayOfWeek counts from Sunday as 1, so 2 to 6 means Monday to Friday. A Memorial
            // on Tuesday (3) cancels the midweek meeting, while one on Saturday (7) or Sunday (1)
            // leaves it in place. An invalid date also cancels it, and the day is not asked for in
            // that case.
            const bool valid = SpecialEventDate.GetStatus() == COleDateTime::valid;
            const int day = valid ? SpecialEventDate.GetDayOfWeek() : 0;
            noMeeting = !valid || (day >= 2 && day <= 6);
            break;
        }
        default:
            break;
        }
    }

    tinyxml2::XMLElement* date = AddTextElement(document, meeting, "Date", dateCaption);
    SetTextAttribute(date, "ThisWeek", DateToWeekKey(WeekDate));
    // The following week's key is worked out by adding seven days to WeekDate, so it does not
    // depend on an entry existing for that week.
    SetTextAttribute(date, "NextWeek", DateToWeekKey(WeekDate + COleDateTimeSpan(7, 0, 0, 0)));
    AddTextElement(document, meeting, "WeeklyBibleReading", WeeklyBibleReading);
    AddTextElement(document, meeting, "ReviewQuestion", ReviewQuestion);

    // A week without a meeting still has its date, Bible reading and review question, written
    // above; everything from the meeting date to the closing prayer is left out.
    if (!noMeeting)
    {
        // A local copy of the start time. Each timed part below takes it by reference in running
        // order, so a timed element added in the wrong place would shift the times around it.
        COleDateTime clock = MidweekMeetingTime;
        AddDateAttributes(AddTextElement(document, meeting, "MeetingDate", meetingDateCaption), meetingDate);
        if (!SpecialEventTitle.IsEmpty())
            AddTextElement(document, meeting, "Note", SpecialEventTitle);
        WriteChairmanNotesXml(document, meeting);
        AddMarkedName(document, meeting, "Chairman", Names.GetAt(0), names);
        if (AuxClass1 || AuxClass2)
            AddMarkedName(document, meeting, "AuxCounsellor1", AuxCounsellor1, names);
        if (AuxClass2)
            AddMarkedName(document, meeting, "AuxCounsellor2", AuxCounsellor2, names);
        AddMarkedName(document, meeting, "VideoConferenceHost", VideoConferenceHost, names);
        AddMarkedName(document, meeting, "VideoConferenceCohost", VideoConferenceCohost, names);
        AddMarkedName(document, meeting, "ZoomAttendant", ZoomAttendant, names);
        // Songs holds values one below the song number, so a stored 0 is passed on as song 1. The
        // middle and closing songs are raised the same way.
        AddSong(document, meeting, "SongOpen", Songs.GetAt(0) + 1, CString(), WeekDate, clock);
        AddMarkedName(document, meeting, "PrayerOpen", Prayers.GetAt(0), names);

        tinyxml2::XMLElement* opening = AddChildElement(document, meeting, "OpeningComments");
        AddTextElement(document, opening, "Theme", GetGroupText(972, u"IDS_STR_MWB_OPENING_COMMENTS"));
        if (WeekDate < sectioned_xml::kShortOpeningFrom)
            AddTimeChild(document, opening, "Time", CString(u"3"), clock, true);
        else
            AddTimeChild(document, opening, "Time", CString(u"1"), clock);

        // The two treasures items and the Bible reading carry the fixed numbers 1 to 3. Later
        // sections raise the index before using it, so the first part after the reading becomes 4.
        int index = 3;
        // The student minutes are worked out while the treasures section is written and handed to
        // the next one, so both judge the spare time from the same figure.
        const int studentMinutes = WriteTfgwSectionXml(document, meeting, names, clock);
        WriteAyfmSectionXml(document, meeting, names, clock, studentMinutes, index);
        WriteLacSectionXml(document, meeting, names, clock, index);
    }

    // Outside the meeting test on purpose of the data: a week with no midweek meeting can still
    // have a weekend programme.
    WritePublicTalkSectionXml(document, meeting);
    // Preview mode 2 leaves the ministry meetings out without reading the setting.
    if (nPreviewMode != 2 && GetFieldMinistryInformationDefault() != 0)
        WriteMinistryMeetingsXml(document, meeting);
}

// Writes the two treasures items and the Bible reading, moves the shared clock past them, and
// returns the student section minutes that WriteAyfmSectionXml needs for its padding.
int CChristianLifeMinistryEntry::WriteTfgwSectionXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* meeting,
                                                     const std::map<CString, int>& names, COleDateTime& clock) const
{
    using namespace report_xml;
    using sectioned_xml::AddMarkedName;
    tinyxml2::XMLElement* section = AddChildElement(document, meeting, "TFGW");
    SetIntAttribute(section, "NumberClasses", AuxClass2 ? 3 : (AuxClass1 ? 2 : 1));
    for (int t = 0; t < 2; ++t)
    {
        tinyxml2::XMLElement* item = AddChildElement(document, section, "TFGWItem");
        SetIntAttribute(item, "Index", t + 1);
        AddTextElement(document, item, "Theme", Themes.GetAt(t));
        AddTextElement(document, item, "Method", Methods.GetAt(t));
        // Names is shifted by one against Themes, Methods and Times because slot 0 belongs to the
        // chairman: item 0 takes its name from slot 1, item 1 from slot 2.
        AddMarkedName(document, item, "Name", Names.GetAt(t + 1), names);
        AddTimeChild(document, item, "Time", Times.GetAt(t), clock);
    }

    const int studentMinutes = GetStudentSectionMinutes();
    // With 15 student minutes or fewer the clock gains a minute before the reading. This comes on
    // top of the padding at the end of the student section: a total of 12 adds 1 minute here and 3
    // there, a total of 15 adds 1 here and none there.
    if (studentMinutes <= 15)
        MoveClock(clock, 1);

    tinyxml2::XMLElement* reading = AddChildElement(document, section, "BibleReadingItem");
    SetIntAttribute(reading, "Index", 3);
    AddTextElement(document, reading, "Type", StudentTalkTypes.GetAt(0));
    tinyxml2::XMLElement* material = AddTextElement(document, reading, "Material", StudentMaterials.GetAt(0));
    if (WeekDate >= sectioned_xml::kStudyNumbersFrom)
    {
        const int number = Lessons.GetAt(0);
        SetIntAttribute(material, "StudyPoint", number);
        SetTextAttribute(material, "StudyPointReference", report_xml::StudyNumberReference(number));
    }
    // Slot 8 of Times is the reading; the student items follow in slots 9 to 12.
    AddTimeChild(document, reading, "Time", Times.GetAt(8), clock, true);
    MoveClock(clock, 1);  // counsel

    tinyxml2::XMLElement* readers = AddChildElement(document, reading, "Readers");
    for (int c : sectioned_xml::ClassOrder(AuxClass1, AuxClass2))
    {
        const CString name = Students[c].GetAt(0);
        tinyxml2::XMLElement* reader = AddTextElement(document, readers, "Reader", name);
        const WORD number = StudyPoints[c].GetAt(0);
        // Zero means no study point is assigned. Both attributes are then written empty rather
        // than left out, so every Reader element has the same set.
        if (number != 0)
        {
            SetIntAttribute(reader, "StudyPoint", static_cast<int>(number));
            SetTextAttribute(reader, "StudyPointDescription", GetStudyPointOrLessonTitle(StudyPointSchemes[0], number, false));
        }
        else
        {
            reader->SetAttribute("StudyPoint", "");
            reader->SetAttribute("StudyPointDescription", "");
        }
        MarkDuplicateName(reader, names, name);
        // Classes are numbered from 1 in the output, so the main hall, index 0, is class 1
        // although it is listed last.
        SetIntAttribute(reader, "Class", c + 1);
    }
    return studentMinutes;
}

// Writes the teaching parts and up to four student items. nIndex comes in as the last number used
// and goes out the same way, ready for the living section to continue.
void CChristianLifeMinistryEntry::WriteAyfmSectionXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* meeting,
                                                      const std::map<CString, int>& names, COleDateTime& clock,
                                                      int nStudentMinutes, int& nIndex) const
{
    using namespace report_xml;
    using sectioned_xml::AddMarkedName;
    tinyxml2::XMLElement* section = AddChildElement(document, meeting, "AYFM");
    SetIntAttribute(section, "NumberClasses", AuxClass2 ? 3 : (AuxClass1 ? 2 : 1));
    if (TeachingIncluded)
    {
        // A teaching part uses up a number, so with one such part in the week the first student
        // item is 5 instead of 4.
        ++nIndex;
        WriteTeachingXml(document, section, names, clock);
    }
    if (Teaching2Included)
    {
        ++nIndex;
        WriteTeaching2Xml(document, section, names, clock);
    }

    const bool studyNumbers = WeekDate >= sectioned_xml::kStudyNumbersFrom;
    // The slot number k ties the parallel arrays together, with k = 0 being the Bible reading.
    // StudentItemIncluded and StudentTalkKinds do not cover the reading and are read at k - 1. For
    // k = 3 the time is in slot 11 and the two names are in slots 5 and 6.
    for (int k = 1; k <= 4; ++k)
    {
        // An excluded slot is passed over before the index rises, so the printed numbers have no
        // gaps while the array positions stay as they are.
        if (!StudentItemIncluded[k - 1])
            continue;
        ++nIndex;
        const WORD kind = StudentTalkKinds.GetAt(k - 1);
        tinyxml2::XMLElement* item = AddChildElement(document, section, "StudentItem");
        SetIntAttribute(item, "Index", nIndex);
        AddTextElement(document, item, "Type", StudentTalkTypes.GetAt(k));
        tinyxml2::XMLElement* material = AddTextElement(document, item, "Material", StudentMaterials.GetAt(k));
        if (studyNumbers)
        {
            const WORD lessonWord = Lessons.GetAt(k);
            CString reference;
            // Under scheme 1 the word packs two numbers, lesson in the low byte and study point in
            // the high byte: 1283 (0x0503) is lesson 3, point 5. Under other schemes the whole
            // word is the study point, so the scheme has to be checked before the word is split.
            if (StudyPointSchemes[k] == 1)
            {
                const int lesson = lessonWord & 0xFF;
                const int point = (lessonWord >> 8) & 0xFF;
                material->SetAttribute("Brochure", "lmd");
                SetIntAttribute(material, "Lesson", lesson);
                SetIntAttribute(material, "StudyPoint", point);
                reference = FormatLessonReference(
                    GetGroupText(6506, u"IDS_TPL_LOVE_PEOPLE_LESSON_REFERENCE", u"LovePeopleLessons"), lesson, point);
            }
            else
            {
                material->SetAttribute("Brochure", "th");
                SetIntAttribute(material, "StudyPoint", static_cast<int>(lessonWord));
                reference = report_xml::StudyNumberReference(lessonWord);
            }
            SetTextAttribute(material, "StudyPointReference", reference);
        }
        SetBoolAttribute(item, "IsTalk", kind == 2);
        SetBoolAttribute(item, "IsSampleVideo", kind == 4);
        // Kind 4, the sample video, has a fixed length and no counsel. Other kinds get the or-less
        // flag and one more minute on the clock, added after the time element so that it delays
        // the next part and not this one.
        AddTimeChild(document, item, "Time", Times.GetAt(8 + k), clock, kind != 4);
        if (kind != 4)
            MoveClock(clock, 1);  // counsel

        for (int c : sectioned_xml::ClassOrder(AuxClass1, AuxClass2))
        {
            tinyxml2::XMLElement* students = AddChildElement(document, item, "Students");
            SetIntAttribute(students, "Class", c + 1);
            if (kind == 4)
            {
                // A video has no student or assistant, so each class just records whether the
                // chairman handles it. That is fixed as true for the main hall; the auxiliary
                // classes have a flag each.
                const bool chairman =
                    c == 0 ? true : (c == 1 ? ChairmanHandleSampleVideoAux1 : ChairmanHandleSampleVideoAux2);
                SetBoolAttribute(students, "ChairmanHandleSampleVideo", chairman);
                continue;
            }
            // Slot 0 holds the Bible reader, then come pairs: the student at 2k - 1 and the
            // assistant at 2k. Item 1 uses slots 1 and 2, item 4 uses slots 7 and 8.
            const CString name = Students[c].GetAt(2 * k - 1);
            tinyxml2::XMLElement* student = AddTextElement(document, students, "Student", name);
            const WORD number = StudyPoints[c].GetAt(k);
            if (number == 0)
            {
                student->SetAttribute("StudyPoint", "");
                student->SetAttribute("StudyPointDescription", "");
            }
            else if (StudyPointSchemes[k] == 1)
            {
                // The student's word is packed the same way as the material's, but the description
                // is looked up by lesson alone.
                const int lesson = number & 0xFF;
                SetIntAttribute(student, "Lesson", lesson);
                SetIntAttribute(student, "StudyPoint", (number >> 8) & 0xFF);
                SetTextAttribute(student, "StudyPointDescription", sectioned_xml::LessonTitle(lesson));
            }
            else
            {
                SetIntAttribute(student, "StudyPoint", static_cast<int>(number));
                SetTextAttribute(student, "StudyPointDescription",
                        GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, number, false));
            }
            MarkDuplicateName(student, names, name);
            AddMarkedName(document, students, "Assistant", Students[c].GetAt(2 * k), names);
        }
    }
    // A short student section is filled up to 15 minutes so that the next section does not start
    // early: a total of 12 moves the clock 3 minutes, while 15 or more moves it not at all.
    if (nStudentMinutes < 15)
        MoveClock(clock, 15 - nStudentMinutes);
}

// Writes the living items and then one of two endings. On a circuit visit the closing comments
// come before the visiting speaker's talk; otherwise the congregation study comes first and the
// comments follow it.
void CChristianLifeMinistryEntry::WriteLacSectionXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* meeting,
                                                     const std::map<CString, int>& names, COleDateTime& clock,
                                                     int& nIndex) const
{
    using namespace report_xml;
    using sectioned_xml::AddMarkedName;
    tinyxml2::XMLElement* section = AddChildElement(document, meeting, "LAC");
    SetBoolAttribute(section, "CircuitVisit", CircuitVisit);
    SetBoolAttribute(section, "CircuitVisitGroup", CircuitVisitGroup);
    AddSong(document, section, "SongMiddle", Songs.GetAt(1) + 1, CustomSongMiddleText, WeekDate, clock);

    int livingMinutes = 0;
    // The stored value is an index, so 0 means one item. Items take Times, Themes and Methods from
    // slot 3 and Names from slot 4. A fourth item would reach slot 6, which the circuit visit talk
    // uses, so three is the most that fit in front of it.
    const int items = static_cast<int>(LivingItemCountIndex) + 1;
    for (int i = 1; i <= items; ++i)
    {
        ++nIndex;
        tinyxml2::XMLElement* item = AddChildElement(document, section, "LACItem");
        SetIntAttribute(item, "Index", nIndex);
        AddMarkedName(document, item, "Name", Names.GetAt(3 + i), names);
        AddTextElement(document, item, "Theme", Themes.GetAt(2 + i));
        AddTextElement(document, item, "Method", Methods.GetAt(2 + i));
        AddTimeChild(document, item, "Time", Times.GetAt(2 + i), clock);
        // _ttoi gives 0 for text that does not start with a number, so an empty time adds nothing
        // to the total.
        livingMinutes += _ttoi(Times.GetAt(2 + i));
    }

    const int treasuresMinutes = _ttoi(Times.GetAt(0)) + _ttoi(Times.GetAt(1));
    // The option is read only where the treasures leave minutes over: most weeks they do not.
    auto writeClosingComments = [&](int minutes, bool orLess) {
        // The helper writes into the section and uses the shared clock at the moment it is called,
        // so where each branch calls it sets both the element order and the starting time.
        tinyxml2::XMLElement* closing = AddChildElement(document, section, "ClosingComments");
        AddTextElement(document, closing, "Theme", GetGroupText(4042, u"IDS_STR_S140_CLOSING_COMMENTS"));
        AddTimeChild(document, closing, "Time", DecimalText(minutes), clock, orLess);
    };
    // A visit flagged with CircuitVisitGroup keeps the congregation study and takes the other
    // branch.
    if (CircuitVisit && !CircuitVisitGroup)
    {
        // The number belongs to the talk, although it is taken before the closing comments are
        // written; those carry no index.
        ++nIndex;
        int minutes = 3;
        // Closing comments start at 3 minutes and can take what is left of 35 after the treasures
        // and living items. With 20 and 10 minutes used, 5 are left and the comments get 8; with
        // 35 or more used they stay at 3.
        if (35 - treasuresMinutes - livingMinutes > 0 && GetAddTimeToConcludingComments() != 0)
            minutes += 35 - treasuresMinutes - livingMinutes;
        writeClosingComments(minutes, false);
        tinyxml2::XMLElement* visit = AddChildElement(document, section, "CircuitVisit");
        tinyxml2::XMLElement* item = AddChildElement(document, visit, "LACItem");
        SetIntAttribute(item, "Index", nIndex);
        if (!SpeakerNotes.IsEmpty())
            AddTextElement(document, item, "SpeakerNotes", NoteText(SpeakerNotes));
        if (!SpeakerNotesImages.IsEmpty())
            AddTextElement(document, item, "SpeakerNotesImages", SpeakerNotesImages);
        AddMarkedName(document, item, "Name", Names.GetAt(7), names);
        AddTextElement(document, item, "Theme", Themes.GetAt(6));
        AddTextElement(document, item, "Method", Methods.GetAt(6));
        AddTimeChild(document, item, "Time", Times.GetAt(6), clock);
    }
    else
    {
        ++nIndex;
        tinyxml2::XMLElement* study = AddChildElement(document, section, "CongregationBibleStudy");
        SetIntAttribute(study, "Index", nIndex);
        AddMarkedName(document, study, "Conductor", Names.GetAt(8), names);
        AddMarkedName(document, study, "Reader", Names.GetAt(9), names);
        AddTextElement(document, study, "SourceMaterial", CongregationBibleStudySourceMaterial);
        AddTimeChild(document, study, "Time", Times.GetAt(7), clock, true);
        // The base depends on the living items and the study length. Unused treasures time can be
        // added to it: talks of 10 and 8 minutes leave 2 of the 20, and a total of 20 or more adds
        // nothing.
        int minutes = ClosingCommentMinutes(livingMinutes, _ttoi(Times.GetAt(7)));
        if (20 - treasuresMinutes > 0 && GetAddTimeToConcludingComments() != 0)
            minutes += 20 - treasuresMinutes;
        writeClosingComments(minutes, true);
    }
    AddSong(document, section, "SongEnd", Songs.GetAt(2) + 1, CustomSongEndText, WeekDate, clock);
    AddMarkedName(document, section, "PrayerEnd", Prayers.GetAt(1), names);
}

void CChristianLifeMinistryEntry::WritePublicTalkSectionXml(tinyxml2::XMLDocument& document,
                                                            tinyxml2::XMLElement* meeting) const
{
    using namespace report_xml;
    const ::PublicTalkInfo& talk = PublicTalkInfo;
    // The section is left out entirely unless there is a home speaker, an away talk or a
    // videoconference, so readers of the XML must allow for it being absent.
    if (talk.PublicTalkSpeaker.IsEmpty() && talk.AwayTalks.empty() && !VideoconferenceEvent)
        return;
    COleDateTime clock = talk.MeetingTime;
    tinyxml2::XMLElement* section = AddChildElement(document, meeting, "PUBLICTALK");
    AddDateAttributes(AddChildElement(document, section, "MeetingDate"), talk.MeetingDate);
    // The song container is created early and filled at three points further down. The songs end
    // up grouped in the output, yet each one meets the clock at its place in the programme.
    tinyxml2::XMLElement* songs = AddChildElement(document, section, "SongInfo");

    // The opening song and the 30-minute talk depend on a home speaker being named; a week with
    // just away talks has neither.
    if (!talk.PublicTalkSpeaker.IsEmpty())
    {
        AddWeekendSong(document, songs, "SongOpen", talk.WeekendSongOpen, WeekDate, clock);
        tinyxml2::XMLElement* home = AddChildElement(document, section, "HomeTalk");
        AddTextElement(document, home, "Theme", talk.PublicTalkTheme);
        AddIntElement(document, home, "ThemeNumber", talk.PublicTalkNumber);
        AddTextElement(document, home, "Speaker", talk.PublicTalkSpeaker);
        AddTextElement(document, home, "Congregation", talk.PublicTalkCongregation);
        AddBoolElement(document, home, "Confirmed", talk.PublicTalkConfirmed);
        AddBoolElement(document, home, "Symposium", talk.PublicTalkSymposium);
        AddTextElement(document, home, "Speaker2", talk.PublicTalkSpeaker2);
        AddTextElement(document, home, "ExchangeNotes", talk.ExchangeNotes);
        if (!talk.PublicTalkSpeakerNotes.IsEmpty())
            AddTextElement(document, home, "SpeakerNotes", NoteText(talk.PublicTalkSpeakerNotes));
        if (!talk.PublicTalkSpeakerNotesImages.IsEmpty())
            AddTextElement(document, home, "SpeakerNotesImages", talk.PublicTalkSpeakerNotesImages);
        AddTimeChild(document, home, "Time", CString(u"30"), clock);
    }

    // Away talks are held elsewhere at their own times, so they use the stored date and time of
    // each talk and leave the clock alone.
    for (const AwayTalk& away : talk.AwayTalks)
    {
        tinyxml2::XMLElement* element = AddChildElement(document, section, "AwayTalk");
        AddBoolElement(document, element, "Confirmed", away.Confirmed);
        AddTextElement(document, element, "Speaker", away.Speaker);
        AddTextElement(document, element, "Congregation", away.Congregation);
        AddTextElement(document, element, "ThemeNumber", away.TalkNumber);
        AddTextElement(document, element, "ExchangeNotes", away.ExchangeNotes);
        AddDateAttributes(
            AddTextElement(document, element, "MeetingDate", away.MeetingDate.Format(VAR_DATEVALUEONLY)),
            away.MeetingDate);
        tinyxml2::XMLElement* time = AddChildElement(document, element, "MeetingTime");
        // The # flag drops the leading zero. A meeting at 19:00 gives 7:00 and 19:00; the 12-hour
        // form carries no morning or afternoon mark.
        SetTextAttribute(time, "Time12", away.MeetingTime.Format(CString(u"%#I:%M")));
        SetTextAttribute(time, "Time24", away.MeetingTime.Format(CString(u"%#H:%M")));
    }

    // The returned element also becomes the parent of the Watchtower study and the service talk,
    // so it must exist before either is written.
    tinyxml2::XMLElement* assignments = AddWeekendAssignments(document, section, talk);

    AddWeekendSong(document, songs, "SongMiddle", talk.WeekendSongMiddle, WeekDate, clock);

    tinyxml2::XMLElement* watchtower = AddChildElement(document, assignments, "WatchtowerStudy");
    AddTextElement(document, watchtower, "Theme", talk.WatchtowerStudyTheme);
    // The label keeps the study's own length; the clock follows the shortened programme.
    const CString label(CircuitVisit ? u"30" : u"60");
    // Text and clock length are set separately because they can differ: a videoconference week
    // without a circuit visit shows 60 minutes but passes 30 to the clock.
    tinyxml2::XMLElement* watchtowerTime = AddTextElement(document, watchtower, "Time", FormatMinutes(label, false));
    AddTimeAttributes(watchtowerTime, clock, CString(CircuitVisit || VideoconferenceEvent ? u"30" : u"60"));
    // The service talk fills the half hour taken from the study, so the two together come to the
    // usual 60 minutes before the closing song.
    if (CircuitVisit)
    {
        tinyxml2::XMLElement* service = AddChildElement(document, assignments, "ServiceTalk");
        AddTextElement(document, service, "Theme", talk.ServiceTalkTheme);
        if (!talk.ServiceTalkSpeakerNotes.IsEmpty())
            AddTextElement(document, service, "SpeakerNotes", NoteText(talk.ServiceTalkSpeakerNotes));
        if (!talk.ServiceTalkSpeakerNotesImages.IsEmpty())
            AddTextElement(document, service, "SpeakerNotesImages", talk.ServiceTalkSpeakerNotesImages);
        AddTimeChild(document, service, "Time", CString(u"30"), clock);
    }
    AddWeekendSong(document, songs, "SongEnd", talk.WeekendSongEnd, WeekDate, clock);
}
