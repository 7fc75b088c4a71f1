#pragma once
// The mail account the program sends with (its profile record) and sending through SMTP with
// libcurl: SSL/TLS from the first byte, or STARTTLS that must succeed before anything is sent.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <QStringList>

#include <QByteArray>

#include <atomic>
#include <functional>
#include <vector>

// "Options": Email_Name, Email_EmailAddress, Email_SMTPHost, Email_Port, Email_EncryptionType,
// Email_ServerTimeOut (units of 10 s), Email_UserName, Email_Password (protected form only),
// Email_ConnectToGoogle.
struct CEmailSettings
{
    enum Encryption { EncryptionNone = 0, EncryptionSslTls = 1, EncryptionStartTls = 2 };

    CString m_strName;
    CString m_strEmailAddress;
    CString m_strSMTPHost;
    int m_nPort = 25;
    int m_nEncryptionType = EncryptionNone;
    int m_nServerTimeOut = 3;
    CString m_strUserName;
    CString m_strPassword;  // plain, in memory only
    BOOL m_bConnectToGoogle = FALSE;
    // A stored password that the tools library could not turn back into its plain form.
    bool m_bPasswordUnreadable = false;

    void Load();
    // False when the password could not be protected; nothing of it is stored then.
    bool Save() const;
};

// The tools program's Google mail commands, as argument lists (a name, subject or body never
// becomes part of a command line): confirm or ask for the authorisation, revoke it, send the test.
QStringList GmailCheckArguments(const CString& logFile);
QStringList GmailRevokeArguments(const CString& logFile);
QStringList GmailTestArguments(const CString& logFile, const CString& sender, const CString& subject,
                               const CString& body);

// The duration label of the time-out track bar: "%d seconds", "%d minute", "%d minutes",
// "%d minutes %d seconds".
CString FormatServerTimeOut(int value);

struct MailAddress
{
    CString name;
    CString address;
};

struct MailMessage
{
    MailAddress from;
    MailAddress replyTo;
    std::vector<MailAddress> to;
    std::vector<MailAddress> cc;
    CString subject;
    CString body;
    std::vector<CString> attachments;  // file paths
};

// The whole message as sent: headers (Date, Message-ID, From, Reply-To, To, Subject, MIME), the
// body in UTF-8 and each attachment in base64. False with the reason when an attachment cannot be
// read or an address holds a line break.
bool BuildMailMessage(const MailMessage& message, const COleDateTime& now, QByteArray& out, CString& error);

struct SmtpAccount
{
    CString host;
    int port = 25;
    int encryption = CEmailSettings::EncryptionNone;
    // How long the server may stay silent; the whole send may take three times that, plus a
    // second for each 16 KB of the message (a server that answers a byte at a time is never silent).
    int timeoutSeconds = 30;
    CString userName;
    CString password;
    // Certificates to trust instead of the system's (a test server's own).
    CString caFile;
};

SmtpAccount SmtpAccountFrom(const CEmailSettings& settings);

// Sends the message. False with the server's or the library's reason. True when the server took
// the mail; error then holds "Connection to SMTP server not closed cleanly." when the server did
// not accept the QUIT that ends the connection, else it is empty. With SSL/TLS or STARTTLS
// nothing goes out unencrypted. A login (user name set) is refused without SSL/TLS or STARTTLS: the
// password would cross the network in the clear. Without a login a relay takes the mail as it is.
// Setting *cancel ends the send at once. progress gets the percentage of the message sent, each
// value once, on the sending thread. Blocking: run it off the window's thread.
bool SendSmtpMail(const SmtpAccount& account, const MailMessage& message, CString& error,
                  const std::atomic<bool>* cancel = nullptr, const std::function<void(int percent)>& progress = {});
// The whole time a send of messageBytes may take with this account, in seconds.
long SmtpTotalSeconds(const SmtpAccount& account, qsizetype messageBytes);
