// The assignment history file: writing the schedule's weeks, reading the past ones back, the purge,
// the upgrade of old files, and a damaged file that must survive.
#include "midweek/reports/core/AssignmentHistoryStore.h"
#include "midweek/reports/core/StudentHistory.h"
#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"
#include "services/XmlFile.h"
#include "tests/midweek/reports/core/ReportTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QFile>

#include <cstring>

namespace history_store_test {

using namespace report_test;

// Member order matters. The clock and environment exist before anything that uses them, path is
// built from env.Root(), and messages is declared before the handler that appends to it. The
// handler captures this, so the fixture must stay where it was built and not be copied or moved.
struct HistoryFixture
{
    ServicesTestEnvironment env;
    // Noon on 2025-03-03 fixes the purge arithmetic: 30 days back is 2025-02-01 and 730 days back
    // is 2023-03-04. The time stamp expected in a second damaged copy's name comes from it too.
    ScopedFixedClock clock{COleDateTime(2025, 3, 3, 12, 0, 0)};
    CScopedXmlBoolSerialization digits{"1", "0"};
    QStringList messages;
    // Message boxes are collected as text and answered with IDOK, so a test can count them and no
    // dialog waits for a click.
    MessageBoxHandler previous = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
        messages << text;
        return IDOK;
    });
    CString path = CString(env.Root() + QStringLiteral("/AssignHistory.XML"));
    // Owns the weeks that Weeks() hands out as raw pointers. Because the vector holds unique_ptrs,
    // its growth does not move the entries, and earlier pointers stay valid as long as the fixture
    // does.
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> records;

    ~HistoryFixture() { AfxSetMessageBoxHandler(previous); }

    void WriteFile(const char* xml) { ServicesTestEnvironment::WriteBytes(path.ToQString(), QByteArray(xml)); }
    QByteArray File() const { return ServicesTestEnvironment::ReadBytes(path.ToQString()); }

    // Each call starts again at MakeWeek(0) but appends to records, so records[i] is weeks[i] only
    // for the first call on a fixture. Tests that edit f.records[i] after taking the pointers rely
    // on both naming the same object.
    std::vector<const CChristianLifeMinistryEntry*> Weeks(int count)
    {
        std::vector<const CChristianLifeMinistryEntry*> weeks;
        for (int i = 0; i < count; ++i)
        {
            records.push_back(MakeWeek(i));
            weeks.push_back(records.back().get());
        }
        return weeks;
    }

    // firstMonday is the cutoff between past weeks and the open schedule: weeks on or after it are
    // not put in the map. The meeting times sit on 1899-12-30, day zero of COleDateTime, so they
    // carry only a time of day.
    AssignmentHistoryLoadContext Context(const COleDateTime& firstMonday)
    {
        AssignmentHistoryLoadContext context;
        context.firstWeekMonday = firstMonday;
        context.midweekMeetingTime = COleDateTime(1899, 12, 30, 19, 0, 0);
        context.weekendMeetingTime = COleDateTime(1899, 12, 30, 10, 0, 0);
        return context;
    }
};

// The purge date lies two days before the fixed clock, so loading this file has no reason to write
// it. The XML comment is there to show that a save edits the existing document instead of building
// a new one.
constexpr const char* kCurrentEmpty =
    R"(<?xml version="1.0" encoding="UTF-8"?><!-- kept --><AssignmentHistory Version="25010000" DateLastPurged="2025-03-01"/>)";

