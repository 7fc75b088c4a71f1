// The duty rota editor's Preview tab with its browser: a three-month rota written as PDF in A4 and
// Letter with right-to-left and CJK names (every name whole, no page blank, nothing outside the
// margins), printing through the browser's own rendering of the report data, a new browser for
// every visit of the tab, the style record followed at once, no script from the data run, the
// full-screen windows, and the look of the tab in both looks.
#include "rota/editor/ColumnOrderDlg.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/DutyRotaReports.h"
#include "rota/reports/core/ReportStyleSettings.h"
#include "rota/reports/ExportSettingsDlg.h"

#include "platform/afx/MessageBox.h"
#include "preview/core/BrowserCommands.h"
#include "preview/core/PdfSettings.h"
#include "preview/EdgeWebBrowser.h"
#include "preview/PdfTestSupport.h"
#include "resources/dialogs/DutyRotaReportTemplates.h"
#include "resources/dialogs/DutyRotaTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/ServicesTestSupport.h"
#include "support/TestDates.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/GridCtrl.h"
#include "ui/LookChecks.h"
#include "ui/MessageRouting.h"
#include "support/Waits.h"
#include "WebTestSupport.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QPointer>
#include <QRegularExpression>
#include <QSizeF>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include <memory>

using test_support::Day;

namespace duty_rota_preview_test {

using namespace pdf_test;

// Gives the bytes of the file, or nothing when it cannot be opened. A missing file and an empty
// one look the same to the caller, so the tests check for content they expect and not just for the
// absence of something.
QByteArray Read(const CString& path)
{
    QFile file(path.ToQString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kLongName = QStringLiteral("Bartholomew Alexander Montgomery-Fairfax");
// One long Latin name that has to wrap in a narrow column, an Arabic and a Hebrew one read from
// right to left, a Japanese one and one with accents. Objects in one file are initialised from top
// to bottom, so kLongName is ready when it is copied here.
const QString kNames[] = {kLongName, QStringLiteral("أحمد بن علي"), QStringLiteral("דוד כהן"),
                          QStringLiteral("山田太郎"), QStringLiteral("Zoë Ångström")};

// The usual path of a test is NewEditor, ShowPreview, then WritePdf or a look at the temporary
// HTML, XML and style files. NewEditor fills the rota with known names, ShowPreview makes the tab
// write and load its page, and the PDF is read back with command line tools. Reports and WritePdf
// need an editor, and WritePdf also needs the Preview tab to be showing.
class DutyRotaPreviewTest : public ::testing::Test
{
protected:
    DutyRotaPreviewTest()
    {
        m_env.App().m_pToolsLibrary = std::make_shared<ToolsLib::CToolsLibrary>();
        const QString folder = GetAppDataFolder().ToQString();
        QDir().mkpath(folder);
        QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data/TMBLSchedule.xsl"), folder + QStringLiteral("TMBLSchedule.xsl"));
        // No message box is expected in these tests, so one that appears is recorded as a failure
        // together with its text. It still gets its default answer, so the code that asked can go
        // on.
        m_previous = AfxSetMessageBoxHandler([](const QString& text, UINT type, UINT) {
            ADD_FAILURE() << text.toStdString();
            return AfxDefaultMessageBoxAnswer(type);
        });
    }
    ~DutyRotaPreviewTest() override
    {
        // The editor goes first, while the environment and the temporary folder still exist. Its
        // browser may be waiting for deferred deletion, which normally needs an event loop, so
        // those events are delivered by hand on the next line.
        m_editor.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The runner is shared by all browsers and may refer to a local variable of the test that
        // set it, so it must not outlive that test.
        CWebBrowser::SetPrintDialogRunner(nullptr);
        AfxSetMessageBoxHandler(m_previous);
    }

    // March to May 2025, two meetings a week, every duty filled from the names in turn.
    CCreateReportDlg& NewEditor(bool everyColumn = false)
    {
        // The new editor is built before the old one is destroyed. References and browser pointers
        // taken from the earlier editor are dead after this line.
        m_editor = std::make_unique<CCreateReportDlg>();
        m_editor->SetDateRange(Day(2025, 3, 1), Day(2025, 5, 31));
        m_editor->Create();
        CDutyRota& rota = m_editor->GetRota();
        int next = 0;
        // Row 0 holds the headings and column 0 the dates, so both loops start at 1. The counter
        // moves on only when a cell is filled: with five names the sixth filled cell gets name 5 %
        // 5 = 0 again, and hidden columns and merged cells leave no gap in the turn.
        for (int r = 1; r < rota.GetDataRowEnd(); ++r)
            for (int c = 1; c < rota.GetColumnCount(); ++c)
                if (!rota.IsColumnHidden(c) && !rota.IsMergedCell(r, c))
                    rota.SetItemText(r, c, CString(kNames[next++ % std::size(kNames)]));
        // $M1 and $M2 are replaced by the first and last month of the range, so an English report
        // reads "Duties March – May". That is where the month names in the PDF checks come from.
        rota.m_strReportTitle = u"Duties $M1 – $M2";
        // The duties a congregation prints: date, sound, platform, three microphones, attendant.
        if (!everyColumn)
            rota.m_vecPrintColumns = {AssignDate, AssignSound1, AssignPlatform, AssignPlatformMike, AssignMike1,
                                      AssignMike1 + 1, AssignAttendant1};
        m_editor->RefreshGrid();
        m_editor->resize(1100, 700);
        m_editor->show();
        return *m_editor;
    }

    // Valid only after NewEditor, and a different object after each further call of it.
    CDutyRotaReports& Reports() { return *m_editor->GetReports(); }

    // Selects the Preview tab and waits for its page.
    CWebBrowser* ShowPreview()
    {
        Reports().SetCurrentTab(CDutyRotaReports::TabPreview);
        CWebBrowser* browser = Reports().GetBrowser();
        if (!browser)
            return nullptr;
        // The address has to end in .HTML because printing loads the .XML file into the same
        // browser. A page left from a print run is therefore not taken for the preview.
        const bool shown = WaitFor([browser] {
            return browser->HasView() && !browser->IsNavigating() &&
                   browser->GetLocationURL().ToQString().endsWith(QStringLiteral(".HTML"));
        }, 30000);
        return shown ? browser : nullptr;
    }

    // Returns the path of the finished PDF, or an empty string when the export fails or takes
    // longer than 30 seconds. The spy is attached to the browser of the current tab, so the caller
    // has to show the preview first.
    QString WritePdf(const QString& name)
    {
        const QString path = m_dir.path() + QLatin1Char('/') + name;
        QSignalSpy finished(Reports().GetBrowser(), &CWebBrowser::pdfFinished);
        Reports().OnMwbExport(ExportPdf, CString(path));
        if (!finished.wait(30000) || !finished.first().at(1).toBool())
            return QString();
        return path;
    }

    // months: the title's month names ("Duties $M1 – $M2"); none where the case does not check them.
    void CheckPdf(const QString& pdf, const QString& paper, const QString& name, const QStringList& months, int fewestPages)
    {
        const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
        EXPECT_TRUE(info.contains(paper)) << info.toStdString();
        // pdfinfo prints a line such as "Pages:          3", from which the 3 is taken. Without
        // that line there is nothing to count and the other checks are skipped.
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        ASSERT_TRUE(pages.hasMatch());
        const int count = pages.captured(1).toInt();
        // 26 meetings of three months with 4 mm of padding: more than one page (one for the shrunk
        // table of every duty), never a page per row.
        EXPECT_GE(count, fewestPages) << name.toStdString();
        EXPECT_LE(count, 4) << name.toStdString();
        const QString whole = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // pdftotext ends each page with a form feed, so three pages give four pieces, the last one
        // empty. Page n is piece n - 1, and the size is tested first so that a short list is
        // reported as a blank page and not read past its end.
        const QStringList pageTexts = whole.split(u'\f');
        for (int page = 1; page <= count; ++page)
            EXPECT_FALSE(page > pageTexts.size() || Folded(pageTexts.at(page - 1)).isEmpty())
                << name.toStdString() << " page " << page << " is blank";
        const QString all = Folded(whole);
        for (const QString& text : kNames)
            EXPECT_TRUE(Contains(all, text)) << name.toStdString() << ": " << text.toStdString();
        const CDutyRota& rota = m_editor->GetRota();
        // GetDataRowEnd is one past the last meeting, so this is the date of the final row.
        // Finding it shows that the table was not cut off at the end.
        EXPECT_TRUE(Contains(all, rota.GetItemText(rota.GetDataRowEnd() - 1, 0).ToQString())) << "the last date is missing";
        // Word by word: a right-to-left page may put the words of a left-to-right title in visual order.
        EXPECT_TRUE(Contains(all, QStringLiteral("Duties")));
        for (const QString& word : months)
            EXPECT_TRUE(Contains(all, word)) << name.toStdString() << ": " << word.toStdString();
        // Ten millimetres in points, the unit of a PDF: 10 × 72 / 25.4 is about 28.3. It matches
        // the margins that the tests store before the export.
        EXPECT_TRUE(WordsOutsideMargins(pdf, 10 * 72 / 25.4).isEmpty()) << WordsOutsideMargins(pdf, 10 * 72 / 25.4).join(u' ').toStdString();
        const QString keep = qEnvironmentVariable("HALVORN_PDF_DIR");
        // When the variable names a folder, the PDF and pictures of its pages are kept there to
        // look at. The old copy is removed first, since QFile::copy does not overwrite. The
        // pictures take the name up to the first dot, so duty-rota-a4.pdf gives files that start
        // with duty-rota-a4.
        if (!keep.isEmpty()) {
            QFile::remove(keep + QLatin1Char('/') + name);
            QFile::copy(pdf, keep + QLatin1Char('/') + name);
            RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), pdf,
                                             keep + QLatin1Char('/') + name.section(u'.', 0, 0)});
        }
    }

