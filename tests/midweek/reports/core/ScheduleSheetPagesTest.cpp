// The printed schedule's sheets on one fixed report document give the pages kept beside it, byte
// for byte: the sheets get tuned for speed, and what a congregation prints must not move with it.
// The document has a week of each class count, a page break, a duplicate name, labels left out
// (their English defaults show) or empty, and names to highlight for the personal copy.
#include "toolslib/ToolsLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace schedule_sheet_pages_test {

QByteArray ReadPagesFixture(const QString& name)
{
    QFile file(QStringLiteral(HALVORN_SOURCE_DIR "/tests/fixtures/midweek-reports/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where two pages part, with a little of each around it.
std::string FirstDifference(const QByteArray& page, const QByteArray& kept)
{
    const auto at = static_cast<qsizetype>(
        std::mismatch(page.begin(), page.begin() + std::min(page.size(), kept.size()), kept.begin()).first -
        page.begin());
    const qsizetype from = std::max<qsizetype>(0, at - 40);
    return "at byte " + std::to_string(at) + "\n  page: " + page.mid(from, 100).toStdString() +
           "\n  kept: " + kept.mid(from, 100).toStdString();
}

TEST(ScheduleSheetPages, TheS140SheetsGiveTheKeptPages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir styles(QStringLiteral(HALVORN_SOURCE_DIR "/resources/styles"));
    for (const QString& name : styles.entryList({QStringLiteral("*.xsl")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(styles.filePath(name), dir.filePath(name))) << name.toStdString();
    const QString xml = dir.filePath(QStringLiteral("MWE0001.XML"));
    {
        QFile file(xml);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ReadPagesFixture(QStringLiteral("workbook-s140-pages.xml")));
    }
    ToolsLib::CToolsLibrary library;
    library.SetLogFile(CString(dir.filePath(QStringLiteral("tools.log"))));

    const QByteArray page = ReadPagesFixture(QStringLiteral("workbook-s140-pages.html"));
    ASSERT_FALSE(page.isEmpty());
    // The looks that import the plain sheet differ from its page only in the CSS file they link.
    const auto linking = [&page](const char* css) {
        return QByteArray(page).replace("href=\"Workbook-S-140.css\"", QByteArray("href=\"") + css + "\"");
    };
    const struct
    {
        const char* sheet;
        QByteArray kept;
    } cases[] = {
        {"Workbook-S-140.xsl", page},
        {"Workbook-S-140-Full.xsl", page},
        {"Workbook-S-140-Legacy.xsl", linking("Workbook-S-140-Legacy.css")},
        {"Workbook-S-140-CLM Explorer.xsl", linking("Workbook-S-140-CLM%20Explorer.css")},
        {"Workbook-S-140-Personal.xsl", ReadPagesFixture(QStringLiteral("workbook-s140-pages-personal.html"))},
        {"Workbook-S-140-Weekend Meeting.xsl", ReadPagesFixture(QStringLiteral("workbook-s140-pages-weekend.html"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        ASSERT_FALSE(c.kept.isEmpty());
        QByteArray result;
        bool ok = false;
        ASSERT_EQ(library.TransformXmlToPage(CString(xml), CString(dir.filePath(QString::fromUtf8(c.sheet))), result,
                                             &ok),
                  S_OK);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(result == c.kept) << FirstDifference(result, c.kept);
    }
    QFile log(dir.filePath(QStringLiteral("tools.log")));
    EXPECT_FALSE(log.open(QIODevice::ReadOnly) && !log.readAll().trimmed().isEmpty()) << "the transformations logged";
}

} // namespace schedule_sheet_pages_test
