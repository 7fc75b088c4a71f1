#include "services/FileDialogFolders.h"

#include "ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

class FileDialogFoldersTest : public ::testing::Test
{
protected:
    FileDialogFoldersTest()
    {
        m_documents = m_env.Root() + QStringLiteral("/Documents here");
        m_folder = m_env.Root() + QStringLiteral("/Chosen");
        QDir().mkpath(m_documents);
        QDir().mkpath(m_folder);
        WriteDocumentsFolder(m_documents);
    }

    void WriteDocumentsFolder(const QString& folder)
    {
        QFile dirs(m_env.Root() + QStringLiteral("/config/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(folder) + "\"\n");
    }

    ServicesTestEnvironment m_env;
    QString m_documents;
    QString m_folder;
};

TEST_F(FileDialogFoldersTest, KindIsTheExtensionInUpperCase)
{
    EXPECT_EQ(FileDialogKind(u".mwb"), CString(u"MWB"));
    EXPECT_EQ(FileDialogKind(u"PDF"), CString(u"PDF"));
    EXPECT_EQ(FileDialogKind(u""), CString(u"Other"));
}

TEST_F(FileDialogFoldersTest, StartFolderFollowsTheGivenPathTheRememberedFolderAndTheDocuments)
{
    const QString elsewhere = m_env.Root() + QStringLiteral("/Elsewhere");
    QDir().mkpath(elsewhere);
    // Nothing remembered: the documents folder, also for a bare or relative name (never the
    // working folder it would mean).
    for (const char16_t* given : {u"", u"June.pdf", u"sub/June.pdf"}) {
        const FileDialogStart start = GetFileDialogStart(u"PDF", given);
        EXPECT_EQ(start.folder, m_documents) << QString::fromUtf16(given).toStdString();
    }
    EXPECT_EQ(GetFileDialogStart(u"PDF", u"June.pdf").fileName, QStringLiteral("June.pdf"));

    RememberFileDialogFolder(u"PDF", m_folder + QStringLiteral("/May.pdf"));
    EXPECT_EQ(GetFileDialogStart(u"PDF", u"June.pdf").folder, m_folder);
    EXPECT_EQ(GetFileDialogStart(u"MWB", u"").folder, m_documents) << "another kind";
    // A document's own folder wins (backslashes as stored paths may have them).
    const FileDialogStart own = GetFileDialogStart(u"PDF", CString(QString(elsewhere + QStringLiteral("/June.pdf")).replace(u'/', u'\\')));
    EXPECT_EQ(own.folder, elsewhere);
    EXPECT_EQ(own.fileName, QStringLiteral("June.pdf"));
    // A path in a folder that is gone keeps its name only.
    EXPECT_EQ(GetFileDialogStart(u"PDF", CString(elsewhere + QStringLiteral("/gone/June.pdf"))).folder, m_folder);

    // The remembered folder removed: the documents folder again; no documents folder: home.
    ASSERT_TRUE(QDir(m_folder).removeRecursively());
    EXPECT_EQ(GetFileDialogStart(u"PDF", u"").folder, m_documents);
    WriteDocumentsFolder(m_env.Root() + QStringLiteral("/none"));
    EXPECT_EQ(GetFileDialogStart(u"PDF", u"").folder, QDir::homePath());
}

}  // namespace
