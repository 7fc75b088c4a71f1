// The week's element of the assignment history: who had which part.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/HistoryWeekRecord.h"
#include "midweek/data/ReportXmlDetail.h"
#include "midweek/data/XmlElementHelpers.h"
#include "services/HalvornApp.h"
#include "services/Helpers.h"
#include "services/WeekHelpers.h"
#include "toolslib/ToolsXml.h"

#include <tinyxml2.h>

#include <utility>
#include <vector>

namespace history_xml {

// Writes one week's assignments into the assignment history and reads such a week back into a
// HistoryWeekRecord. WriteHistoryXml finds or creates the week's element, saves the next-counsel
// values found there, rebuilds the content and puts those values back where the same student still
// has the same place. ReadHistoryXml walks the same elements, tolerates a few that may be absent
// and refuses the week on others. The two are tied by position: student items come in blocks of
// nine per class, and the reader derives each position from the running index, so order and number
// must stay in step.
constexpr UINT kHistoryError = 934;
// Three class blocks of nine items each carry a position code; further items have none.
constexpr int kMaxStudentItems = 27;
// One Bible reading and four pairs of student and assistant: 1 + 4 * 2 = 9.
constexpr int kItemsPerBlock = 9;
constexpr int kMaxCounsel = 51;

void WriteDemoItems(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const CDemoInfo& demos,
                    bool bWithPrefix)
{
    tinyxml2::XMLElement* items = AddChildElement(document, parent, "DemoItems");
    // Count records the stored number, even when the list is shorter. The loop stops at the
    // smaller of the two and skips null entries, so there can be fewer Demo elements than Count
    // says.
    items->SetAttribute("Count", static_cast<int>(demos.Count));
    const int count = std::min<int>(demos.Count, static_cast<int>(demos.Items.GetSize()));
    for (int i = 0; i < count; ++i)
    {
        const CDemoItem* item = demos.GetItem(i);
        if (item == nullptr)
            continue;
        tinyxml2::XMLElement* demo = AddChildElement(document, items, "Demo");
        demo->SetAttribute("Description", GetDemoKindName(item->Kind).ToUtf8().constData());
        demo->SetAttribute("Count", static_cast<int>(item->ParticipantCount));
        if (bWithPrefix)
            AddTextElement(document, demo, "Prefix", item->Prefix);
        // At least one participant is written and at most as many as there are slots. A stored
        // count of 0 still gives one Participant, although the Count attribute says 0.
        const int participants = std::clamp<int>(item->ParticipantCount, 1, CDemoInfo::ParticipantSlots);
        for (int p = 0; p < participants; ++p)
        {
            tinyxml2::XMLElement* participant = AddChildElement(document, demo, "Participant");
            AddTextElement(document, participant, "Name", item->ParticipantNames.GetAt(p));
            AddTextElement(document, participant, "Type", item->ParticipantTypes.GetAt(p));
        }
    }
}

void WriteTeachingNames(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name,
                        bool included, bool auxClass1, bool auxClass2, const CStringArray& names)
{
    tinyxml2::XMLElement* teaching = AddChildElement(document, parent, name);
    // The empty element stays in place, and the reader finds no Name in it and leaves the record's
    // names alone.
    if (!included)
        return;
    // Names are written in class order with their class number, 0 for the main hall. The reader
    // goes by that number and not by the order of the elements.
    const int classes = auxClass2 ? 3 : (auxClass1 ? 2 : 1);
    for (int c = 0; c < classes; ++c)
        AddTextElement(document, teaching, "Name", names.GetAt(c))->SetAttribute("Class", c);
}

// Scheme 1 packs two numbers into the WORD: 0x0305 is written as Counsel 5 and StudyPoint 3. Under
// other schemes the whole value is the Counsel, and StudyPoint is left out. The Brochure attribute
// records which reading applies.
void SetStudyAttributes(tinyxml2::XMLElement* name, int scheme, WORD studyPoint)
{
    name->SetAttribute("Brochure", scheme == 1 ? "lmd" : "th");
    if (scheme == 1)
    {
        name->SetAttribute("Counsel", studyPoint & 0xFF);
        name->SetAttribute("StudyPoint", (studyPoint >> 8) & 0xFF);
    }
    else
    {
        name->SetAttribute("Counsel", static_cast<int>(studyPoint));
    }
    name->SetAttribute("Completed", true);
}

// A number of the week that does not read is not taken as 0: the week is refused, naming the value.
// code, when given, leads the message (the code the week's error has always named).
int WeekInt(const CChristianLifeMinistryEntry& week, const tinyxml2::XMLElement* e, const char* attribute,
            int fallback, const char* code = nullptr)
{
    // A missing attribute gives the fallback without an error; only text that is not a number ends
    // in the catch. With the code "ItemCount QueryIntAttribute" and the text "x", the message
    // becomes "ItemCount QueryIntAttribute: x".
    try
    {
        return ToolsLib::Xml::IntAttr(e, attribute, fallback);
    }
    catch (const ToolsLib::Xml::BadValue& bad)
    {
        const QString text = code != nullptr ? QStringLiteral("%1: %2").arg(QString::fromUtf8(code), bad.Text())
                                             : bad.Text();
        week.ThrowWorkbookError(text.toUtf8().constData(), CString(u"%s"), kHistoryError);
    }
}

// "Counsel" and "NextCounsel" outside 0-51 (or missing) count as 0.
UINT CounselAttribute(const CChristianLifeMinistryEntry& week, const tinyxml2::XMLElement* name,
                      const char* attribute)
{
    // Two kinds of bad value part here: 52 is a number out of range and becomes 0, while text that
    // is not a number has already refused the whole week in WeekInt.
    const int value = WeekInt(week, name, attribute, 0);
    return value < 0 || value > kMaxCounsel ? 0 : static_cast<UINT>(value);
}

}  // namespace history_xml

