/*
 * Keeps a prepared text and its pixel width for each registered widget and shows the text through
 * QToolTip when Qt asks for a tip. AddTool stores the entry and installs an event filter; a later
 * ToolTip event reaches eventFilter, which hands the tool to ShowTip, where GetShownText decides
 * what appears. Title, icon and active flag are read at that moment, so changing them also affects
 * tools added before. The widths are remembered for callers and not passed to QToolTip. The button
 * at the end uses Qt's own tip and shares just the measuring helper.
 */
#include "ui/MultilineToolTipCtrl.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyle>
#include <QToolTip>
#include <QWidget>

// A whole run counts as one break, so blank lines inside a text vanish: a, CR LF CR LF, b gives
// the two lines a and b. A break at the end leaves an empty last line, and an empty text gives one
// empty line.
QStringList SplitTipLines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    return text.split(breaks);
}

int WidestTipLine(const QStringList& lines, const QFont& font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

namespace {

// The title's icon as the tip's rich text shows it: the style's standard icon at the small icon
// size, carried in the text itself, so that the tip needs no file and follows the look.
QString TitleIconHtml(UINT icon, const QWidget* tool)
{
    QStyle::StandardPixmap which = QStyle::SP_MessageBoxInformation;
    switch (icon) {
    case TTI_INFO: which = QStyle::SP_MessageBoxInformation; break;
    case TTI_WARNING: which = QStyle::SP_MessageBoxWarning; break;
    case TTI_ERROR: which = QStyle::SP_MessageBoxCritical; break;
    default: return QString();
    }
    QStyle* style = tool != nullptr ? tool->style() : QApplication::style();
    const int side = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tool);
    const qreal ratio = tool != nullptr ? tool->devicePixelRatioF() : qApp->devicePixelRatio();
    // The pixmap is requested for the screen's pixel ratio, while the width and height in the tag
    // stay in logical pixels: side 16 at ratio 2 allows a 32-pixel picture shown at 16.
    const QPixmap pixmap = style->standardIcon(which, nullptr, tool).pixmap(QSize(side, side), ratio);
    QByteArray png;
    QBuffer buffer(&png);
    // Without a picture the title is still shown, just with no icon before it.
    if (pixmap.isNull() || !buffer.open(QIODevice::WriteOnly) || !pixmap.save(&buffer, "PNG")) {
        return QString();
    }
    return QStringLiteral("<img src='data:image/png;base64,%1' width=%2 height=%2 align='middle'>&nbsp;")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(side);
}

}  // namespace

CMultilineToolTipCtrl::CMultilineToolTipCtrl(QObject* parent) : QObject(parent) {}

BOOL CMultilineToolTipCtrl::SetTitle(UINT icon, const CString& title)
{
    if (icon > TTI_ERROR) {
        return FALSE;
    }
    m_nTitleIcon = icon;
    m_strTitle = title;
    return TRUE;
}

// Adding and updating both come here: an entry that exists is overwritten. The width is measured
// in the tip font of this moment and is not measured again if that font changes later.
void CMultilineToolTipCtrl::Prepare(QWidget* tool, const CString& text)
{
    const QStringList lines = SplitTipLines(text.ToQString());
    Tool& entry = m_tools[tool];
    entry.widget = tool;
    entry.text = lines.join(QLatin1Char('\n'));
    entry.width = WidestTipLine(lines, QToolTip::font());
    m_nMaxWidth = entry.width;
}

BOOL CMultilineToolTipCtrl::AddTool(QWidget* tool, const CString& text)
{
    if (tool == nullptr) {
        return FALSE;
    }
    Prepare(tool, text);
    tool->installEventFilter(this);
    // A list or grid gets the mouse's help events on its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(tool)) {
        area->viewport()->installEventFilter(this);
    }
    // The widget is used only as a hash key here, since it is already being destroyed. Dropping
    // the entry keeps a later widget at the same address from inheriting its text.
    connect(tool, &QObject::destroyed, this, [this, tool] { m_tools.remove(tool); });
    return TRUE;
}

void CMultilineToolTipCtrl::UpdateTipText(const CString& text, QWidget* tool)
{
    if (tool == nullptr || !m_tools.contains(tool)) {
        return;
    }
    Prepare(tool, text);
}

