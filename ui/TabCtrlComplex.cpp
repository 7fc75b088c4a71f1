/*
 * Styles a tab widget with a style sheet built from a light or a dark set of colours, and passes
 * changes of tab on to a target object as messages. InstallStyle is the entry: it records the look
 * and the target, and from then on an inserted or removed tab rebuilds the sheet, because the
 * hover rule depends on the number of tabs. Until that first call the widget keeps its plain look
 * and sends nothing.
 */
#include "ui/TabCtrlComplex.h"

#include "ui/DarkModeTools.h"
#include "ui/MessageRouting.h"

#include <QTabBar>

namespace DarkModeTools {

TabCtrlComplex::TabCtrlComplex(QWidget* parent) : QTabWidget(parent)
{
    setDocumentMode(false);
    // The lambda reads m_pNotifyTarget at the moment of the change, so a target given later to
    // InstallStyle needs no new connection.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_pNotifyTarget != nullptr) {
            SendMessage(m_pNotifyTarget, WM_NOTIFY, static_cast<WPARAM>(GetControlId(this)), index);
        }
    });
}

QString TabCtrlComplex::StyleSheetFor(bool dark, int tabCount)
{
    const COLORREF strip = dark ? DarkBackgroundColour : GetSysColor(COLOR_BTNFACE);
    const COLORREF tab = dark ? DarkControlBackgroundColour : GetSysColor(COLOR_BTNFACE);
    const COLORREF text = dark ? DarkTextColour : GetSysColor(COLOR_BTNTEXT);
    const COLORREF selected = dark ? DarkActiveTabColour : GetSysColor(COLOR_WINDOW);
    const COLORREF selectedText = dark ? 0xFFFFFF : GetSysColor(COLOR_BTNTEXT);
    // A COLORREF holds blue in its high byte, so 0xFBF1E5 is red 229, green 241, blue 251: a pale
    // blue.
    const COLORREF hot = dark ? DarkToolButtonHotColour : 0xFBF1E5;
    const COLORREF frame = dark ? DarkGroupFrameColour : GetSysColor(COLOR_BTNSHADOW);
    const COLORREF pane = dark ? DarkBackgroundColour : GetSysColor(COLOR_WINDOW);

    QString sheet = QStringLiteral(
                        "QTabWidget::pane { background-color: %1; border: 1px solid %2; top: -1px; }"
                        "QTabBar { background-color: %3; }"
                        "QTabBar::tab { background-color: %4; color: %5; border: 1px solid %2;"
                        " padding: 3px 10px; margin-right: 1px; }"
                        "QTabBar::tab:selected { background-color: %6; color: %7; font-weight: bold; }")
                        .arg(StyleColour(pane), StyleColour(frame), StyleColour(strip), StyleColour(tab),
                             StyleColour(text), StyleColour(selected), StyleColour(selectedText));
    // A single tab has nothing to choose: no hover or pressed look.
    if (tabCount != 1) {
        sheet += QStringLiteral("QTabBar::tab:!selected:hover { background-color: %1; }").arg(StyleColour(hot));
    }
    return sheet;
}

void TabCtrlComplex::InstallStyle(const CDarkModeBase& owner, QObject* notifyTarget)
{
    if (notifyTarget != nullptr) {
        // A call without a target keeps the earlier one, so restyling does not cut off the
        // notifications.
        m_pNotifyTarget = notifyTarget;
    }
    m_bDarkStyle = owner.IsDarkModeObject();
    m_bStyleInstalled = true;
    RefreshStyle();
    update();
}

void TabCtrlComplex::RefreshStyle()
{
    // Tabs added before InstallStyle must not bring in a style that was not yet chosen.
    if (!m_bStyleInstalled) {
        return;
    }
    setStyleSheet(StyleSheetFor(m_bDarkStyle, count()));
}

void TabCtrlComplex::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    RefreshStyle();
}

void TabCtrlComplex::tabRemoved(int index)
{
    QTabWidget::tabRemoved(index);
    RefreshStyle();
}

}  // namespace DarkModeTools