void CChristianLifeMinistryEntry::WriteHistoryXml(tinyxml2::XMLDocument& document) const
{
    using namespace history_xml;
    // The caller must supply a document that already has its root; it is not created here.
    tinyxml2::XMLElement* root = document.FirstChildElement("AssignmentHistory");
    if (root == nullptr)
        AfxThrowInvalidArgException();

    // The week's key is itself the element name, so a week is found by name directly under the
    // root.
    const QByteArray key = DateToWeekKey(WeekDate).ToUtf8();
    tinyxml2::XMLElement* week = root->FirstChildElement(key.constData());
    // The next-counsel values belong to the history, not to the week record: a student item that
    // keeps its place and its student keeps them when the week is written again, as they were written.
    std::vector<std::pair<CString, QByteArray>> formerNextCounsel;
    if (week != nullptr)
    {
        if (const tinyxml2::XMLElement* students = week->FirstChildElement("StudentItems"))
        {
            for (const tinyxml2::XMLElement* item = students->FirstChildElement("Item"); item != nullptr;
                 item = item->NextSiblingElement("Item"))
            {
                const tinyxml2::XMLElement* name = item->FirstChildElement("Name");
                const char* next = name != nullptr ? name->Attribute("NextCounsel") : nullptr;
                // The values are copied, since DeleteChildren below frees the strings they come
                // from. Each item adds an entry, even one without a name or value, because the
                // list is later matched by index. A missing attribute becomes a null QByteArray,
                // which differs from an empty one.
                formerNextCounsel.emplace_back(name != nullptr && name->GetText() != nullptr
                                                   ? CString::FromUtf8(name->GetText())
                                                   : CString(),
                                               QByteArray(next));
            }
        }
    }
    // An existing week is emptied and not removed, so it keeps its place among the weeks. Its
    // attributes survive, and the two meeting flags below are overwritten.
    if (week != nullptr)
        week->DeleteChildren();
    else
        week = AddChildElement(document, root, key.constData());

    // Both flags start as false, and a special event that matches no branch leaves them so: the
    // week then has flags but no assignments. Ordinary weeks and circuit visits have both
    // meetings. A memorial removes one, the midweek meeting if it is a midweek event and the
    // weekend otherwise. A videoconference event removes the midweek meeting, and for type 1 the
    // weekend as well.
    bool midweek = false;
    bool weekend = false;
    if (!SpecialEvent || CircuitVisit || CircuitVisitGroup)
    {
        midweek = weekend = true;
    }
    else if (Memorial)
    {
        const bool midweekEvent = IsMidweekEvent();
        midweek = !midweekEvent;
        weekend = midweekEvent;
    }
    else if (VideoconferenceEvent)
    {
        weekend = VideoconferenceType != 1;
    }
    week->SetAttribute("MidweekMeeting", midweek);
    week->SetAttribute("WeekendMeeting", weekend);

    if (midweek)
    {
        AddTextElement(document, week, "Chairman", Names.GetAt(0));
        AddTextElement(document, week, "AuxCounsellor1", AuxCounsellor1);
        AddTextElement(document, week, "AuxCounsellor2", AuxCounsellor2);
        AddTextElement(document, week, "VideoConferenceHost", VideoConferenceHost);
        AddTextElement(document, week, "VideoConferenceCohost", VideoConferenceCohost);
        AddTextElement(document, week, "ZoomAttendant", ZoomAttendant);
        AddTextElement(document, week, "PrayerOpen", Prayers.GetAt(0));
        AddTextElement(document, week, "PrayerClose", Prayers.GetAt(1));
        AddTextElement(document, week, "CBSConductor", Names.GetAt(8));
        AddTextElement(document, week, "CBSReader", Names.GetAt(9));
        AddTextElement(document, week, "ReviewQuestion", ReviewQuestion);

        tinyxml2::XMLElement* items = AddChildElement(document, week, "Items");
        // The count must match the loop bound below. The reader accepts 6, or 5 for older weeks,
        // and refuses the rest.
        items->SetAttribute("ItemCount", 6);
        for (int i = 0; i < 6; ++i)
        {
            tinyxml2::XMLElement* item = AddChildElement(document, items, "Item");
            // The chairman is in slot 0 of Names, so the six items are Names 1 to 6 beside Themes
            // and Methods 0 to 5.
            AddTextElement(document, item, "Name", Names.GetAt(i + 1));
            AddTextElement(document, item, "Theme", RemoveHtmlMarkup(Themes.GetAt(i)));
            AddTextElement(document, item, "Method", RemoveHtmlMarkup(Methods.GetAt(i)));
        }

        WriteTeachingNames(document, week, "Teaching", TeachingIncluded, AuxClass1, AuxClass2, TeachingNames);
        WriteTeachingNames(document, week, "Teaching2", Teaching2Included, AuxClass1, AuxClass2, Teaching2Names);

        tinyxml2::XMLElement* students = AddChildElement(document, week, "StudentItems");
        CString assistantLabel;
        assistantLabel.LoadString(966);
        for (int c = 0; c < ClassCount; ++c)
        {
            // Auxiliary classes are left out when they are not in use, and also in the first week
            // of a month, when they have no reading either.
            if ((c == 1 && !AuxClass1) || (c == 2 && !AuxClass2) || (c > 0 && FirstWeekOfMonth))
                continue;
            tinyxml2::XMLElement* reading = AddChildElement(document, students, "Item");
            tinyxml2::XMLElement* readingName = AddTextElement(document, reading, "Name", Students[c].GetAt(0));
            SetStudyAttributes(readingName, StudyPointSchemes[0], StudyPoints[c].GetAt(0));
            AddTextElement(document, reading, "Type", GetHistoryTypeLabel(c, 0));
            AddTextElement(document, reading, "Description", StudentTalkTypes.GetAt(0));
            if (FirstWeekOfMonth)
                break;  // only the Bible reading of the main hall in the first week of a month

            for (int k = 1; k <= 4; ++k)
            {
                // A talk that is not included is still written, with Included set to 0. Leaving it
                // out would shift the items after it and give them wrong positions when they are
                // read back.
                const int included = StudentItemIncluded[k - 1] ? 1 : 0;
                tinyxml2::XMLElement* student = AddChildElement(document, students, "Item");
                student->SetAttribute("Included", included);
                // Kind 4 has no student, so the name is empty and the counsel values are 0. Since
                // NextCounsel is already present here, the step that restores former values passes
                // over it.
                if (StudentTalkKinds.GetAt(k - 1) == 4)
                {
                    tinyxml2::XMLElement* name = AddTextElement(document, student, "Name", CString());
                    name->SetAttribute("Counsel", 0);
                    name->SetAttribute("NextCounsel", 0);
                    name->SetAttribute("Completed", true);
                    AddTextElement(document, student, "Type", CString(u"Sample Conversation"));
                }
                else
                {
                    tinyxml2::XMLElement* name =
                        AddTextElement(document, student, "Name", Students[c].GetAt(2 * k - 1));
                    // Talk k uses scheme k and the class's study point k; slot 0 of both belongs
                    // to the Bible reading.
                    SetStudyAttributes(name, StudyPointSchemes[k], StudyPoints[c].GetAt(k));
                    AddTextElement(document, student, "Type", GetHistoryTypeLabel(c, k));
                }
                AddTextElement(document, student, "Description", StudentTalkTypes.GetAt(k));

                // The assistant follows directly after the student, to fill the second half of the
                // pair. No counsel is written for assistants, so the reader records 0 for them.
                tinyxml2::XMLElement* assistant = AddChildElement(document, students, "Item");
                assistant->SetAttribute("Included", included);
                AddTextElement(document, assistant, "Name", Students[c].GetAt(2 * k));
                AddTextElement(document, assistant, "Type", assistantLabel);
                AddTextElement(document, assistant, "Description", StudentTalkTypes.GetAt(k));
            }
        }

        // New and former items are walked side by side, and a value returns only when both hold
        // the same name at the same index. If item 1 was a student with NextCounsel 12 and still
        // is, 12 is written again; if another student has the place, it is dropped.
        std::size_t index = 0;
        for (tinyxml2::XMLElement* item = students->FirstChildElement("Item");
             item != nullptr && index < formerNextCounsel.size(); item = item->NextSiblingElement("Item"), ++index)
        {
            tinyxml2::XMLElement* name = item->FirstChildElement("Name");
            const auto& [formerName, next] = formerNextCounsel[index];
            // An empty former name is excluded as well, since two empty places would otherwise
            // count as the same student.
            if (name == nullptr || next.isNull() || formerName.IsEmpty() || name->Attribute("NextCounsel") != nullptr ||
                formerName != CString::FromUtf8(name->GetText() != nullptr ? name->GetText() : ""))
                continue;
            name->SetAttribute("NextCounsel", next.constData());
        }

        // Both lists become DemoItems elements next to each other under the week, with nothing to
        // tell them apart but their order.
        WriteDemoItems(document, week, Living1Demos);
        WriteDemoItems(document, week, Living2Demos);
    }

    if (weekend)
    {
        const ::PublicTalkInfo& talk = PublicTalkInfo;
        // The weekend goes into an element of its own, so names such as PrayerOpen and
        // ZoomAttendant do not clash with the midweek ones directly under the week.
        tinyxml2::XMLElement* info = AddChildElement(document, week, "PublicTalkInfo");
        AddTextElement(document, info, "MeetingDate", talk.MeetingDate.Format(CString(u"%Y-%m-%d")));
        AddTextElement(document, info, "PublicTalkChairman", talk.PublicTalkChairman);
        AddTextElement(document, info, "PrayerOpen", talk.PrayerOpen);
        AddTextElement(document, info, "PrayerClose", talk.PrayerClose);
        AddTextElement(document, info, "VideoConferenceHost", talk.VideoConferenceHost);
        AddTextElement(document, info, "VideoConferenceCohost", talk.VideoConferenceCohost);
        AddTextElement(document, info, "ZoomAttendant", talk.ZoomAttendant);
        AddBoolElement(document, info, "PublicTalkConfirmed", talk.PublicTalkConfirmed);
        AddBoolElement(document, info, "PublicTalkSymposium", talk.PublicTalkSymposium);
        AddTextElement(document, info, "PublicTalkSpeaker", talk.PublicTalkSpeaker);
        AddTextElement(document, info, "PublicTalkSpeaker2", talk.PublicTalkSpeaker2);
        AddTextElement(document, info, "PublicTalkCongregation", talk.PublicTalkCongregation);
        AddTextElement(document, info, "PublicTalkTheme", talk.PublicTalkTheme);
        AddIntElement(document, info, "PublicTalkNumber", talk.PublicTalkNumber);
        AddTextElement(document, info, "PublicTalkHospitality", talk.PublicTalkHospitality);
        AddTextElement(document, info, "WatchtowerConductor", talk.WatchtowerConductor);
        AddTextElement(document, info, "WatchtowerReader", talk.WatchtowerReader);
        AddTextElement(document, info, "BibleVersesReader", talk.BibleVersesReader);
        AddTextElement(document, info, "Interpreter", talk.Interpreter);
        AddTextElement(document, info, "ExchangeNotes", talk.ExchangeNotes);
        // The list element is written even when there are no outgoing talks.
        tinyxml2::XMLElement* away = AddChildElement(document, info, "AwayTalks");
        for (const AwayTalk& entry : talk.AwayTalks)
        {
            tinyxml2::XMLElement* item = AddChildElement(document, away, "AwayTalk");
            AddBoolElement(document, item, "Confirmed", entry.Confirmed);
            AddTextElement(document, item, "Speaker", entry.Speaker);
            AddTextElement(document, item, "TalkNumber", entry.TalkNumber);
            AddTextElement(document, item, "Congregation", entry.Congregation);
            AddTextElement(document, item, "ExchangeNotes", entry.ExchangeNotes);
            AddTextElement(document, item, "MeetingDate", entry.MeetingDate.Format(CString(u"%Y-%m-%d")));
            AddTextElement(document, item, "MeetingTime", entry.MeetingTime.Format(CString(u"%H:%M")));
        }
        AddTextElement(document, info, "Misc", talk.Misc);
    }
}

