/*
 * Checks that history XML is read back into the right weeks, roles and slots, and that a week with
 * an unreadable value is left as it was. A helper makes weeks with or without names; Schedule owns
 * them and lends plain pointers to the list the importers work on, where position is also the
 * number an ImportReport uses for a changed week. The full importers find a week by an element or
 * attribute such as W20250106. Finer rules are checked by handing one week element straight to
 * ImportMidweekHistory or ImportWeekendHistory, or a path to SelectElements.
 */
#include "midweek/import/core/HistoryImport.h"

#include "services/ServicesTestSupport.h"
#include "services/WeekHelpers.h"
#include "support/TestDates.h"

#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <memory>

namespace history_import_test {

using test_support::Day;
using Week = CChristianLifeMinistryEntry;

// Role and number make each text distinct, so a name that lands in the wrong role or week fails
// the comparison: Name("Living", 25) is "Living 25".
CString Name(const char* role, int week)
{
    CString text;
    // The temporary made by FromUtf8 lives until the end of this statement, so the pointer from
    // GetString stays valid while Format reads it.
    text.Format(u"%s %d", CString::FromUtf8(role).GetString(), week);
    return text;
}

// A week of a schedule; with names, every role the history import covers is filled.
std::unique_ptr<Week> MakeWeek(int n, bool withNames)
{
    auto week = std::make_unique<Week>(true);
    // Week 0 starts on Monday 6 January 2025 and each n adds seven days, so n = 1 is the week the
    // XML calls W20250113.
    week->WeekDate = Day(2025, 1, 6) + COleDateTimeSpan(7 * n, 0, 0, 0);
    // A new week stamps these with the clock; fixed here so that two weeks made a second apart match.
    week->SpecialEventDate = week->WeekDate;
    week->WeekendMeetingTime = week->WeekDate;
    week->EventStartTime = week->WeekDate;
    // The layout settings come from remainders by 3, 2 and 4, so their combinations repeat after
    // 12 weeks. Week 0 has one living item, both teaching parts and no second class; week 1 has
    // two living items, no teaching part and a second class.
    week->LivingItemCountIndex = static_cast<WORD>(n % 3);
    week->TeachingIncluded = n % 2 == 0;
    week->Teaching2Included = n % 4 == 0;
    week->AuxClass1 = n % 3 != 0;
    // Six days after the Monday is the Sunday of the same week, 12 January for week 0.
    week->PublicTalkInfo.MeetingDate = week->WeekDate + COleDateTimeSpan(6, 0, 0, 0);
    // The return comes after the layout settings on purpose: a week without names has the same
    // items and classes as its named twin, so an import has only the names to fill in.
    if (!withNames)
        return week;
    week->VideoConferenceHost = Name("Host", n);
    week->VideoConferenceCohost = Name("Cohost", n);
    week->ZoomAttendant = Name("Zoom", n);
    week->SetChairman(Name("Chairman", n));
    week->SetPrayerOpen(Name("Open", n));
    week->SetPrayerClose(Name("Close", n));
    week->SetTreasures1Name(Name("Treasure1", n));
    week->SetTreasures2Name(Name("Treasure2", n));
    // The index is one less than the number of living items, which start at slot 4. Index 0 fills
    // slot 4 alone, index 2 fills slots 4, 5 and 6.
    for (int k = 4; k <= 4 + week->LivingItemCountIndex; ++k)
        week->Names.SetAt(k, Name("Living", 10 * n + k));
    week->SetCBSConductorName(Name("Conductor", n));
    week->SetCBSReaderName(Name("Reader", n));
    const int classes = week->AuxClass1 ? 2 : 1;
    for (int c = 0; c < classes; ++c) {
        // Numbers stay unique because a slot is below 9 and a class below 2: week 4, second class,
        // last slot gives "Student 418".
        for (int slot = 0; slot < 9; ++slot)
            week->Students[c].SetAt(slot, Name("Student", 100 * n + 10 * c + slot));
        if (week->TeachingIncluded)
            week->TeachingNames.SetAt(c, Name("Teaching", 10 * n + c));
        if (week->Teaching2Included)
            week->Teaching2Names.SetAt(c, Name("Teaching2", 10 * n + c));
    }
    if (week->AuxClass1)
        week->AuxCounsellor1 = Name("Counsellor", n);
    PublicTalkInfo& talk = week->PublicTalkInfo;
    talk.VideoConferenceHost = Name("WHost", n);
    talk.VideoConferenceCohost = Name("WCohost", n);
    talk.ZoomAttendant = Name("WZoom", n);
    talk.PublicTalkChairman = Name("WChairman", n);
    talk.PrayerOpen = Name("WOpen", n);
    talk.PublicTalkSpeaker = Name("Speaker", n);
    talk.PublicTalkCongregation = Name("Congregation", n);
    talk.PublicTalkTheme = Name("Theme", n);
    // Week 0 carries talk number 10, which a later test expects to find again after a refused
    // import.
    talk.PublicTalkNumber = 10 + n;
    talk.Interpreter = Name("Interpreter", n);
    talk.PublicTalkHospitality = Name("Hospitality", n);
    talk.Misc = Name("Misc", n);
    talk.WatchtowerConductor = Name("WConductor", n);
    talk.WatchtowerReader = Name("WReader", n);
    talk.BibleVersesReader = Name("Verses", n);
    talk.PrayerClose = Name("WClose", n);
    // Odd weeks get an away talk and even weeks none, so a round trip covers both a filled and an
    // empty list.
    if (n % 2) {
        AwayTalk away;
        away.Speaker = Name("Away", n);
        away.Congregation = Name("Elsewhere", n);
        away.TalkNumber = CString(u"42");
        away.MeetingDate = Day(2025, 2, 2);
        // 30 December 1899 is day zero of COleDateTime, so this value is a time of day alone,
        // 14:30.
        away.MeetingTime = COleDateTime(1899, 12, 30, 14, 30, 0);
        talk.AwayTalks.push_back(away);
    }
    return week;
}

// The role flags are read by position. The tests below use 3 for the chairman, 4 for the
// counsellors, 5 for the opening prayer, 6 and 7 for the treasures items, 9 for the students and
// 10 for the living items.
const std::vector<bool> kAll(14, true);

// Answers that no congregation is known, so an import cannot lean on stored congregation data; the
// other services stay as constructed.
ImportServices NoLibrary()
{
    ImportServices services;
    services.congregationExists = [](const CString&) { return false; };
    return services;
}

// Keeps weeks alive for as long as the list points at them. The list's weeks and ticks are
// parallel, so both must grow together.
struct Schedule
{
    std::vector<std::unique_ptr<Week>> owned;
    ImportWeekList list;

