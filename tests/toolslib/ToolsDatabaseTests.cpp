/*
 * Drives CToolsLibrary through GoogleTest against real XML files: the publisher database, the
 * congregation database, and how both treat files that are missing, damaged, older or newer. A
 * test works in a LibraryFolder of its own, so no state passes between tests. A database is opened
 * by path before anything else is asked of it; records are then changed through the pointers the
 * library hands out, saved, and read again through Reopen, a second library or the raw bytes.
 * Since records live in memory until a save, a check made after Reopen proves what reached the
 * disk, while one made on a held pointer proves only the state in memory.
 */
#include "ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace ToolsLib;
using ToolsTest::LibraryFolder;

using ToolsTest::Day;

namespace {

// A deleted schedule type takes its exclusions along; those of the other types and of the default
// stay. Type 0 cannot be deleted.
TEST(ToolsPublisherDatabase, RemovingAScheduleTypeDropsOnlyItsExclusions)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    ASSERT_EQ(lib.OpenPublisherDatabase(folder.PublisherPath()), S_OK);
    bool added = false;
    ASSERT_EQ(lib.AddPublisher(CString(u"Ada"), CString(), 0, 0, 1, false, true, true, &added), S_OK);
    PublisherPtr p;
    ASSERT_EQ(lib.FindPublisher(CString(u"Ada"), p, &added), S_OK);
    ASSERT_TRUE(p);
    // Type 0 is the default and 1 the type to be deleted; 2 stands for a remaining neighbour. Each
    // type gets one plain and one numbered exclusion with different values, 1 and 2, so that a
    // mix-up between the two kinds shows in the value read back.
    for (int type : {0, 1, 2}) {
        p->SetAssignmentExclusion(1, -1, type, 1);
        p->SetAssignmentExclusion(kAssignNumbered, 4, type, 2);
    }
    // The refused call comes before the valid one on purpose: the checks for type 0 further down
    // then also prove that the refusal removed nothing.
    EXPECT_EQ(lib.RemoveScheduleType(0), E_INVALIDARG);
    ASSERT_EQ(lib.RemoveScheduleType(1), S_OK);
    for (int type : {0, 2}) {
        EXPECT_EQ(p->GetAssignmentExclusion(1, -1, type), 1) << type;
        EXPECT_EQ(p->GetAssignmentExclusion(kAssignNumbered, 4, type), 2) << type;
    }
    // An exclusion that is not there reads as 0. Only 1 and 2 were stored, so 0 cannot be a
    // leftover of either.
    EXPECT_EQ(p->GetAssignmentExclusion(1, -1, 1), 0);
    EXPECT_EQ(p->GetAssignmentExclusion(kAssignNumbered, 4, 1), 0);
    // Three types with two exclusions each make 6 entries; removing type 1 takes 2 and leaves 4.
    // The count shows that the entries are really gone and not just kept with the value 0.
    EXPECT_EQ(p->AssignmentExclusions().size(), 4u);
}

// Each value set before the save is compared with what a reopened library returns. The texts hold
// what XML must escape (ampersand, angle brackets, quotes) as well as letters outside ASCII, so a
// slip in escaping or encoding changes a compared string. A field added to the publisher record
// needs a line in both halves of this test, or its loss on saving goes unnoticed.
TEST(ToolsPublisherDatabase, EveryPublisherFieldSurvivesSaveAndReopen)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    ASSERT_EQ(lib.OpenPublisherDatabase(folder.PublisherPath()), S_OK);
    int groupId = 0;
    ASSERT_EQ(lib.AddFieldServiceGroup(CString(u"Nord & Süd"), &groupId), S_OK);
    // Times of day are kept as a date value on 30 December 1899, the zero day of the OLE date
    // type, so only the fraction of a day counts: 9:30 is 9.5 / 24, about 0.396. The getter is
    // compared with the same day, so a time stored on another day would fail.
    ASSERT_EQ(lib.AddFieldMinistryArrangement(6, 3, CString(u"Élise Ø"), CString(u"Hall <A>"), CString(u"https://m/x?a=1&b=2"),
                                              Day(1899, 12, 30, 9, 30)),
              S_OK);
    bool added = false;
    // Several arguments are read back below through their getters: gender 1, serving-as 2, then
    // the three flags, which are the prayer assignment (true), midweek availability (false) and
    // weekend availability (true). The two availability flags differ, so swapping them would be
    // caught. The line break in the notes matters too: an XML parser turns a raw line break in an
    // attribute into a space, so it would have to be written as a character reference there.
    ASSERT_EQ(lib.AddPublisher(CString(u"Élise Ø"), CString(u"line 1\nline \"2\""), 1, 0, 2, true, false, true, &added), S_OK);
    ASSERT_TRUE(added);
    PublisherPtr p;
    bool found = false;
    ASSERT_EQ(lib.FindPublisher(CString(u"Élise Ø"), p, &found), S_OK);
    ASSERT_TRUE(found);
    // From here on the fields that AddPublisher is not relied on for are set on the record itself.
    // No call hands p back to the library; the save picks the changes up because p refers to the
    // library's own record.
    p->SetAppointment(2);
    p->SetAssignedToCongregation(false);
    p->SetAssignedToForeignGroup(true);
    p->SetGroupOverseer(true);
    p->SetGroupAssistant(true);
    p->SetFieldServiceGroupId(groupId);
    p->SetAssignment(kAssignStudent, true);
    // The form without number and type is written here and read back the same way below, next to
    // the full form that the schedule type test uses.
    p->SetAssignmentExclusion(kAssignStudent, 3);
    // The entry is for number 7 alone, which is why the reopened record must answer true for 7 and
    // false for 8.
    p->AddAssignmentEntry(kAssignNumbered, 7, 5, 2);
    p->GetAvailability()->AddUnavailableDates(Day(2024, 3, 4), Day(2024, 3, 10));
    bool saved = false;
    ASSERT_EQ(lib.SavePublisherDatabase(&saved), S_OK);
    ASSERT_TRUE(saved);

    // The data checked from here on comes from the file, not from the records filled above.
    // Neither lib nor p is used after this point.
    CToolsLibrary& again = folder.Reopen();
    ASSERT_EQ(again.OpenPublisherDatabase(folder.PublisherPath()), S_OK);
    PublisherPtr q;
    ASSERT_EQ(again.FindPublisher(CString(u"Élise Ø"), q, &found), S_OK);
    ASSERT_TRUE(found);
    EXPECT_EQ(q->GetNotes(), CString(u"line 1\nline \"2\""));
    EXPECT_EQ(q->GetGender(), 1);
    EXPECT_EQ(q->GetAppointment(), 2);
    EXPECT_EQ(q->GetServingAs(), 2);
    EXPECT_FALSE(q->GetAssignedToCongregation());
    EXPECT_TRUE(q->GetAssignedToForeignGroup());
    EXPECT_TRUE(q->GetGroupOverseer());
    EXPECT_TRUE(q->GetGroupAssistant());
    EXPECT_EQ(q->GetFieldServiceGroupId(), groupId);
    EXPECT_TRUE(q->HasAssignment(kAssignPrayer));
    EXPECT_TRUE(q->HasAssignment(kAssignStudent));
    EXPECT_TRUE(q->HasAssignment(kAssignNumbered, 7));
    EXPECT_FALSE(q->HasAssignment(kAssignNumbered, 8));
    EXPECT_EQ(q->GetAssignmentExclusion(kAssignStudent), 3);
    // The size is asserted first because reading element 0 of an empty list would be undefined.
    // One entry also shows that the student and prayer assignments and the exclusion, which were
    // set in other ways, do not turn up in this list.
    ASSERT_EQ(q->AssignmentEntries().size(), 1u);
    EXPECT_EQ(q->AssignmentEntries()[0], (PublisherAssignmentEntry{kAssignNumbered, 7, 5, 2}));
    // Both answers go back to the flags given to AddPublisher; the unavailable dates added later
    // must not have changed them.
    EXPECT_FALSE(q->GetAvailability()->GetMidweek());
    EXPECT_TRUE(q->GetAvailability()->GetWeekend());
    ASSERT_EQ(q->GetAvailability()->GetUnavailableDates().size(), 1u);
    EXPECT_EQ(q->GetAvailability()->GetUnavailableDates()[0], (DateRange{Day(2024, 3, 4), Day(2024, 3, 10)}));

    int count = 0;
    ASSERT_EQ(again.GetFieldServiceGroupCount(&count), S_OK);
    ASSERT_EQ(count, 1);
    int id = 0;
    CString name;
    ASSERT_EQ(again.GetFieldServiceGroupAt(0, &id, name), S_OK);
    EXPECT_EQ(id, groupId);
    EXPECT_EQ(name, CString(u"Nord & Süd"));
    FieldMinistryArrangementPtr a;
    // Arrangements are counted per weekday: the one stored for day 6 must not be counted for day
    // 0.
    ASSERT_EQ(again.GetFieldMinistryArrangementCount(6, &count), S_OK);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(again.GetFieldMinistryArrangementCount(0, &count), S_OK);
    EXPECT_EQ(count, 0);
    // The second argument is a zero-based position within the day, not the arrangement's number:
    // position 0 returns the arrangement whose number is 3.
    ASSERT_EQ(again.GetFieldMinistryArrangement(6, 0, a), S_OK);
    EXPECT_EQ(a->GetDay(), 6);
    EXPECT_EQ(a->GetNumber(), 3);
    EXPECT_EQ(a->GetConductor(), CString(u"Élise Ø"));
    EXPECT_EQ(a->GetLocation(), CString(u"Hall <A>"));
    EXPECT_EQ(a->GetLocationLink(), CString(u"https://m/x?a=1&b=2"));
    EXPECT_EQ(a->GetTime(), Day(1899, 12, 30, 9, 30));
    // The file did not exist when it was first opened, so the version read here is the one the
    // save wrote.
    int version = 0;
    ASSERT_EQ(again.GetPublisherDatabaseVersion(&version), S_OK);
    EXPECT_EQ(version, CToolsLibrary::kPublisherDatabaseVersion);
}

