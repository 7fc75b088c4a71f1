#pragma once
// The tab control of tabbed dialogs and previews, with a light and a dark style chosen by the
// owner's look; a control with a single tab shows no hover or pressed look on its tab.
#include "platform/afx/Types.h"
#include "ui/DarkModeBase.h"

#include <QTabWidget>

class QObject;

namespace DarkModeTools {

class TabCtrlComplex : public QTabWidget
{
public:
    explicit TabCtrlComplex(QWidget* parent = nullptr);

    // Installs the dark style when the owner is dark, else the light one; the bold tab font is a
    // copy of the control's font with weight 700. With a target, a change of tab is sent to it as
    // WM_NOTIFY (wParam the control's id, lParam the new tab).
    void InstallStyle(const CDarkModeBase& owner, QObject* notifyTarget = nullptr);
    bool HasDarkStyle() const { return m_bDarkStyle; }
    // The style sheet of a style for a control holding tabCount tabs.
    static QString StyleSheetFor(bool dark, int tabCount);

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    void RefreshStyle();

    bool m_bDarkStyle = false;
    bool m_bStyleInstalled = false;
    QObject* m_pNotifyTarget = nullptr;
};

}  // namespace DarkModeTools
