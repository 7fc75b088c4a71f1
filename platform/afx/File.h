#pragma once
// CFile: a binary file with MFC's open modes, exceptions and status functions, and CMemFile, a file
// in memory (archives in memory, tests).
//
// Errors are CFileException, thrown by value; m_lOsError holds the errno value (-1 when the error
// did not come from the system). Open returns false and fills the optional exception instead.
//
// The platform has no mandatory share locks: the share flags are accepted and have no effect.
// The read-only attribute is the owner's write permission: a file without it is refused for
// writing (even to the superuser, as the attribute is on Windows) and reports readOnly in its status.
#include "platform/afx/Object.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QByteArray>

class CFileException;

struct CFileStatus
{
    // Creation time where the file system keeps it, else the time of the last status change.
    COleDateTime m_ctime;
    COleDateTime m_mtime;
    COleDateTime m_atime;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;
    // The absolute path.
    CString m_szFullName;
};

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)

public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };

    enum Attribute : BYTE {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20,
    };

    enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

    CFile();
    // Opens the file or throws CFileException.
    CFile(const CString& fileName, UINT nOpenFlags);
    // Closes an open file; errors on that close are not reported (call Close to see them).
    ~CFile() override;

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // modeCreate makes the file when it is missing and empties it unless modeNoTruncate is given.
    virtual bool Open(const CString& fileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual bool IsOpen() const;

    // Reads up to nCount bytes; fewer only at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // Writes all nCount bytes or throws.
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    // Writes the system's buffers of the file to the disk.
    virtual void Flush();
    // Closes the file; throws when the system reports an error. Closing a closed file does nothing.
    virtual void Close();
    // Closes the file without reporting errors.
    virtual void Abort();

    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    // The file name without its extension.
    virtual CString GetFileTitle() const;
    virtual void SetFilePath(const CString& newName) { m_strFileName = newName; }

    bool GetStatus(CFileStatus& rStatus) const;
    // False when the file does not exist or cannot be examined.
    static bool GetStatus(const CString& fileName, CFileStatus& rStatus);
    // Sets the read-only attribute and, when m_mtime is a valid non-zero date, the modification time
    // and (when valid and non-zero) the access time. Throws CFileException.
    static void SetStatus(const CString& fileName, const CFileStatus& status);
    static void Rename(const CString& oldName, const CString& newName);
    static void Remove(const CString& fileName);

protected:
    // The descriptor becomes this object's; displayPath is what GetFilePath and errors show.
    void AttachDescriptor(int fd, const CString& displayPath);
    [[noreturn]] void ThrowOsError(int osError) const;
    [[noreturn]] void ThrowNotOpen() const;

    int m_fd = -1;
    CString m_strFileName;
};

// A growable file in memory. It is open from construction; Close empties it.
class CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)

public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // A file holding a copy of the bytes, positioned at the start.
    explicit CMemFile(const QByteArray& data);
    ~CMemFile() override = default;

    // Not supported on a memory file: throws CNotSupportedException.
    bool Open(const CString& fileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    bool IsOpen() const override { return true; }

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override { return m_position; }
    ULONGLONG GetLength() const override { return static_cast<ULONGLONG>(m_data.size()); }
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }

    // The bytes of the file.
    const QByteArray& Data() const { return m_data; }
    // Replaces the contents and moves to the start.
    void Attach(const QByteArray& data);
    // Returns the contents and leaves the file empty.
    QByteArray Detach();

private:
    QByteArray m_data;
    ULONGLONG m_position = 0;
};
