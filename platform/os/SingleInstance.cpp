/*
 * Lets a running program answer later starts of itself over a local socket. The holder of the lock
 * file opens the server, and a timer reopens it when it is lost; a connection that delivers a
 * whole valid frame gets one u32 answer and is closed. The asking side blocks through connect,
 * write and read in static calls that need no object. Both sides derive the socket path from the
 * same name, so name and environment must agree for them to meet. Take the lock before listening,
 * because opening the server removes the socket file found at that path.
 */
#include "platform/os/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

constexpr quint32 kFrameProbe = 1;
constexpr quint32 kFrameRecord = 2;

// {8A1F3C5E-2B7D-4E96-A0C4-6F18D2B93E57} in its binary form (Data1-3 little-endian).
constexpr unsigned char kHandOverGuid[16] = {0x5E, 0x3C, 0x1F, 0x8A, 0x7D, 0x2B, 0x96, 0x4E,
                                             0xA0, 0xC4, 0x6F, 0x18, 0xD2, 0xB9, 0x3E, 0x57};

// The header is written field by field, so its bytes are little-endian on any machine. A full
// record travels as 12 + 536 = 548 bytes.
QByteArray Frame(quint32 kind, quint32 tag, const QByteArray& data)
{
    QByteArray frame(12, Qt::Uninitialized);
    qToLittleEndian(kind, frame.data());
    qToLittleEndian(tag, frame.data() + 4);
    qToLittleEndian(static_cast<quint32>(data.size()), frame.data() + 8);
    return frame + data;
}

#ifdef Q_OS_UNIX
// A folder of the user's alone, made 0700 when missing. One that is a link, belongs to someone
// else or cannot be closed to others is not used.
bool MakePrivateSocketFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    // An existing folder is accepted here and judged by the checks below. mkdir makes only the
    // last level, so the parent must be there.
    if (::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    struct stat st = {};
    // lstat does not follow a link, so a link to a folder fails the S_ISDIR test even when its
    // target is the user's own.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    return (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 || ::chmod(path.constData(), S_IRWXU) == 0;
}

// The process at the other end of a local socket runs as this user.
bool PeerIsThisUser(qintptr descriptor)
{
    if (descriptor < 0)
        return false;
#if defined(Q_OS_LINUX)
    struct ucred credentials = {};
    socklen_t length = sizeof credentials;
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
           && credentials.uid == ::getuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(static_cast<int>(descriptor), &uid, &gid) == 0 && uid == ::getuid();
#endif
}
#endif

// The caller owns the returned socket. Null means no usable path, no connection in time or, on
// Unix, a peer run by another user.
QLocalSocket* Connect(const QString& name, int timeoutMs)
{
    const QString path = SingleInstanceSocketPath(name);
    if (path.isEmpty())
        return nullptr;
    auto* socket = new QLocalSocket;
    socket->connectToServer(path);
    if (!socket->waitForConnected(timeoutMs)) {
        delete socket;
        return nullptr;
    }
#ifdef Q_OS_UNIX
    // The record names a file of the user's: it goes only to the user's own program.
    if (!PeerIsThisUser(socket->socketDescriptor())) {
        delete socket;
        return nullptr;
    }
#endif
    return socket;
}

// Sends a frame and reads the u32 answer; nothing when no answer came in time.
std::optional<quint32> Exchange(const QString& name, const QByteArray& frame, int timeoutMs)
{
    std::unique_ptr<QLocalSocket> socket(Connect(name, timeoutMs));
    if (!socket) {
        return std::nullopt;
    }
    socket->write(frame);
    if (!socket->waitForBytesWritten(timeoutMs)) {
        return std::nullopt;
    }
    // The answer may arrive in pieces. The time-out applies to each wait anew, so the whole
    // exchange can take longer than timeoutMs.
    while (socket->bytesAvailable() < 4) {
        if (!socket->waitForReadyRead(timeoutMs)) {
            return std::nullopt;
        }
    }
    const QByteArray answer = socket->read(4);
    return qFromLittleEndian<quint32>(answer.constData());
}

}  // namespace

QByteArray HandOverGuid() { return QByteArray(reinterpret_cast<const char*>(kHandOverGuid), 16); }

QByteArray MakeHandOverRecord(const CString& path)
{
    QByteArray record(HANDOVER_RECORD_SIZE, '\0');
    const QString text = path.ToQString();
    // At most 259 units fit, as the zero fill must leave a terminator in the 260-unit field; the
    // GUID then starts at byte 520.
    if (text.size() < HANDOVER_PATH_UNITS) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            qToLittleEndian(text.at(i).unicode(), record.data() + 2 * i);
        }
    }
    std::memcpy(record.data() + 2 * HANDOVER_PATH_UNITS, kHandOverGuid, 16);
    return record;
}

