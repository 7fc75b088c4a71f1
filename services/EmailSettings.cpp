/*
 * Keeps the mail account in the profile, builds a MIME message from a mail and sends it over SMTP
 * with libcurl. Loading and saving pass the password through the tools library, so the profile
 * holds only its converted form. For a send, the account is checked first, the whole message is
 * built in memory, and curl then pulls it through a read callback while other callbacks report
 * progress, allow cancelling and watch the closing exchange. Those callbacks work on state that
 * lives on the stack of the sending function. Argument lists for the Gmail commands stand at the
 * end.
 */
#include "services/EmailSettings.h"

#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <curl/curl.h>

#include <memory>

namespace {

const char16_t* const kEmailOptions = u"Options";

// Accepts printable characters and tab. Other control characters count as not plain, so HeaderText
// encodes a text that holds them.
bool IsAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7e || (c.unicode() < 0x20 && c != u'\t'))
            return false;
    return true;
}

// An encoded word for a header text outside plain ASCII.
QByteArray HeaderText(const QString& text)
{
    if (IsAscii(text))
        return text.toUtf8();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// Gives "<mailbox>" alone or with the display name before it. A plain name goes in quotes; any
// other becomes an encoded word without quotes, because mail readers do not decode encoded words
// inside a quoted string.
QByteArray AddressText(const MailAddress& address)
{
    const QByteArray mailbox = "<" + address.address.ToQString().toUtf8() + ">";
    if (address.name.IsEmpty())
        return mailbox;
    QString name = address.name.ToQString();
    if (IsAscii(name)) {
        // The backslash has to be doubled first; the other way round, the backslashes added before
        // the quotes would be doubled too.
        name.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        return "\"" + name.toUtf8() + "\" " + mailbox;
    }
    return HeaderText(name) + " " + mailbox;
}

bool HasLineBreak(const CString& text) { return text.ToQString().contains(u'\r') || text.ToQString().contains(u'\n'); }

// Mail limits the length of lines, so the base64 text is cut into lines of 76 characters, each
// ended by CR LF. 100 bytes give 136 characters, so one line of 76 and one of 60, and the reserve
// of 136 + 2 + 2 = 140 fits exactly. Empty data gives no line.
QByteArray Base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

QByteArray BodyLines(const CString& body)
{
    QString text = body.ToQString();
    // All line ends are first brought to a single LF and only then widened, so an existing CR LF
    // is not doubled: "a\r\nb\rc" ends with CR LF after both a and b.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    text.replace(u'\n', QStringLiteral("\r\n"));
    return Base64Lines(text.toUtf8());
}

// The built message and how much of it curl has taken; the offset never passes the size.
struct UploadState
{
    QByteArray data;
    qsizetype offset = 0;
};

// Both pointers are borrowed and must outlive the transfer. last starts at -1 so that 0 percent is
// reported too.
struct SendProgress
{
    const std::atomic<bool>* cancel = nullptr;
    const std::function<void(int)>* report = nullptr;
    int last = -1;
};

// Curl calls this often during the transfer, so a percentage is passed on only when it changes:
// 1000 of 4000 bytes gives 25 once. The upload total is 0 until curl knows it, which would divide
// by zero. A return value other than 0 makes curl stop with CURLE_ABORTED_BY_CALLBACK.
int CancelProgress(void* user, curl_off_t, curl_off_t, curl_off_t total, curl_off_t now)
{
    auto* state = static_cast<SendProgress*>(user);
    if (state->report && *state->report && total > 0) {
        const int percent = static_cast<int>(std::min<curl_off_t>(100, now * 100 / total));
        if (percent != state->last) {
            state->last = percent;
            (*state->report)(percent);
        }
    }
    return state->cancel && state->cancel->load() ? 1 : 0;
}

// Hands curl the next piece, at most as much as its buffer holds. Once everything is taken it
// returns 0, which curl reads as the end of the upload.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* state = static_cast<UploadState*>(user);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype left = state->data.size() - state->offset;
    const qsizetype n = std::min(room, left);
    if (n > 0) {
        std::memcpy(buffer, state->data.constData() + state->offset, static_cast<size_t>(n));
        state->offset += n;
    }
    return static_cast<size_t>(n);
}

