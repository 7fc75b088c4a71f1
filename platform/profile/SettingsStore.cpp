/*
 * Reads and writes settings through one open key of a store that other objects share. Opening
 * takes no handle: it only records the key's path and an open flag, and later calls look that path
 * up in the store again. A key deleted elsewhere therefore makes those calls fail, though this
 * object still counts as open. Reads and enumeration need just the open flag, while writes and
 * value deletion first pass CanWrite().
 */
#include "platform/profile/SettingsStore.h"

#include "platform/profile/RegistryStore.h"

#include <QList>
#include <QStringList>

#include <cstring>

namespace {

// Null gives a null QString, so fromUtf16 never scans a null pointer for its terminator.
QString SettingsText(LPCTSTR text)
{
    return text ? QString::fromUtf16(text) : QString();
}

}  // namespace

CSettingsStore::CSettingsStore(BOOL bAdmin, BOOL bReadOnly) : m_bAdmin(bAdmin), m_bReadOnly(bReadOnly) {}

// During destruction this calls this class's own Close(), not an override. Nothing is flushed
// here; saving stays with the store.
CSettingsStore::~CSettingsStore()
{
    Close();
}

CRegistryStore& CSettingsStore::Store() const
{
    return Store(m_bAdmin);
}

CRegistryStore& CSettingsStore::Store(BOOL bAdmin) const
{
    // Both are shared stores, so a write through one object is seen at once by others opened on
    // the same store.
    return bAdmin ? AfxGetMachineRegistry() : AfxGetUserRegistry();
}

bool CSettingsStore::CanWrite() const
{
    // The store's writes create missing keys. Without the KeyExists test, a write through a key
    // deleted meanwhile would bring that key back.
    return m_bOpen && !m_bReadOnly && !Store().IsReadOnly() && Store().KeyExists(m_strKeyPath.ToQString());
}

BOOL CSettingsStore::CreateKey(LPCTSTR pszPath)
{
    // Closing first means a failed call leaves nothing open, so later writes cannot land in the
    // former key.
    Close();
    if (m_bReadOnly || !pszPath || Store().IsReadOnly()) {
        return FALSE;
    }
    const QString path = SettingsText(pszPath);
    if (!Store().CreateKey(path)) {
        return FALSE;
    }
    m_strKeyPath = CString(path);
    m_bOpen = TRUE;
    return TRUE;
}

BOOL CSettingsStore::Open(LPCTSTR pszPath)
{
    Close();
    // A writable object on a read-only store is refused here, at opening, instead of at its first
    // write.
    if (!pszPath || (!m_bReadOnly && Store().IsReadOnly())) {
        return FALSE;
    }
    const QString path = SettingsText(pszPath);
    if (!Store().KeyExists(path)) {
        return FALSE;
    }
    m_strKeyPath = CString(path);
    m_bOpen = TRUE;
    return TRUE;
}

void CSettingsStore::Close()
{
    m_bOpen = FALSE;
    m_strKeyPath.Empty();
}

BOOL CSettingsStore::DeleteValue(LPCTSTR pszValue)
{
    if (!pszValue || !CanWrite()) {
        return FALSE;
    }
    return Store().DeleteValue(m_strKeyPath.ToQString(), SettingsText(pszValue));
}

BOOL CSettingsStore::DeleteKey(LPCTSTR pszPath, BOOL bAdmin)
{
    // These refusals come before Close(), so the open key survives them; past this point it is
    // closed even if nothing gets deleted.
    if (m_bReadOnly || !pszPath) {
        return FALSE;
    }
    Close();
    // The argument picks the store, not m_bAdmin: by default even an object built for the
    // machine-wide defaults deletes from the user's store.
    CRegistryStore& store = Store(bAdmin);
    if (store.IsReadOnly()) {
        return FALSE;
    }
    return store.DeleteKey(SettingsText(pszPath));
}

BOOL CSettingsStore::Write(LPCTSTR pszKey, int iVal)
{
    // The sign survives the round trip: -1 is stored as 4294967295, and the int overload of Read
    // casts it back to -1.
    return Write(pszKey, static_cast<DWORD>(iVal));
}

BOOL CSettingsStore::Write(LPCTSTR pszKey, DWORD dwVal)
{
    if (!pszKey || !CanWrite()) {
        return FALSE;
    }
    return Store().WriteDword(m_strKeyPath.ToQString(), SettingsText(pszKey), dwVal);
}

BOOL CSettingsStore::Write(LPCTSTR pszKey, LPCTSTR pszVal)
{
    if (!pszKey || !pszVal || !CanWrite()) {
        return FALSE;
    }
    return Store().WriteString(m_strKeyPath.ToQString(), SettingsText(pszKey), SettingsText(pszVal));
}

BOOL CSettingsStore::Write(LPCTSTR pszKey, const BYTE* pData, UINT nBytes)
{
    // Null data is accepted only with a length of 0, which writes an empty binary value.
    if (!pszKey || (!pData && nBytes != 0) || !CanWrite()) {
        return FALSE;
    }
    const QByteArray data = nBytes ? QByteArray(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nBytes))
                                   : QByteArray();
    return Store().WriteBinary(m_strKeyPath.ToQString(), SettingsText(pszKey), data);
}

