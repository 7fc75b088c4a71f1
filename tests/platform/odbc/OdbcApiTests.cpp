// The ODBC calls against Linux's own driver for Access files: a file with a valid header is opened
// by the driver, and the connect must not read memory it does not own (the sanitizers report it).
#include "platform/odbc/OdbcApi.h"

#include "databases/core/SiblingTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The first page of a Jet 4 file: signature and version, nothing else.
QByteArray JetHeaderOnly()
{
    QByteArray bytes(4 * 4096, '\0');
    bytes.replace(0, 4, QByteArray::fromHex("00010000"));
    bytes.replace(4, 15, "Standard Jet DB");
    bytes[0x14] = 1;
    return bytes;
}

TEST(OdbcApi, ConnectToAFileWithAValidHeaderStaysInItsBuffers)
{
    const QString driver = SiblingDatabaseFixture::MdbToolsDriverLibrary();
    ASSERT_FALSE(driver.isEmpty()) << "odbc-mdbtools is not installed";
    QTemporaryDir dir;
    SiblingDatabaseFixture fixture(dir.filePath(QStringLiteral("orvastel")), {QStringLiteral("MDBTools=") + driver});
    const QString path = dir.filePath(QStringLiteral("Header.MDB"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(JetHeaderOnly());
    file.close();
    const std::u16string connect = u"Driver={MDBTools};DBQ=" + path.toStdU16String() + u";Pwd=";

    // In a process of its own: a sanitizer report ends it with a failure code.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OdbcApi::Handle env = OdbcApi::AllocEnvironment();
        if (!env)
            _exit(3);
        for (int i = 0; i < 3; ++i) {
            OdbcApi::Error error;
            OdbcApi::Handle dbc = OdbcApi::Connect(env, connect, error);
            if (!dbc && !error.failed)
                _exit(4);  // a failure must say so
            OdbcApi::Disconnect(dbc);
        }
        OdbcApi::FreeEnvironment(env);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
