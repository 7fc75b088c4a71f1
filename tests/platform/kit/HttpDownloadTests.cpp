// The download kit against hostile servers on this machine: one that trickles, one that states a
// length beyond the limit, one that sends without a length and without end, and the failures a
// user is told of in the program's words.
#include "platform/kit/HttpDownload.h"

#include "platform/afx/String.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace {

// tests/fixtures/net/slow_server.py on 127.0.0.1; it ends by itself after 30 s.
class SlowServer
{
public:
    // Waits up to 10 seconds for the script to print its port as the first line of output. If
    // Python is missing or the script fails, the port stays 0, which is why the tests assert
    // Port() > 0 before they download.
    explicit SlowServer(const char* mode)
    {
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(HALVORN_FIXTURES_DIR "/net/slow_server.py"), QString::fromLatin1(mode)});
        if (m_process.waitForReadyRead(10000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~SlowServer()
    {
        // The server may still be sending, so it is killed rather than asked to stop, and then
        // waited for so that the QProcess is not destroyed with its process running.
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1/file").arg(m_port); }
    int Port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

}  // namespace

TEST(HttpDownloadLimits, ATrickleEndsAtTheTotalTimeAndLeavesNothing)
{
    SlowServer server("trickle-http");
    ASSERT_GT(server.Port(), 0);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("version.ini"));
    // The last argument holds the total time in seconds and then the size limit in bytes. Bytes
    // keep arriving in this mode, so a limit on silence alone would not end the download; the 2
    // seconds cover the whole transfer.
    const HttpDownloadResult result = HttpDownloadToFile(server.Address(), target, {}, nullptr, {2, 0});
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(result.error.contains(QStringLiteral("within 2 seconds"))) << result.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    // Looks at the whole folder, hidden files included, so that a partial download left under a
    // temporary name is noticed too.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(HttpDownloadLimits, CancelStopsATrickleAtOnce)
{
    SlowServer server("trickle-http");
    ASSERT_GT(server.Port(), 0);
    QTemporaryDir dir;
    // Atomic because the other thread sets it while the download on this thread is reading it.
    std::atomic<bool> cancel{false};
    std::thread presser([&cancel] {
        // Gives the download time to get under way, so that the flag interrupts a running
        // transfer; the time limit of 20 seconds is still far off.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    const HttpDownloadResult result =
        HttpDownloadToFile(server.Address(), dir.filePath(QStringLiteral("help.zip")), {}, &cancel, {20, 0});
    // Needed before the thread object goes out of scope, since destroying a joinable std::thread
    // ends the program.
    presser.join();
    EXPECT_TRUE(result.cancelled) << result.error.toStdString();
}

TEST(HttpDownloadLimits, MoreThanTheSizeLimitIsRefused)
{
    for (const char* mode : {"large-http", "endless-http"}) {
        SCOPED_TRACE(mode);
        SlowServer server(mode);
        ASSERT_GT(server.Port(), 0);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("version.ini"));
        // The limit is 1 MiB (1048576 bytes). One server gives itself away by the length it
        // states, the other only by the bytes that arrive, and both must end in the same message
        // with no file left.
        const HttpDownloadResult result = HttpDownloadToFile(server.Address(), target, {}, nullptr, {20, 1024 * 1024});
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(QStringLiteral("larger than"))) << result.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST(HttpDownloadFailures, AreToldInTheProgramsWordsWithTheReason)
{
    // A port nobody listens on.
    int closedPort = 0;
    {
        // Listening without a port number lets the system pick a free one. The probe closes at the
        // end of this block, so a later connection to that port is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    struct Case
    {
        const char* mode;  // of the server; null: none
        // Number of the program text the error must begin with, up to the first % in that text.
        UINT text;
        // An empty reason matches whatever follows the prefix; the separate size check still
        // demands that something does.
        const char* reason;  // a part of %1
    };
    const Case cases[] = {
        {"missing-http", 1458, "404"},
        {nullptr, 1456, ""},
        {"silent-http", 1457, ""},
        {"cut-http", 1459, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode ? c.mode : "no server");
        // Declared outside the if, so that the server lives until the download of this round is
        // over.
        std::unique_ptr<SlowServer> server;
        QString address = QStringLiteral("http://127.0.0.1:%1/file").arg(closedPort);
        if (c.mode) {
            server = std::make_unique<SlowServer>(c.mode);
            ASSERT_GT(server->Port(), 0);
            address = server->Address();
        }
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("HalvornSetup.exe"));
        const HttpDownloadResult result = HttpDownloadToFile(address, target, {}, nullptr, {20, 0});
        EXPECT_FALSE(result.ok);
        // Keeps what stands before the first placeholder. For the status text that is everything
        // up to "Response Code:", which leaves "404" as the rest to be searched for the reason.
        const QString prefix = LoadText(c.text).ToQString().section(u'%', 0, 0);
        EXPECT_TRUE(result.error.startsWith(prefix) && result.error.size() > prefix.size()) << result.error.toStdString();
        EXPECT_TRUE(result.error.mid(prefix.size()).contains(QLatin1String(c.reason))) << result.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // The exact form of a status.
    SlowServer missing("missing-http");
    QTemporaryDir dir;
    EXPECT_EQ(HttpDownloadToFile(missing.Address(), dir.filePath(QStringLiteral("x")), {}, nullptr, {20, 0}).error,
              QStringLiteral("Failed to receive a valid HTTP response from the server, Response Code:404"));
    // A target that cannot be made.
    const HttpDownloadResult unopened =
        HttpDownloadToFile(missing.Address(), dir.filePath(QStringLiteral("no/such/folder/x")), {}, nullptr, {20, 0});
    // This server answers 404, yet the error about the file is expected: the target has to be
    // opened before the reply is judged.
    EXPECT_TRUE(unopened.error.startsWith(QStringLiteral("An error occured while opening the file to be downloaded, Error:")))
        << unopened.error.toStdString();
}
