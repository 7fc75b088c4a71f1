/*
 * Turns the causes carried by the exception classes into sentences for the user, and throws those
 * classes on behalf of other code. GetErrorMessage, ReportError and what all go through the
 * virtual ErrorText, so an exception class supplies its own text there and inherits the rest. A
 * system error first passes through OsErrorToException, which reduces the errno value to a cause;
 * the errno value is stored beside the cause so that its system text can be appended. Texts are
 * composed when they are asked for, not at the throw, so they show the public fields as they stand
 * at that moment.
 */
#include "platform/afx/Exceptions.h"

#include "platform/afx/MessageBox.h"
#include "platform/afx/String.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Keeps the sentence whole when no name was given: "Access to %1 was denied." becomes "Access to
// an unnamed file was denied."
QString ExceptionFileNameOrUnnamed(const QString& fileName)
{
    return fileName.isEmpty() ? QStringLiteral("an unnamed file") : fileName;
}

QString ExceptionOsErrorText(LONG osError)
{
    // Zero means no error and -1 is the constructor's default for "no errno known". Both give an
    // empty text, which the caller takes as nothing to append.
    if (osError <= 0)
        return QString();
    // strerror's buffer is static; copy it out at once.
    return QString::fromLocal8Bit(std::strerror(static_cast<int>(osError)));
}

}  // namespace

// ---- CException ---------------------------------------------------------------------------------

QString CException::ErrorText() const { return QString(); }

// The return value tells whether the error has a text, not whether it fitted or was copied: a null
// buffer or a size of 0 copies nothing and can still return true.
bool CException::GetErrorMessage(char16_t* buffer, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    const QString text = ErrorText();
    if (buffer && nMaxError > 0) {
        // One place is kept for the terminator. With nMaxError 5, "Access to ..." is cut to "Acce"
        // plus the zero; with nMaxError 1 only the zero is written. The test above rules out 0, so
        // the count cannot become negative.
        const auto count = std::min<qsizetype>(text.size(), static_cast<qsizetype>(nMaxError) - 1);
        std::memcpy(buffer, text.utf16(), static_cast<size_t>(count) * sizeof(char16_t));
        buffer[count] = 0;
    }
    return !text.isEmpty();
}

bool CException::GetErrorMessage(CString& text) const
{
    text = ErrorText();
    return !text.IsEmpty();
}

int CException::ReportError(UINT nType, UINT nMessageId) const
{
    QString text = ErrorText();
    // The string resource is a fallback for exceptions without a text of their own, such as a
    // plain CException. An exception that has a text ignores nMessageId.
    if (text.isEmpty() && nMessageId != 0) {
        CString loaded;
        if (loaded.LoadString(nMessageId))
            text = loaded.ToQString();
    }
    if (text.isEmpty())
        text = QStringLiteral("No error message is available.");
    return AfxMessageBox(text, nType);
}

// The pointer refers to m_what inside this object: it holds until the next call of what() on it or
// until the exception is destroyed.
const char* CException::what() const noexcept
{
    // Composing the text allocates memory and may throw. An exception leaving a noexcept function
    // would end the program, so a failure gives an empty string instead.
    try {
        m_what = ErrorText().toStdString();
    } catch (...) {
        m_what.clear();
    }
    return m_what.c_str();
}

// ---- The simple exceptions ----------------------------------------------------------------------

QString CUserException::ErrorText() const { return QStringLiteral("An unknown error has occurred."); }

QString CMemoryException::ErrorText() const { return QStringLiteral("Not enough memory is available."); }

QString CInvalidArgException::ErrorText() const
{
    return QStringLiteral("An invalid argument was passed to an operation.");
}

QString CNotSupportedException::ErrorText() const
{
    return QStringLiteral("An operation that is not supported was attempted.");
}

// ---- CArchiveException --------------------------------------------------------------------------

