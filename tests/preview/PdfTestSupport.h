#pragma once
// Reading the PDF files the browser writes: the text as pdftotext gives it, folded for comparison,
// and the words that lie outside the page's printable area; and the weeks the preview pane prints.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "preview/EdgeWebBrowser.h"
#include "preview/WebTestSupport.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace pdf_test {

inline QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of the PDF as pdftotext reads it, presentation forms folded back to letters and the
// white space taken out (right-to-left words may come out in visual order: both are accepted).
inline QString Folded(QString text)
{
    text = text.normalized(QString::NormalizationForm_KC);
    // A long name may wrap at its hyphen, which pdftotext then joins away.
    text.remove(QRegularExpression(QStringLiteral("[\\s\\-\\p{Cf}]")));
    return text;
}

inline bool Contains(const QString& folded, const QString& expected)
{
    const QString want = Folded(expected);
    QString reversed = want;
    std::reverse(reversed.begin(), reversed.end());
    return folded.contains(want) || folded.contains(reversed);
}

// Words of the PDF that lie (partly) outside the printable area of their page: pdftotext's boxes
// against the page size less the margins (in points), with half a point of slack.
inline QStringList WordsOutsideMargins(const QString& pdf, double margin)
{
    const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QStringList outside;
    double width = 0;
    double height = 0;
    static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (const QString& line : html.split(u'\n')) {
        if (const QRegularExpressionMatch m = page.match(line); m.hasMatch()) {
            width = m.captured(1).toDouble();
            height = m.captured(2).toDouble();
        } else if (const QRegularExpressionMatch w = word.match(line); w.hasMatch()) {
            const double slack = 0.5;
            if (w.captured(1).toDouble() < margin - slack || w.captured(2).toDouble() < margin - slack ||
                w.captured(3).toDouble() > width - margin + slack || w.captured(4).toDouble() > height - margin + slack)
                outside << w.captured(5);
        }
    }
    return outside;
}

// The preview pane's view of a schedule: its weeks, the first one current.
class Host : public IMidweekPreviewHost
{
public:
    std::vector<MidweekReportWeek> GetReportWeeks() const override
    {
        std::vector<MidweekReportWeek> items;
        for (const auto& week : weeks)
            items.push_back({week->WeekDate.Format(u"%d %B %Y"), week.get(), week->WeekDate + COleDateTimeSpan(3, 0, 0, 0)});
        return items;
    }
    int GetCurrentWeek() const override { return 0; }
    int GetLoadedWeek() const override { return 0; }
    void StoreForm() override {}
    bool IsModified() const override { return false; }
    int GetReportLanguage() const override { return 0; }
    int GetPageBreakMode() const override { return 0; }
    COleDateTime GetFirstWeekMonday() const override { return weeks.front()->WeekDate; }
    COleDateTime GetLastWeekSunday() const override { return weeks.back()->WeekDate + COleDateTimeSpan(6, 0, 0, 0); }
    QWidget* GetHostWindow() const override { return window; }

    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> weeks;
    QWidget* window = nullptr;
};

// Shows the tab and waits until its page is in the browser. The browser's load starts a moment
// after the update asks for it, and a tab's page can be the same file as the one shown, so the
// wait is for a load that starts after the update.
inline bool ShowPreviewTab(CMidweekPreviewPane& pane, int tab)
{
    CWebBrowser* browser = pane.GetBrowser();
    // The first page (the editor tab, from the ready action) comes before any other.
    if (!WaitFor([browser] { return browser->HasView() && !browser->GetLocationURL().IsEmpty() &&
                                            !browser->IsNavigating(); },
                         20000))
        return false;
    // The loads in the order the view reports them. A load that the next one cuts short ends as
    // failed, and the browser then counts as not navigating before the next has started: after a
    // failed end the tab is shown only when no other load follows.
    QString loads;
    QObject context;
    QObject::connect(browser->GetView(), &QWebEngineView::loadStarted, &context, [&loads] { loads += u'S'; });
    QObject::connect(browser->GetView(), &QWebEngineView::loadFinished, &context,
                     [&loads](bool ok) { loads += ok ? u'T' : u'F'; });
    pane.SetCurrentTab(tab);
    pane.UpdatePreviewEx(false);
    const auto settled = [&loads, browser] {
        return !loads.isEmpty() && !loads.endsWith(u'S') && !browser->IsNavigating() && !browser->GetLocationURL().IsEmpty();
    };
    if (!WaitFor(settled, 20000))
        return false;
    while (loads.endsWith(u'F')) {
        // The load that cut it short may start late on a busy machine: wait for it, up to a limit.
        const qsizetype seen = loads.size();
        if (!WaitFor([&loads, seen] { return loads.size() != seen; }, 5000))
            break;
        if (!WaitFor(settled, 20000))
            return false;
    }
    return true;
}

}  // namespace pdf_test