TEST(AssignmentHistoryStore, SavedWeeksLoadBackAsPastWeeks)
{
    HistoryFixture f;
    f.WriteFile(kCurrentEmpty);
    const auto weeks = f.Weeks(3);
    ASSERT_TRUE(SaveAssignmentHistory(f.path, weeks, false));
    ASSERT_TRUE(SaveAssignmentHistory(f.path, weeks, false)) << "a second save refills the same weeks";
    EXPECT_TRUE(f.File().contains("<!-- kept -->"));
    // Closing tags start with "</W", so this counts opening tags only: three weeks after two saves
    // means that the second save added no duplicates.
    EXPECT_EQ(f.File().count("<W2025"), 3);

    AssignmentHistoryMap map;
    std::vector<std::pair<int, COleDateTime>> weekendRoles;
    // The cutoff equals the third week's own Monday, which tests the boundary: 6 and 13 January
    // are past, 20 January is not.
    AssignmentHistoryLoadContext context = f.Context(COleDateTime(2025, 1, 20, 0, 0, 0));
    context.addWeekendRoleHistory = [&](const tinyxml2::XMLElement*, int role, const COleDateTime& date) {
        weekendRoles.emplace_back(role, date);
    };
    const QByteArray before = f.File();
    ASSERT_TRUE(LoadAssignmentHistory(map, f.path, context));
    EXPECT_EQ(f.File(), before) << "no purge was due: nothing is written";
    // Weeks on or after the first Monday of the open schedule stay in the file but not in the map.
    ASSERT_EQ(map.size(), 2u);
    // Map keys are the element name without its leading W, so W20250106 is found under 20250106.
    const AssignmentHistoryInfo& first = *map.at(CString(u"20250106"));
    EXPECT_EQ(first.Date, COleDateTime(2025, 1, 6, 0, 0, 0));
    EXPECT_EQ(first.Chairman, CString(u"Chair"));
    EXPECT_EQ(first.StudentNames.GetAt(1), CString(u"S1"));
    // Nine is one Bible reading plus four items with a student and an assistant each. Place 0 is
    // the reading, which is why S1 is at index 1.
    EXPECT_EQ(first.StudentNames.GetSize(), 9) << "the main hall only";
    ASSERT_EQ(weekendRoles.size(), 26u);
    EXPECT_EQ(weekendRoles[0].first, 1);
    EXPECT_EQ(weekendRoles[3].first, 0);

    // A referenced schedule writes only its own weeks.
    f.WriteFile(kCurrentEmpty);
    // The file was reset first, as the three weeks saved earlier would still be counted. With the
    // last argument true, only the entry marked Referenced is written; weeks 0 and 2 are passed
    // over although they are in the list.
    f.records[1]->Referenced = true;
    ASSERT_TRUE(SaveAssignmentHistory(f.path, weeks, true));
    EXPECT_EQ(f.File().count("<W2025"), 1);
    EXPECT_TRUE(f.File().contains("<W20250113"));
}

TEST(AssignmentHistoryStore, ADamagedFileIsReportedKeptAsideAndNeverReplaced)
{
    HistoryFixture f;
    const char* damaged = "<AssignmentHistory Version=\"25010000\"><W20250106><Chairman>Half";
    f.WriteFile(damaged);
    AssignmentHistoryMap map;
    // A leftover entry shows that a failed load still empties the map, so a caller cannot mistake
    // old data for the file's contents.
    map[CString(u"x")] = std::make_unique<AssignmentHistoryInfo>();
    EXPECT_FALSE(LoadAssignmentHistory(map, f.path, f.Context(COleDateTime(2025, 3, 3, 0, 0, 0))));
    EXPECT_TRUE(map.empty());
    ASSERT_EQ(f.messages.size(), 1);
    EXPECT_TRUE(f.messages[0].contains(f.path.ToQString()));
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(GetDamagedHistoryCopyPath(f.path).ToQString()), QByteArray(damaged));

    // A save has to read the existing file before it can add weeks to it. When that fails it must
    // return false and leave the bytes alone, or the half that can still be recovered by hand
    // would be lost.
    EXPECT_FALSE(SaveAssignmentHistory(f.path, f.Weeks(1), false));
    EXPECT_EQ(f.File(), QByteArray(damaged));
    // Loading the same damage again keeps one copy.
    LoadAssignmentHistory(map, f.path, f.Context(COleDateTime(2025, 3, 3, 0, 0, 0)));
    // This is the name a second copy would get, with the suffix taken from the fixed clock. The
    // check means something only while the clock stands at 2025-03-03 12:00:00.
    EXPECT_FALSE(QFile::exists(GetDamagedHistoryCopyPath(f.path).ToQString() + QStringLiteral("-20250303120000")));

    // A missing file is reported and not created.
    QFile::remove(f.path.ToQString());
    // Saving needs a file that is already there, which is why the other tests write an empty
    // history before their first save.
    EXPECT_FALSE(SaveAssignmentHistory(f.path, f.Weeks(1), false));
    EXPECT_FALSE(QFile::exists(f.path.ToQString()));
}

