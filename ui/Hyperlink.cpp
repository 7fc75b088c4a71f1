/*
 * Supplies two link controls. CHyperlink picks its colours by dark mode at construction and
 * settles its font lazily, at the first paint or measurement, taking the parent's unless
 * SetLinkFont came first or the parent font is switched off. CMyMFCLinkCtrl hands its click to an
 * enclosing dialog as a command.
 */
#include "ui/Hyperlink.h"

#include "ui/DarkModeDialogEx.h"
#include "ui/DarkModeTools.h"
#include "ui/MessageRouting.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEvent>

CHyperlink::CHyperlink(QWidget* parent) : CDarkModeMFCLinkCtrl(parent)
{
    SetColours(GlobalLinkColour(), GlobalHoverColour(), GlobalVisitedColour());
}

COLORREF CHyperlink::GlobalLinkColour()
{
    return DarkModeTools::IsDarkMode() ? DarkModeTools::DarkAccentTextColour : RGB(0, 0, 255);
}

COLORREF CHyperlink::GlobalHoverColour()
{
    return DarkModeTools::IsDarkMode() ? DarkModeTools::LinkHotColour : GetSysColor(COLOR_HOTLIGHT);
}

COLORREF CHyperlink::GlobalVisitedColour()
{
    return DarkModeTools::IsDarkMode() ? DarkModeTools::DarkAccentTextColour : RGB(128, 0, 128);
}

void CHyperlink::SetColours(COLORREF normal, COLORREF hover, COLORREF visited)
{
    SetLinkColours(normal, hover, visited);
}

bool CHyperlink::SetLinkFont(const CString& face, int height, int charset, bool bold)
{
    if (charset < 0 || charset > 255) {
        return false;
    }
    QFont font(face.Left(31).ToQString());
    // Only the magnitude counts, so -16 and 16 both mean 16 pixels; 0 leaves the default size.
    if (height != 0) {
        font.setPixelSize(std::abs(height));
    }
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    m_linkFont = font;
    m_nCharset = charset;
    // Keeps EnsureFonts from later replacing this font with the parent's.
    m_bFontsInitialised = true;
    setFont(m_linkFont);
    updateGeometry();
    if (parentWidget() != nullptr) {
        update();
    }
    return true;
}

void CHyperlink::EnsureFonts()
{
    if (m_bFontsInitialised) {
        return;
    }
    m_bFontsInitialised = true;
    QWidget* parent = parentWidget();
    if (m_bUseParentFont && parent != nullptr) {
        const QFont pf = parent->font();
        // pixelSize is -1 for a font set in points; QFontInfo then gives the resolved height.
        const int height = pf.pixelSize() > 0 ? pf.pixelSize() : QFontInfo(pf).pixelSize();
        SetLinkFont(CString(pf.family()), height, 0, pf.weight() > QFont::Normal);
    } else {
        m_linkFont = font();
    }
}

QFont CHyperlink::CurrentFont() const
{
    // A const method cannot settle the font, so until then the widget's own font stands in.
    QFont f = m_bFontsInitialised ? m_linkFont : font();
    f.setUnderline(IsHot() || IsAlwaysUnderline());
    return f;
}

void CHyperlink::paintEvent(QPaintEvent* event)
{
    EnsureFonts();
    CDarkModeMFCLinkCtrl::paintEvent(event);
}

QSize CHyperlink::SizeToContent(bool verticalCentre, bool horizontalCentre)
{
    EnsureFonts();
    const QFontMetrics metrics(m_linkFont);
    const QSize text = metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, GetWindowText().ToQString());
    const QSize size(text.width() + 12, text.height() + 12);
    const QRect old = geometry();
    QRect next(old.topLeft(), size);
    if (horizontalCentre) {
        // Text wider than the old control grows to both sides: left 10, width 80 and a new width
        // of 100 give left 0.
        next.moveLeft(old.left() + (old.width() - size.width()) / 2);
    }
    if (verticalCentre) {
        next.moveTop(old.top() + (old.height() - size.height()) / 2);
    }
    setGeometry(next);
    return size;
}

CMyMFCLinkCtrl::CMyMFCLinkCtrl(QWidget* parent) : CDarkModeMFCLinkCtrl(parent)
{
    // Nothing is opened: the dialog gets the click of this control's id.
    m_onClicked = [this] {
        // Climbs through nested containers to the nearest dialog of this type; without one the
        // click does nothing.
        for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
            if (auto* dialog = dynamic_cast<DarkModeTools::CDarkModeDialogEx*>(w)) {
                dialog->OnCommand(static_cast<UINT>(GetControlId(this)));
                return;
            }
        }
    };
}