    ServicesTestEnvironment m_env;
    QTemporaryDir m_dir;
    std::unique_ptr<CCreateReportDlg> m_editor;
    MessageBoxHandler m_previous;
};

// Runs five combinations of language, paper and number of columns through the same checks. The
// names are in five forms of writing in each case; what the language changes is the direction of
// the page, its language mark and the names of the months.
TEST_F(DutyRotaPreviewTest, ThreeMonthsInA4AndLetterInEveryScript)
{
    // Its dates, month names and page in Japanese.
    const int kJapanese = FindLanguageByCode(CString(u"JPN"));
    struct Case
    {
        int language;
        int paper;
        bool everyColumn;  // the twenty-two duties of a new rota
        const char* name;
    };
    const Case cases[] = {{0, 0, false, "duty-rota-a4.pdf"},
                          {0, 1, false, "duty-rota-letter.pdf"},
                          {LANGUAGE_ARABIC, 0, false, "duty-rota-rtl-a4.pdf"},
                          {kJapanese, 1, false, "duty-rota-cjk-letter.pdf"},
                          {0, 0, true, "duty-rota-all-a4.pdf"}};
    for (const Case& c : cases) {
        // Set before the editor is made, so that the dates and the report are written in this
        // language from the start.
        m_env.App().m_nProgramLanguage = c.language;
        // As at start-up: the date names of a labels-file language are loaded (from the locale where,
        // as here, no labels file is installed).
        if (IsDateNameLanguage(c.language))
            m_env.App().LoadLanguageLabels(m_env.App().m_mapProgramLabels, c.language, false);
        NewEditor(c.everyColumn);
        PdfSettings settings;
        settings.paperSize = c.paper;
        settings.marginTop = settings.marginBottom = settings.marginLeft = settings.marginRight = 10;
        // The export reads the stored settings, so they have to be saved before the PDF is
        // written.
        ASSERT_TRUE(settings.Save());
        ASSERT_NE(ShowPreview(), nullptr) << c.name;
        const QByteArray html = Read(Reports().m_strTempPreviewHtml);
        // Compared as equal and not just tested as present, so a page in English or Japanese that
        // is marked right-to-left fails as well.
        EXPECT_EQ(html.contains("dir=\"rtl\""), c.language == LANGUAGE_ARABIC) << c.name;
        EXPECT_EQ(html.contains("lang=\"ja\""), c.language == kJapanese) << c.name;
        const QString pdf = WritePdf(QString::fromLatin1(c.name));
        ASSERT_FALSE(pdf.isEmpty()) << c.name;
        // The list is empty for Japanese, so CheckPdf looks for no month names there.
        const QStringList months = c.language == 0 ? QStringList{QStringLiteral("March"), QStringLiteral("May")}
                                   : c.language == LANGUAGE_ARABIC ? QStringList{QStringLiteral("مارس"), QStringLiteral("مايو")}
                                                                   : QStringList();
        // The table with every duty may fit on one page, because it is shrunk or turned to make
        // room, while the seven printed columns need two at least.
        CheckPdf(pdf, c.paper == 0 ? QStringLiteral("(A4)") : QStringLiteral("(letter)"), QString::fromLatin1(c.name),
                 months, c.everyColumn ? 1 : 2);
    }
    m_env.App().m_nProgramLanguage = 0;
}

