// Damaged special-events files, a bounded and seeded loop: a file the program reads it saves without
// changing any event it shows, and a second save writes the bytes of the first.
// Long runs and their figures: README.md in this folder.
#include "events/SpecialEventsXml.h"
#include "platform/xml/XmlLimits.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsXml.h"

#include "support/HexFixture.h"
#include "support/Mutations.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QByteArray>
#include <QString>

#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace special_events_fuzz_test {

const COleDateTime kNow(2025, 2, 1, 10, 15, 0);

SpecialEventsWriteContext Context()
{
    SpecialEventsWriteContext context;
    context.groupLanguageCode = [](int id) { return id == 35130 ? CString(u"fra") : CString(u"deu"); };
    return context;
}

// Parsed as the program's loader takes a file; false for one it refuses.
bool Parse(const QByteArray& bytes, tinyxml2::XMLDocument& document)
{
    if (!XmlLimits::CheckXmlText(bytes.constData(), static_cast<std::size_t>(bytes.size())).isEmpty() ||
        ToolsLib::Xml::FirstBadUtf8Line(bytes) != 0)
        return false;
    return document.Parse(bytes.constData(), static_cast<std::size_t>(bytes.size())) == tinyxml2::XML_SUCCESS &&
           FindSpecialEventsRoot(document) != nullptr;
}

// Every event of the map as the writer puts it down: two maps that show the same give the same text.
QByteArray Shown(const SpecialEventMap& events)
{
    tinyxml2::XMLDocument document;
    document.Parse("<SpecialEvents/>");
    WriteSpecialEventsXml(*FindSpecialEventsRoot(document), events, Context());
    return PrintXmlDocument(document);
}

// The file read, the map written over it and printed as a save prints it.
QByteArray Save(tinyxml2::XMLDocument& document, SpecialEventMap& events)
{
    events.clear();
    ReadSpecialEventsXml(*FindSpecialEventsRoot(document), events, kNow);
    WriteSpecialEventsXml(*FindSpecialEventsRoot(document), events, Context());
    return PrintXmlDocument(document);
}

// The program's own file with every kind, a group, two events of one date and an undated one.
QByteArray OwnSample()
{
    SpecialEventMap events;
    const auto add = [&events](int day, int kind) -> SpecialEventInfo& {
        SpecialEventInfo& e = events[SpecialEventKey(COleDateTime(2027, 1, day, 0, 0, 0))];
        e.EventDate = COleDateTime(2027, 1, day, 0, 0, 0);
        e.MidweekEventType = kind;
        e.Description = u"Event";
        e.Start = COleDateTime(1899, 12, 30, 19, 0, 0);
        e.End = COleDateTime(1899, 12, 30, 20, 30, 0);
        return e;
    };
    for (int kind = 0; kind < 8; ++kind)
        add(4 + kind, kind).SetReminder = kind % 2;
    add(6, MWBMemorial).MemorialInfo.ZoomAttendant = u"Zoe";
    add(7, MWBBethelSpeakerServiceTalk).GroupCommand = 35130;
    add(8, MWBVideoconferenceAssembly).AllDay = true;
    QByteArray text = Shown(events);
    // An earlier event of 6 January, before the events, and one without a date after them.
    text.insert(text.indexOf("<SpecialEvent "), "<SpecialEvent><Event>Earlier</Event><DateTime><Date Day=\"6\" "
                                                "Month=\"1\" Year=\"2027\"/></DateTime></SpecialEvent>\r\n");
    text.replace("</SpecialEvents>", "<SpecialEvent><Event>Undated</Event></SpecialEvent><Note/></SpecialEvents>");
    return text;
}

// --- The oracle: the values of an accepted file, read by rules of its own, are the values the reader took.

// A flag: true/false in three casings or a whole number; nullopt for anything else.
std::optional<bool> Flag(const char* text)
{
    if (!text)
        return std::nullopt;
    for (const char* t : {"true", "True", "TRUE"})
        if (std::strcmp(text, t) == 0)
            return true;
    for (const char* f : {"false", "False", "FALSE"})
        if (std::strcmp(text, f) == 0)
            return false;
    const char* digits = *text == '-' || *text == '+' ? text + 1 : text;
    bool ok = *digits && std::strspn(digits, "0123456789") == std::strlen(digits);
    const qlonglong n = ok ? QByteArray(text).toLongLong(&ok, 10) : 0;
    return ok && n >= INT_MIN && n <= INT_MAX ? std::optional<bool>(n != 0) : std::nullopt;
}

// A whole number, blanks around it allowed; the fallback when absent; nullopt when it does not read.
std::optional<int> Number(const char* text, int fallback)
{
    if (!text)
        return fallback;
    bool ok = false;
    const qlonglong n = QByteArray(text).trimmed().toLongLong(&ok, 10);
    return ok && n >= INT_MIN && n <= INT_MAX ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
}