TEST(AssignmentHistoryStore, PurgeRemovesOldWeeksAndLeavesStrangeElements)
{
    HistoryFixture f;
    // No "Version": purged on the first load. Weeks older than 730 days go; W20231301 is no date
    // and "Notes" no week: both stay.
    f.WriteFile(R"(<AssignmentHistory><W20220105><Chairman>Old</Chairman></W20220105><W20231301><x/></W20231301>)"
                R"(<Notes>n</Notes><W20240108 MidweekMeeting="0"><Chairman>Weekend only</Chairman></W20240108>)"
                R"(<W20240115/></AssignmentHistory>)");
    AssignmentHistoryMap map;
    // The cutoff is later than every week in the file, so the empty map comes from the weeks'
    // contents and not from their dates: W20240108 has its midweek flag off and W20240115 has
    // nothing in it.
    ASSERT_TRUE(LoadAssignmentHistory(map, f.path, f.Context(COleDateTime(2025, 1, 6, 0, 0, 0))));
    EXPECT_TRUE(map.empty()) << "no midweek data in the remaining weeks";
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(f.File().constData()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = document.RootElement();
    // The file had neither attribute. The load that purges it also stamps the version and today's
    // date, so the next purge is counted from here.
    EXPECT_EQ(root->IntAttribute("Version"), 25010000);
    EXPECT_STREQ(root->Attribute("DateLastPurged"), "2025-03-03");
    std::vector<std::string> names;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        names.push_back(e->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"W20231301", "Notes", "W20240108", "W20240115"}));

    // Purged 29 days ago: not due; 30 days ago: due.
    for (const auto& [purged, due] : {std::pair<const char*, bool>{"2025-02-02", false}, {"2025-02-01", true}})
    {
        // Both rounds hold the same week, far older than 730 days, and differ only in the last
        // purge date. From 2025-02-02 to the fixed day is 29 days, so the old week stays; from
        // 2025-02-01 it is 30, so it goes.
        f.WriteFile((std::string(R"(<AssignmentHistory Version="25010000" DateLastPurged=")") + purged +
                     R"("><W20220105><Chairman>Old</Chairman></W20220105></AssignmentHistory>)")
                        .c_str());
        LoadAssignmentHistory(map, f.path, f.Context(COleDateTime(2025, 1, 6, 0, 0, 0)));
        EXPECT_EQ(!f.File().contains("W20220105"), due) << purged;
    }
}

// One unreadable week is named and left out; the weeks after it are read and a due purge is done.
TEST(AssignmentHistoryStore, AnUnreadableWeekIsNamedAndSkipped)
{
    HistoryFixture f;
    // The last purge was 61 days before the fixed clock, so one is due at the load. This also
    // needs the save below to leave DateLastPurged as it is, or the load would find nothing to do.
    f.WriteFile(R"(<?xml version="1.0" encoding="UTF-8"?><AssignmentHistory Version="25010000" DateLastPurged="2025-01-01"/>)");
    const auto weeks = f.Weeks(3);
    ASSERT_TRUE(SaveAssignmentHistory(f.path, weeks, false));
    QByteArray file = f.File();
    // The second week loses its "Items"; a week too old to keep is due for the purge.
    const int second = file.indexOf("<W20250113");
    const int items = file.indexOf("<Items", second);
    // The 8 is the length of "</Items>", so the closing tag is cut out along with the element and
    // the file stays well-formed XML. Only the week's content is wrong, not the document.
    const int end = file.indexOf("</Items>", items) + 8;
    file.remove(items, end - items);
    // The old week is put in as the last child, behind the damaged one, so the purge has to get
    // past the week that could not be read.
    file.replace("</AssignmentHistory>", "<W20220103><Chairman>Old</Chairman></W20220103></AssignmentHistory>");
    ServicesTestEnvironment::WriteBytes(f.path.ToQString(), file);

    AssignmentHistoryMap map;
    // One bad week is not a failed load: the result is true and the user learns of the gap from
    // the message alone.
    EXPECT_TRUE(LoadAssignmentHistory(map, f.path, f.Context(COleDateTime(2025, 3, 3, 0, 0, 0))));
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.count(CString(u"20250106")), 1u);
    EXPECT_EQ(map.count(CString(u"20250120")), 1u) << "the week after the damaged one is read";
    ASSERT_EQ(f.messages.size(), 1);
    EXPECT_TRUE(f.messages[0].contains(QStringLiteral("Items"))) << f.messages[0].toStdString();
    // The expected date is formatted by the same call and flag instead of being spelled out, so
    // the check does not depend on the regional date format.
    EXPECT_TRUE(f.messages[0].contains(COleDateTime(2025, 1, 13, 0, 0, 0).Format(VAR_DATEVALUEONLY).ToQString()))
        << f.messages[0].toStdString();
    EXPECT_FALSE(f.File().contains("W20220103")) << "the purge was done";
    EXPECT_TRUE(f.File().contains("<W20250113")) << "the damaged week stays in the file";
}

