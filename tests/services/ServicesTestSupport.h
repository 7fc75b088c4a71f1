#pragma once
// A private world for one test: its own data home, settings file, installed-data folder and
// application object, all put back when the test ends.
#include "platform/profile/RegistryStore.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ProcessRunner.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class ServicesTestEnvironment
{
public:
    // installedFolder: what GetCommonAppDataFolder gives (a fixture); a fresh empty folder if empty.
    explicit ServicesTestEnvironment(const QString& installedFolder = QString())
        : m_oldDataHome(qgetenv("XDG_DATA_HOME")), m_oldConfigHome(qgetenv("XDG_CONFIG_HOME"))
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("data"));
        QDir(m_dir.path()).mkpath(QStringLiteral("config"));
        QDir(m_dir.path()).mkpath(QStringLiteral("installed"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/config")));
        m_installed = std::make_unique<ScopedCommonAppDataFolder>(
            CString(installedFolder.isEmpty() ? m_dir.path() + QStringLiteral("/installed") : installedFolder));
        m_app = std::make_unique<CHalvornApp>();
        // The profile as start-up opens it, from the folders above.
        m_app->OpenProgramProfile();
    }

    ~ServicesTestEnvironment()
    {
        m_app.reset();
        m_installed.reset();
        AfxGetUserRegistry().Open(QString());
        AfxGetMachineRegistry().Open(QString());
        qputenv("XDG_DATA_HOME", m_oldDataHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    }

    ServicesTestEnvironment(const ServicesTestEnvironment&) = delete;
    ServicesTestEnvironment& operator=(const ServicesTestEnvironment&) = delete;

    CHalvornApp& App() { return *m_app; }
    QString Root() const { return m_dir.path(); }
    QString DataHome() const { return m_dir.path() + QStringLiteral("/data"); }
    // The settings file start-up opened.
    QString RegistryFile() const { return m_dir.path() + QStringLiteral("/config/Halvorn/registry.json"); }

    // Installs machine-wide values: each call adds to the machine store of this test.
    void WriteMachineDword(const QString& section, const QString& entry, DWORD value)
    {
        const QString path = m_dir.path() + QStringLiteral("/machine.json");
        {
            CRegistryStore writer(path);
            writer.WriteDword(QStringLiteral("Software\\Halvorn\\Halvorn\\") + section, entry, value);
            writer.Flush();
        }
        AfxGetMachineRegistry().Open(path);
    }
    void WriteMachineString(const QString& section, const QString& entry, const QString& value)
    {
        const QString path = m_dir.path() + QStringLiteral("/machine.json");
        {
            CRegistryStore writer(path);
            writer.WriteString(QStringLiteral("Software\\Halvorn\\Halvorn\\") + section, entry, value);
            writer.Flush();
        }
        AfxGetMachineRegistry().Open(path);
    }

    static QString Fixture(const char* name) { return QStringLiteral(HALVORN_FIXTURES_DIR "/") + QString::fromUtf8(name); }

    static bool WriteBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    static QByteArray ReadBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A web browser for the user: the shell script as its program and a desktop entry (file id
    // "halvorn-<id>.desktop") that starts it with the Exec arguments; the entry's path.
    static QString InstallTestBrowser(const QString& id, const QString& name, const QString& program,
                                      const QByteArray& script, const QString& arguments)
    {
        WriteBytes(program, script);
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString applications =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
        QDir().mkpath(applications);
        const QString entry = applications + QStringLiteral("/halvorn-%1.desktop").arg(id);
        WriteBytes(entry, QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %3\n"
                                         "Categories=Network;WebBrowser;\n")
                              .arg(name, program, arguments)
                              .toUtf8());
        return entry;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldDataHome;
    QByteArray m_oldConfigHome;
    std::unique_ptr<ScopedCommonAppDataFolder> m_installed;
    std::unique_ptr<CHalvornApp> m_app;
};

// Keeps what the program hands to the desktop to open (addresses, files) for one test, instead of
// opening it.
class CapturedDesktopOpens
{
public:
    CapturedDesktopOpens()
    {
        ProcessRunnerUi ui;
        ui.openWithDesktop = [this](const CString& target) {
            opened << target.ToQString();
            return true;
        };
        SetProcessRunnerUi(ui);
    }
    ~CapturedDesktopOpens() { SetProcessRunnerUi({}); }
    CapturedDesktopOpens(const CapturedDesktopOpens&) = delete;
    CapturedDesktopOpens& operator=(const CapturedDesktopOpens&) = delete;

    QStringList opened;
};

// A program file's version resource: the "VS_VERSION_INFO" block with its fixed version information.
inline QByteArray VersionResourceBlock(WORD major, WORD minor, WORD build, WORD revision, DWORD signature)
{
    QByteArray block = QByteArray::fromHex("5C0334000000");  // wLength, wValueLength, wType
    for (const char16_t ch : u"VS_VERSION_INFO") {
        block.append(static_cast<char>(ch & 0xFF));
        block.append(static_cast<char>(ch >> 8));
    }
    block.append(2, '\0');  // padding to 32 bits
    auto dword = [&block](DWORD v) {
        for (int i = 0; i < 4; ++i)
            block.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    dword(signature);
    dword(0x00010000);
    dword((DWORD(major) << 16) | minor);
    dword((DWORD(build) << 16) | revision);
    dword(0);  // product version
    dword(0);
    return block;
}
