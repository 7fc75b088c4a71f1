// Damaged copies of the library's own files, a bounded and seeded loop per file kind: each open ends
// in the file read or refused; a refused file is never written over; what was read saves, reads
// back and saves the same again.
// Long runs and their figures: README.md in this folder.
#include "ToolsTestSupport.h"

#include "support/Mutations.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QDateTime>

#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace ToolsLib;
using ToolsTest::LibraryFolder;

using ToolsTest::Day;

namespace {

// Builds small valid databases in memory, damages copies of them and drives CToolsLibrary over the
// results. The Sample functions produce the source bytes, and Open, Save and Count hide the
// differences between the file kinds behind Kind. For publishers and congregations, Collect walks
// the XML by a Shape table and ValuesKept compares the damaged input with the first save, using
// Meaning instead of the library's own parser. The second test takes a fixture history instead,
// and checks renames against look-ups made beforehand. In both tests the damaged file must be on
// disk before the library is reopened on it.
QByteArray SamplePublishers()
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    lib.OpenPublisherDatabase(folder.PublisherPath());
    int group = 0;
    lib.AddFieldServiceGroup(CString(u"North"), &group);
    // 30 December 1899 is day zero of the OLE date format, so this stands for 9:00 with no real
    // day attached. The meeting times in SampleCongregations are built the same way.
    lib.AddFieldMinistryArrangement(6, 1, CString(u"Ann"), CString(u"Hall"), CString(u"https://m"), Day(1899, 12, 30, 9));
    bool ok = false;
    lib.AddPublisher(CString(u"Ann"), CString(u"notes"), 1, 0, 2, true, true, true, &ok);
    lib.AddPublisher(CString(u"Bob"), CString(), 0, 1, 1, false, false, true, &ok);
    PublisherPtr p;
    lib.FindPublisher(CString(u"Bob"), p, &ok);
    // Bob gets a group, an exclusion, an entry and an unavailable span, the counterparts of the
    // Group attribute and the Exclusion, Entry and Unavailable children in PublisherShape. Ann is
    // given none of them, so the sample holds both a full and a sparse publisher.
    p->SetFieldServiceGroupId(group);
    p->SetAssignmentExclusion(kAssignStudent, 3);
    p->AddAssignmentEntry(kAssignNumbered, 7, 5, 2);
    p->GetAvailability()->AddUnavailableDates(Day(2024, 3, 4), Day(2024, 3, 10));
    lib.SavePublisherDatabase(&ok);
    return ToolsTest::ReadAll(folder.PublisherPath().ToQString());
}

// Gives the congregation a time change and a speaker with two talks, one favourite and one not, so
// that nested levels of CongregationShape have content to damage. The pointers c and s are filled
// by the Add calls and must not be used before them.
QByteArray SampleCongregations()
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    lib.OpenCongregationDatabase(folder.CongregationPath());
    CongregationPtr c;
    bool ok = false;
    lib.AddCongregation(CString(u"East"), c, &ok);
    c->SetLocal(true);
    c->SetMidweekMeetingTime(Day(1899, 12, 30, 19));
    c->GetTimeChanges()->AddChange(Day(2024, 6, 1), Day(1899, 12, 30, 15));
    SpeakerPtr s;
    lib.AddSpeaker(CString(u"East"), CString(u"Ivan"), s, &ok);
    s->AddTalk(12, false);
    s->AddTalk(40, true);
    lib.SaveCongregationDatabase(&ok);
    return ToolsTest::ReadAll(folder.CongregationPath().ToQString());
}

QByteArray SampleDutyHistory()
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    const CString path(folder.File(QStringLiteral("DutyAssignHistory.XML")));
    lib.OpenDutyHistory(path);
    bool ok = false;
    // The history is opened, then read, and only then updated; Open below uses the same first two
    // steps for this kind.
    lib.ReadDutyHistory(&ok);
    CStringArray names;
    names.Add(CString(u"Ann"));
    names.Add(CString(u"Bob"));
    // 7 and 10 March 2024 are the Thursday and Sunday of one week, so both updates carry the same
    // week label and the sample holds two dates under it.
    lib.UpdateDutyHistory(Day(2024, 3, 7).m_dt, CString(u"W20240304"), 0, 2, {1, 2}, {0, 2}, names, &ok);
    lib.UpdateDutyHistory(Day(2024, 3, 10).m_dt, CString(u"W20240304"), 1, 0, {1, 2}, {0, 0}, names, &ok);
    lib.SaveDutyHistory(&ok);
    return ToolsTest::ReadAll(path.ToQString());
}

