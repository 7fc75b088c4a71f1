// The reminders file: round trips with and without a byte-order mark, what stands outside the root,
// the order and the form of what is written, and the failures.
#include "midweek/dialogs/core/ReminderStore.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace reminder_store_test {

struct StoreFixture
{
    ServicesTestEnvironment env;
    MessageBoxHandler previous = AfxSetMessageBoxHandler([](const QString&, UINT, UINT) { return IDOK; });
    CString path = CString(env.Root() + QStringLiteral("/Reminders.XML"));
    ~StoreFixture() { AfxSetMessageBoxHandler(previous); }
    void Write(const QByteArray& bytes) { ServicesTestEnvironment::WriteBytes(path.ToQString(), bytes); }
    QByteArray File() const { return ServicesTestEnvironment::ReadBytes(path.ToQString()); }
};

const QByteArray kBom("\xEF\xBB\xBF");

TEST(ReminderStore, RoundTripKeepsTheFormAndWhatStandsOutside)
{
    for (const bool bom : {true, false})
    {
        StoreFixture f;
        f.Write((bom ? kBom : QByteArray()) +
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- before -->\r\n<Reminders>"
                "<W20240115><![CDATA[second]]></W20240115><WW20240108>first &amp; one</WW20240108>"
                "<W20240122/></Reminders>\r\n<!-- after -->\r\n");
        CReminderStore store(f.path);
        ASSERT_EQ(store.Reminders().size(), 3u);
        EXPECT_EQ(store.GetReminderText(20240108), CString(u"first & one"));
        EXPECT_EQ(store.GetReminderText(20240115), CString(u"second"));
        EXPECT_EQ(store.Reminders().at(20240108).date, COleDateTime(2024, 1, 8, 0, 0, 0));
        EXPECT_EQ(store.GetReminderText(20240122), CString());

        store.AddReminder(20240101, CString(u"a < b && c\nnext line ]]> end"));
        store.Save();
        const QByteArray file = f.File();
        EXPECT_EQ(file.startsWith(kBom), bom);
        EXPECT_TRUE(file.contains("<!-- before -->"));
        EXPECT_TRUE(file.contains("<!-- after -->"));
        // Ascending weeks, one W each, CDATA texts with line feeds only, an empty text as empty CDATA.
        const int a = file.indexOf("<W20240101>"), b = file.indexOf("<W20240108>"), c = file.indexOf("<W20240115>"),
                  d = file.indexOf("<W20240122>");
        EXPECT_TRUE(a > 0 && a < b && b < c && c < d);
        EXPECT_FALSE(file.contains("WW2024"));
        EXPECT_TRUE(file.contains("<W20240108><![CDATA[first & one]]></W20240108>"));
        EXPECT_TRUE(file.contains("<W20240122><![CDATA[]]></W20240122>"));
        // CR LF throughout, like every XML file of the program; the text reads back with line feeds.
        EXPECT_EQ(file.count("\n"), file.count("\r\n"));
        EXPECT_TRUE(file.contains("c\r\nnext line"));

        CReminderStore reread(f.path);
        EXPECT_EQ(reread.GetReminderText(20240101), CString(u"a < b && c\nnext line ]]> end"));
        EXPECT_EQ(reread.Reminders().size(), 4u);
    }
}

// What the store does not understand survives a save where it stood; what it could not write back
// is refused and the file left alone.
TEST(ReminderStore, WhatItDoesNotUnderstandSurvivesASave)
{
    const char* kept[] = {
        "<Note>bring chairs</Note>",
        "<W20240129 by=\"elder\"><![CDATA[with an attribute]]></W20240129>",
        "<W20240205><b>inner</b></W20240205>",
        "<W2024021x>not a week</W2024021x>",
        "<W>no digits</W>",
    };
    StoreFixture f;
    QByteArray inside = "<W20240108><![CDATA[one]]></W20240108><W20240212><!-- c --><![CDATA[after a comment]]></W20240212>loose text";
    for (const char* element : kept)
        inside += element;
    f.Write("<?xml version=\"1.0\"?>\r\n<Reminders version=\"2\">" + inside + "</Reminders>\r\n<Extra>after the root</Extra>\r\n");
    CReminderStore store(f.path);
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.Reminders().size(), 2u) << "only real reminders are loaded";
    // A comment before the text is passed over.
    EXPECT_EQ(store.GetReminderText(20240212), CString(u"after a comment"));
    store.AddReminder(20240101, CString(u"new"));
    store.RemoveReminder(20240108, true);
    const QByteArray file = f.File();
    // The printer indents what it writes: compare without the line ends and indents.
    QByteArray flat = file;
    flat.replace("\r\n", "");
    while (flat.contains(" <"))
        flat.replace(" <", "<");
    for (const char* element : kept)
        EXPECT_TRUE(flat.contains(element)) << element;
    EXPECT_TRUE(file.contains("loose text"));
    EXPECT_TRUE(file.contains("<Reminders version=\"2\">"));
    EXPECT_TRUE(file.contains("<Extra>after the root</Extra>"));
    EXPECT_FALSE(file.contains("W20240108"));
    EXPECT_FALSE(file.contains("W00000000"));
    // And the next load reads the same again, without setting anything aside.
    CReminderStore reread(f.path);
    EXPECT_EQ(reread.Reminders().size(), 2u);
    EXPECT_EQ(reread.GetReminderText(20240101), CString(u"new"));
    EXPECT_EQ(reread.GetReminderText(20240212), CString(u"after a comment"));
    EXPECT_TRUE(QDir(f.env.Root()).entryList({QStringLiteral("Reminders.damaged-*")}).isEmpty());
}

