// The week's "Meeting" element of the report document, read by the report style sheets.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/ReportTimeAttributes.h"
#include "midweek/data/ReportXmlDetail.h"
#include "midweek/data/XmlElementHelpers.h"
#include "services/HalvornApp.h"
#include "services/Helpers.h"
#include "services/Labels.h"
#include "services/StudyPoints.h"
#include "services/WeekHelpers.h"

#include <tinyxml2.h>

#include <string>

namespace report_xml {

// The break tag is put in as characters of the string, not as a child element. Short texts without
// line breaks need no special case.
CString NoteText(const CString& text)
{
    static const CString lineBreak(u"<br/>");
    return ReplaceLineBreaks(text, lineBreak);
}

// QString::number writes plain digits without group separators whatever the locale. Computed
// minutes need this text form because AddTimeChild takes them as a string.
CString DecimalText(int value)
{
    return CString(QString::number(value));
}

// A number of 0 means there is no study point and gives an empty string. The group text is used as
// the format with the number as its sole argument, so any wording put there must keep exactly one
// integer placeholder.
CString StudyNumberReference(int number)
{
    CString reference;
    if (number != 0)
        reference.Format(GetGroupText(1177, u"IDS_TPL_STUDY_NUMBER_REFERENCE"), number);
    return reference;
}

// A "Time" child with the minutes label and the times of the running clock.
tinyxml2::XMLElement* AddTimeChild(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name,
                                   const CString& minutes, COleDateTime& clock, bool bOrLess)
{
    tinyxml2::XMLElement* time = AddTextElement(document, parent, name, FormatMinutes(minutes, bOrLess));
    // The clock gets the raw minutes, not the label made above, so the wording of the label cannot
    // disturb the times.
    AddTimeAttributes(time, clock, minutes);
    return time;
}

// A song element: the number as text and the title; a custom text replaces both.
void AddSong(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name, int number,
             const CString& customText, const COleDateTime& weekDate, COleDateTime& clock)
{
    tinyxml2::XMLElement* song = nullptr;
    if (!customText.IsEmpty())
    {
        // The element still needs a number as its value, so 0 stands there and the custom text
        // goes into the title.
        song = AddIntElement(document, parent, name, 0);
        SetTextAttribute(song, "Title", customText);
    }
    else
    {
        song = AddIntElement(document, parent, name, number);
        // The week's date decides which song book the title comes from, so the same number can
        // have different titles in different weeks.
        SetTextAttribute(song, "Title", GetSongTitle(TheApp().m_nGroupLanguage, number, UseNewSongBook(weekDate), false));
    }
    // A song counts as five minutes, custom text or not. AddWeekendSong moves the clock by the
    // same amount for a song it leaves out, so the two values have to change together.
    static const CString songMinutes(u"5");
    AddTimeAttributes(song, clock, songMinutes);
}

// Number 0 means no song is known: no element is written, but the clock still moves on so that the
// parts after it keep their times.
void AddWeekendSong(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name, int number,
                    const COleDateTime& weekDate, COleDateTime& clock)
{
    if (number != 0)
        AddSong(document, parent, name, number, CString(), weekDate, clock);
    else
        MoveClock(clock, 5);
}

// Starts from 3 minutes and adds what the living parts and the study leave unused of 45 minutes,
// seen as 15 for the living parts and 30 for the study. Parts that run over never bring the result
// below 3.
int ClosingCommentMinutes(int livingMinutes, int studyMinutes)
{
    int minutes = 3;
    // Living parts over 15 minutes take from the study's share. With 20 living and 20 study
    // minutes, 25 were left for the study, so 5 are added and the result is 8; with 25 study
    // minutes it stays 3.
    if (livingMinutes > 15)
    {
        if (studyMinutes < 45 - livingMinutes)
            minutes += 45 - livingMinutes - studyMinutes;
    }
    else if (livingMinutes == 15)
    {
        // With the living parts at exactly 15, just a study under 30 minutes adds time: 25 gives
        // 8.
        if (30 - studyMinutes > 0)
            minutes += 30 - studyMinutes;
    }
    else
    {
        // Both shares are filled separately here: 10 living and 25 study minutes give 3 + 5 + 5 =
        // 13. A study of 40 does not use up the living parts' spare minutes, so 10 and 40 give 8.
        minutes += 15 - livingMinutes;
        if (30 - studyMinutes > 0)
            minutes += 30 - studyMinutes;
    }
    return minutes;
}

// Returns the element because WriteScheduleXml later adds the Watchtower study and the service
// talk to it, once the clock has reached them.
tinyxml2::XMLElement* AddWeekendAssignments(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                                           const PublicTalkInfo& talk)
{
    tinyxml2::XMLElement* assignments = AddChildElement(document, parent, "Assignments");
    AddTextElement(document, assignments, "Chairman", talk.PublicTalkChairman);
    AddTextElement(document, assignments, "Conductor", talk.WatchtowerConductor);
    AddTextElement(document, assignments, "Reader", talk.WatchtowerReader);
    AddTextElement(document, assignments, "Hospitality", talk.PublicTalkHospitality);
    AddTextElement(document, assignments, "Interpreter", talk.Interpreter);
    AddTextElement(document, assignments, "Misc", talk.Misc);
    AddTextElement(document, assignments, "BibleVersesReader", talk.BibleVersesReader);
    AddTextElement(document, assignments, "VideoConferenceHost", talk.VideoConferenceHost);
    AddTextElement(document, assignments, "VideoConferenceCohost", talk.VideoConferenceCohost);
    AddTextElement(document, assignments, "ZoomAttendant", talk.ZoomAttendant);
    AddTextElement(document, assignments, "PrayerOpen", talk.PrayerOpen);
    AddTextElement(document, assignments, "PrayerClose", talk.PrayerClose);
    return assignments;
}

}  // namespace report_xml

void WriteDemoInfoXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const CDemoInfo& demos)
{
    tinyxml2::XMLElement* info = AddChildElement(document, parent, "DemoInfo");
    // This is the stored count. The loop below goes by the smaller of that count and the array
    // size and skips null items, so it never reads past the array.
    SetIntAttribute(info, "ItemCount", static_cast<int>(demos.Count));
    const int count = std::min<int>(demos.Count, static_cast<int>(demos.Items.GetSize()));
    // The start value marks that no demo has been written yet, which makes the first one begin a
    // new line.
    int previousKind = -1;
    for (int i = 0; i < count; ++i)
    {
        const CDemoItem* item = demos.GetItem(i);
        if (item == nullptr)
            continue;
        tinyxml2::XMLElement* demo = AddChildElement(document, info, "Demo");
        SetTextAttribute(demo, "Type", GetDemoKindName(item->Kind));
        SetIntAttribute(demo, "ParticipantCount", static_cast<int>(item->ParticipantCount));
        // A new line starts with the first demo and at each change of kind: kinds 2, 2, 3 give
        // true, false, true. Skipped null items do not count as a change, since previousKind is
        // set after the test.
        SetBoolAttribute(demo, "InsertNewLine", previousKind == -1 || item->Kind != previousKind);
        previousKind = item->Kind;
        AddTextElement(document, demo, "Prefix", item->Prefix);
        static const char* const kParticipants[] = {"Participant1", "Participant2", "Participant3", "Participant4"};
        // Limits the reads to the slots an item has. The name table has four entries, so
        // ParticipantSlots must not grow past 4 without extending it.
        const int participants = std::min<int>(item->ParticipantCount, CDemoInfo::ParticipantSlots);
        for (int p = 0; p < participants; ++p)
        {
            tinyxml2::XMLElement* participant = AddChildElement(document, demo, kParticipants[p]);
            AddTextElement(document, participant, "Name", item->ParticipantNames.GetAt(p));
            AddTextElement(document, participant, "Task", item->ParticipantTypes.GetAt(p));
        }
    }
}

