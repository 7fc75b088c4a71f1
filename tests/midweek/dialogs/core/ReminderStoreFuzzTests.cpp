// Damaged reminders files, a bounded and seeded loop: a file the store refuses stays as it was, one it
// keeps aside is kept whole, and one it takes is saved with every reminder it showed and opens again
// with the same reminders, also after a second save.
// Long runs and their figures: README.md in this folder.
#include "midweek/dialogs/core/ReminderStore.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "services/ServicesTestSupport.h"

#include "support/Mutations.h"

#include <gtest/gtest.h>

#include <QDir>

#include <map>
#include <string>

namespace reminder_store_fuzz_test {

std::map<int, std::string> Shown(const CReminderStore& store)
{
    std::map<int, std::string> shown;
    for (const auto& [key, item] : store.Reminders())
        shown[key] = item.text.ToQString().toStdString();
    return shown;
}

TEST(ReminderStoreFuzz, AFileTakenSavesWhatItShowedAndOneRefusedIsLeftAlone)
{
    ServicesTestEnvironment env;
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([](const QString&, UINT, UINT) { return IDOK; });
    const QString folder = env.Root() + QStringLiteral("/reminders");
    const CString path(folder + QStringLiteral("/Reminders.XML"));
    const QByteArray sample =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- kept -->\r\n<Reminders>\r\n"
        "<W20261221><![CDATA[first line\r\nsecond & <third>]]></W20261221>\r\n"
        "<WW20261228>older form</WW20261228>\r\n<W20270104/>\r\n<Other a=\"1\"><W20270111>inside</W20270111></Other>\r\n"
        "<W20270118><![CDATA[\xC3\xA9t\xC3\xA9]]></W20270118>\r\n</Reminders>\r\n";
    test_support::Mutator mutator(test_support::FuzzSeed(20261219));
    const int inputs = test_support::FuzzInputs(400);
    int taken = 0;
    for (int i = 0; i < inputs; ++i) {
        const QByteArray bytes = i == 0 ? sample : mutator.Mutate(sample);
        const auto failure = [&] { return "case " + std::to_string(i) + ": " + bytes.toStdString(); };
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path.ToQString(), bytes));
        CReminderStore store(path);
        const std::map<int, std::string> shown = Shown(store);
        const QStringList damaged = QDir(folder).entryList({QStringLiteral("Reminders.damaged-*")}, QDir::Files);
        if (!damaged.isEmpty()) {
            // Kept aside whole, and the store starts empty.
            ASSERT_EQ(damaged.size(), 1) << failure();
            ASSERT_EQ(ServicesTestEnvironment::ReadBytes(folder + u'/' + damaged.front()), bytes) << failure();
            ASSERT_TRUE(shown.empty()) << failure();
            continue;
        }
        bool saved = true;
        try {
            store.Save();
        } catch (const CFileException&) {
            saved = false;
        }
        const QByteArray first = ServicesTestEnvironment::ReadBytes(path.ToQString());
        if (!saved) {
            ASSERT_EQ(first, bytes) << failure() << "\nrefused, yet the file changed";
            ASSERT_TRUE(shown.empty()) << failure() << "\nrefused, yet reminders were shown";
            continue;
        }
        ++taken;
        // A text the save dropped (a week named twice) is in the copy beside it.
        const QStringList replaced = QDir(folder).entryList({QStringLiteral("Reminders.replaced-*")}, QDir::Files);
        for (const QString& name : replaced)
            ASSERT_EQ(ServicesTestEnvironment::ReadBytes(folder + u'/' + name), bytes) << failure();
        CReminderStore again(path);
        ASSERT_EQ(Shown(again), shown) << failure() << "\nsaved: " << first.toStdString();
        // Saved again, the same reminders (the layout may differ: a text the first save dropped ends
        // its compact form).
        again.Save();
        ASSERT_EQ(Shown(CReminderStore(path)), shown) << failure() << ": a second save changed the reminders";
    }
    AfxSetMessageBoxHandler(previous);
    EXPECT_GE(taken, inputs / 100) << "the loop should reach the writer";
}

}  // namespace reminder_store_fuzz_test
