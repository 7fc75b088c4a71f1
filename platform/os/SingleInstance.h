#pragma once
// One instance per user works on the data. The first instance holds a per-user lock file and
// listens on a local socket in the abstract namespace (nothing is left behind when it crashes); a
// second instance asks on that socket whether the program is there and hands it the file named on
// its command line in the fixed 536-byte record, then ends.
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

class CSingleInstance : public QObject
{
    Q_OBJECT

public:
    // probeName: the name of the "are you me" message; the answer is yes only to that name.
    CSingleInstance(const QString& name, const QString& probeName, const QString& lockFolder);
    ~CSingleInstance() override;

    // Takes the per-user lock; a lock left by a process that no longer runs is taken over. False
    // when a running process holds it.
    bool TryLock();
    bool IsLocked() const;
    // Starts answering second instances. False when the socket cannot be made.
    bool Listen();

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

    QString m_name;
    QString m_probeName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_pServer = nullptr;
    std::function<bool(const CString&)> m_receiver;
};