// Adds up the teaching parts and student items that are included, without the Bible reading.
// WriteScheduleXml uses the total to decide on an extra minute and to fill the section up to 15. A
// teaching part of 5 minutes and two talks of 3 give 5 + 4 + 4 = 13. Text that does not start with
// a number counts as 0.
int CChristianLifeMinistryEntry::GetStudentSectionMinutes() const
{
    int minutes = 0;
    if (TeachingIncluded)
        minutes += _ttoi(Time);
    if (Teaching2Included)
        minutes += _ttoi(Teaching2Time);
    for (int k = 1; k <= 4; ++k)
    {
        if (!StudentItemIncluded[k - 1])
            continue;
        // Slot 8 holds the Bible reading, so items 1 to 4 have their minutes in slots 9 to 12.
        minutes += _ttoi(Times.GetAt(8 + k));
        // Kind 4, the sample video, gets no counsel minute. The clock in WriteScheduleXml follows
        // the same rule, and the two must agree or the padding comes out wrong.
        if (StudentTalkKinds.GetAt(k - 1) != 4)
            minutes += 1;  // counsel
    }
    return minutes;
}

// Writes one student with the study point and, for items 1 to 4, the assistant. nItem 0 is the
// Bible reading; nSlot is the place in the class's student list and nClass counts from 0. A class
// or slot out of range writes nothing at all. An item beyond the stored study points still gets
// its name, but no study attributes.
void CChristianLifeMinistryEntry::WriteStudyPointXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                                                     const char* name, int nIndex, int nClass, int nItem, int nSlot,
                                                     bool bIncluded) const
{
    if (nClass < 0 || nClass >= ClassCount || nSlot < 0 || nSlot >= Students[nClass].GetSize())
        return;
    tinyxml2::XMLElement* element = AddTextElement(document, parent, name, Students[nClass].GetAt(nSlot));
    SetIntAttribute(element, "Index", nIndex);
    SetIntAttribute(element, "Class", nClass + 1);
    // The Bible reading counts as included whatever the caller passes.
    SetBoolAttribute(element, "Included", nItem == 0 ? true : bIncluded);
    if (nItem >= 1 && nItem <= 4 && StudentTalkKinds.GetAt(nItem - 1) == 4)
    {
        // In class 0 the chairman takes the sample video without a setting; the auxiliary classes
        // each have their own flag.
        const bool chairman =
            nClass == 0 ? true : (nClass == 1 ? ChairmanHandleSampleVideoAux1 : ChairmanHandleSampleVideoAux2);
        SetBoolAttribute(element, "ChairmanHandleSampleVideo", chairman);
    }
    if (nItem >= 0 && nItem < StudyPoints[nClass].GetSize())
    {
        const WORD number = StudyPoints[nClass].GetAt(nItem);
        // The scheme is kept per item, not per class. Scheme 1 means the stored number packs a
        // lesson and a point; otherwise it is a single study number.
        const bool lessons = nItem < StudyPointSlotCount && StudyPointSchemes[nItem] == 1;
        if (!lessons)
        {
            SetIntAttribute(element, "StudyPoint", static_cast<int>(number));
            SetTextAttribute(element, "StudyPointReference", report_xml::StudyNumberReference(number));
            SetTextAttribute(element, "StudyPointDescription",
                                GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, number, false));
        }
        else
        {
            // The low byte is the lesson and the high byte the point: 0x0203 splits into lesson 3
            // and point 2.
            const int lesson = number & 0xFF;
            const int point = (number >> 8) & 0xFF;
            SetIntAttribute(element, "Lesson", lesson);
            SetIntAttribute(element, "StudyPoint", point);
            const CString description = FormatLessonReference(
                GetGroupText(6506, u"IDS_TPL_LOVE_PEOPLE_LESSON_REFERENCE", u"LovePeopleLessons"), lesson, point);
            SetTextAttribute(element, "StudyPointDescription", description);
        }
    }
    // The assistant sits in the slot after the student. The Bible reading has none, and a list
    // that ends with the student writes no assistant element.
    if (nItem >= 1 && nItem <= 4 && nSlot + 1 < Students[nClass].GetSize())
    {
        // Short enough to stay in the string itself, without a heap block.
        const std::string assistant = std::string(name) + 'A';
        // The element name is the student's with an A added, so StudentTalk1M is followed by
        // StudentTalk1MA.
        AddTextElement(document, parent, assistant.c_str(), Students[nClass].GetAt(nSlot + 1));
    }
}

