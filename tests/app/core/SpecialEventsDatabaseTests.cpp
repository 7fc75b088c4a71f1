// The special-events database file as the application loads and saves it: conversion of older
// files, damaged files left as they are, newer files kept, saves that never lose the map.
#include "platform/afx/MessageBox.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"

#include "support/HexFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <string>

namespace special_events_db_test {

// Stands in for a user's data folder: the database path lies under env's data home, and message
// boxes are caught in messages instead of being shown. A test writes bytes with Write, lets the
// application load or save, then compares File, Beside and messages with what it expects. The
// members are initialised in the order they are declared, and later ones use earlier ones, so that
// order must stay.
struct DatabaseFixture
{
    // Declared first because folder asks it for DataHome(); for the same reason it is destroyed
    // last, after the strings and the handler's own data.
    ServicesTestEnvironment env;
    QStringList messages;
    // Records the text and answers IDOK at once, so a test never waits for a click. The lambda
    // holds this, so the fixture must stay where it was built while the handler is installed. The
    // call hands back the handler it replaces, which the destructor needs.
    MessageBoxHandler previous = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
        messages << text;
        return IDOK;
    });
    QString folder = env.DataHome() + QStringLiteral("/Halvorn");
    QString path = folder + QStringLiteral("/HLVN_SpecialEventsDatabase.xml");

    // The folder must exist before a test puts a file in it; mkpath also succeeds when it is
    // already there.
    DatabaseFixture() { QDir().mkpath(folder); }
    // The body of a destructor runs before the members go, so the handler that writes into
    // messages is taken out while messages still exists.
    ~DatabaseFixture() { AfxSetMessageBoxHandler(previous); }
    void Write(const QByteArray& bytes) const { ServicesTestEnvironment::WriteBytes(path, bytes); }
    QByteArray File() const { return ServicesTestEnvironment::ReadBytes(path); }
    // Takes a wildcard pattern and returns bare file names without the folder. The pattern with
    // ".*-*.xml" asks for a hyphen after the first dot, so it finds copies set aside but not the
    // database itself.
    QStringList Beside(const char* pattern) const
    {
        return QDir(folder).entryList({QString::fromLatin1(pattern)}, QDir::Files);
    }
};

// One all-day event on 6 January 2025 in the current version, with a root attribute, Keep, that
// must survive saves. Other tests make an older or newer file by replacing the exact text
// Version="1.1" in a copy; if that text changes here, their replace does nothing and they test a
// current file.
const QByteArray kOneEvent =
    "<SpecialEvents Version=\"1.1\" Keep=\"me\"><SpecialEvent><Event>Visit</Event>"
    "<DateTime AllDayEvent=\"true\"><Date Day=\"6\" Month=\"1\" Year=\"2025\"/></DateTime></SpecialEvent>"
    "</SpecialEvents>";

} // namespace special_events_db_test

using namespace special_events_db_test;

TEST(SpecialEventsDatabase, LoadsSavesAndKeepsTheRootsOtherAttributes)
{
    DatabaseFixture f;
    f.Write(kOneEvent);
    CHalvornApp& app = f.env.App();
    app.LoadSpecialEventsDatabase();
    EXPECT_TRUE(f.messages.isEmpty());
    // ASSERT stops the test here, since the later counts build on this one loaded event.
    ASSERT_EQ(app.m_mapSpecialEvents.size(), 1u);
    EXPECT_EQ(f.File(), kOneEvent) << "a current file is not rewritten at start-up";

    SpecialEventInfo added;
    added.EventDate = COleDateTime(2025, 3, 8, 0, 0, 0);
    added.Description = u"Assembly";
    app.m_mapSpecialEvents[SpecialEventKey(added.EventDate)] = added;
    app.SaveSpecialEventsDatabase();
    const QByteArray saved = f.File();
    EXPECT_TRUE(saved.contains("Keep=\"me\""));
    // The file written above has no such attribute, so the save itself must have added it.
    EXPECT_TRUE(saved.contains("LegacyImported=\"true\""));
    // The order in the file follows the dates here: 6 January stands before 8 March.
    EXPECT_LT(saved.indexOf("Visit"), saved.indexOf("Assembly"));

    // Emptied first, so that the two events counted below come from the file and not from what the
    // test put in the map.
    app.m_mapSpecialEvents.clear();
    app.LoadSpecialEventsDatabase();
    EXPECT_EQ(app.m_mapSpecialEvents.size(), 2u);

    // A file changed by someone else since is read again, not overwritten from memory.
    f.Write(QByteArray(saved).replace("Keep=\"me\"", "Keep=\"me\" Other=\"too\""));
    app.SaveSpecialEventsDatabase();
    // This attribute was put in the file after the last load and is nowhere in the map. It would
    // be gone if the save had started from the text remembered earlier.
    EXPECT_TRUE(f.File().contains("Other=\"too\""));
    EXPECT_TRUE(f.File().contains("Assembly"));
}

