// The week's element of the workbook data document, in both directions.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/XmlElementHelpers.h"
#include "services/WeekHelpers.h"

#include <tinyxml2.h>

#include <algorithm>

namespace workbook_xml {

// Document versions from which ReadWorkbookXml expects more content. A document without a readable
// Version counts as 1600, below the other three, so its presentations text, both teaching parts
// and the type of the fourth student item are not read.
constexpr int kDefaultVersion = 1600;
constexpr int kPresentationsVersion = 1601;
constexpr int kTeachingVersion = 190000;
constexpr int kTeaching2Version = 242001;

// Indexed by student slot, with slot 0 the Bible reading. That slot has no type, hence the null,
// and loops over kTalkType have to start at 1. The reader and the writer share these names, so
// changing one makes existing documents unreadable.
const char* const kSlotMaterial[CChristianLifeMinistryEntry::StudyPointSlotCount] = {
    "BibleReadingMaterial", "StudentTalk1Material", "StudentTalk2Material", "StudentTalk3Material",
    "StudentTalk4Material"};
const char* const kTalkType[CChristianLifeMinistryEntry::TalkTypeCount] = {
    nullptr, "StudentTalk1Type", "StudentTalk2Type", "StudentTalk3Type", "StudentTalk4Type"};
const char* const kSongElements[CChristianLifeMinistryEntry::SongCount] = {"SongOpen", "SongMiddle", "SongEnd"};

CString DecimalText(int value)
{
    CString text;
    text.Format(CString(u"%d"), value);
    return text;
}

}  // namespace workbook_xml