void CMultilineToolTipCtrl::DelTool(QWidget* tool)
{
    // Filters and connection are undone only for a tool that was registered; the viewport needs
    // its own removal because AddTool gave it its own filter.
    if (tool != nullptr && m_tools.remove(tool) > 0) {
        disconnect(tool, &QObject::destroyed, this, nullptr);
        tool->removeEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(tool)) {
            area->viewport()->removeEventFilter(this);
        }
    }
}

QString CMultilineToolTipCtrl::GetPreparedText(QWidget* tool) const
{
    const auto it = m_tools.constFind(tool);
    return it != m_tools.constEnd() ? it->text : QString();
}

int CMultilineToolTipCtrl::GetToolWidth(QWidget* tool) const
{
    const auto it = m_tools.constFind(tool);
    return it != m_tools.constEnd() ? it->width : 0;
}

QString CMultilineToolTipCtrl::GetShownText(QWidget* tool) const
{
    const auto it = m_tools.constFind(tool);
    // A tool with an empty text shows nothing at all, not a title on its own.
    if (!m_bActive || it == m_tools.constEnd() || it->text.isEmpty()) {
        return QString();
    }
    if (m_strTitle.IsEmpty()) {
        return it->text;
    }
    // Rich text for the bold title; the lines keep their breaks and spaces.
    QStringList lines = it->text.split(QLatin1Char('\n'));
    // Escaping comes before the join, or the br tags added below would be escaped too and appear
    // as text.
    for (QString& line : lines) {
        line = line.toHtmlEscaped();
    }
    // One arg call with three values fills all places in a single pass, so a %1 inside the title
    // or a line stays as it is.
    return QStringLiteral("<p style='white-space:pre'>%1<b>%2</b><br>%3</p>")
        .arg(TitleIconHtml(m_nTitleIcon, it->widget), m_strTitle.ToQString().toHtmlEscaped(),
             lines.join(QStringLiteral("<br>")));
}

void CMultilineToolTipCtrl::ShowTip(QWidget* tool, const QPoint& globalPos)
{
    const QString shown = GetShownText(tool);
    if (shown.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // The hit tool's width becomes the tip's width.
    m_nMaxWidth = m_tools.value(tool).width;
    QToolTip::showText(globalPos, shown, tool);
}

bool CMultilineToolTipCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* tool = qobject_cast<QWidget*>(watched);
        // A help event over a list arrives for its viewport, but the entry is stored under the
        // scroll area, so the lookup moves up to the parent.
        if (tool != nullptr && !m_tools.contains(tool)) {
            auto* area = qobject_cast<QAbstractScrollArea*>(tool->parentWidget());
            if (area != nullptr && area->viewport() == tool) {
                tool = area;
            }
        }
        if (tool != nullptr && m_tools.contains(tool)) {
            ShowTip(tool, static_cast<QHelpEvent*>(event)->globalPos());
            // The event is consumed even when ShowTip only hid the tip, which keeps the widget's
            // own tool tip from appearing in its place.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void AddHintToolTips(std::span<CMultilineToolTipCtrl> tips, std::span<const std::pair<int, UINT>> texts,
                     const std::function<QWidget*(int id)>& findControl, bool active)
{
    // The shorter span sets the limit: with three tips and two texts the third tip is left
    // untouched, title and active state included.
    const std::size_t count = std::min(tips.size(), texts.size());
    for (std::size_t i = 0; i < count; ++i) {
        CMultilineToolTipCtrl& tip = tips[i];
        tip.SetTitle(TTI_INFO, LoadText(1727));
        tip.Activate(active ? TRUE : FALSE);
        if (QWidget* control = findControl(texts[i].first)) {
            tip.AddTool(control, LoadText(texts[i].second));
        }
    }
}

CMyMFCButton::CMyMFCButton(QWidget* parent) : QPushButton(parent) {}

void CMyMFCButton::SetTooltipLines(const std::vector<CString>& lines)
{
    if (lines.empty()) {
        m_strTip.Empty();
        m_nTipWidth = 0;
        setToolTip(QString());
        return;
    }
    QStringList texts;
    for (const CString& line : lines) {
        texts << line.ToQString();
    }
    m_strTip = CString(texts.join(QStringLiteral("\r\n")));
    // A plain tip shows its line feeds as breaks.
    setToolTip(texts.join(QLatin1Char('\n')));
    const int widest = WidestTipLine(texts, QToolTip::font());
    // Lines that are all empty measure 0 and leave the earlier width in place.
    if (widest > 0) {
        m_nTipWidth = widest;
    }
}
