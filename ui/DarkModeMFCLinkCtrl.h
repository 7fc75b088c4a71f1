#pragma once
// A link control: the text in the accent colour, the hot colour and an underline under the mouse.
#include "platform/afx/String.h"
#include "ui/DarkModeBase.h"
#include "ui/DarkModeTools.h"

#include <QWidget>

#include <functional>

namespace DarkModeTools {

class CDarkModeMFCLinkCtrl : public QWidget, public CDarkModeBase
{
public:
    explicit CDarkModeMFCLinkCtrl(QWidget* parent = nullptr);

    void SetWindowText(const CString& text);
    CString GetWindowText() const { return m_strText; }
    void SetURL(const CString& url) { m_strURL = url; }
    CString GetURL() const { return m_strURL; }
    void SetTooltip(const CString& tip);
    void SetAlwaysUnderline(bool on) { m_bAlwaysUnderlineText = on; update(); }
    bool IsAlwaysUnderline() const { return m_bAlwaysUnderlineText; }
    void SetMultiline(bool on) { m_bMultilineText = on; update(); }
    bool IsHot() const { return m_bHover; }
    // Own text colours (normal, under the mouse, after a click) instead of the look's link colours.
    void SetLinkColours(COLORREF normal, COLORREF hover, COLORREF visited);
    bool HasLinkColours() const { return m_bOwnColours; }
    // The colour the text is drawn with now.
    COLORREF GetCurrentTextColour() const;
    bool IsVisited() const { return m_bVisited; }
    // Horizontal placement of a single-line text (left by default).
    void SetTextAlignment(Qt::Alignment horizontal);
    Qt::Alignment GetTextAlignment() const { return m_alignment; }

    // Runs on a click; without it the address is opened in the user's browser.
    std::function<void()> m_onClicked;

    static COLORREF TextColour(bool hot) { return hot ? LinkHotColour : DarkAccentTextColour; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Activate();

    CString m_strText;
    CString m_strURL;
    bool m_bAlwaysUnderlineText = false;
    bool m_bMultilineText = false;
    bool m_bHover = false;
    bool m_bVisited = false;
    bool m_bOwnColours = false;
    COLORREF m_clrNormal = 0;
    COLORREF m_clrHover = 0;
    COLORREF m_clrVisited = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

}  // namespace DarkModeTools
