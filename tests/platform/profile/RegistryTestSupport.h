#pragma once
// Helpers of the settings-store tests: a private folder per test, the process-wide stores pointed at
// it, and a catcher for the warnings the stores log.
#include "platform/profile/RegistryStore.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace registry_test {

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Collects qWarning output while it lives (and keeps it off the test log).
class WarningCatcher
{
public:
    WarningCatcher()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&WarningCatcher::Handle);
    }
    ~WarningCatcher()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;

    const QStringList& Warnings() const { return m_warnings; }

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (s_current && type == QtWarningMsg) {
            s_current->m_warnings.append(message);
        }
    }

    static inline WarningCatcher* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_warnings;
};

// Points the user's and the machine's stores at files of a private folder for one test and puts them
// back afterwards.
class GlobalRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousUser = AfxGetUserRegistry().FilePath();
        m_previousMachine = AfxGetMachineRegistry().FilePath();
        AfxGetUserRegistry().Open(UserFile());
        AfxGetMachineRegistry().Open(MachineFile());
    }

    void TearDown() override
    {
        AfxGetUserRegistry().Open(m_previousUser);
        AfxGetMachineRegistry().Open(m_previousMachine);
    }

    // Writes the machine-wide defaults file and reloads it.
    void SetMachineDefaults(const QByteArray& json)
    {
        ASSERT_TRUE(WriteAll(MachineFile(), json));
        ASSERT_TRUE(AfxGetMachineRegistry().Open(MachineFile()));
    }

    QString UserFile() const { return m_dir.path() + QStringLiteral("/config/Halvorn/registry.json"); }
    QString MachineFile() const { return m_dir.path() + QStringLiteral("/machine-registry.json"); }

    QTemporaryDir m_dir;
    QString m_previousUser;
    QString m_previousMachine;
};

}  // namespace registry_test
