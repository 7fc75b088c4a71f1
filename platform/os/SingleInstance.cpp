#include "platform/os/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QtEndian>

#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr quint32 kFrameProbe = 1;
constexpr quint32 kFrameRecord = 2;

// {8A1F3C5E-2B7D-4E96-A0C4-6F18D2B93E57} in its binary form (Data1-3 little-endian).
constexpr unsigned char kHandOverGuid[16] = {0x5E, 0x3C, 0x1F, 0x8A, 0x7D, 0x2B, 0x96, 0x4E,
                                             0xA0, 0xC4, 0x6F, 0x18, 0xD2, 0xB9, 0x3E, 0x57};

QByteArray Frame(quint32 kind, quint32 tag, const QByteArray& data)
{
    QByteArray frame(12, Qt::Uninitialized);
    qToLittleEndian(kind, frame.data());
    qToLittleEndian(tag, frame.data() + 4);
    qToLittleEndian(static_cast<quint32>(data.size()), frame.data() + 8);
    return frame + data;
}

QLocalSocket* Connect(const QString& name, int timeoutMs)
{
    auto* socket = new QLocalSocket;
#ifdef Q_OS_LINUX
    socket->setSocketOptions(QLocalSocket::AbstractNamespaceOption);
#endif
    socket->connectToServer(name);
    if (!socket->waitForConnected(timeoutMs)) {
        delete socket;
        return nullptr;
    }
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
    const QByteArray digest = QCryptographicHash::hash(QDir::cleanPath(settingsFolder).toUtf8(),
                                                       QCryptographicHash::Sha256).toHex().left(16);
    return name + u'_' + user + u'_' + QString::fromLatin1(digest);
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
    if (m_pServer) {
        m_pServer->close();
    }
}

bool CSingleInstance::TryLock() { return m_lock->isLocked() || m_lock->tryLock(0); }

bool CSingleInstance::IsLocked() const { return m_lock->isLocked(); }

bool CSingleInstance::Listen()
{
    if (m_pServer) {
        return m_pServer->isListening();
    }
    m_pServer = new QLocalServer(this);
#ifdef Q_OS_LINUX
    m_pServer->setSocketOptions(QLocalServer::AbstractNamespaceOption);
#else
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
#endif
    connect(m_pServer, &QLocalServer::newConnection, this, &CSingleInstance::OnConnection);
    return m_pServer->listen(m_name);
}

void CSingleInstance::OnConnection()
{
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        if (socket->bytesAvailable() > 0) {
            OnReadyRead(socket);
        }
    }
}

void CSingleInstance::OnReadyRead(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < 12) {
        return;
    }
    const QByteArray header = socket->peek(12);
    const quint32 kind = qFromLittleEndian<quint32>(header.constData());
    const quint32 tag = qFromLittleEndian<quint32>(header.constData() + 4);
    const quint32 size = qFromLittleEndian<quint32>(header.constData() + 8);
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
        answer = m_receiver && m_receiver(*path) ? 1 : 0;
    }
    QByteArray reply(4, Qt::Uninitialized);
    qToLittleEndian(answer, reply.data());
    socket->write(reply);
    socket->flush();
}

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