TEST(ToolsPublisherDatabase, ListsFilterByDisplayGroupAndText)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    ASSERT_EQ(lib.OpenPublisherDatabase(folder.PublisherPath()), S_OK);
    bool added = false;
    for (const char16_t* n : {u"Anna Berg", u"Bob Stone", u"Carl East"}) {
        lib.AddPublisher(CString(n), CString(), 0, 0, 1, false, true, true, &added);
    }
    PublisherPtr bob;
    bool found = false;
    lib.FindPublisher(CString(u"Bob Stone"), bob, &found);
    // The two flags are separate fields, and setting one does not clear the other here, so both
    // are set to move Bob from the congregation list to the foreign group list.
    bob->SetAssignedToForeignGroup(true);
    bob->SetAssignedToCongregation(false);
    // No group with id 2 is ever created. The list filter compares the id held by the publisher
    // and does not need the group itself to exist.
    bob->SetFieldServiceGroupId(2);
    // Starts as true so that the false expected below can only come from the call. The first case
    // of the table, with three names, then confirms that no second Bob was stored.
    bool dup = true;
    lib.AddPublisher(CString(u"Bob Stone"), CString(), 0, 0, 1, false, true, true, &dup);
    EXPECT_FALSE(dup) << "a name is added once";

    // The rows show the meaning of the arguments. Group -1 switches the group filter off, while 0
    // is a real filter that selects publishers without a group, so 0 must not be passed to mean
    // all. The text matches part of a name and ignores case: "EAST" finds Carl East.
    const struct { int display; const char16_t* filter; int group; std::vector<CString> expected; } cases[] = {
        {DisplayEveryone, u"", -1, {CString(u"Anna Berg"), CString(u"Bob Stone"), CString(u"Carl East")}},
        {DisplayCongregation, u"", -1, {CString(u"Anna Berg"), CString(u"Carl East")}},
        {DisplayForeignGroup, u"", -1, {CString(u"Bob Stone")}},
        {DisplayEveryone, u"", 0, {CString(u"Anna Berg"), CString(u"Carl East")}},
        {DisplayEveryone, u"", 2, {CString(u"Bob Stone")}},
        {DisplayEveryone, u"EAST", -1, {CString(u"Carl East")}},
    };
    for (const auto& c : cases) {
        CStringArray names;
        // The array is handed over with an entry in it, so a case passes only if the call clears
        // the list before filling it.
        names.Add(CString(u"stale"));
        ASSERT_EQ(lib.GetPublisherNames(names, c.display, CString(c.filter), c.group), S_OK);
        // Copied into a vector so that one comparison covers both length and order, and GoogleTest
        // can print the two lists when they differ.
        std::vector<CString> got;
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            got.push_back(names[i]);
        }
        EXPECT_EQ(got, c.expected) << "display " << c.display << " group " << c.group;
    }
}

TEST(ToolsPublisherDatabase, PublishersWithAnAssignmentComeFromTheActiveGroup)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    ASSERT_EQ(lib.OpenPublisherDatabase(folder.PublisherPath()), S_OK);
    bool ok = false;
    // The names are added out of order, zed before Anna, so the order expected below shows that
    // the result is sorted and not given in order of entry. The first of the three true flags
    // gives all four the prayer assignment.
    for (const char16_t* n : {u"zed", u"Anna", u"Foreign", u"NoBit"}) {
        lib.AddPublisher(CString(n), CString(), 0, 0, 1, true, true, true, &ok);
    }
    PublisherPtr p;
    lib.FindPublisher(CString(u"Foreign"), p, &ok);
    // Both flags change so that this publisher belongs to one side only; he must then be missing
    // from the first query and be the only name in the second.
    p->SetAssignedToCongregation(false);
    p->SetAssignedToForeignGroup(true);
    lib.FindPublisher(CString(u"NoBit"), p, &ok);
    // Takes back the assignment that AddPublisher gave. This publisher stays in the congregation,
    // so the missing assignment is the one reason left for not being listed.
    p->SetAssignment(kAssignPrayer, false);
    CStringArray names;
    // The second argument selects the side: false asks for the congregation, true for the foreign
    // group.
    lib.GetPublishersWithAssignment(kAssignPrayer, false, true, names);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[0], CString(u"Anna"));
    EXPECT_EQ(names[1], CString(u"zed"));
    // The array still holds the two names of the first query; a size of 1 afterwards shows that
    // the result replaces the content and is not appended.
    lib.GetPublishersWithAssignment(kAssignPrayer, true, true, names);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(names[0], CString(u"Foreign"));
}

