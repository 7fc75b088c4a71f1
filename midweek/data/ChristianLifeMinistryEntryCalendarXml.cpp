// The week's "Week" element of the calendar document handed to the calendar programs.
#include "services/CalendarOptions.h"
#include "events/SpecialEventInfo.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/ReportXmlDetail.h"
#include "midweek/data/WeekMeetingServices.h"
#include "midweek/data/XmlElementHelpers.h"
#include "services/HalvornApp.h"
#include "services/Helpers.h"
#include "services/StudyPoints.h"

#include <tinyxml2.h>

namespace calendar_xml {

// Builds the Week element of a calendar document from one midweek entry, for Outlook or Google as
// chosen by bOutlook. WriteCalendarXml first settles the midweek event's date, title and duration,
// then adds the assignments, items, classes and closing prayer, and ends with an optional
// WeekendMeeting element. The special event looked up at the start is reused for the detail
// elements and again when that event takes the weekend meeting's place. Small helpers turn
// reminder units and OLE dates into minutes, and IsWeekendDay helps decide which meeting an event
// affects. Demonstrations go through the same function that the assignment history uses.
const COleDateTime kStudyNumbersFrom(2019, 1, 7, 0, 0, 0);

// Unit 0 counts minutes, 1 hours, 2 days and 3 weeks, so unit 1 with interval 2 gives 120. An
// unknown unit ignores the interval and falls back to one day, 1440.
int ReminderMinutes(int unit, int interval)
{
    switch (unit)
    {
    case 3: return interval * 10080;
    case 2: return interval * 1440;
    case 1: return interval * 60;
    case 0: return interval;
    default: return 1440;
    }
}

// Whole minutes from start to finish, rounded to the half second as the OLE date asks.
int EventMinutes(const COleDateTime& start, const COleDateTime& finish)
{
    double days = static_cast<DATE>(finish) - static_cast<DATE>(start);
    // The cast below cuts toward zero, and a time stored as a fraction of a day can land just
    // under a whole minute. The half second is pushed away from zero, so 19:00 to 20:45 gives 105
    // and not 104, and the reversed order gives -105.
    days += days < 0 ? -AFX_OLE_DATETIME_HALFSECOND : AFX_OLE_DATETIME_HALFSECOND;
    return static_cast<int>(days * 1440.0);
}

// The duration is a parameter because the event's own end time is not consulted: the two detail
// elements pass fixed lengths of 70 and 55 minutes. Date, start, title and reminder come from the
// looked-up event, not from the fields of the week.
void SetEventAttributes(tinyxml2::XMLElement* element, const SpecialEventInfo& event, int duration)
{
    SetTextAttribute(element, "Date", event.EventDate.Format(CString(u"%Y-%m-%d")));
    SetTextAttribute(element, "StartTime", event.Start.Format(CString(u"%H:%M")));
    SetTextAttribute(element, "Title", event.Description);
    element->SetAttribute("EventDuration", duration);
    element->SetAttribute("SetReminder", event.SetReminder != 0 ? 1 : 0);
    element->SetAttribute("ReminderMinutes", ReminderMinutes(event.ReminderUnit, event.ReminderInterval));
}
}  // namespace calendar_xml

// An invalid date gives false before its day is asked for, so a caller that negates the result, as
// the MidweekEvent attribute does, treats an invalid date as midweek.
bool IsWeekendDay(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return false;
    const int day = date.GetDayOfWeek();
    // GetDayOfWeek numbers the days from Sunday as 1 to Saturday as 7, so the weekend is the two
    // ends of the range.
    return day == 1 || day == 7;
}

