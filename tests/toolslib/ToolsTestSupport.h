#pragma once
// Shared pieces of the tools-library tests: a library on a private folder, fixture reading, and
// byte files from hand-written hex.
#include "support/HexFixture.h"
#include "support/TestDates.h"

#include "toolslib/ToolsLibrary.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace ToolsTest {

using test_support::Day;

inline QString FixturePath(const QString& relative)
{
    return QStringLiteral(HALVORN_FIXTURES_DIR "/") + relative;
}

inline QByteArray ReadAll(const QString& path)
{
    return test_support::ReadFileBytes(path);
}

inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Hex pairs separated by white space; "#" starts a comment up to the line end.
inline QByteArray FromHexFixture(const QString& path)
{
    return test_support::ParseHexText(test_support::ReadFileBytes(path));
}

// A library whose files live in a private folder.
class LibraryFolder
{
public:
    LibraryFolder()
    {
        m_library = std::make_unique<ToolsLib::CToolsLibrary>();
        m_library->SetLogFile(CString(File(QStringLiteral("ToolsLibrary.log"))));
        m_library->SetKeyFilePath(CString(File(QStringLiteral("HLVN_UserKey.bin"))));
    }
    QString File(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }
    CString PublisherPath() const { return CString(File(QStringLiteral("HLVN_PublisherDatabase.XML"))); }
    CString CongregationPath() const { return CString(File(QStringLiteral("HLVN_CongregationDatabase.XML"))); }
    ToolsLib::CToolsLibrary& Library() { return *m_library; }
    // A fresh library on the same folder, as after a restart.
    ToolsLib::CToolsLibrary& Reopen()
    {
        m_library = std::make_unique<ToolsLib::CToolsLibrary>();
        m_library->SetLogFile(CString(File(QStringLiteral("ToolsLibrary.log"))));
        m_library->SetKeyFilePath(CString(File(QStringLiteral("HLVN_UserKey.bin"))));
        return *m_library;
    }
    QByteArray Log() const { return ToolsTest::ReadAll(File(QStringLiteral("ToolsLibrary.log"))); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ToolsLib::CToolsLibrary> m_library;
};

} // namespace ToolsTest