// The duty slips of a quarter on A4 and on Letter, in either look: a slip for each of the five
// brothers, with the slip labels and his duties, inside the margins, the page white paper.
TEST_F(DutyRotaPreviewTest, DutySlipsOnA4AndLetterInEitherLook)
{
    const QString folder = GetAppDataFolder().ToQString();
    for (const char* name : {"TMBLSchedule-Duty Slips.xsl", "TMBLSchedule-Duty Slips.css"})
        QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data/") + QString::fromLatin1(name),
                    folder + QString::fromLatin1(name));
    // The sheet is named without its extension. It has to be stored before the editor shows its
    // preview, which is what reads it.
    m_env.App().WriteProfileString(u"ExportSettings", u"Stylesheet", u"TMBLSchedule-Duty Slips");
    for (const bool dark : {false, true}) {
        for (const int paper : {0, 1}) {
            const ScopedUiLook look(dark);
            const QString name = QStringLiteral("duty-slips-%1-%2.pdf")
                                     .arg(paper == 0 ? QStringLiteral("a4") : QStringLiteral("letter"),
                                          dark ? QStringLiteral("dark") : QStringLiteral("light"));
            NewEditor();
            PdfSettings settings;
            settings.paperSize = paper;
            settings.marginTop = settings.marginBottom = settings.marginLeft = settings.marginRight = 10;
            ASSERT_TRUE(settings.Save());
            CWebBrowser* browser = ShowPreview();
            ASSERT_NE(browser, nullptr) << name.toStdString();
            const QString html = QString::fromUtf8(Read(Reports().m_strTempPreviewHtml));
            // Each of the five names gets one slip, so the count of slip cells in the page is
            // five. Fewer would mean that a brother was left out, more that his duties were split.
            EXPECT_EQ(html.count(QStringLiteral("<td class=\"slip\">")), 5) << name.toStdString();
            const QString pdf = WritePdf(name);
            ASSERT_FALSE(pdf.isEmpty()) << name.toStdString();
            const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
            EXPECT_TRUE(info.contains(paper == 0 ? QStringLiteral("(A4)") : QStringLiteral("(letter)"))) << info.toStdString();
            const QString all = Folded(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
            for (const QString& text : kNames)
                EXPECT_TRUE(Contains(all, text)) << name.toStdString() << ": " << text.toStdString();
            for (const char* word : {"Assignment Duties", "Assignments", "Sound", "Platform", "Attendant"})
                EXPECT_TRUE(Contains(all, QString::fromLatin1(word))) << name.toStdString() << ": " << word;
            const CDutyRota& rota = m_editor->GetRota();
            EXPECT_TRUE(Contains(all, rota.GetItemText(rota.GetDataRowEnd() - 1, 0).ToQString())) << "the last date";
            EXPECT_TRUE(WordsOutsideMargins(pdf, 10 * 72 / 25.4).isEmpty())
                << WordsOutsideMargins(pdf, 10 * 72 / 25.4).join(u' ').toStdString();
            const QString keep = qEnvironmentVariable("HALVORN_PDF_DIR");
            if (!keep.isEmpty()) {
                QFile::remove(keep + QLatin1Char('/') + name);
                QFile::copy(pdf, keep + QLatin1Char('/') + name);
            }
            // White paper behind the slips in both looks.
            EXPECT_TRUE(html.contains(QStringLiteral("href=\"TMBLSchedule.css\"")));
            // The page links to this style file, so its white background is what the slips are
            // drawn on. The check runs in the dark look too, where a dark page would otherwise be
            // printed.
            EXPECT_TRUE(Read(GetAppDataFolder() + CString(u"TMBLSchedule.css")).contains("background-color: #ffffff;"));
        }
    }
}

