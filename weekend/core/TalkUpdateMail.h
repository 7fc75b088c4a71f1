#pragma once
// The correction e-mail of a public talk outline: a fixed plain-text message that ends with the
// corrected entry in the form of the talk titles file, sent over SMTP with the user's account or
// handed to the tools program's Gmail mode.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "services/EmailSettings.h"

#include <QStringList>

struct TalkUpdateDetails
{
    int number = 0;
    COleDateTime outlineDate;
    CString language;  // display name
    CString theme;
    bool media = false;
    int categoryIndex = -1;
    CString message;
};

CString TalkUpdateSubject();
// The outline month's first day, "%Y-%m-01".
CString TalkUpdateOutlineDate(const COleDateTime& date);
// `<PublicTalk Number=… IssueDate=… CategoryId=… Media=…>theme</PublicTalk>`, escaped; empty when
// the category index has no code.
CString TalkUpdateEntry(const TalkUpdateDetails& details);
// The whole body; false (body empty) when the category index has no code.
bool BuildTalkUpdateBody(const TalkUpdateDetails& details, CString& body);
// The mail to the support address with a copy to the sender.
MailMessage BuildTalkUpdateMail(const TalkUpdateDetails& details, const CEmailSettings& settings,
                                const CString& supportAddress);
// The tools program's Gmail command: each text its own argument (no shell, no quoting to undo).
QStringList TalkUpdateToolsArguments(const CString& logFile, const CEmailSettings& settings,
                                     const CString& subject, const CString& body);
