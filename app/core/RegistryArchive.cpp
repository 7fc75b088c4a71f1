/*
 * Exports registry values to a binary file and brings them back into the program's settings key.
 * On export, a settings store supplies the names and types, the application profile supplies the
 * values, and both end up as records in m_records, which are then written out. On restore, a file
 * is parsed into records, the records are staged in a separate CRegistryStore, and only that
 * finished store replaces the program's key. Since the live key is touched in that last step
 * alone, a file that fails to parse leaves the settings as they were.
 */
#include "app/core/RegistryArchive.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"
#include "platform/afx/MessageBox.h"
#include "platform/profile/RegistryStore.h"
#include "services/HalvornApp.h"

namespace {

constexpr DWORD kFormatNumber = 100;
// Stands before each record so that the reader notices when it has lost its place in the file.
constexpr DWORD kRecordMarker = 1;

void ShowRegistryError(LONG code)
{
    AfxMessageBox(QStringLiteral("The settings could not be read (registry error %1).").arg(code), MB_ICONEXCLAMATION);
}

void ShowUnsupportedType(DWORD type)
{
    CString text;
    // The cast matches the argument to %lu, since a variadic call does not convert a DWORD of
    // another width.
    text.Format(u"Unsupported registry type (%lu).  Contact author!", static_cast<unsigned long>(type));
    AfxMessageBox(text.ToQString(), MB_ICONERROR);
}

// File and archive errors show their text, cut to the length the message buffer had.
void ShowExceptionText(const CException& error)
{
    AfxMessageBox(error.ErrorText().left(259), MB_ICONERROR);
}

}  // namespace

CMySettingsStore::~CMySettingsStore() = default;

bool CMySettingsStore::EnumerateSubKeys(std::vector<CString>& names)
{
    names.clear();
    DWORD count = 0;
    LONG result = QueryInfoKey(&count, nullptr);
    if (result != ERROR_SUCCESS) {
        ShowRegistryError(result);
        return false;
    }
    for (DWORD index = 0; index < count; ++index) {
        CString name;
        result = EnumKey(index, name);
        if (result == ERROR_SUCCESS)
            names.push_back(name.Left(1024));
    }
    // ERROR_NO_MORE_ITEMS is accepted because the key can lose sub-keys between the count and the
    // loop, which then asks for an index that is gone.
    if (result != ERROR_SUCCESS && result != ERROR_NO_MORE_ITEMS) {
        ShowRegistryError(result);
        return false;
    }
    return true;
}

// Collects only names and types; the type is what AddProfileValue later needs to choose the right
// profile call. The map sorts the names, so the records of a section come out in name order and
// not in the order of the registry.
bool CMySettingsStore::EnumerateValues(std::map<CString, DWORD>& values)
{
    values.clear();
    DWORD count = 0;
    LONG result = QueryInfoKey(nullptr, &count);
    if (result != ERROR_SUCCESS) {
        ShowRegistryError(result);
        return false;
    }
    for (DWORD index = 0; index < count; ++index) {
        CString name;
        DWORD type = 0;
        result = EnumValue(index, name, &type);
        if (result == ERROR_SUCCESS)
            values[name.Left(1024)] = type;
    }
    if (result != ERROR_SUCCESS && result != ERROR_NO_MORE_ITEMS) {
        ShowRegistryError(result);
        return false;
    }
    return true;
}

void RegistryArchive::AddStringValue(const CString& section, const CString& entry, const CString& text)
{
    RegistryValueRecord record;
    record.section = section;
    record.entry = entry;
    record.type = REG_SZ;
    record.text = text;
    m_records.push_back(std::move(record));
}

void RegistryArchive::AddDwordValue(const CString& section, const CString& entry, DWORD number)
{
    RegistryValueRecord record;
    record.section = section;
    record.entry = entry;
    record.type = REG_DWORD;
    record.number = number;
    m_records.push_back(std::move(record));
}

void RegistryArchive::AddBinaryValue(const CString& section, const CString& entry, const BYTE* data, UINT length)
{
    RegistryValueRecord record;
    record.section = section;
    record.entry = entry;
    record.type = REG_BINARY;
    record.length = length;
    // Null data or a zero length gives a record with no bytes and length 0. This keeps length
    // equal to bytes.size(), which WriteArchiveFile and StageRecords rely on when they read length
    // bytes from the vector.
    if (data && length)
        record.bytes.assign(data, data + length);
    else
        record.length = 0;
    m_records.push_back(std::move(record));
}

// The value is fetched by section and entry, not from the store that listed it, so section must
// lead the profile to the same key. An unsupported type shows a message and adds no record, but
// the export goes on.
void RegistryArchive::AddProfileValue(const CString& section, const CString& entry, DWORD type)
{
    CHalvornApp& app = TheApp();
    switch (type) {
    case REG_SZ:
        AddStringValue(section, entry, app.GetProfileString(section, entry, u""));
        break;
    case REG_DWORD:
        // The cast keeps the bit pattern, so a number of 2^31 or more that arrives as a negative
        // int is stored as the original DWORD.
        AddDwordValue(section, entry, static_cast<DWORD>(app.GetProfileInt(section, entry, 0)));
        break;
    case REG_BINARY: {
        QByteArray data;
        app.GetProfileBinary(section, entry, data);
        AddBinaryValue(section, entry, reinterpret_cast<const BYTE*>(data.constData()), static_cast<UINT>(data.size()));
        break;
    }
    default:
        ShowUnsupportedType(type);
        break;
    }
}