enum class Kind { Publishers, Congregations, Duty };

// Opens the file; true when it was read (and may be saved).
bool Open(CToolsLibrary& lib, Kind kind, const CString& path)
{
    bool ok = false;
    switch (kind) {
    // Success is not the last word for publishers: the caller also asks for the read-only text,
    // and treats an opened but read-only database as refused.
    case Kind::Publishers: return SUCCEEDED(lib.OpenPublisherDatabase(path));
    case Kind::Congregations: return SUCCEEDED(lib.OpenCongregationDatabase(path));
    case Kind::Duty:
        lib.OpenDutyHistory(path);
        lib.ReadDutyHistory(&ok);
        // The verdict for a duty history comes from the read, not from the open call before it.
        return ok;
    }
    return false;
}

// True only when the library reports success in every way it offers for that kind: the HRESULT and
// the flag for the databases, the flag alone for the duty history. The test also calls this on
// refused files, where it has to return false.
bool Save(CToolsLibrary& lib, Kind kind)
{
    bool ok = false;
    switch (kind) {
    case Kind::Publishers: return SUCCEEDED(lib.SavePublisherDatabase(&ok)) && ok;
    case Kind::Congregations: return SUCCEEDED(lib.SaveCongregationDatabase(&ok)) && ok;
    case Kind::Duty: lib.SaveDutyHistory(&ok); return ok;
    }
    return false;
}

// Number of names the library lists, compared before the first save and after the reopen. A duty
// history has no branch here and gives 0 both times, so for that kind the byte comparison of the
// two saves carries the check.
int Count(CToolsLibrary& lib, Kind kind)
{
    CStringArray names;
    if (kind == Kind::Publishers) {
        lib.GetPublisherNames(names, DisplayEveryone, CString(), -1);
    } else if (kind == Kind::Congregations) {
        lib.GetCongregationNames(names);
    }
    return static_cast<int>(names.GetSize());
}

// --- The oracle: an accepted file's values, read by rules of their own, come back from the first save.

enum class Type { Text, Int, Bool, Date };

struct Field
{
    const char* name;
    Type type;
};

// An element the reader reads at this place, with the attributes it reads. firstOnly: the reader takes
// the first of that name; implied: the writer always writes it, so a file without one holds its defaults.
struct Shape
{
    // The defaults let a table entry stop after its fields. An entry without children that needs
    // the flags must still spell out an empty list, as TalkCoordinator does with {}, true, true.
    Shape(const char* e, std::vector<Field> f, std::vector<Shape> c = {}, bool first = false, bool always = false)
        : element(e), fields(std::move(f)), children(std::move(c)), firstOnly(first), implied(always)
    {
    }
    // Held as a bare pointer, like Field::name, so the tables must be built from string literals
    // or other text that outlives them.
    const char* element;
    std::vector<Field> fields;
    std::vector<Shape> children;
    bool firstOnly = false;
    bool implied = false;
};