// Each call adds one Week element to root. The written date is meetingDay, while the study number
// cut-off further down compares WeekDate, so the two must belong to the same week.
void CChristianLifeMinistryEntry::WriteCalendarXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root,
                                                   const COleDateTime& meetingDay, bool bOutlook) const
{
    using namespace calendar_xml;
    SpecialEventInfo event;
    // The answer is kept because the event is needed in several places: the conference flags, the
    // two detail elements and the weekend replacement. Each of them tests hasEvent before it reads
    // the event.
    const bool hasEvent = GetWeekMeetingServices().GetSpecialEvent(SpecialEventDate, event);

    tinyxml2::XMLElement* week = AddChildElement(document, root, "Week");
    SetTextAttribute(week, "Date", meetingDay.Format(CString(u"%Y-%m-%d")));
    SetTextAttribute(week, "StartTime", MidweekMeetingTime.Format(CString(u"%H:%M")));
    SetTextAttribute(week, "Title", bOutlook ? GetOutlookMWBEventDescription() : GetGoogleEventSM());
    // A meeting lasts 105 minutes unless an event says otherwise. The all-day flag is tested first
    // and gives -1; after it a special event takes the span of its own times, so 19:30 to 20:30
    // gives 60. A videoconference event that is not all day stays at 105.
    int duration = 105;
    if (EventAllDay)
        duration = -1;
    else if (SpecialEvent && !VideoconferenceEvent)
        duration = EventMinutes(EventStartTime, EventFinishTime);
    week->SetAttribute("EventDuration", duration);
    if (SpecialEvent)
    {
        week->SetAttribute("EventAllDay", EventAllDay);
        week->SetAttribute("Memorial", Memorial);
        week->SetAttribute("MidweekEvent", !IsWeekendDay(SpecialEventDate));
        SetTextAttribute(week, "FinishTime", EventFinishTime.Format(CString(u"%H:%M")));
        week->SetAttribute("BethelSpeakerServiceTalk", BethelSpeakerServiceTalk);
        week->SetAttribute("SetReminder", SetReminder);
        week->SetAttribute("ReminderMinutes", ReminderMinutes(ReminderUnit, ReminderInterval));
        // These two flags come from the type of the looked-up event, so without one they are left
        // out and not written as false.
        if (hasEvent)
        {
            week->SetAttribute("RegionalConventionConference", event.MidweekEventType == MWBVideoconferenceConvention);
            week->SetAttribute("CircuitAssemblyConference", event.MidweekEventType == MWBVideoconferenceAssembly);
        }
    }

    if (SpecialEvent && hasEvent && BethelSpeakerServiceTalk)
    {
        // The leading :: is needed because the class has a member with the same name as the type,
        // and inside this method the plain name means the member. The memorial and public talk
        // blocks do the same.
        const ::BethelSpeakerServiceTalkInfo& talk = BethelSpeakerServiceTalkInfo;
        tinyxml2::XMLElement* info = AddChildElement(document, week, "BethelSpeakerServiceTalkInfo");
        SetEventAttributes(info, event, 70);
        AddTextElement(document, info, "Chairman", talk.Chairman);
        AddTextElement(document, info, "PrayerOpen", talk.PrayerOpen);
        AddTextElement(document, info, "VideoConferenceHost", talk.VideoConferenceHost);
        AddTextElement(document, info, "VideoConferenceCohost", talk.VideoConferenceCohost);
        AddTextElement(document, info, "Speaker", talk.Speaker);
        AddTextElement(document, info, "Theme", talk.Theme);
    }
    if (SpecialEvent && hasEvent && Memorial)
    {
        const ::MemorialInfo& memorial = MemorialInfo;
        tinyxml2::XMLElement* info = AddChildElement(document, week, "MemorialInfo");
        SetEventAttributes(info, event, 55);
        AddTextElement(document, info, "Chairman", memorial.Chairman);
        AddTextElement(document, info, "PrayerOpen", memorial.PrayerOpen);
        AddTextElement(document, info, "PrayerClose", memorial.PrayerClose);
        AddTextElement(document, info, "VideoConferenceHost", memorial.VideoConferenceHost);
        AddTextElement(document, info, "VideoConferenceCohost", memorial.VideoConferenceCohost);
        AddTextElement(document, info, "ZoomAttendant", memorial.ZoomAttendant);
        AddTextElement(document, info, "Speaker", memorial.Speaker);
        AddTextElement(document, info, "Theme", memorial.Theme);
    }

    AddTextElement(document, week, "Note", RemoveHtmlMarkup(SpecialEventTitle));
    AddTextElement(document, week, "Chairman", Names.GetAt(0));
    // One auxiliary class is "AuxCounsellor"; with two, each has its own element.
    AddTextElement(document, week, "AuxCounsellor", AuxClass1 && !AuxClass2 ? AuxCounsellor1 : CString());
    // The elements of the arrangement that does not apply are still written, with empty text, so
    // their number does not depend on the classes.
    AddTextElement(document, week, "AuxCounsellor1", AuxClass2 ? AuxCounsellor1 : CString());
    AddTextElement(document, week, "AuxCounsellor2", AuxClass2 ? AuxCounsellor2 : CString());
    AddTextElement(document, week, "VideoConferenceHost", VideoConferenceHost);
    AddTextElement(document, week, "VideoConferenceCohost", VideoConferenceCohost);
    AddTextElement(document, week, "ZoomAttendant", ZoomAttendant);
    AddTextElement(document, week, "PrayerOpen", Prayers.GetAt(0));
    AddTextElement(document, week, "WeeklyBibleReading", WeeklyBibleReading);
    AddBoolElement(document, week, "FirstWeekOfMonth", FirstWeekOfMonth);
    AddBoolElement(document, week, "NoMeeting", NoMeeting);
    AddBoolElement(document, week, "SpecialEvent", SpecialEvent);
    AddBoolElement(document, week, "CircuitVisit", CircuitVisit);
    AddBoolElement(document, week, "CircuitVisitGroup", CircuitVisitGroup);
    // A special event keeps its stored location, even an empty one. An ordinary week picks one of
    // four sources, by calendar program and by whether the group language differs from 35114.
    CString location = SpecialEventLocation;
    if (!SpecialEvent)
    {
        const bool foreign = GetForeignGroupLanguage() != 35114;
        if (bOutlook)
            location = foreign ? GetForeignOutlookDefaultLocation() : GetOutlookDefaultLocation();
        else
            location = foreign ? GetForeignGoogleEventLocation() : GetGoogleEventLocation();
    }
    AddTextElement(document, week, "SpecialEventLocation", location);

    // Names has the chairman in slot 0, so item n sits at n there but at n - 1 in Themes, Methods
    // and Times. Item 4 therefore reads Names 4 and Themes 3. The new element is returned so that
    // the caller can hang demonstrations under it.
    auto addItem = [&](tinyxml2::XMLElement* parent, int n) {
        tinyxml2::XMLElement* item = AddChildElement(document, parent, "Item");
        AddTextElement(document, item, "Name", Names.GetAt(n));
        AddTextElement(document, item, "Theme", RemoveHtmlMarkup(Themes.GetAt(n - 1)));
        AddTextElement(document, item, "Method", RemoveHtmlMarkup(Methods.GetAt(n - 1)));
        AddTextElement(document, item, "Time", Times.GetAt(n - 1));
        return item;
    };
    tinyxml2::XMLElement* treasures = AddChildElement(document, week, "TreasuresFromGodsWord");
    addItem(treasures, 1);
    addItem(treasures, 2);

    // Fetched once before the class loop, since the talks of scheme 1 use the same template in
    // each class.
    const CString lessonReference =
        GetGroupText(6506, u"IDS_TPL_LOVE_PEOPLE_LESSON_REFERENCE", u"LovePeopleLessons");
    tinyxml2::XMLElement* classes = AddChildElement(document, week, "Classes");
    classes->SetAttribute("Count", AuxClass2 ? 3 : (AuxClass1 ? 2 : 1));
    static const char* const kClassNames[] = {"Main", "Aux1", "Aux2"};
    for (int c = 0; c < ClassCount; ++c)
    {
        // The main hall is slot 0 and is written in any case; each auxiliary slot depends on its
        // own flag.
        if ((c == 1 && !AuxClass1) || (c == 2 && !AuxClass2))
            continue;
        tinyxml2::XMLElement* element = AddChildElement(document, classes, kClassNames[c]);
        // In the first week of a month only the main hall gets the Bible reading elements.
        if (c == 0 || !FirstWeekOfMonth)
        {
            AddTextElement(document, element, "BibleReading", Students[c].GetAt(0));
            AddTextElement(document, element, "BibleReadingLessonReference",
                           report_xml::StudyNumberReference(Lessons.GetAt(0)));
            // Weeks before 7 January 2019 write study point 0, whatever number is stored; the week
            // of that date is the first to write the stored one.
            AddTextElement(document, element, "BibleReadingStudyPoint",
                           report_xml::DecimalText(WeekDate < kStudyNumbersFrom ? 0 : Lessons.GetAt(0)));
        }
        // Slot 0 of Students is the Bible reader, and each talk k takes the next pair: k = 3 reads
        // slot 5 for the student and 6 for the householder. The inclusion flags count from 0, and
        // the talk times start at slot 9, so k = 3 reads flag 2 and time 11.
        for (int k = 1; k <= 4; ++k)
        {
            if (!StudentItemIncluded[k - 1])
                continue;
            tinyxml2::XMLElement* talk = AddChildElement(document, element, "StudentTalk");
            // A talk given as a video has no LessonReference attribute at all, not an empty one.
            if (!IsVideoMethod(StudentTalkTypes.GetAt(k)))
            {
                const WORD lesson = Lessons.GetAt(k);
                CString reference;
                // Under scheme 1 the lesson packs two numbers into one WORD, the low byte first
                // and the high byte second: 0x0305 passes 5 and then 3 to the template. Other
                // schemes use the whole value as a single study number.
                if (StudyPointSchemes[k] == 1)
                    reference = FormatLessonReference(lessonReference, lesson & 0xFF, (lesson >> 8) & 0xFF);
                else
                    reference = report_xml::StudyNumberReference(lesson);
                SetTextAttribute(talk, "LessonReference", reference);
            }
            AddTextElement(document, talk, "Type", StudentTalkTypes.GetAt(k));
            AddTextElement(document, talk, "Student", Students[c].GetAt(2 * k - 1));
            AddTextElement(document, talk, "Householder", Students[c].GetAt(2 * k));
            AddTextElement(document, talk, "Time", Times.GetAt(8 + k));
        }
    }

    // Shared by both teaching parts so that their elements have the same shape. The minutes are
    // stored as text, and _ttoi gives 0 when no number leads it. Names follow class order: main
    // hall, then one more for each auxiliary class in use.
    auto writeTeaching = [&](const char* name, const CString& theme, const CString& source, const CString& minutes,
                             const CStringArray& names) {
        tinyxml2::XMLElement* teaching = AddChildElement(document, week, name);
        teaching->SetAttribute("Time", _ttoi(minutes));
        AddTextElement(document, teaching, "Theme", theme);
        AddTextElement(document, teaching, "SourceMaterial", source);
        tinyxml2::XMLElement* list = AddChildElement(document, teaching, "Names");
        AddTextElement(document, list, "Name", names.GetAt(0));
        if (AuxClass1 || AuxClass2)
            AddTextElement(document, list, "Name", names.GetAt(1));
        if (AuxClass2)
            AddTextElement(document, list, "Name", names.GetAt(2));
    };
    // A part that is not included leaves no element here, whereas the history writes an empty one.
    if (TeachingIncluded)
        writeTeaching("Teaching", DiscussionVideoTheme, SourceMaterial, Time, TeachingNames);
    if (Teaching2Included)
        writeTeaching("Teaching2", Teaching2DiscussionVideoTheme, Teaching2SourceMaterial, Teaching2Time,
                      Teaching2Names);

    // A circuit visit to the group alone does not count as an overseer week: the Bible study then
    // stays and item 7 is left out.
    const bool overseerWeek = CircuitVisit && !CircuitVisitGroup;
    tinyxml2::XMLElement* living = AddChildElement(document, week, "LivingAsChristians");
    // Item 4 is written in any case. LivingItemCountIndex adds the others: 1 brings item 5, and 2
    // brings items 5 and 6.
    history_xml::WriteDemoItems(document, addItem(living, 4), Living1Demos, true);
    if (LivingItemCountIndex >= 1)
        history_xml::WriteDemoItems(document, addItem(living, 5), Living2Demos, true);
    if (LivingItemCountIndex == 2)
        addItem(living, 6);
    // Item 7 stands in for the Bible study in an overseer week. It has no demonstrations, so the
    // list is written with a count of 0.
    if (overseerWeek)
        AddChildElement(document, addItem(living, 7), "DemoItems")->SetAttribute("Count", 0);

    if (!overseerWeek)
    {
        tinyxml2::XMLElement* study = AddChildElement(document, week, "CongregationBibleStudy");
        // The Bible study shares the arrays of the numbered items: conductor and reader are Names
        // 8 and 9, and its time is slot 7, just after that of item 7.
        AddTextElement(document, study, "CBSConductor", Names.GetAt(8));
        AddTextElement(document, study, "CBSReader", Names.GetAt(9));
        AddTextElement(document, study, "Time", Times.GetAt(7));
        AddTextElement(document, study, "CongregationBibleStudySourceMaterial", CongregationBibleStudySourceMaterial);
    }
    AddTextElement(document, week, "PrayerClose", Prayers.GetAt(1));

    // Each calendar program has its own setting for weekend events. With 0 the method ends here,
    // so anything added below this point is missing from such documents.
    const int createWeekend = bOutlook ? GetOutlookCreateWeekendMeetingEvents() : GetGoogleCreateWeekendMeetingEvents();
    if (createWeekend == 0)
        return;
    const ::PublicTalkInfo& talk = PublicTalkInfo;
    tinyxml2::XMLElement* weekend = AddChildElement(document, week, "WeekendMeeting");
    SetTextAttribute(weekend, "Date", talk.MeetingDate.Format(CString(u"%Y-%m-%d")));
    SetTextAttribute(weekend, "StartTime", talk.MeetingTime.Format(CString(u"%H:%M")));
    SetTextAttribute(weekend, "Title",
            GetGroupText(494, u"IDS_TPL_KVDX_OUTLOOK_WEEKEND_MEETING", u"Google"));
    weekend->SetAttribute("EventDuration", 105);
    // The weekend meeting gives way to a memorial only when that falls on Saturday or Sunday.
    // Other special events displace it unless they are circuit visits. A memorial on a Tuesday
    // leaves the weekend as it is, while an assembly replaces it.
    const bool givesWay = (Memorial && IsWeekendDay(SpecialEventDate)) ||
                          (!Memorial && SpecialEvent && !CircuitVisit && !CircuitVisitGroup);
    if (givesWay)
    {
        weekend->SetAttribute("SetReminder", SetReminder);
        weekend->SetAttribute("ReminderMinutes", ReminderMinutes(ReminderUnit, ReminderInterval));
        // The event's date, start and title take the place of the public meeting's values set
        // above. A Bethel speaker's talk passes the test before this one, so it changes the
        // reminder but leaves date and title alone.
        if (hasEvent && !BethelSpeakerServiceTalk)
        {
            SetTextAttribute(weekend, "Date", event.EventDate.Format(CString(u"%Y-%m-%d")));
            SetTextAttribute(weekend, "StartTime", event.Start.Format(CString(u"%H:%M")));
            SetTextAttribute(weekend, "Title", event.Description);
            SetTextAttribute(weekend, "FinishTime", event.End.Format(CString(u"%H:%M")));
            // SetAttribute overwrites an attribute of the same name, so a timed event replaces the
            // 105 from above: 09:30 to 15:55 gives 385.
            if (!event.AllDay)
                weekend->SetAttribute("EventDuration", EventMinutes(event.Start, event.End));
        }
    }
    weekend->SetAttribute("Included", true);
    weekend->SetAttribute("AwayTalksAssigned", !talk.AwayTalks.empty());
    weekend->SetAttribute("CircuitVisit", CircuitVisit);
    weekend->SetAttribute("VideoconferenceEvent", VideoconferenceEvent);

    // The weekend event takes the location of the calendar and group it is written for, as the
    // midweek event does.
    {
        const bool foreign = GetForeignGroupLanguage() != 35114;
        const CString location = bOutlook ? (foreign ? GetForeignOutlookDefaultLocation() : GetOutlookDefaultLocation())
                                          : (foreign ? GetForeignGoogleEventLocation() : GetGoogleEventLocation());
        AddTextElement(document, weekend, "Location", location);
    }
    tinyxml2::XMLElement* assignments = AddChildElement(document, weekend, "Assignments");
    AddTextElement(document, assignments, "Chairman", talk.PublicTalkChairman);
    AddTextElement(document, assignments, "VideoConferenceHost", talk.VideoConferenceHost);
    AddTextElement(document, assignments, "VideoConferenceCohost", talk.VideoConferenceCohost);
    AddTextElement(document, assignments, "ZoomAttendant", talk.ZoomAttendant);
    AddTextElement(document, assignments, "PrayerOpen", talk.PrayerOpen);
    AddTextElement(document, assignments, "PrayerClose", talk.PrayerClose);
    AddTextElement(document, assignments, "Hospitality", talk.PublicTalkHospitality);
    AddTextElement(document, assignments, "Interpreter", talk.Interpreter);
    AddTextElement(document, assignments, "Misc", talk.Misc);
    tinyxml2::XMLElement* home = AddChildElement(document, weekend, "HomeTalk");
    AddTextElement(document, home, "Speaker", talk.PublicTalkSpeaker);
    AddTextElement(document, home, "Congregation", talk.PublicTalkCongregation);
    AddTextElement(document, home, "Theme", talk.PublicTalkTheme);
    // Each outgoing talk becomes an AwayTalk directly under WeekendMeeting, beside the single
    // HomeTalk, with no list element around them.
    for (const AwayTalk& away : talk.AwayTalks)
    {
        tinyxml2::XMLElement* element = AddChildElement(document, weekend, "AwayTalk");
        AddTextElement(document, element, "Speaker", away.Speaker);
        AddTextElement(document, element, "Congregation", away.Congregation);
        AddTextElement(document, element, "ThemeNumber", away.TalkNumber);
    }
    tinyxml2::XMLElement* watchtower = AddChildElement(document, weekend, "WatchtowerStudy");
    AddTextElement(document, watchtower, "Conductor", talk.WatchtowerConductor);
    AddTextElement(document, watchtower, "Reader", talk.WatchtowerReader);
    AddTextElement(document, watchtower, "Theme", talk.WatchtowerStudyTheme);
    // In a circuit visit week the speaker of the public talk also gives the service talk, so name
    // and congregation are repeated and only the theme differs.
    if (CircuitVisit)
    {
        tinyxml2::XMLElement* service = AddChildElement(document, weekend, "ServiceTalk");
        AddTextElement(document, service, "Speaker", talk.PublicTalkSpeaker);
        AddTextElement(document, service, "Congregation", talk.PublicTalkCongregation);
        AddTextElement(document, service, "Theme", talk.ServiceTalkTheme);
    }
    if (VideoconferenceEvent)
    {
        AddTextElement(document, weekend, "VideoconferenceTitle", SpecialEventTitle);
        AddTextElement(document, weekend, "VideoconferenceTextBefore", TextBeforeImage);
        AddTextElement(document, weekend, "VideoconferenceTextAfter", TextAfterImage);
    }
}