TEST(ToolsPublisherDatabase, DeletingAGroupUnassignsItsMembers)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    ASSERT_EQ(lib.OpenPublisherDatabase(folder.PublisherPath()), S_OK);
    int g1 = 0, g2 = 0;
    lib.AddFieldServiceGroup(CString(u"One"), &g1);
    lib.AddFieldServiceGroup(CString(u"Two"), &g2);
    EXPECT_NE(g1, g2);
    bool ok = false;
    lib.AddPublisher(CString(u"Anna"), CString(), 0, 0, 1, false, true, true, &ok);
    PublisherPtr anna;
    lib.FindPublisher(CString(u"Anna"), anna, &ok);
    // Membership is only an id on the publisher, so deleting the group has to visit the
    // publishers, or they would go on pointing to a group that no longer exists.
    anna->SetFieldServiceGroupId(g1);
    anna->SetGroupOverseer(true);
    ASSERT_EQ(lib.DeleteFieldServiceGroup(g1, &ok), S_OK);
    EXPECT_TRUE(ok);
    // Read through the pointer fetched before the deletion: it refers to the live record, so no
    // new FindPublisher is needed. The overseer role is cleared along with the id, as it means
    // nothing without a group.
    EXPECT_EQ(anna->GetFieldServiceGroupId(), 0);
    EXPECT_FALSE(anna->GetGroupOverseer());
    // An id derived from the number of groups would clash here. If the ids were 1 and 2, for
    // example, deleting 1 leaves one group, and count plus one would give 2 again, the id that
    // group Two still holds. The new id must therefore lie above the highest one in use.
    int next = 0;
    lib.AddFieldServiceGroup(CString(u"Three"), &next);
    EXPECT_GT(next, g2) << "ids are not reused while a higher one exists";
}