// The server's reply to QUIT. The library sends QUIT as it closes the connection and reports no
// result for it; its debug feed shows the exchange.
struct QuitWatch
{
    bool quitSent = false;
    bool replied = false;
    bool closedCleanly = false;
};

int WatchQuit(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* watch = static_cast<QuitWatch*>(user);
    // The data is not zero-terminated, so the size is checked before the four letters are
    // compared.
    if (type == CURLINFO_HEADER_OUT && size >= 4 && qstrnicmp(data, "QUIT", 4) == 0) {
        watch->quitSent = true;
    } else if (type == CURLINFO_HEADER_IN && watch->quitSent && !watch->replied) {
        // Only the first reply after QUIT counts. SMTP success codes start with 2, as in 221; any
        // other first character leaves closedCleanly false.
        watch->replied = true;
        watch->closedCleanly = size > 0 && data[0] == '2';
    }
    return 0;
}

struct CurlDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

void CEmailSettings::Load()
{
    CHalvornApp& app = TheApp();
    m_strName = app.GetProfileString(kEmailOptions, u"Email_Name", u"");
    m_strEmailAddress = app.GetProfileString(kEmailOptions, u"Email_EmailAddress", u"");
    m_strSMTPHost = app.GetProfileString(kEmailOptions, u"Email_SMTPHost", u"");
    m_strUserName = app.GetProfileString(kEmailOptions, u"Email_UserName", u"");
    m_strPassword = app.GetProfileString(kEmailOptions, u"Email_Password", u"");
    m_bPasswordUnreadable = false;
    if (!m_strPassword.IsEmpty()) {
        // A password that cannot be converted back is dropped and flagged, so that the stored form
        // is never used as if it were the password.
        bool ok = false;
        const CString plain = ToolsCryptText(app.m_pToolsLibrary, m_strPassword, false, &ok);
        m_bPasswordUnreadable = !ok;
        m_strPassword = ok ? plain : CString();
    }
    m_nPort = app.GetProfileInt(kEmailOptions, u"Email_Port", 25);
    m_nEncryptionType = app.GetProfileInt(kEmailOptions, u"Email_EncryptionType", EncryptionNone);
    // Counted in steps of ten seconds, so the default of 3 means 30 seconds; FormatServerTimeOut
    // and SmtpAccountFrom both multiply by 10.
    m_nServerTimeOut = app.GetProfileInt(kEmailOptions, u"Email_ServerTimeOut", 3);
    m_bConnectToGoogle = app.GetProfileInt(kEmailOptions, u"Email_ConnectToGoogle", 0);
}

bool CEmailSettings::Save() const
{
    CHalvornApp& app = TheApp();
    app.WriteProfileString(kEmailOptions, u"Email_Name", m_strName);
    app.WriteProfileString(kEmailOptions, u"Email_EmailAddress", m_strEmailAddress);
    app.WriteProfileString(kEmailOptions, u"Email_SMTPHost", m_strSMTPHost);
    app.WriteProfileString(kEmailOptions, u"Email_UserName", m_strUserName);
    bool ok = true;
    CString stored;
    if (!m_strPassword.IsEmpty()) {
        stored = ToolsCryptText(app.m_pToolsLibrary, m_strPassword, true, &ok);
        // When the conversion fails, an empty password is written instead of the plain one. The
        // other settings are saved all the same, and only the return value tells the caller.
        if (!ok)
            stored.Empty();
    }
    app.WriteProfileString(kEmailOptions, u"Email_Password", stored);
    app.WriteProfileInt(kEmailOptions, u"Email_Port", m_nPort);
    app.WriteProfileInt(kEmailOptions, u"Email_EncryptionType", m_nEncryptionType);
    app.WriteProfileInt(kEmailOptions, u"Email_ServerTimeOut", m_nServerTimeOut);
    app.WriteProfileInt(kEmailOptions, u"Email_ConnectToGoogle", m_bConnectToGoogle ? 1 : 0);
    return ok;
}