// The page boxes of a PDF, in points, as its page objects give them.
QList<QSizeF> MediaBoxes(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read as Latin-1 because each byte then becomes exactly one character, so the binary parts of
    // the PDF cannot disturb the search.
    const QString bytes = QString::fromLatin1(file.readAll());
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    QList<QSizeF> boxes;
    for (auto it = box.globalMatch(bytes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A box is given as left, bottom, right and top. [0 0 595 842] gives a width of 595 and a
        // height of 842, an A4 page standing upright. If no box is found the list stays empty,
        // which the caller treats as a failure.
        boxes << QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(), m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    return boxes;
}

// The height of the word where the pages first show it, in points: how large the text came out.
double DateTextHeight(const QString& pdf, const QString& word)
{
    // With -bbox the tool writes one line for each word with the edges of its box. A word from
    // yMin 100 to yMax 112.5 is 12.5 points high.
    const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression line(QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = line.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(3) == word)
            return m.captured(2).toDouble() - m.captured(1).toDouble();
    }
    // Zero stands for a word that was not found; the caller requires more than that.
    return 0;
}

// A rota whose duties do not fit across a portrait page is written landscape, with its text at the
// size a narrow rota prints; a narrow rota stays portrait unless landscape is what the user stored.
TEST_F(DutyRotaPreviewTest, PdfTurnsLandscapeWhenTheDutiesDoNotFitAcross)
{
    struct Case
    {
        bool everyColumn;
        int storedLayout;  // -1: nothing stored
        bool landscape;
        const char* name;
    };
    // The order matters. The narrow rota comes first because its text height is the measure for
    // the wide one, and the cases that store a layout come last because the stored value stays in
    // the profile for the cases after them.
    const Case cases[] = {
        {false, -1, false, "duty-rota-narrow.pdf"},
        {true, -1, true, "duty-rota-wide.pdf"},
        {true, 0, true, "duty-rota-wide-portrait-stored.pdf"},
        {false, 1, true, "duty-rota-narrow-landscape-stored.pdf"},
    };
    double narrowText = 0;
    for (const Case& c : cases) {
        if (c.storedLayout >= 0)
            m_env.App().WriteProfileInt(u"PDFSettings", u"Layout", c.storedLayout);
        NewEditor(c.everyColumn);
        // Cuts the seven columns that NewEditor chose down to three, so the table surely fits
        // across a portrait page. The grid is refreshed because the change was made to the rota
        // directly.
        if (!c.everyColumn) {
            m_editor->GetRota().m_vecPrintColumns = {AssignDate, AssignSound1, AssignAttendant1};
            m_editor->RefreshGrid();
        }
        ASSERT_NE(ShowPreview(), nullptr) << c.name;
        const QString pdf = WritePdf(QString::fromLatin1(c.name));
        ASSERT_FALSE(pdf.isEmpty()) << c.name;
        const QList<QSizeF> pages = MediaBoxes(pdf);
        ASSERT_FALSE(pages.isEmpty()) << c.name;
        for (const QSizeF& page : pages) {
            // The comparison works in both directions: a page that turns when it should not fails
            // just like one that stays upright when it should turn.
            EXPECT_EQ(page.width() > page.height(), c.landscape) << c.name << " " << page.width() << " x " << page.height();
            // A4 either way.
            EXPECT_NEAR(std::max(page.width(), page.height()), 842, 2) << c.name;
            // A4 is 210 by 297 mm, which is about 595.3 by 841.9 points. Two points are allowed
            // for rounding.
            EXPECT_NEAR(std::min(page.width(), page.height()), 595, 2) << c.name;
        }
        const double text = DateTextHeight(pdf, QStringLiteral("March"));
        EXPECT_GT(text, 0) << c.name;
        if (c.storedLayout < 0 && !c.landscape) {
            narrowText = text;
        } else if (c.storedLayout < 0) {
            // If the narrow rota prints the word 12.5 points high, the wide one has to stay above
            // 10. A table squeezed to fit the width would fall below that, even on a landscape
            // page.
            EXPECT_GT(text, narrowText * 0.8) << c.name << ": the table was shrunk to fit the page";
        }
        const QString keep = qEnvironmentVariable("HALVORN_PDF_DIR");
        if (!keep.isEmpty())
            RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-l"),
                                             QStringLiteral("1"), pdf, keep + QLatin1Char('/') + QString::fromLatin1(c.name).section(u'.', 0, 0)});
    }
}