// A meeting flag that does not read is not guessed: the week is named with its value and left out,
// the others are read, and the file keeps it as it stands.
TEST(AssignmentHistoryStore, AMeetingFlagThatDoesNotReadLeavesItsWeekOut)
{
    // Near misses count as unreadable too: a trailing space after False, and a hexadecimal one.
    const char* const cases[] = {"MidweekMeeting=\"no\"", "MidweekMeeting=\"False \"", "WeekendMeeting=\"yes\"",
                                 "WeekendMeeting=\"0x1\""};
    for (const char* attribute : cases) {
        SCOPED_TRACE(attribute);
        HistoryFixture f;
        f.WriteFile(R"(<?xml version="1.0" encoding="UTF-8"?><AssignmentHistory Version="25010000" DateLastPurged="2025-03-01"/>)");
        ASSERT_TRUE(SaveAssignmentHistory(f.path, f.Weeks(2), false));
        QByteArray file = f.File();
        const int second = file.indexOf("<W20250113");
        ASSERT_GE(second, 0);
        const int attributes = file.indexOf("MidweekMeeting", second);
        const int close = file.indexOf('>', second);
        // Everything from MidweekMeeting to the end of the opening tag gives way to the single
        // attribute under test. In the WeekendMeeting cases the midweek flag is therefore absent,
        // and the message can only be about the weekend value.
        file.replace(attributes, close - attributes, QByteArray(attribute));
        ServicesTestEnvironment::WriteBytes(f.path.ToQString(), file);

        AssignmentHistoryMap map;
        EXPECT_TRUE(LoadAssignmentHistory(map, f.path, f.Context(COleDateTime(2025, 3, 3, 0, 0, 0))));
        EXPECT_EQ(map.size(), 1u);
        EXPECT_EQ(map.count(CString(u"20250106")), 1u);
        ASSERT_EQ(f.messages.size(), 1);
        const std::string message = f.messages[0].toStdString();
        EXPECT_TRUE(f.messages[0].contains(f.path.ToQString())) << message;
        EXPECT_TRUE(f.messages[0].contains(QStringLiteral("<W20250113>"))) << message;
        // Splitting MidweekMeeting="no" at the quotes gives the name with its equals sign, then
        // no, then an empty piece, so index 1 is the bare value. The space in "False " survives
        // and must appear in the message.
        const QByteArray value = QByteArray(attribute).split('"')[1];
        EXPECT_TRUE(f.messages[0].contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(value)))) << message;
        // No purge is due, so the load has no reason to write, and the unreadable flag stays in
        // the file exactly as it was.
        EXPECT_EQ(f.File(), file);
    }
}

