/*
 * Keeps a tree of keys and typed values in memory and mirrors it to one JSON file. Calls split a
 * backslash path, walk down from the root and work under the store's mutex. A change marks the
 * store dirty and queues one save on the application's event loop, or saves at once when there is
 * no application object. Loading parses into a separate tree that is taken over only if the whole
 * file is valid; otherwise the store starts empty, and a damaged file is set aside or saving over
 * it is blocked. Two accessors at the end own the user's and the machine-wide store.
 */
#include "platform/profile/RegistryStore.h"

#include "platform/os/PrivateFiles.h"

#include "platform/afx/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Written into the root object and compared for equality on load. A file with another number
// counts as damaged, so raising this without reading the old form makes a writable store set
// existing settings aside and start empty.
constexpr int kRegistryFileFormat = 1;
// The registry's own nesting limit; deeper files are hostile.
constexpr int kRegistryMaxDepth = 512;
// Settings files are a few hundred kilobytes at most; anything this large is not ours.
constexpr qint64 kRegistryMaxFileSize = 64LL * 1024 * 1024;

// One key with its values and, through owning pointers, its whole subtree; erasing a node from its
// parent frees everything below it. Names are unique without regard to case among the sub-keys
// and, separately, among the values.
struct RegistryKeyNode
{
    // Empty for the root. Other keys have a non-empty name without a backslash, since a path could
    // not reach them otherwise.
    QString name;
    // Sorted by name without regard to case.
    std::vector<std::unique_ptr<RegistryKeyNode>> subKeys;
    // In the order of first writing.
    std::vector<CRegistryValue> values;
};

// Empty parts are dropped, so "\A\\B\" and "A\B" name the same key, and an empty path names the
// root.
QStringList SplitRegistryPath(const QString& keyPath)
{
    return keyPath.split(u'\\', Qt::SkipEmptyParts);
}