BOOL CSettingsStore::Write(LPCTSTR pszKey, const QByteArray& data)
{
    if (!pszKey || !CanWrite()) {
        return FALSE;
    }
    return Store().WriteBinary(m_strKeyPath.ToQString(), SettingsText(pszKey), data);
}

BOOL CSettingsStore::Read(LPCTSTR pszKey, int& iVal)
{
    // Reading into a local keeps the caller's preset in iVal when the value is missing or of
    // another type.
    DWORD value = 0;
    if (!Read(pszKey, value)) {
        return FALSE;
    }
    iVal = static_cast<int>(value);
    return TRUE;
}

BOOL CSettingsStore::Read(LPCTSTR pszKey, DWORD& dwVal)
{
    if (!m_bOpen || !pszKey) {
        return FALSE;
    }
    return Store().ReadDword(m_strKeyPath.ToQString(), SettingsText(pszKey), dwVal);
}

BOOL CSettingsStore::Read(LPCTSTR pszKey, CString& sVal)
{
    if (!m_bOpen || !pszKey) {
        return FALSE;
    }
    QString text;
    if (!Store().ReadString(m_strKeyPath.ToQString(), SettingsText(pszKey), text)) {
        return FALSE;
    }
    sVal = CString(text);
    return TRUE;
}

BOOL CSettingsStore::Read(LPCTSTR pszKey, BYTE** ppData, UINT* pBytes)
{
    if (!ppData || !pBytes) {
        return FALSE;
    }
    *ppData = nullptr;
    *pBytes = 0;
    QByteArray data;
    if (!Read(pszKey, data)) {
        return FALSE;
    }
    *ppData = new BYTE[static_cast<std::size_t>(data.size())];
    // An empty value skips the copy but still returns the non-null buffer from new BYTE[0], which
    // the caller must delete[].
    if (!data.isEmpty()) {
        std::memcpy(*ppData, data.constData(), static_cast<std::size_t>(data.size()));
    }
    *pBytes = static_cast<UINT>(data.size());
    return TRUE;
}

BOOL CSettingsStore::Read(LPCTSTR pszKey, QByteArray& data)
{
    if (!m_bOpen || !pszKey) {
        return FALSE;
    }
    return Store().ReadBinary(m_strKeyPath.ToQString(), SettingsText(pszKey), data);
}

LONG CSettingsStore::QueryInfoKey(DWORD* pcSubKeys, DWORD* pcValues) const
{
    if (!m_bOpen) {
        return ERROR_INVALID_HANDLE;
    }
    QStringList keys;
    QList<CRegistryValueInfo> values;
    // Both lists are fetched before either output is set, so a failure changes neither count.
    if (!Store().EnumSubKeys(m_strKeyPath.ToQString(), keys) || !Store().EnumValues(m_strKeyPath.ToQString(), values)) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (pcSubKeys) {
        *pcSubKeys = static_cast<DWORD>(keys.size());
    }
    if (pcValues) {
        *pcValues = static_cast<DWORD>(values.size());
    }
    return ERROR_SUCCESS;
}

LONG CSettingsStore::EnumKey(DWORD dwIndex, CString& strName) const
{
    if (!m_bOpen) {
        return ERROR_INVALID_HANDLE;
    }
    // The list is fetched anew for each index, so deleting while counting up skips keys: with A, B
    // and C, deleting A at index 0 moves B there, and index 1 then gives C. Count down, or stay at
    // index 0, when deleting.
    QStringList keys;
    if (!Store().EnumSubKeys(m_strKeyPath.ToQString(), keys)) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (dwIndex >= static_cast<DWORD>(keys.size())) {
        return ERROR_NO_MORE_ITEMS;
    }
    strName = CString(keys.at(static_cast<qsizetype>(dwIndex)));
    return ERROR_SUCCESS;
}

LONG CSettingsStore::EnumValue(DWORD dwIndex, CString& strName, DWORD* pdwType) const
{
    if (!m_bOpen) {
        return ERROR_INVALID_HANDLE;
    }
    QList<CRegistryValueInfo> values;
    if (!Store().EnumValues(m_strKeyPath.ToQString(), values)) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (dwIndex >= static_cast<DWORD>(values.size())) {
        return ERROR_NO_MORE_ITEMS;
    }
    // The reference points into the local list, so name and type are copied out before returning.
    const CRegistryValueInfo& info = values.at(static_cast<qsizetype>(dwIndex));
    strName = CString(info.name);
    if (pdwType) {
        *pdwType = info.type;
    }
    return ERROR_SUCCESS;
}

LONG CSettingsStore::QueryValueType(LPCTSTR pszKey, DWORD& dwType) const
{
    if (!m_bOpen) {
        return ERROR_INVALID_HANDLE;
    }
    if (!pszKey) {
        return ERROR_INVALID_PARAMETER;
    }
    if (!Store().KeyExists(m_strKeyPath.ToQString())) {
        return ERROR_FILE_NOT_FOUND;
    }
    // A missing value gives the same code as a missing key, so callers cannot tell the two apart.
    return Store().QueryValueType(m_strKeyPath.ToQString(), SettingsText(pszKey), dwType) ? ERROR_SUCCESS
                                                                                         : ERROR_FILE_NOT_FOUND;
}
