#pragma once
// An Orvastel database for tests: an SQLite file built from the fixture schema with the sqlite3
// tool, read through the SQLite ODBC driver, which a private odbcinst.ini registers under an
// Access-style name; the Orvastel settings point at its folder. UseMdbTools() turns the same rows
// into a real Jet 4 file read through the MDB Tools driver, as on a user's Linux computer.
#include "JetFixture.h"
#include "platform/profile/RegistryStore.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDateTime>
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

    // From now on Build() writes an Access file and the MDB Tools driver alone is installed.
    void UseMdbTools()
    {
        const QString library = MdbToolsDriverLibrary();
        if (library.isEmpty())
            throw std::runtime_error("odbc-mdbtools is not installed");
        RegisterDrivers({QStringLiteral("MDBTools=") + library});
        m_mdbTools = true;
    }

    // (Re)builds the database from the schema and the given statements; false with the tool's
    // message when sqlite3 refused them.
    bool Build(const QString& statements, QString* error = nullptr) const
    {
        if (!m_mdbTools)
            return BuildSqlite(DatabasePath(), statements, error);
        const QString source = m_folder + QStringLiteral("/source.sqlite");
        if (!BuildSqlite(source, statements, error))
            return false;
        jet_fixture::Writer writer;
        for (const QString& name : {QStringLiteral("Congregations"), QStringLiteral("Congregation Speakers"),
                                    QStringLiteral("Speaker Availability"), QStringLiteral("Congregation Speaker Talks"),
                                    QStringLiteral("Brothers"), QStringLiteral("Home Talks"), QStringLiteral("Away Talks"),
                                    QStringLiteral("Public Talk Titles")}) {
            jet_fixture::Table table;
            if (!ReadSqliteTable(source, name, table, error))
                return false;
            writer.Add(table);
        }
        writer.Write(DatabasePath());
        QFile::remove(source);
        return true;
    }

private:
    QByteArray Sqlite(const QString& path, const QString& sql, QString* error) const
    {
        QProcess tool;
        tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-json"), path, sql});
        if (!tool.waitForStarted(10000) || !tool.waitForFinished(60000) || tool.exitCode() != 0) {
            if (error)
                *error = QString::fromUtf8(tool.readAllStandardError());
            return QByteArray();
        }
        return tool.readAllStandardOutput();
    }

    // A table of the SQLite file with Access's column types: the dates as date/time columns,
    // the brothers' duties as yes/no columns, the other whole numbers as long integers.
    bool ReadSqliteTable(const QString& path, const QString& name, jet_fixture::Table& table, QString* error) const
    {
        using jet_fixture::Type;
        static const QStringList dates = {QStringLiteral("Last Invited"), QStringLiteral("Time"), QStringLiteral("date"),
                                          QStringLiteral("Last Given"), QStringLiteral("Talk Date")};
        table.name = name;
        const QJsonArray info = QJsonDocument::fromJson(Sqlite(path, QStringLiteral("PRAGMA table_info([%1])").arg(name), error)).array();
        if (info.isEmpty())
            return false;
        for (const QJsonValue& c : info) {
            const QString column = c.toObject().value(QStringLiteral("name")).toString();
            const bool integer = c.toObject().value(QStringLiteral("type")).toString() == QStringLiteral("INTEGER");
            Type type = Type::Text;
            if (dates.contains(column))
                type = Type::Date;
            else if (integer && name == QStringLiteral("Brothers"))
                type = Type::Bool;
            else if (integer)
                type = Type::Long;
            table.columns.push_back({column, type});
        }
        const QByteArray rows = Sqlite(path, QStringLiteral("SELECT * FROM [%1]").arg(name), error);
        for (const QJsonValue& r : QJsonDocument::fromJson(rows).array()) {
            const QJsonObject o = r.toObject();
            std::vector<jet_fixture::Value> row;
            for (const jet_fixture::Column& c : table.columns) {
                const QJsonValue v = o.value(c.name);
                if (v.isNull() || v.isUndefined()) {
                    row.emplace_back(std::monostate{});
                } else if (c.type == Type::Date) {
                    QDateTime when = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    const QTime time = QTime::fromString(v.toString(), QStringLiteral("HH:mm"));
                    if (!when.isValid() && time.isValid())
                        when = QDateTime(QDate(1899, 12, 30), time); // a time of day alone
                    if (when.isValid())
                        row.emplace_back(jet_fixture::DateTime{when.date(), when.time().hour(), when.time().minute()});
                    else
                        row.emplace_back(std::monostate{}); // Access keeps no text in a date column
                } else if (c.type == Type::Bool) {
                    row.emplace_back(v.toInteger() != 0);
                } else if (c.type == Type::Long) {
                    row.emplace_back(static_cast<qint64>(v.toInteger()));
                } else {
                    row.emplace_back(v.isString() ? v.toString() : QString::number(v.toInteger()));
                }
            }
            table.rows.push_back(row);
        }
        return true;
    }

    bool BuildSqlite(const QString& path, const QString& statements, QString* error) const
    {
        QFile::remove(path);
        QFile schema(QStringLiteral(HALVORN_FIXTURES_DIR "/orvastel/schema.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            return false;
        QProcess tool;
        tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), path});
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

    QString m_folder;
    bool m_mdbTools = false;
};
