/*
 * Builds the bar from one QLabel per pane and keeps a PaneInfo beside each, under the same index
 * in both vectors. SetIndicators creates the panes anew, and SetPaneInfo records the settings of
 * one pane and has PlacePanes lay out all of them again. The text and geometry calls go through
 * GetPane, whose null answer for an unknown index they turn into FALSE or an empty value.
 */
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
    // Earlier SetPaneInfo settings are dropped with the old labels, so they have to be given again
    // after this call.
    m_info.assign(static_cast<std::size_t>(count), PaneInfo());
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

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (GetPane(index) == nullptr) {
        return;
    }
    m_info[static_cast<std::size_t>(index)] = PaneInfo{id, style, std::max(0, width), true};
    PlacePanes();
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    id = 0;
    style = SBPS_NORMAL;
    width = 0;
    if (GetPane(index) == nullptr) {
        return;
    }
    const PaneInfo& info = m_info[static_cast<std::size_t>(index)];
    id = info.id;
    // A pane without settings reports the style it is laid out with: pane 0 stretches, the others
    // do not.
    style = info.given ? info.style : (index == 0 ? SBPS_STRETCH : SBPS_NORMAL);
    width = info.width;
}

void CStatusBar::PlacePanes()
{
    // Pane 0 heads the bar's own items and the others follow it; a stretching pane anywhere takes
    // the room that is left, so the panes stay side by side in their order.
    for (QLabel* pane : m_panes) {
        // Every pane is taken out first, so that adding them in index order restores their
        // sequence. removeWidget also hides the label, hence the show() below.
        removeWidget(pane);
    }
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        QLabel* pane = m_panes[i];
        const PaneInfo& info = m_info[i];
        const bool stretch = info.given ? (info.style & SBPS_STRETCH) != 0 : i == 0;
        if (info.given) {
            pane->setFrameStyle((info.style & SBPS_NOBORDERS) != 0 ? QFrame::NoFrame : QFrame::Panel | QFrame::Sunken);
            const QMargins margins = pane->contentsMargins();
            // The given width is for the text alone: 100 with margins of 3 on each side makes a
            // label 106 wide.
            const int outer = info.width + margins.left() + margins.right();
            if (stretch) {
                pane->setMinimumWidth(outer);
                // Lifts the limit an earlier setFixedWidth may have left, which would keep the
                // pane from stretching.
                pane->setMaximumWidth(QWIDGETSIZE_MAX);
            } else {
                pane->setFixedWidth(outer);
            }
        }
        if (i == 0) {
            insertWidget(0, pane, stretch ? 1 : 0);
        } else {
            addPermanentWidget(pane, stretch ? 1 : 0);
        }
        pane->show();
    }
}
