#include "ui/StatusBar.h"

#include "ui/DialogTemplate.h"

#include <QLabel>

CStatusBar::CStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setProperty("dialogControlId", static_cast<int>(AFX_IDW_STATUS_BAR));
    setSizeGripEnabled(false);
    SetIndicators(1);
}

BOOL CStatusBar::SetIndicators(int count)
{
    count = std::max(1, count);
    for (QLabel* pane : m_panes) {
        removeWidget(pane);
        delete pane;
    }
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        auto* pane = new QLabel(this);
        pane->setTextFormat(Qt::PlainText);
        pane->setContentsMargins(3, 0, 3, 0);
        if (i == 0) {
            addWidget(pane, 1);
        } else {
            pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            addPermanentWidget(pane);
        }
        m_panes.push_back(pane);
    }
    return TRUE;
}

QLabel* CStatusBar::GetPane(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return m_panes[static_cast<std::size_t>(index)];
}

BOOL CStatusBar::SetPaneText(int index, const CString& text, BOOL update)
{
    QLabel* pane = GetPane(index);
    if (pane == nullptr) {
        return FALSE;
    }
    pane->setText(text.ToQString());
    if (update) {
        pane->update();
    }
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    QLabel* pane = GetPane(index);
    return pane != nullptr ? CString(pane->text()) : CString();
}

QRect CStatusBar::GetItemRect(int index) const
{
    QLabel* pane = GetPane(index);
    return pane != nullptr ? pane->geometry() : QRect();
}
