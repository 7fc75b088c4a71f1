// The preview pane with its browser: the schedule and the worksheet of four weeks written as PDF in
// A4 and Letter, every character of five scripts and a long name in the text of the pages, no blank
// page; and the look of the pane and the report dialogs, light and dark.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "platform/afx/MessageBox.h"
#include "preview/EdgeWebBrowser.h"
#include "preview/core/PdfSettings.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/UiTestSupport.h"
#include "preview/PdfTestSupport.h"
#include "support/ShippedStyleSheets.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

#include <memory>

namespace midweek_preview_pdf_test {

using namespace pdf_test;

// Week texts in the scripts a congregation may print, and a name of 40 characters.
const QString kLongName = QStringLiteral("Bartholomew Alexander Montgomery-Fairfax");
const QString kTexts[] = {
    QStringLiteral("Treasures of wisdom"),
    QStringLiteral("كنوز من كلمة الله"),
    QStringLiteral("אוצרות מדבר אלוהים"),
    QStringLiteral("上帝话语的宝藏"),
    QStringLiteral("神の言葉の宝"),
};
// What the pages must show: the themes of the parts the schedule prints, and the names.
const QString kShown[] = {
    QStringLiteral("Treasures of wisdom"), QStringLiteral("كنوز من كلمة الله"), QStringLiteral("上帝话语的宝藏"),
    QStringLiteral("أحمد بن علي"),         QStringLiteral("דוד כהן"),           QStringLiteral("山田太郎"),
};

std::unique_ptr<CChristianLifeMinistryEntry> MakeWeek(int index)
{
    auto week = std::make_unique<CChristianLifeMinistryEntry>(true);
    COleDateTime monday = COleDateTime(2025, 3, 3, 0, 0, 0) + COleDateTimeSpan(7 * index, 0, 0, 0);
    COleDateTime midweek(1899, 12, 30, 19, 0, 0);
    COleDateTime weekend(1899, 12, 30, 10, 0, 0);
    week->InitialiseWeek(monday, midweek, weekend, true);
    week->Names.SetAt(0, CString(kLongName));
    for (int t = 0; t < 5; ++t)
        week->Themes.SetAt(t, CString(kTexts[t]));
    week->Names.SetAt(1, CString(QStringLiteral("أحمد بن علي")));
    week->Names.SetAt(2, CString(QStringLiteral("דוד כהן")));
    week->Names.SetAt(8, CString(QStringLiteral("山田太郎")));
    return week;
}

class MidweekPreviewPdfTest : public ::testing::Test
{
protected:
    MidweekPreviewPdfTest()
    {
        m_env.App().m_pToolsLibrary = std::make_shared<ToolsLib::CToolsLibrary>();
        test_support::CopyShippedStyleSheets(GetAppDataFolder().ToQString());
        m_previous = AfxSetMessageBoxHandler([](const QString& text, UINT type, UINT) {
            ADD_FAILURE() << text.toStdString();
            return AfxDefaultMessageBoxAnswer(type);
        });
        for (int i = 0; i < 4; ++i)
            m_host.weeks.push_back(MakeWeek(i));
        m_host.window = &m_window;
        m_window.resize(1000, 900);
        // A tab change asks for the weeks to include; cancelled, every week stays in.
        CMidweekPreviewPane::SetWeeksDialogRunner([](QWidget*, const CString&, std::vector<CString>&, std::vector<int>&,
                                                     std::vector<bool>&, int&, int) { return INT_PTR(IDCANCEL); });
    }
    ~MidweekPreviewPdfTest() override
    {
        CMidweekPreviewPane::SetWeeksDialogRunner(nullptr);
        AfxSetMessageBoxHandler(m_previous);
    }

    CMidweekPreviewPane& NewPane()
    {
        m_pane = std::make_unique<CMidweekPreviewPane>(m_host, true);
        m_pane->CreateAsChild(&m_window);
        m_pane->setGeometry(0, 0, 1000, 900);
        m_window.show();
        return *m_pane;
    }

    QString WritePdf(const QString& name)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QSignalSpy finished(m_pane->GetBrowser(), &CWebBrowser::pdfFinished);
        m_pane->Export(1, CString(path));
        if (!finished.wait(30000) || !finished.first().at(1).toBool())
            return QString();
        return path;
    }

    ServicesTestEnvironment m_env;
    CScopedXmlBoolSerialization m_digits{"1", "0"};
    QTemporaryDir m_dir;
    QWidget m_window;
    Host m_host;
    std::unique_ptr<CMidweekPreviewPane> m_pane;
    MessageBoxHandler m_previous;
};

