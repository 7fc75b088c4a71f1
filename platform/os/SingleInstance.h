#pragma once
// One instance per user works on the data. The first instance holds a per-user lock file and
// listens on a local socket that only the user reaches: a socket file in a private (0700) folder
// of $XDG_RUNTIME_DIR (or of the user's cache folder), whose peers must run as the same user (on
// Windows a named pipe, whose default rights are the user's). A second instance asks on that
// socket whether the program is there and hands it the file named on its command line in the
// fixed 536-byte record, then ends. While the lock is held by a running process no second
// instance works on the data, whether the first one answers or not.
//
// The socket stays usable under a flood: a bounded number of connections is open at a time (more
// are closed at once), each is dropped when it has not completed its frame in a short time, and a
// socket lost to an error (or a removed socket file) is opened again.
//
// Wire frames, little-endian: u32 kind, u32 tag, u32 size, then size bytes. Kind 1 asks "are you
// me" (the bytes are the probe message's name); kind 2 carries the hand-over record with its tag.
// The answer to either is one u32: 1 for yes or taken, 0 for no or refused.
#include "platform/afx/String.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QTimer;

inline constexpr int HANDOVER_PATH_UNITS = 260;
inline constexpr int HANDOVER_RECORD_SIZE = 536;
// The tag the hand-over travels with (the copy-data number).
inline constexpr quint32 HANDOVER_TAG = 0x484C564Eu;
// Frames larger than this are not read at all.
inline constexpr quint32 HANDOVER_MAX_FRAME = 4096;

// The identification GUID at offset 520 of the record.
QByteArray HandOverGuid();
// The record for a path: the path zero-terminated in 260 UTF-16 units and the GUID. A path of 260
// units or more does not fit: the record then carries an empty path.
QByteArray MakeHandOverRecord(const CString& path);
// The path of a record, or nothing when the tag, the size, the GUID or the terminator is wrong.
std::optional<CString> ReadHandOverRecord(quint32 tag, const QByteArray& record);

// The per-user name of the lock and the socket: the instance name (string 103 without its kernel
// namespace) with the user id and a digest of the user's settings folder.
QString SingleInstanceName(const CString& instanceName, const QString& settingsFolder);
// Where the socket of a name is: a full path on Unix, the pipe name on Windows. Empty when no
// private folder could be found or made.
QString SingleInstanceSocketPath(const QString& name);

// Open connections at a time, and how long one may take to send its frame.
inline constexpr int SINGLE_INSTANCE_MAX_CONNECTIONS = 8;
inline constexpr int SINGLE_INSTANCE_IDLE_MS = 2000;
inline constexpr int SINGLE_INSTANCE_WATCH_MS = 1000;

class CSingleInstance : public QObject
{
    Q_OBJECT

public:
    // probeName: the name of the "are you me" message; the answer is yes only to that name.
    CSingleInstance(const QString& name, const QString& probeName, const QString& lockFolder);
    ~CSingleInstance() override;

    // Takes the per-user lock; a lock left by a process that no longer runs is taken over. False
    // when a running process holds it (HeldByRunningProcess) or the lock file cannot be made.
    bool TryLock();
    bool IsLocked() const;
    // After a failed TryLock: whether a running process holds the lock, and which.
    bool HeldByRunningProcess() const;
    qint64 LockHolderPid() const;
    // Starts answering second instances. False when the socket cannot be made.
    bool Listen();
    bool IsListening() const;

    // Tests shorten the times.
    void SetTimes(int idleMs, int watchMs);
    // Connections open now (tests).
    int OpenConnectionCount() const;

    // Decides about a path handed over: true when it was taken. Unset: every path is refused.
    void SetReceiver(std::function<bool(const CString& path)> receiver) { m_receiver = std::move(receiver); }

    // The second instance's side, blocking with the given time-outs (no window exists yet).
    enum class HandOverResult { NoAnswer, Taken, Refused, Failed };
    static bool AskIsRunning(const QString& name, const QString& probeName, int timeoutMs = 200);
    static HandOverResult SendRecord(const QString& name, quint32 tag, const QByteArray& record, int timeoutMs = 2000);

signals:
    // A second instance found this one: its window should come forward.
    void activationRequested();

private:
    void OnConnection();
    void OnReadyRead(QLocalSocket* socket);
    void WatchServer();
    bool OpenServer();

    QString m_name;
    QString m_probeName;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_pServer = nullptr;
    QTimer* m_pWatch = nullptr;
    std::function<bool(const CString&)> m_receiver;
    int m_nIdleMs = SINGLE_INSTANCE_IDLE_MS;
    int m_nWatchMs = SINGLE_INSTANCE_WATCH_MS;
};