BOOL RegistryArchive::SaveRegistryArchive(const CString& keyPath, const CString& filePath, UINT scheduleType)
{
    m_records.clear();
    CMySettingsStore store(FALSE, TRUE);
    if (!store.Open(keyPath))
        return FALSE;
    CString prefix;
    // The prefix makes sections relative to the program's key: with scheduleType 2, sub-key
    // "Fonts" becomes section "ScheduleType2\Fonts". keyPath has to name that same schedule type's
    // key, because names are listed from keyPath while values are read through the section.
    if (scheduleType != 0)
        prefix.Format(u"ScheduleType%u\\", scheduleType);

    std::vector<CString> subKeys;
    if (!store.EnumerateSubKeys(subKeys))
        return FALSE;
    for (const CString& name : subKeys) {
        if (name.Left(12) == u"ScheduleType")
            continue;
        CMySettingsStore subStore(FALSE, TRUE);
        // A sub-key that cannot be opened is left out and the export continues, whereas a failed
        // enumeration ends it.
        if (!subStore.Open(keyPath + u"\\" + name))
            continue;
        std::map<CString, DWORD> values;
        if (!subStore.EnumerateValues(values))
            return FALSE;
        for (const auto& [entry, type] : values)
            AddProfileValue(prefix + name, entry, type);
    }
    std::map<CString, DWORD> values;
    if (!store.EnumerateValues(values))
        return FALSE;
    // Values directly under the key get the bare prefix as their section, which is an empty string
    // when scheduleType is 0.
    for (const auto& [entry, type] : values)
        AddProfileValue(prefix, entry, type);

    if (filePath.IsEmpty())
        return FALSE;
    return WriteArchiveFile(filePath);
}

BOOL RegistryArchive::WriteArchiveFile(const CString& path)
{
    try {
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        CArchive ar(&file, CArchive::store, 4096);
        // The casts to UINT fix each number at four bytes, whatever the width of size_t or DWORD.
        // A file with two records therefore begins with the bytes 64 00 00 00 02 00 00 00.
        // ReadArchiveFile reads the fields in exactly this order, so a change here needs the same
        // change there.
        ar << static_cast<UINT>(kFormatNumber) << static_cast<UINT>(m_records.size());
        for (const RegistryValueRecord& record : m_records) {
            ar << static_cast<UINT>(kRecordMarker) << record.section << record.entry << static_cast<UINT>(record.type);
            switch (record.type) {
            case REG_SZ:
                ar << record.text;
                break;
            case REG_BINARY:
                ar << static_cast<UINT>(record.length);
                if (record.length)
                    ar.Write(record.bytes.data(), record.length);
                break;
            case REG_DWORD:
                ar << static_cast<UINT>(record.number);
                break;
            default:
                break;
            }
        }
        // The archive buffers up to 4096 bytes and has to flush them into the file, so it is
        // closed first. Closing both inside the try block lets a write error at this late point
        // still end in FALSE.
        ar.Close();
        file.Close();
        return TRUE;
    } catch (const CException& error) {
        ShowExceptionText(error);
        return FALSE;
    }
}

// A file that cannot be opened leaves the earlier records in place, because they are cleared only
// after the open succeeds. Any damage found later clears them.
BOOL RegistryArchive::ReadArchiveFile(const CString& path)
{
    CFile file;
    CFileException openError;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary, &openError)) {
        openError.ReportError();
        return FALSE;
    }
    m_records.clear();
    try {
        CArchive ar(&file, CArchive::load, 4096);
        ar.m_strFileName = path;
        UINT format = 0;
        int count = 0;
        ar >> format >> count;
        // A negative count (2^31 and more) is no file of ours.
        if (count < 0)
            throw CArchiveException(CArchiveException::badIndex, path.ToQString());
        for (int i = 0; i < count; ++i) {
            UINT marker = 0;
            ar >> marker;
            // Only the writer's marker is known: anything else means the bytes that follow are not
            // where a record would have them, and reading on would make values of garbage.
            if (marker != kRecordMarker)
                throw CArchiveException(CArchiveException::badIndex, path.ToQString());
            CString section;
            CString entry;
            UINT type = 0;
            ar >> section >> entry >> type;
            if (type == REG_SZ) {
                CString text;
                ar >> text;
                AddStringValue(section, entry, text);
            } else if (type == REG_DWORD) {
                UINT number = 0;
                ar >> number;
                AddDwordValue(section, entry, number);
            } else if (type == REG_BINARY) {
                UINT length = 0;
                ar >> length;
                ar.EnsureAvailable(length, 1);  // a length beyond the file is damage, not a reason to allocate
                std::vector<BYTE> buffer(length, 0);
                if (length && ar.Read(buffer.data(), length) != length)
                    throw CArchiveException(CArchiveException::endOfFile, path.ToQString());
                // For length 0 the vector is empty and its data pointer may be null;
                // AddBinaryValue accepts both.
                AddBinaryValue(section, entry, buffer.data(), length);
            } else {
                // No writer of ours makes another type, and its value's size is unknown: skipping it
                // would read the rest of the file as garbage records or drop them.
                throw CArchiveException(CArchiveException::badIndex, path.ToQString());
            }
        }
        // Bytes after the last record: the count was damaged, and so were the records it left out.
        if (ar.GetBytesRemaining() != 0)
            throw CArchiveException(CArchiveException::badIndex, path.ToQString());
        ar.Close();
        file.Close();
        return TRUE;
    } catch (const CException& error) {
        // Drops the records read before the error: if the third of five is damaged, the first two
        // go as well, so a caller never stages part of a file.
        m_records.clear();
        ShowExceptionText(error);
        return FALSE;
    }
}