// The value is in steps of ten seconds and picks one of four string resources: 3 gives 30 seconds
// (89), 6 gives one minute (90), 12 gives two minutes (91), and 9 gives 1 minute and 30 seconds
// (1493).
CString FormatServerTimeOut(int value)
{
    const int seconds = value * 10;
    CString text;
    if (seconds < 60) {
        text.Format(89, seconds);
        return text;
    }
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    if (rest == 0)
        text.Format(minutes == 1 ? 90 : 91, minutes);
    else
        text.Format(1493, minutes, rest);
    return text;
}

// Writes the headers and the body into out. On failure out stays empty and error holds the reason,
// since the message is put together in local buffers and handed over only at the end.
bool BuildMailMessage(const MailMessage& message, const COleDateTime& now, QByteArray& out, CString& error)
{
    out.clear();
    std::vector<const MailAddress*> addresses{&message.from, &message.replyTo};
    for (const MailAddress& to : message.to)
        addresses.push_back(&to);
    for (const MailAddress& cc : message.cc)
        addresses.push_back(&cc);
    // A line break would end its header line early and turn the rest of the text into a header of
    // its own, so all addresses and the subject are checked before anything is built.
    for (const MailAddress* a : addresses) {
        if (HasLineBreak(a->name) || HasLineBreak(a->address)) {
            error = u"An e-mail address or name holds a line break.";
            return false;
        }
    }
    if (HasLineBreak(message.subject)) {
        error = u"The subject holds a line break.";
        return false;
    }
    QDateTime local = now.GetStatus() == COleDateTime::valid ? QDateTime(now.ToQDate(), now.ToQTime()) : QDateTime::currentDateTime();
    QByteArray headers;
    // Mail dates need English day and month names whatever the user's language, hence the C
    // locale.
    headers += "Date: " + QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toUtf8();
    const int offset = local.offsetFromUtc() / 60;
    // The sign is written separately and the parts are absolute: an offset of -210 minutes becomes
    // -0330. Formatting the negative numbers directly would put a minus sign in the minutes as
    // well.
    headers += QString::asprintf("%c%02d%02d\r\n", offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60).toUtf8();
    // The Message-ID takes the sender's domain; an address with nothing after the "@" falls back
    // to localhost.
    const QString domain = message.from.address.ToQString().section(u'@', 1).isEmpty()
                               ? QStringLiteral("localhost")
                               : message.from.address.ToQString().section(u'@', 1);
    headers += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "@" + domain.toUtf8() + ">\r\n";
    headers += "From: " + AddressText(message.from) + "\r\n";
    if (!message.replyTo.address.IsEmpty())
        headers += "Reply-To: " + AddressText(message.replyTo) + "\r\n";
    QByteArray to;
    for (const MailAddress& a : message.to)
        to += (to.isEmpty() ? "" : ", ") + AddressText(a);
    headers += "To: " + to + "\r\n";
    QByteArray cc;
    for (const MailAddress& a : message.cc)
        cc += (cc.isEmpty() ? "" : ", ") + AddressText(a);
    if (!cc.isEmpty())
        headers += "Cc: " + cc + "\r\n";
    headers += "Subject: " + HeaderText(message.subject.ToQString()) + "\r\n";
    headers += "MIME-Version: 1.0\r\n";
    // The part carries its own headers and the blank line that ends them, so it can follow the
    // mail headers directly or stand behind a boundary.
    const QByteArray textPart = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                                + BodyLines(message.body);
    if (message.attachments.empty()) {
        out = headers + textPart;
        return true;
    }
    // Text and attachments are base64, which has no underscore, so the boundary cannot turn up
    // inside a part.
    const QByteArray boundary = "=_halvorn_" + QUuid::createUuid().toString(QUuid::Id128).toUtf8();
    QByteArray body = headers + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    body += "--" + boundary + "\r\n" + textPart;
    for (const CString& path : message.attachments) {
        QFile file(path.ToQString());
        if (!file.open(QIODevice::ReadOnly)) {
            error.Format(CString(u"The attachment %s cannot be read: %s"), static_cast<LPCTSTR>(path),
                         static_cast<LPCTSTR>(CString(file.errorString())));
            return false;
        }
        const QString name = QFileInfo(file).fileName();
        const QByteArray encodedName = IsAscii(name) && !name.contains(u'"') ? name.toUtf8() : HeaderText(name);
        body += "--" + boundary + "\r\n";
        body += "Content-Type: application/octet-stream; name=\"" + encodedName + "\"\r\n";
        body += "Content-Transfer-Encoding: base64\r\n";
        body += "Content-Disposition: attachment; filename=\"" + encodedName + "\"\r\n\r\n";
        body += Base64Lines(file.readAll());
    }
    // The two trailing dashes mark the end of the last part.
    body += "--" + boundary + "--\r\n";
    out = body;
    return true;
}

