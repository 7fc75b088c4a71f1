// Damaged special-events files, a bounded and seeded loop: a file the program reads it saves without
// changing any event it shows, and a second save writes the bytes of the first.
#include "events/SpecialEventsXml.h"
#include "platform/xml/XmlLimits.h"
#include "services/XmlFile.h"

#include "support/HexFixture.h"
#include "support/Mutations.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QByteArray>
#include <QString>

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
    if (!XmlLimits::CheckXmlText(bytes.constData(), static_cast<std::size_t>(bytes.size())).isEmpty())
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
    test_support::Mutator mutator(20261217);
    int saved = 0;
    int refused = 0;
    for (int i = 0; i < 1000; ++i) {
        const QByteArray bytes = mutator.Mutate(samples[i % 2]);
        SCOPED_TRACE(testing::Message() << "case " << i << ": " << bytes.constData());
        tinyxml2::XMLDocument document;
        if (!Parse(bytes, document)) {
            ++refused;
            continue;
        }
        ++saved;
        SpecialEventMap read;
        ReadSpecialEventsXml(*FindSpecialEventsRoot(document), read, kNow);

        SpecialEventMap first;
        const QByteArray once = Save(document, first);
        tinyxml2::XMLDocument reread;
        ASSERT_TRUE(Parse(once, reread)) << "what a save wrote is read again";
        SpecialEventMap second;
        const QByteArray twice = Save(reread, second);
        ASSERT_EQ(Shown(second).toStdString(), Shown(read).toStdString()) << "a save changed what the file shows";
        ASSERT_EQ(twice.toStdString(), once.toStdString()) << "a second save";
    }
    EXPECT_GT(saved, 100);
    EXPECT_GT(refused, 0);
}

} // namespace special_events_fuzz_test
