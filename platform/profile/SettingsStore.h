#pragma once
// CSettingsStore: one open key of the current user's settings (bAdmin FALSE) or of the machine-wide
// defaults (bAdmin TRUE), as MFC's class of that name gives it. Paths are relative to the root of the
// chosen store ("Software\\Halvorn\\Halvorn\\Options"). The machine-wide defaults can only be read.
//
// Reads succeed only for a value of the matching type (DWORD for numbers, string for texts, binary
// for bytes) and leave the output alone otherwise, so a caller can preset its default.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/afx/WinError.h"

#include <QByteArray>

class CRegistryStore;

class CSettingsStore
{
public:
    CSettingsStore(BOOL bAdmin, BOOL bReadOnly);
    virtual ~CSettingsStore();

    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    // Opens the key, creating it (and the keys above it) when missing. FALSE when read-only.
    virtual BOOL CreateKey(LPCTSTR pszPath);
    // Opens an existing key. Writable access to the machine-wide defaults is refused.
    virtual BOOL Open(LPCTSTR pszPath);
    virtual void Close();

    // Deletes the value of the open key.
    virtual BOOL DeleteValue(LPCTSTR pszValue);
    // Deletes pszPath (relative to the root of the store chosen by bAdmin) with all its sub-keys and
    // values. Closes the open key first, as MFC does. FALSE when read-only or the key is missing.
    virtual BOOL DeleteKey(LPCTSTR pszPath, BOOL bAdmin = FALSE);

    virtual BOOL Write(LPCTSTR pszKey, int iVal);
    virtual BOOL Write(LPCTSTR pszKey, DWORD dwVal);
    virtual BOOL Write(LPCTSTR pszKey, LPCTSTR pszVal);
    virtual BOOL Write(LPCTSTR pszKey, const BYTE* pData, UINT nBytes);
    BOOL Write(LPCTSTR pszKey, const QByteArray& data);

    virtual BOOL Read(LPCTSTR pszKey, int& iVal);
    virtual BOOL Read(LPCTSTR pszKey, DWORD& dwVal);
    virtual BOOL Read(LPCTSTR pszKey, CString& sVal);
    // *ppData gets a new[] buffer that the caller deletes with delete[] (a buffer also for 0 bytes);
    // on failure *ppData is null and *pBytes 0.
    virtual BOOL Read(LPCTSTR pszKey, BYTE** ppData, UINT* pBytes);
    BOOL Read(LPCTSTR pszKey, QByteArray& data);

    // The registry's enumeration of the open key, for stores that list it: ERROR_SUCCESS, then
    // ERROR_NO_MORE_ITEMS past the last index; ERROR_INVALID_HANDLE without an open key,
    // ERROR_FILE_NOT_FOUND when the key was deleted meanwhile. Sub-keys come sorted by name without
    // regard to case, values in the order they were written.
    LONG QueryInfoKey(DWORD* pcSubKeys, DWORD* pcValues) const;
    LONG EnumKey(DWORD dwIndex, CString& strName) const;
    LONG EnumValue(DWORD dwIndex, CString& strName, DWORD* pdwType) const;
    // The type of a value of the open key (REG_SZ, REG_BINARY, REG_DWORD, …).
    LONG QueryValueType(LPCTSTR pszKey, DWORD& dwType) const;

    BOOL IsOpen() const { return m_bOpen; }
    const CString& GetKeyPath() const { return m_strKeyPath; }
    BOOL IsAdmin() const { return m_bAdmin; }
    BOOL IsReadOnly() const { return m_bReadOnly; }

protected:
    CRegistryStore& Store() const;
    CRegistryStore& Store(BOOL bAdmin) const;
    bool CanWrite() const;

    BOOL m_bAdmin;
    BOOL m_bReadOnly;
    BOOL m_bOpen = FALSE;
    CString m_strKeyPath;
};
