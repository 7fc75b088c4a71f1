/*
 * Checks the texts, causes and buffers of the exception classes and how AfxMessageBox finds its
 * answer. Exceptions are built directly and asked for their text, then thrown through the AfxThrow
 * helpers and caught as their own type or a base. The message box handler is process-wide state: a
 * capture object swaps it for one test, and the last test removes it by hand to see the default
 * answer. Both put the earlier handler back.
 */
#include "platform/afx/Exceptions.h"

#include "platform/afx/MessageBox.h"
#include "platform/afx/String.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// Records what the message box is asked instead of showing it. The installed lambda holds this, so
// the object must stay at its address until the destructor has put the previous handler back. Text
// and type are those of the latest call, while m_calls counts them all.
class ExceptionsMessageBoxCapture
{
public:
    explicit ExceptionsMessageBoxCapture(int answer)
    {
        m_previous = AfxSetMessageBoxHandler([this, answer](const QString& text, UINT type, UINT) {
            m_text = text;
            m_type = type;
            ++m_calls;
            return answer;
        });
    }
    ~ExceptionsMessageBoxCapture() { AfxSetMessageBoxHandler(m_previous); }

    QString m_text;
    UINT m_type = 0;
    int m_calls = 0;

private:
    MessageBoxHandler m_previous;
};

TEST(ExceptionsTest, ArchiveTextsNameTheFileAndTheCause)
{
    const QString endOfFile = CArchiveException(CArchiveException::endOfFile, "/data/a.MWB").ErrorText();
    EXPECT_TRUE(endOfFile.contains("/data/a.MWB"));
    EXPECT_TRUE(endOfFile.contains("end of file"));
    EXPECT_TRUE(CArchiveException(CArchiveException::badClass).ErrorText().contains("an unnamed file"));
    // Every cause has its own text.
    QStringList texts;
    // The loop relies on the causes being consecutive numbers from none to bufferFull. Nine causes
    // give nine texts; a text shared by two of them would shrink the list after removeDuplicates.
    for (int cause = CArchiveException::none; cause <= CArchiveException::bufferFull; ++cause)
        texts << CArchiveException(cause, "f").ErrorText();
    texts.removeDuplicates();
    EXPECT_EQ(texts.size(), 9);
}

TEST(ExceptionsTest, FileTextsCarryTheSystemText)
{
    const CFileException denied(CFileException::accessDenied, EACCES, "/x/y.txt");
    const QString text = denied.ErrorText();
    EXPECT_TRUE(text.contains("/x/y.txt"));
    EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EACCES))));
    // With -1 as the system error there is no system text to add, so no bracket may appear.
    EXPECT_FALSE(CFileException(CFileException::badPath, -1, "p").ErrorText().contains("("));

    const struct
    {
        int osError;
        int cause;
    } mapping[] = {
        {ENOENT, CFileException::fileNotFound}, {EACCES, CFileException::accessDenied},
        {ENOSPC, CFileException::diskFull},     {EMFILE, CFileException::tooManyOpenFiles},
        {ENOTDIR, CFileException::badPath},     {EIO, CFileException::hardIO},
        {EXDEV, CFileException::genericException},
    };
    for (const auto& m : mapping)
        EXPECT_EQ(CFileException::OsErrorToException(m.osError), m.cause) << m.osError;
}

TEST(ExceptionsTest, MessagesComeAsUtf8AndInBuffers)
{
    const CArchiveException e(CArchiveException::endOfFile, QString::fromUtf8("Zürich.MWB"));
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8("Zürich.MWB")));

    // Room for ten units means nine characters and the terminator, which is why left(9) is
    // compared below.
    char16_t buffer[10];
    UINT help = 99;
    EXPECT_TRUE(e.GetErrorMessage(buffer, 10, &help));
    EXPECT_EQ(help, 0u);
    EXPECT_EQ(QString::fromUtf16(buffer), e.ErrorText().left(9));
    CString text;
    EXPECT_TRUE(e.GetErrorMessage(text));
    EXPECT_TRUE(text == e.ErrorText());

    // A plain CException has no text: the call returns false but still leaves an empty, terminated
    // string in the buffer.
    const CException plain;
    EXPECT_FALSE(plain.GetErrorMessage(buffer, 10));
    EXPECT_EQ(buffer[0], u'\0');
}

TEST(ExceptionsTest, ReportErrorGoesThroughTheMessageBox)
{
    ExceptionsMessageBoxCapture capture(IDOK);
    const CFileException e(CFileException::fileNotFound, ENOENT, "/a/b");
    EXPECT_EQ(e.ReportError(), IDOK);
    EXPECT_EQ(capture.m_text, e.ErrorText());
    EXPECT_EQ(capture.m_type, MB_ICONERROR);
    // Without a text of its own the base class still shows a box, with a fixed sentence. This is
    // the second call counted below.
    CException().ReportError(MB_OK);
    EXPECT_EQ(capture.m_text, QString("No error message is available."));
    EXPECT_EQ(capture.m_calls, 2);

    try {
        AfxThrowArchiveException(CArchiveException::badSchema, "s");
    } catch (const CException& caught) {
        EXPECT_NE(dynamic_cast<const CArchiveException*>(&caught), nullptr);
    }
    EXPECT_THROW(AfxThrowInvalidArgException(), CInvalidArgException);
    EXPECT_THROW(AfxThrowFileException(CFileException::diskFull), CFileException);
}

TEST(MessageBoxTest, WithoutAHandlerTheDefaultButtonAnswers)
{
    const MessageBoxHandler previous = AfxSetMessageBoxHandler(nullptr);
    // The second button of a Yes/No box is No, so the answer is IDNO although nobody was asked.
    EXPECT_EQ(AfxMessageBox("logged", MB_YESNO | MB_DEFBUTTON2), IDNO);
    AfxSetMessageBoxHandler(previous);

    const struct
    {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONQUESTION, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_YESNO | MB_DEFBUTTON3, IDYES}, // no third button: the first
    };
    for (const auto& c : cases)
        EXPECT_EQ(AfxDefaultMessageBoxAnswer(c.type), c.answer) << c.type;
}

}  // namespace