// Empty when every flag and number of each dated event of the file is what the reader took for it.
std::string ValuesRead(const tinyxml2::XMLDocument& document, const SpecialEventMap& read)
{
    std::string fault;
    const auto bad = [&fault](const tinyxml2::XMLElement* e, const char* what) {
        fault += std::string(what) + " in <" + e->Name() + "> on line " + std::to_string(e->GetLineNum()) + "; ";
    };
    // The last element of a date is the one the map holds.
    std::map<CString, const tinyxml2::XMLElement*> last;
    const tinyxml2::XMLElement* root = document.FirstChildElement(kSpecialEventsRoot);
    for (const tinyxml2::XMLElement* e = root ? root->FirstChildElement("SpecialEvent") : nullptr; e;
         e = e->NextSiblingElement("SpecialEvent")) {
        const tinyxml2::XMLElement* dateTime = e->FirstChildElement("DateTime");
        const tinyxml2::XMLElement* date = dateTime ? dateTime->FirstChildElement("Date") : nullptr;
        if (!date)
            continue;
        const auto year = Number(date->Attribute("Year"), 0);
        const auto month = Number(date->Attribute("Month"), 0);
        const auto day = Number(date->Attribute("Day"), 0);
        if (!year || !month || !day) {
            bad(date, "a date that does not read was accepted");
            continue;
        }
        COleDateTime when;
        if (when.SetDate(*year, *month, *day) == 0)
            last[SpecialEventKey(when)] = e;
    }
    for (const auto& [key, e] : last) {
        const auto it = read.find(key);
        if (it == read.end()) {
            bad(e, "a dated event was not read");
            continue;
        }
        const SpecialEventInfo& event = it->second;
        const tinyxml2::XMLElement* dateTime = e->FirstChildElement("DateTime");
        const char* allDayText = dateTime->Attribute("AllDayEvent") ? dateTime->Attribute("AllDayEvent")
                                                                    : dateTime->Attribute("EventAllDay");
        const std::optional<bool> allDay = allDayText ? Flag(allDayText) : std::optional<bool>(false);
        if (!allDay || *allDay != static_cast<bool>(event.AllDay))
            bad(dateTime, "the all-day flag");
        const auto group = Number(e->Attribute("FLGMenuId"), kNoForeignGroupMenuId);
        if (!group || *group != event.GroupCommand)
            bad(e, "the group");
        const tinyxml2::XMLElement* time = dateTime->FirstChildElement("Time");
        if (allDay && !*allDay && time) {
            for (const char* name : {"StartHour", "StartMinute", "EndHour", "EndMinute"}) {
                const auto n = Number(time->Attribute(name), 0);
                if (!n) {
                    bad(time, name);
                    continue;
                }
                const COleDateTime& shown = name[0] == 'S' ? event.Start : event.End;
                if (shown.GetStatus() == COleDateTime::valid &&
                    *n != (std::strstr(name, "Hour") ? shown.GetHour() : shown.GetMinute()))
                    bad(time, name);
            }
        }
        const tinyxml2::XMLElement* reminder = e->FirstChildElement("Reminder");
        const char* setText = reminder ? reminder->Attribute("SetReminder") : nullptr;
        const std::optional<bool> set = setText ? Flag(setText) : std::optional<bool>(false);
        if (!set || *set != (event.SetReminder != 0))
            bad(reminder ? reminder : e, "the reminder flag");
        const tinyxml2::XMLElement* interval = reminder ? reminder->FirstChildElement("ReminderInterval") : nullptr;
        if (set && *set && interval) {
            const char* text = interval->GetText();
            const auto n = text && QByteArray(text).trimmed().size() ? Number(text, 0) : std::optional<int>(0);
            if (!n || *n != event.ReminderInterval)
                bad(interval, "the reminder interval");
        }
    }
    return fault;
}

// Inside the namespace: its helpers hide the same names that other files of a unity batch bring in.
TEST(SpecialEventsFuzz, ASaveShowsWhatTheFileShowedAndASecondSaveWritesTheSameBytes)
{
    const QByteArray samples[] = {
        OwnSample(),
        test_support::ReadFileBytes(QStringLiteral(HALVORN_FIXTURES_DIR "/special-events/version-1.0.xml")),
    };
    for (const QByteArray& sample : samples) {
        tinyxml2::XMLDocument document;
        ASSERT_TRUE(Parse(sample, document)) << sample.constData();
    }
    test_support::Mutator mutator(test_support::FuzzSeed(20261217));
    int saved = 0;
    int refused = 0;
    // Bytes that are not UTF-8 refuse most inputs: two thousand give the accepted path its share.
    const int inputs = test_support::FuzzInputs(2000);
    for (int i = 0; i < inputs; ++i) {
        const QByteArray bytes = mutator.Mutate(samples[i % 2]);
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << bytes.constData());
        tinyxml2::XMLDocument document;
        if (!Parse(bytes, document)) {
            ++refused;
            continue;
        }
        SpecialEventMap read;
        try {
            ReadSpecialEventsXml(*FindSpecialEventsRoot(document), read, kNow);
        } catch (const ToolsLib::Xml::BadValue&) {
            ++refused;  // a value that does not read: the loader refuses the file
            continue;
        }
        ++saved;
        ASSERT_EQ(ValuesRead(document, read), "") << "an accepted file was read otherwise than it says";

        SpecialEventMap first;
        const QByteArray once = Save(document, first);
        tinyxml2::XMLDocument reread;
        ASSERT_TRUE(Parse(once, reread)) << "what a save wrote is read again";
        SpecialEventMap second;
        const QByteArray twice = Save(reread, second);
        ASSERT_EQ(Shown(second).toStdString(), Shown(read).toStdString()) << "a save changed what the file shows";
        ASSERT_EQ(twice.toStdString(), once.toStdString()) << "a second save";
    }
    // The standard run saves 102 of its 2,000 inputs, under every compiler: the mutations are drawn
    // in a fixed order.
    EXPECT_GE(saved, inputs / 25);
    EXPECT_GT(refused, 0);
}

} // namespace special_events_fuzz_test