TEST_F(DutyRotaPreviewTest, PrintRendersTheReportDataAndLeavesItShown)
{
    NewEditor();
    CWebBrowser* browser = ShowPreview();
    ASSERT_NE(browser, nullptr);
    const QString path = m_dir.path() + QStringLiteral("/printed.pdf");
    // Takes the place of the print dialog: it directs the printer to a PDF file and returns true,
    // as if the user had pressed Print. The fixture's destructor removes it again.
    CWebBrowser::SetPrintDialogRunner([&path](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        return true;
    });
    // Printing reports its end with the same signal as a PDF export, so the spy works here too.
    QSignalSpy finished(browser, &CWebBrowser::pdfFinished);
    Reports().OnFilePrintPreview();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(finished.first().at(1).toBool());
    // Printing goes through the report data and not the HTML page, and the browser is left showing
    // that data.
    EXPECT_TRUE(browser->GetLocationURL().ToQString().endsWith(QStringLiteral(".XML")));
    const QString text = Folded(RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    EXPECT_TRUE(Contains(text, kLongName));
    EXPECT_TRUE(Contains(text, QStringLiteral("山田太郎")));
    // The notes row's markup is shown as markup, not as its tags.
    EXPECT_FALSE(text.contains(QStringLiteral("<b>")));
}

// The page shows the zoom the box and the menu show: after a step is chosen, after Refresh (F5),
// after a change of style and on the next visit of the tab.
TEST_F(DutyRotaPreviewTest, PageKeepsTheZoomTheControlsShow)
{
    NewEditor();
    CWebBrowser* browser = ShowPreview();
    ASSERT_NE(browser, nullptr);
    auto* box = m_editor->GetDlgItemAs<QComboBox>(7018);
    ASSERT_NE(box, nullptr);
    m_editor->OnCommand(35022);  // 150%
    ASSERT_EQ(box->currentText(), QStringLiteral("Zoom (150%)"));
    // Runs one action that reloads the page, then compares three things that could drift apart:
    // the factor the browser wrapper holds, the one the web view uses and the text in the box. The
    // spy is created before the action so that a quick load is not missed, and the short pause
    // gives a late change of zoom time to show.
    const auto reloaded = [&](const char* what, const std::function<void()>& action) {
        SCOPED_TRACE(what);
        QSignalSpy finished(browser->GetView(), &QWebEngineView::loadFinished);
        action();
        ASSERT_TRUE(WaitFor([&] { return !finished.isEmpty() && !browser->IsNavigating(); }, 30000));
        Settle(100);
        EXPECT_NEAR(browser->GetZoomFactor(), 1.5, 1e-6);
        EXPECT_NEAR(browser->GetView()->zoomFactor(), 1.5, 1e-6);
        EXPECT_EQ(box->currentText(), QStringLiteral("Zoom (150%)"));
    };
    reloaded("Refresh", [this] { m_editor->OnCommand(32887); });
    reloaded("the report settings changed", [this] {
        SendMessage(m_editor.get(), RegisterWindowMessage(CString(u"UWM_UPDATE_PREVIEW")));
    });
    Reports().SetCurrentTab(CDutyRotaReports::TabEditor);
    // Leaving the tab took the old browser away, so the pointer has to be fetched again. The new
    // view starts without a zoom of its own and has to be given the one in the box.
    browser = ShowPreview();
    ASSERT_NE(browser, nullptr);
    EXPECT_NEAR(browser->GetView()->zoomFactor(), 1.5, 1e-6) << "a new preview at another zoom than the box shows";
}

// Export > HTML is offered where it writes the shown page, and greyed on the Editor tab, where it
// has no page to write.
TEST_F(DutyRotaPreviewTest, HtmlExportIsOfferedOnlyWhereItWritesThePage)
{
    NewEditor();
    QAction* html = nullptr;
    for (QAction* action : m_editor->GetMenu()->findChildren<QAction*>())
        if (GetCommandId(action) == 35448)
            html = action;
    ASSERT_NE(html, nullptr);
    // Menu items are enabled and greyed by the idle handlers, so these have to run after each
    // change of tab before the state is read.
    RunIdleHandlers();
    EXPECT_FALSE(html->isEnabled()) << "on the Editor tab";
    ASSERT_NE(ShowPreview(), nullptr);
    RunIdleHandlers();
    ASSERT_TRUE(html->isEnabled()) << "on the Preview tab";

    const QString path = m_dir.path() + QStringLiteral("/rota.html");
    // Answers the save dialog with a fixed path. It is shared by all editors and refers to a local
    // variable, so it is removed again right after the export.
    CDutyRotaReports::SetSavePrompt([&path](QWidget*, UINT, const CString&, CString& chosen) {
        chosen = CString(path);
        return IDOK;
    });
    QStringList told;
    // The fixture's handler would record the export's closing message as a failure. It is replaced
    // for this one command and put back before anything is checked.
    const MessageBoxHandler fixture = AfxSetMessageBoxHandler([&told](const QString& text, UINT, UINT) {
        told.append(text);
        return IDOK;
    });
    html->trigger();
    AfxSetMessageBoxHandler(fixture);
    CDutyRotaReports::SetSavePrompt(nullptr);
    const QByteArray written = Read(CString(path));
    // The exported file has to match the page on show byte for byte, which also proves that the
    // export did not build a page of its own.
    EXPECT_EQ(written, Read(Reports().m_strTempPreviewHtml));
    EXPECT_TRUE(QString::fromUtf8(written).contains(kLongName));
    EXPECT_EQ(told.size(), 1) << "the export says that it is done";

    Reports().SetCurrentTab(CDutyRotaReports::TabEditor);
    RunIdleHandlers();
    EXPECT_FALSE(html->isEnabled()) << "back on the Editor tab";
}

TEST_F(DutyRotaPreviewTest, EachVisitGetsANewBrowserAndTheStyleIsFollowed)
{
    NewEditor();
    CWebBrowser* first = ShowPreview();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(m_editor->GetGrid()->isHidden());
    // The preview takes exactly the place of the hidden grid.
    EXPECT_EQ(first->geometry(), m_editor->GetGrid()->geometry());
    QPointer<CWebBrowser> watched(first);
    Reports().SetCurrentTab(CDutyRotaReports::TabEditor);
    // The reports let go of the browser at once, but the object itself is deleted later through
    // the event queue. The QPointer turns null only after those deferred events have been
    // delivered.
    EXPECT_EQ(Reports().GetBrowser(), nullptr);
    EXPECT_FALSE(m_editor->GetGrid()->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    CWebBrowser* second = ShowPreview();
    ASSERT_NE(second, nullptr);

    // The style window saves the record and asks for a new preview.
    ReportStyleSettings settings;
    // The stored record is loaded first and two fields are changed, so the other settings keep
    // their values when it is saved.
    LoadReportSettings(settings);
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red and has to be written as
    // #ff0000 in the style file.
    settings.Heading = 0x0000FF;
    settings.CellPadding = 1;
    SaveReportSettings(settings);
    // The page already on show is not navigating either. Waiting for a load to start as well makes
    // sure that the style file is read after the new preview was written.
    QSignalSpy started(second->GetView(), &QWebEngineView::loadStarted);
    SendMessage(m_editor.get(), RegisterWindowMessage(CString(u"UWM_UPDATE_PREVIEW")));
    ASSERT_TRUE(WaitFor([&] { return !started.isEmpty() && !second->IsNavigating(); }, 20000));
    const QByteArray css = Read(GetAppDataFolder() + CString(u"TMBLSchedule.css"));
    EXPECT_TRUE(css.contains(".cellHeading {\r\n"));
    EXPECT_TRUE(css.contains("    background-color: #ff0000;\r\n"));
    EXPECT_TRUE(css.contains("    padding: 1mm;\r\n"));
}

// The report follows every resize of the editor while its tab shows, though the grid whose place
// it takes is hidden then.
TEST_F(DutyRotaPreviewTest, PreviewFollowsTheGridsPlaceWhenTheEditorIsResized)
{
    NewEditor();
    CWebBrowser* browser = ShowPreview();
    ASSERT_NE(browser, nullptr);
    // One size is larger and one smaller than the 1100 by 700 that NewEditor sets, so the preview
    // has to grow and to shrink.
    for (const QSize size : {QSize(1300, 850), QSize(900, 600)}) {
        const QRect before = browser->geometry();
        m_editor->resize(size);
        QApplication::processEvents();
        const QRect grid = m_editor->GetGrid()->geometry();
        // If the grid had not moved, the comparison after this one would hold without the preview
        // having followed anything.
        EXPECT_NE(grid, before) << size.width();
        EXPECT_EQ(browser->geometry(), grid) << size.width();
    }
}

TEST_F(DutyRotaPreviewTest, ReportSettingsWindowRedrawsThePreview)
{
    CCreateReportDlg& editor = NewEditor();
    CWebBrowser* browser = ShowPreview();
    ASSERT_NE(browser, nullptr);
    // The settings button sits beside the style list on this tab.
    EXPECT_FALSE(editor.GetDlgItem(IDC_REPORT_SETTINGS_BUTTON)->isHidden());
    // The settings window does not block: the command returns while it is open, so the test can
    // work its controls and watch the preview redraw.
    editor.OnCommand(IDC_REPORT_SETTINGS_BUTTON);
    CExportSettingsDlg* window = editor.GetExportSettingsDlg();
    ASSERT_NE(window, nullptr);
    // Stands in for the font dialog. The height of 15 is written as 15pt, and the colour 0x0000C0,
    // with red in the low byte, becomes #c00000.
    CExportSettingsDlg::SetFontPrompt([](QWidget*, LOGFONTW& font, COLORREF& colour) {
        font.SetFaceName(CString(u"DejaVu Serif"));
        font.lfHeight = 15;
        colour = 0x0000C0;
        return true;
    });
    // Returns true when the change led to a new load that also finished. A change that does not
    // redraw the preview runs into the time limit and gives false.
    auto reloaded = [browser](const std::function<void()>& change) {
        QSignalSpy started(browser->GetView(), &QWebEngineView::loadStarted);
        change();
        return WaitFor([&] { return !started.isEmpty() && !browser->IsNavigating(); }, 20000);
    };
    EXPECT_TRUE(reloaded([window] { window->OnCommand(IDC_RS_SELECT_FONT); }));
    CExportSettingsDlg::SetFontPrompt(nullptr);
    QByteArray css = Read(GetAppDataFolder() + CString(u"TMBLSchedule.css"));
    EXPECT_TRUE(css.contains("body {\r\n    font-family: 'DejaVu Serif';\r\n    font-size: 15pt;\r\n")) << css.left(300).toStdString();
    EXPECT_TRUE(css.contains("    color: #c00000;\r\n"));

    auto* padding = window->GetDlgItemAs<QComboBox>(IDC_RS_CELL_PADDING);
    ASSERT_NE(padding, nullptr);
    EXPECT_TRUE(reloaded([padding] {
        // Entry 7 of the list is a padding of 7 mm. Setting the index does not count as a user's
        // choice, so activated is sent after it.
        padding->setCurrentIndex(7);
        emit padding->activated(7);
    }));
    css = Read(GetAppDataFolder() + CString(u"TMBLSchedule.css"));
    EXPECT_TRUE(css.contains("    padding: 7mm;\r\n"));
    // The page shown is the one just written.
    EXPECT_TRUE(Read(Reports().m_strTempPreviewHtml).contains("TMBLSchedule.css"));
}

TEST_F(DutyRotaPreviewTest, ScriptsInTheDataNeverRun)
{
    CCreateReportDlg& editor = NewEditor();
    // The notes and the title each carry a different way to run a script, a script element and an
    // error handler on an image that cannot load. Both would change the document title to "ran",
    // so one check covers the two.
    editor.GetRota().SetNotesText(CString(u"Arrive early<script>document.title = 'ran';</script>"));
    editor.GetRota().m_strReportTitle = u"Duties<img src=x onerror=\"document.title='ran'\">";
    const std::vector<CString> names{CString(kLongName)};
    Reports().m_getHighlightNames = [names] { return std::optional<std::vector<CString>>(names); };
    Reports().m_getNoticeBoard = [] { return true; };
    CWebBrowser* browser = ShowPreview();
    ASSERT_NE(browser, nullptr);
    // A script or a failed image may act a little after the page has loaded, so the title is read
    // after a pause.
    Settle(300);
    EXPECT_NE(browser->GetDocumentTitle(), u"ran");
    EXPECT_TRUE(Read(Reports().m_strTempPreviewXml).contains("Personal Copy"));

    // The full-screen windows show the data and the availability page without scripts either.
    const int before = static_cast<int>(QApplication::topLevelWidgets().size());
    Reports().OnFullScreen();
    Reports().OnAvailabilityReport();
    // Each of the two calls opens one window of its own, so the count of top-level windows goes up
    // by two.
    EXPECT_EQ(static_cast<int>(QApplication::topLevelWidgets().size()), before + 2);
    EXPECT_TRUE(Reports().m_strLastShown.ToQString().endsWith(QStringLiteral(".htm")));
    EXPECT_TRUE(Reports().m_strLastShown.ToQString().startsWith(GetAppDataFolder().ToQString()))
        << "in the user's own folder, not the shared temp";
    QWebEngineView* window = nullptr;
    // The windows load while the event loop runs. The availability page is told from the other
    // window by its address, which ends in .htm.
    ASSERT_TRUE(QTest::qWaitFor([&window] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* view = qobject_cast<QWebEngineView*>(top);
                view && view->isVisible() && view->url().path().endsWith(QStringLiteral(".htm")))
                window = view;
        return window != nullptr;
    }, 20000));
    EXPECT_FALSE(window->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    // The availability page fills the screen and lists who is free.
    const QRect screen = QApplication::primaryScreen()->geometry();
    EXPECT_GE(window->width(), screen.width() - 20);
    EXPECT_GE(window->height(), screen.height() - 20);
    QString text;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The text arrives later through the callback, not when the call returns. The wait below
        // runs the event loop so that it can come in, and the request is repeated until the
        // heading is there.
        window->page()->toPlainText([&text](const QString& page) { text = page; });
        QTest::qWait(50);
        return text.contains(QStringLiteral("Available Brothers"));
    }, 20000));
    // 2 March 2025, a Sunday, lies in the range that NewEditor sets.
    EXPECT_TRUE(text.contains(QStringLiteral("03/02/25")));
}

