#pragma once
// A status bar with panes as the program's windows use it: pane 0 is the stretching message pane,
// further panes sit to its right. Texts are set and read per pane.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "ui/DarkModeBars.h"

#include <QStatusBar>

#include <vector>

class QLabel;

// The idle text of pane 0 (the status bar's id among a window's children is AFX_IDW_STATUS_BAR).
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;

class CStatusBar : public QStatusBar
{
public:
    explicit CStatusBar(QWidget* parent = nullptr);

    // Pane 0 plus count - 1 more panes (at least the message pane).
    BOOL SetIndicators(int count);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    BOOL SetPaneText(int index, const CString& text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    // The pane's rectangle in the bar's coordinates; empty for an unknown pane.
    QRect GetItemRect(int index) const;
    QLabel* GetPane(int index) const;
    // Gives a pane its indicator id, style and width (the room for its text, in pixels): a pane
    // styled SBPS_STRETCH takes the room the others leave (at least its width), any other keeps
    // its width; SBPS_NOBORDERS drops the pane's frame. Until this is called pane 0 stretches.
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;

private:
    struct PaneInfo
    {
        UINT id = 0;
        UINT style = SBPS_NORMAL;
        int width = 0;
        bool given = false;
    };
    void PlacePanes();

    std::vector<QLabel*> m_panes;
    std::vector<PaneInfo> m_info;
};