TEST_F(MidweekPreviewPdfTest, FourWeeksInA4AndLetterKeepEveryCharacter)
{
    NewPane();
    const QString keep = qEnvironmentVariable("HALVORN_PDF_DIR");
    struct Case
    {
        int tab;
        int paper;
        const char* name;
    };
    const Case cases[] = {{1, 0, "schedule-a4.pdf"}, {1, 1, "schedule-letter.pdf"},
                          {2, 0, "worksheet-a4.pdf"}, {2, 1, "worksheet-letter.pdf"}};
    for (const Case& c : cases) {
        PdfSettings settings;
        settings.paperSize = c.paper;
        settings.marginTop = settings.marginBottom = settings.marginLeft = settings.marginRight = 10;
        ASSERT_TRUE(settings.Save());
        ASSERT_TRUE(ShowPreviewTab(*m_pane, c.tab)) << c.name;
        const QString pdf = WritePdf(QString::fromLatin1(c.name));
        ASSERT_FALSE(pdf.isEmpty()) << c.name;

        const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
        EXPECT_TRUE(info.contains(c.paper == 0 ? QStringLiteral("(A4)") : QStringLiteral("(letter)"))) << info.toStdString();
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        ASSERT_TRUE(pages.hasMatch());
        const int count = pages.captured(1).toInt();
        // The schedule puts two weeks on a page, the worksheet one week on each.
        EXPECT_EQ(count, c.tab == 1 ? 2 : 4) << c.name;
        // One run for the whole file: pdftotext ends every page with a form feed.
        const QString whole = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        const QStringList pageTexts = whole.split(u'\f');
        for (int page = 1; page <= count; ++page)
            EXPECT_FALSE(page > pageTexts.size() || Folded(pageTexts.at(page - 1)).isEmpty()) << c.name << " page " << page << " is blank";
        const QString all = Folded(whole);
        EXPECT_TRUE(Contains(all, kLongName)) << c.name << ": the long name is clipped";
        for (const QString& text : kShown)
            EXPECT_TRUE(Contains(all, text)) << c.name << ": " << text.toStdString();
        if (!keep.isEmpty()) {
            QFile::remove(keep + QLatin1Char('/') + QString::fromLatin1(c.name));
            QFile::copy(pdf, keep + QLatin1Char('/') + QString::fromLatin1(c.name));
            RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                                             keep + QLatin1Char('/') + QString::fromLatin1(c.name).section(u'.', 0, 0)});
        }
    }
}

// Print with "Print to File (PDF)" chosen in the print dialog: the engine's own PDF with the page
// layout of the dialog, text that stays text (pdftotext finds the names) and a small file, rather
// than a picture of every page.
TEST_F(MidweekPreviewPdfTest, PrintingToAFileWritesTextNotPictures)
{
    NewPane();
    ASSERT_TRUE(ShowPreviewTab(*m_pane, 1));
    const QString path = m_dir.path() + QStringLiteral("/printed.pdf");
    CWebBrowser::SetPrintDialogRunner([&path](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        return true;
    });
    QSignalSpy finished(m_pane->GetBrowser(), &CWebBrowser::pdfFinished);
    m_pane->GetBrowser()->Print();
    const bool written = finished.wait(30000);
    CWebBrowser::SetPrintDialogRunner(nullptr);
    ASSERT_TRUE(written);
    EXPECT_TRUE(finished.first().at(1).toBool());
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QStringLiteral("(letter)"))) << info.toStdString();
    const QString text = Folded(RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    EXPECT_TRUE(Contains(text, kLongName));
    // Four weeks of text: tens of kilobytes, where pictures of the pages took megabytes.
    EXPECT_LT(QFileInfo(path).size(), 1024 * 1024);
}