// Turns the stored settings into what a send needs, with the time-out in seconds. caFile is not
// among the settings and keeps its default.
SmtpAccount SmtpAccountFrom(const CEmailSettings& settings)
{
    SmtpAccount account;
    account.host = settings.m_strSMTPHost;
    account.port = settings.m_nPort;
    account.encryption = settings.m_nEncryptionType;
    account.timeoutSeconds = settings.m_nServerTimeOut * 10;
    account.userName = settings.m_strUserName;
    account.password = settings.m_strPassword;
    return account;
}

// The upper limit for a whole send: three time-outs plus one second for every full 16 KB. With 30
// seconds and a message of 1 MB that is 90 + 64 = 154 seconds. SendSmtpMail uses it both to set
// the limit and to explain a time-out, so the two agree.
long SmtpTotalSeconds(const SmtpAccount& account, qsizetype messageBytes)
{
    const long silence = std::max(account.timeoutSeconds, 1);
    return 3 * silence + static_cast<long>(messageBytes / (16 * 1024));
}

// Returns true when the server took the mail, but error may then still hold a warning about how
// the connection ended. A caller has to look at the result first and must not take a filled error
// for a failure.
bool SendSmtpMail(const SmtpAccount& account, const MailMessage& message, CString& error,
                  const std::atomic<bool>* cancel, const std::function<void(int percent)>& progress)
{
    error.Empty();
    if (!account.userName.IsEmpty() && account.encryption == CEmailSettings::EncryptionNone) {
        error = u"The mail was not sent: a login needs an encrypted connection. Choose SSL/TLS or STARTTLS as the "
                u"encryption, or leave the user name empty to send through a server that needs no login.";
        return false;
    }
    // The host is pasted into a URL, where a slash or a space would change its meaning.
    if (account.host.IsEmpty() || account.host.ToQString().contains(u'/') || account.host.ToQString().contains(u' ')) {
        error = u"No valid outgoing mail server (SMTP) is set.";
        return false;
    }
    if (account.port < 1 || account.port > 65535) {
        error.Format(CString(u"The port %d is not a valid port."), account.port);
        return false;
    }
    UploadState upload;
    if (!BuildMailMessage(message, COleDateTime::GetCurrentTime(), upload.data, error))
        return false;

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        error = u"The mail library could not be started.";
        return false;
    }
    CURL* c = curl.get();
    // With smtps the connection is encrypted from the start. STARTTLS begins on plain smtp, and
    // CURLUSESSL_ALL below makes the send fail if the server does not switch to encryption.
    const QByteArray scheme = account.encryption == CEmailSettings::EncryptionSslTls ? "smtps://" : "smtp://";
    const QByteArray url = scheme + account.host.ToQString().toUtf8() + ":" + QByteArray::number(account.port);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     static_cast<long>(account.encryption == CEmailSettings::EncryptionNone ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    const QByteArray caFile = account.caFile.ToQString().toUtf8();
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    const long timeout = std::max(account.timeoutSeconds, 1);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
    // The server's silence ends the send after the time-out, and a server that answers a byte at a
    // time ends it at the total time.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, SmtpTotalSeconds(account, upload.data.size()));
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &CancelProgress);
    SendProgress sendProgress{cancel, &progress};
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, static_cast<void*>(&sendProgress));
    // Curl calls the progress function only when NOPROGRESS is 0, so it is switched on when there
    // is something to cancel or to report.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, cancel || progress ? 0L : 1L);
    // Keeps curl from using signals for its time-outs, which is needed when a send runs outside
    // the main thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    const QByteArray user = account.userName.ToQString().toUtf8();
    const QByteArray password = account.password.ToQString().toUtf8();
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    const QByteArray from = "<" + message.from.address.ToQString().toUtf8() + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    std::unique_ptr<curl_slist, SlistDeleter> recipients;
    // The server delivers to these envelope recipients, not to the To and Cc headers, so both
    // groups must be added here.
    std::vector<QByteArray> rcpt;
    for (const MailAddress& to : message.to)
        rcpt.push_back("<" + to.address.ToQString().toUtf8() + ">");
    for (const MailAddress& cc : message.cc)
        rcpt.push_back("<" + cc.address.ToQString().toUtf8() + ">");
    curl_slist* list = nullptr;
    for (const QByteArray& r : rcpt)
        list = curl_slist_append(list, r.constData());
    // Curl keeps only a pointer to the list, so its owner has to live until the transfer is over.
    recipients.reset(list);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, list);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.data.size()));
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // The connection is closed (QUIT and its reply) inside the send, where the watch sees it.
    QuitWatch quit;
    // Without this, curl would keep the connection open for later use and send QUIT only on
    // cleanup, after the result has been judged.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &WatchQuit);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, static_cast<void*>(&quit));
    // The debug function is called only in verbose mode.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK) {
        // The mail has already been accepted at this point, so a bad or missing reply to QUIT is
        // only a warning.
        if (!quit.closedCleanly)
            error = u"Connection to SMTP server not closed cleanly.";
        return true;
    }
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        error = u"The mail was not sent: sending was cancelled.";
        return false;
    }
    if (result == CURLE_OPERATION_TIMEDOUT) {
        // Three limits end a send with the same code: say which one did. The silence limit ends it
        // long before the total one (a third of it at most).
        const long total = SmtpTotalSeconds(account, upload.data.size());
        curl_off_t connected = 0, elapsed = 0;
        curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connected);
        curl_easy_getinfo(c, CURLINFO_TOTAL_TIME_T, &elapsed);
        // No connect time means that the connection was never made. Otherwise the border lies half
        // a time-out below the total: with 30 seconds and a small message the total is 90 and the
        // border 75, so a stop after 31 seconds is put down to silence and one after 90 to the
        // total limit.
        if (connected == 0)
            error.Format(CString(u"The mail was not sent: no connection to the server within %d seconds."),
                         static_cast<int>(timeout));
        else if (elapsed < static_cast<curl_off_t>(total) * 1000000 - static_cast<curl_off_t>(timeout) * 500000)
            error.Format(CString(u"The mail was not sent: the server did not answer for %d seconds."),
                         static_cast<int>(timeout));
        else
            error.Format(CString(u"The mail was not sent: the server did not finish within %d seconds."),
                         static_cast<int>(total));
        return false;
    }
    // Other failures combine curl's general text, the details from the error buffer if there are
    // any, and the server's last reply code unless it is 0.
    QString text = QString::fromUtf8(curl_easy_strerror(result));
    if (errorBuffer[0] != '\0')
        text += QStringLiteral(": ") + QString::fromUtf8(errorBuffer);
    long response = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
    if (response != 0)
        text += QStringLiteral(" (server reply %1)").arg(response);
    error = text;
    return false;
}

// The arguments are separate list entries, so a log path with spaces needs no quoting. Check and
// revoke differ only in the last switch.
QStringList GmailCheckArguments(const CString& logFile)
{
    return {QStringLiteral("gmail"), QStringLiteral("--log"), logFile.ToQString(), QStringLiteral("-c")};
}

QStringList GmailRevokeArguments(const CString& logFile)
{
    return {QStringLiteral("gmail"), QStringLiteral("--log"), logFile.ToQString(), QStringLiteral("-r")};
}

// Sender, subject and body each follow their switch as an entry of their own, so spaces and quotes
// in them do not split the argument.
QStringList GmailTestArguments(const CString& logFile, const CString& sender, const CString& subject,
                               const CString& body)
{
    return {QStringLiteral("gmail"), QStringLiteral("--log"), logFile.ToQString(), QStringLiteral("-f"),
            sender.ToQString(),      QStringLiteral("-s"),    subject.ToQString(), QStringLiteral("-b"),
            body.ToQString(),        QStringLiteral("-m"),    QStringLiteral("Test")};
}