// What a value means, or nullopt for a text that is none of its type's forms (the file should have been
// refused). Dates: "yyyy-MM-dd" or "yyyy-MM-ddTHH:mm:ss"; flags: true/false in three casings or a whole
// number; numbers: a whole number, blanks around it allowed.
std::optional<std::string> Meaning(Type type, const char* text)
{
    switch (type) {
    case Type::Text: return std::string(text);
    case Type::Int: {
        bool ok = false;
        // Equal numbers get equal text whatever their spelling: " 007 " becomes "7". Base 10 is
        // fixed, so "0x10" is refused, as is a number that does not fit 64 bits.
        const qlonglong n = QByteArray(text).trimmed().toLongLong(&ok, 10);
        return ok ? std::optional<std::string>(std::to_string(n)) : std::nullopt;
    }
    case Type::Bool: {
        for (const char* t : {"true", "True", "TRUE"})
            if (std::strcmp(text, t) == 0)
                return std::string("1");
        for (const char* f : {"false", "False", "FALSE"})
            if (std::strcmp(text, f) == 0)
                return std::string("0");
        // The sign is skipped only for the digit check, so "-1" passes and means "1", while "-"
        // alone, an empty text and " 1" are refused. Unlike Int, no blanks are allowed here, and
        // 2147483648 fails the range test below.
        const char* digits = *text == '-' || *text == '+' ? text + 1 : text;
        bool ok = *digits && std::strspn(digits, "0123456789") == std::strlen(digits);
        const qlonglong n = ok ? QByteArray(text).toLongLong(&ok, 10) : 0;
        if (!ok || n < INT_MIN || n > INT_MAX)
            return std::nullopt;
        return std::string(n != 0 ? "1" : "0");
    }
    case Type::Date: {
        const QString s = QString::fromUtf8(text);
        QDateTime when;
        // The length picks the form, and both end in the same long text: "2024-03-04" becomes
        // "2024-03-04T00:00:00". Any other length leaves the date invalid and is refused below.
        if (s.size() == 10)
            when = QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        else if (s.size() == 19)
            when = QDateTime::fromString(s, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (!when.isValid() || when.date().year() < 1)
            return std::nullopt;
        return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    }
    }
    return std::nullopt;
}

// One element's values: attribute name to meaning, only the attributes the element has.
using Values = std::map<std::string, std::string>;
using Collected = std::map<std::string, std::vector<Values>>;

void Collect(const Shape& shape, const tinyxml2::XMLNode* parent, const std::string& path, Collected& out,
             std::string& fault)
{
    // The path has element names but no positions, so elements of the same kind under different
    // parents share one list: the talks of all speakers are gathered under
    // /CongregationDatabase/Congregation/Speaker/Talk.
    const std::string here = path + "/" + shape.element;
    const tinyxml2::XMLElement* first = parent ? parent->FirstChildElement(shape.element) : nullptr;
    // An absent implied element is entered with no values, which sets no demand on what the save
    // writes for it. Its children are visited with a null parent, so implied ones below it are
    // entered too and the others add nothing.
    if (!first && shape.implied) {
        out[here].push_back({});
        for (const Shape& child : shape.children)
            Collect(child, nullptr, here, out, fault);
    }
    // With firstOnly the loop ends after one round. If damage leaves a publisher with two
    // Availability elements, the second is not collected.
    for (const tinyxml2::XMLElement* e = first; e; e = shape.firstOnly ? nullptr : e->NextSiblingElement(shape.element)) {
        Values values;
        for (const Field& field : shape.fields) {
            const char* text = e->Attribute(field.name);
            // An empty date is no date, which the writer writes by leaving the attribute out.
            if (!text || (field.type == Type::Date && !*text))
                continue;
            const std::optional<std::string> meaning = Meaning(field.type, text);
            if (!meaning) {
                // The value is noted and left out of the map, and the walk goes on, so one run can
                // report several bad values with their places.
                fault += "accepted " + std::string(field.name) + "=\"" + text + "\" in <" + shape.element + "> on line " +
                         std::to_string(e->GetLineNum()) + "; ";
                continue;
            }
            values[field.name] = *meaning;
        }
        // An assignment entry holds its assignment: the publisher's mask takes the entry's bit.
        if (std::strcmp(shape.element, "Publisher") == 0 && values.count("Assignments")) {
            // Assignments="1" with an entry of Bit="4" is collected as 1 | 4 = 5, so a file whose
            // mask lacks the bit still matches a save that has it. The conversion cannot throw,
            // because the text came from Meaning as a plain 64-bit number. A missing or unreadable
            // Bit counts as 0 and changes nothing.
            unsigned mask = static_cast<unsigned>(std::stoll(values["Assignments"]));
            for (const tinyxml2::XMLElement* x = e->FirstChildElement("Entry"); x; x = x->NextSiblingElement("Entry"))
                mask |= static_cast<unsigned>(x->IntAttribute("Bit", 0));
            values["Assignments"] = std::to_string(mask);
        }
        out[here].push_back(std::move(values));
        for (const Shape& child : shape.children)
            Collect(child, e, here, out, fault);
    }
}

// Every element the save wrote holds the values of an element of the file it was read from (a value
// changed, dropped or guessed by the reader finds none); and the file held no value the reader should
// have refused. Empty when all holds.
std::string ValuesKept(const Shape& root, const QByteArray& before, const QByteArray& after)
{
    tinyxml2::XMLDocument was;
    tinyxml2::XMLDocument now;
    was.Parse(before.constData(), static_cast<size_t>(before.size()));
    now.Parse(after.constData(), static_cast<size_t>(after.size()));
    std::string fault;
    Collected read;
    Collected saved;
    Collect(root, &was, std::string(), read, fault);
    // Only the source file is judged for unreadable values. One in the saved file is simply
    // missing from its map, and then fails to match any original that holds that attribute.
    std::string ignored;
    Collect(root, &now, std::string(), saved, ignored);
    for (const auto& [path, elements] : saved) {
        for (const Values& written : elements) {
            bool found = false;
            // A path the source never had gives an empty list here, so a saved element at such a
            // path is reported.
            for (const Values& original : read[path]) {
                bool same = true;
                // The loop runs over the original's attributes, so the save may add more: Name=Bob
                // in the source matches Name=Bob Gender=0 in the save. A changed or missing value
                // does not match.
                for (const auto& [name, meaning] : original) {
                    const auto it = written.find(name);
                    same = same && it != written.end() && it->second == meaning;
                }
                found = found || same;
            }
            if (!found) {
                fault += "saved " + path + " with";
                for (const auto& [name, meaning] : written)
                    fault += " " + name + "=" + meaning;
                fault += " is not what the file held; ";
            }
        }
    }
    return fault;
}

// Collect looks only at what is listed here, so an attribute or element added to the library's
// format goes unchecked until it is added to this table. The two trailing flags on Availability
// are firstOnly and implied, in that order; the root sets only the first.
const Shape& PublisherShape()
{
    static const Shape shape{
        "PublisherDatabase",
        {{"Version", Type::Int}, {"HighestCustomAssignment", Type::Int}},
        {
            {"Group", {{"Id", Type::Int}, {"Name", Type::Text}}},
            {"Arrangement",
             {{"Day", Type::Int}, {"Number", Type::Int}, {"Conductor", Type::Text}, {"Location", Type::Text},
              {"LocationLink", Type::Text}, {"Time", Type::Date}}},
            {"Publisher",
             {{"Name", Type::Text}, {"Gender", Type::Int}, {"Appointment", Type::Int}, {"ServingAs", Type::Int},
              {"Congregation", Type::Bool}, {"ForeignGroup", Type::Bool}, {"GroupOverseer", Type::Bool},
              {"GroupAssistant", Type::Bool}, {"Group", Type::Int}, {"Assignments", Type::Int}},
             {
                 {"Exclusion", {{"Bit", Type::Int}, {"Number", Type::Int}, {"ScheduleType", Type::Int}, {"Value", Type::Int}}},
                 {"Entry", {{"Bit", Type::Int}, {"Number", Type::Int}, {"Sub", Type::Int}, {"Scope", Type::Int}}},
                 {"Availability",
                  {{"Midweek", Type::Bool}, {"Weekend", Type::Bool}},
                  {{"Unavailable", {{"From", Type::Date}, {"To", Type::Date}}}},
                  true,
                  true},
             }},
        },
        true};
    return shape;
}

// TalkCoordinator and TimeChanges are implied, so a congregation without them still accepts the
// defaults the save writes. Speaker, Talk and Change are not, and one that appears only in the
// save is a fault.
const Shape& CongregationShape()
{
    static const Shape shape{
        "CongregationDatabase",
        {},
        {{"Congregation",
          {{"Name", Type::Text}, {"Link", Type::Text}, {"LastInvited", Type::Date}, {"Local", Type::Bool},
           {"LocationMap", Type::Text}, {"WeekendMeetingDay", Type::Int}, {"MidweekMeetingDay", Type::Int},
           {"WeekendMeetingTime", Type::Date}, {"MidweekMeetingTime", Type::Date}},
          {
              {"TalkCoordinator", {{"Name", Type::Text}}, {}, true, true},
              {"TimeChanges",
               {{"CurrentMeetingTime", Type::Date}, {"ValidFrom", Type::Date}, {"NoChanges", Type::Bool}},
               {{"Change", {{"ValidFrom", Type::Date}, {"MeetingTime", Type::Date}, {"Months", Type::Int}}}},
               true,
               true},
              {"Speaker",
               {{"Name", Type::Text}, {"MinisterialServant", Type::Bool}, {"NotAvailable", Type::Bool},
                {"Link", Type::Text}},
               {{"Talk", {{"Number", Type::Int}, {"Favourite", Type::Bool}}},
                {"Unavailable", {{"From", Type::Date}, {"To", Type::Date}}}}},
          }}},
        true};
    return shape;
}

// A person's history lines by date and number (the labels may hold the renamed name).
std::vector<QString> Dated(const std::vector<HistoryItemPtr>& items)
{
    std::vector<QString> out;
    // Order and repeats are kept, so comparing two results also catches a line that moved or was
    // doubled. A line reads like "2024-01-11T00:00:00 5".
    for (const auto& item : items)
        out.push_back(item->GetDate().ToQDateTime().toString(Qt::ISODate) + QLatin1Char(' ') +
                      QString::number(item->GetNumber()));
    return out;
}

} // namespace

