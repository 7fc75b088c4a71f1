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
                "<W20240115><![CDATA[second, later]]></W20240115><W20240122/></Reminders>\r\n<!-- after -->\r\n");
        CReminderStore store(f.path);
        ASSERT_EQ(store.Reminders().size(), 3u);
        EXPECT_EQ(store.GetReminderText(20240108), CString(u"first & one"));
        EXPECT_EQ(store.GetReminderText(20240115), CString(u"second, later")) << "the later element wins";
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
        EXPECT_FALSE(file.contains("\r\nnext line"));

        CReminderStore reread(f.path);
        EXPECT_EQ(reread.GetReminderText(20240101), CString(u"a < b && c\nnext line ]]> end"));
        EXPECT_EQ(reread.Reminders().size(), 4u);
    }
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
// into a fresh file. A missing file is an empty store that the first save creates.
TEST(ReminderStore, DamagedOrMissingFilesGiveAnEmptyStoreThatSaves)
{
    for (const QByteArray& damaged : {QByteArray("<Reminders><W2024"), QByteArray("<Other/>")})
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

}  // namespace reminder_store_test
