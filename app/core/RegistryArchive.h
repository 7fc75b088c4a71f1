#pragma once
// Registry files: the program's settings key, or one schedule type's key, as a small binary file
// that a settings archive carries. The byte form (little-endian, MFC archive strings):
//   u32 100, u32 record count, then per record: u32 marker 1, section, entry, u32 type,
//   and the value: type 1 a string, type 3 u32 length + bytes, type 4 u32.
// Only one level of sub-keys is exported; sub-keys named "ScheduleType…" go to their own files.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/profile/SettingsStore.h"

class CRegistryStore;

#include <map>
#include <vector>

struct RegistryValueRecord
{
    CString section;
    CString entry;
    DWORD type = 0;
    CString text;
    DWORD number = 0;
    std::vector<BYTE> bytes;
    UINT length = 0;
};

// Adds the two enumerations that the export needs to the settings store.
class CMySettingsStore : public CSettingsStore
{
public:
    CMySettingsStore(BOOL bAdmin, BOOL bReadOnly) : CSettingsStore(bAdmin, bReadOnly) {}
    ~CMySettingsStore() override;

    // Names of the direct sub-keys, in the registry's order.
    bool EnumerateSubKeys(std::vector<CString>& names);
    // Value names with their types, ordered by case-sensitive comparison.
    bool EnumerateValues(std::map<CString, DWORD>& values);
};

class RegistryArchive
{
public:
    // Exports keyPath (below the current user) into filePath; scheduleType n > 0 prefixes every
    // section with "ScheduleType<n>\\". FALSE when the key cannot be read or the file written;
    // always FALSE with an empty filePath (then only the records are filled).
    BOOL SaveRegistryArchive(const CString& keyPath, const CString& filePath, UINT scheduleType);
    // Reads filePath and puts its records into the program's key; deleteKeyFirst replaces the whole
    // key by them, else they go on top of it. All or nothing: when the file cannot be read or the
    // settings cannot be saved nothing changes (and FALSE comes back).
    BOOL RestoreRegistryArchive(const CString& filePath, bool deleteKeyFirst);
    // The restore of a settings archive: every file is read before anything changes; then the
    // program's key is replaced by the records of all of them, in their order, in one save. FALSE
    // when a file cannot be read (its message shown) or the settings cannot be saved (error says
    // why): the key is unchanged then.
    static BOOL RestoreRegistryArchives(const std::vector<CString>& files, CString& error);

    // Writes the records into staged, at the paths the application profile gives their sections.
    // A record of another type is reported and left out.
    void StageRecords(CRegistryStore& staged) const;

    void AddStringValue(const CString& section, const CString& entry, const CString& text);
    void AddDwordValue(const CString& section, const CString& entry, DWORD number);
    void AddBinaryValue(const CString& section, const CString& entry, const BYTE* data, UINT length);
    // Reads the value through the application profile by its type; other types are reported.
    void AddProfileValue(const CString& section, const CString& entry, DWORD type);

    BOOL WriteArchiveFile(const CString& path);
    // Reads a file only whole: every record of a known type, nothing left after the last one;
    // anything else is shown as damage and leaves no records.
    BOOL ReadArchiveFile(const CString& path);

    const std::vector<RegistryValueRecord>& GetRecords() const { return m_records; }
    void Clear() { m_records.clear(); }

private:
    std::vector<RegistryValueRecord> m_records;
};