TEST(ToolsFuzz, DamagedDatabasesAreReadOrRefusedAndNeverHalfSaved)
{
    // The three arrays run in parallel and are indexed by the same k below, so a new kind needs an
    // entry in each, in the same position, and a larger divisor in i % 3.
    const QByteArray samples[] = {SamplePublishers(), SampleCongregations(), SampleDutyHistory()};
    const Kind kinds[] = {Kind::Publishers, Kind::Congregations, Kind::Duty};
    const char* files[] = {"HLVN_PublisherDatabase.XML", "HLVN_CongregationDatabase.XML", "DutyAssignHistory.XML"};
    test_support::Mutator mutator(test_support::FuzzSeed(20261215));
    int read = 0;
    int refused = 0;
    LibraryFolder folder;
    const int inputs = test_support::FuzzInputs(450);
    for (int i = 0; i < inputs; ++i) {
        // The kinds take turns: 450 inputs give 150 cases each.
        const int k = i % 3;
        const QByteArray bytes = mutator.Mutate(samples[k]);
        const QString path = folder.File(QString::fromLatin1(files[k]));
        ASSERT_TRUE(ToolsTest::WriteAll(path, bytes));
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << bytes.left(300).constData());
        CToolsLibrary& lib = folder.Reopen();
        const bool opened = Open(lib, kinds[k], CString(path));
        const bool readOnly = kinds[k] == Kind::Publishers && !lib.GetPublisherDatabaseReadOnlyText().IsEmpty();
        if (!opened || readOnly) {
            ++refused;
            EXPECT_FALSE(Save(lib, kinds[k]));
            EXPECT_EQ(ToolsTest::ReadAll(path), bytes) << "a refused file is kept as it was";
            continue;
        }
        ++read;
        // Taken before the save and the reopen, so it records what the library made of the damaged
        // file itself.
        const int count = Count(lib, kinds[k]);
        ASSERT_TRUE(Save(lib, kinds[k]));
        const QByteArray first = ToolsTest::ReadAll(path);
        // The duty history has no Shape table, so its values are checked only through the reopen
        // and the second save.
        if (kinds[k] != Kind::Duty) {
            const std::string kept =
                ValuesKept(kinds[k] == Kind::Publishers ? PublisherShape() : CongregationShape(), bytes, first);
            ASSERT_EQ(kept, "") << "the file read:\n" << bytes.constData() << "\nits first save:\n" << first.constData();
        }
        CToolsLibrary& again = folder.Reopen();
        EXPECT_TRUE(Open(again, kinds[k], CString(path))) << "what this library wrote it reads";
        EXPECT_EQ(Count(again, kinds[k]), count);
        // A value the first save could not keep would change again at the second.
        ASSERT_TRUE(Save(again, kinds[k]));
        EXPECT_EQ(ToolsTest::ReadAll(path), first) << "a second save writes what the first did";
    }
    // Without both outcomes the run proves little: if every input were refused, or every one read,
    // one of the two branches above would never have run.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

