#pragma once
// An Orvastel database for tests: an SQLite file built from the fixture schema with the sqlite3
// tool, read through the SQLite ODBC driver, which a private odbcinst.ini registers under an
// Access-style name; the Orvastel settings point at its folder.
#include "platform/profile/RegistryStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

#ifndef HALVORN_FIXTURES_DIR
#define HALVORN_FIXTURES_DIR ""
#endif

class SiblingDatabaseFixture
{
public:
    // folder: an empty folder of the test; drivers: the odbcinst.ini sections to register (name to
    // driver library; an empty library means the SQLite driver).
    explicit SiblingDatabaseFixture(const QString& folder,
                                    const QStringList& driverNames = {QStringLiteral("SQLite3 ODBC (*.mdb, *.accdb)")})
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        RegisterDrivers(driverNames);
        CRegistryStore& user = AfxGetUserRegistry();
        const QString key = QStringLiteral("Software\\Marrowby\\Orvastel\\Preferences");
        user.WriteString(key, QStringLiteral("WorkingFolder"), folder + QStringLiteral("/"));
        user.WriteDword(key, QStringLiteral("AccDbMode"), 0);
    }
    SiblingDatabaseFixture(const SiblingDatabaseFixture&) = delete;
    SiblingDatabaseFixture& operator=(const SiblingDatabaseFixture&) = delete;

    static QString DriverLibrary(const char* file)
    {
        for (const char* folder : {"/usr/lib/x86_64-linux-gnu/odbc/", "/usr/lib/aarch64-linux-gnu/odbc/", "/usr/lib/odbc/",
                                   "/usr/lib64/"}) {
            const QString path = QString::fromLatin1(folder) + QString::fromLatin1(file);
            if (QFile::exists(path))
                return path;
        }
        return QString();
    }
    static QString SqliteDriverLibrary() { return DriverLibrary("libsqlite3odbc.so"); }
    static QString MdbToolsDriverLibrary() { return DriverLibrary("libmdbodbc.so"); }

    // unixODBC takes the driver list's location once per process but reads the file again when it
    // changes: one file for the whole test program, rewritten with a new length each time.
    void RegisterDrivers(const QStringList& driverNames)
    {
        static const QString folder = [] {
            static QTemporaryDir dir;
            qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
            qputenv("ODBCINSTINI", "odbcinst.ini");
            return dir.path();
        }();
        static int serial = 0;
        QByteArray ini = "; " + QByteArray(++serial, 'x') + "\n";
        // "name=library" registers that library; a bare name the SQLite driver.
        for (const QString& entry : driverNames) {
            const qsizetype equals = entry.indexOf(u'=');
            const QString name = equals < 0 ? entry : entry.left(equals);
            const QString library = equals < 0 ? SqliteDriverLibrary() : entry.mid(equals + 1);
            ini += "[" + name.toUtf8() + "]\nDriver=" + library.toUtf8() + "\n\n";
        }
        QFile file(folder + QStringLiteral("/odbcinst.ini"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write odbcinst.ini");
        file.write(ini);
        file.close();
    }

    // Registers Orvastel's program (local machine) as a file whose version resource says
    // major.minor.build.0; returns its path.
    QString InstallProgram(int major, int minor, int build) const
    {
        QByteArray exe = QByteArray("MZ") + QByteArray(510, '\x90');
        QByteArray block = QByteArray::fromHex("5C0334000000");
        for (const char16_t ch : u"VS_VERSION_INFO") {
            block.append(static_cast<char>(ch & 0xFF));
            block.append(static_cast<char>(ch >> 8));
        }
        block.append(2, '\0');
        auto dword = [&block](quint32 v) {
            for (int i = 0; i < 4; ++i)
                block.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        dword(0xFEEF04BD);
        dword(0x00010000);
        dword((quint32(major) << 16) | quint32(minor));
        dword(quint32(build) << 16);
        dword(0);
        dword(0);
        exe += block + QByteArray(64, '\0');
        const QString path = m_folder + QStringLiteral("/Orvastel.exe");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the program file");
        file.write(exe);
        file.close();
        const QString machine = m_folder + QStringLiteral("/machine.json");
        {
            CRegistryStore writer(machine);
            writer.WriteString(QStringLiteral("Software\\Marrowby\\Orvastel"), QStringLiteral("AppPath"), path);
            writer.Flush();
        }
        AfxGetMachineRegistry().Open(machine);
        return path;
    }

    QString DatabasePath() const { return m_folder + QStringLiteral("/Orvastel.MDB"); }

    // (Re)builds the database from the schema and the given statements; false with the tool's
    // message when sqlite3 refused them.
    bool Build(const QString& statements, QString* error = nullptr) const
    {
        QFile::remove(DatabasePath());
        QFile schema(QStringLiteral(HALVORN_FIXTURES_DIR "/orvastel/schema.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            return false;
        QProcess tool;
        tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), DatabasePath()});
        if (!tool.waitForStarted(10000))
            return false;
        tool.write(schema.readAll());
        tool.write("\nBEGIN;\n");
        tool.write(statements.toUtf8());
        tool.write("\nCOMMIT;\n");
        tool.closeWriteChannel();
        tool.waitForFinished(60000);
        if (error)
            *error = QString::fromUtf8(tool.readAllStandardError());
        return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

private:
    QString m_folder;
};
