#pragma once
// Bars of the dark-mode layer: the status bar with owner-drawn panes and pane icons, the tool bar,
// the tool-bar colours of the dark visual manager and the dark menu bar of dialogs with a menu.
#include "platform/afx/String.h"
#include "ui/DarkModeBase.h"

#include <QIcon>
#include <QToolBar>
#include <QWidget>

#include <optional>
#include <vector>

class QImage;
class QMenuBar;

// Pane styles of the status bar.
inline constexpr UINT SBPS_NORMAL = 0x0000;
inline constexpr UINT SBPS_NOBORDERS = 0x0100;
inline constexpr UINT SBPS_POPOUT = 0x0200;
inline constexpr UINT SBPS_OWNERDRAW = 0x1000;
inline constexpr UINT SBPS_DISABLED = 0x04000000;
inline constexpr UINT SBPS_STRETCH = 0x08000000;
inline constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
inline constexpr UINT ID_SEPARATOR = 0;

// Tool-bar button styles.
inline constexpr UINT TBBS_BUTTON = 0x0000;
inline constexpr UINT TBBS_SEPARATOR = 0x0001;
inline constexpr UINT TBBS_CHECKBOX = 0x0002;
inline constexpr UINT TBBS_CHECKED = 0x0100;
inline constexpr UINT TBBS_DISABLED = 0x0400;

// System metrics the bars are measured with.
inline constexpr int SM_CXVSCROLL_PIXELS = 17;
inline constexpr int SM_CYHSCROLL_PIXELS = 17;
inline constexpr int SM_CYVSCROLL_PIXELS = 17;
inline constexpr int SM_CYEDGE_PIXELS = 2;

namespace DarkModeTools {

class CDarkModeDialogEx;

struct StatusBarPane
{
    UINT id = 0;
    UINT style = SBPS_NORMAL;
    int width = 0;
};

class CDarkModeStatusBar : public QWidget, public CDarkModeBase
{
public:
    explicit CDarkModeStatusBar(QWidget* parent = nullptr);

    BOOL SetIndicators(const std::vector<UINT>& ids);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    UINT GetPaneStyle(int index) const;
    BOOL SetPaneText(int index, const CString& text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    int CommandToIndex(UINT id) const;
    QRect GetItemRect(int index) const;
    void SetMinHeight(int height);
    int GetMinHeight() const { return m_nMinHeight; }

    // Makes the pane owner drawn with this text (the slots grow to pane + 1 as needed).
    void SetOwnerDrawPaneText(WORD pane, const CString& text);
    // The pane's icon from a bitmap; a negative pane does nothing. destroyOld drops the old icon.
    void SetPaneIcon(int pane, const QImage& bitmap, bool destroyOld);
    QIcon GetPaneIcon(int pane) const;
    const std::vector<CString>& GetOwnerDrawTexts() const { return m_ownerDrawTexts; }
    std::size_t GetIconSlotCount() const { return m_icons.size(); }
    // A menu item's prompt, shown over the panes left of the bar's child controls until it is
    // emptied again.
    void SetPromptText(const QString& prompt);
    QString GetPromptText() const { return m_strPrompt; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Pane
    {
        UINT id = 0;
        UINT style = SBPS_NORMAL;
        int width = 0;
        CString text;
    };
    void DrawOwnerDrawPane(QPainter& painter, int index, const QRect& rect) const;

    std::vector<Pane> m_panes;
    QString m_strPrompt;
    std::vector<CString> m_ownerDrawTexts;
    std::vector<QIcon> m_icons;
    int m_nMinHeight = 0;
};

// Creates the status bar at the bottom of the dialog's template area with the given panes, and
// moves and widens it with the dialog from then on. Nothing for a null dialog.
void CreateStatusBar(CDarkModeDialogEx* dialog, CDarkModeStatusBar* bar, const std::vector<StatusBarPane>& panes);

// The icon's picture filling a square of that side: some of the desktop's pictures come in small
// sizes only and would sit small and off-centre beside the others.
QPixmap FullSizePixmap(const QIcon& icon, int side);

class CDarkModeMFCToolBar : public QToolBar, public CDarkModeBase
{
public:
    explicit CDarkModeMFCToolBar(QWidget* parent = nullptr);

    // A strip of button images, one per non-separator id (ID_SEPARATOR makes a separator).
    BOOL LoadToolBar(const QImage& strip, int imageWidth, const std::vector<UINT>& ids);
    int CommandToIndex(UINT id) const;
    void SetButtonStyle(int index, UINT style);
    UINT GetButtonStyle(int index) const;
    QAction* GetButtonAction(int index) const;
};

// The colours the dark visual manager paints tool bars with; nullopt where the desktop's own
// drawing stays (light mode, or a regular button).
struct VisualManagerColours
{
    static std::optional<COLORREF> BarBackground(bool dark);
    static std::optional<COLORREF> ButtonText(bool dark);
    static std::optional<COLORREF> ButtonInterior(bool dark, bool pressed, bool checked, bool highlighted);
};

// The look of one menu-bar item.
struct MenuBarItemColours
{
    COLORREF fill;
    COLORREF frame;
    COLORREF text;
};
MenuBarItemColours DarkMenuBarItemColours(bool pressed, bool hot, bool disabled);
// The dark menu bar: background 0x2B2828, items framed and filled by state, wider by a third.
void ApplyDarkMenuBar(QMenuBar* menuBar);

}  // namespace DarkModeTools