    void Add(std::unique_ptr<Week> week, bool ticked = true)
    {
        // The pointer has to be taken before the move below empties the unique_ptr. Moving it does
        // not move the week itself, so the listed pointer stays good.
        list.weeks.push_back(week.get());
        list.ticks.push_back(ticked);
        owned.push_back(std::move(week));
    }
};

// A parse failure is recorded but does not stop the test. The caller supplies the document because
// elements belong to it and are valid only while it lives.
tinyxml2::XMLDocument& Parse(tinyxml2::XMLDocument& document, const char* xml)
{
    EXPECT_EQ(document.Parse(xml), tinyxml2::XML_SUCCESS);
    return document;
}

TEST(AssignmentHistoryImport, ThreeMonthsComeBackAsTheWeeksThatWroteThem)
{
    ServicesTestEnvironment env;
    tinyxml2::XMLDocument history;
    // The writer adds its week element below the document's root, so the root must exist before
    // the first week is written.
    history.InsertEndChild(history.NewElement("AssignmentHistory"));
    std::vector<std::unique_ptr<Week>> originals;
    Schedule target;
    // Thirteen weeks run through the full cycle of 12 layouts and one more. The target weeks have
    // the same layout and dates but no names, so whatever they hold afterwards came from the XML.
    for (int n = 0; n < 13; ++n) {
        originals.push_back(MakeWeek(n, true));
        originals.back()->WriteHistoryXml(history);
        target.Add(MakeWeek(n, false));
    }
    ImportReport report;
    ImportAssignmentHistory(history, target.list, kAll, kAll, NoLibrary(), report);
    EXPECT_FALSE(report.HasErrors());
    EXPECT_EQ(report.ChangedWeeks().size(), 13u);
    for (int n = 0; n < 13; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(target.owned[n]->PublicTalkInfo, originals[n]->PublicTalkInfo);
        EXPECT_EQ(WeekFingerprint(*target.owned[n]), WeekFingerprint(*originals[n]));
    }
}

TEST(AssignmentHistoryImport, TickedRolesOnlyAndTheItemsTheWeekHas)
{
    // Items go to Names by position, one slot further on: T1 to slot 1, T2 to slot 2, L1 to L3 to
    // slots 4 to 6. X would belong to slot 3, which none of the cases below changes.
    tinyxml2::XMLDocument history;
    Parse(history, R"(<AssignmentHistory><W20250106>
        <Chairman>C</Chairman><PrayerOpen/>
        <Items><Item><Name>T1</Name></Item><Item><Name>T2</Name></Item><Item><Name>X</Name></Item>
               <Item><Name>L1</Name></Item><Item><Name>L2</Name></Item><Item><Name>L3</Name></Item></Items>
        </W20250106></AssignmentHistory>)");
    const struct
    {
        const char* name;
        std::vector<int> roles;
        // The week's own item count limits the import: with index 0 just L1 is taken, though the
        // XML brings three living items.
        int livingIndex;
        std::vector<const char16_t*> names;  // Names[0..6] afterwards
        const char16_t* prayer;
    } cases[] = {
        {"treasure 1 alone", {6}, 2, {u"old0", u"T1", u"old2", u"old3", u"old4", u"old5", u"old6"}, u"oldP"},
        {"treasure 2 alone", {7}, 2, {u"old0", u"old1", u"T2", u"old3", u"old4", u"old5", u"old6"}, u"oldP"},
        {"one living item", {10}, 0, {u"old0", u"old1", u"old2", u"old3", u"L1", u"old5", u"old6"}, u"oldP"},
        {"three living items", {10}, 2, {u"old0", u"old1", u"old2", u"old3", u"L1", u"L2", u"L3"}, u"oldP"},
        // An empty element clears its role; the chairman's element is there too.
        {"chairman and prayer", {3, 5}, 0, {u"C", u"old1", u"old2", u"old3", u"old4", u"old5", u"old6"}, u""},
        {"nothing ticked", {}, 0, {u"old0", u"old1", u"old2", u"old3", u"old4", u"old5", u"old6"}, u"oldP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Week week(true);
        week.WeekDate = Day(2025, 1, 6);
        week.LivingItemCountIndex = static_cast<WORD>(c.livingIndex);
        // Each slot starts with a text of its own, so an untouched slot, an overwritten one and
        // one filled from a neighbour can be told apart. The chairman is slot 0, while the opening
        // prayer is kept outside this range.
        for (int k = 0; k < 7; ++k)
            week.Names.SetAt(k, CString(QStringLiteral("old%1").arg(k)));
        week.SetPrayerOpen(CString(u"oldP"));
        std::vector<bool> roles(14, false);
        for (int r : c.roles)
            roles[static_cast<std::size_t>(r)] = true;
        ImportMidweekHistory(roles, history.RootElement()->FirstChildElement(), week);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(week.Names.GetAt(k), CString(c.names[static_cast<std::size_t>(k)])) << k;
        EXPECT_EQ(week.GetPrayerOpen(), CString(c.prayer));
    }
}

TEST(AssignmentHistoryImport, StudentNamesSetTheClassesAndTheirCounsellors)
{
    // The items carry no class; position alone decides it. Item k belongs to class k / 9 and slot
    // k % 9, so S17 is the last slot of the second class.
    auto studentXml = [](int count) {
        QByteArray xml = "<W><AuxCounsellor1>A1</AuxCounsellor1><AuxCounsellor2>A2</AuxCounsellor2><StudentItems>";
        for (int k = 0; k < count; ++k)
            xml += "<Item><Name>S" + QByteArray::number(k) + "</Name></Item>";
        return xml + "</StudentItems></W>";
    };
    const struct
    {
        const char* name;
        // The number of items sets the class flags: 9 turns both extra classes off, 18 keeps the
        // first, 27 keeps both. A counsellor is taken only where the class exists, so with 18
        // items the second one stays "old".
        int count;
        bool studentInfo;
        // Ticking the counsellors has no effect without the student information: the last case has
        // 27 items and both counsellors in the XML, yet names and flags stay as they were.
        bool counsellor;
        bool aux1, aux2;
        const char16_t* counsellor1;
        const char16_t* counsellor2;
        const char16_t* lastClass2Slot;
    } cases[] = {
        {"two classes", 18, true, true, true, false, u"A1", u"old", u"S17"},
        {"three classes", 27, true, true, true, true, u"A1", u"A2", u"S17"},
        {"beyond 27 ignored", 30, true, true, true, true, u"A1", u"A2", u"S17"},
        {"main hall only", 9, true, true, false, false, u"old", u"old", u"old"},
        {"counsellor without student info", 27, false, true, true, true, u"old", u"old", u"old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tinyxml2::XMLDocument document;
        // The byte array is a temporary, which is fine here because tinyxml2 copies the text into
        // its own buffer while parsing.
        Parse(document, studentXml(c.count).constData());
        Week week(true);
        // Both classes start switched on, so the case with 9 items proves that the import switches
        // them off and does not merely leave them alone.
        week.AuxClass1 = week.AuxClass2 = true;
        week.AuxCounsellor1 = week.AuxCounsellor2 = CString(u"old");
        for (int c2 = 0; c2 < 3; ++c2)
            for (int s = 0; s < 9; ++s)
                week.Students[c2].SetAt(s, CString(u"old"));
        std::vector<bool> roles(14, false);
        roles[9] = c.studentInfo;
        roles[4] = c.counsellor;
        ImportMidweekHistory(roles, document.RootElement(), week);
        EXPECT_EQ(week.AuxClass1, c.aux1);
        EXPECT_EQ(week.AuxClass2, c.aux2);
        EXPECT_EQ(week.AuxCounsellor1, CString(c.counsellor1));
        EXPECT_EQ(week.AuxCounsellor2, CString(c.counsellor2));
        EXPECT_EQ(week.Students[1].GetAt(8), CString(c.lastClass2Slot));
    }
}

// A three-class week keeps every student it brought when its history is written and read again.
TEST(AssignmentHistoryImport, ThreeClassWeekKeepsItsStudentsThroughSaveAndReload)
{
    ServicesTestEnvironment env;  // the writer's labels
    // The Bible reading and the first student of each class: six names.
    QByteArray xml = "<W><StudentItems>";
    for (int k = 0; k < 27; ++k) {
        // Names go to items 0, 1, 9, 10, 18 and 19. The items between them are written with an
        // empty name, as leaving them out would pull S9 forward into the first class.
        const bool named = k % 9 == 0 || k % 9 == 1;
        xml += "<Item><Name>" + (named ? "S" + QByteArray::number(k) : QByteArray()) + "</Name></Item>";
    }
    xml += "</StudentItems></W>";
    tinyxml2::XMLDocument imported;
    Parse(imported, xml.constData());
    std::vector<bool> roles(14, false);
    roles[9] = true;
    Week week(true);
    week.WeekDate = Day(2025, 1, 6);
    ImportMidweekHistory(roles, imported.RootElement(), week);

    tinyxml2::XMLDocument saved;
    saved.InsertEndChild(saved.NewElement("AssignmentHistory"));
    week.WriteHistoryXml(saved);
    Week reloaded(true);
    reloaded.WeekDate = week.WeekDate;
    // The week element is the first child of the root, the one the writer has just added.
    ImportMidweekHistory(roles, saved.RootElement()->FirstChildElement(), reloaded);
    // The imported and the reloaded week are checked separately, so a failure tells whether the
    // first import or the writing and rereading lost a student. Class 2, slot 1 expects S19.
    for (int c = 0; c < 3; ++c) {
        for (int slot : {0, 1}) {
            const CString expected = CString(QStringLiteral("S%1").arg(9 * c + slot));
            EXPECT_EQ(week.Students[c].GetAt(slot), expected) << "class " << c << " slot " << slot;
            EXPECT_EQ(reloaded.Students[c].GetAt(slot), expected) << "class " << c << " slot " << slot;
        }
    }
    EXPECT_TRUE(reloaded.AuxClass1 && reloaded.AuxClass2);
}

TEST(AssignmentHistoryImport, WeekendTalksAndAwayTalks)
{
    tinyxml2::XMLDocument document;
    Parse(document, R"(<W><PublicTalkInfo>
        <PublicTalkSpeaker>Sam</PublicTalkSpeaker><PublicTalkTheme></PublicTalkTheme>
        <AwayTalks>
          <AwayTalk><Speaker>A</Speaker><Congregation>Known</Congregation><TalkNumber>007</TalkNumber>
                    <MeetingDate>2025-02-02</MeetingDate></AwayTalk>
          <AwayTalk><Speaker>B</Speaker><Congregation>Unknown</Congregation><TalkNumber>000</TalkNumber>
                    <MeetingTime></MeetingTime></AwayTalk>
        </AwayTalks></PublicTalkInfo></W>)");
    ImportServices services;
    // The two away talks differ on purpose. "Known" has no time element, so its time comes from
    // the meetingTime service; the other talk has an empty time element, which counts as a time
    // given, so the service's 13:00 is not used.
    services.congregationExists = [](const CString& name) { return name == CString(u"Known"); };
    services.meetingTime = [](const CString&, const COleDateTime&, COleDateTime& time) {
        time = COleDateTime(1899, 12, 30, 13, 0, 0);
        return true;
    };
    Week week(true);
    // Old values are set first so that a field the import empties can be told from one it leaves
    // alone; on a fresh week both could look the same.
    week.PublicTalkInfo.PublicTalkCongregation = CString(u"Old congregation");
    week.PublicTalkInfo.PublicTalkNumber = 55;
    week.PublicTalkInfo.Interpreter = CString(u"kept");
    ImportWeekendHistory(kAll, document.RootElement(), week, services);
    const PublicTalkInfo& talk = week.PublicTalkInfo;
    EXPECT_EQ(talk.PublicTalkSpeaker, CString(u"Sam"));
    EXPECT_TRUE(talk.PublicTalkCongregation.IsEmpty());  // emptied, no element
    EXPECT_EQ(talk.PublicTalkNumber, 0);                  // missing number
    EXPECT_EQ(talk.Interpreter, CString(u"kept"));        // no element: kept
    ASSERT_EQ(talk.AwayTalks.size(), 2u);
    // Leading zeros are dropped from a talk number, "007" becoming "7", and "000" ends up as no
    // number at all.
    EXPECT_EQ(talk.AwayTalks[0].TalkNumber, CString(u"7"));
    EXPECT_EQ(talk.AwayTalks[0].MeetingDate, Day(2025, 2, 2));
    EXPECT_EQ(talk.AwayTalks[0].MeetingTime, COleDateTime(1899, 12, 30, 13, 0, 0));  // the congregation's
    EXPECT_TRUE(talk.AwayTalks[1].TalkNumber.IsEmpty());
    EXPECT_EQ(talk.AwayTalks[1].MeetingDate.m_dt, 0.0);  // no date element: day zero, valid
    EXPECT_TRUE(IsValidDate(talk.AwayTalks[1].MeetingDate));
    EXPECT_FALSE(IsValidDate(talk.AwayTalks[1].MeetingTime));  // an empty time stored invalid
    // The stored number is 0.0 just as for a valid day zero, so only the validity status tells an
    // empty time from a real one.
    EXPECT_EQ(talk.AwayTalks[1].MeetingTime.m_dt, 0.0);

    // Neither form of away talks: the list is emptied; the older form adds only named speakers.
    tinyxml2::XMLDocument older;
    Parse(older, R"(<W><PublicTalkInfo><AwaySpeaker2>Z</AwaySpeaker2>
        <AwaySpeaker2TalkNumber>12</AwaySpeaker2TalkNumber></PublicTalkInfo></W>)");
    ImportWeekendHistory(kAll, older.RootElement(), week, services);
    // One entry, not three: the two talks read before are replaced rather than added to, and the
    // speakers this XML does not name add nothing.
    ASSERT_EQ(week.PublicTalkInfo.AwayTalks.size(), 1u);
    EXPECT_EQ(week.PublicTalkInfo.AwayTalks[0].Speaker, CString(u"Z"));
    // COleDateTime counts in days, so 10.0 / 24.0 is ten o'clock, the time a talk in this older
    // form gets when the XML has none.
    EXPECT_EQ(week.PublicTalkInfo.AwayTalks[0].MeetingTime, COleDateTime(10.0 / 24.0));
    tinyxml2::XMLDocument none;
    Parse(none, "<W><PublicTalkInfo><Misc>m</Misc></PublicTalkInfo></W>");
    ImportWeekendHistory(kAll, none.RootElement(), week, services);
    EXPECT_TRUE(week.PublicTalkInfo.AwayTalks.empty());
}

TEST(AssignmentHistoryImport, AWeekendValueThatDoesNotReadLeavesItsWeekAsItWas)
{
    // info is placed inside the first week's PublicTalkInfo, and value is the piece of it that the
    // log must quote.
    struct Case
    {
        const char* info;
        const char* value;
    };
    // Numbers must be read to their last character, so "12a" is refused and not cut to 12, and a
    // negative number is refused too. "2025-02-30" has the right shape but names no day.
    const Case cases[] = {
        {"<PublicTalkNumber>12a</PublicTalkNumber>", "12a"},
        {"<PublicTalkNumber>x</PublicTalkNumber>", "x"},
        {"<PublicTalkNumber>-3</PublicTalkNumber>", "-3"},
        {"<AwayTalks><AwayTalk><Speaker>A</Speaker><MeetingDate>2025-02-30</MeetingDate></AwayTalk></AwayTalks>",
         "2025-02-30"},
        {"<AwayTalks><AwayTalk><Speaker>A</Speaker><MeetingDate>someday</MeetingDate></AwayTalk></AwayTalks>",
         "someday"},
        {"<AwayTalks><AwayTalk><Speaker>A</Speaker><MeetingTime>not a time</MeetingTime></AwayTalk></AwayTalks>",
         "not a time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        // The bad week also brings a good chairman, and a second week is sound throughout.
        // Together they show that a refusal covers the whole of one week, midweek part included,
        // and does not reach the next.
        const std::string xml = std::string("<AssignmentHistory><W20250106><Chairman>New</Chairman><PublicTalkInfo>") +
                                c.info + "</PublicTalkInfo></W20250106><W20250113><Chairman>New</Chairman>"
                                "<PublicTalkInfo><PublicTalkNumber>21</PublicTalkNumber></PublicTalkInfo></W20250113>"
                                "</AssignmentHistory>";
        tinyxml2::XMLDocument history;
        Parse(history, xml.c_str());
        Schedule schedule;
        for (int n = 0; n < 2; ++n)
            schedule.Add(MakeWeek(n, true));
        ImportReport report;
        ImportAssignmentHistory(history, schedule.list, kAll, kAll, NoLibrary(), report);
        EXPECT_EQ(report.ChangedWeeks(), std::set<int>{1}) << "the other week is read";
        // The chairman in the XML reads well, but must not have been stored before the bad weekend
        // value was found.
        EXPECT_EQ(schedule.owned[0]->GetChairman(), Name("Chairman", 0));
        EXPECT_EQ(schedule.owned[0]->PublicTalkInfo.PublicTalkNumber, 10);
        EXPECT_EQ(schedule.owned[1]->PublicTalkInfo.PublicTalkNumber, 21);
        const QString log = report.GetLog().ToQString();
        EXPECT_TRUE(log.contains(QStringLiteral("W20250106"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.value)))) << log.toStdString();
    }
}

TEST(AssignmentHistoryImport, WeeksWithoutTheirElementOrUntickedStayAsTheyWere)
{
    tinyxml2::XMLDocument history;
    Parse(history, "<AssignmentHistory><W20250106/><W20250113><Chairman>New</Chairman></W20250113>"
                   "<W20250120><Chairman>New</Chairman></W20250120></AssignmentHistory>");
    Schedule schedule;
    // Week 0 has an empty element, week 1 a full one, week 2 a full one but no tick, and week 3,
    // 27 January, has no element at all.
    for (int n = 0; n < 4; ++n) {
        auto week = MakeWeek(n, true);
        schedule.Add(std::move(week), n != 2);
    }
    // Added to the list directly because there is no week to own. The tick goes in as well, to
    // keep both vectors the same length and to make sure the importer meets the null pointer.
    schedule.list.weeks.push_back(nullptr);  // a list entry without a record
    schedule.list.ticks.push_back(true);
    ImportReport report;
    ImportAssignmentHistory(history, schedule.list, kAll, kAll, NoLibrary(), report);
    // An empty element does not count as a change, even though all roles are ticked for that week.
    EXPECT_EQ(report.ChangedWeeks(), std::set<int>{1});
    EXPECT_EQ(schedule.owned[1]->GetChairman(), CString(u"New"));
    EXPECT_EQ(schedule.owned[2]->GetChairman(), Name("Chairman", 2));  // not ticked
    EXPECT_EQ(schedule.owned[0]->GetChairman(), Name("Chairman", 0));  // empty element
}

TEST(PathSelection, StepsAndAttributePredicates)
{
    tinyxml2::XMLDocument document;
    Parse(document, R"(<W><Teaching><Name Class="1">b</Name><Name Class="0">a</Name><Name>c</Name></Teaching>
        <Teaching><Name Class="1">d</Name></Teaching></W>)");
    // Joining the texts in the order returned checks order and selection at once: "bacd" is
    // document order across both Teaching parents, not sorted.
    auto texts = [&](const char16_t* path) {
        CString joined;
        for (const tinyxml2::XMLElement* e : SelectElements(document.RootElement(), CString(path)))
            joined += CString::FromUtf8(e->GetText());
        return joined;
    };
    EXPECT_EQ(texts(u"Teaching/Name"), CString(u"bacd"));
    // The predicate applies under both parents, so b and d match. The name without a Class
    // attribute does not.
    EXPECT_EQ(texts(u"Teaching/Name[@Class='1']"), CString(u"bd"));
    EXPECT_EQ(texts(u"Teaching/Name[@Class='2']"), CString());
    EXPECT_EQ(texts(u"Teaching/Name[@Class='1'"), CString());  // malformed: nothing
    EXPECT_TRUE(SelectElements(nullptr, CString(u"Teaching")).empty());
}

// --- Duty assignment history ---------------------------------------------------------------------------

const char* kDutyHistory = R"(<DutyAssignmentHistory><DutyAssignments>
  <DutyAssignmentEntry Week="W20250106" Template="1" Mode="Midweek">
    <Assignment Index="1" IndexType="Fixed">Other template</Assignment></DutyAssignmentEntry>
  <DutyAssignmentEntry Week="W20250106" Template="0" Mode="Midweek">
    <Assignment Index="1" IndexType="Fixed">Sound A</Assignment>
    <Assignment Index="3" IndexType="Custom">Custom C</Assignment>
    <Assignment Index="3" IndexType="custom">lower case</Assignment>
    <Assignment Index="5" IndexType="Fixed"/></DutyAssignmentEntry>
  <DutyAssignmentEntry Week="W20250106" Template="0" Mode="Midweek">
    <Assignment Index="1" IndexType="Fixed">Second midweek</Assignment></DutyAssignmentEntry>
  <DutyAssignmentEntry Week="W20250113" Template="0" Mode="Weekly">
    <Assignment Index="1" IndexType="Fixed">Weekly A</Assignment></DutyAssignmentEntry>
  <DutyAssignmentEntry Week="W20250120" Template="0" Mode="Event" Date="2025-1-26">
    <Assignment Index="1" IndexType="Fixed">Sunday event</Assignment></DutyAssignmentEntry>
  <DutyAssignmentEntry Week="W20250127" Template="0" Mode="Event" Date="2025-01-30">
    <Assignment Index="1" IndexType="Fixed">Thursday event</Assignment></DutyAssignmentEntry>
</DutyAssignments></DutyAssignmentHistory>)";

TEST(DutyHistoryImport, EachMeetingTakesTheFirstEntryOfItsWeek)
{
    tinyxml2::XMLDocument history;
    Parse(history, kDutyHistory);
    // A link joins an item of the week to an Index and an IndexType in the entry: {0, 1,
    // IndexTypeFixed} puts Index 1 of type Fixed into the host. The type is part of the match, so
    // equal numbers under another type stay apart.
    const std::vector<AssignmentLink> midweek{{0, 1, IndexTypeFixed}, {3, 3, IndexTypeCustom}, {7, 5, IndexTypeFixed},
                                              {5, 9, IndexTypeFixed}};
    const std::vector<AssignmentLink> weekend{{0, 1, IndexTypeFixed}};
    const struct
    {
        const char* name;
        // Value 1 is the weekly mode, in which one entry serves both meetings. With 0 the weekly
        // entry, which has no Date, fills neither.
        int reportMode;
        std::size_t week;
        const char16_t* host;
        const char16_t* weekendHost;
    } cases[] = {
        {"first midweek entry of the template", 0, 0, u"Sound A", u"old"},
        {"weekly entry fills both in weekly mode", 1, 1, u"Weekly A", u"Weekly A"},
        {"weekly entry needs its date otherwise", 0, 1, u"old", u"old"},
        {"event on the Sunday", 0, 2, u"old", u"Sunday event"},
        {"event on the Thursday", 0, 3, u"Thursday event", u"old"},
    };
    for (const auto& c : cases) {
        // Among the entries for the first week, the one for template 1 comes first in the file and
        // is passed over, and "Second midweek" loses to the earlier match, which leaves "Sound A".
        SCOPED_TRACE(c.name);
        Schedule schedule;
        for (int n = 0; n < 4; ++n) {
            auto week = MakeWeek(n, false);
            week->VideoConferenceHost = week->PublicTalkInfo.VideoConferenceHost = CString(u"old");
            week->SetChairman(CString(u"old chairman"));
            week->SetPrayerClose(CString(u"old prayer"));
            week->SetCBSConductorName(CString(u"old conductor"));
            // Weeks 2 and 3 get the day their Event entry names. The day of the week picks the
            // meeting: Sunday the 26th fills the weekend host, Thursday the 30th the midweek host.
            // The first date is written 2025-1-26, so a month without its leading zero is read as
            // well.
            week->SpecialEventDate = n == 2 ? Day(2025, 1, 26) : (n == 3 ? Day(2025, 1, 30) : COleDateTime());
            // Only the week under test is ticked, so the report can hold one changed week at most.
            schedule.Add(std::move(week), static_cast<std::size_t>(n) == c.week);
        }
        ImportServices services;
        services.reportMode = c.reportMode;
        ImportReport report;
        ImportDutyHistory(history, schedule.list, midweek, weekend, services, report);
        const Week& week = *schedule.owned[c.week];
        EXPECT_EQ(week.VideoConferenceHost, CString(c.host));
        EXPECT_EQ(week.PublicTalkInfo.VideoConferenceHost, CString(c.weekendHost));
        if (c.week == 0) {
            EXPECT_EQ(week.GetChairman(), CString(u"Custom C"));  // "custom" does not match "Custom"
            EXPECT_TRUE(week.GetPrayerClose().IsEmpty());          // an Assignment without text clears
            EXPECT_EQ(week.Names.GetAt(8), CString(u"old conductor"));  // column not in the entry
        }
        // A week counts as changed when either host differs from "old". In the case where the
        // weekly entry does not apply both stay "old", and the report must be empty.
        EXPECT_EQ(report.ChangedWeeks().size(), CString(c.host) != CString(u"old") ||
                                                        CString(c.weekendHost) != CString(u"old")
                                                    ? 1u
                                                    : 0u);
    }
}

TEST(DutyHistoryImport, ANumberOrDayThatDoesNotReadLeavesItsWeekAsItWas)
{
    struct Case
    {
        // The week's first entry is sound and would fill the host by itself. The unreadable value
        // sits in the second entry, which shows that one bad entry holds back the whole week.
        const char* entry;  // the attributes of the week's second entry
        const char* assignment;
        const char* value;
    };
    // In the second case the template "0 " has a trailing space and still reads as 0, for the
    // value the log must quote is the index "one". A trailing letter after a date is refused.
    const Case cases[] = {
        {"Template=\"x\" Mode=\"Midweek\"", "Index=\"1\"", "x"},
        {"Template=\"0 \" Mode=\"Midweek\"", "Index=\"one\"", "one"},
        {"Template=\"0\" Mode=\"Event\" Date=\"2025-01-30x\"", "Index=\"1\"", "2025-01-30x"},
        {"Template=\"0\" Mode=\"Event\" Date=\"2025-02-30\"", "Index=\"1\"", "2025-02-30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string xml =
            std::string("<DutyAssignmentHistory><DutyAssignments>"
                        "<DutyAssignmentEntry Week=\"W20250106\" Template=\"0\" Mode=\"Midweek\">"
                        "<Assignment Index=\"1\" IndexType=\"Fixed\">New</Assignment></DutyAssignmentEntry>"
                        "<DutyAssignmentEntry Week=\"W20250106\" ") +
            c.entry + "><Assignment " + c.assignment + " IndexType=\"Fixed\">Bad</Assignment></DutyAssignmentEntry>"
            "<DutyAssignmentEntry Week=\"W20250113\" Template=\"0\" Mode=\"Midweek\">"
            "<Assignment Index=\"1\" IndexType=\"Fixed\">New</Assignment></DutyAssignmentEntry>"
            "</DutyAssignments></DutyAssignmentHistory>";
        tinyxml2::XMLDocument history;
        Parse(history, xml.c_str());
        Schedule schedule;
        for (int n = 0; n < 2; ++n) {
            auto week = MakeWeek(n, false);
            // Both weeks start with the same host, so "old" and "New" afterwards tell directly
            // which of them was written.
            week->VideoConferenceHost = CString(u"old");
            schedule.Add(std::move(week));
        }
        ImportReport report;
        // The weekend list is empty, so a changed host can come from the midweek link alone.
        ImportDutyHistory(history, schedule.list, {{0, 1, IndexTypeFixed}}, {}, ImportServices(), report);
        EXPECT_EQ(schedule.owned[0]->VideoConferenceHost, CString(u"old"));
        EXPECT_EQ(schedule.owned[1]->VideoConferenceHost, CString(u"New")) << "the other week is read";
        const QString log = report.GetLog().ToQString();
        EXPECT_TRUE(log.contains(QStringLiteral("W20250106"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.value)))) << log.toStdString();
    }
}

}  // namespace history_import_test