TEST(SpecialEventsDatabase, OlderFileIsConvertedAtStartUp)
{
    DatabaseFixture f;
    f.Write(QByteArray(kOneEvent).replace("Version=\"1.1\"", "Version=\"1.0\""));
    f.env.App().LoadSpecialEventsDatabase();
    // No save was called, so any change found in the file was made by the load.
    const QByteArray file = f.File();
    EXPECT_TRUE(file.contains("Version=\"1.1\""));
    // The source text has no Week attribute; the conversion derives it from the date. 6 January
    // 2025, a Monday, becomes W followed by 20250106.
    EXPECT_TRUE(file.contains("Week=\"W20250106\""));
    EXPECT_TRUE(f.messages.isEmpty());
}

TEST(SpecialEventsDatabase, MissingFileIsCreatedByTheFirstSave)
{
    DatabaseFixture f;
    CHalvornApp& app = f.env.App();
    // Nothing was written before this, so the load meets a folder without a database and must
    // leave the map empty.
    app.LoadSpecialEventsDatabase();
    EXPECT_TRUE(app.m_mapSpecialEvents.empty());
    app.m_mapSpecialEvents[u"2025-01-06"].EventDate = COleDateTime(2025, 1, 6, 0, 0, 0);
    app.SaveSpecialEventsDatabase();
    // The space after the name matters: without it the root element <SpecialEvents would match
    // too, and a file without events would pass.
    EXPECT_TRUE(f.File().contains("<SpecialEvent "));
}