// Writes the whole week as one Meeting element. A single clock runs through the midweek parts,
// each timed part taking its times from where the one before left it, so moving a timed call
// changes the times of what follows. livingIndex is carried along in the same way to number the
// parts.
void CChristianLifeMinistryEntry::WriteScheduleXml(int nPreviewMode, tinyxml2::XMLDocument& document,
                                                   tinyxml2::XMLElement* parent, const COleDateTime& meetingDate,
                                                   const CString& dateCaption, const CString& meetingDateCaption,
                                                   int nBookmark, bool bPageBreak) const
{
    using namespace report_xml;
    // Left empty on purpose: MarkDuplicateName then marks no names in this form.
    const std::map<CString, int> noDuplicateMarks;
    tinyxml2::XMLElement* meeting = AddChildElement(document, parent, "Meeting");
    // A copy, so the stored meeting time stays as it is while the clock runs.
    COleDateTime clock = MidweekMeetingTime;

    AddIntElement(document, meeting, "BookmarkId", nBookmark);
    AddBoolElement(document, meeting, "InsertPageBreak", bPageBreak);
    tinyxml2::XMLElement* date = AddTextElement(document, meeting, "Date", dateCaption);
    SetTextAttribute(date, "ThisWeek", DateToWeekKey(WeekDate));
    SetTextAttribute(date, "NextWeek", DateToWeekKey(WeekDate + COleDateTimeSpan(7, 0, 0, 0)));
    AddDateAttributes(AddTextElement(document, meeting, "MeetingDate", meetingDateCaption), meetingDate);
    AddTextElement(document, meeting, "Chairman", Names.GetAt(0));
    if (AuxClass1 || AuxClass2)
        AddTextElement(document, meeting, "AuxCounsellor1", AuxCounsellor1);
    if (AuxClass2)
        AddTextElement(document, meeting, "AuxCounsellor2", AuxCounsellor2);
    AddTextElement(document, meeting, "VideoConferenceHost", VideoConferenceHost);
    AddTextElement(document, meeting, "VideoConferenceCohost", VideoConferenceCohost);
    AddTextElement(document, meeting, "ZoomAttendant", ZoomAttendant);
    AddTextElement(document, meeting, "Prayer1", Prayers.GetAt(0));
    AddTextElement(document, meeting, "Prayer2", Prayers.GetAt(1));
    AddBoolElement(document, meeting, "FirstWeekOfMonth", FirstWeekOfMonth);
    AddTextElement(document, meeting, "WeeklyBibleReading", WeeklyBibleReading);
    AddTextElement(document, meeting, "Note", SpecialEventTitle);
    WriteChairmanNotesXml(document, meeting);
    AddBoolElement(document, meeting, "NoMeeting", NoMeeting);
    AddBoolElement(document, meeting, "SpecialEvent", SpecialEvent);
    AddBoolElement(document, meeting, "CircuitVisit", CircuitVisit);
    AddBoolElement(document, meeting, "CircuitVisitGroup", CircuitVisitGroup);
    AddTextElement(document, meeting, "SpecialEventLocation", SpecialEventLocation);

    // Songs are stored counting from 0, so a stored 0 is song 1. The empty custom text makes
    // AddSong use the number; the middle and closing songs pass the week's own custom texts.
    AddSong(document, meeting, "SongOpen", Songs.GetAt(0) + 1, CString(), WeekDate, clock);
    tinyxml2::XMLElement* opening = AddChildElement(document, meeting, "OpeningComments");
    AddTextElement(document, opening, "Theme", GetGroupText(972, u"IDS_STR_MWB_OPENING_COMMENTS"));
    // Weeks from 6 January 2020 on have one minute of opening comments, earlier ones three.
    const bool shortOpening = WeekDate >= COleDateTime(2020, 1, 6, 0, 0, 0);
    AddTimeChild(document, opening, "Time", CString(shortOpening ? u"1" : u"3"), clock);
    AddTextElement(document, meeting, "ReviewQuestion", ReviewQuestion);

    for (int t = 0; t < 2; ++t)
    {
        tinyxml2::XMLElement* treasures = AddChildElement(document, meeting, t == 0 ? "Treasures1" : "Treasures2");
        SetIntAttribute(treasures, "Index", t + 1);
        AddTextElement(document, treasures, "Theme", Themes.GetAt(t));
        AddTextElement(document, treasures, "Method", Methods.GetAt(t));
        // Names has the chairman in slot 0, so its entries are one ahead of the themes, methods
        // and times here.
        AddTextElement(document, treasures, "Name", Names.GetAt(t + 1));
        AddTimeChild(document, treasures, "Time", Times.GetAt(t), clock);
    }

    const int studentMinutes = GetStudentSectionMinutes();
    // One more minute goes on the clock before the Bible reading while the student section fits
    // into 15 minutes; at 16 it is left out.
    if (studentMinutes <= 15)
        MoveClock(clock, 1);

    const bool anyAux = AuxClass1 || AuxClass2;
    // Item 0 and slot 0 are the Bible reading, with the fixed index 3 after the two treasures
    // parts.
    WriteStudyPointXml(document, meeting, "BibleReadingM", 3, 0, 0, 0, true);
    if (anyAux)
        WriteStudyPointXml(document, meeting, "BibleReading1", 3, 1, 0, 0, true);
    if (AuxClass2)
        WriteStudyPointXml(document, meeting, "BibleReading2", 3, 2, 0, 0, true);
    tinyxml2::XMLElement* readingTime =
        AddTextElement(document, meeting, "BibleReadingTime", FormatMinutes(Times.GetAt(8), false));
    AddTimeAttributes(readingTime, clock, Times.GetAt(8));
    MoveClock(clock, 1);  // counsel after the Bible reading
    // AuxClass2 is tested first and gives 3 even when AuxClass1 is not set, in line with the
    // conditions that write class 1 for either flag.
    AddIntElement(document, meeting, "NumberClasses", AuxClass2 ? 3 : (AuxClass1 ? 2 : 1));

    // Numbers 1 to 3 are taken by the treasures parts and the Bible reading. Each included
    // teaching part or student item moves this on, so one teaching part and three items let the
    // living parts start at 8.
    int livingIndex = 4;
    // In the first week of the month the student section is left out, its minutes stay off the
    // clock and livingIndex remains 4.
    if (!FirstWeekOfMonth)
    {
        if (TeachingIncluded)
        {
            WriteTeachingXml(document, meeting, noDuplicateMarks, clock);
            ++livingIndex;
        }
        if (Teaching2Included)
        {
            WriteTeaching2Xml(document, meeting, noDuplicateMarks, clock);
            ++livingIndex;
        }
        static const char* const kTimes[] = {"StudentTalk1Time", "StudentTalk2Time", "StudentTalk3Time",
                                             "StudentTalk4Time"};
        for (int k = 1; k <= 4; ++k)
        {
            if (!StudentItemIncluded[k - 1])
                continue;
            ++livingIndex;
            tinyxml2::XMLElement* time =
                AddTextElement(document, meeting, kTimes[k - 1], FormatMinutes(Times.GetAt(8 + k), false));
            AddTimeAttributes(time, clock, Times.GetAt(8 + k));
            // The counsel minute goes on the clock but not into the item's own label. It follows
            // the same test as GetStudentSectionMinutes.
            if (StudentTalkKinds.GetAt(k - 1) != 4)
                MoveClock(clock, 1);
        }
        // A total of 13 moves the clock 2 minutes further. A section over 15 minutes is not cut
        // back, so the later parts then start later.
        if (studentMinutes < 15)
            MoveClock(clock, 15 - studentMinutes);  // the section always takes 15 minutes

        // The digit after StudentTalk is the item and the last character the class: M for class 0,
        // then 1 and 2.
        static const char* const kItems[3][4] = {
            {"StudentTalk1M", "StudentTalk2M", "StudentTalk3M", "StudentTalk4M"},
            {"StudentTalk11", "StudentTalk21", "StudentTalk31", "StudentTalk41"},
            {"StudentTalk12", "StudentTalk22", "StudentTalk32", "StudentTalk42"}};
        for (int c = 0; c < ClassCount; ++c)
        {
            if ((c == 1 && !anyAux) || (c == 2 && !AuxClass2))
                continue;
            // Item k has its student in slot 2k - 1 and the assistant in 2k: item 1 uses slots 1
            // and 2, item 4 slots 7 and 8. Items not included are written too, with Included set
            // to false.
            for (int k = 1; k <= 4; ++k)
                WriteStudyPointXml(document, meeting, kItems[c][k - 1], 3 + k, c, k, 2 * k - 1,
                                   StudentItemIncluded[k - 1]);
        }
    }

    tinyxml2::XMLElement* material = AddChildElement(document, meeting, "StudentSourceMaterial");
    AddTextElement(document, material, "BibleReadingMaterial", StudentMaterials.GetAt(0));
    if (!FirstWeekOfMonth)
    {
        static const char* const kMaterials[] = {"StudentTalk1Material", "StudentTalk2Material",
                                                 "StudentTalk3Material", "StudentTalk4Material"};
        static const char* const kTypes[] = {"StudentTalk1Type", "StudentTalk2Type", "StudentTalk3Type",
                                             "StudentTalk4Type"};
        for (int k = 1; k <= 4; ++k)
            AddTextElement(document, material, kMaterials[k - 1], StudentMaterials.GetAt(k));
        for (int k = 1; k <= 4; ++k)
        {
            // The type texts are indexed from 1, like the materials, while the kinds are indexed
            // from 0.
            tinyxml2::XMLElement* type = AddTextElement(document, material, kTypes[k - 1], StudentTalkTypes.GetAt(k));
            // Kind 2 is a talk and kind 4 a sample video; for other kinds both flags are false.
            SetBoolAttribute(type, "IsTalk", StudentTalkKinds.GetAt(k - 1) == 2);
            SetBoolAttribute(type, "IsSampleVideo", StudentTalkKinds.GetAt(k - 1) == 4);
        }
    }

    AddSong(document, meeting, "SongMiddle", Songs.GetAt(1) + 1, CustomSongMiddleText, WeekDate, clock);

    tinyxml2::XMLElement* living = AddChildElement(document, meeting, "LivingAsChristians");
    // The stored value counts from 0, so 0 stands for one item and 2 for three.
    SetIntAttribute(living, "ItemCount", static_cast<int>(LivingItemCountIndex) + 1);
    int livingMinutes = 0;
    static const char* const kLiving[] = {"Item1", "Item2", "Item3"};
    for (int i = 0; i < 3; ++i)
    {
        // The first item is written without a test. The second needs an index of at least 1, the
        // third exactly 2.
        if ((i == 1 && LivingItemCountIndex < 1) || (i == 2 && LivingItemCountIndex != 2))
            continue;
        tinyxml2::XMLElement* item = AddChildElement(document, living, kLiving[i]);
        SetIntAttribute(item, "Index", livingIndex++);
        AddTextElement(document, item, "Name", Names.GetAt(4 + i));
        AddTextElement(document, item, "Theme", Themes.GetAt(3 + i));
        AddTextElement(document, item, "Method", Methods.GetAt(3 + i));
        AddTimeChild(document, item, "Time", Times.GetAt(3 + i), clock);
        // Just the items written are added up, because this sum decides how much time the closing
        // comments gain.
        livingMinutes += _ttoi(Times.GetAt(3 + i));
        // Demos exist for the first two items; the third has none.
        if (i < 2)
            WriteDemoInfoXml(document, item, i == 0 ? Living1Demos : Living2Demos);
    }

    // The treasures parts are measured against 20 minutes. With 10 and 8 minutes and the option
    // on, 2 minutes go to the closing comments; at 20 or more nothing is added.
    const int treasuresMinutes = _ttoi(Times.GetAt(0)) + _ttoi(Times.GetAt(1));
    // The option is read only where the treasures leave minutes over: most weeks they do not.
    const int extraForTreasures = 20 - treasuresMinutes > 0 && GetAddTimeToConcludingComments() != 0
                                      ? 20 - treasuresMinutes
                                      : 0;
    // The element goes under the meeting, not under the living parts. It moves the shared clock,
    // so each branch below calls it at the point where the comments are held.
    auto writeClosingComments = [&](int minutes) {
        tinyxml2::XMLElement* closing = AddChildElement(document, meeting, "ClosingComments");
        AddTextElement(document, closing, "Theme", GetGroupText(982, u"IDS_STR_MWB_CLOSING_COMMENTS"));
        AddTimeChild(document, closing, "Time", DecimalText(minutes), clock);
    };
    // On a circuit visit that is not a group visit the closing comments come before the overseer's
    // part, which takes the place of the study. The overseer's part has the number after the last
    // living item.
    if (CircuitVisit && !CircuitVisitGroup)
    {
        writeClosingComments(3 + extraForTreasures);
        tinyxml2::XMLElement* overseer = AddChildElement(document, living, "ItemCircuitOverseer");
        SetIntAttribute(overseer, "Index", livingIndex);
        AddTextElement(document, overseer, "Name", Names.GetAt(7));
        AddTextElement(document, overseer, "Theme", Themes.GetAt(6));
        AddTextElement(document, overseer, "Method", Methods.GetAt(6));
        if (!SpeakerNotes.IsEmpty())
            AddTextElement(document, overseer, "SpeakerNotes", NoteText(SpeakerNotes));
        if (!SpeakerNotesImages.IsEmpty())
            AddTextElement(document, overseer, "SpeakerNotesImages", SpeakerNotesImages);
        AddTimeChild(document, overseer, "Time", Times.GetAt(6), clock);
    }
    else
    {
        tinyxml2::XMLElement* study = AddChildElement(document, living, "CongregationBibleStudy");
        SetIntAttribute(study, "Index", livingIndex);
        AddTextElement(document, study, "Conductor", Names.GetAt(8));
        AddTextElement(document, study, "Reader", Names.GetAt(9));
        AddTextElement(document, study, "SourceMaterial", CongregationBibleStudySourceMaterial);
        AddTimeChild(document, study, "Time", Times.GetAt(7), clock);

        // Called after the study has moved the clock. Living parts of 15 minutes and a study of 30
        // give the plain 3 minutes, plus any from the treasures.
        writeClosingComments(ClosingCommentMinutes(livingMinutes, _ttoi(Times.GetAt(7))) + extraForTreasures);
    }

    AddSong(document, meeting, "SongEnd", Songs.GetAt(2) + 1, CustomSongEndText, WeekDate, clock);

    // The weekend meeting of the same week, on its own clock.
    tinyxml2::XMLElement* publicTalk = AddChildElement(document, meeting, "PublicTalk");
    // The leading colons name the type, which the member of the same name hides inside the class.
    const ::PublicTalkInfo& talk = PublicTalkInfo;
    // Without a speaker and without away talks the PublicTalk element stays empty.
    if (!talk.PublicTalkSpeaker.IsEmpty() || !talk.AwayTalks.empty())
    {
        COleDateTime weekendClock = talk.MeetingTime;
        AddDateAttributes(AddChildElement(document, publicTalk, "MeetingDate"), AdvanceToMeetingDay(WeekDate));
        // The song element is created early to fix its place, but filled bit by bit as the weekend
        // clock reaches each song.
        tinyxml2::XMLElement* songs = AddChildElement(document, publicTalk, "SongInfo");
        tinyxml2::XMLElement* home = AddChildElement(document, publicTalk, "HomeTalk");
        const bool assigned = !talk.PublicTalkSpeaker.IsEmpty();
        SetBoolAttribute(home, "Assigned", assigned);
        auto weekendSong = [&](const char* name, int number) {
            AddWeekendSong(document, songs, name, number, WeekDate, weekendClock);
        };
        // The opening song and the 30-minute talk depend on a speaker at home. With away talks
        // alone the clock is still at the meeting time when the middle song comes.
        if (assigned)
        {
            weekendSong("SongOpen", talk.WeekendSongOpen);
            AddTextElement(document, home, "Theme", talk.PublicTalkTheme);
            AddIntElement(document, home, "ThemeNumber", talk.PublicTalkNumber);
            AddTextElement(document, home, "Speaker", talk.PublicTalkSpeaker);
            AddTextElement(document, home, "Congregation", talk.PublicTalkCongregation);
            AddBoolElement(document, home, "Symposium", talk.PublicTalkSymposium);
            AddTextElement(document, home, "Speaker2", talk.PublicTalkSpeaker2);
            AddTextElement(document, home, "ExchangeNotes", talk.ExchangeNotes);
            if (!talk.PublicTalkSpeakerNotes.IsEmpty())
                AddTextElement(document, home, "SpeakerNotes", NoteText(talk.PublicTalkSpeakerNotes));
            AddTimeChild(document, home, "Time", CString(u"30"), weekendClock);
        }
        // Away talks are held elsewhere and carry their own date and time, so they leave the
        // weekend clock alone.
        for (const AwayTalk& away : talk.AwayTalks)
        {
            tinyxml2::XMLElement* element = AddChildElement(document, publicTalk, "AwayTalk");
            AddTextElement(document, element, "Speaker", away.Speaker);
            AddTextElement(document, element, "Congregation", away.Congregation);
            AddTextElement(document, element, "ThemeNumber", away.TalkNumber);
            AddTextElement(document, element, "ExchangeNotes", away.ExchangeNotes);
            AddTextElement(document, element, "MeetingDate", away.MeetingDate.Format(CString(u"%Y-%m-%d")));
            AddTextElement(document, element, "MeetingTime", away.MeetingTime.Format(CString(u"%H:%M")));
        }
        tinyxml2::XMLElement* assignments = AddWeekendAssignments(document, publicTalk, talk);
        weekendSong("SongMiddle", talk.WeekendSongMiddle);
        tinyxml2::XMLElement* watchtower = AddChildElement(document, assignments, "WatchtowerStudy");
        AddTextElement(document, watchtower, "Theme", talk.WatchtowerStudyTheme);
        // A circuit visit halves the study to 30 minutes and the service talk below takes the
        // other 30, so the closing song starts at the same time either way.
        AddTimeChild(document, watchtower, "Time", CString(CircuitVisit ? u"30" : u"60"), weekendClock);
        if (CircuitVisit)
        {
            tinyxml2::XMLElement* service = AddChildElement(document, assignments, "ServiceTalk");
            AddTextElement(document, service, "Theme", talk.ServiceTalkTheme);
            AddTimeChild(document, service, "Time", CString(u"30"), weekendClock);
        }
        weekendSong("SongEnd", talk.WeekendSongEnd);
    }

    // Preview mode 2 leaves the ministry meetings out whatever the option says; in other modes the
    // option decides.
    if (nPreviewMode != 2 && GetFieldMinistryInformationDefault() != 0)
        WriteMinistryMeetingsXml(document, meeting);
}
