/*
 * Exercises CFile against real files in a temporary folder and CMemFile against its own byte
 * buffer. The fixture gives each test a fresh folder and uses QFile to write starting contents and
 * read results back, so the class under test does not check itself. The tests cover failing opens
 * and their exception data, position and length, truncation, names, status changes, renaming and
 * removal. Open reports a failure by its return value and the passed exception object, while the
 * opening constructor throws.
 */
#include "platform/afx/File.h"

#include "platform/afx/Exceptions.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

class CFileTest : public ::testing::Test
{
protected:
    CString PathOf(const char* name) const { return CString(m_dir.filePath(QString::fromUtf8(name))); }
    // Gives a marker text for a file that can't be opened, so a missing file isn't mistaken for an
    // empty one, which reads as an empty array.
    QByteArray Contents(const CString& path) const
    {
        QFile file(path.ToQString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // ASSERT_TRUE leaves only this function, and only because it returns void; the calling test
    // goes on after a failure here.
    void Put(const CString& path, const QByteArray& bytes) const
    {
        QFile file(path.ToQString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

TEST_F(CFileTest, OpenFailuresFillTheExceptionWithTheSystemError)
{
    CFile file;
    CFileException error;
    const CString missing = PathOf("missing.bin");
    EXPECT_FALSE(file.Open(missing, CFile::modeRead | CFile::shareDenyWrite, &error));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, ENOENT);
    EXPECT_EQ(error.m_strFileName, missing.ToQString());
    EXPECT_TRUE(error.ErrorText().contains(missing.ToQString()));
    EXPECT_TRUE(error.ErrorText().contains(QString::fromLocal8Bit(std::strerror(ENOENT))));

    // modeCreate makes the file but not the folders above it, so a missing folder counts as
    // fileNotFound too.
    EXPECT_FALSE(file.Open(PathOf("no/such/folder/x.bin"), CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(file.Open(CString(m_dir.path()), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_FALSE(file.Open(CString(), CFile::modeRead, &error));

    try {
        CFile thrown(missing, CFile::modeRead);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

TEST_F(CFileTest, ReadWriteSeekAndLength)
{
    const CString path = PathOf("data.bin");
    CFile file(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetLength(), 11u);
    EXPECT_EQ(file.GetPosition(), 11u);
    // Counted from the end, 11 - 5 gives position 6, where "world" begins.
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    char buffer[16] = {};
    // Asks for 16 bytes and gets the 5 that are left. The buffer was zeroed, so the text is
    // terminated as EXPECT_STREQ needs.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    // Cuts "hello world" to "hello" while the position lies beyond the new end, so the test
    // rewinds before it reads again.
    file.SetLength(5);
    file.SeekToBegin();
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(file.SeekToEnd(), 5u);
    EXPECT_THROW(file.Seek(-10, CFile::begin), CFileException);
    file.Flush();
    file.Close();
    // Closing twice must do no harm. Read and Write on the closed file throw instead of failing
    // quietly.
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(Contents(path), QByteArray("hello"));
    EXPECT_THROW(file.Read(buffer, 1), CFileException);
    EXPECT_THROW(file.Write("x", 1), CFileException);
}

TEST_F(CFileTest, CreateTruncatesUnlessNoTruncate)
{
    const CString path = PathOf("keep.bin");
    Put(path, "abcdef");
    {
        // The two bytes written at the start replace "ab" and leave "cdef", because modeNoTruncate
        // keeps the old contents.
        CFile file(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        file.Write("XY", 2);
    }
    EXPECT_EQ(Contents(path), QByteArray("XYcdef"));
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
    }
    EXPECT_EQ(Contents(path), QByteArray());
}

TEST_F(CFileTest, NamesOfTheFile)
{
    const CString path = PathOf("Report.Week.xml");
    Put(path, "x");
    QDir::setCurrent(m_dir.path());
    // Opened by a relative name, yet GetFilePath must give the full path. The title drops only the
    // last extension, so "Report.Week.xml" becomes "Report.Week".
    CFile file(CString(u"./Report.Week.xml"), CFile::modeRead);
    EXPECT_TRUE(file.GetFilePath() == path);
    EXPECT_TRUE(file.GetFileName() == CString(u"Report.Week.xml"));
    EXPECT_TRUE(file.GetFileTitle() == CString(u"Report.Week"));
    // The working directory belongs to the whole process. Moving to the root keeps it from
    // pointing into the temporary folder, which goes away with the fixture.
    QDir::setCurrent(QDir::rootPath());
}

TEST_F(CFileTest, AReadOnlyFileRefusesWritingAndShowsInItsStatus)
{
    const CString path = PathOf("locked.txt");
    Put(path, "old");
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path, status));
    EXPECT_EQ(status.m_attribute & CFile::readOnly, 0);
    status.m_attribute |= CFile::readOnly;
    status.m_mtime = COleDateTime();
    CFile::SetStatus(path, status);

    ASSERT_TRUE(CFile::GetStatus(path, status));
    EXPECT_NE(status.m_attribute & CFile::readOnly, 0);
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(path, CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_TRUE(file.Open(path, CFile::modeRead, &error));
    file.Close();

    // Clearing the attribute and setting the time together, as the template installer does.
    status.m_attribute &= static_cast<BYTE>(~CFile::readOnly);
    status.m_mtime = COleDateTime(2020, 5, 17, 8, 30, 0);
    CFile::SetStatus(path, status);
    ASSERT_TRUE(CFile::GetStatus(path, status));
    EXPECT_EQ(status.m_attribute & CFile::readOnly, 0);
    EXPECT_TRUE(status.m_mtime == COleDateTime(2020, 5, 17, 8, 30, 0));
    EXPECT_TRUE(file.Open(path, CFile::modeWrite, &error));
}

TEST_F(CFileTest, StatusOfFilesAndFolders)
{
    const CString path = PathOf("sized.bin");
    Put(path, QByteArray(1234, 'x'));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path, status));
    EXPECT_EQ(status.m_size, 1234u);
    EXPECT_TRUE(status.m_szFullName == path);
    EXPECT_EQ(status.m_mtime.GetStatus(), COleDateTime::valid);
    // Five minutes of slack allow for slow runs and coarse file times; the absolute value also
    // accepts a stamp slightly ahead of the clock.
    const double age = (COleDateTime(QDateTime::currentDateTime()) - status.m_mtime).GetTotalMinutes();
    EXPECT_LT(std::abs(age), 5.0);

    CFile file(path, CFile::modeRead);
    CFileStatus fromFile;
    ASSERT_TRUE(file.GetStatus(fromFile));
    EXPECT_EQ(fromFile.m_size, 1234u);

    ASSERT_TRUE(CFile::GetStatus(CString(m_dir.path()), status));
    EXPECT_NE(status.m_attribute & CFile::directory, 0);
    EXPECT_FALSE(CFile::GetStatus(PathOf("missing"), status));
    EXPECT_THROW(CFile::SetStatus(PathOf("missing"), status), CFileException);
}

TEST_F(CFileTest, RenameAndRemove)
{
    const CString from = PathOf("a.txt");
    const CString to = PathOf("b.txt");
    Put(from, "a");
    CFile::Rename(from, to);
    EXPECT_EQ(Contents(to), QByteArray("a"));
    CFile::Remove(to);
    EXPECT_FALSE(QFile::exists(to.ToQString()));
    try {
        CFile::Remove(to);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

TEST(CMemFileTest, GrowsReadsAndSeeks)
{
    CMemFile file;
    EXPECT_TRUE(file.IsOpen());
    file.Write("abc", 3);
    // Moves from 3 to 5, past the end. The write then makes the length 6, and the gap at 3 and 4
    // reads as zeros.
    file.Seek(2, CFile::current);
    file.Write("z", 1);
    // The explicit length 6 is needed because a plain literal would stop at the first zero byte.
    EXPECT_EQ(file.Data(), QByteArray("abc\0\0z", 6));
    file.SeekToBegin();
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 2), 2u);
    EXPECT_EQ(file.GetPosition(), 2u);
    // Seeking past the end is allowed and reading there gives nothing, while a position below zero
    // throws.
    file.Seek(100, CFile::begin);
    EXPECT_EQ(file.Read(buffer, 2), 0u);
    EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);
    file.SetLength(2);
    EXPECT_EQ(file.GetLength(), 2u);
    EXPECT_THROW(file.Open(CString(u"x"), CFile::modeRead), CNotSupportedException);

    CMemFile source(QByteArray("xyz"));
    EXPECT_EQ(source.Read(buffer, 8), 3u);
    // Detach hands over the bytes and leaves the file empty, hence the length 0 afterwards.
    EXPECT_EQ(source.Detach(), QByteArray("xyz"));
    EXPECT_EQ(source.GetLength(), 0u);
}

}  // namespace