TEST(SpecialEventsDatabase, DamagedFileIsNamedWithItsFaultAndNeverSavedOver)
{
    struct Case
    {
        // A byte array and not a C string, because one case starts with a zero byte and another is
        // empty.
        QByteArray text;
        const char* why;
    };
    const Case cases[] = {
        {QByteArray("<SpecialEvents><SpecialEvent>"), "an element is not closed"},
        {QByteArray("<Other/>"), "not a special events database"},
        {QByteArray("\x00\x01garbage", 9), "HLVN_SpecialEventsDatabase.xml: "},
        {QByteArray(""), "the file is empty"},
        {QByteArray("<SpecialEvents>\n<SpecialEvent><Event>\xC0\xAF</Event></SpecialEvent></SpecialEvents>"),
         "line 2 holds bytes that are not UTF-8 text"},
        // A form feed after "<" ended the root for tinyxml2: the text beside it loaded, every save
        // failed. No XML document holds a form feed at all.
        {test_support::ReadFileBytes(QStringLiteral(HALVORN_FIXTURES_DIR "/special-events/end-tag-form-feed.xml")),
         "holds the character U+000C, which an XML document cannot hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new fixture for each case starts with no messages, so the counts of 1 and 2 below
        // belong to this case alone.
        DatabaseFixture f;
        f.Write(c.text);
        CHalvornApp& app = f.env.App();
        app.LoadSpecialEventsDatabase();
        // Must be an ASSERT: the next checks read messages[0], which does not exist if nothing was
        // reported.
        ASSERT_EQ(f.messages.size(), 1);
        EXPECT_TRUE(f.messages[0].contains(f.path)) << f.messages[0].toStdString();
        EXPECT_TRUE(f.messages[0].contains(QString::fromLatin1(c.why))) << f.messages[0].toStdString();
        EXPECT_TRUE(f.Beside("HLVN_SpecialEventsDatabase.*-*.xml").isEmpty()) << "nothing is moved";
        EXPECT_TRUE(app.m_mapSpecialEvents.empty());

        // A change is refused with a message; the file stays byte for byte as it was.
        app.m_mapSpecialEvents[u"2025-01-06"].EventDate = COleDateTime(2025, 1, 6, 0, 0, 0);
        app.SaveSpecialEventsDatabase();
        // One message from the load and one from the refused save.
        EXPECT_EQ(f.messages.size(), 2);
        EXPECT_EQ(f.File(), c.text);
    }
}

// A flag or number that does not read refuses the file as a damaged one is refused: read as false or
// 0, a convention day would become a 0-minute event and a reminder would be dropped, for good at the
// first save.
TEST(SpecialEventsDatabase, AValueThatDoesNotReadRefusesTheFileWithItsElementAndValue)
{
    // Each event breaks one value and is otherwise readable, so the refusal can be traced to that
    // value. The flag is tried under two attribute names, AllDayEvent and EventAllDay, and "1 "
    // shows that a trailing space is enough to make a flag unreadable.
    const struct
    {
        const char* event;  // on line 2
        const char* element;
        const char* value;
    } cases[] = {
        {"<DateTime AllDayEvent=\"yes\"><Date Day=\"6\" Month=\"1\" Year=\"2025\"/></DateTime>", "DateTime", "yes"},
        {"<DateTime EventAllDay=\"1 \"><Date Day=\"6\" Month=\"1\" Year=\"2025\"/></DateTime>", "DateTime", "1 "},
        {"<DateTime><Date Day=\"6\" Month=\"1\" Year=\"2025\"/></DateTime><Reminder SetReminder=\"yes\">"
         "<ReminderInterval Units=\"Days\">7</ReminderInterval></Reminder>", "Reminder", "yes"},
        {"<DateTime><Date Day=\"6\" Month=\"1\" Year=\"2025\"/></DateTime><Reminder SetReminder=\"true\">"
         "<ReminderInterval Units=\"Days\">a week</ReminderInterval></Reminder>", "ReminderInterval", "a week"},
        {"<DateTime><Date Day=\"6\" Month=\"Jan\" Year=\"2025\"/></DateTime>", "Date", "Jan"},
        {"<DateTime><Date Day=\"6\" Month=\"1\" Year=\"2025\"/><Time StartHour=\"9h\"/></DateTime>", "Time", "9h"},
    };
    for (const auto& c : cases) {
        const QByteArray text = QByteArray("<SpecialEvents Version=\"1.1\">\n<SpecialEvent>") + c.event +
                                "</SpecialEvent>\n</SpecialEvents>";
        SCOPED_TRACE(text.constData());
        DatabaseFixture f;
        f.Write(text);
        CHalvornApp& app = f.env.App();
        app.LoadSpecialEventsDatabase();
        ASSERT_EQ(f.messages.size(), 1);
        const std::string message = f.messages[0].toStdString();
        EXPECT_TRUE(f.messages[0].contains(f.path)) << message;
        EXPECT_TRUE(f.messages[0].contains(QStringLiteral("<%1> on line 2").arg(QLatin1String(c.element)))) << message;
        // The value is looked for with its quotes, so "1 " must be reported with its space and not
        // trimmed.
        EXPECT_TRUE(f.messages[0].contains(QStringLiteral("\"%1\"").arg(QLatin1String(c.value)))) << message;
        EXPECT_TRUE(app.m_mapSpecialEvents.empty());
        app.m_mapSpecialEvents[u"2025-01-06"].EventDate = COleDateTime(2025, 1, 6, 0, 0, 0);
        app.SaveSpecialEventsDatabase();
        EXPECT_EQ(f.File(), text) << "nothing is saved over it";
        EXPECT_TRUE(f.Beside("HLVN_SpecialEventsDatabase.*-*.xml").isEmpty()) << "nothing is moved";
    }
}

TEST(SpecialEventsDatabase, WhatTheMapCannotHoldIsKeptBesideTheFile)
{
    struct Case
    {
        const char* name;
        QByteArray text;
        // A wildcard, because part of the copy's name is not fixed.
        const char* copy;
    };
    const Case cases[] = {
        {"newer", QByteArray(kOneEvent).replace("Version=\"1.1\"", "Version=\"2.0\""),
         "HLVN_SpecialEventsDatabase.newer-*.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseFixture f;
        f.Write(c.text);
        f.env.App().LoadSpecialEventsDatabase();
        EXPECT_EQ(f.messages.size(), 1);
        // A newer version is still loaded as far as it can be read: the event is in the map,
        // besides the one message and the copy.
        EXPECT_EQ(f.env.App().m_mapSpecialEvents.size(), 1u);
        const QStringList copies = f.Beside(c.copy);
        ASSERT_EQ(copies.size(), 1);
        // Beside returns bare names, so the folder is put in front again. The copy must equal the
        // original byte for byte.
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(f.folder + QLatin1Char('/') + copies.first()), c.text);
        EXPECT_EQ(f.File(), c.text) << "nothing is rewritten at start-up";
    }
}

TEST(SpecialEventsDatabase, UpperCaseDefaultFileIsTheDatabase)
{
    DatabaseFixture f;
    // Written under .XML instead of f.path. Where file names are case-sensitive, f.path does not
    // exist now, and the load has to find the file by its other spelling.
    ServicesTestEnvironment::WriteBytes(f.folder + QStringLiteral("/HLVN_SpecialEventsDatabase.XML"), kOneEvent);
    f.env.App().LoadSpecialEventsDatabase();
    EXPECT_EQ(f.env.App().m_mapSpecialEvents.size(), 1u);
}

// What the program does not understand survives its saves (also the ones that start from the file
// as it was last read), and an open and save without edits writes the same bytes again.
TEST(SpecialEventsDatabase, SavesKeepWhatTheProgramDoesNotUnderstand)
{
    DatabaseFixture f;
    // Three events but one usable date: two share 6 January 2025 and the third has no date. The
    // unknown parts sit at different levels: an element under the root, an attribute on an event
    // and an element inside one.
    f.Write("<SpecialEvents Version=\"1.1\"><Note>another program's</Note>"
            "<SpecialEvent><Event>Visit, first</Event>"
            "<DateTime AllDayEvent=\"true\"><Date Day=\"6\" Month=\"1\" Year=\"2025\"/></DateTime></SpecialEvent>"
            "<SpecialEvent Colour=\"blue\"><Event>Visit, second</Event><Custom>extra</Custom>"
            "<DateTime AllDayEvent=\"true\"><Date Day=\"6\" Month=\"1\" Year=\"2025\"/></DateTime></SpecialEvent>"
            "<SpecialEvent><Event>undated</Event></SpecialEvent></SpecialEvents>");
    CHalvornApp& app = f.env.App();
    app.LoadSpecialEventsDatabase();
    // The second event of 6 January takes the place of the first under the same key, and the
    // undated one gets no entry, which leaves 1.
    ASSERT_EQ(app.m_mapSpecialEvents.size(), 1u);
    EXPECT_EQ(app.m_mapSpecialEvents.begin()->second.Description, CString(u"Visit, second"));
    SpecialEventInfo added;
    added.EventDate = COleDateTime(2025, 3, 8, 0, 0, 0);
    added.Description = u"Assembly";
    app.m_mapSpecialEvents[SpecialEventKey(added.EventDate)] = added;
    app.SaveSpecialEventsDatabase();
    const QByteArray saved = f.File();
    // "Visit, first" and "undated" are not in the map, so a save that wrote the map alone would
    // lose them.
    for (const char* kept : {"<Note>another program's</Note>", "Visit, first", "Colour=\"blue\"", "<Custom>extra</Custom>",
                             "undated", "Assembly"})
        EXPECT_TRUE(saved.contains(kept)) << kept;
    app.SaveSpecialEventsDatabase();
    EXPECT_EQ(f.File(), saved) << "a save from the remembered file";

    app.m_mapSpecialEvents.clear();
    app.LoadSpecialEventsDatabase();
    // 6 January and 8 March; the undated event and the earlier one of 6 January are in the file
    // but still not counted.
    EXPECT_EQ(app.m_mapSpecialEvents.size(), 2u);
    app.SaveSpecialEventsDatabase();
    EXPECT_EQ(f.File(), saved) << "open and save";
    // Nothing was lost, so nothing is copied aside or reported.
    EXPECT_TRUE(f.messages.isEmpty());
    EXPECT_TRUE(f.Beside("HLVN_SpecialEventsDatabase.*-*.xml").isEmpty());
}

// The group's language code comes from the language table's group menu, which is not in language
// id order.
TEST(SpecialEventsDatabase, AGroupEventIsWrittenWithItsGroupsLanguageCode)
{
    DatabaseFixture f;
    CHalvornApp& app = f.env.App();
    app.LoadSpecialEventsDatabase();
    // Days 6 and 13 give two different keys, so the second event does not replace the first.
    const struct {
        int day;
        int command;
    } groups[] = {{6, 35130}, {13, 35131}};
    for (const auto& g : groups) {
        // The reference points at the entry that [] has just created, so the lines below fill the
        // event in the map itself. The key and EventDate are built from the same day and must
        // agree.
        SpecialEventInfo& event = app.m_mapSpecialEvents[SpecialEventKey(COleDateTime(2025, 1, g.day, 0, 0, 0))];
        event.EventDate = COleDateTime(2025, 1, g.day, 0, 0, 0);
        event.GroupCommand = g.command;
    }
    app.SaveSpecialEventsDatabase();
    const QByteArray file = f.File();
    // Code and menu id are checked as one piece of text, so each code is tied to its own command;
    // finding both codes somewhere in the file would not show that they are not swapped.
    EXPECT_TRUE(file.contains("FLGLang=\"fra\" FLGMenuId=\"35130\"")) << file.constData();
    EXPECT_TRUE(file.contains("FLGLang=\"deu\" FLGMenuId=\"35131\"")) << file.constData();
}

// Two events of one date: the later element is the one the program shows. A save edits that one,
// keeps the earlier one before it, and a second save writes the same bytes; an older file's
// conversion at start-up is such a save too.
TEST(SpecialEventsDatabase, TwoEventsOfADateKeepTheOneShownThroughEverySave)
{
    // With 1.0 the first load also converts the file; with 1.1 it does not. Everything after that
    // must come out the same.
    for (const char* version : {"1.0", "1.1"}) {
        SCOPED_TRACE(version);
        DatabaseFixture f;
        f.Write(QByteArray("<SpecialEvents Version=\"") + version + "\">"
                "<SpecialEvent><Event>Assembly</Event>"
                "<DateTime AllDayEvent=\"true\"><Date Day=\"5\" Month=\"1\" Year=\"2027\"/></DateTime></SpecialEvent>"
                "<SpecialEvent><Event>Visit, first</Event>"
                "<DateTime AllDayEvent=\"true\"><Date Day=\"6\" Month=\"1\" Year=\"2027\"/></DateTime></SpecialEvent>"
                "<SpecialEvent><Event>Visit, second</Event>"
                "<DateTime AllDayEvent=\"true\"><Date Day=\"6\" Month=\"1\" Year=\"2027\"/></DateTime></SpecialEvent>"
                "</SpecialEvents>");
        CHalvornApp& app = f.env.App();
        // Uses find and not [], which would add an empty event for the date and so change what the
        // next save sees. A missing event gives an empty string.
        const auto shown = [&app] {
            const auto found = app.m_mapSpecialEvents.find(u"2027-01-06");
            return found == app.m_mapSpecialEvents.end() ? std::string() : found->second.Description.ToUtf8().toStdString();
        };
        // Imitates a new start: with the map emptied, what is shown next has to come from the
        // file.
        const auto reload = [&] {
            app.m_mapSpecialEvents.clear();
            app.LoadSpecialEventsDatabase();
        };
        app.LoadSpecialEventsDatabase();
        ASSERT_EQ(shown(), "Visit, second");
        // For version 1.0 this load reads the file that the first load converted, so a conversion
        // that swapped the two events of 6 January would show here.
        reload();
        EXPECT_EQ(shown(), "Visit, second") << "the start-up conversion changes nothing the program shows";

        app.m_mapSpecialEvents.at(u"2027-01-06").Description = u"Visit, edited";
        app.SaveSpecialEventsDatabase();
        const QByteArray saved = f.File();
        // The three checks together show that the edit went into the later element: the earlier
        // one is still there once, the new text is there once, and the old text is gone.
        EXPECT_EQ(saved.count("Visit, first"), 1) << saved.constData();
        EXPECT_EQ(saved.count("Visit, edited"), 1) << saved.constData();
        EXPECT_FALSE(saved.contains("Visit, second")) << saved.constData();
        reload();
        EXPECT_EQ(shown(), "Visit, edited");
        app.SaveSpecialEventsDatabase();
        EXPECT_EQ(f.File(), saved) << "a second save";
        reload();
        EXPECT_EQ(shown(), "Visit, edited");
        // 5 January and 6 January 2027; the two elements of 6 January count as one.
        EXPECT_EQ(app.m_mapSpecialEvents.size(), 2u);

        // Deleting the date's event leaves the date empty, also after the next start.
        app.m_mapSpecialEvents.erase(u"2027-01-06");
        app.SaveSpecialEventsDatabase();
        reload();
        // "Visit, first" must not step forward as the date's event once the one shown has been
        // deleted.
        EXPECT_EQ(shown(), "");
        EXPECT_TRUE(f.File().contains("Assembly"));
        EXPECT_TRUE(f.messages.isEmpty());
    }
}

// The project's older sample holds two events of 6 January after other events: converted at
// start-up and saved twice, it shows the same events and its second save equals its first.
TEST(SpecialEventsDatabase, TheOlderSampleSavesTheSameTwice)
{
    DatabaseFixture f;
    QFile sample(QStringLiteral(HALVORN_FIXTURES_DIR "/special-events/version-1.0.xml"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    f.Write(sample.readAll());
    CHalvornApp& app = f.env.App();
    app.LoadSpecialEventsDatabase();
    // Counts dates, not elements: the sample's two events of 6 January share one entry.
    ASSERT_EQ(app.m_mapSpecialEvents.size(), 3u);
    EXPECT_EQ(app.m_mapSpecialEvents.at(u"2025-01-06").Description, CString(u"Visit"));
    app.SaveSpecialEventsDatabase();
    // The measure for the rounds below, taken after the conversion and one full save.
    const QByteArray first = f.File();
    // Each round is a start followed by a save without edits. The second round shows that the file
    // stays the same after repeated saves, and not just once.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        app.m_mapSpecialEvents.clear();
        app.LoadSpecialEventsDatabase();
        ASSERT_EQ(app.m_mapSpecialEvents.size(), 3u);
        EXPECT_EQ(app.m_mapSpecialEvents.at(u"2025-01-06").Description, CString(u"Visit"));
        app.SaveSpecialEventsDatabase();
        EXPECT_EQ(f.File(), first);
    }
    // Searched with its tags, because the bare word Visit would also match "Visit, first". Each of
    // the two events must be there once: neither lost nor written twice.
    EXPECT_EQ(first.count("<Event>Visit</Event>"), 1) << first.constData();
    EXPECT_EQ(first.count("Visit, first"), 1) << first.constData();
    EXPECT_TRUE(f.messages.isEmpty());
}
