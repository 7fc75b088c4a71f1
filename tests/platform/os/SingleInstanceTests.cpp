// The hand-over record and the local socket between two instances.
#include "platform/os/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <thread>

namespace {

QString UniqueName(const QTemporaryDir& dir) { return SingleInstanceName(CString(u"Global\\TEST_NAME"), dir.path()); }

// Runs work on another thread while this one answers on the socket.
template <typename Work>
void WhileServing(Work work)
{
    std::atomic<bool> done{false};
    std::thread client([&] {
        work();
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    client.join();
}

}  // namespace

TEST(HandOverRecordTest, RoundTripAndRefusals)
{
    const CString path(u"/home/user/Schedules/März 2025.mwb");
    const QByteArray record = MakeHandOverRecord(path);
    ASSERT_EQ(record.size(), 536);
    EXPECT_EQ(record.mid(520), HandOverGuid());
    EXPECT_EQ(ReadHandOverRecord(HANDOVER_TAG, record), std::optional<CString>(path));
    EXPECT_EQ(ReadHandOverRecord(HANDOVER_TAG, MakeHandOverRecord(CString())), std::optional<CString>(CString()));

    QByteArray otherGuid = record;
    otherGuid[530] = static_cast<char>(otherGuid[530] ^ 0x01);
    QByteArray unterminated = record;
    for (int i = 0; i < 520; i += 2) {
        unterminated[i] = 'A';
        unterminated[i + 1] = 0;
    }
    const struct
    {
        const char* what;
        quint32 tag;
        QByteArray bytes;
    } refused[] = {
        {"other tag", HANDOVER_TAG + 1, record},
        {"too long", HANDOVER_TAG, record + QByteArray(1, '\0')},
        {"too short", HANDOVER_TAG, record.left(535)},
        {"other guid", HANDOVER_TAG, otherGuid},
        {"no terminator", HANDOVER_TAG, unterminated},
        {"empty", HANDOVER_TAG, QByteArray()},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(ReadHandOverRecord(c.tag, c.bytes).has_value()) << c.what;
    }
    // A path that does not fit travels as an empty one.
    const CString tooLong(QString(260, u'x'));
    EXPECT_EQ(ReadHandOverRecord(HANDOVER_TAG, MakeHandOverRecord(tooLong)), std::optional<CString>(CString()));
    EXPECT_EQ(ReadHandOverRecord(HANDOVER_TAG, MakeHandOverRecord(CString(QString(259, u'x'))))->GetLength(), 259);
}

TEST(SingleInstanceTest, NameDependsOnUserAndSettingsFolder)
{
    const CString instance(u"Global\\TAMBERLY_GUID");
    const QString a = SingleInstanceName(instance, QStringLiteral("/home/a/.config/Halvorn"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("TAMBERLY_GUID_")));
    EXPECT_EQ(a, SingleInstanceName(instance, QStringLiteral("/home/a/.config/Halvorn/")));
    EXPECT_NE(a, SingleInstanceName(instance, QStringLiteral("/home/b/.config/Halvorn")));
}

TEST(SingleInstanceTest, LockProbeAndHandOver)
{
    QTemporaryDir dir;
    const QString name = UniqueName(dir);
    CSingleInstance first(name, QStringLiteral("UWM_ARE_YOU_ME_X"), dir.path());
    ASSERT_TRUE(first.TryLock());
    CSingleInstance second(name, QStringLiteral("UWM_ARE_YOU_ME_X"), dir.path());
    EXPECT_FALSE(second.TryLock());

    // Nobody listens yet: no answer.
    EXPECT_FALSE(CSingleInstance::AskIsRunning(name, QStringLiteral("UWM_ARE_YOU_ME_X"), 100));

    ASSERT_TRUE(first.Listen());
    QStringList received;
    bool accept = true;
    int activations = 0;
    first.SetReceiver([&](const CString& path) {
        received << path.ToQString();
        return accept;
    });
    QObject::connect(&first, &CSingleInstance::activationRequested, [&] { ++activations; });

    bool me = false;
    bool stranger = true;
    CSingleInstance::HandOverResult taken{}, refused{}, wrongTag{};
    WhileServing([&] {
        me = CSingleInstance::AskIsRunning(name, QStringLiteral("UWM_ARE_YOU_ME_X"));
        stranger = CSingleInstance::AskIsRunning(name, QStringLiteral("UWM_ARE_YOU_ME_Y"));
        taken = CSingleInstance::SendRecord(name, HANDOVER_TAG, MakeHandOverRecord(CString(u"/tmp/a.mwb")));
        accept = false;
        refused = CSingleInstance::SendRecord(name, HANDOVER_TAG, MakeHandOverRecord(CString(u"/tmp/b.mwb")));
        wrongTag = CSingleInstance::SendRecord(name, 7, MakeHandOverRecord(CString(u"/tmp/c.mwb")));
    });
    EXPECT_TRUE(me);
    EXPECT_FALSE(stranger);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(taken, CSingleInstance::HandOverResult::Taken);
    EXPECT_EQ(refused, CSingleInstance::HandOverResult::Refused);
    EXPECT_EQ(wrongTag, CSingleInstance::HandOverResult::Refused);
    EXPECT_EQ(received, (QStringList{QStringLiteral("/tmp/a.mwb"), QStringLiteral("/tmp/b.mwb")}));

    // A frame announcing more than a record may hold is not read at all.
    CSingleInstance::HandOverResult oversized{};
    WhileServing([&] {
        oversized = CSingleInstance::SendRecord(name, HANDOVER_TAG, QByteArray(HANDOVER_MAX_FRAME + 1, 'x'), 500);
    });
    EXPECT_EQ(oversized, CSingleInstance::HandOverResult::NoAnswer);
    EXPECT_EQ(received.size(), 2);
}