// The one ordering for sub-keys. The binary search, the insertions and the sort after loading have
// to agree on it, or keys that exist are no longer found.
bool RegistryNameLess(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

bool RegistryNameEqual(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Gives the sub-key of that name or, if there is none, the place where it has to be inserted to
// keep the order. Callers must therefore check for the end and compare the name before using the
// result as a match.
auto LowerBoundSubKey(const RegistryKeyNode& node, const QString& name)
{
    return std::lower_bound(node.subKeys.begin(), node.subKeys.end(), name,
                            [](const std::unique_ptr<RegistryKeyNode>& key, const QString& n) {
                                return RegistryNameLess(key->name, n);
                            });
}

// The same search on a mutable node, for callers that insert, erase or move a key through the
// iterator.
auto LowerBoundSubKey(RegistryKeyNode& node, const QString& name)
{
    return std::lower_bound(node.subKeys.begin(), node.subKeys.end(), name,
                            [](const std::unique_ptr<RegistryKeyNode>& key, const QString& n) {
                                return RegistryNameLess(key->name, n);
                            });
}

RegistryKeyNode* FindSubKey(const RegistryKeyNode& node, const QString& name)
{
    const auto it = LowerBoundSubKey(node, name);
    if (it != node.subKeys.end() && RegistryNameEqual((*it)->name, name)) {
        return it->get();
    }
    return nullptr;
}

const CRegistryValue* FindValue(const RegistryKeyNode& node, const QString& name)
{
    // A linear search, because values stay in the order of writing and are not sorted.
    for (const CRegistryValue& value : node.values) {
        if (RegistryNameEqual(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

// Compares type and content but not the name; WriteLocked uses it to skip writes that change
// nothing. Text is compared with regard to case, so "on" over "On" is a change.
bool SameRegistryData(const CRegistryValue& a, const CRegistryValue& b)
{
    if (a.type != b.type) {
        return false;
    }
    switch (a.type) {
    // Only the member that belongs to the type is compared; types other than text and number keep
    // their data in `bytes`.
    case REG_SZ:
        return a.text == b.text;
    case REG_DWORD:
        return a.number == b.number;
    default:
        return a.bytes == b.bytes;
    }
}

// ---- file form -------------------------------------------------------------------------------

QJsonObject RegistryNodeToJson(const RegistryKeyNode& node, bool isRoot)
{
    // Builds the object for this key and calls itself for the sub-keys. Only the root carries the
    // format number, and only the others carry a name.
    QJsonObject object;
    if (isRoot) {
        object.insert(QStringLiteral("format"), kRegistryFileFormat);
    } else {
        object.insert(QStringLiteral("name"), node.name);
    }
    // Empty lists are left out; the reader takes a missing list as empty.
    if (!node.values.empty()) {
        QJsonArray values;
        for (const CRegistryValue& value : node.values) {
            QJsonObject entry;
            entry.insert(QStringLiteral("name"), value.name);
            // Widening to 64 bits keeps large unsigned numbers positive: 4294967295 is written as
            // such and not as -1.
            entry.insert(QStringLiteral("type"), static_cast<qint64>(value.type));
            switch (value.type) {
            case REG_SZ:
                entry.insert(QStringLiteral("data"), value.text);
                break;
            case REG_DWORD:
                entry.insert(QStringLiteral("data"), static_cast<qint64>(value.number));
                break;
            default:
                // Base64 carries arbitrary bytes, zeros included, through JSON text. Types this
                // code does not know are stored the same way, so they survive a load and a save.
                entry.insert(QStringLiteral("data"), QString::fromLatin1(value.bytes.toBase64()));
                break;
            }
            values.append(entry);
        }
        object.insert(QStringLiteral("values"), values);
    }
    if (!node.subKeys.empty()) {
        QJsonArray keys;
        for (const auto& key : node.subKeys) {
            keys.append(RegistryNodeToJson(*key, false));
        }
        object.insert(QStringLiteral("keys"), keys);
    }
    return object;
}

// JSON numbers arrive as double, so range and wholeness are checked before the cast. `out` is set
// only on success.
bool JsonToInteger(const QJsonValue& value, double low, double high, qint64& out)
{
    if (!value.isDouble()) {
        return false;
    }
    const double d = value.toDouble();
    // The range test is written as a negation so that a NaN, for which both comparisons are false,
    // is refused too. 2.5 fails the second test because its floor is 2.
    if (!(d >= low && d <= high) || std::floor(d) != d) {
        return false;
    }
    out = static_cast<qint64>(d);
    return true;
}

// Fills one value from its JSON object and on failure leaves a text in `error` for the warning in
// LoadLocked. An empty name is allowed here, unlike for keys; a missing one is not.
bool JsonToRegistryValue(const QJsonValue& json, CRegistryValue& value, QString& error)
{
    if (!json.isObject()) {
        error = QStringLiteral("a value is not an object");
        return false;
    }
    const QJsonObject object = json.toObject();
    const QJsonValue name = object.value(QStringLiteral("name"));
    if (!name.isString()) {
        error = QStringLiteral("a value has no name");
        return false;
    }
    value.name = name.toString();
    qint64 type = 0;
    if (!JsonToInteger(object.value(QStringLiteral("type")), 0, 4294967295.0, type)) {
        error = QStringLiteral("value \"%1\" has no valid type").arg(value.name);
        return false;
    }
    value.type = static_cast<DWORD>(type);
    const QJsonValue data = object.value(QStringLiteral("data"));
    switch (value.type) {
    case REG_SZ:
        if (!data.isString()) {
            error = QStringLiteral("value \"%1\" is not a string").arg(value.name);
            return false;
        }
        value.text = data.toString();
        break;
    case REG_DWORD: {
        // A hand-written defaults file may give a negative number; it means the same 32 bits.
        qint64 number = 0;
        // The range joins the signed and the unsigned 32-bit ranges. -1 passes and the cast below
        // turns it into 4294967295, the same value that an unsigned entry would give.
        if (!JsonToInteger(data, -2147483648.0, 4294967295.0, number)) {
            error = QStringLiteral("value \"%1\" is not a 32-bit number").arg(value.name);
            return false;
        }
        value.number = static_cast<DWORD>(number);
        break;
    }
    default: {
        if (!data.isString()) {
            error = QStringLiteral("value \"%1\" has no data").arg(value.name);
            return false;
        }
        // With this option a stray character makes the decoding fail instead of being skipped, so
        // altered data is reported and not loaded as different bytes.
        const auto decoded = QByteArray::fromBase64Encoding(data.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            error = QStringLiteral("value \"%1\" is not valid base64").arg(value.name);
            return false;
        }
        value.bytes = decoded.decoded;
        break;
    }
    }
    return true;
}

// Reads the values and then, recursively, the sub-keys of one key. The first error ends the whole
// load; `node` may be half filled by then, which is harmless because LoadLocked parses into a tree
// it throws away.
bool JsonToRegistryNode(const QJsonObject& object, RegistryKeyNode& node, int depth, QString& error)
{
    // The root is depth 0, so keys down to level 512 load and one at level 513 fails. This bounds
    // the recursion.
    if (depth > kRegistryMaxDepth) {
        error = QStringLiteral("keys are nested too deeply");
        return false;
    }
    const QJsonValue values = object.value(QStringLiteral("values"));
    if (!values.isUndefined()) {
        if (!values.isArray()) {
            error = QStringLiteral("\"values\" of key \"%1\" is not a list").arg(node.name);
            return false;
        }
        // Names are folded before the check, so "Size" and "SIZE" in one key count as duplicates.
        // Lookups ignore case and could reach only the first of them.
        QSet<QString> seen;
        for (const QJsonValue& entry : values.toArray()) {
            CRegistryValue value;
            if (!JsonToRegistryValue(entry, value, error)) {
                return false;
            }
            const QString folded = value.name.toCaseFolded();
            if (seen.contains(folded)) {
                error = QStringLiteral("value \"%1\" appears twice in key \"%2\"").arg(value.name, node.name);
                return false;
            }
            seen.insert(folded);
            node.values.push_back(std::move(value));
        }
    }
    const QJsonValue keys = object.value(QStringLiteral("keys"));
    if (!keys.isUndefined()) {
        if (!keys.isArray()) {
            error = QStringLiteral("\"keys\" of key \"%1\" is not a list").arg(node.name);
            return false;
        }
        for (const QJsonValue& entry : keys.toArray()) {
            if (!entry.isObject()) {
                error = QStringLiteral("a sub-key of \"%1\" is not an object").arg(node.name);
                return false;
            }
            const QJsonObject child = entry.toObject();
            const QJsonValue name = child.value(QStringLiteral("name"));
            // SplitRegistryPath splits at backslashes and drops empty parts, so a key with such a
            // name could never be addressed.
            if (!name.isString() || name.toString().isEmpty() || name.toString().contains(u'\\')) {
                error = QStringLiteral("a sub-key of \"%1\" has no valid name").arg(node.name);
                return false;
            }
            auto key = std::make_unique<RegistryKeyNode>();
            key->name = name.toString();
            if (!JsonToRegistryNode(child, *key, depth + 1, error)) {
                return false;
            }
            node.subKeys.push_back(std::move(key));
        }
        // The order on disk is ours, but a hand-edited file may have shuffled it.
        std::stable_sort(node.subKeys.begin(), node.subKeys.end(),
                         [](const auto& a, const auto& b) { return RegistryNameLess(a->name, b->name); });
        // After the sort, names that differ only in case stand next to each other, so comparing
        // neighbours finds every duplicate.
        for (std::size_t i = 1; i < node.subKeys.size(); ++i) {
            if (RegistryNameEqual(node.subKeys[i - 1]->name, node.subKeys[i]->name)) {
                error = QStringLiteral("key \"%1\" appears twice in \"%2\"").arg(node.subKeys[i]->name, node.name);
                return false;
            }
        }
    }
    return true;
}

bool ParseRegistryDocument(const QByteArray& bytes, RegistryKeyNode& root, QString& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    if (!document.isObject()) {
        error = QStringLiteral("the file does not hold an object");
        return false;
    }
    const QJsonObject object = document.object();
    qint64 format = 0;
    // The format is checked before any key is read; a missing or fractional number fails in
    // JsonToInteger.
    if (!JsonToInteger(object.value(QStringLiteral("format")), 0, 1e9, format) || format != kRegistryFileFormat) {
        error = QStringLiteral("unknown format");
        return false;
    }
    return JsonToRegistryNode(object, root, 0, error);
}

// Keeps a damaged file for the user under a name no save will use. False when it is still in place.
bool KeepRegistryFileAside(const QString& path, QString& asidePath)
{
    asidePath = path + QStringLiteral(".corrupt");
    // Tries ".corrupt", then ".corrupt.1" up to ".corrupt.999", and takes the first free name, so
    // earlier kept files are not overwritten.
    for (int n = 1; QFileInfo::exists(asidePath) && n < 1000; ++n) {
        asidePath = path + QStringLiteral(".corrupt.") + QString::number(n);
    }
    // Reached with a name still in use only when all the numbers are taken; the file then stays
    // where it is and the caller blocks saving.
    if (QFileInfo::exists(asidePath)) {
        return false;
    }
    if (QFile::rename(path, asidePath)) {
        return true;
    }
    // A copy keeps the settings too; the original may then be replaced by the next save.
    return QFile::copy(path, asidePath);
}

}  // namespace

// ---- the store -------------------------------------------------------------------------------

struct CRegistryStore::Impl : std::enable_shared_from_this<CRegistryStore::Impl>
{
    // Guards the tree and the save state below. It is not recursive: the methods named "Locked",
    // and Changed, expect it to be held and must not take it again.
    mutable QMutex mutex;
    RegistryKeyNode root;
    // Empty for a store that lives in memory only; Changed then neither marks nor queues anything.
    QString filePath;
    bool readOnly = false;
    // True while the tree holds changes that have not reached the file. A failed save leaves it
    // set, so the next save tries again.
    bool dirty = false;
    // True from queuing a save until that save runs, so a burst of writes leads to one save and
    // not to one for each write.
    bool flushQueued = false;
    // The file on disk could not be read or kept aside: saving would destroy it.
    bool saveBlocked = false;
    // Limits the warning about blocked saving to one per load, since a save is attempted again
    // after later changes.
    bool blockReported = false;
    // What the last load ran into; OpenProblem hands out a copy so that the program can tell the
    // user.
    CRegistryOpenProblem problem;
    QMetaObject::Connection quitConnection;

    // The quit handler holds only a weak pointer and would do no harm, but the connection would
    // otherwise stay on the application object.
    ~Impl() { QObject::disconnect(quitConnection); }

    // Walks one path part at a time and returns null at the first missing one. The pointer is
    // valid only while the mutex is held, since another thread may delete the key afterwards.
    const RegistryKeyNode* FindKey(const QString& keyPath) const
    {
        const RegistryKeyNode* node = &root;
        for (const QString& part : SplitRegistryPath(keyPath)) {
            node = FindSubKey(*node, part);
            if (!node) {
                return nullptr;
            }
        }
        return node;
    }

    RegistryKeyNode* FindKey(const QString& keyPath)
    {
        // Reuses the const walk. Casting const away is allowed because this overload is called on
        // a non-const object, which owns the tree.
        return const_cast<RegistryKeyNode*>(std::as_const(*this).FindKey(keyPath));
    }

    // Walks the path like FindKey but adds each missing level; `created` tells whether at least
    // one was added, so the caller knows if there is something to save. An existing key keeps its
    // spelling: "software\View" goes into an existing "Software".
    RegistryKeyNode* CreateKeyPath(const QString& keyPath, bool& created)
    {
        created = false;
        RegistryKeyNode* node = &root;
        for (const QString& part : SplitRegistryPath(keyPath)) {
            auto it = LowerBoundSubKey(*node, part);
            if (it == node->subKeys.end() || !RegistryNameEqual((*it)->name, part)) {
                auto key = std::make_unique<RegistryKeyNode>();
                key->name = part;
                // Inserting at the lower bound keeps the list sorted. It may move the owning
                // pointers but not the nodes, so node addresses obtained earlier stay valid.
                it = node->subKeys.insert(it, std::move(key));
                created = true;
            }
            node = it->get();
        }
        return node;
    }

    // Called with the mutex held after every change.
    void Changed()
    {
        if (filePath.isEmpty()) {
            return;
        }
        dirty = true;
        QCoreApplication* app = QCoreApplication::instance();
        // Before the application object exists or after it is gone, no event loop will run a
        // queued save, so the change is written now.
        if (!app) {
            SaveLocked();
            return;
        }
        // The handlers below may run after the store is destroyed. A weak pointer lets them notice
        // that without keeping the store's data alive.
        const std::weak_ptr<Impl> weak = weak_from_this();
        if (!quitConnection) {
            // A queued save may not get its turn once the event loop ends, so quitting writes what
            // is still pending. The connection is made once, on the first change that finds an
            // application.
            quitConnection = QObject::connect(app, &QCoreApplication::aboutToQuit, [weak]() {
                if (const auto self = weak.lock()) {
                    // Declared after `self`, so the mutex is released before the last reference to
                    // the data can go.
                    QMutexLocker lock(&self->mutex);
                    self->SaveLocked();
                }
            });
        }
        if (!flushQueued) {
            flushQueued = true;
            QMetaObject::invokeMethod(
                app,
                [weak]() {
                    if (const auto self = weak.lock()) {
                        QMutexLocker lock(&self->mutex);
                        // Cleared whether or not the save succeeds, so the next change can queue
                        // another attempt.
                        self->flushQueued = false;
                        self->SaveLocked();
                    }
                },
                Qt::QueuedConnection);
        }
    }

    // Writes the whole tree if there is something to write. The result means "nothing is left
    // unsaved", so a clean store returns true without touching the disk.
    bool SaveLocked()
    {
        if (!dirty || readOnly || filePath.isEmpty()) {
            return !dirty;
        }
        if (saveBlocked) {
            if (!blockReported) {
                qWarning("Settings are not saved: \"%s\" could not be read and is kept as it is.",
                         qPrintable(QDir::toNativeSeparators(filePath)));
                blockReported = true;
            }
            return false;
        }
        const QFileInfo info(filePath);
        if (!PrivateFiles::MakePrivateFolder(info.absolutePath())) {
            qWarning("Settings are not saved: the folder \"%s\" cannot be created.",
                     qPrintable(QDir::toNativeSeparators(info.absolutePath())));
            return false;
        }
        // Compact: indentation tripled a large profile's size, past what the reader takes.
        const QByteArray bytes = QJsonDocument(RegistryNodeToJson(root, true)).toJson(QJsonDocument::Compact);
        // The same limit as in LoadLocked: a larger file would be written now but refused as too
        // large at the next start.
        if (bytes.size() > kRegistryMaxFileSize) {
            qWarning("Settings are not saved: they would take %lld MB, more than the %lld MB a settings file may hold.",
                     static_cast<long long>(bytes.size() / (1024 * 1024)),
                     static_cast<long long>(kRegistryMaxFileSize / (1024 * 1024)));
            return false;
        }
        CFileException error;
        if (!WriteFileAtomically(CString(filePath), bytes, &error)) {
            qWarning("Settings are not saved: %s", qPrintable(error.ErrorText()));
            return false;
        }
        // Reached only after the file was written; each failure above returns with the flag still
        // set.
        dirty = false;
        return true;
    }

    // Replaces the tree with the file's content and resets the save state. Unsaved changes are
    // dropped, so a caller that wants to keep them has to save first, as Open does. False means
    // the store starts empty because of a problem with the file.
    bool LoadLocked(const QString& path)
    {
        // A file this store kept aside is missing when the same path is opened again (start-up
        // opens the store a second time): that is still what the user has to hear.
        const CRegistryOpenProblem keptBefore =
            path == filePath && !problem.keptAs.isEmpty() ? problem : CRegistryOpenProblem();
        root = RegistryKeyNode();
        filePath = path;
        dirty = false;
        saveBlocked = false;
        blockReported = false;
        problem = CRegistryOpenProblem();
        if (path.isEmpty()) {
            return true;
        }
        const QFileInfo info(path);
        // A missing file is normal, for instance on a first start: the store is empty, saving is
        // allowed and the result is true.
        if (!info.exists()) {
            problem = keptBefore;
            return true;
        }
        const QString shown = QDir::toNativeSeparators(path);
        // A FIFO or a device would hold the open (and the start) for ever; a folder is no settings.
        if (!info.isFile()) {
            problem.reason = QStringLiteral("it is not a regular file");
            qWarning("The settings file \"%s\" is not a regular file; the settings start empty and are not saved.",
                     qPrintable(shown));
            saveBlocked = problem.saveBlocked = true;
            return false;
        }
        QString error;
        QByteArray bytes;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            problem.reason = file.errorString();
            qWarning("The settings file \"%s\" cannot be read (%s); the settings start empty.", qPrintable(shown),
                     qPrintable(problem.reason));
            // The content may be intact and only the access denied, so the file is not moved
            // aside; saving is blocked instead, to keep an empty tree from replacing it.
            saveBlocked = problem.saveBlocked = true;
            return false;
        }
        // The size is checked before reading so that an oversized file is not loaded into memory;
        // it is then handled like a damaged one.
        if (file.size() > kRegistryMaxFileSize) {
            error = QStringLiteral("the file is too large");
        } else {
            bytes = file.readAll();
        }
        file.close();
        RegistryKeyNode loaded;
        // With an error already set, parsing is skipped, so the size message is not replaced by a
        // parser message about empty input.
        if (error.isEmpty() && ParseRegistryDocument(bytes, loaded, error)) {
            root = std::move(loaded);
            return true;
        }
        problem.reason = error;
        // A read-only store never saves, so the damaged file is in no danger and is left
        // untouched.
        if (readOnly) {
            qWarning("The settings file \"%s\" is damaged (%s) and is ignored.", qPrintable(shown), qPrintable(error));
            return false;
        }
        QString asidePath;
        if (KeepRegistryFileAside(path, asidePath)) {
            problem.keptAs = asidePath;
            qWarning("The settings file \"%s\" is damaged (%s); it is kept as \"%s\" and the settings start empty.",
                     qPrintable(shown), qPrintable(error), qPrintable(QDir::toNativeSeparators(asidePath)));
        } else {
            qWarning("The settings file \"%s\" is damaged (%s) and cannot be kept aside; the settings start "
                     "empty and will not be saved over it.",
                     qPrintable(shown), qPrintable(error));
            // Set only when the file could not be kept aside. After a successful move or copy,
            // saving to the original path is allowed again.
            saveBlocked = problem.saveBlocked = true;
        }
        return false;
    }

    // Shared end of all the value writers: creates the key if needed, then replaces or appends the
    // value. True means it is in memory; the save may come later, and Flush tells whether that
    // worked.
    bool WriteLocked(const QString& keyPath, const CRegistryValue& value)
    {
        if (readOnly) {
            return false;
        }
        bool created = false;
        RegistryKeyNode* node = CreateKeyPath(keyPath, created);
        for (CRegistryValue& existing : node->values) {
            if (RegistryNameEqual(existing.name, value.name)) {
                // Writing the same data again does not make the store dirty, so repeated saving of
                // unchanged options costs no disk write.
                if (!SameRegistryData(existing, value)) {
                    const QString keepName = existing.name;
                    existing = value;
                    // The first spelling of a name stays: writing "WIDTH" over "Width" changes the
                    // data and leaves "Width" in place.
                    existing.name = keepName;
                    Changed();
                }
                return true;
            }
        }
        node->values.push_back(value);
        Changed();
        return true;
    }
};

CRegistryStore::CRegistryStore(bool readOnly) : d(std::make_shared<Impl>())
{
    d->readOnly = readOnly;
}

CRegistryStore::CRegistryStore(const QString& filePath, bool readOnly) : CRegistryStore(readOnly)
{
    Open(filePath);
}

// The last chance to write pending changes. The lock is a local and goes before the member `d`, so
// the mutex is free when the data is released.
CRegistryStore::~CRegistryStore()
{
    QMutexLocker lock(&d->mutex);
    d->SaveLocked();
}

bool CRegistryStore::Open(const QString& filePath)
{
    QMutexLocker lock(&d->mutex);
    // Pending changes belong to the old path and must be written before LoadLocked replaces both
    // the path and the tree.
    d->SaveLocked();
    return d->LoadLocked(filePath);
}

// Reads the same file again without saving first, so changes not yet written are discarded in
// favour of the file.
bool CRegistryStore::Reload()
{
    QMutexLocker lock(&d->mutex);
    // A copy, because LoadLocked takes a reference and assigns to the member it would otherwise
    // refer to.
    const QString path = d->filePath;
    return d->LoadLocked(path);
}

CRegistryOpenProblem CRegistryStore::OpenProblem() const
{
    QMutexLocker lock(&d->mutex);
    return d->problem;
}

QString CRegistryStore::FilePath() const
{
    QMutexLocker lock(&d->mutex);
    return d->filePath;
}

bool CRegistryStore::IsReadOnly() const
{
    // Needs no lock: the flag is set in the constructor and not changed afterwards.
    return d->readOnly;
}

bool CRegistryStore::KeyExists(const QString& keyPath) const
{
    QMutexLocker lock(&d->mutex);
    return d->FindKey(keyPath) != nullptr;
}

bool CRegistryStore::CreateKey(const QString& keyPath)
{
    QMutexLocker lock(&d->mutex);
    if (d->readOnly) {
        return false;
    }
    bool created = false;
    d->CreateKeyPath(keyPath, created);
    // An existing key is a success too, but causes no save.
    if (created) {
        d->Changed();
    }
    return true;
}

// Removes the key with its values and its whole subtree. False for the root, a missing key or a
// read-only store.
bool CRegistryStore::DeleteKey(const QString& keyPath)
{
    QMutexLocker lock(&d->mutex);
    if (d->readOnly) {
        return false;
    }
    const QStringList parts = SplitRegistryPath(keyPath);
    if (parts.isEmpty()) {
        return false;
    }
    // For "A\B\C" this looks up "A\B", from which "C" is then erased. A single part leaves an
    // empty path, which gives the root.
    RegistryKeyNode* parent = d->FindKey(QStringList(parts.mid(0, parts.size() - 1)).join(u'\\'));
    if (!parent) {
        return false;
    }
    const auto it = LowerBoundSubKey(*parent, parts.last());
    if (it == parent->subKeys.end() || !RegistryNameEqual((*it)->name, parts.last())) {
        return false;
    }
    parent->subKeys.erase(it);
    d->Changed();
    return true;
}

// Swaps one key for the one at the same path in `staged` and saves at once, so the result tells
// whether the new state is on disk. If the staged store has no such key, the key is deleted here.
// The staged store loses its key in the process.
bool CRegistryStore::ReplaceKeyAndSave(const QString& keyPath, CRegistryStore& staged)
{
    const QStringList parts = SplitRegistryPath(keyPath);
    // Both sides being the same store is refused: the key would be taken out of the tree it is
    // meant to go into.
    if (parts.isEmpty() || d->readOnly || staged.d == d) {
        return false;
    }
    const QString parentPath = QStringList(parts.mid(0, parts.size() - 1)).join(u'\\');
    // The new key is taken out of the staged store first, so only one lock is held at a time.
    std::unique_ptr<RegistryKeyNode> incoming;
    {
        QMutexLocker stagedLock(&staged.d->mutex);
        if (RegistryKeyNode* stagedParent = staged.d->FindKey(parentPath)) {
            const auto it = LowerBoundSubKey(*stagedParent, parts.last());
            if (it != stagedParent->subKeys.end() && RegistryNameEqual((*it)->name, parts.last())) {
                incoming = std::move(*it);
                stagedParent->subKeys.erase(it);
            }
        }
    }
    QMutexLocker lock(&d->mutex);
    // Remembered for the failure path: changes that were already waiting must still count as
    // unsaved after the new key is backed out.
    const bool wasDirty = d->dirty;
    bool created = false;
    RegistryKeyNode* parent = d->CreateKeyPath(parentPath, created);
    auto it = LowerBoundSubKey(*parent, parts.last());
    std::unique_ptr<RegistryKeyNode> outgoing;
    const bool existed = it != parent->subKeys.end() && RegistryNameEqual((*it)->name, parts.last());
    if (existed) {
        outgoing = std::move(*it);
        if (incoming) {
            // The existing spelling of the key is kept, as WriteLocked does for values.
            incoming->name = outgoing->name;
            *it = std::move(incoming);
        } else {
            parent->subKeys.erase(it);
        }
    } else if (incoming) {
        parent->subKeys.insert(it, std::move(incoming));
    }
    // A store without a file keeps its values in memory only, as every other change of it.
    if (d->filePath.isEmpty()) {
        return true;
    }
    // Set directly and not through Changed, which would only queue the save; the outcome is needed
    // here.
    d->dirty = true;
    if (d->SaveLocked()) {
        return true;
    }
    // Back as it was: the old key in memory, and the file was never replaced.
    parent = d->FindKey(parentPath);
    if (parent) {
        it = LowerBoundSubKey(*parent, parts.last());
        // Three cases to undo: a replaced key gets its old node back, a newly inserted one is
        // erased, and a deleted one is inserted again.
        const bool present = it != parent->subKeys.end() && RegistryNameEqual((*it)->name, parts.last());
        if (present && outgoing) {
            *it = std::move(outgoing);
        } else if (present) {
            parent->subKeys.erase(it);
        } else if (outgoing) {
            parent->subKeys.insert(it, std::move(outgoing));
        }
    }
    d->dirty = wasDirty;
    return false;
}

// Lists the direct sub-keys in sorted order. The names are copies, so the caller may change the
// store while going through them. After a failure the list is empty.
bool CRegistryStore::EnumSubKeys(const QString& keyPath, QStringList& names) const
{
    names.clear();
    QMutexLocker lock(&d->mutex);
    const RegistryKeyNode* node = d->FindKey(keyPath);
    if (!node) {
        return false;
    }
    names.reserve(static_cast<qsizetype>(node->subKeys.size()));
    for (const auto& key : node->subKeys) {
        names.append(key->name);
    }
    return true;
}

// Lists names and types in the order of first writing, without the data; QueryValue fetches that.
bool CRegistryStore::EnumValues(const QString& keyPath, QList<CRegistryValueInfo>& values) const
{
    values.clear();
    QMutexLocker lock(&d->mutex);
    const RegistryKeyNode* node = d->FindKey(keyPath);
    if (!node) {
        return false;
    }
    values.reserve(static_cast<qsizetype>(node->values.size()));
    for (const CRegistryValue& value : node->values) {
        values.append(CRegistryValueInfo{value.name, value.type});
    }
    return true;
}

// Copies the value out while the lock is held. On failure `value` is untouched, so a caller can
// try a second store with the same variable.
bool CRegistryStore::QueryValue(const QString& keyPath, const QString& name, CRegistryValue& value) const
{
    QMutexLocker lock(&d->mutex);
    const RegistryKeyNode* node = d->FindKey(keyPath);
    const CRegistryValue* found = node ? FindValue(*node, name) : nullptr;
    if (!found) {
        return false;
    }
    value = *found;
    return true;
}

bool CRegistryStore::QueryValueType(const QString& keyPath, const QString& name, DWORD& type) const
{
    QMutexLocker lock(&d->mutex);
    const RegistryKeyNode* node = d->FindKey(keyPath);
    const CRegistryValue* found = node ? FindValue(*node, name) : nullptr;
    if (!found) {
        return false;
    }
    type = found->type;
    return true;
}

bool CRegistryStore::ReadString(const QString& keyPath, const QString& name, QString& text) const
{
    QMutexLocker lock(&d->mutex);
    const RegistryKeyNode* node = d->FindKey(keyPath);
    const CRegistryValue* found = node ? FindValue(*node, name) : nullptr;
    // A value of another type is treated like a missing one; nothing is converted and `text` stays
    // as it was.
    if (!found || found->type != REG_SZ) {
        return false;
    }
    text = found->text;
    return true;
}

bool CRegistryStore::ReadDword(const QString& keyPath, const QString& name, DWORD& number) const
{
    QMutexLocker lock(&d->mutex);
    const RegistryKeyNode* node = d->FindKey(keyPath);
    const CRegistryValue* found = node ? FindValue(*node, name) : nullptr;
    if (!found || found->type != REG_DWORD) {
        return false;
    }
    number = found->number;
    return true;
}

bool CRegistryStore::ReadBinary(const QString& keyPath, const QString& name, QByteArray& bytes) const
{
    QMutexLocker lock(&d->mutex);
    const RegistryKeyNode* node = d->FindKey(keyPath);
    const CRegistryValue* found = node ? FindValue(*node, name) : nullptr;
    // Accepts REG_BINARY only. Other types that also keep their data in `bytes` have to be read
    // with QueryValue.
    if (!found || found->type != REG_BINARY) {
        return false;
    }
    bytes = found->bytes;
    return true;
}

// This and the two writers below fill in only the member that belongs to the type and leave the
// rest at its default, so the comparison in WriteLocked sees just the data.
bool CRegistryStore::WriteString(const QString& keyPath, const QString& name, const QString& text)
{
    CRegistryValue value;
    value.name = name;
    value.type = REG_SZ;
    value.text = text;
    QMutexLocker lock(&d->mutex);
    return d->WriteLocked(keyPath, value);
}

bool CRegistryStore::WriteDword(const QString& keyPath, const QString& name, DWORD number)
{
    CRegistryValue value;
    value.name = name;
    value.type = REG_DWORD;
    value.number = number;
    QMutexLocker lock(&d->mutex);
    return d->WriteLocked(keyPath, value);
}

bool CRegistryStore::WriteBinary(const QString& keyPath, const QString& name, const QByteArray& bytes)
{
    CRegistryValue value;
    value.name = name;
    value.type = REG_BINARY;
    value.bytes = bytes;
    QMutexLocker lock(&d->mutex);
    return d->WriteLocked(keyPath, value);
}

// Takes any type, including ones without a writer of their own. It works on a copy because the
// caller's value must not change.
bool CRegistryStore::WriteValue(const QString& keyPath, const CRegistryValue& value)
{
    CRegistryValue copy = value;
    // Only the member of the value's type is meaningful; drop the others so equal values compare equal.
    if (copy.type != REG_SZ) {
        copy.text.clear();
    }
    if (copy.type != REG_DWORD) {
        copy.number = 0;
    }
    // Every type other than text and number has its data in `bytes`, so only these two clear it.
    if (copy.type == REG_SZ || copy.type == REG_DWORD) {
        copy.bytes.clear();
    }
    QMutexLocker lock(&d->mutex);
    return d->WriteLocked(keyPath, copy);
}

// The key stays even when its last value goes. A missing value gives false and causes no save.
bool CRegistryStore::DeleteValue(const QString& keyPath, const QString& name)
{
    QMutexLocker lock(&d->mutex);
    if (d->readOnly) {
        return false;
    }
    RegistryKeyNode* node = d->FindKey(keyPath);
    if (!node) {
        return false;
    }
    const auto it = std::find_if(node->values.begin(), node->values.end(),
                                 [&name](const CRegistryValue& v) { return RegistryNameEqual(v.name, name); });
    if (it == node->values.end()) {
        return false;
    }
    node->values.erase(it);
    d->Changed();
    return true;
}

// Saves now instead of waiting for the queued call, which then finds nothing to do. True also when
// there was nothing to save.
bool CRegistryStore::Flush()
{
    QMutexLocker lock(&d->mutex);
    return d->SaveLocked();
}

// Stays false for a store without a file, whose changes are not tracked.
bool CRegistryStore::IsDirty() const
{
    QMutexLocker lock(&d->mutex);
    return d->dirty;
}

// The generic configuration folder does not depend on the application's name, so renaming the
// application does not move the file; the sub-folder keeps it apart from other programs.
QString CRegistryStore::DefaultUserFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Halvorn/registry.json");
}

// The store is created and its file read at the first call. It lives until the program ends, when
// its destructor writes what is still pending.
CRegistryStore& AfxGetUserRegistry()
{
    static CRegistryStore store(CRegistryStore::DefaultUserFilePath(), false);
    return store;
}

// Starts empty and without a file, so lookups find nothing until Open is called on it. Being
// read-only, it refuses every write and never moves a damaged file.
CRegistryStore& AfxGetMachineRegistry()
{
    static CRegistryStore store(true);
    return store;
}
