/*
 * Exercises saves that write to a temporary file and replace the target only on commit, through
 * the one-call writers and through CAtomicFile beneath a CArchive. The fixture supplies a target
 * holding "old contents" in a temporary folder, and the outcome is judged by the target's bytes
 * and the folder's listing. ScopedAtomicWriteFaults makes writes, syncs or renames fail for the
 * length of a scope. The last test covers clearing what interrupted saves left behind.
 */
#include "platform/afx/AtomicFile.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Exceptions.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <stdexcept>

#include <sys/stat.h>

namespace {

class AtomicFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_target = CString(m_dir.filePath(QStringLiteral("Schedule.MWB")));
        QFile file(m_target.ToQString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old contents");
    }
    QByteArray Contents() const
    {
        QFile file(m_target.ToQString());
        // The marker keeps a target that is gone or unreadable from passing as an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Everything in the folder, hidden files included: a leftover temporary file shows here.
    QStringList Entries() const
    {
        // The temporary names begin with a dot, so a listing without QDir::Hidden would miss them.
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // GoogleTest builds a new fixture for each test, so no test sees another's files; the folder
    // is deleted along with this member.
    QTemporaryDir m_dir;
    CString m_target;
};

TEST_F(AtomicFileTest, ReplacesTheFileAndLeavesNothingBehind)
{
    CFileException error;
    EXPECT_TRUE(WriteFileAtomically(m_target, QByteArray("new contents"), &error));
    EXPECT_EQ(Contents(), QByteArray("new contents"));
    EXPECT_EQ(Entries(), QStringList({"Schedule.MWB"}));

    const CString fresh(m_dir.filePath(QStringLiteral("fresh.xml")));
    // This target does not exist beforehand, and empty data must still create it.
    WriteFileAtomicallyOrThrow(fresh, QByteArray());
    EXPECT_TRUE(QFile::exists(fresh.ToQString()));
    EXPECT_EQ(QFile(fresh.ToQString()).size(), 0);
}

TEST_F(AtomicFileTest, ArchivesWriteThroughIt)
{
    CAtomicFile file;
    ASSERT_TRUE(file.Open(m_target, CFile::modeCreate | CFile::modeWrite));
    EXPECT_TRUE(file.GetFilePath() == m_target);
    const QString temp = file.GetTempFilePath().ToQString();
    EXPECT_TRUE(QFile::exists(temp));
    // The temporary file has to share the target's folder, because a rename can replace a file in
    // one step only within one file system.
    EXPECT_EQ(QFileInfo(temp).absolutePath(), m_dir.path());
    CArchive ar(&file, CArchive::store);
    ar << DWORD(100) << CString(u"x");
    // The order matters: closing the archive flushes its buffer into the temporary file, and
    // closing the file afterwards commits it.
    ar.Close();
    // Nothing is visible before the commit.
    EXPECT_EQ(Contents(), QByteArray("old contents"));
    file.Close();
    EXPECT_EQ(Contents().toHex(' '), QByteArray::fromHex("64000000 FFFEFF01 7800").toHex(' '));
    EXPECT_FALSE(QFile::exists(temp));
}

struct AtomicFaultCase
{
    const char* name;
    AtomicWriteFaults faults;
    int cause;
    int osError;
};

TEST_F(AtomicFileTest, AFailedSaveKeepsTheOldFile)
{
    // The fault values are the number of bytes accepted before the disk is full (-1 for no limit),
    // whether the sync fails and whether the rename fails. Of the 100 bytes saved below, 10 stops
    // the write part way and 0 stops it at once.
    const AtomicFaultCase cases[] = {
        {"disk full half way", {10, false, false}, CFileException::diskFull, ENOSPC},
        {"disk full at once", {0, false, false}, CFileException::diskFull, ENOSPC},
        {"sync fails", {-1, true, false}, CFileException::hardIO, EIO},
        {"rename fails", {-1, false, true}, CFileException::accessDenied, EACCES},
    };
    for (const AtomicFaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedAtomicWriteFaults faults(c.faults);
        CFileException error;
        EXPECT_FALSE(WriteFileAtomically(m_target, QByteArray(100, 'n'), &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_lOsError, c.osError);
        // The error names the file the caller asked for, not the temporary one.
        EXPECT_EQ(error.m_strFileName, m_target.ToQString());
        EXPECT_EQ(Contents(), QByteArray("old contents"));
        EXPECT_EQ(Entries(), QStringList({"Schedule.MWB"}));
    }
    // Without the faults the same save goes through.
    EXPECT_TRUE(WriteFileAtomically(m_target, QByteArray("n")));
    EXPECT_EQ(Contents(), QByteArray("n"));
}

// A working file skips the sync (a failing sync does not touch it) but is still replaced whole:
// a failed write or rename leaves the old file and no temporary file.
TEST_F(AtomicFileTest, AWorkingFileIsNotSyncedButStillReplacedWhole)
{
    {
        ScopedAtomicWriteFaults faults({-1, true, false});
        EXPECT_TRUE(WriteWorkingFileAtomically(m_target, QByteArray("page")));
        EXPECT_EQ(Contents(), QByteArray("page"));
        // The same fault stops an ordinary save, which proves it was active when the working file
        // went through.
        EXPECT_FALSE(WriteFileAtomically(m_target, QByteArray("user data")));
        EXPECT_EQ(Contents(), QByteArray("page"));
    }
    // A limit of 2 bytes cuts the 12-byte text short; the other case writes everything and fails
    // at the rename.
    for (const AtomicWriteFaults& f : {AtomicWriteFaults{2, false, false}, AtomicWriteFaults{-1, false, true}}) {
        ScopedAtomicWriteFaults faults(f);
        CFileException error;
        EXPECT_FALSE(WriteWorkingFileAtomically(m_target, QByteArray("another page"), &error));
        EXPECT_NE(error.m_lOsError, 0);
        EXPECT_EQ(Contents(), QByteArray("page"));
        EXPECT_EQ(Entries(), QStringList({"Schedule.MWB"}));
    }
}

TEST_F(AtomicFileTest, CloseAfterAFailedWriteDoesNotCommit)
{
    CAtomicFile file(m_target);
    {
        // The limit lets only 4 of the 8 bytes through. The faults end with this block, so Close
        // below runs without them and must refuse because the file remembers the failed write.
        ScopedAtomicWriteFaults faults(AtomicWriteFaults{4, false, false});
        EXPECT_THROW(file.Write("12345678", 8), CFileException);
    }
    try {
        file.Close();
        FAIL() << "committed a half-written file";
    } catch (const CFileException& e) {
        // Close reports the cause of the original write failure.
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
    EXPECT_EQ(Contents(), QByteArray("old contents"));
    EXPECT_EQ(Entries(), QStringList({"Schedule.MWB"}));
}

TEST_F(AtomicFileTest, AnExceptionHalfWayThroughASaveKeepsTheOldFile)
{
    try {
        CAtomicFile file(m_target);
        CArchive ar(&file, CArchive::store);
        // 5000 characters exceed MFC's default archive buffer of 4096 bytes, so the exception
        // comes with more data pending than such a buffer holds. Unwinding destroys the archive
        // first and then the file, and neither destructor may commit.
        ar << CString(QString(5000, u'x'));
        throw std::runtime_error("narrowing_error");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Contents(), QByteArray("old contents"));
    EXPECT_EQ(Entries(), QStringList({"Schedule.MWB"}));

    {
        CAtomicFile file(m_target);
        file.Write("abandoned", 9);
        file.Abort();
    }
    EXPECT_EQ(Contents(), QByteArray("old contents"));
    EXPECT_EQ(Entries(), QStringList({"Schedule.MWB"}));
}

TEST_F(AtomicFileTest, KeepsPermissionsAndFollowsLinks)
{
    // 0640 differs from the usual modes for new files, so a replacement that did not take over the
    // target's mode would show.
    ASSERT_EQ(::chmod(QFile::encodeName(m_target.ToQString()).constData(), 0640), 0);
    const CString link(m_dir.filePath(QStringLiteral("link.MWB")));
    ASSERT_TRUE(QFile::link(m_target.ToQString(), link.ToQString()));

    // A rename onto the link's own path would replace the link with a regular file; the save has
    // to resolve it and replace the file it points to.
    ASSERT_TRUE(WriteFileAtomically(link, QByteArray("through the link")));
    EXPECT_TRUE(QFileInfo(link.ToQString()).isSymLink());
    EXPECT_EQ(Contents(), QByteArray("through the link"));
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(m_target.ToQString()).constData(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(AtomicFileTest, RefusesReadOnlyTargetsAndMissingFolders)
{
    // On POSIX systems a rename needs write permission on the folder, not on the file it replaces,
    // so a read-only target is protected only if the save checks for it.
    ASSERT_EQ(::chmod(QFile::encodeName(m_target.ToQString()).constData(), 0444), 0);
    CFileException error;
    EXPECT_FALSE(WriteFileAtomically(m_target, QByteArray("new"), &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_EQ(Contents(), QByteArray("old contents"));
    ::chmod(QFile::encodeName(m_target.ToQString()).constData(), 0644);

    EXPECT_FALSE(WriteFileAtomically(CString(m_dir.filePath(QStringLiteral("no/folder/x.xml"))), "x", &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    // Here the target is an existing folder, which is reported as denied access, while the missing
    // parent folder above counts as not found.
    EXPECT_FALSE(WriteFileAtomically(CString(m_dir.path()), "x", &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_THROW(WriteFileAtomicallyOrThrow(CString(), "x"), CFileException);
    EXPECT_EQ(Entries(), QStringList({"Schedule.MWB"}));
}

}  // namespace

// A killed save leaves its temporary file; the next save into that folder, wherever the folder is,
// clears such files once nothing can still be writing them, and nothing else.
TEST_F(AtomicFileTest, TheFirstSaveIntoAFolderRemovesWhatKilledSavesLeft)
{
    // SetUp puts its file in the parent folder, so this subfolder has seen no save yet.
    const QString folder = m_dir.path() + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto make = [&folder](const char* name, qint64 ageSeconds) {
        QFile file(folder + u'/' + QString::fromLatin1(name));
        file.open(QIODevice::WriteOnly);
        file.write("partial");
        // Flushing has to come before the time is set: data still buffered would be written on
        // close and move the modification time back to now.
        file.flush();
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    };
    make(".Rota.tmbl.0a1b2c.tmp", 3600);    // a killed save: removed
    make(".Other.xml.ffffff.tmp", 120);     // another document's, just as dead: removed
    make(".Rota.tmbl.0a1b2d.tmp", 0);       // a save that may be running now: kept
    make(".notes.tmp", 3600);               // not ours: kept
    make("Rota.tmbl.0a1b2c.tmp", 3600);     // not hidden, so not ours: kept
    // Removal takes both the hidden name pattern and enough age: files 120 and 3600 seconds old
    // go, the fresh one stays. The document being saved need not be the one the leftover belongs
    // to.
    ASSERT_TRUE(WriteFileAtomically(CString(folder + QStringLiteral("/Rota.tmbl")), "saved"));
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // The sort goes by character code, so the dot precedes letters and "R" precedes "n", as in the
    // expected list.
    left.sort();
    EXPECT_EQ(left, (QStringList{".Rota.tmbl.0a1b2d.tmp", ".notes.tmp", "Rota.tmbl", "Rota.tmbl.0a1b2c.tmp"}));
}
