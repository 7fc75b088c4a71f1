#pragma once
// The dark-mode mix-in shared by the dark windows and controls, and the free helpers that give one
// control, a grid, a property grid, a month calendar or a group box the dark look.
#include "platform/afx/Types.h"

#include <QObject>

class QCalendarWidget;
class QGroupBox;
class QImage;
class QPainter;
class QRect;
class QSize;
class QTableView;
class QWidget;

// The kinds of WM_CTLCOLOR: which part of a window asks for its colours.
inline constexpr UINT CTLCOLOR_MSGBOX = 0;
inline constexpr UINT CTLCOLOR_EDIT = 1;
inline constexpr UINT CTLCOLOR_LISTBOX = 2;
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_DLG = 4;
inline constexpr UINT CTLCOLOR_SCROLLBAR = 5;
inline constexpr UINT CTLCOLOR_STATIC = 6;

namespace DarkModeTools {

// The colours a control is told to paint with (a device context's text and back colour); a flag
// stays false when the answer leaves that colour alone.
struct CtlColours
{
    bool hasText = false;
    COLORREF text = 0;
    bool hasBack = false;
    COLORREF back = 0;
};

class CDarkModeBase
{
public:
    // darker: the background of property pages and sheets (0x191919) instead of 0x242424.
    explicit CDarkModeBase(bool darker = false);
    virtual ~CDarkModeBase();

    // The colour answer of a dark window: the brush colour to paint with, and the text and back
    // colours set into `colours`. Light: the default brush, colours untouched.
    COLORREF GetCtlColorBrush(COLORREF defaultBrush, CtlColours* colours, bool controlDisabled, UINT ctlColor,
                              bool darker) const;

    bool IsDarkModeObject() const { return m_bDarkMode; }
    // Only the main window sets its flag afresh, once the start-up has installed the switch.
    void SetDarkModeFlag(bool dark) { m_bDarkMode = dark; }
    COLORREF GetBackgroundBrushColour() const { return m_crBackgroundBrush; }
    COLORREF GetEditBrushColour() const { return m_crEditBrush; }

protected:
    bool m_bDarkMode;
    COLORREF m_crBackgroundBrush;
    COLORREF m_crEditBrush;
};

// The wrapper of a group box: paints the box itself in dark mode (frame 0x666666, caption in the
// text colour on the owner's background); in light mode the box paints as usual.
class CDarkModeStatic : public QObject
{
public:
    CDarkModeStatic(QGroupBox* box, COLORREF textColour, COLORREF backColour, bool dark);

    QGroupBox* GroupBox() const { return m_pBox; }
    bool IsDark() const { return m_bDark; }
    COLORREF TextColour() const { return m_crText; }
    COLORREF BackColour() const { return m_crBack; }

    // Paints a dark group box the way the wrapper does (also used by tests on an image).
    static void PaintDarkGroupBox(QPainter& painter, const QRect& client, const QString& text, bool enabled,
                                  COLORREF textColour, COLORREF backColour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* m_pBox;
    COLORREF m_crText;
    COLORREF m_crBack;
    bool m_bDark;
};

// Wraps every direct child group box of `dialog` that is not wrapped yet; returns how many were
// wrapped now. The wrappers belong to their boxes.
int SubclassGroupBoxes(QWidget* dialog, COLORREF back, bool dark);
// The wrapper of a group box, or null.
CDarkModeStatic* GetGroupBoxWrapper(QGroupBox* box);

// Themes one control created after the dialog's initialisation. Called only in dark mode, except
// that tree views look at the switch themselves.
void ApplyDarkThemeToControl(QWidget* control);

// The seven custom colours of a property grid.
struct PropertyGridColours
{
    COLORREF background = 0;
    COLORREF text = 0;
    COLORREF groupBackground = 0;
    COLORREF groupText = 0;
    COLORREF descriptionBackground = 0;
    COLORREF descriptionText = 0;
    COLORREF line = 0;
};

// What the program's property grid offers to the dark-mode layer.
class IPropertyGridColours
{
public:
    virtual ~IPropertyGridColours() = default;
    virtual void SetVSDotNetLook(bool on) = 0;
    virtual PropertyGridColours GetCustomColours() const = 0;
    virtual void SetCustomColours(const PropertyGridColours& colours) = 0;
};

// Dark: the dark set of seven colours; light: the group row 0xD6D9D9 with black text, the rest kept.
PropertyGridColours DarkPropertyGridColours(bool dark, const PropertyGridColours& current);
void ApplyDarkPropertyGridColors(IPropertyGridColours* grid);

// Only in dark mode: cells 0xF5F5F5 on 0x191919, fixed row and column cells on 0x515151, grid lines
// 0x3C3C3C; the colour beyond the last cell (0x242424) is left in the view's property
// "gridBackgroundColour" for the grid to paint.
void ApplyDarkGridColors(QTableView* grid);

// The month-calendar colours of dark mode (background, month area, text, title, trailing days).
void ApplyDarkCalendarColors(QCalendarWidget* calendar);

// The rectangle an image of `image` size is drawn into when scaled to fit `area` (a margin of five
// pixels, centred); Windows rectangle arithmetic.
QRect ScaledToFitTarget(const QSize& image, const QRect& area);
// Fills the area (0x191919 dark, white light), frames it in black and draws the image scaled to fit.
void DrawImageScaledToFit(const QImage& image, QPainter& painter, const QRect& area, bool dark);

}  // namespace DarkModeTools