// The assignment history is read for look-ups and rewritten by renames.
TEST(ToolsFuzz, DamagedHistoriesAnswerOrFailAndRenamesNeverHalfWrite)
{
    const QByteArray sample =
        ToolsTest::ReadAll(ToolsTest::FixturePath(QStringLiteral("tools-history/AssignHistory.XML")));
    // Stops at once when the fixture yields no bytes, since damaging an empty sample would test
    // nothing about histories.
    ASSERT_FALSE(sample.isEmpty());
    test_support::Mutator mutator(test_support::FuzzSeed(515));
    LibraryFolder folder;
    const QString path = folder.File(QStringLiteral("AssignHistory.XML"));
    int answered = 0;
    int failed = 0;
    const int inputs = test_support::FuzzInputs(300);
    for (int i = 0; i < inputs; ++i) {
        const QByteArray bytes = mutator.Mutate(sample);
        ASSERT_TRUE(ToolsTest::WriteAll(path, bytes));
        SCOPED_TRACE(testing::Message() << "case " << i);
        CToolsLibrary& lib = folder.Reopen();
        // The log is measured before the look-up so that only text added by it is searched; a
        // message from an earlier case must not count for this one. The phrase searched for is the
        // library's own wording and has to change together with it.
        const qsizetype logged = folder.Log().size();
        std::vector<HistoryItemPtr> items;
        const HRESULT hr = lib.GetPublisherHistory(CString(u"Anna Berg"), Day(2000, 1, 1).m_dt, CString(path), items);
        const bool partly = folder.Log().mid(logged).contains("the week is left out");
        SUCCEEDED(hr) ? ++answered : ++failed;
        std::vector<WeekHistoryItemPtr> week;
        // The results of these two look-ups are not compared with anything; the calls only have to
        // come back on damaged input.
        lib.GetWeekHistory(Day(2024, 1, 8).m_dt, CString(path), week);
        CStringArray names;
        lib.GetNamesForDate(Day(2024, 1, 11).m_dt, CString(path), -1, names);
        std::vector<HistoryItemPtr> other;
        const bool otherRead =
            SUCCEEDED(lib.GetPublisherHistory(CString(u"Bob Stone"), Day(2000, 1, 1).m_dt, CString(path), other));
        // Both lists are turned into text before the rename, because items and other are filled
        // again from the rewritten file further down.
        const std::vector<QString> before = Dated(other);
        const std::vector<QString> renamedBefore = Dated(items);
        bool renamed = false;
        const HRESULT renaming = lib.RenameInHistory(CString(path), CString(u"Anna Berg"), CString(u"A. Berg"), &renamed);
        if (FAILED(hr) || partly) {
            EXPECT_TRUE(FAILED(renaming)) << "a history the look-ups refuse or read only in part is not renamed";
        }
        if (FAILED(renaming)) {
            // A rename that succeeds and leaves the bytes as they were needs no further check, so
            // only a file that really changed is read back.
            EXPECT_EQ(ToolsTest::ReadAll(path), bytes) << "a failed rename leaves the file alone";
        } else if (SUCCEEDED(hr) && ToolsTest::ReadAll(path) != bytes) {
            // The rewritten history holds every value read from it: the renamed person's lines under the
            // new name, and another person's lines as they were.
            CToolsLibrary& reopened = folder.Reopen();
            ASSERT_TRUE(SUCCEEDED(reopened.GetPublisherHistory(CString(u"A. Berg"), Day(2000, 1, 1).m_dt,
                                                               CString(path), items)))
                << "a rewritten history reads again";
            EXPECT_EQ(Dated(items), renamedBefore);
            // If Bob's lines could not be read before the rename, there would be no baseline to
            // compare with, so a rewrite in that state fails the test.
            ASSERT_TRUE(otherRead);
            ASSERT_TRUE(SUCCEEDED(
                reopened.GetPublisherHistory(CString(u"Bob Stone"), Day(2000, 1, 1).m_dt, CString(path), other)));
            EXPECT_EQ(Dated(other), before);
        }
    }
    // As in the first test, both outcomes must occur, or the checks on either answered or refused
    // histories would have been skipped unnoticed.
    EXPECT_GT(answered, 0);
    EXPECT_GT(failed, 0);
}