TEST(AssignmentHistoryStore, AWeekNumberThatDoesNotReadLeavesItsWeekOut)
{
    struct Case
    {
        const char* find;  // up to its closing quote when it ends with one
        const char* replacement;
        const char* value;
    };
    // A number must be readable as a whole: "12a" and "6 items" are refused although they begin
    // with digits. The space before Counsel keeps the search from matching inside NextCounsel. The
    // third case gives Counsel a good value, so that only NextCounsel is at fault.
    const Case cases[] = {
        {" Counsel=\"", " Counsel=\"x\"", "x"},
        {" Counsel=\"", " Counsel=\"12a\"", "12a"},
        {" Counsel=\"", " NextCounsel=\"+\" Counsel=\"0\"", "+"},
        {" ItemCount=\"", " ItemCount=\"6 items\"", "6 items"},
        {"<Teaching2/>", "<Teaching2><Name Class=\"first\">n</Name></Teaching2>", "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replacement);
        HistoryFixture f;
        f.WriteFile(kCurrentEmpty);
        ASSERT_TRUE(SaveAssignmentHistory(f.path, f.Weeks(2), false));
        QByteArray file = f.File();
        const int second = file.indexOf("<W20250113");
        const int at = file.indexOf(c.find, second);
        ASSERT_GE(second, 0);
        // Stops the test if the text was not found, since indexOf then gives -1 and the edit would
        // land in the wrong place. The search starts at the second of two weeks, so a match cannot
        // belong to the first.
        ASSERT_GT(at, second);
        const int findSize = static_cast<int>(std::strlen(c.find));
        // A search text ending in a quote also takes the old value and its closing quote. For
        // Counsel="5" with its leading space, findSize is 10, the next quote is found after the 5,
        // and the +1 includes it. "<Teaching2/>" has no value to skip, so just its 12 characters
        // are replaced.
        const int end = c.find[findSize - 1] == '"' ? file.indexOf('"', at + findSize) + 1 : at + findSize;
        file.replace(at, end - at, QByteArray(c.replacement));
        ServicesTestEnvironment::WriteBytes(f.path.ToQString(), file);

        AssignmentHistoryMap map;
        EXPECT_TRUE(LoadAssignmentHistory(map, f.path, f.Context(COleDateTime(2025, 3, 3, 0, 0, 0))));
        EXPECT_EQ(map.size(), 1u);
        EXPECT_EQ(map.count(CString(u"20250106")), 1u);
        ASSERT_EQ(f.messages.size(), 1);
        const std::string message = f.messages[0].toStdString();
        EXPECT_TRUE(f.messages[0].contains(f.path.ToQString())) << message;
        EXPECT_TRUE(f.messages[0].contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.value)))) << message;
        EXPECT_EQ(f.File(), file);
    }
}

TEST(AssignmentHistoryStore, UpgradesOfOldFiles)
{
    HistoryFixture f;
    auto place = [](const char* type) {
        return std::string("<Item><Name>n</Name><Type>") + type + "</Type><Description>d</Description></Item>";
    };
    std::string items;
    // Builds twelve places in one week: a first return visit at 0 and 3, a second one at 10, and
    // Talk elsewhere. Place 0 has the same type as place 3, so any difference after the upgrade is
    // due to the position.
    for (int p = 0; p < 12; ++p)
        items += place(p == 0 ? "1st Return (Main)" : p == 3 ? "1st Return (Main)" : p == 10 ? "2nd Return (Aux)" : "Talk");
    const std::string file = "<AssignmentHistory Version=\"210040\" DateLastPurged=\"2025-03-01\"><W20250106><StudentItems>" +
                             items + "</StudentItems></W20250106></AssignmentHistory>";
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(file.c_str()), tinyxml2::XML_SUCCESS);
    tinyxml2::XMLElement* root = document.RootElement();
    ASSERT_TRUE(UpgradeHistoryReturnVisits(root));
    // Goes to the first week's StudentItems and steps p siblings on, then joins type and
    // description with a slash. It does not test for a missing node, so p must stay below 12.
    auto typeAt = [&](int p) {
        const tinyxml2::XMLElement* item = root->FirstChildElement()->FirstChildElement("StudentItems")->FirstChildElement();
        for (int i = 0; i < p; ++i)
            item = item->NextSiblingElement();
        return std::string(item->FirstChildElement("Type")->GetText()) + "/" +
               item->FirstChildElement("Description")->GetText();
    };
    EXPECT_EQ(typeAt(0), "1st Return (Main)/d") << "place 0 is never changed";
    // The first and second return visits become one type that keeps its hall suffix, and the
    // description is overwritten as well.
    EXPECT_EQ(typeAt(3), "Return Visit (Main)/Return Visit");
    EXPECT_EQ(typeAt(10), "Return Visit (Aux)/Return Visit");
    EXPECT_EQ(typeAt(5), "Talk/d");

    // The method upgrade names the assistant places and maps the methods to history labels.
    ASSERT_TRUE(UpgradeHistoryStudentItemTypes(root));
    EXPECT_EQ(typeAt(2), "Assistant/d");
    // Places 1 and 9 both held a plain Talk, so the Main or Aux suffix is worked out from the
    // position and not from the old text.
    EXPECT_EQ(typeAt(1), "Talk (Main)/Talk");
    EXPECT_EQ(typeAt(9), "Talk (Aux)/Talk");
    EXPECT_EQ(typeAt(11), "Assistant/d");

    // Each upgrade has its own version limit. 210040 gets both, 210041 only the method upgrade,
    // and 210042 no longer gets that one either. A version that is not a number does not start the
    // return visit upgrade.
    root->SetAttribute("Version", 210041);
    EXPECT_FALSE(UpgradeHistoryReturnVisits(root));
    EXPECT_TRUE(UpgradeHistoryStudentItemTypes(root));
    root->SetAttribute("Version", 210042);
    EXPECT_FALSE(UpgradeHistoryStudentItemTypes(root));
    root->SetAttribute("Version", "new");
    EXPECT_FALSE(UpgradeHistoryReturnVisits(root));
}