// Offered means: holds the bit, available for that meeting, and not away on that week's meeting
// day (the local congregation meets on Tuesday and Sunday here).
TEST(ToolsPublisherDatabase, PickerOffersWhoIsFreeOnTheMeetingDayOfThatMeeting)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    ASSERT_EQ(lib.OpenPublisherDatabase(folder.PublisherPath()), S_OK);
    ASSERT_EQ(lib.OpenCongregationDatabase(folder.CongregationPath()), S_OK);
    // Each constant is a single bit of the assignment mask. The picker gets only this bit and a
    // date, so it has to work out from the bit which of the two meetings is meant, and with it
    // which availability flag and which meeting day apply.
    constexpr int kMidweekChairman = 0x8;
    constexpr int kWeekendChairman = 0x800000;
    bool ok = false;
    // Adds a publisher who holds both bits and is available for both meetings, then returns the
    // live record, so that each line below takes away just one thing and the name says which. The
    // order of these calls is also the order of the names expected later.
    const auto add = [&](const char16_t* name) {
        lib.AddPublisher(CString(name), CString(), 0, 0, 1, false, true, true, &ok);
        PublisherPtr p;
        lib.FindPublisher(CString(name), p, &ok);
        p->SetAssignment(kMidweekChairman, true);
        p->SetAssignment(kWeekendChairman, true);
        return p;
    };
    add(u"Free");
    // 4 March 2024 is a Monday, so in that week the 5th is Tuesday, the 7th Thursday and the 10th
    // Sunday. A range that starts and ends on the same day covers that one day.
    add(u"AwayTuesday")->GetAvailability()->AddUnavailableDates(Day(2024, 3, 5), Day(2024, 3, 5));
    add(u"AwayThursday")->GetAvailability()->AddUnavailableDates(Day(2024, 3, 7), Day(2024, 3, 7));
    // The range starts on Saturday and ends on the meeting day itself, so it also checks that the
    // last day of a range still counts as away.
    add(u"AwaySunday")->GetAvailability()->AddUnavailableDates(Day(2024, 3, 9), Day(2024, 3, 10));
    add(u"NoMidweek")->GetAvailability()->SetMidweek(false);
    add(u"NoWeekend")->GetAvailability()->SetWeekend(false);
    // Clears the whole mask, both bits set by the helper included, so this name must not appear in
    // any of the lists.
    add(u"NoBit")->SetAssignmentMask(0);

    // Joins the names with commas in the order the picker returns them, so one string comparison
    // checks both selection and order. It uses EXPECT because the ASSERT macros of GoogleTest work
    // only in functions that return void, and this lambda returns a string.
    const auto offered = [&](int bit, const COleDateTime& date) {
        std::vector<PublisherPtr> list;
        EXPECT_EQ(lib.GetPickerRecords(bit, date.m_dt, list), S_OK);
        CString names;
        for (const PublisherPtr& p : list)
            names += (names.IsEmpty() ? CString() : CString(u",")) + p->GetName();
        return names;
    };
    // Without a local congregation the midweek meeting is on Thursday.
    EXPECT_EQ(offered(kMidweekChairman, Day(2024, 3, 4)), CString(u"Free,AwayTuesday,AwaySunday,NoWeekend"));

    CongregationPtr local;
    ASSERT_EQ(lib.AddCongregation(CString(u"Home"), local, &ok), S_OK);
    // The flag makes the picker use this congregation's meeting days in place of the built-in
    // ones. The record is changed after the queries above, so the days have to be looked up afresh
    // for each query.
    local->SetLocal(true);
    local->SetMidweekMeetingDay(2);
    // Days are numbered from Sunday as 0, so 2 is Tuesday, yet the week runs from Monday: for 4
    // March, day 0 means Sunday the 10th, not the 3rd. Taken as the 3rd, AwaySunday would wrongly
    // be offered for the weekend.
    local->SetWeekendMeetingDay(0);
    // In the first case the meeting has moved to Tuesday the 5th, so AwayTuesday and AwayThursday
    // change places compared with the query above. In the second, the weekend bit makes NoMidweek
    // eligible again and rules out NoWeekend and AwaySunday.
    struct Case
    {
        int bit;
        COleDateTime date;
        const char16_t* names;
    } cases[] = {
        {kMidweekChairman, Day(2024, 3, 4), u"Free,AwayThursday,AwaySunday,NoWeekend"},
        {kWeekendChairman, Day(2024, 3, 4), u"Free,AwayTuesday,AwayThursday,NoMidweek"},
        // A meeting moved to Thursday that week: its own date counts.
        {kMidweekChairman, Day(2024, 3, 7), u"Free,AwayTuesday,AwaySunday,NoWeekend"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(offered(c.bit, c.date), CString(c.names)) << c.bit << " " << c.date.Format(u"%Y-%m-%d").ToUtf8().constData();
}

// The congregation counterpart of the publisher round trip, covering the nested parts as well:
// memos, talk coordinator, time changes, speakers and their talks. As there, a new field needs
// both a setter before the save and a check after Reopen.
TEST(ToolsCongregationDatabase, EveryCongregationAndSpeakerFieldSurvivesSaveAndReopen)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    ASSERT_EQ(lib.OpenCongregationDatabase(folder.CongregationPath()), S_OK);
    CongregationPtr c;
    bool ok = false;
    ASSERT_EQ(lib.AddCongregation(CString(u"Øster & Co"), c, &ok), S_OK);
    ASSERT_TRUE(ok && c);
    c->SetLink(CString(u"https://x/?a&b"));
    c->SetLastInvited(Day(2023, 11, 5));
    // The weekend, midweek, current and changed times are all different (13:30, 18:45, 10:00 and
    // 15:00), so that the checks at the end can tell which one was used.
    c->SetWeekendMeetingTime(Day(1899, 12, 30, 13, 30));
    c->SetMidweekMeetingTime(Day(1899, 12, 30, 18, 45));
    c->SetLocal(true);
    c->SetLocationMap(CString(u"geo:1,2"));
    c->SetWeekendMeetingDay(6);
    c->SetMidweekMeetingDay(2);
    // Memos are numbered from 1 to 5, not from 0, and each gets its own text so that swapped slots
    // are noticed.
    for (int i = 1; i <= 5; ++i) {
        c->GetMemos()->SetMemo(i, CString(QStringLiteral("memo %1").arg(i)));
    }
    c->GetMemos()->SetNotes(CString(u"notes\nmore"));
    c->GetTalkCoordinator()->SetName(CString(u"Tom Coord"));
    // The coordinator has memos of his own, apart from those of the congregation; memo 2 is filled
    // in both with different texts, so storing one over the other would show.
    c->GetTalkCoordinator()->GetMemos()->SetMemo2(CString(u"phone"));
    c->GetTimeChanges()->SetCurrentMeetingTime(Day(1899, 12, 30, 10, 0));
    c->GetTimeChanges()->SetValidFrom(Day(2024, 1, 1));
    c->GetTimeChanges()->SetNoChanges(false);
    c->GetTimeChanges()->AddChange(Day(2024, 6, 1), Day(1899, 12, 30, 15, 0));
    SpeakerPtr s;
    ASSERT_EQ(lib.AddSpeaker(CString(u"Øster & Co"), CString(u"Ivan Ray"), s, &ok), S_OK);
    ASSERT_TRUE(ok && s);
    s->SetMinisterialServant(true);
    s->SetNotAvailable(true);
    s->SetLink(CString(u"mailto:i@r"));
    s->GetMemos()->SetMemo5(CString(u"m5"));
    s->GetMemos()->SetNotes(CString(u"sn"));
    // Talk 42 is added before 7 on purpose: after reopening, position 1 must hold 7, so talks keep
    // the order in which they were added and are not sorted by number.
    s->AddTalk(42, false);
    s->AddTalk(7, true);
    s->AddUnavailableDates(Day(2024, 2, 1), Day(2024, 2, 3));
    // Reuses c, which from now on refers to North; s still refers to the speaker of the first
    // congregation. North is left bare, so a congregation without speakers or other data is saved
    // as well.
    ASSERT_EQ(lib.AddCongregation(CString(u"North"), c, &ok), S_OK);
    ASSERT_EQ(lib.SaveCongregationDatabase(&ok), S_OK);
    ASSERT_TRUE(ok);

    CToolsLibrary& again = folder.Reopen();
    ASSERT_EQ(again.OpenCongregationDatabase(folder.CongregationPath()), S_OK);
    CStringArray names;
    again.GetCongregationNames(names);
    ASSERT_EQ(names.GetSize(), 2);
    // The congregations come back in the order they were added; sorted by name, North would be
    // first.
    EXPECT_EQ(names[0], CString(u"Øster & Co"));
    CString local;
    // The name is found through the local flag alone, so this also proves that the flag was saved.
    // The lookups that follow use the returned name.
    again.GetLocalCongregationName(local);
    EXPECT_EQ(local, CString(u"Øster & Co"));
    CongregationPtr r;
    ASSERT_EQ(again.GetCongregation(local, r), S_OK);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetLink(), CString(u"https://x/?a&b"));
    EXPECT_EQ(r->GetLastInvited(), Day(2023, 11, 5));
    EXPECT_EQ(r->GetWeekendMeetingTime(), Day(1899, 12, 30, 13, 30));
    EXPECT_EQ(r->GetMidweekMeetingTime(), Day(1899, 12, 30, 18, 45));
    EXPECT_EQ(r->GetLocationMap(), CString(u"geo:1,2"));
    EXPECT_EQ(r->GetWeekendMeetingDay(), 6);
    EXPECT_EQ(r->GetMidweekMeetingDay(), 2);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(r->GetMemos()->GetMemo(i), CString(QStringLiteral("memo %1").arg(i)));
    }
    EXPECT_EQ(r->GetMemos()->GetNotes(), CString(u"notes\nmore"));
    EXPECT_EQ(r->GetTalkCoordinator()->GetName(), CString(u"Tom Coord"));
    EXPECT_EQ(r->GetTalkCoordinator()->GetMemos()->GetMemo2(), CString(u"phone"));
    EXPECT_EQ(r->GetTimeChanges()->GetCurrentMeetingTime(), Day(1899, 12, 30, 10, 0));
    EXPECT_EQ(r->GetTimeChanges()->GetValidFrom(), Day(2024, 1, 1));
    EXPECT_FALSE(r->GetTimeChanges()->GetNoChanges());
    COleDateTime from, time;
    // A change is read by position and consists of the day from which it holds and the new time.
    ASSERT_TRUE(r->GetTimeChanges()->GetChange(0, from, time));
    EXPECT_EQ(from, Day(2024, 6, 1));
    EXPECT_EQ(time, Day(1899, 12, 30, 15, 0));
    SpeakerPtr t;
    again.GetSpeaker(local, CString(u"Ivan Ray"), t);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->GetMinisterialServant());
    EXPECT_TRUE(t->GetNotAvailable());
    EXPECT_EQ(t->GetLink(), CString(u"mailto:i@r"));
    EXPECT_EQ(t->GetMemos()->GetMemo5(), CString(u"m5"));
    EXPECT_EQ(t->GetMemos()->GetNotes(), CString(u"sn"));
    ASSERT_EQ(t->GetTalkCount(), 2);
    int number = 0;
    bool favourite = false;
    ASSERT_TRUE(t->GetTalk(1, number, favourite));
    EXPECT_EQ(number, 7);
    EXPECT_TRUE(favourite);
    ASSERT_EQ(t->GetUnavailableDates().size(), 1u);
    EXPECT_EQ(t->GetUnavailableDates()[0], (DateRange{Day(2024, 2, 1), Day(2024, 2, 3)}));
    DATE onDate = 0;
    // 7 July 2024 lies after the change of 1 June, so the time is 15:00. For 5 May, checked next,
    // the change is not yet in force and the answer is the weekend meeting time of 13:30, not the
    // 18:45 of midweek nor the 10:00 entered as current time with the changes.
    ASSERT_EQ(again.GetMeetingTimeOnDate(local, Day(2024, 7, 7).m_dt, true, &onDate), S_OK);
    EXPECT_EQ(COleDateTime(onDate), Day(1899, 12, 30, 15, 0)) << "the change in force on the date";
    ASSERT_EQ(again.GetMeetingTimeOnDate(local, Day(2024, 5, 5).m_dt, true, &onDate), S_OK);
    EXPECT_EQ(COleDateTime(onDate), Day(1899, 12, 30, 13, 30));
}

