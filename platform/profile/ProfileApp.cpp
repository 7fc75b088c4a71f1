/*
 * Maps an application's sections and entries to key paths and reads or writes them as integers,
 * strings or bytes. SetRegistryKey has to run first, because the section path stays empty until
 * then and every read or write that builds on it gives up. Reads share one lookup that asks the
 * user's store and then the machine's, and check the value's type afterwards; writes go straight
 * to the user's store. DelRegTree stands apart: it takes a full path and ignores the application's
 * own key.
 */
#include "platform/profile/ProfileApp.h"

#include "platform/afx/WinError.h"
#include "platform/profile/RegistryStore.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstring>

namespace {

// A null pointer becomes a null QString, so optional arguments can be passed straight through; a
// null default string comes back to the caller as empty text.
QString ProfileText(LPCTSTR text)
{
    return text ? QString::fromUtf16(text) : QString();
}

}  // namespace

CWinAppProfile::CWinAppProfile(LPCTSTR lpszAppName)
{
    if (lpszAppName) {
        m_strAppName = CString(lpszAppName);
    }
}

CWinAppProfile::~CWinAppProfile() = default;

// A null or empty key switches the profile off again, since GetAppRegistryPath then has nothing to
// build on.
void CWinAppProfile::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_strRegistryKey = CString(ProfileText(lpszRegistryKey));
    m_strProfileName = m_strAppName.IsEmpty() ? CString(QCoreApplication::applicationName()) : m_strAppName;
}

// Run this after SetRegistryKey: the page count is read once, here, and without a key it is the
// default 0.
void CWinAppProfile::LoadStdProfileSettings(UINT nMaxMRU)
{
    m_nMaxMRU = nMaxMRU;
    m_nNumPreviewPages = GetProfileInt(u"Settings", u"PreviewPages", 0);
}

CString CWinAppProfile::GetAppRegistryPath() const
{
    if (m_strRegistryKey.IsEmpty() || m_strProfileName.IsEmpty()) {
        return CString();
    }
    return CString(u"Software\\") + m_strRegistryKey + u"\\" + m_strProfileName;
}

CString CWinAppProfile::GetSectionPath(LPCTSTR lpszSection) const
{
    CString path = GetAppRegistryPath();
    if (path.IsEmpty() || !lpszSection || !*lpszSection) {
        return path;
    }
    // For the key "Software\Maker\Planner" the section "View\Grid" gives
    // "Software\Maker\Planner\View\Grid"; the section's own backslashes become further key levels.
    return path + u"\\" + CString(lpszSection);
}

bool CWinAppProfile::FindProfileValue(LPCTSTR lpszSection, LPCTSTR lpszEntry, CRegistryValue& value) const
{
    if (!lpszEntry) {
        return false;
    }
    const QString path = GetSectionPath(lpszSection).ToQString();
    if (path.isEmpty()) {
        return false;
    }
    const QString entry = ProfileText(lpszEntry);
    // The user's value, of whatever type, hides the machine-wide default.
    return AfxGetUserRegistry().QueryValue(path, entry, value) || AfxGetMachineRegistry().QueryValue(path, entry, value);
}

int CWinAppProfile::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    CRegistryValue value;
    // The type is checked after the lookup, so a user value of the wrong type gives nDefault even
    // if the machine store holds a usable number.
    if (!FindProfileValue(lpszSection, lpszEntry, value) || value.type != REG_DWORD) {
        return nDefault;
    }
    // Undoes the cast in WriteProfileInt: -1 is stored as 4294967295 and comes back as -1.
    return static_cast<int>(value.number);
}

BOOL CWinAppProfile::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    const QString path = GetSectionPath(lpszSection).ToQString();
    if (path.isEmpty() || !lpszEntry) {
        return FALSE;
    }
    return AfxGetUserRegistry().WriteDword(path, ProfileText(lpszEntry), static_cast<DWORD>(nValue));
}

CString CWinAppProfile::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    CRegistryValue value;
    if (!FindProfileValue(lpszSection, lpszEntry, value) || value.type != REG_SZ) {
        return CString(ProfileText(lpszDefault));
    }
    return CString(value.text);
}

BOOL CWinAppProfile::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    const QString path = GetSectionPath(lpszSection).ToQString();
    if (path.isEmpty()) {
        return FALSE;
    }
    CRegistryStore& store = AfxGetUserRegistry();
    // The entry is tested before the value, so a call with both null deletes the section.
    if (!lpszEntry) {
        return store.DeleteKey(path);
    }
    if (!lpszValue) {
        return store.DeleteValue(path, ProfileText(lpszEntry));
    }
    return store.WriteString(path, ProfileText(lpszEntry), ProfileText(lpszValue));
}

BOOL CWinAppProfile::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes)
{
    if (!ppData || !pBytes) {
        return FALSE;
    }
    *ppData = nullptr;
    *pBytes = 0;
    QByteArray data;
    if (!GetProfileBinary(lpszSection, lpszEntry, data)) {
        return FALSE;
    }
    *ppData = new BYTE[static_cast<std::size_t>(data.size())];
    if (!data.isEmpty()) {
        std::memcpy(*ppData, data.constData(), static_cast<std::size_t>(data.size()));
    }
    *pBytes = static_cast<UINT>(data.size());
    return TRUE;
}

BOOL CWinAppProfile::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, QByteArray& data)
{
    CRegistryValue value;
    // On failure `data` keeps what the caller had in it.
    if (!FindProfileValue(lpszSection, lpszEntry, value) || value.type != REG_BINARY) {
        return FALSE;
    }
    data = value.bytes;
    return TRUE;
}

BOOL CWinAppProfile::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes)
{
    const QString path = GetSectionPath(lpszSection).ToQString();
    // A null pointer is accepted together with a size of 0, which stores an empty binary value.
    if (path.isEmpty() || !lpszEntry || (!pData && nBytes != 0)) {
        return FALSE;
    }
    const QByteArray data = nBytes ? QByteArray(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nBytes))
                                   : QByteArray();
    return AfxGetUserRegistry().WriteBinary(path, ProfileText(lpszEntry), data);
}

LONG CWinAppProfile::DelRegTree(const CString& strKeyName)
{
    // A path made only of backslashes also splits into no parts and so counts as the root.
    if (strKeyName.ToQString().split(u'\\', Qt::SkipEmptyParts).isEmpty()) {
        return ERROR_ACCESS_DENIED;
    }
    return AfxGetUserRegistry().DeleteKey(strKeyName.ToQString()) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}