TEST(StudentHistory, LinesPartnersAndStudyPointsInProgress)
{
    HistoryFixture f;
    CStudentHistory history;
    // Study 5 with next 7, then study 7 with nothing next: 7 and 0 in progress, 5 done.
    const COleDateTime day(2024, 1, 8, 0, 0, 0);
    ASSERT_NE(history.AddStudentHistoryLine(day, CString(u"Ann"), CString(u"t"), 1, 5, 7), nullptr);
    ASSERT_NE(history.AddStudentHistoryLine(day + COleDateTimeSpan(7, 0, 0, 0), CString(u"Ann"), CString(u"t"), 1, 7, 0), nullptr);
    const StudyPointFlags& flags = history.Index().at(CString(u"Ann"));
    EXPECT_TRUE(flags[7]);
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[5]);
    // The repeated call shares the day, name, text and kind but brings study 9. The existing line
    // is returned and flag 9 stays off, so the study values are not part of what makes a line the
    // same.
    EXPECT_EQ(history.AddStudentHistoryLine(day, CString(u"Ann"), CString(u"t"), 1, 9, 9), history.Lines()[0].get())
        << "the same line again changes nothing";
    EXPECT_FALSE(history.Index().at(CString(u"Ann"))[9]);
    // A line needs a real person: an empty name and the placeholder for a deleted publisher both
    // give nullptr.
    EXPECT_EQ(history.AddStudentHistoryLine(day, CString(), CString(u"t"), 1, 0, 0), nullptr);
    EXPECT_EQ(history.AddStudentHistoryLine(day, CString(kDeletedPublisherName), CString(u"t"), 1, 0, 0), nullptr);

    // A past week and two weeks of the schedule, the second the first week of its month.
    AssignmentHistoryMap past;
    auto record = std::make_unique<AssignmentHistoryInfo>();
    record->Date = COleDateTime(2024, 12, 30, 0, 0, 0);
    for (const char16_t* name : {u"BR", u"A", u"B"})
    {
        record->StudentNames.Add(CString(name));
        record->StudentTypes.Add(CString(u"type"));
    }
    // The Student arrays of a record run in parallel, so positions and both counsel arrays need
    // one value for each of the three names. Positions 1 and 2 form a pair, which makes A and B
    // each other's partner.
    for (UINT v : {0u, 1u, 2u})
    {
        record->StudentPositions.Add(v);
        record->StudentCounsel.Add(0);
        record->StudentNextCounsel.Add(0);
    }
    past[CString(u"20241230")] = std::move(record);
    auto weeks = f.Weeks(2);
    f.records[1]->FirstWeekOfMonth = true;
    f.records[1]->AuxClass1 = true;
    // An auxiliary reader is set in the first week of the month to show that he gets no line
    // there, even with AuxClass1 on.
    f.records[1]->Students[1].SetAt(0, CString(u"AuxReader"));

    history.Rebuild(past, weeks, false);
    EXPECT_TRUE(history.Lines().empty()) << "no current week";
    // A rebuild starts from nothing: the lines added for Ann above are gone from the expected
    // list, which holds three past lines, nine for the first week and one for the second.
    history.Rebuild(past, weeks, true);
    std::vector<std::string> lines;
    // Each line becomes month and day, name>partner, kind and study point. Odd kinds are students
    // and the even ones after them their assistants, who get study point 0. A lesson value such as
    // 2 | 5 << 8, which is 1282, shows as its low byte, 2.
    for (const auto& line : history.Lines())
        lines.push_back(line->Date.Format(CString(u"%m%d")).ToStdString() + " " + line->Name.ToStdString() + ">" +
                        line->Partner.ToStdString() + " " + std::to_string(line->Kind) + " " +
                        std::to_string(line->StudyPoint));
    // The lesson items (7 | 3 << 8, 2 | 5 << 8) count their lessons only; every item has lines, in use
    // or not; the month's first week has its main-hall
    // Bible reading and nothing else.
    EXPECT_EQ(lines, (std::vector<std::string>{"1230 BR> 0 0", "1230 A>B 1 0", "1230 B>A 2 0", "0106 R0> 0 5",
                                               "0106 S1>A1 1 7", "0106 A1>S1 2 0", "0106 S2>A2 3 12", "0106 A2>S2 4 0",
                                               "0106 S3>A3 5 1", "0106 A3>S3 6 0", "0106 S4>A4 7 2", "0106 A4>S4 8 0",
                                               "0113 R0> 0 5"}));
}