// A change of the printed columns shows in the preview at once, without leaving the tab.
TEST_F(DutyRotaPreviewTest, ColumnsChoiceRedrawsTheShowingPreview)
{
    CCreateReportDlg& editor = NewEditor();
    CWebBrowser* browser = ShowPreview();
    ASSERT_NE(browser, nullptr);
    const CDutyRota& rota = editor.GetRota();
    const QByteArray heading = rota.GetItemText(0, rota.ColumnOf(AssignAttendant1)).ToQString().toUtf8();
    // Each page contains an empty text, so with an empty heading the checks before and after the
    // change would mean nothing.
    ASSERT_FALSE(heading.isEmpty());
    ASSERT_TRUE(Read(Reports().m_strTempPreviewHtml).contains(heading));

    std::vector<int> printed = rota.m_vecPrintColumns;
    printed.erase(std::remove(printed.begin(), printed.end(), AssignAttendant1), printed.end());
    const std::vector<int> order = rota.m_vecSortedColumns;
    // Stands in for the columns dialog. The order stays as it was and the attendant's column is
    // missing from the printed ones, so that is the one difference the preview can show.
    CCreateReportDlg::SetColumnsDialogRunner([&](CColumnOrderDlg& dialog) -> INT_PTR {
        dialog.m_vecSortedColumns = order;
        dialog.m_vecPrintColumns = printed;
        return IDOK;
    });
    QSignalSpy started(browser->GetView(), &QWebEngineView::loadStarted);
    editor.OnColumns();
    CCreateReportDlg::SetColumnsDialogRunner(nullptr);
    ASSERT_TRUE(WaitFor([&] { return !started.isEmpty() && !browser->IsNavigating(); }, 20000));
    // The same browser object shows that the page was reloaded in place, without a fresh visit of
    // the tab.
    EXPECT_EQ(Reports().GetBrowser(), browser);
    EXPECT_FALSE(Read(Reports().m_strTempPreviewHtml).contains(heading));
}