// The talk flag is the favourite; files written before it had that name keep it under "Excluded",
// and a file saved again writes it under its own name.
TEST(ToolsCongregationDatabase, TalkFlagsOfOlderFilesLoadAsFavourites)
{
    LibraryFolder folder;
    {
        // The block ends the life of the QFile, which closes it and writes out its buffer before
        // the library opens the same path.
        QFile file(folder.CongregationPath().ToQString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The six talks cover the combinations. Talks 1 to 3 have only the old name, with the
        // values 1, true and 0. Talks 4 and 5 have both names with opposite values, and there the
        // new name wins in both directions. Talk 6 has neither and counts as no favourite.
        file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<CongregationDatabase><Congregation Name="Home" Local="1"><Speaker Name="Ann">
<Talk Number="1" Excluded="1"/><Talk Number="2" Excluded="true"/><Talk Number="3" Excluded="0"/>
<Talk Number="4" Favourite="true" Excluded="false"/><Talk Number="5" Favourite="false" Excluded="true"/>
<Talk Number="6"/></Speaker></Congregation></CongregationDatabase>)");
    }
    const std::vector<std::pair<int, bool>> expected = {{1, true}, {2, true}, {3, false}, {4, true}, {5, false}, {6, false}};
    // Both passes run the same steps; the variable only labels the output. The difference comes
    // from the save at the end of the first pass, so the second pass reads a file in the new form
    // and must arrive at the same flags.
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved again" : "as written before");
        CToolsLibrary& lib = folder.Reopen();
        ASSERT_EQ(lib.OpenCongregationDatabase(folder.CongregationPath()), S_OK);
        SpeakerPtr s;
        lib.GetSpeaker(CString(u"Home"), CString(u"Ann"), s);
        ASSERT_TRUE(s);
        ASSERT_EQ(s->GetTalkCount(), 6);
        for (int i = 0; i < 6; ++i) {
            int number = 0;
            bool favourite = false;
            ASSERT_TRUE(s->GetTalk(i, number, favourite));
            EXPECT_EQ(number, expected[static_cast<size_t>(i)].first);
            EXPECT_EQ(favourite, expected[static_cast<size_t>(i)].second) << number;
        }
        bool ok = false;
        ASSERT_EQ(lib.SaveCongregationDatabase(&ok), S_OK);
        ASSERT_TRUE(ok);
        // The raw text is searched because loading accepts both names, so a file still written
        // with the old one would pass the checks above.
        const QByteArray written = ToolsTest::ReadAll(folder.CongregationPath().ToQString());
        EXPECT_FALSE(written.contains("Excluded")) << written.toStdString();
        EXPECT_TRUE(written.contains("Favourite"));
    }
}

TEST(ToolsCongregationDatabase, SpeakersMoveRenameAndAnswerTalkQuestions)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    ASSERT_EQ(lib.OpenCongregationDatabase(folder.CongregationPath()), S_OK);
    CongregationPtr local, other;
    bool ok = false;
    lib.AddCongregation(CString(u"Home"), local, &ok);
    // GetLocallyAvailableTalks is not told which congregation to look at, so one has to be marked
    // as local for it.
    local->SetLocal(true);
    lib.AddCongregation(CString(u"Away"), other, &ok);
    SpeakerPtr s;
    lib.AddSpeaker(CString(u"Home"), CString(u"Ann"), s, &ok);
    s->AddTalk(10, false);
    s->AddTalk(11, true);
    // The talks are added before this second attempt because s is passed in again as output;
    // nothing below depends on what it refers to after the refusal.
    lib.AddSpeaker(CString(u"Home"), CString(u"Ann"), s, &ok);
    EXPECT_FALSE(ok) << "a speaker name is unique in its congregation";
    lib.SpeakerHasTalk(CString(u"Ann"), 10, &ok);
    EXPECT_TRUE(ok);
    lib.SpeakerHasTalk(CString(u"Ann"), 11, &ok);
    EXPECT_TRUE(ok) << "a favourite is a talk he gives";
    lib.SpeakerHasTalk(CString(u"Ann"), 12, &ok);
    EXPECT_FALSE(ok);
    std::vector<int> talks;
    lib.GetLocallyAvailableTalks(talks);
    // The favourite is listed along with the plain talk, each number once.
    EXPECT_EQ(talks, (std::vector<int>{10, 11}));
    TalkInfoPtr talk;
    lib.GetSpeakerTalk(CString(u"Ann"), 11, CString(u"Home"), talk);
    ASSERT_TRUE(talk);
    EXPECT_TRUE(talk->GetFavourite());

    // This call reports no yes/no result, unlike RenameCongregationSpeaker below, so its effect is
    // checked by looking the new name up.
    lib.RenameSpeaker(CString(u"Home"), CString(u"Ann"), CString(u"Anne"));
    lib.SpeakerExists(CString(u"Home"), CString(u"Anne"), &ok);
    EXPECT_TRUE(ok);
    lib.AddSpeaker(CString(u"Home"), CString(u"Ben"), s, &ok);
    lib.RenameCongregationSpeaker(CString(u"Home"), CString(u"Anne"), CString(u"Ben"), &ok);
    EXPECT_FALSE(ok) << "the new name is taken";
    // The name Ann was given up by the first rename, so it is free again and must be accepted.
    lib.RenameCongregationSpeaker(CString(u"Home"), CString(u"Anne"), CString(u"Ann"), &ok);
    EXPECT_TRUE(ok);
    // Ann and Ben: neither the refused calls nor the renames lost a speaker or left a copy under
    // an old name.
    EXPECT_EQ(local->GetSpeakerCount(), 2);
    lib.RenameCongregation(CString(u"Away"), CString(u"Home"), &ok);
    EXPECT_FALSE(ok) << "renaming onto an existing name is refused";
    lib.RenameCongregation(CString(u"Away"), CString(u"Far"), &ok);
    EXPECT_TRUE(ok);
    lib.CongregationExists(CString(u"Far"), &ok);
    EXPECT_TRUE(ok);
    lib.DeleteCongregation(CString(u"Far"), &ok);
    EXPECT_TRUE(ok);
    lib.CongregationExists(CString(u"Far"), &ok);
    EXPECT_FALSE(ok);
}

TEST(ToolsCongregationDatabase, ExportWritesOnlyTheChosenCongregations)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    ASSERT_EQ(lib.OpenCongregationDatabase(folder.CongregationPath()), S_OK);
    CongregationPtr c;
    bool ok = false;
    lib.AddCongregation(CString(u"A"), c, &ok);
    // Neither congregation is saved before the export, so what is exported is the state in memory,
    // not the content of the database file.
    lib.AddCongregation(CString(u"B"), c, &ok);
    const CString exportPath(folder.File(QStringLiteral("export.xml")));
    // A name that matches no congregation is skipped and does not make the export fail.
    ASSERT_EQ(lib.ExportCongregations(exportPath, {CString(u"B"), CString(u"missing")}, &ok), S_OK);
    EXPECT_TRUE(ok);
    // An exported file is a complete congregation database in itself, so a second library can open
    // it directly, without an import.
    CToolsLibrary reader;
    ASSERT_EQ(reader.OpenCongregationDatabase(exportPath), S_OK);
    CStringArray names;
    reader.GetCongregationNames(names);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(names[0], CString(u"B"));
}

