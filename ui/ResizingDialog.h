#pragma once
// The base of dialogs the user may resize: the opening size as the minimum, a size grip, the window
// placement kept in the profile under the dialog's layout key, and optional scroll bars that scroll
// the whole template area when the window is smaller than its design size.
#include "ui/DarkModeDialogEx.h"

#include <QRect>

#include <optional>

class QScrollBar;

inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr UINT SB_LINEUP = 0;
inline constexpr UINT SB_LINEDOWN = 1;
inline constexpr UINT SB_PAGEUP = 2;
inline constexpr UINT SB_PAGEDOWN = 3;
inline constexpr UINT SB_THUMBPOSITION = 4;
inline constexpr UINT SB_THUMBTRACK = 5;
inline constexpr UINT SB_TOP = 6;
inline constexpr UINT SB_BOTTOM = 7;
inline constexpr UINT SB_ENDSCROLL = 8;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;

// The five profile entries of a saved placement; -1 (1 for the show command) when absent.
struct WindowPlacementRecord
{
    int top = -1;
    int left = -1;
    int bottom = -1;
    int right = -1;
    int showCmd = SW_SHOWNORMAL;

    bool IsComplete() const { return top != -1 && left != -1 && bottom != -1 && right != -1; }
};

// Where a restored window goes on a monitor (its whole area and work area): the stored position
// moved into the work area's coordinates, shifted just enough to lie wholly in the work area, or
// the work area's corner when no part of it lies there; the stored size, or the current one with
// keepSize.
QRect ComputeRestoredWindowRect(const WindowPlacementRecord& record, const QRect& monitor, const QRect& work,
                                const QSize& currentSize, bool keepSize);

// Where a window of the given frame size goes the first time it opens beside another window (its
// frame), on a screen's work area: on the side with more free room, level with the other window's
// top, moved into the work area where it does not fit (covering as little of the other as it can).
QPoint PlaceBesideWindow(const QRect& other, const QSize& size, const QRect& work);

// Scroll-bar state as the window system keeps it: positions run from min to max - page + 1.
struct ScrollBarInfo
{
    int min = 1;
    int max = 1;
    int page = 1;
    int pos = 1;
    int trackPos = 1;
};
// The position a scroll-bar action leads to; nullopt for actions that change nothing.
std::optional<int> ScrollPositionFor(const ScrollBarInfo& info, UINT code);

class CResizingDialog : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    CResizingDialog(const CString& layoutKey, UINT templateId, QWidget* parent = nullptr, bool keepSize = false,
                    bool restorePlacement = true);
    CResizingDialog(const CString& layoutKey, const DialogTemplate& dialogTemplate, QWidget* parent = nullptr,
                    bool keepSize = false, bool restorePlacement = true);

    // Both do nothing for a null window.
    static void RestoreWindowPlacement(const CString& section, QWidget* window, bool keepSize = false);
    static void SaveWindowPlacement(const CString& section, QWidget* window);
    static WindowPlacementRecord ReadWindowPlacement(const CString& section);

    // After the controls exist: both scroll bars shown, ranges of the design size, positions 1.
    void InitialiseScrollBars();
    void HandleScroll(int bar, UINT scrollCode);
    ScrollBarInfo GetScrollInfo(int bar) const;

    const CString& GetLayoutKey() const { return m_strLayoutKey; }
    QRect GetInitialWindowRect() const { return m_rcInitial; }

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void ApplySizeConstraints() override;

    // Fields derived dialogs set in their constructors.
    QRect m_rcInitial;
    CString m_strLayoutKey;
    bool m_bKeepSize;
    bool m_bNoGrip = false;
    bool m_bRestorePlacement;
    bool m_bMinimumSizeTracking = true;
    bool m_bFixedFrame = false;
    bool m_bScrolling = false;
    int m_nHorzScrollPos = 1;
    // The size a restored placement gave the window in OnInitDialog, until the derived dialog's own
    // initialisation (which may still add its menu bar) is over.
    QSize m_restoredSize;
    int m_nVertScrollPos = 1;

private:
    void EnsureScrollBars();
    void UpdateScrollBars(int width, int height, UINT sizeType);
    void SetScrollPage(int bar, int page);
    void ScrollTo(int bar, int position);
    QScrollBar* ScrollBarOf(int bar) const;

    QScrollBar* m_pHorzBar = nullptr;
    QScrollBar* m_pVertBar = nullptr;
    ScrollBarInfo m_horzInfo;
    ScrollBarInfo m_vertInfo;
    bool m_bSyncingBars = false;
    unsigned m_nScrollBarUpdates = 0;
};
