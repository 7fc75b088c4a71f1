// The hand-over record and the local socket between two instances.
#include "platform/os/SingleInstance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The settings folder goes into the name, so a temporary folder per test keeps the locks and
// sockets of tests running side by side apart.
QString UniqueName(const QTemporaryDir& dir) { return SingleInstanceName(CString(u"Global\\TEST_NAME"), dir.path()); }

// Runs work on another thread while this one answers on the socket.
template <typename Work>
void WhileServing(Work work)
{
    // The client calls block until they are answered, and the answer comes from the event loop of
    // this thread. Called directly here, they would wait for a reply that nobody could send, so
    // they run on the second thread until this flag is set.
    std::atomic<bool> done{false};
    std::thread client([&] {
        work();
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // After the join, the results that the work wrote into captured variables can be read here
    // without a race.
    client.join();
}

// Lets the timers and sockets of an instance on this thread run for a while when no client call is
// needed.
void ProcessEventsFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

mode_t ModeOf(const QString& path)
{
    struct stat st = {};
    // lstat judges a symbolic link itself, not its target. The result includes the file type bits,
    // so callers mask with 07777 for permissions or use S_ISSOCK for the type; 0 means that the
    // path could not be read.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

}  // namespace

TEST(HandOverRecordTest, RoundTripAndRefusals)
{
    const CString path(u"/home/user/Schedules/März 2025.mwb");
    const QByteArray record = MakeHandOverRecord(path);
    // 520 bytes for the path, which is 260 UTF-16 units of two bytes, followed by the 16 bytes of
    // the GUID.
    ASSERT_EQ(record.size(), 536);
    EXPECT_EQ(record.mid(520), HandOverGuid());
    EXPECT_EQ(ReadHandOverRecord(HANDOVER_TAG, record), std::optional<CString>(path));
    // An empty path is a valid record, distinct from the nullopt of a refused one.
    EXPECT_EQ(ReadHandOverRecord(HANDOVER_TAG, MakeHandOverRecord(CString())), std::optional<CString>(CString()));

    QByteArray otherGuid = record;
    // Byte 530 lies inside the GUID (520 to 535); one flipped bit there must be enough for a
    // refusal.
    otherGuid[530] = static_cast<char>(otherGuid[530] ^ 0x01);
    QByteArray unterminated = record;
    // Fills all 260 units with 'A', so the path field holds no zero unit while size and GUID stay
    // right.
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
    // 259 characters and the terminator fill the 260 units exactly, so this is the longest path
    // that travels.
    EXPECT_EQ(ReadHandOverRecord(HANDOVER_TAG, MakeHandOverRecord(CString(QString(259, u'x'))))->GetLength(), 259);
}

TEST(SingleInstanceTest, NameDependsOnUserAndSettingsFolder)
{
    const CString instance(u"Global\\TAMBERLY_GUID");
    const QString a = SingleInstanceName(instance, QStringLiteral("/home/a/.config/Halvorn"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("TAMBERLY_GUID_")));
    // A trailing slash must not matter, or two starts with the same folder would not find each
    // other.
    EXPECT_EQ(a, SingleInstanceName(instance, QStringLiteral("/home/a/.config/Halvorn/")));
    EXPECT_NE(a, SingleInstanceName(instance, QStringLiteral("/home/b/.config/Halvorn")));
}

TEST(SingleInstanceTest, LockProbeAndHandOver)
{
    QTemporaryDir dir;
    const QString name = UniqueName(dir);
    CSingleInstance first(name, QStringLiteral("UWM_ARE_YOU_ME_X"), dir.path());
    ASSERT_TRUE(first.TryLock());
    // Same name and folder as the first, so both compete for one lock even within a single
    // process.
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

    // Both start as the opposite of what is expected, so a call that never ran cannot pass the
    // checks.
    bool me = false;
    bool stranger = true;
    CSingleInstance::HandOverResult taken{}, refused{}, wrongTag{};
    WhileServing([&] {
        me = CSingleInstance::AskIsRunning(name, QStringLiteral("UWM_ARE_YOU_ME_X"));
        stranger = CSingleInstance::AskIsRunning(name, QStringLiteral("UWM_ARE_YOU_ME_Y"));
        taken = CSingleInstance::SendRecord(name, HANDOVER_TAG, MakeHandOverRecord(CString(u"/tmp/a.mwb")));
        // The first record has been answered by now, since its result depends on what the receiver
        // returned. The change therefore falls between the two records and applies to the second
        // one.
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
    // The refused path is listed too, because the receiver notes it before it returns false. The
    // path c.mwb is absent: a record with another tag is turned down without asking the receiver.
    EXPECT_EQ(received, (QStringList{QStringLiteral("/tmp/a.mwb"), QStringLiteral("/tmp/b.mwb")}));

    // A frame announcing more than a record may hold is not read at all.
    CSingleInstance::HandOverResult oversized{};
    WhileServing([&] {
        // One byte over the limit. The sender gives up after 500 ms with NoAnswer, which differs
        // from Refused, the result for a record that was read and declined.
        oversized = CSingleInstance::SendRecord(name, HANDOVER_TAG, QByteArray(HANDOVER_MAX_FRAME + 1, 'x'), 500);
    });
    EXPECT_EQ(oversized, CSingleInstance::HandOverResult::NoAnswer);
    EXPECT_EQ(received.size(), 2);
}

// The socket is a file only the user reaches: in a private folder of the runtime folder, or of the
// user's own folders when there is no runtime folder.
TEST(SingleInstanceTest, SocketLivesInAPrivateFolderOfTheUser)
{
    QTemporaryDir dir;
    const QString name = UniqueName(dir);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString path = SingleInstanceSocketPath(name);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(runtime + QStringLiteral("/Halvorn/"))) << path.toStdString();
    EXPECT_EQ(ModeOf(QFileInfo(path).absolutePath()) & 07777, 0700u);

    // A folder someone opened to others is closed again before it is used.
    ::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0777);
    // Asking for the path is not a mere lookup: the call also puts the folder's permissions back
    // from 0777 to 0700.
    EXPECT_EQ(SingleInstanceSocketPath(name), path);
    EXPECT_EQ(ModeOf(QFileInfo(path).absolutePath()) & 07777, 0700u);

    qunsetenv("XDG_RUNTIME_DIR");
    const QString fallback = SingleInstanceSocketPath(name);
    // Restored before the assertions below, because a failing ASSERT returns at once and would
    // leave the later tests without the variable.
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    ASSERT_FALSE(fallback.isEmpty());
    EXPECT_NE(fallback, path);
    EXPECT_EQ(ModeOf(QFileInfo(fallback).absolutePath()) & 07777, 0700u);

    CSingleInstance first(name, QStringLiteral("UWM_ARE_YOU_ME_X"), dir.path());
    ASSERT_TRUE(first.TryLock());
    ASSERT_TRUE(first.Listen());
    EXPECT_TRUE(S_ISSOCK(ModeOf(path)));

    // Another user cannot reach it (only checkable with the rights to become someone else).
    if (::getuid() == 0) {
        const QByteArray native = QFile::encodeName(path);
        const pid_t child = ::fork();
        if (child == 0) {
            // The group has to change first; once the user id is given up, the process no longer
            // has the right to change its group. Exit code 2 keeps a failure here apart from the
            // result of the connect.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
            ::_exit(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 1 : 0);
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        // The child ends with 0 when its connect was turned away, 1 when it got through and 2 when
        // it could not change its ids. It uses _exit so that the forked copy does not run the test
        // program's own cleanup.
        EXPECT_EQ(WEXITSTATUS(status), 0) << "another user connected to the socket";
    }
}

// A flood of connections that never finish their frame neither blocks the socket nor uses up the
// descriptors; a socket whose file was removed is opened again.
TEST(SingleInstanceTest, AFloodOfIdleConnectionsDoesNotTakeTheSocketAway)
{
    QTemporaryDir dir;
    const QString name = UniqueName(dir);
    const QString probe = QStringLiteral("UWM_ARE_YOU_ME_X");
    CSingleInstance first(name, probe, dir.path());
    ASSERT_TRUE(first.TryLock());
    // Short times, so that the waits of 700 and 300 ms further down are long enough to see idle
    // connections dropped and a removed socket file replaced.
    first.SetTimes(400, 100);
    ASSERT_TRUE(first.Listen());

    std::vector<std::unique_ptr<QLocalSocket>> flood;
    for (int i = 0; i < 60; ++i) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(SingleInstanceSocketPath(name));
        socket->write(QByteArray("\x01\x00\x00", 3));  // half a frame header, then silence
        // Keeps the client ends open; a socket destroyed at the end of the round would disconnect
        // and there would be no flood.
        flood.push_back(std::move(socket));
        // The instance lives on this thread as well, so it can take in new connections only when
        // events are processed between them.
        QCoreApplication::processEvents();
    }
    ProcessEventsFor(100);
    EXPECT_LE(first.OpenConnectionCount(), SINGLE_INSTANCE_MAX_CONNECTIONS);
    bool answered = false;
    WhileServing([&] { answered = CSingleInstance::AskIsRunning(name, probe); });
    EXPECT_TRUE(answered) << "the flood blocked the probe";

    // Idle ones are dropped after a short time.
    ProcessEventsFor(700);
    // The client ends are still held in flood at this point, so it is the instance that closed
    // these connections.
    EXPECT_EQ(first.OpenConnectionCount(), 0);
    flood.clear();

    // The socket file removed (a cleaner of the runtime folder): it comes back.
    ASSERT_TRUE(QFile::remove(SingleInstanceSocketPath(name)));
    ProcessEventsFor(300);
    // Cleared so that the answer from before the removal cannot satisfy the check below.
    answered = false;
    WhileServing([&] { answered = CSingleInstance::AskIsRunning(name, probe); });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(first.IsListening());
}