// Replaces one week inside a document that already has its root; the other weeks and the root's
// Version attribute stay as they are. Version decides what ReadWorkbookXml looks for, so the
// caller has to supply a fitting one.
void CChristianLifeMinistryEntry::WriteWorkbookXml(tinyxml2::XMLDocument& document) const
{
    using namespace workbook_xml;
    tinyxml2::XMLElement* root = document.FirstChildElement("MeetingWorkBook");
    if (root == nullptr)
        AfxThrowInvalidArgException();

    const QByteArray key = DateToWeekKey(WeekDate).ToUtf8();
    tinyxml2::XMLElement* week = root->FirstChildElement(key.constData());
    if (week != nullptr)
        week->DeleteChildren();  // keeps the week's place among the weeks
    else
        week = AddChildElement(document, root, key.constData());

    AddTextElement(document, week, "WatchtowerStudyTheme", PublicTalkInfo.WatchtowerStudyTheme);
    // No song (stored as 0xFFFF) is written as 0, the value that reads back as no song.
    for (int i = 0; i < SongCount; ++i)
        AddIntElement(document, week, kSongElements[i], Songs.GetAt(i) == 0xFFFF ? 0 : static_cast<int>(Songs.GetAt(i)) + 1);
    AddBoolElement(document, week, "CustomSongMiddle", CustomSongMiddle);
    AddTextElement(document, week, "CustomSongMiddleText", CustomSongMiddleText);
    AddBoolElement(document, week, "CustomSongEnd", CustomSongEnd);
    AddTextElement(document, week, "CustomSongEndText", CustomSongEndText);
    AddBoolElement(document, week, "FirstWeekOfMonth", FirstWeekOfMonth);
    AddTextElement(document, week, "WeeklyBibleReading", WeeklyBibleReading);
    AddTextElement(document, week, "CongregationBibleStudySourceMaterial", CongregationBibleStudySourceMaterial);

    tinyxml2::XMLElement* treasures = AddChildElement(document, week, "TreasuresFromGodsWord");
    AddTextElement(document, treasures, "Theme", Themes.GetAt(0));
    AddTextElement(document, treasures, "Method", Methods.GetAt(0));

    tinyxml2::XMLElement* material = AddChildElement(document, week, "StudentSourceMaterial");
    // The element is written even when the part is left out, because ReadWorkbookXml demands
    // "Teaching" from version 190000 on. A false Included is then all it carries, and readTeaching
    // stops at that flag.
    auto writeTeaching = [&](const char* name, bool included, const CString& theme, const CString& source,
                             const CString& minutes) {
        tinyxml2::XMLElement* teaching = AddChildElement(document, material, name);
        teaching->SetAttribute("Included", included);
        if (!included)
            return;
        AddTextElement(document, teaching, "DiscussionVideoTheme", theme);
        AddTextElement(document, teaching, "SourceMaterial", source);
        teaching->SetAttribute("Time", _ttoi(minutes));
    };
    writeTeaching("Teaching", TeachingIncluded, DiscussionVideoTheme, SourceMaterial, Time);
    writeTeaching("Teaching2", Teaching2Included, Teaching2DiscussionVideoTheme, Teaching2SourceMaterial,
                  Teaching2Time);

    for (int k = 0; k < StudyPointSlotCount; ++k)
    {
        tinyxml2::XMLElement* slot = AddTextElement(document, material, kSlotMaterial[k], StudentMaterials.GetAt(k));
        if (k > 0)
        {
            // A left-out item keeps its material text but gets no study point, brochure or time.
            slot->SetAttribute("Included", StudentItemIncluded[k - 1]);
            if (!StudentItemIncluded[k - 1])
                continue;
        }
        const WORD lesson = Lessons.GetAt(k);
        // Scheme 1 splits the packed number: 0x0305 is written as Lesson 5 and StudyPoint 3. The
        // Brochure text is what tells the reader which of the two forms it has.
        if (StudyPointSchemes[k] == 1)
        {
            slot->SetAttribute("Lesson", lesson & 0xFF);
            slot->SetAttribute("StudyPoint", (lesson >> 8) & 0xFF);
            slot->SetAttribute("Brochure", "LovePeople");
        }
        else
        {
            slot->SetAttribute("StudyPoint", static_cast<int>(lesson));
            slot->SetAttribute("Brochure", "Teaching");
        }
        slot->SetAttribute("Time", _ttoi(Times.GetAt(8 + k)));
    }

    tinyxml2::XMLElement* types = AddChildElement(document, week, "StudentAssignTypes");
    for (int k = 1; k < TalkTypeCount; ++k)
    {
        tinyxml2::XMLElement* type = AddTextElement(document, types, kTalkType[k], StudentTalkTypes.GetAt(k));
        // Kinds are stored one place lower than types. Just kind 2 is recorded; a video is
        // recognised again from its text when the week is read.
        type->SetAttribute("IsTalk", StudentTalkKinds.GetAt(k - 1) == 2);
    }

    AddTextElement(document, week, "Presentations", Themes.GetAt(2));

    tinyxml2::XMLElement* living = AddChildElement(document, week, "LivingAsChristians");
    living->SetAttribute("ItemCount", static_cast<int>(LivingItemCountIndex) + 1);
    // Living items occupy slots 3 to 5. LivingItemCountIndex 1 means ItemCount 2 and slots 3 and
    // 4; the cap keeps a larger index from reaching slot 6.
    const int lastItem = 3 + std::min<int>(LivingItemCountIndex, 2);
    for (int i = 3; i <= lastItem; ++i)
    {
        tinyxml2::XMLElement* item = AddChildElement(document, living, "Item");
        AddTextElement(document, item, "Theme", Themes.GetAt(i));
        AddTextElement(document, item, "Method", Methods.GetAt(i));
        AddTextElement(document, item, "Time", Times.GetAt(i));
    }
}

// The longest a meeting part can be, in minutes.
constexpr int kMaxPartMinutes = 120;

