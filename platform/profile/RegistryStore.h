#pragma once
// The registry's place: a tree of keys holding typed values, kept in one JSON file.
//
// - Key paths are backslash-separated ("Software\\Halvorn\\Halvorn\\Options"); empty parts are
//   ignored, so a trailing backslash does no harm, and "" is the root of the store.
// - Key and value names compare without regard to case, as in the registry, and keep the case they
//   were created with (rewriting a value under another case keeps the first spelling).
// - Enumeration order: sub-keys sorted by name without regard to case (the registry's own order),
//   values in the order they were first written. Both survive a save and a reload unchanged.
// - Value types keep the registry's numbers: REG_SZ 1, REG_BINARY 3, REG_DWORD 4. Values of other
//   types found in a file are kept as raw bytes and written back as they were.
//
// Saving: changes mark the store dirty and one save is queued to the application's event loop, so a
// burst of writes (a dialog saving its thirty options) costs one file write, and a crash loses at most
// the changes of the event being handled. Flush() saves at once; the destructor and the application's
// aboutToQuit save what is pending. Without a QCoreApplication every change is saved at once. The file
// is replaced atomically (temporary file in the same folder, flushed, renamed over the old one).
//
// A missing file gives an empty store. A file that cannot be parsed gives an empty store and a
// warning, and is first moved aside to "<name>.corrupt" (".corrupt.1", … when taken) so the next save
// cannot destroy the user's settings; when it cannot be moved or copied aside, the store refuses to
// save over it. Something that is not a regular file (a FIFO, a folder) is not opened at all and not
// saved over. OpenProblem() tells what the last open found, for the user. A save never writes a file
// larger than the reader takes.
//
// All members may be called from any thread.
#include "platform/afx/Types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

struct CRegistryValue
{
    QString name;
    DWORD type = REG_NONE;
    QString text;      // REG_SZ
    DWORD number = 0;  // REG_DWORD
    QByteArray bytes;  // REG_BINARY and every other type
};

struct CRegistryValueInfo
{
    QString name;
    DWORD type = REG_NONE;
};

// What an open found wrong with an existing file; reason is empty when it read the file.
struct CRegistryOpenProblem
{
    QString reason;
    // Where the damaged file was kept (moved or copied); empty when it was left in place.
    QString keptAs;
    // The file is left as it is, and nothing is saved over it.
    bool saveBlocked = false;
};

class CRegistryStore
{
public:
    // A store without a file: it starts empty and is never saved until Open gives it one.
    explicit CRegistryStore(bool readOnly = false);
    // Opens filePath at once (see Open).
    explicit CRegistryStore(const QString& filePath, bool readOnly = false);
    // Without these a literal path would silently pick the bool constructor.
    explicit CRegistryStore(const char* filePath, bool readOnly = false)
        : CRegistryStore(QString::fromUtf8(filePath), readOnly) {}
    explicit CRegistryStore(const char16_t* filePath, bool readOnly = false)
        : CRegistryStore(QString::fromUtf16(filePath), readOnly) {}
    ~CRegistryStore();

    CRegistryStore(const CRegistryStore&) = delete;
    CRegistryStore& operator=(const CRegistryStore&) = delete;

    // Saves what is pending for the current file, then loads filePath (an empty path: an empty store
    // without a file). Returns false when the file exists but could not be read or parsed; the store
    // is empty then.
    bool Open(const QString& filePath);
    // Reads the file again, dropping what was not saved (the file was put back from a copy).
    bool Reload();
    // What the last Open (or Reload) found wrong with the file; a file kept aside stays reported
    // while its path is opened again and no new file stands there.
    CRegistryOpenProblem OpenProblem() const;
    QString FilePath() const;
    bool IsReadOnly() const;

    bool KeyExists(const QString& keyPath) const;
    // Creates the key and every missing key above it. False for a read-only store.
    bool CreateKey(const QString& keyPath);
    // Deletes the key with all its sub-keys and values. False when it does not exist, for the root and
    // for a read-only store.
    bool DeleteKey(const QString& keyPath);

    // False when the key does not exist; the list is cleared first.
    bool EnumSubKeys(const QString& keyPath, QStringList& names) const;
    bool EnumValues(const QString& keyPath, QList<CRegistryValueInfo>& values) const;

    bool QueryValue(const QString& keyPath, const QString& name, CRegistryValue& value) const;
    bool QueryValueType(const QString& keyPath, const QString& name, DWORD& type) const;
    // Each read succeeds only for a value of its own type and leaves the output alone otherwise.
    bool ReadString(const QString& keyPath, const QString& name, QString& text) const;
    bool ReadDword(const QString& keyPath, const QString& name, DWORD& number) const;
    bool ReadBinary(const QString& keyPath, const QString& name, QByteArray& bytes) const;

    // Writes create the key path as needed and replace a value of any type. False for a read-only store.
    bool WriteString(const QString& keyPath, const QString& name, const QString& text);
    bool WriteDword(const QString& keyPath, const QString& name, DWORD number);
    bool WriteBinary(const QString& keyPath, const QString& name, const QByteArray& bytes);
    bool WriteValue(const QString& keyPath, const CRegistryValue& value);
    bool DeleteValue(const QString& keyPath, const QString& name);

    // Replaces the key, with all its sub-keys and values, by the key of the same path in staged (a
    // missing key there: the key goes) and saves the file at once. All or nothing: when the file
    // cannot be written the key is put back as it was, the file is unchanged, and false comes back.
    // staged is emptied of that key. False for a read-only store and for the root.
    bool ReplaceKeyAndSave(const QString& keyPath, CRegistryStore& staged);

    // Saves pending changes now. True when nothing is left unsaved.
    bool Flush();
    bool IsDirty() const;

    // "$XDG_CONFIG_HOME/Halvorn/registry.json" (on Linux; the platform's config folder elsewhere).
    static QString DefaultUserFilePath();

private:
    struct Impl;
    std::shared_ptr<Impl> d;
};

// The current user's store (HKEY_CURRENT_USER). Opened from DefaultUserFilePath() on first use;
// Open() points it elsewhere (tests do).
CRegistryStore& AfxGetUserRegistry();
// The machine-wide defaults (HKEY_LOCAL_MACHINE): read-only and empty until the application opens the
// file installed beside its data.
CRegistryStore& AfxGetMachineRegistry();