// The page menu of the preview, opened by a right-click on the page as a user opens it.
QMenu* OpenPageMenu(CWebBrowser& browser)
{
    // The web view passes mouse input to an inner widget, which it names as its focus proxy. A
    // click sent to the view itself would not reach the page. While there is no such widget yet,
    // no menu can be opened.
    QWidget* page = browser.GetView()->focusProxy();
    if (page == nullptr)
        return nullptr;
    QTest::mouseClick(page, Qt::RightButton, Qt::NoModifier, page->rect().center());
    QMenu* menu = nullptr;
    // The menu comes up some time after the click, because the page handles the click first. If
    // none appears within the limit, the caller gets a null pointer.
    WaitFor([&menu] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr && menu->isVisible();
    });
    return menu;
}

// Finds an entry by its exact text, or gives null. The entries belong to one menu, so they have to
// be looked up again each time a menu is opened.
QAction* ItemOf(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Draws the icon at 16 by 16 in one fixed pixel format, so that two pictures are equal exactly
// when their pixels are.
QImage Picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

// The menu's pictures are those of the look the menu is drawn in; when the theme changes while the
// preview shows, the next menu carries the pictures of the look then in force.
TEST_F(DutyRotaPreviewTest, PageMenuPicturesFollowAChangeOfLook)
{
    const QString pictures = GetCommonAppDataFolder().ToQString() + QStringLiteral("WebView2/");
    ASSERT_TRUE(QDir().mkpath(pictures));
    const QDir installed(QStringLiteral(HALVORN_SOURCE_DIR "/resources/WebView2"));
    for (const QString& name : installed.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(installed.filePath(name), pictures + name)) << name.toStdString();
    const auto picture = [&pictures](const char* name) { return Picture(QIcon(pictures + QString::fromLatin1(name))); };
    // If both looks used the same picture, the comparisons below could not tell whether the menu
    // had changed.
    ASSERT_NE(picture("refresh-light.ico"), picture("refresh-dark.ico")) << "the two looks' pictures differ";

    ScopedUiLook look(false);
    NewEditor();
    CWebBrowser* browser = ShowPreview();
    ASSERT_NE(browser, nullptr);
    QMenu* menu = OpenPageMenu(*browser);
    ASSERT_NE(menu, nullptr) << "no menu came up";
    QAction* refresh = ItemOf(menu, QStringLiteral("Refresh"));
    QAction* exportItem = ItemOf(menu, QStringLiteral("Export"));
    ASSERT_TRUE(refresh && exportItem);
    EXPECT_EQ(Picture(refresh->icon()), picture("refresh-light.ico"));
    EXPECT_EQ(Picture(exportItem->icon()), picture("save-light.ico"));
    menu->close();
    // Delivers pending deletions, so that what is left of the first menu is gone before the next
    // one is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The look turns dark and the window system says the theme changed, as a desktop switch does.
    DarkModeTools::IsDarkModeCallback = [] { return true; };
    DarkModeTools::InitialiseDarkMode();
    QEvent themeChange(QEvent::ThemeChange);
    // The event is sent straight to the editor and handled before the call returns, so the next
    // menu already has to carry the new pictures.
    QCoreApplication::sendEvent(m_editor.get(), &themeChange);
    ASSERT_EQ(Reports().GetBrowser(), browser) << "the same preview";
    menu = OpenPageMenu(*browser);
    ASSERT_NE(menu, nullptr);
    refresh = ItemOf(menu, QStringLiteral("Refresh"));
    exportItem = ItemOf(menu, QStringLiteral("Export"));
    ASSERT_TRUE(refresh && exportItem);
    EXPECT_EQ(Picture(refresh->icon()), picture("refresh-dark.ico"));
    EXPECT_EQ(Picture(exportItem->icon()), picture("save-dark.ico"));
    QAction* print = ItemOf(menu, QStringLiteral("Print"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(Picture(print->icon()), picture("print-dark.ico"));
    menu->close();

    // A change of look on the editor's tab, with no preview, leaves nothing behind to trip over.
    Reports().SetCurrentTab(CDutyRotaReports::TabEditor);
    DarkModeTools::IsDarkModeCallback = [] { return false; };
    DarkModeTools::InitialiseDarkMode();
    // No browser exists on this tab, so the change of look must not reach for one. The preview
    // opened afterwards has to start with the light pictures.
    QCoreApplication::sendEvent(m_editor.get(), &themeChange);
    browser = ShowPreview();
    ASSERT_NE(browser, nullptr);
    menu = OpenPageMenu(*browser);
    ASSERT_NE(menu, nullptr);
    refresh = ItemOf(menu, QStringLiteral("Refresh"));
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(Picture(refresh->icon()), picture("refresh-light.ico"));
    menu->close();
}

// Runs the same fixture once for each look; the parameter is true for dark.
class DutyRotaPreviewLookTest : public DutyRotaPreviewTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DutyRotaPreviewLookTest, PreviewTabReadsWell)
{
    ScopedUiLook look(GetParam());
    NewEditor();
    ASSERT_NE(ShowPreview(), nullptr);
    Settle(300);
    const QImage image = GrabImage(m_editor.get());
    image.save(QStringLiteral("/tmp/duty-rota-preview-%1.png").arg(GetParam() ? QStringLiteral("dark") : QStringLiteral("light")));
    for (int id : {IDC_REPORT_STYLE_LABEL, IDC_REPORT_STYLE, IDC_REPORT_INSTALL_STYLE}) {
        QWidget* control = m_editor->GetDlgItem(id);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->isVisible()) << id;
    }
    EXPECT_TRUE(m_editor->GetDlgItem(IDC_REPORT_HINT)->isHidden());
    for (int id : {IDC_REPORT_FULL_SCREEN, IDC_REPORT_AVAILABILITY})
        EXPECT_TRUE(m_editor->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(look_checks::ClippedTexts(m_editor.get()).isEmpty()) << look_checks::ClippedTexts(m_editor.get()).join(u',').toStdString();
    // The window's own parts take the look; the report page stays white paper.
    const QPoint label = m_editor->GetDlgItem(IDC_REPORT_STYLE_LABEL)->mapTo(m_editor.get(), QPoint(-3, 2));
    // Takes a pixel three to the left of the label and two below its top edge, where the window's
    // own background shows. The lower limit of 1 keeps the point inside the picture when the label
    // touches the edge.
    const QColor back = PixelAt(image, std::max(label.x(), 1), label.y());
    // A lightness below 110 counts as dark. The comparison fails for a light window in the dark
    // look and for a dark one in the light look.
    EXPECT_EQ(back.lightness() < 110, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Looks, DutyRotaPreviewLookTest, ::testing::Bool());

class WindowManagerDutyRotaPreviewTest : public DutyRotaPreviewTest
{
protected:
    // Skipping in SetUp keeps the test body from running on other platforms, where no window
    // manager maps the window and the waits for the screen could not succeed.
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager (the wm tests of scripts/test)";
    }
};

// The first page of the Preview tab comes into the shown editor without making its window anew
// (which turned it black for a moment and gave it a new native window), and the page is drawn.
TEST_F(WindowManagerDutyRotaPreviewTest, PreviewTabKeepsTheEditorsWindow)
{
    CCreateReportDlg& editor = NewEditor();
    // The native window is compared later, so its id is taken once the window is really on the
    // screen.
    ASSERT_TRUE(test_support::WaitUntil([&editor] { return editor.windowHandle() && editor.windowHandle()->isExposed(); },
                                        QStringLiteral("the editor on the screen")));
    const WId shownAs = editor.winId();
    CWebBrowser* browser = ShowPreview();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(editor.winId(), shownAs) << "the editor's window was made anew for the preview";
    // The place of the browser inside the editor, in the editor's coordinates, so that just the
    // part of the screen that shows the report is looked at.
    const QRect page(browser->mapTo(&editor, QPoint(0, 0)), browser->size());
    EXPECT_TRUE(test_support::WaitUntil([&] { return ScreenShowsLightPage(&editor, page); },
                                        QStringLiteral("the report page on the screen")));
}

}  // namespace duty_rota_preview_test