// The slips of four weeks (twenty slips) at every number a page allows, in A4 and Letter: each page
// holds as many slips as its "Page" of the document, none cut by a page break, every name whole.
TEST_F(MidweekPreviewPdfTest, SlipsKeepTheirCountPerPageAndEveryName)
{
    const QString names[] = {kLongName, QStringLiteral("أحمد بن علي الحسيني"), QStringLiteral("דוד בן אברהם כהן"),
                             QStringLiteral("山田太郎"), QStringLiteral("Zoë Ångström-Øvergaard")};
    ASSERT_EQ(m_host.weeks.size(), 4u);
    for (auto& week : m_host.weeks) {
        const QString tag = QString::number(&week - &m_host.weeks.front() + 1);
        const char16_t* kinds[] = {u"Initial Call", u"Return Visit", u"Return Visit", u"Talk"};
        for (int k = 1; k <= 4; ++k) {
            week->StudentItemIncluded[k - 1] = true;
            week->StudentTalkTypes.SetAt(k, CString(kinds[k - 1]));
            // Numbers would move about in right-to-left text: only the Latin names carry the week.
            week->Students[0].SetAt(2 * k - 1, CString(k == 4 ? names[k] + QLatin1Char(' ') + tag : names[k]));
        }
        week->Students[0].SetAt(0, CString(names[0] + QLatin1Char(' ') + tag));
    }
    NewPane();
    const QString keep = qEnvironmentVariable("HALVORN_PDF_DIR");
    for (int paper : {0, 1}) {
        for (int perPage = 1; perPage <= 4; ++perPage) {
            const std::string label = (paper == 0 ? "A4, " : "Letter, ") + std::to_string(perPage) + " a page";
            m_env.App().WriteProfileInt(u"Options", u"MWB_NumAssignmentSlipPerPage", perPage - 1);
            PdfSettings settings;
            settings.paperSize = paper;
            settings.marginTop = settings.marginBottom = settings.marginLeft = settings.marginRight = 10;
            ASSERT_TRUE(settings.Save());
            ASSERT_TRUE(ShowPreviewTab(*m_pane, 3)) << label;
            const QString name = QStringLiteral("slips-%1-%2.pdf").arg(paper == 0 ? QStringLiteral("a4") : QStringLiteral("letter")).arg(perPage);
            const QString pdf = WritePdf(name);
            ASSERT_FALSE(pdf.isEmpty()) << label;

            // The students of each "Page" of the document, in order.
            tinyxml2::XMLDocument document;
            ASSERT_EQ(document.LoadFile(QFile::encodeName(m_pane->GetFiles().slipsXml.ToQString()).constData()),
                      tinyxml2::XML_SUCCESS);
            std::vector<QStringList> pages;
            for (auto* page = document.RootElement()->FirstChildElement("Page"); page; page = page->NextSiblingElement("Page")) {
                QStringList students;
                for (auto* slip = page->FirstChildElement("StudentSlip"); slip; slip = slip->NextSiblingElement("StudentSlip"))
                    students << QString::fromUtf8(slip->FirstChildElement("Student")->GetText());
                if (!students.isEmpty())
                    pages.push_back(students);
            }
            ASSERT_EQ(static_cast<int>(pages.size()), (20 + perPage - 1) / perPage) << label;
            for (std::size_t i = 0; i + 1 < pages.size(); ++i)
                EXPECT_EQ(pages[i].size(), perPage) << label << ": never fewer than the setting";

            if (!keep.isEmpty()) {
                QFile::remove(keep + QLatin1Char('/') + name);
                QFile::copy(pdf, keep + QLatin1Char('/') + name);
                RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                                     pdf, keep + QLatin1Char('/') + name.section(u'.', 0, 0)});
            }
            const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
            EXPECT_TRUE(info.contains(paper == 0 ? QStringLiteral("(A4)") : QStringLiteral("(letter)"))) << label;
            const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
            ASSERT_TRUE(count.hasMatch());
            if (count.captured(1).toInt() != static_cast<int>(pages.size())) {
                ADD_FAILURE() << label << ": " << count.captured(1).toStdString() << " PDF pages for " << pages.size();
                continue;
            }
            // 10 mm margins: every slip's text inside the printable area.
            const QStringList outside = WordsOutsideMargins(pdf, 10 / 25.4 * 72);
            EXPECT_TRUE(outside.isEmpty()) << label << ": " << outside.join(u' ').toStdString();
            const QStringList pageTexts = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).split(u'\f');
            for (std::size_t i = 0; i < pages.size(); ++i) {
                const QString text = static_cast<qsizetype>(i) < pageTexts.size() ? pageTexts.at(static_cast<qsizetype>(i)) : QString();
                // A slip cut by the page break would leave its title on one page and its lines on the next.
                // (Two slips side by side wrap their titles, so the count goes by words of the first line.)
                const QString lines = text.simplified();
                EXPECT_EQ(static_cast<int>(lines.count(QStringLiteral("OUR CHRISTIAN LIFE AND MINISTRY"))), pages[i].size())
                    << label << ", page " << i + 1;
                EXPECT_EQ(static_cast<int>(lines.count(QStringLiteral("To be given in:"))), pages[i].size())
                    << label << ", page " << i + 1;
                const QString folded = Folded(text);
                for (const QString& student : pages[i])
                    EXPECT_TRUE(Contains(folded, student)) << label << ", page " << i + 1 << ": " << student.toStdString();
            }
        }
    }
}

// The pane in both looks: the page area follows the look (a dark pane never shows a white report
// frame around the page). HALVORN_SCREENSHOT_DIR keeps the pictures.
TEST_F(MidweekPreviewPdfTest, PaneLooksRightLightAndDark)
{
    const QString keep = qEnvironmentVariable("HALVORN_SCREENSHOT_DIR");
    for (bool dark : {true, false}) {
        ScopedUiLook look(dark);
        NewPane();
        for (int tab : {MWB::TabEditor, MWB::TabWorkbook, MWB::TabWorksheet, MWB::TabAssignmentSlips, MWB::TabCustom}) {
            ASSERT_TRUE(ShowPreviewTab(*m_pane, tab)) << "tab " << tab;
            Settle(300);
            const QImage image = GrabImage(m_pane.get());
            // The row of the style list is the pane's own background.
            const QColor back = PixelAt(image, image.width() - 5, 5);
            EXPECT_EQ(back.lightness() < 100, dark) << "look " << dark << ", tab " << tab;
            if (!keep.isEmpty())
                image.save(keep + QStringLiteral("/pane-tab%1-%2.png").arg(tab).arg(dark ? u"dark" : u"light"));
        }
        m_pane.reset();
    }
}

}  // namespace midweek_preview_pdf_test
