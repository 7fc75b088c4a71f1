#pragma once
// Link controls of the program's windows: CHyperlink draws in a font of its own (the parent's,
// unless one is set) with normal, hover and visited colours and sizes itself to its text;
// CMyMFCLinkCtrl is the dark link whose click reaches its dialog as an ordinary button click.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "ui/DarkModeMFCLinkCtrl.h"

#include <QFont>

class CHyperlink : public DarkModeTools::CDarkModeMFCLinkCtrl
{
public:
    explicit CHyperlink(QWidget* parent = nullptr);

    // A face of at most 31 characters, a height in pixels, a character set 0-255 and the weight;
    // false (nothing changed) for a character set outside that range.
    bool SetLinkFont(const CString& face, int height, int charset, bool bold);
    const QFont& GetLinkFont() const { return m_linkFont; }
    bool IsUsingParentFont() const { return m_bUseParentFont; }
    void SetUseParentFont(bool on) { m_bUseParentFont = on; }
    void SetColours(COLORREF normal, COLORREF hover, COLORREF visited);

    // Fits the control to its text plus 6 pixels on each side, optionally centred on where it was.
    QSize SizeToContent(bool verticalCentre = false, bool horizontalCentre = false);
    // The font the text is drawn with now (underlined under the mouse or when always underlined).
    QFont CurrentFont() const;

    // The library's link colours: the colours a new link starts with.
    static COLORREF GlobalLinkColour();
    static COLORREF GlobalHoverColour();
    static COLORREF GlobalVisitedColour();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void EnsureFonts();

    QFont m_linkFont;
    bool m_bFontsInitialised = false;
    bool m_bUseParentFont = true;
    int m_nCharset = 0;
};

class CMyMFCLinkCtrl : public DarkModeTools::CDarkModeMFCLinkCtrl
{
public:
    explicit CMyMFCLinkCtrl(QWidget* parent = nullptr);
};