// Fills the record from one week's element and sets this entry's WeekDate on the way. The lists
// are appended to and not cleared, so the caller should pass an empty record. With a null element
// only the dates are set. An error is raised partway, so a record from a failed call may be half
// filled.
void CChristianLifeMinistryEntry::ReadHistoryXml(const tinyxml2::XMLElement* weekElement, const COleDateTime& weekDate,
                                                 HistoryWeekRecord& record)
{
    using namespace history_xml;
    WeekDate = weekDate;
    record.Date = weekDate;
    if (weekElement == nullptr)
        return;

    auto text = [this](const tinyxml2::XMLElement* parent, const char* name) {
        return ReadTextElement(parent, name, true);
    };
    // Only the entry's own exception is turned into an empty text; others pass through to the
    // caller.
    auto optionalText = [&](const char* name) {
        try
        {
            return text(weekElement, name);
        }
        catch (const CChristianLifeMinistryEntryException&)
        {
            return CString();  // older weeks do not have it
        }
    };
    // For elements the week cannot do without: a missing one refuses the week by name, so the
    // result can be used without a null test.
    auto required = [this](const tinyxml2::XMLElement* parent, const char* name) {
        const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
        if (child == nullptr)
            ThrowWorkbookError(name, CString(), kHistoryError);
        return child;
    };

    // These five go through the plain reader, whose errors refuse the week; the five after them
    // use the tolerant one.
    record.Chairman = text(weekElement, "Chairman");
    record.PrayerOpen = text(weekElement, "PrayerOpen");
    record.PrayerClose = text(weekElement, "PrayerClose");
    record.CBSConductor = text(weekElement, "CBSConductor");
    record.CBSReader = text(weekElement, "CBSReader");
    record.Host = optionalText("VideoConferenceHost");
    record.Cohost = optionalText("VideoConferenceCohost");
    record.ZoomAttendant = optionalText("ZoomAttendant");
    record.Counsellor1 = optionalText("AuxCounsellor1");
    record.Counsellor2 = optionalText("AuxCounsellor2");

    const tinyxml2::XMLElement* items = required(weekElement, "Items");
    // Tested separately because WeekInt would answer a missing attribute with its fallback 0, and
    // the error would then speak of a value that was not in the document.
    if (items->Attribute("ItemCount") == nullptr)
        ThrowWorkbookError("ItemCount", CString(u"%s QueryIntAttribute"), kHistoryError);
    const int itemCount = WeekInt(*this, items, "ItemCount", 0, "ItemCount QueryIntAttribute");
    if (itemCount != 5 && itemCount != 6)
    {
        CString detail;
        detail.Format(CString(u"QueryIntAttribute value %d"), itemCount);
        ThrowWorkbookError("ItemCount", CString(u"%s ") + detail, kHistoryError);
    }
    const tinyxml2::XMLElement* item = items->FirstChildElement();
    if (item == nullptr)
        ThrowWorkbookError("Item", CString(), kHistoryError);
    // Name, theme and method are added together, so one index fits the three lists. The loop
    // follows the elements themselves; ItemCount decides only about the padding below.
    for (; item != nullptr; item = item->NextSiblingElement())
    {
        record.ItemNames.Add(text(item, "Name"));
        record.ItemThemes.Add(text(item, "Theme"));
        record.ItemMethods.Add(text(item, "Method"));
    }
    if (itemCount == 5)
    {
        // Weeks of the five-item years: the sixth item is empty.
        record.ItemNames.Add(CString());
        record.ItemThemes.Add(CString());
        record.ItemMethods.Add(CString());
    }

    // Both living items' demonstrations.
    for (const tinyxml2::XMLElement* demos = weekElement->FirstChildElement("DemoItems"); demos != nullptr;
         demos = demos->NextSiblingElement("DemoItems"))
    {
        for (const tinyxml2::XMLElement* demo = demos->FirstChildElement("Demo"); demo != nullptr;
             demo = demo->NextSiblingElement("Demo"))
        {
            for (const tinyxml2::XMLElement* participant = demo->FirstChildElement("Participant");
                 participant != nullptr; participant = participant->NextSiblingElement("Participant"))
            {
                // Participants of all demonstrations end up in two flat lists with matching
                // indexes; which demonstration they belonged to is not kept.
                record.DemoParticipantNames.Add(text(participant, "Name"));
                record.DemoParticipantTypes.Add(text(participant, "Type"));
            }
        }
    }

    const char* const teachingParts[] = {"Teaching", "Teaching2"};
    for (int part = 0; part < 2; ++part)
    {
        const tinyxml2::XMLElement* teaching = weekElement->FirstChildElement(teachingParts[part]);
        if (teaching == nullptr)
            continue;
        for (const tinyxml2::XMLElement* name = teaching->FirstChildElement("Name"); name != nullptr;
             name = name->NextSiblingElement("Name"))
        {
            // A name without a Class gets -1 and is skipped. The range test also protects the
            // array index below, which trusts nClass to be 0, 1 or 2.
            const int nClass = WeekInt(*this, name, "Class", -1);
            if (nClass < 0 || nClass > 2)
                continue;
            const char* value = name->GetText();
            // One array holds both parts, three classes each: Teaching fills slots 0 to 2 and
            // Teaching2 slots 3 to 5, so class 1 of Teaching2 is 1 * 3 + 1 = 4.
            record.TeachingNames[part * 3 + nClass] = value != nullptr ? CString::FromUtf8(value) : CString();
        }
    }

    const tinyxml2::XMLElement* students = required(weekElement, "StudentItems");
    int index = 0;
    // Reading stops after 27 items, and those beyond are ignored without an error.
    for (const tinyxml2::XMLElement* student = students->FirstChildElement("Item");
         student != nullptr && index < kMaxStudentItems; student = student->NextSiblingElement("Item"), ++index)
    {
        const tinyxml2::XMLElement* name = required(student, "Name");
        record.StudentNames.Add(text(student, "Name"));
        record.StudentCounsel.Add(CounselAttribute(*this, name, "Counsel"));
        record.StudentNextCounsel.Add(CounselAttribute(*this, name, "NextCounsel"));
        record.StudentTypes.Add(text(student, "Type"));
        // The position restarts with each block of nine: index 10 gives 1, the first student of
        // the second block, and index 18 gives 0, the third block's Bible reading. The five lists
        // grow together, one entry per item.
        record.StudentPositions.Add(static_cast<UINT>(index % kItemsPerBlock));
    }
}

// Finds the label by position: the item's type is looked up in the method list of the active
// group's language, and the entry at the same index in the label list is the answer. The main hall
// and the auxiliary classes have separate label lists, so both must keep the order of the methods.
CString CChristianLifeMinistryEntry::GetHistoryTypeLabel(int nClass, int nItem) const
{
    const CString method = StudentTalkTypes.GetAt(nItem);
    const int language = TheApp().GetActiveGroupLanguage();
    CStringArray methods;
    CStringArray labels;
    GetAssignmentMethods(language, methods);
    if (nClass == 0)
        GetMainHistoryLabels(language, labels);
    else
        GetAuxHistoryLabels(language, labels);
    for (INT_PTR i = 0; i < methods.GetSize(); ++i)
    {
        // The comparison ignores case and follows the locale's sorting rules. The first match
        // decides, and when the label list is too short for its index, the result is empty.
        if (methods.GetAt(i).CollateNoCase(method) == 0)
            return i < labels.GetSize() ? labels.GetAt(i) : CString();
    }
    // A type that is not in the list of the current language, for instance one entered under
    // another language, gets an empty label and no error.
    return CString();
}