// Two texts for one week: the later one and every other week load; the first save that drops the
// earlier text keeps the file as it was beside it and says where, once.
TEST(ReminderStore, TwoRemindersForOneWeekLoadTheLaterAndKeepTheFileBeforeTheSave)
{
    StoreFixture f;
    QStringList told;
    AfxSetMessageBoxHandler([&told](const QString& text, UINT, UINT) {
        told << text;
        return IDOK;
    });
    const QByteArray twice("<Reminders><W20261221>first</W20261221><WW20261221>later</WW20261221>"
                           "<W20261228><![CDATA[other week]]></W20261228></Reminders>");
    f.Write(twice);
    CReminderStore store(f.path);
    EXPECT_TRUE(store.Load());
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
    ASSERT_EQ(store.Reminders().size(), 2u);
    EXPECT_EQ(store.GetReminderText(20261221), CString(u"later"));
    EXPECT_EQ(store.GetReminderText(20261228), CString(u"other week"));
    // A second store over the same file (the main window's) saves later: it must not copy the
    // rewritten file again, nor tell again.
    CReminderStore other(f.path);

    store.AddReminder(20270104, CString(u"new"));
    store.Save();
    const QStringList aside = QDir(f.env.Root()).entryList({QStringLiteral("Reminders.replaced-*.XML")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(f.env.Root() + QLatin1Char('/') + aside[0]), twice);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(aside[0])) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(COleDateTime(2026, 12, 21, 0, 0, 0).Format(VAR_DATEVALUEONLY).ToQString()));
    EXPECT_FALSE(f.File().contains("first"));
    EXPECT_EQ(CReminderStore(f.path).GetReminderText(20261221), CString(u"later"));

    store.Save();
    other.Save();
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(QDir(f.env.Root()).entryList({QStringLiteral("Reminders.replaced-*")}).size(), 1);
    EXPECT_TRUE(QDir(f.env.Root()).entryList({QStringLiteral("Reminders.damaged-*")}).isEmpty());
}

TEST(ReminderStore, EditingAndTheDisplayText)
{
    StoreFixture f;
    f.Write("<Reminders/>");
    CReminderStore store(f.path);
    EXPECT_TRUE(store.Reminders().empty());
    store.SetReminderText(20240108, CString(u"none yet"));
    EXPECT_TRUE(store.Reminders().empty());
    store.AddReminder(20240108, CString(u"Bring the keys"));
    EXPECT_EQ(store.GetDisplayText(20240108),
              CString(u"[") + COleDateTime(2024, 1, 8, 0, 0, 0).Format(VAR_DATEVALUEONLY) + CString(u"] Bring the keys"));
    EXPECT_EQ(store.GetDisplayText(20240109), CString(u"<ERROR>"));
    // A key that names no date loads back under the same key.
    store.AddReminder(20231301, CString(u"odd"));
    EXPECT_NE(store.Reminders().at(20231301).date.GetStatus(), COleDateTime::valid);
    store.Save();
    EXPECT_EQ(CReminderStore(f.path).GetReminderText(20231301), CString(u"odd"));

    // Removing a missing key with save still writes the file.
    f.Write("<Reminders><W20240108><![CDATA[x]]></W20240108></Reminders>");
    store.RemoveReminder(1, true);
    EXPECT_TRUE(f.File().contains("W20231301"));
    store.RemoveReminder(20231301, false);
    EXPECT_TRUE(f.File().contains("W20231301"));
}

