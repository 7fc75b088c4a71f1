#pragma once
// The exception family of the program.
//
// Exceptions are thrown BY VALUE and caught by (const) reference:
//     try { ... } catch (const CArchiveException& e) { e.ReportError(); }
// There is no Delete(): nothing is allocated for a throw, so nothing can leak.
#include "platform/afx/Types.h"

#include <QString>
#include <exception>
#include <string>

class CString;

class CException : public std::exception
{
public:
    CException() = default;
    ~CException() override = default;

    // The finished text of the error, as the user sees it.
    virtual QString ErrorText() const;
    // MFC form: copies at most nMaxError-1 characters and a terminator. Returns false when there is no text.
    bool GetErrorMessage(char16_t* buffer, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    bool GetErrorMessage(CString& text) const;
    // Shows the error through the program's message box (see MessageBox.h). Returns its answer.
    int ReportError(UINT nType = 0x10 /* MB_ICONERROR */, UINT nMessageId = 0) const;

    const char* what() const noexcept override;

private:
    mutable std::string m_what;
};

// An error the user has already been told about (AfxThrowUserException).
class CUserException : public CException
{
public:
    QString ErrorText() const override;
};

class CMemoryException : public CException
{
public:
    QString ErrorText() const override;
};

class CInvalidArgException : public CException
{
public:
    QString ErrorText() const override;
};

class CNotSupportedException : public CException
{
public:
    QString ErrorText() const override;
};

class CArchiveException : public CException
{
public:
    enum Cause {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
        bufferFull = 8,
    };

    explicit CArchiveException(int cause = none, const QString& fileName = QString())
        : m_cause(cause), m_strFileName(fileName) {}

    QString ErrorText() const override;

    int m_cause;
    QString m_strFileName;
};

class CFileException : public CException
{
public:
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, const QString& fileName = QString())
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(fileName) {}

    QString ErrorText() const override;
    // Maps an errno value to the cause.
    static int OsErrorToException(LONG lOsError);

    int m_cause;
    LONG m_lOsError;
    QString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowArchiveException(int cause, const QString& fileName = QString());
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, const QString& fileName = QString());
