// Sending mail through a real SMTP server on this machine (no network): plain without login, a login
// without encryption, a wrong password, STARTTLS and SSL/TLS, a server without STARTTLS when it is
// required, a server that answers a byte at a time, no server at all.
#include "services/EmailSettings.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// One self-signed certificate for 127.0.0.1 per run.
const QTemporaryDir& CertificateDir()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        QProcess::execute(QStringLiteral("openssl"),
                          {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                           QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                           QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                           QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                           dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                           dir.filePath(QStringLiteral("cert.pem"))});
    }
    return dir;
}

class SmtpServer
{
public:
    explicit SmtpServer(const char* mode)
    {
        const QTemporaryDir& certs = CertificateDir();
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(HALVORN_FIXTURES_DIR "/mail/smtp_server.py"), QString::fromLatin1(mode), m_out.path(),
                         certs.filePath(QStringLiteral("cert.pem")), certs.filePath(QStringLiteral("key.pem"))});
        if (m_process.waitForReadyRead(30000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    ~SmtpServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int Port() const { return m_port; }
    QStringList Messages() const
    {
        return QDir(m_out.path()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    }
    QByteArray Read(const QString& name) const
    {
        QFile file(m_out.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The server writes after it has answered; give it a moment.
    QStringList WaitForMessages(int count) const
    {
        for (int i = 0; i < 100 && Messages().size() < count; ++i)
            QThread::msleep(20);
        return Messages();
    }

private:
    QTemporaryDir m_out;
    QProcess m_process;
    int m_port = 0;
};

MailMessage TestMessage(const QString& attachment = QString())
{
    MailMessage message;
    message.from = {CString(u"Jörg Elder"), CString(u"elder@example.org")};
    message.replyTo = message.from;
    message.to.push_back({CString(u"Jörg Elder"), CString(u"elder@example.org")});
    message.subject = u"[Halvorn] Test Message";
    message.body = u"First line\nSecond line — ünïcode";
    if (!attachment.isEmpty())
        message.attachments.emplace_back(attachment);
    return message;
}

SmtpAccount Account(int port, int encryption, const char16_t* password = u"secret")
{
    SmtpAccount account;
    account.host = u"127.0.0.1";
    account.port = port;
    account.encryption = encryption;
    account.timeoutSeconds = 10;
    account.userName = u"brother";
    account.password = password;
    account.caFile = CString(CertificateDir().filePath(QStringLiteral("cert.pem")));
    return account;
}

// The base64 body part after its blank line.
QByteArray DecodedPart(const QByteArray& mail, const QByteArray& marker)
{
    const qsizetype at = mail.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype start = mail.indexOf("\r\n\r\n", at) + 4;
    qsizetype end = mail.indexOf("\r\n--", start);
    if (end < 0)
        end = mail.size();
    return QByteArray::fromBase64(mail.mid(start, end - start));
}

TEST(SmtpMail, PlainWithoutLoginDeliversHeadersBodyAndAttachment)
{
    SmtpServer server("plain");
    ASSERT_GT(server.Port(), 0);
    QTemporaryDir dir;
    const QString attachment = dir.filePath(QStringLiteral("MWBData_ENG.zip"));
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes.append(static_cast<char>(i * 7));
    {
        QFile file(attachment);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A relay on the local network that takes mail without a login.
    SmtpAccount relay = Account(server.Port(), CEmailSettings::EncryptionNone);
    relay.userName.Empty();
    relay.password.Empty();
    CString error;
    ASSERT_TRUE(SendSmtpMail(relay, TestMessage(attachment), error)) << error.ToQString().toStdString();
    EXPECT_TRUE(error.IsEmpty()) << "the server said goodbye: " << error.ToQString().toStdString();
    const QStringList mails = server.WaitForMessages(1);
    ASSERT_EQ(mails.size(), 1);
    const QByteArray mail = server.Read(mails[0]);
    EXPECT_TRUE(mail.contains("Subject: [Halvorn] Test Message\r\n"));
    EXPECT_TRUE(mail.contains("From: =?UTF-8?B?" + QStringLiteral("Jörg Elder").toUtf8().toBase64() + "?= <elder@example.org>"));
    EXPECT_TRUE(mail.contains("Reply-To: "));
    EXPECT_TRUE(mail.contains("\r\nTo: "));
    EXPECT_TRUE(mail.startsWith("Date: ") || mail.contains("\r\nDate: "));
    EXPECT_TRUE(mail.contains("\r\nMessage-ID: <"));
    EXPECT_EQ(QString::fromUtf8(DecodedPart(mail, "Content-Type: text/plain")),
              QStringLiteral("First line\r\nSecond line — ünïcode"));
    EXPECT_TRUE(mail.contains("filename=\"MWBData_ENG.zip\""));
    EXPECT_EQ(DecodedPart(mail, "filename=\"MWBData_ENG.zip\""), bytes);
    EXPECT_EQ(server.Read(QString(mails[0]).replace(QStringLiteral(".eml"), QStringLiteral(".rcpt"))),
              QByteArray("elder@example.org\nelder@example.org\n"));
}

TEST(SmtpMail, RefusalsAreReportedAndNothingIsSent)
{
    SmtpServer plain("plain");
    ASSERT_GT(plain.Port(), 0);
    CString error;
    // A login without encryption would send the password in the clear: refused before connecting.
    EXPECT_FALSE(SendSmtpMail(Account(plain.Port(), CEmailSettings::EncryptionNone), TestMessage(), error));
    EXPECT_TRUE(error.ToQString().contains(QStringLiteral("encrypted connection"))) << error.ToQString().toStdString();
    // A wrong password over STARTTLS.
    SmtpServer starttls("starttls");
    ASSERT_GT(starttls.Port(), 0);
    error.Empty();
    EXPECT_FALSE(SendSmtpMail(Account(starttls.Port(), CEmailSettings::EncryptionStartTls, u"wrong"), TestMessage(), error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_TRUE(starttls.Messages().isEmpty());
    error.Empty();
    // STARTTLS asked for but not offered: the mail must not go out in the clear.
    error.Empty();
    EXPECT_FALSE(SendSmtpMail(Account(plain.Port(), CEmailSettings::EncryptionStartTls), TestMessage(), error));
    EXPECT_FALSE(error.IsEmpty());
    QThread::msleep(100);
    EXPECT_TRUE(plain.Messages().isEmpty());

    // Nobody listens on a port we just gave back.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int closed = probe.serverPort();
    probe.close();
    error.Empty();
    EXPECT_FALSE(SendSmtpMail(Account(closed, CEmailSettings::EncryptionNone), TestMessage(), error));
    EXPECT_FALSE(error.IsEmpty());

    error.Empty();
    SmtpAccount noHost = Account(closed, CEmailSettings::EncryptionNone);
    noHost.host.Empty();
    EXPECT_FALSE(SendSmtpMail(noHost, TestMessage(), error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST(SmtpMail, EncryptedModesDeliver)
{
    for (const auto& [mode, encryption] : {std::pair{"starttls", int(CEmailSettings::EncryptionStartTls)},
                                           std::pair{"smtps", int(CEmailSettings::EncryptionSslTls)}}) {
        SCOPED_TRACE(mode);
        SmtpServer server(mode);
        ASSERT_GT(server.Port(), 0);
        CString error;
        EXPECT_TRUE(SendSmtpMail(Account(server.Port(), encryption), TestMessage(), error)) << error.ToQString().toStdString();
        EXPECT_TRUE(error.IsEmpty()) << error.ToQString().toStdString();
        EXPECT_EQ(server.WaitForMessages(1).size(), 1);
    }
}

TEST(SmtpMail, AMailTakenButAQuitRefusedIsSentWithTheCleanUpLine)
{
    SmtpServer server("plain-badquit");
    ASSERT_GT(server.Port(), 0);
    SmtpAccount relay = Account(server.Port(), CEmailSettings::EncryptionNone);
    relay.userName.Empty();
    CString error;
    EXPECT_TRUE(SendSmtpMail(relay, TestMessage(), error));
    EXPECT_EQ(error, CString(u"Connection to SMTP server not closed cleanly."));
    EXPECT_EQ(server.WaitForMessages(1).size(), 1);
}

// A server that answers a byte at a time never holds the send: a limit or a cancel ends it.
TEST(SmtpMail, ASlowServerEndsAtTheTotalTimeOrAtCancel)
{
    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(HALVORN_FIXTURES_DIR "/net/slow_server.py"),
                                                      QStringLiteral("trickle-smtp")});
    ASSERT_TRUE(server.waitForReadyRead(test_support::kWaitLimitMs));
    const int port = server.readLine().trimmed().toInt();
    ASSERT_GT(port, 0);
    SmtpAccount account = Account(port, CEmailSettings::EncryptionNone);
    account.userName.Empty();
    // A greeting that never ends is no answer: the mail library counts only whole replies, so the
    // silence limit ends it, long before the total time, and the message says so.
    account.timeoutSeconds = 2;
    CString error;
    EXPECT_FALSE(SendSmtpMail(account, TestMessage(), error));
    EXPECT_EQ(error, CString(u"The mail was not sent: the server did not answer for 2 seconds."))
        << error.ToQString().toStdString();

    account.timeoutSeconds = 20;
    std::atomic<bool> cancel{false};
    std::thread presser([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    error.Empty();
    EXPECT_FALSE(SendSmtpMail(account, TestMessage(), error, &cancel));
    presser.join();
    EXPECT_TRUE(error.ToQString().contains(QStringLiteral("cancelled"))) << error.ToQString().toStdString();
    server.kill();
    server.waitForFinished(3000);
}

// A server that takes the connection and then says nothing ends the send at the silence limit,
// and the message names that limit, not the total time.
TEST(SmtpMail, ASilentServerEndsAtTheSilenceLimit)
{
    // The system completes the connection; nobody ever answers on it.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    SmtpAccount account = Account(silent.serverPort(), CEmailSettings::EncryptionNone);
    account.userName.Empty();
    account.timeoutSeconds = 2;
    CString error;
    EXPECT_FALSE(SendSmtpMail(account, TestMessage(), error));
    EXPECT_EQ(error, CString(u"The mail was not sent: the server did not answer for 2 seconds.")) << error.ToQString().toStdString();
}

TEST(SmtpMail, HeaderInjectionIsRefused)
{
    MailMessage message = TestMessage();
    message.subject = u"Hello\r\nBcc: everyone@example.org";
    QByteArray out;
    CString error;
    EXPECT_FALSE(BuildMailMessage(message, COleDateTime(2025, 3, 1, 10, 0, 0), out, error));
    message = TestMessage();
    message.to[0].address = u"a@example.org>\r\nRCPT TO:<b@example.org";
    EXPECT_FALSE(BuildMailMessage(message, COleDateTime(2025, 3, 1, 10, 0, 0), out, error));
    message = TestMessage(QStringLiteral("/nonexistent/file.zip"));
    EXPECT_FALSE(BuildMailMessage(message, COleDateTime(2025, 3, 1, 10, 0, 0), out, error));
    EXPECT_TRUE(error.ToQString().contains(QStringLiteral("/nonexistent/file.zip")));
}

}  // namespace
