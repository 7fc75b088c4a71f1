// The midweek schedule sheets in a narrow preview at every zoom: the texts of a row's cells never
// run into one another (a week heading's month over the chairman's label, say).
#include "preview/WebTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// For each row of the schedule, whether the text boxes of two of its cells meet; the first such
// row's texts, or an empty text when none do.
const char* const kOverlapScript = R"(
(function () {
    const boxes = td => { const r = document.createRange(); r.selectNodeContents(td); return [...r.getClientRects()]; };
    const meet = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
    for (const row of document.querySelectorAll('table.schedule tr')) {
        const cells = [...row.cells].map(td => ({ td, boxes: boxes(td) }));
        for (let i = 0; i < cells.length; ++i)
            for (let j = i + 1; j < cells.length; ++j)
                if (cells[i].boxes.some(a => cells[j].boxes.some(b => meet(a, b))))
                    return cells[i].td.textContent + ' | ' + cells[j].td.textContent;
    }
    return '';
})()
)";

QString RunScript(QWebEngineView& view, const QString& script)
{
    QString result;
    bool done = false;
    view.page()->runJavaScript(script, [&](const QVariant& value) {
        result = value.toString();
        done = true;
    });
    EXPECT_TRUE(WaitFor([&done] { return done; })) << "the page gave no answer";
    return result;
}

TEST(ScheduleSheetZoom, NoCellTextRunsIntoItsNeighbourAtAnyZoom)
{
    QTemporaryDir dir;
    const QDir styles(QStringLiteral(HALVORN_SOURCE_DIR "/resources/styles"));
    QFile fixture(QStringLiteral(HALVORN_SOURCE_DIR "/tests/fixtures/midweek-reports/workbook-s140-pages.html"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // A week heading as long as a real one.
    const QByteArray page = fixture.readAll().replace(">Week 1<", ">SEPTEMBER 29\xE2\x80\x93OCTOBER 5<");
    for (const QString& css : styles.entryList({QStringLiteral("Workbook-S-140*.css")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(styles.filePath(css), dir.filePath(css)));

    QWebEngineView view;
    view.resize(640, 480);
    view.show();
    std::vector<double> zooms{1.33};  // a custom zoom between the steps
    for (int percent = 25; percent <= 500; percent += 25)
        zooms.push_back(percent / 100.0);
    for (const QString& look : {QStringLiteral("Workbook-S-140.css"), QStringLiteral("Workbook-S-140-Legacy.css"),
                                QStringLiteral("Workbook-S-140-Ministry.css"), QStringLiteral("Workbook-S-140-CLM Explorer.css")}) {
        SCOPED_TRACE(look.toStdString());
        const QString path = dir.filePath(QStringLiteral("page-") + QString::number(qHash(look)) + QStringLiteral(".html"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(page).replace("href=\"Workbook-S-140.css\"", "href=\"" + QUrl::toPercentEncoding(look) + '"'));
        out.close();
        bool loaded = false;
        const auto connection = QObject::connect(&view, &QWebEngineView::loadFinished, [&loaded](bool ok) { loaded = ok; });
        view.load(QUrl::fromLocalFile(path));
        ASSERT_TRUE(WaitFor([&loaded] { return loaded; })) << "the sheet did not load";
        QObject::disconnect(connection);
        for (const double zoom : zooms) {
            SCOPED_TRACE(zoom);
            view.setZoomFactor(zoom);
            // The zoom reaches the page's layout a little later.
            const int width = qRound(view.width() / zoom);
            const auto offBy = [&view, width] {
                return qAbs(RunScript(view, QStringLiteral("String(window.innerWidth)")).toInt() - width);
            };
            QElapsedTimer waited;
            waited.start();
            while (offBy() > 2 && waited.elapsed() < 20000) {
            }
            ASSERT_LE(offBy(), 2) << "the page did not take the zoom";
            EXPECT_EQ(RunScript(view, QString::fromUtf8(kOverlapScript)).toStdString(), "") << "texts that meet";
        }
    }
}

}  // namespace