std::optional<CString> ReadHandOverRecord(quint32 tag, const QByteArray& record)
{
    if (tag != HANDOVER_TAG || record.size() != HANDOVER_RECORD_SIZE
        || std::memcmp(record.constData() + 2 * HANDOVER_PATH_UNITS, kHandOverGuid, 16) != 0) {
        return std::nullopt;
    }
    QString path;
    for (int i = 0; i < HANDOVER_PATH_UNITS; ++i) {
        const char16_t unit = qFromLittleEndian<char16_t>(record.constData() + 2 * i);
        // A zero in the first unit gives an empty path, not nullopt, so the receiver still gets to
        // decide on it.
        if (unit == 0) {
            return CString(path);
        }
        path.append(QChar(unit));
    }
    return std::nullopt;  // no terminator inside the field
}

QString SingleInstanceName(const CString& instanceName, const QString& settingsFolder)
{
    QString name = instanceName.ToQString();
    const qsizetype separator = name.lastIndexOf(u'\\');
    if (separator >= 0) {
        name = name.mid(separator + 1);
    }
#ifdef Q_OS_UNIX
    const QString user = QString::number(::getuid());
#else
    const QString user = qEnvironmentVariable("USERNAME");
#endif
    // cleanPath gives spellings such as /a/b/ and /a//b the same digest, so one folder leads to
    // one lock. Of the 64 hex digits 16 are kept.
    const QByteArray digest = QCryptographicHash::hash(QDir::cleanPath(settingsFolder).toUtf8(),
                                                       QCryptographicHash::Sha256).toHex().left(16);
    return name + u'_' + user + u'_' + QString::fromLatin1(digest);
}

QString SingleInstanceSocketPath(const QString& name)
{
#ifdef Q_OS_UNIX
    // Short, so that the whole path fits a socket address (108 bytes) wherever the folder is.
    const QString file = QStringLiteral("hv-")
                         + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    // Candidates in order of preference. Each instance searches on its own and takes the first
    // that works, so both must try them in the same order.
    QStringList folders;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        folders << QDir::cleanPath(runtime) + QStringLiteral("/Halvorn");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty() && QDir().mkpath(cache))
        folders << QDir::cleanPath(cache) + QStringLiteral("/Halvorn-run");
    folders << QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/halvorn-") + QString::number(::getuid());
    for (const QString& folder : folders) {
        const QString path = folder + u'/' + file;
        // The file name has 19 bytes, so a folder of up to 79 bytes passes: 79 + 1 + 19 = 99. The
        // length is tested first, so no folder is made for a path that is too long.
        if (QFile::encodeName(path).size() < 100 && MakePrivateSocketFolder(folder))
            return path;
    }
    return QString();
#else
    // A named pipe: its default rights are the user's who made it.
    return name;
#endif
}

CSingleInstance::CSingleInstance(const QString& name, const QString& probeName, const QString& lockFolder)
    : m_name(name), m_probeName(probeName)
{
    QDir().mkpath(lockFolder);
    m_lock = std::make_unique<QLockFile>(QDir(lockFolder).filePath(name + QStringLiteral(".lock")));
    // Only a lock of a process that no longer runs is stale, however old it is.
    m_lock->setStaleLockTime(0);
}

CSingleInstance::~CSingleInstance()
{
    // The watch stops first so that it cannot reopen the server. The server closes while m_lock
    // still holds the lock, so a successor can open its own socket only afterwards.
    if (m_pWatch) {
        m_pWatch->stop();
    }
    if (m_pServer) {
        m_pServer->close();
    }
}

bool CSingleInstance::TryLock() { return m_lock->isLocked() || m_lock->tryLock(0); }

bool CSingleInstance::IsLocked() const { return m_lock->isLocked(); }

bool CSingleInstance::HeldByRunningProcess() const
{
    return !m_lock->isLocked() && m_lock->error() == QLockFile::LockFailedError;
}

qint64 CSingleInstance::LockHolderPid() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    return m_lock->getLockInfo(&pid, &host, &application) ? pid : 0;
}

void CSingleInstance::SetTimes(int idleMs, int watchMs)
{
    // A new idle time counts for connections accepted from now on; a running watch takes its new
    // interval at once.
    m_nIdleMs = idleMs;
    m_nWatchMs = watchMs;
    if (m_pWatch) {
        m_pWatch->setInterval(watchMs);
    }
}

bool CSingleInstance::OpenServer()
{
    // The path is kept once found, so a reopened server is where it was before even if the
    // environment has changed. A failed search leaves it empty and is repeated at the next call.
    if (m_socketPath.isEmpty()) {
        m_socketPath = SingleInstanceSocketPath(m_name);
        if (m_socketPath.isEmpty()) {
            return false;
        }
    }
    if (!m_pServer) {
        m_pServer = new QLocalServer(this);
        m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
        m_pServer->setMaxPendingConnections(SINGLE_INSTANCE_MAX_CONNECTIONS);
        connect(m_pServer, &QLocalServer::newConnection, this, &CSingleInstance::OnConnection);
    }
    m_pServer->close();
    // A socket file that a crashed run left behind: it is this user's, and the lock is ours now.
    QLocalServer::removeServer(m_socketPath);
    return m_pServer->listen(m_socketPath);
}