TEST(ToolsCongregationDatabase, ImportAddsAnExchangeFileRenamingDuplicatesAndKeepsOurLocalCongregation)
{
    LibraryFolder source;
    CToolsLibrary& from = source.Library();
    ASSERT_EQ(from.OpenCongregationDatabase(source.CongregationPath()), S_OK);
    CongregationPtr c;
    bool ok = false;
    from.AddCongregation(CString(u"North"), c, &ok);
    // North is the local congregation of the sender. The flag is set to show that the receiver's
    // own choice holds out against it.
    c->SetLocal(true);
    SpeakerPtr speaker;
    from.AddSpeaker(CString(u"North"), CString(u"Jon Åberg"), speaker, &ok);
    from.AddCongregation(CString(u"East"), c, &ok);
    const CString exchange(source.File(QStringLiteral("exchange.xml")));
    ASSERT_EQ(from.ExportCongregations(exchange, {CString(u"North"), CString(u"East")}, &ok), S_OK);

    LibraryFolder target;
    CToolsLibrary& lib = target.Library();
    ASSERT_EQ(lib.OpenCongregationDatabase(target.CongregationPath()), S_OK);
    lib.AddCongregation(CString(u"Home"), c, &ok);
    c->SetLocal(true);
    // The receiver already has an East, so the imported one has to take another name; North is new
    // and keeps its own.
    lib.AddCongregation(CString(u"East"), c, &ok);
    int count = -1;
    ASSERT_EQ(lib.ImportCongregationsFromXml(exchange, &count, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(count, 2);

    // Saved at once: a fresh library sees the imported congregations.
    CToolsLibrary& again = target.Reopen();
    ASSERT_EQ(again.OpenCongregationDatabase(target.CongregationPath()), S_OK);
    CStringArray names;
    again.GetCongregationNames(names);
    // Home and East were there before, then the two imported ones follow in the order of the
    // exchange file. The duplicate is added as "East (2)" and is not merged into the existing
    // East.
    ASSERT_EQ(names.GetSize(), 4);
    EXPECT_EQ(names[2], CString(u"North"));
    EXPECT_EQ(names[3], CString(u"East (2)"));
    CString local;
    again.GetLocalCongregationName(local);
    EXPECT_EQ(local, CString(u"Home"));
    // Speakers come along with their congregation, here with a name outside ASCII.
    again.SpeakerExists(CString(u"North"), CString(u"Jon Åberg"), &ok);
    EXPECT_TRUE(ok);

    // What cannot be read adds nothing and says why in the log.
    const QByteArray broken[] = {QByteArray("<CongregationDatabase><Congregation Name=\"X\">"),
                                 QByteArray("<?xml version=\"1.0\"?><PublisherDatabase/>"),
                                 QByteArray("<CongregationDatabase><Congregation Name=\"X\" WeekendMeetingDay=\"1x\"/></CongregationDatabase>")};
    // The samples fail at different stages: XML that ends too early, well-formed XML with the
    // wrong root element, and a day of "1x", which begins with a digit but is no number.
    for (const QByteArray& bytes : broken) {
        const QString path = target.File(QStringLiteral("broken.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // The QFile is still alive during the import, so it has to be closed here, or the bytes
        // might still sit in its buffer.
        file.close();
        // A file that cannot be imported is not a failed call: the result is S_OK, and callers
        // must look at the flag. The count still held 2 from the good import, so 0 shows that it
        // is set on failure as well.
        ASSERT_EQ(again.ImportCongregationsFromXml(CString(path), &count, &ok), S_OK);
        EXPECT_FALSE(ok) << bytes.constData();
        EXPECT_EQ(count, 0);
    }
    ASSERT_EQ(again.ImportCongregationsFromXml(CString(target.File(QStringLiteral("missing.xml"))), &count, &ok), S_OK);
    EXPECT_FALSE(ok);
    // No partial import either: the sample with the bad day names a congregation X, which must not
    // have been added.
    again.GetCongregationNames(names);
    EXPECT_EQ(names.GetSize(), 4);
    EXPECT_TRUE(target.Log().contains("Import of congregations"));
}

// A file that cannot be read is an error, and the library never writes over it.
TEST(ToolsDatabaseFiles, DamagedFilesAreReportedAndLeftUntouched)
{
    // The first four are cut off in the middle, have another root, break off after a byte-order
    // mark, or are empty. An empty file is thus an error, unlike a missing one. 4294967300 is 2^32
    // + 4, so cut to 32 bits it would pass for day 4. The bytes ED A0 80 would encode a surrogate,
    // which UTF-8 forbids. The literal before "Ann" is split because A is a hex digit and would
    // become part of the escape.
    const QByteArray damaged[] = {
        QByteArray("<PublisherDatabase Version=\"5\"><Publisher Name=\"A\">"),
        QByteArray("<?xml version=\"1.0\"?>\n<Other/>"),
        QByteArray("\xEF\xBB\xBF<Publisher"),
        QByteArray(),
        // Numbers that do not fit their field: saving them back would change them.
        QByteArray("<PublisherDatabase Version=\"5\"><Publisher Name=\"A\" ServingAs=\"99999999999\"/>"
                   "</PublisherDatabase>"),
        QByteArray("<PublisherDatabase Version=\"5\"><Publisher Name=\"A\" Assignments=\"-1\"/></PublisherDatabase>"),
        QByteArray("<PublisherDatabase Version=\"5\"><Group Id=\"1x\" Name=\"G\"/></PublisherDatabase>"),
        // Bytes that are not UTF-8: each would be saved as a replacement mark.
        QByteArray("<PublisherDatabase Version=\"5\"><Publisher Name=\"\xFF\xFE" "Ann\"/></PublisherDatabase>"),
        QByteArray("<CongregationDatabase><Congregation Name=\"\xED\xA0\x80\"/></CongregationDatabase>"),
        QByteArray("<CongregationDatabase><Congregation Name=\"C\" MidweekMeetingDay=\"4294967300\"/>"
                   "</CongregationDatabase>"),
        // Dates and times that are none: saved back as no date, or as the built-in meeting time.
        QByteArray("<CongregationDatabase><Congregation Name=\"C\" WeekendMeetingTime=\"x\"/></CongregationDatabase>"),
        QByteArray("<CongregationDatabase><Congregation Name=\"C\" MidweekMeetingTime=\"\"/></CongregationDatabase>"),
        QByteArray("<CongregationDatabase><Congregation Name=\"C\" LastInvited=\"2024-02-30\"/></CongregationDatabase>"),
        QByteArray("<CongregationDatabase><Congregation Name=\"C\"><TimeChanges><Change ValidFrom=\"2024-06-01\" "
                   "MeetingTime=\"1899-12-30T25:00:00\"/></TimeChanges></Congregation></CongregationDatabase>"),
        // A time change without its time or its date: the meeting would move to midnight.
        ToolsTest::ReadAll(ToolsTest::FixturePath(QStringLiteral("tools-congregations/time-change-without-time.xml"))),
        QByteArray("<CongregationDatabase><Congregation Name=\"C\"><TimeChanges NoChanges=\"false\"><Change "
                   "ValidFrom=\"2027-06-01T00:00:00\" MeetingTime=\"\"/></TimeChanges></Congregation></CongregationDatabase>"),
        QByteArray("<CongregationDatabase><Congregation Name=\"C\"><TimeChanges NoChanges=\"false\"><Change "
                   "ValidFrom=\"2027-06-01T00:00:00\"/></TimeChanges></Congregation></CongregationDatabase>"),
        QByteArray("<CongregationDatabase><Congregation Name=\"C\"><TimeChanges NoChanges=\"false\"><Change "
                   "MeetingTime=\"1899-12-30T11:00:00\"/></TimeChanges></Congregation></CongregationDatabase>"),
        QByteArray("<CongregationDatabase><Congregation Name=\"C\"><TimeChanges><Change ValidFrom=\"\" "
                   "MeetingTime=\"1899-12-30T11:00:00\"/></TimeChanges></Congregation></CongregationDatabase>"),
        QByteArray("<CongregationDatabase><Congregation Name=\"C\"><Speaker Name=\"S\"><Unavailable From=\"soon\" "
                   "To=\"2024-06-01\"/></Speaker></Congregation></CongregationDatabase>"),
    };
    for (const QByteArray& bytes : damaged) {
        // Each sample is opened as both kinds of database. One whose root suits the first kind has
        // the wrong root for the other, so it must be refused there too.
        for (const bool congregation : {false, true}) {
            LibraryFolder folder;
            CToolsLibrary& lib = folder.Library();
            const CString path = congregation ? folder.CongregationPath() : folder.PublisherPath();
            ASSERT_TRUE(ToolsTest::WriteAll(path.ToQString(), bytes));
            const HRESULT hr = congregation ? lib.OpenCongregationDatabase(path) : lib.OpenPublisherDatabase(path);
            EXPECT_TRUE(FAILED(hr)) << bytes.constData();
            // The path has to be in the message as well as in the log, so that a user and someone
            // reading the log later can both tell which file is meant.
            EXPECT_TRUE(lib.GetLastErrorText().ToQString().contains(path.ToQString()));
            EXPECT_TRUE(folder.Log().contains(path.ToQString().toUtf8()));
            // Starts as true, so the false expected below proves that the failing save sets it.
            bool saved = true;
            // This is the dangerous step: after a failed open the library holds no data from the
            // file, and a save that went through would replace the damaged but perhaps repairable
            // file with an almost empty one.
            const HRESULT save = congregation ? lib.SaveCongregationDatabase(&saved) : lib.SavePublisherDatabase(&saved);
            EXPECT_TRUE(FAILED(save));
            EXPECT_FALSE(saved);
            EXPECT_EQ(ToolsTest::ReadAll(path.ToQString()), bytes) << "the damaged file is kept as it was";
        }
    }
}

// A newer version's file is read, its data used, and never written over (it may hold what this
// version would drop); the reason is kept for the start-up message.
TEST(ToolsDatabaseFiles, ANewerPublisherDatabaseOpensReadOnly)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    // The version is one above the current one, and the Vehicle element stands for content that
    // only a later version would write.
    const QByteArray newer("<PublisherDatabase Version=\"6\"><Publisher Name=\"A\" ServingAs=\"2\">"
                           "<Vehicle Seats=\"4\"/></Publisher></PublisherDatabase>");
    ASSERT_TRUE(ToolsTest::WriteAll(folder.PublisherPath().ToQString(), newer));
    ASSERT_EQ(lib.OpenPublisherDatabase(folder.PublisherPath()), S_OK);
    EXPECT_TRUE(lib.GetPublisherDatabaseReadOnlyText().ToQString().contains(QStringLiteral("read-only")));
    int version = 0;
    lib.GetPublisherDatabaseVersion(&version);
    // The version reported is that of the file, not the library's own constant.
    EXPECT_EQ(version, 6);
    bool ok = false;
    lib.PublisherExists(CString(u"A"), &ok);
    EXPECT_TRUE(ok);
    // Adding still works in memory; it gives the save something to write, so the refusal is not
    // just a case of nothing having changed.
    lib.AddPublisher(CString(u"B"), CString(), 0, 0, 1, false, true, true, &ok);
    bool saved = true;
    EXPECT_TRUE(FAILED(lib.SavePublisherDatabase(&saved)));
    EXPECT_FALSE(saved);
    // The refused save gives the same reason that was kept when the file was opened.
    EXPECT_EQ(lib.GetLastErrorText(), lib.GetPublisherDatabaseReadOnlyText());
    EXPECT_EQ(ToolsTest::ReadAll(folder.PublisherPath().ToQString()), newer);

    // Our own version opens for writing again.
    ASSERT_TRUE(ToolsTest::WriteAll(folder.PublisherPath().ToQString(), "<PublisherDatabase Version=\"5\"/>"));
    ASSERT_EQ(lib.RefreshPublishers(&ok), S_OK);
    EXPECT_TRUE(lib.GetPublisherDatabaseReadOnlyText().IsEmpty());
    EXPECT_EQ(lib.SavePublisherDatabase(&saved), S_OK);
}

TEST(ToolsDatabaseFiles, AMissingFileStartsEmptyAndTheFirstSaveCreatesIt)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    ASSERT_EQ(lib.OpenPublisherDatabase(folder.PublisherPath()), S_OK);
    CStringArray names;
    lib.GetPublisherNames(names, DisplayEveryone, CString(), -1);
    EXPECT_EQ(names.GetSize(), 0);
    bool saved = false;
    // Nothing was added, so this also shows that a save creates the file even when there are no
    // publishers to write.
    ASSERT_EQ(lib.SavePublisherDatabase(&saved), S_OK);
    EXPECT_TRUE(QFile::exists(folder.PublisherPath().ToQString()));
}

TEST(ToolsDatabaseFiles, RefreshDropsUnsavedChanges)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    ASSERT_EQ(lib.OpenPublisherDatabase(folder.PublisherPath()), S_OK);
    bool ok = false;
    lib.AddPublisher(CString(u"Kept"), CString(), 0, 0, 1, false, true, true, &ok);
    lib.SavePublisherDatabase(&ok);
    // Added after the save, so this name exists in memory only and must vanish when the refresh
    // reads the file again, while Kept comes back from the disk.
    lib.AddPublisher(CString(u"Dropped"), CString(), 0, 0, 1, false, true, true, &ok);
    ASSERT_EQ(lib.RefreshPublishers(&ok), S_OK);
    EXPECT_TRUE(ok);
    lib.PublisherExists(CString(u"Kept"), &ok);
    EXPECT_TRUE(ok);
    lib.PublisherExists(CString(u"Dropped"), &ok);
    EXPECT_FALSE(ok);
}

} // namespace

