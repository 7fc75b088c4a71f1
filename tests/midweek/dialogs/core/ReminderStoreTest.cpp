// The reminders file: round trips with and without a byte-order mark, what stands outside the root,
// the order and the form of what is written, and the failures.
#include "midweek/dialogs/core/ReminderStore.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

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

TEST(ReminderStore, FailuresRaiseAndNeverReplaceTheFile)
{
    StoreFixture f;
    f.Write("<Reminders><W2024");
    EXPECT_THROW(CReminderStore store(f.path), CFileException);
    f.Write("<Other/>");
    EXPECT_THROW(CReminderStore store(f.path), CMemoryException);

    f.Write("<Reminders/>");
    CReminderStore store(f.path);
    store.AddReminder(20240108, CString(u"kept"));
    f.Write("<Reminders><broken");
    EXPECT_THROW(store.Load(), CFileException);
    EXPECT_TRUE(store.Reminders().empty());
    store.AddReminder(20240108, CString(u"would replace"));
    store.Save();
    EXPECT_EQ(f.File(), QByteArray("<Reminders><broken")) << "nothing loaded: nothing written";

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
