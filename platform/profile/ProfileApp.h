#pragma once
// CWinAppProfile: the application object's profile functions, as CWinApp gives them, on the current
// user's store.
//
// After SetRegistryKey(company) the program's key is "Software\\<company>\\<application name>".
// A section is a sub-key path below that key ("Options", "ScheduleType2\\Options"); an empty (or null)
// section is the key itself. A value missing from the user's store is looked up under the same path
// in the machine-wide defaults; a user value always wins, and writes go to the user's store only.
//
// MFC's rules kept:
// - GetProfileInt returns a DWORD value as int; a value of another type (a string "5") is not
//   converted: the default comes back. GetProfileString likewise takes only string values.
// - WriteProfileString with a null entry deletes the whole section with its sub-keys (for the empty
//   section: the program's whole key); with a null value it deletes the entry, whatever its type.
// - Before SetRegistryKey there is no key: reads give the default and writes fail.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/afx/WinError.h"

#include <QByteArray>

struct CRegistryValue;

class CWinAppProfile
{
public:
    // appName: the last part of the key; null takes QCoreApplication::applicationName() when
    // SetRegistryKey runs (MFC takes the program's title).
    explicit CWinAppProfile(LPCTSTR lpszAppName = nullptr);
    virtual ~CWinAppProfile();

    CWinAppProfile(const CWinAppProfile&) = delete;
    CWinAppProfile& operator=(const CWinAppProfile&) = delete;

    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    // What the application keeps for itself once its key is set: the File menu's recent-file list of
    // nMaxMRU entries (section "Recent File List", 0: none) and the print preview's page count
    // ("Settings", "PreviewPages").
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    UINT GetMaxMRU() const { return m_nMaxMRU; }
    int GetNumPreviewPages() const { return m_nNumPreviewPages; }
    const CString& GetRegistryKeyName() const { return m_strRegistryKey; }
    const CString& GetProfileName() const { return m_strProfileName; }
    // "Software\\<company>\\<application name>", empty before SetRegistryKey.
    CString GetAppRegistryPath() const;
    // The key path of a section, relative to the root of the current user's store.
    CString GetSectionPath(LPCTSTR lpszSection) const;

    virtual int GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    virtual BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    virtual CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    virtual BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // *ppData gets a new[] buffer (also for 0 bytes) that the caller deletes with delete[]; on failure
    // *ppData is null and *pBytes 0.
    virtual BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes);
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, QByteArray& data);
    virtual BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes);

    // Deletes a key of the current user's store (path from its root) with all its sub-keys:
    // ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, or ERROR_ACCESS_DENIED for the root itself.
    LONG DelRegTree(const CString& strKeyName);

private:
    bool FindProfileValue(LPCTSTR lpszSection, LPCTSTR lpszEntry, CRegistryValue& value) const;

    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    UINT m_nMaxMRU = 0;
    int m_nNumPreviewPages = 0;
};