TEST(QuickSummary, CountsOfNonStudentPartsInBothOrders)
{
    HistoryFixture f;
    auto weeks = f.Weeks(4);
    // Week 0: the fixture (Chair, TreasureSpeaker, GemsLeader, L1, L2, Cond, Read; two living items).
    f.records[1]->CircuitVisit = true;
    // The index is one less than the number of living items, so 2 means three items here and 0
    // means one item in the last week. L1 takes the third slot, number 6, and so counts twice in
    // this week.
    f.records[1]->LivingItemCountIndex = 2;
    f.records[1]->Names.SetAt(6, CString(u"L1"));
    // A week without a meeting adds nothing, which is why Chair has three chairmanships in four
    // weeks.
    f.records[2]->NoMeeting = true;
    f.records[3]->FirstWeekOfMonth = true;
    // The lower-case spelling shows that names are compared with case: chair gets a line of its
    // own and does not add to Chair.
    f.records[3]->Names.SetAt(3, CString(u"chair"));
    f.records[3]->AuxCounsellor1 = CString(u"Chair");
    f.records[3]->LivingItemCountIndex = 0;
    std::vector<CString> lines;
    // With all four groups switched off there is nothing to count, and the result is false.
    EXPECT_FALSE(BuildQuickSummary(weeks, {false, false, false, false}, lines, false));
    ASSERT_TRUE(BuildQuickSummary(weeks, {true, true, true, true}, lines, false));
    std::vector<std::string> text;
    for (const CString& line : lines)
        text.push_back(line.ToStdString());
    // L1 has 4: one from week 0, two from week 1 and one from week 3. Cond and Read have 2 because
    // the circuit visit week does not count for them. The order is by name, with capitals before
    // small letters, so chair is last.
    EXPECT_EQ(text, (std::vector<std::string>{"Chair: 4 (3 Chairman - 1 Counsellor)", "Cond: 2 (2 Conductor)",
                                              "GemsLeader: 3 (3 Treasures)", "L1: 4 (4 Living)", "L2: 2 (2 Living)",
                                              "Read: 2 (2 Reader)", "TreasureSpeaker: 3 (3 Treasures)",
                                              "chair: 1 (1 Presentations)"}));
    // The same vector is passed again without being cleared, and still only eight lines are
    // expected, so the function has to drop the old ones itself.
    ASSERT_TRUE(BuildQuickSummary(weeks, {true, true, true, true}, lines, true));
    text.clear();
    for (const CString& line : lines)
        text.push_back(line.Left(line.Find(u':')).ToStdString());
    // Now the highest count comes first, and equal counts run backwards by name: L1 before Chair
    // at 4, TreasureSpeaker before GemsLeader at 3, then Read, L2 and Cond at 2.
    EXPECT_EQ(text, (std::vector<std::string>{"L1", "Chair", "TreasureSpeaker", "GemsLeader", "Read", "L2", "Cond",
                                              "chair"}));
}

}  // namespace history_store_test