namespace {

// Copies a key with everything below it from one store into another.
void CopyKey(const CRegistryStore& from, CRegistryStore& to, const QString& path)
{
    QList<CRegistryValueInfo> values;
    if (!from.EnumValues(path, values))
        return;
    // Created explicitly so that a key without values exists in the copy too. A key whose values
    // cannot be listed is skipped together with everything below it.
    to.CreateKey(path);
    for (const CRegistryValueInfo& info : values) {
        CRegistryValue value;
        if (from.QueryValue(path, info.name, value))
            to.WriteValue(path, value);
    }
    QStringList subKeys;
    from.EnumSubKeys(path, subKeys);
    // Recurses to any depth, unlike the export, so deeper keys that no archive holds survive a
    // restore on top of the current settings.
    for (const QString& name : subKeys)
        CopyKey(from, to, path + u'\\' + name);
}

// staged must hold the complete new content under the program's full key path, because the key is
// replaced and not merged. On failure error receives the text, and showing it is left to the
// caller.
BOOL ReplaceProgramKey(CRegistryStore& staged, CString& error)
{
    const QString key = TheApp().GetAppRegistryPath().ToQString();
    if (key.isEmpty()) {
        error = u"The program has no settings key.";
        return FALSE;
    }
    if (!AfxGetUserRegistry().ReplaceKeyAndSave(key, staged)) {
        error.Format(u"The settings could not be saved to \"%s\".",
                     CString(AfxGetUserRegistry().FilePath()).GetString());
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void RegistryArchive::StageRecords(CRegistryStore& staged) const
{
    CHalvornApp& app = TheApp();
    for (const RegistryValueRecord& record : m_records) {
        // Turns the record's relative section into a full path below the program's key, the same
        // form CopyKey uses. Records therefore land on top of copied values, and a later record
        // with the same section and entry overwrites an earlier one.
        const QString path = app.GetSectionPath(record.section).ToQString();
        switch (record.type) {
        case REG_DWORD:
            staged.WriteDword(path, record.entry.ToQString(), record.number);
            break;
        case REG_SZ:
            staged.WriteString(path, record.entry.ToQString(), record.text.ToQString());
            break;
        case REG_BINARY:
            staged.WriteBinary(path, record.entry.ToQString(),
                               QByteArray(reinterpret_cast<const char*>(record.bytes.data()),
                                          static_cast<qsizetype>(record.length)));
            break;
        default:
            ShowUnsupportedType(record.type);
            break;
        }
    }
}

BOOL RegistryArchive::RestoreRegistryArchive(const CString& filePath, bool deleteKeyFirst)
{
    if (filePath.IsEmpty())
        return FALSE;
    if (!ReadArchiveFile(filePath))
        return FALSE;
    CRegistryStore staged;
    // The current key is copied first, so entries that the file does not mention are still there
    // after the replacement. With deleteKeyFirst the staged store starts empty, and only the
    // file's records remain.
    if (!deleteKeyFirst)
        CopyKey(AfxGetUserRegistry(), staged, TheApp().GetAppRegistryPath().ToQString());
    StageRecords(staged);
    CString error;
    if (!ReplaceProgramKey(staged, error)) {
        AfxMessageBox(error.ToQString(), MB_ICONERROR);
        return FALSE;
    }
    return TRUE;
}

BOOL RegistryArchive::RestoreRegistryArchives(const std::vector<CString>& files, CString& error)
{
    // One archive per file, because ReadArchiveFile clears the records of the object it is called
    // on. Nothing is staged until the last file has been read.
    std::vector<RegistryArchive> archives(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].IsEmpty() || !archives[i].ReadArchiveFile(files[i])) {
            error.Format(u"The settings file \"%s\" could not be read.", files[i].GetString());
            return FALSE;
        }
    }
    CRegistryStore staged;
    // Staged in the order of files, so where two files hold the same section and entry, the later
    // file wins.
    for (const RegistryArchive& archive : archives)
        archive.StageRecords(staged);
    return ReplaceProgramKey(staged, error);
}
