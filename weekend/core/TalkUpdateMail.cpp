/*
 * Builds the texts of the correction mail for a talk outline and packages them for either way of
 * sending: a MailMessage, or an argument list for the tools program. The database entry decides
 * whether there is a body at all, and it is the only part that is XML-escaped; the rest of the
 * body is plain text. Nothing here sends a mail or keeps state between calls.
 */
#include "weekend/core/TalkUpdateMail.h"

#include "databases/core/PublicTalkTitles.h"

namespace {

QString EscapeXml(const QString& text, bool attribute)
{
    // This step escapes ampersands, so the apostrophe has to be replaced after it; the other way
    // round, the ampersand of its entity would be escaped a second time.
    QString out = text.toHtmlEscaped();  // & < > "
    if (attribute)
        out.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return out;
}

CString SenderText(const CEmailSettings& settings)
{
    CString from;
    from.Format(u"%s <%s>", static_cast<LPCTSTR>(settings.m_strName), static_cast<LPCTSTR>(settings.m_strEmailAddress));
    return from;
}

}  // namespace

CString TalkUpdateSubject()
{
    return u"Updated Public Talk information";
}

// The day is a literal in the pattern, so 17 March 2024 gives 2024-03-01.
CString TalkUpdateOutlineDate(const COleDateTime& date)
{
    return date.Format(u"%Y-%m-01");
}

CString TalkUpdateEntry(const TalkUpdateDetails& details)
{
    const CString code = TalkCategoryCodeOf(details.categoryIndex);
    if (code.IsEmpty())
        return CString();
    // The number goes in first and the four texts together in one call, so a theme that contains
    // something like %3 is not taken for a placeholder.
    return CString(QStringLiteral("<PublicTalk Number=\"%1\" IssueDate=\"%2\" CategoryId=\"%3\" Media=\"%4\">%5</PublicTalk>")
                       .arg(details.number)
                       .arg(EscapeXml(TalkUpdateOutlineDate(details.outlineDate).ToQString(), true),
                            EscapeXml(code.ToQString(), true),
                            details.media ? QStringLiteral("true") : QStringLiteral("false"),
                            EscapeXml(details.theme.ToQString(), false)));
}

bool BuildTalkUpdateBody(const TalkUpdateDetails& details, CString& body)
{
    // Emptied first so that a failed build leaves no text of an earlier call behind.
    body.Empty();
    const CString entry = TalkUpdateEntry(details);
    if (entry.IsEmpty())
        return false;
    QString text = QStringLiteral("Updated Public Talk information.\n\n");
    text += QStringLiteral("Talk Number: #%1\n").arg(details.number);
    text += QStringLiteral("Outline Date: %1\n").arg(TalkUpdateOutlineDate(details.outlineDate).ToQString());
    text += QStringLiteral("Language: %1\n").arg(details.language.ToQString());
    text += QStringLiteral("Theme: %1\n").arg(details.theme.ToQString());
    text += QStringLiteral("Has Media: %1\n").arg(details.media ? QStringLiteral("Yes") : QStringLiteral("No"));
    text += QStringLiteral("Category: %1\n\n\n").arg(TalkCategoryCodeOf(details.categoryIndex).ToQString());
    text += QStringLiteral("Message:\n%1").arg(details.message.ToQString());
    text += QStringLiteral("\n\nDatabase Entry:\n");
    text += entry.ToQString();
    body = CString(text);
    return true;
}

MailMessage BuildTalkUpdateMail(const TalkUpdateDetails& details, const CEmailSettings& settings,
                                const CString& supportAddress)
{
    MailMessage mail;
    mail.from = {settings.m_strName, settings.m_strEmailAddress};
    mail.replyTo = mail.from;
    mail.to.push_back({u"KVDX Support", supportAddress});
    mail.cc.push_back({settings.m_strName, settings.m_strEmailAddress});
    mail.subject = TalkUpdateSubject();
    BuildTalkUpdateBody(details, mail.body);
    return mail;
}

QStringList TalkUpdateToolsArguments(const CString& logFile, const CEmailSettings& settings, const CString& subject,
                                     const CString& body)
{
    // The sender's name and address form one argument in spite of the space between them.
    return {QStringLiteral("gmail"), QStringLiteral("--log"), logFile.ToQString(), QStringLiteral("-f"),
            SenderText(settings).ToQString(), QStringLiteral("-s"), subject.ToQString(), QStringLiteral("-b"),
            body.ToQString(), QStringLiteral("-m"), QStringLiteral("Simple")};
}