bool CSingleInstance::Listen()
{
    if (m_pServer && m_pServer->isListening()) {
        return true;
    }
    // The watch starts even when this first attempt fails, so a false result is not final: a later
    // tick tries again.
    const bool listening = OpenServer();
    if (!m_pWatch) {
        // The server closes for good on an error (out of descriptors); a cleaner may remove the
        // socket file. Either way second instances must find this one again.
        m_pWatch = new QTimer(this);
        m_pWatch->setInterval(m_nWatchMs);
        connect(m_pWatch, &QTimer::timeout, this, &CSingleInstance::WatchServer);
        m_pWatch->start();
    }
    return listening;
}

bool CSingleInstance::IsListening() const { return m_pServer && m_pServer->isListening(); }

void CSingleInstance::WatchServer()
{
#ifdef Q_OS_UNIX
    // A server whose socket file was deleted still reports that it listens, though new connections
    // can no longer find it, so the file is checked as well.
    const bool fileThere = !m_socketPath.isEmpty() && QFileInfo::exists(m_socketPath);
#else
    const bool fileThere = true;
#endif
    if (!IsListening() || !fileThere) {
        if (!OpenServer()) {
            qWarning("the single-instance socket cannot be opened again: %s", qPrintable(m_pServer ? m_pServer->errorString() : m_socketPath));
        }
    }
}

void CSingleInstance::OnConnection()
{
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
#ifdef Q_OS_UNIX
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
#endif
        // At the limit the connection that has waited longest without a whole frame goes.
        QList<QLocalSocket*> open;
        // Accepted sockets are children of the server, so its child list serves as the list of
        // connections. With 8 others open the loop below drops one, leaving 7 plus the new one.
        for (QLocalSocket* other : m_pServer->findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly)) {
            if (other != socket && other->state() == QLocalSocket::ConnectedState) {
                open.append(other);
            }
        }
        while (open.size() >= SINGLE_INSTANCE_MAX_CONNECTIONS) {
            QLocalSocket* oldest = open.takeFirst();
            oldest->abort();
            oldest->deleteLater();
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        // A peer that does not finish its frame in time is dropped.
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        idle->start(m_nIdleMs);
        // Bytes that arrived before readyRead was connected may raise no further signal, so they
        // are handled here.
        if (socket->bytesAvailable() > 0) {
            OnReadyRead(socket);
        }
    }
}

int CSingleInstance::OpenConnectionCount() const
{
    if (!m_pServer) {
        return 0;
    }
    int count = 0;
    for (const QLocalSocket* socket : m_pServer->findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly)) {
        if (socket->state() == QLocalSocket::ConnectedState) {
            ++count;
        }
    }
    return count;
}

void CSingleInstance::OnReadyRead(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < 12) {
        return;
    }
    // peek leaves the header in the buffer, so a call that finds the frame incomplete can return
    // and the next one starts over from the same bytes.
    const QByteArray header = socket->peek(12);
    const quint32 kind = qFromLittleEndian<quint32>(header.constData());
    const quint32 tag = qFromLittleEndian<quint32>(header.constData() + 4);
    const quint32 size = qFromLittleEndian<quint32>(header.constData() + 8);
    // Checked before waiting for the data: an unknown kind or a size over 4096 ends the connection
    // without an answer, which the sender sees as NoAnswer.
    if ((kind != kFrameProbe && kind != kFrameRecord) || size > HANDOVER_MAX_FRAME) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < 12 + static_cast<qint64>(size)) {
        return;
    }
    socket->read(12);
    const QByteArray data = socket->read(size);
    quint32 answer = 0;
    if (kind == kFrameProbe) {
        answer = QString::fromUtf8(data) == m_probeName ? 1 : 0;
        if (answer) {
            emit activationRequested();
        }
    } else if (const std::optional<CString> path = ReadHandOverRecord(tag, data)) {
        // The receiver runs before the answer is written, so its time counts against the sender's
        // time-out. A malformed record gets 0, like a refused path.
        answer = m_receiver && m_receiver(*path) ? 1 : 0;
    }
    QByteArray reply(4, Qt::Uninitialized);
    qToLittleEndian(answer, reply.data());
    socket->write(reply);
    // One frame per connection: the slot is free again once the answer is out.
    socket->disconnectFromServer();
}

// False covers silence as well as a clear no. A yes also means that the other instance has emitted
// activationRequested, so this is more than a query.
bool CSingleInstance::AskIsRunning(const QString& name, const QString& probeName, int timeoutMs)
{
    const std::optional<quint32> answer = Exchange(name, Frame(kFrameProbe, 0, probeName.toUtf8()), timeoutMs);
    return answer && *answer == 1;
}

CSingleInstance::HandOverResult CSingleInstance::SendRecord(const QString& name, quint32 tag, const QByteArray& record,
                                                            int timeoutMs)
{
    const std::optional<quint32> answer = Exchange(name, Frame(kFrameRecord, tag, record), timeoutMs);
    if (!answer) {
        return HandOverResult::NoAnswer;
    }
    return *answer == 1 ? HandOverResult::Taken : HandOverResult::Refused;
}

#include "moc_SingleInstance.cpp"