// A damaged file never stops an owner: it is kept aside whole, the store starts empty and saves
// into a fresh file. A missing file is an empty store that the first save creates. Content after
// the root is damage too: read, it was saved back into a file no reader took, with the reminders.
TEST(ReminderStore, DamagedOrMissingFilesGiveAnEmptyStoreThatSaves)
{
    for (const QByteArray& damaged : {QByteArray("<Reminders><W2024"), QByteArray("<Other/>"),
                                      QByteArray("<Reminders><W20261221>Bring the key</W20261221></Reminders>abc</x>")})
    {
        StoreFixture f;
        QStringList told;
        AfxSetMessageBoxHandler([&told](const QString& text, UINT, UINT) {
            told << text;
            return IDOK;
        });
        f.Write(damaged);
        CReminderStore store(f.path);
        EXPECT_TRUE(store.Reminders().empty());
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QStringLiteral("was damaged")));
        const QStringList aside =
            QDir(f.env.Root()).entryList({QStringLiteral("Reminders.damaged-*.XML")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(f.env.Root() + QLatin1Char('/') + aside[0]), damaged);
        store.AddReminder(20240108, CString(u"new"));
        store.Save();
        EXPECT_EQ(CReminderStore(f.path).GetReminderText(20240108), CString(u"new"));
    }

    StoreFixture f;
    CReminderStore fresh(f.path);
    EXPECT_TRUE(fresh.Reminders().empty());
    EXPECT_FALSE(QFile::exists(f.path.ToQString())) << "loading writes nothing";
    fresh.AddReminder(20240108, CString(u"first"));
    fresh.Save();
    EXPECT_EQ(CReminderStore(f.path).GetReminderText(20240108), CString(u"first"));
}

TEST(ReminderStore, AFileThatCannotBeReadOrWrittenIsNeverReplaced)
{
    StoreFixture f;
    // A folder in the file's place cannot be read; it must never be replaced.
    QDir().mkpath(f.path.ToQString());
    CReminderStore store(f.path);
    EXPECT_FALSE(store.Load());
    store.AddReminder(20240108, CString(u"would replace"));
    EXPECT_THROW(store.Save(), CFileException) << "a save after a failed load is refused, not silent";
    EXPECT_TRUE(QFileInfo(f.path.ToQString()).isDir());
    EXPECT_EQ(store.GetReminderText(20240108), CString(u"would replace"));

    // A file that cannot be written raises; the store keeps its reminders.
    const QString folder = f.env.Root() + QStringLiteral("/gone");
    QDir().mkpath(folder);
    ServicesTestEnvironment::WriteBytes(folder + QStringLiteral("/Reminders.XML"), QByteArray("<Reminders/>"));
    CReminderStore lost(CString(folder + QStringLiteral("/Reminders.XML")));
    lost.AddReminder(20240108, CString(u"kept"));
    QDir(folder).removeRecursively();
    EXPECT_THROW(lost.Save(), CFileException);
    EXPECT_EQ(lost.GetReminderText(20240108), CString(u"kept"));
}

// Bytes that are not UTF-8 in a reminder would be saved back as replacement marks: the file is
// refused with its element, line and text, and no save writes over it.
TEST(ReminderStore, ATextThatIsNotUtf8RefusesTheFileAndItIsNeverSavedOver)
{
    const QByteArray cases[] = {
        "<Reminders>\r\n<W20240101>fine</W20240101>\r\n<W20240108>Caf\xE9</W20240108>\r\n</Reminders>\r\n",
        "<Reminders>\r\n<W20240101>fine</W20240101>\r\n<W20240108><![CDATA[Caf\xE9]]></W20240108>\r\n</Reminders>\r\n",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        StoreFixture f;
        QString shown;
        AfxSetMessageBoxHandler([&shown](const QString& text, UINT, UINT) {
            shown += text;
            return IDOK;
        });
        f.Write(bytes);
        CReminderStore store(f.path);
        EXPECT_FALSE(store.Load());
        EXPECT_TRUE(shown.contains(f.path.ToQString())) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("<W20240108> on line 3"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("\"Caf\u00E9\""))) << shown.toStdString();
        EXPECT_EQ(store.GetReminderText(20240101), CString()) << "nothing of a refused file is taken";
        store.AddReminder(20240115, CString(u"would replace"));
        EXPECT_THROW(store.Save(), CFileException);
        EXPECT_EQ(f.File(), bytes);
    }
}

}  // namespace reminder_store_test