// Fills the entry from the week that matches WeekDate. Root and week are looked up before
// InitialiseWeek resets anything, so a document lacking either is refused with the entry
// unchanged. An exception further down leaves the reset entry partly filled, and the caller has to
// deal with that.
void CChristianLifeMinistryEntry::ReadWorkbookXml(const tinyxml2::XMLDocument& document)
{
    using namespace workbook_xml;
    const tinyxml2::XMLElement* root = document.FirstChildElement("MeetingWorkBook");
    if (root == nullptr)
        ThrowWorkbookError("MeetingWorkBook", CString(), 932);
    int version = kDefaultVersion;
    if (root->QueryIntAttribute("Version", &version) != tinyxml2::XML_SUCCESS)
        version = kDefaultVersion;

    const QByteArray key = DateToWeekKey(WeekDate).ToUtf8();
    const tinyxml2::XMLElement* week = root->FirstChildElement(key.constData());
    if (week == nullptr)
        ThrowWorkbookError(key.constData(), CString(), 931);

    // Depends on ThrowWorkbookError not returning, since callers use the result without a null
    // check.
    auto required = [this](const tinyxml2::XMLElement* parent, const char* name) {
        const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
        if (child == nullptr)
            ThrowWorkbookError(name, CString(), 932);
        return child;
    };
    auto text = [this](const tinyxml2::XMLElement* parent, const char* name) {
        return ReadTextElement(parent, name, false);
    };

    {
        COleDateTime weekDate = WeekDate;
        COleDateTime midweek = MidweekMeetingTime;
        COleDateTime weekend = WeekendMeetingTime;
        InitialiseWeek(weekDate, midweek, weekend, false);
    }

    try
    {
        PublicTalkInfo.WatchtowerStudyTheme = text(week, "WatchtowerStudyTheme");
    }
    catch (const CChristianLifeMinistryEntryException&)
    {
        // An older document without the theme: keep the reset value.
    }

    for (int i = 0; i < SongCount; ++i)
    {
        int song = 0;
        ReadIntElement(week, kSongElements[i], song);
        // 0 is no song (0xFFFF); older files wrote no song as 65536, which reads the same.
        // Anything that cannot come back is refused.
        if (song < 0 || song > 0x10000)
            ThrowWorkbookError(kSongElements[i], CString(), 932);
        // Songs are stored one lower than written: 5 becomes 4, and both 0 and 65536 become 0xFFFF
        // in the cast to WORD. The range check above keeps other values from wrapping into a valid
        // song.
        Songs.SetAt(i, static_cast<WORD>(song - 1));
    }

    // The flag reaches the entry after its text has been read. If reading throws, the text is
    // emptied and the flag keeps its reset value, so a flag without text is not taken over.
    auto readCustomSong = [&](const char* flagName, const char* textName, CString& target, bool& targetFlag) {
        try
        {
            bool flag = false;
            ReadBoolElement(week, flagName, flag);
            target = text(week, textName);
            targetFlag = flag;
        }
        catch (const CChristianLifeMinistryEntryException&)
        {
            target.Empty();
        }
    };
    readCustomSong("CustomSongMiddle", "CustomSongMiddleText", CustomSongMiddleText, CustomSongMiddle);
    readCustomSong("CustomSongEnd", "CustomSongEndText", CustomSongEndText, CustomSongEnd);

    ReadBoolElement(week, "FirstWeekOfMonth", FirstWeekOfMonth);
    WeeklyBibleReading = text(week, "WeeklyBibleReading");
    CongregationBibleStudySourceMaterial = text(week, "CongregationBibleStudySourceMaterial");

    const tinyxml2::XMLElement* treasures = required(week, "TreasuresFromGodsWord");
    Themes.SetAt(0, text(treasures, "Theme"));
    Methods.SetAt(0, text(treasures, "Method"));

    const tinyxml2::XMLElement* material = required(week, "StudentSourceMaterial");
    // Defaults for documents too old to hold a teaching part and for a part marked as left out;
    // readTeaching overwrites them otherwise.
    ReadingAndTeachingItem = 0;
    TeachingIncluded = false;
    TeachingPosition = 0;
    DiscussionVideoTheme.Empty();
    Time = CString(u"10");

    // A meeting part lasts minutes, never more than a meeting: the writers add these up.
    auto checkMinutes = [this](const char* name, int minutes) {
        if (minutes < 0 || minutes > kMaxPartMinutes)
            ThrowWorkbookError(name, CString(u"%s (minutes)"), 932);
    };
    // Checks the number at the front of the text but returns the text as written, so the entry
    // stores the document's own wording.
    auto timeText = [&](const tinyxml2::XMLElement* parent) {
        const CString minutes = text(parent, "Time");
        checkMinutes("Time", _ttoi(minutes));
        return minutes;
    };

    auto readTeaching = [&](const tinyxml2::XMLElement* teaching, bool& included, CString& theme, CString& source,
                            CString& minutes) {
        bool flag = false;
        if (teaching->QueryBoolAttribute("Included", &flag) != tinyxml2::XML_SUCCESS || !flag)
            return;
        included = true;
        theme = text(teaching, "DiscussionVideoTheme");
        source = text(teaching, "SourceMaterial");
        int value = 10;
        if (teaching->QueryIntAttribute("Time", &value) != tinyxml2::XML_SUCCESS)
            value = 10;
        checkMinutes("Time", value);
        minutes = DecimalText(value);
    };
    if (version >= kTeachingVersion)
        readTeaching(required(material, "Teaching"), TeachingIncluded, DiscussionVideoTheme, SourceMaterial, Time);

    Teaching2Included = false;
    Teaching2DiscussionVideoTheme.Empty();
    Teaching2Time = CString(u"10");
    if (version >= kTeaching2Version)
    {
        // Optional even in new documents, unlike Teaching, so a document without it keeps the
        // defaults above.
        if (const tinyxml2::XMLElement* teaching2 = material->FirstChildElement("Teaching2"))
            readTeaching(teaching2, Teaching2Included, Teaching2DiscussionVideoTheme, Teaching2SourceMaterial,
                         Teaching2Time);
    }

    for (int k = 0; k < StudyPointSlotCount; ++k)
        Lessons.SetAt(k, 1);
    // Used where a slot has no Included attribute: the first three items count as present, the
    // fourth does not.
    StudentItemIncluded[0] = StudentItemIncluded[1] = StudentItemIncluded[2] = true;
    StudentItemIncluded[3] = false;
    // Both live outside the loop because a slot can inherit from the one before it. If slot 1 has
    // StudyPoint 7 and slot 2 has none, slot 2 gets 7 as well.
    int studyPoint = 1;
    int minutes = 3;
    for (int k = 0; k < StudyPointSlotCount; ++k)
    {
        const char* name = kSlotMaterial[k];
        const tinyxml2::XMLElement* slot = required(material, name);
        StudentMaterials.SetAt(k, text(material, name));

        int value = 0;
        if (slot->QueryIntAttribute("StudyPoint", &value) == tinyxml2::XML_SUCCESS)
            studyPoint = value;  // carried on to the next slots
        // An absent Time means 4 minutes, whereas one that is not a number keeps the previous
        // slot's minutes, or 3 for slot 0.
        const tinyxml2::XMLAttribute* time = slot->FindAttribute("Time");
        if (time == nullptr)
            minutes = 4;
        else if (time->QueryIntValue(&value) == tinyxml2::XML_SUCCESS)
            minutes = value;
        checkMinutes(name, minutes);
        Times.SetAt(8 + k, DecimalText(minutes));

        // Guards the cast to WORD, where 65541 would otherwise turn into 5. Called just where the
        // number is stored whole, as the packed form below masks it to a byte.
        auto wholeStudyPoint = [&]() {
            if (studyPoint < 0 || studyPoint > 0xFFFF)
                ThrowWorkbookError(name, CString(), 932);
            return static_cast<WORD>(studyPoint);
        };
        if (k == 0)
        {
            StudyPointSchemes[0] = 0;
            Lessons.SetAt(0, wholeStudyPoint());
            continue;
        }
        bool included = false;
        if (slot->QueryBoolAttribute("Included", &included) == tinyxml2::XML_SUCCESS)
            StudentItemIncluded[k - 1] = included;
        // A left-out item has its material and time by now but keeps lesson 1 from the loop above.
        if (!StudentItemIncluded[k - 1])
            continue;
        const char* brochureText = slot->Attribute("Brochure");
        const CString brochure = brochureText != nullptr ? CString::FromUtf8(brochureText) : CString();
        // Any other brochure name is taken as scheme 1, not just the one the writer uses.
        if (brochure.IsEmpty() || brochure == CString(u"Teaching"))
        {
            StudyPointSchemes[k] = 0;
            Lessons.SetAt(k, wholeStudyPoint());
        }
        else
        {
            int lesson = 0;
            if (slot->QueryIntAttribute("Lesson", &lesson) != tinyxml2::XML_SUCCESS)
                lesson = 0;
            StudyPointSchemes[k] = 1;
            // StudyPoint 3 and Lesson 5 give 0x0305, or 773, the layout WriteWorkbookXml and the
            // slip text take apart. The unsigned casts and masks keep a negative or oversized
            // value from spilling into the other byte.
            Lessons.SetAt(k, static_cast<WORD>(((static_cast<unsigned>(studyPoint) & 0xFFu) << 8) |
                                               (static_cast<unsigned>(lesson) & 0xFFu)));
        }
    }
    ApplyLessonsToStudyPoints();

    const tinyxml2::XMLElement* types = required(week, "StudentAssignTypes");
    auto readType = [&](int k) {
        const tinyxml2::XMLElement* type = required(types, kTalkType[k]);
        const CString method = text(types, kTalkType[k]);
        StudentTalkTypes.SetAt(k, method);
        bool isTalk = false;
        if (type->QueryBoolAttribute("IsTalk", &isTalk) != tinyxml2::XML_SUCCESS)
            isTalk = false;
        // The video test comes first, so a video gets kind 4 even with IsTalk set; 2 is a talk and
        // 1 the rest.
        StudentTalkKinds.SetAt(k - 1, IsVideoMethod(method) ? 4 : (isTalk ? 2 : 1));
    };
    for (int k = 1; k <= 3; ++k)
        readType(k);
    // Documents below version 190000 have no fourth type, so its kind is set here; newer ones
    // overwrite it in the next step.
    StudentTalkKinds.SetAt(3, 1);
    if (version >= kTeachingVersion)
        readType(4);

    // Relies on FirstWeekOfMonth having been read further up.
    if (FirstWeekOfMonth && version >= kPresentationsVersion)
        Themes.SetAt(2, text(week, "Presentations"));

    const tinyxml2::XMLElement* living = required(week, "LivingAsChristians");
    int itemCount = 0;
    if (living->QueryIntAttribute("ItemCount", &itemCount) != tinyxml2::XML_SUCCESS)
        ThrowWorkbookError("ItemCount", CString(u"%s (QueryIntAttribute)"), 932);
    // A week has one to three living items; the report writers index the item arrays with this
    // count, so anything else is refused rather than stored.
    if (itemCount < 1 || itemCount > 3)
        ThrowWorkbookError("ItemCount", CString(u"%s (QueryIntAttribute)"), 932);
    LivingItemCountIndex = static_cast<WORD>(itemCount - 1);
    const tinyxml2::XMLElement* item = required(living, "Item");
    Themes.SetAt(3, text(item, "Theme"));
    Methods.SetAt(3, text(item, "Method"));
    Times.SetAt(3, timeText(item));
    // Every item the count promises. Files of earlier versions held only the first item for a
    // count of 3: the items they lack keep the week's own.
    for (int i = 4; i < 3 + itemCount; ++i)
    {
        item = item->NextSiblingElement("Item");
        if (item == nullptr)
        {
            // A count of 2 gets no such leniency: a missing second item is refused. With a count
            // of 2 the loop covers slot 4, with 3 it covers slots 4 and 5.
            if (itemCount == 3)
                break;
            ThrowWorkbookError("Item", CString(u"%s (NextSiblingElement)"), 932);
        }
        Themes.SetAt(i, text(item, "Theme"));
        Methods.SetAt(i, text(item, "Method"));
        Times.SetAt(i, timeText(item));
    }
}
