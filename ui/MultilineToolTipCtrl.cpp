#include "ui/MultilineToolTipCtrl.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QToolTip>
#include <QWidget>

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

CMultilineToolTipCtrl::CMultilineToolTipCtrl(QObject* parent) : QObject(parent) {}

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
    if (tool != nullptr && m_tools.remove(tool) > 0) {
        tool->removeEventFilter(this);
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

void CMultilineToolTipCtrl::ShowTip(QWidget* tool, const QPoint& globalPos)
{
    const auto it = m_tools.constFind(tool);
    if (it == m_tools.constEnd() || it->text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // The hit tool's width becomes the tip's width.
    m_nMaxWidth = it->width;
    QToolTip::showText(globalPos, it->text, tool);
}

bool CMultilineToolTipCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* tool = qobject_cast<QWidget*>(watched);
        if (tool != nullptr && m_tools.contains(tool)) {
            ShowTip(tool, static_cast<QHelpEvent*>(event)->globalPos());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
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
    if (widest > 0) {
        m_nTipWidth = widest;
    }
}