// A value the library cannot read is refused with the file, the element, its line and the value; it
// is never taken as none or as the default, which the first save would write over what the file said.
TEST(ToolsDatabaseFiles, ValuesThatDoNotReadRefuseTheFileAndItIsNeverSavedOver)
{
    const QByteArray publishers("<PublisherDatabase Version=\"5\">\n%1\n</PublisherDatabase>");
    const QByteArray congregations("<CongregationDatabase>\n%1\n</CongregationDatabase>");
    struct Case
    {
        bool congregation;
        const char* inner;  // on line 2
        const char* element;
        // The text the message has to contain: normally the faulty value itself, for an empty
        // value the two quotation marks, and for a missing attribute the word "no" with its name.
        const char* value;
    };
    // The samples include a day that does not exist, other date notations, a one-digit day, a time
    // without its date, and flags close to a valid form, such as "False " with a trailing blank.
    // In the second one both dates are bad, and the message is expected to name the first,
    // 12/03/2027.
    const Case cases[] = {
        {false, "<Publisher Name=\"A\"><Availability><Unavailable From=\"2027-02-30\" To=\"2027-03-10\"/>"
                "</Availability></Publisher>", "Unavailable", "2027-02-30"},
        {false, "<Publisher Name=\"A\"><Availability><Unavailable From=\"12/03/2027\" To=\"19/03/2027\"/>"
                "</Availability></Publisher>", "Unavailable", "12/03/2027"},
        {false, "<Publisher Name=\"A\"><Availability><Unavailable From=\"2027-04-01\" To=\"2027-04-1\"/>"
                "</Availability></Publisher>", "Unavailable", "2027-04-1"},
        {false, "<Publisher Name=\"A\"><Availability><Unavailable To=\"2027-03-10\"/></Availability></Publisher>",
         "Unavailable", "no From"},
        {true, "<Congregation Name=\"C\"><Speaker Name=\"S\"><Unavailable From=\"\" To=\"2027-03-10\"/></Speaker>"
               "</Congregation>", "Unavailable", "\"\""},
        {false, "<Arrangement Day=\"6\" Number=\"1\" Time=\"9:30\"/>", "Arrangement", "9:30"},
        {false, "<Publisher Name=\"A\" Congregation=\"no\"/>", "Publisher", "no"},
        {false, "<Publisher Name=\"A\" ForeignGroup=\"yes\"/>", "Publisher", "yes"},
        {false, "<Publisher Name=\"A\" GroupOverseer=\"yes\"/>", "Publisher", "yes"},
        {false, "<Publisher Name=\"A\" GroupAssistant=\"0x1\"/>", "Publisher", "0x1"},
        {false, "<Publisher Name=\"A\"><Availability Midweek=\"no\"/></Publisher>", "Availability", "no"},
        {false, "<Publisher Name=\"A\"><Availability Midweek=\"False \"/></Publisher>", "Availability", "False "},
        {false, "<Publisher Name=\"A\"><Availability Weekend=\"\"/></Publisher>", "Availability", "\"\""},
        {true, "<Congregation Name=\"C\" Local=\"yes\"/>", "Congregation", "yes"},
        {true, "<Congregation Name=\"C\"><TimeChanges NoChanges=\"no\"/></Congregation>", "TimeChanges", "no"},
        {true, "<Congregation Name=\"C\"><Speaker Name=\"S\" MinisterialServant=\"Yes\"/></Congregation>", "Speaker",
         "Yes"},
        {true, "<Congregation Name=\"C\"><Speaker Name=\"S\" NotAvailable=\"yes\"/></Congregation>", "Speaker", "yes"},
        {true, "<Congregation Name=\"C\"><Speaker Name=\"S\"><Talk Number=\"5\" Favourite=\"yes\"/></Speaker>"
               "</Congregation>", "Talk", "yes"},
    };
    for (const Case& c : cases) {
        // Works on a copy, since replace changes the array it is called on and the templates are
        // needed again for the next case.
        const QByteArray bytes = QByteArray(c.congregation ? congregations : publishers).replace("%1", c.inner);
        SCOPED_TRACE(bytes.constData());
        LibraryFolder folder;
        CToolsLibrary& lib = folder.Library();
        const CString path = c.congregation ? folder.CongregationPath() : folder.PublisherPath();
        ASSERT_TRUE(ToolsTest::WriteAll(path.ToQString(), bytes));
        const HRESULT hr = c.congregation ? lib.OpenCongregationDatabase(path) : lib.OpenPublisherDatabase(path);
        EXPECT_TRUE(FAILED(hr));
        const QString text = lib.GetLastErrorText().ToQString();
        EXPECT_TRUE(text.contains(path.ToQString())) << text.toStdString();
        // The element is expected in angle brackets, so its name appearing somewhere else in the
        // message is not enough.
        EXPECT_TRUE(text.contains(QStringLiteral("<%1>").arg(QLatin1String(c.element)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("line 2"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.value))) << text.toStdString();
        bool saved = true;
        const HRESULT save = c.congregation ? lib.SaveCongregationDatabase(&saved) : lib.SavePublisherDatabase(&saved);
        EXPECT_TRUE(FAILED(save));
        EXPECT_FALSE(saved);
        EXPECT_EQ(ToolsTest::ReadAll(path.ToQString()), bytes) << "the file is kept as it was";
    }
}

// The yes/no forms the files hold: "true"/"false" (the library's words in tests and older files),
// "1"/"0" (the program's words at run time), and their capitalised forms.
TEST(ToolsDatabaseFiles, TheYesNoFormsTheFilesHoldStillLoad)
{
    // Besides the words and 1, "-1" counts as true; that is the number behind VARIANT_TRUE.
    const struct
    {
        const char* text;
        bool value;
    } forms[] = {{"true", true}, {"True", true}, {"TRUE", true}, {"1", true},    {"-1", true},
                 {"false", false}, {"False", false}, {"FALSE", false}, {"0", false}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.text);
        LibraryFolder folder;
        CToolsLibrary& lib = folder.Library();
        // The same text goes into flags of two elements, two on the publisher and one on the
        // availability, so that the reading of both is covered.
        const QByteArray flag(form.text);
        ASSERT_TRUE(ToolsTest::WriteAll(
            folder.PublisherPath().ToQString(),
            "<PublisherDatabase Version=\"5\"><Arrangement Day=\"6\" Number=\"1\" Time=\"1899-12-30T09:30:00\"/>"
            "<Publisher Name=\"A\" Congregation=\"" + flag + "\" GroupOverseer=\"" + flag + "\"><Availability Midweek=\"" +
                flag + "\"><Unavailable From=\"2027-03-01\" To=\"2027-03-10T00:00:00\"/></Availability></Publisher>"
                       "</PublisherDatabase>"));
        ASSERT_TRUE(SUCCEEDED(lib.OpenPublisherDatabase(folder.PublisherPath())));
        PublisherPtr p;
        bool found = false;
        lib.FindPublisher(CString(u"A"), p, &found);
        ASSERT_TRUE(found && p);
        EXPECT_EQ(p->GetAssignedToCongregation(), form.value);
        EXPECT_EQ(p->GetGroupOverseer(), form.value);
        EXPECT_EQ(p->GetAvailability()->GetMidweek(), form.value);
        ASSERT_EQ(p->GetAvailability()->GetUnavailableDates().size(), 1u);
        // The start is written as a bare date and the end with a midnight time; both forms must
        // load as the plain day.
        EXPECT_EQ(p->GetAvailability()->GetUnavailableDates()[0].from, Day(2027, 3, 1));
        EXPECT_EQ(p->GetAvailability()->GetUnavailableDates()[0].to, Day(2027, 3, 10));
    }
}

// A name that begins with U+FEFF (pasted from a file that had a byte-order mark) keeps it.
TEST(ToolsDatabaseFiles, ANameBeginningWithAByteOrderMarkKeepsIt)
{
    LibraryFolder folder;
    // EF BB BF is U+FEFF in UTF-8. Here it stands inside an attribute value, where it is part of
    // the name, and not at the start of the file, where it would merely mark the encoding.
    const QByteArray bytes("<PublisherDatabase Version=\"5\"><Publisher Name=\"\xEF\xBB\xBF" "Ann\"/></PublisherDatabase>");
    ASSERT_TRUE(ToolsTest::WriteAll(folder.PublisherPath().ToQString(), bytes));
    ASSERT_TRUE(SUCCEEDED(folder.Library().OpenPublisherDatabase(folder.PublisherPath())));
    bool saved = false;
    ASSERT_TRUE(SUCCEEDED(folder.Library().SavePublisherDatabase(&saved)));
    // Compared as raw bytes, so that no decoding in the test itself can remove the mark and hide a
    // loss.
    EXPECT_TRUE(ToolsTest::ReadAll(folder.PublisherPath().ToQString()).contains("Name=\"\xEF\xBB\xBF" "Ann\""));
}