QString CArchiveException::ErrorText() const
{
    QString format;
    switch (m_cause) {
    case none:
        format = QStringLiteral("No error occurred while accessing %1.");
        break;
    case readOnly:
        format = QStringLiteral("An attempt was made to write to %1 while it was open for reading.");
        break;
    case endOfFile:
        format = QStringLiteral("An unexpected end of file was encountered while reading %1.");
        break;
    case writeOnly:
        format = QStringLiteral("An attempt was made to read from %1 while it was open for writing.");
        break;
    case badIndex:
        format = QStringLiteral("%1 has an invalid format.");
        break;
    case badClass:
        format = QStringLiteral("An unexpected object was found while reading %1.");
        break;
    case badSchema:
        format = QStringLiteral("%1 contains an object of an unsupported version.");
        break;
    case bufferFull:
        format = QStringLiteral("The buffer for %1 is full.");
        break;
    case genericException:
    // m_cause is a plain int, so a caller can store a number outside the enum; it gets the general
    // text.
    default:
        format = QStringLiteral("An unexpected error occurred while accessing %1.");
        break;
    }
    // The name goes in with a single arg call, so a "%1" inside a file name is left as it is and
    // not expanded again.
    return format.arg(ExceptionFileNameOrUnnamed(m_strFileName));
}

// ---- CFileException -----------------------------------------------------------------------------

QString CFileException::ErrorText() const
{
    QString format;
    switch (m_cause) {
    case none:
        format = QStringLiteral("No error occurred while accessing %1.");
        break;
    case fileNotFound:
        format = QStringLiteral("%1 was not found.");
        break;
    case badPath:
        format = QStringLiteral("%1 contains an invalid path.");
        break;
    case tooManyOpenFiles:
        format = QStringLiteral("%1 could not be opened because too many files are open.");
        break;
    case accessDenied:
        format = QStringLiteral("Access to %1 was denied.");
        break;
    case invalidFile:
        format = QStringLiteral("An invalid file handle was used for %1.");
        break;
    case removeCurrentDir:
        format = QStringLiteral("%1 could not be removed because it is the current folder.");
        break;
    case directoryFull:
        format = QStringLiteral("%1 could not be created because the folder is full.");
        break;
    case badSeek:
        format = QStringLiteral("A seek failed on %1.");
        break;
    case hardIO:
        format = QStringLiteral("A hardware input/output error was reported while accessing %1.");
        break;
    case sharingViolation:
        format = QStringLiteral("A sharing violation occurred while accessing %1.");
        break;
    case lockViolation:
        format = QStringLiteral("A locking violation occurred while accessing %1.");
        break;
    case diskFull:
        format = QStringLiteral("The disk is full while accessing %1.");
        break;
    case endOfFile:
        format = QStringLiteral("An attempt was made to access %1 past its end.");
        break;
    case genericException:
    default:
        format = QStringLiteral("An unexpected error occurred while accessing %1.");
        break;
    }
    QString text = format.arg(ExceptionFileNameOrUnnamed(m_strFileName));
    // The system's reason follows as a second sentence. Cause fileNotFound with ENOENT for /a/b
    // gives "/a/b was not found. No such file or directory." in an English locale; with the
    // default errno of -1 the text ends after the first sentence.
    const QString osText = ExceptionOsErrorText(m_lOsError);
    if (!osText.isEmpty())
        text += QLatin1Char(' ') + osText + QLatin1Char('.');
    return text;
}

// Many errno values share one cause, so the cause alone cannot be turned back into the errno
// value. Callers that want the exact reason shown must store the errno value in the exception as
// well.
int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case 0:
        return none;
    case ENOENT:
    case ENXIO:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    // CFile::Open reports a folder with EISDIR, so trying to open one reaches the user as denied
    // access.
    case EISDIR:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
#ifdef EDQUOT
    // Not every platform defines EDQUOT, hence the guard. A used-up quota counts as a full disk,
    // as does a file that would grow too large (EFBIG).
    case EDQUOT:
#endif
    case EFBIG:
        return diskFull;
    case EIO:
        return hardIO;
    case ESPIPE:
        return badSeek;
    // Everything not listed ends here, -1 included, so the switch needs no entry for an errno
    // value to be reported at all.
    default:
        return genericException;
    }
}

// ---- Throw helpers ------------------------------------------------------------------------------

void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowInvalidArgException() { throw CInvalidArgException(); }
void AfxThrowUserException() { throw CUserException(); }
void AfxThrowNotSupportedException() { throw CNotSupportedException(); }

void AfxThrowArchiveException(int cause, const QString& fileName) { throw CArchiveException(cause, fileName); }

// The cause is not derived from the errno value here; the caller must pass two that belong
// together, such as diskFull with ENOSPC. Leaving out the errno value drops the system's sentence
// from the text.
void AfxThrowFileException(int cause, LONG lOsError, const QString& fileName)
{
    throw CFileException(cause, lOsError, fileName);
}
