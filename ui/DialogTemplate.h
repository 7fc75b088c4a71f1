#pragma once
// The window side of dialog templates: the arithmetic that turns dialog units into pixels with the
// dialog font, the resize rule of one control, and the widget of each control kind.
#include "resources/dialogs/DialogTemplateTypes.h"

#include <QRect>
#include <QSize>

class QFont;
class QWidget;

// MulDiv: number * numerator / denominator rounded to the nearest integer (halves away from zero);
// -1 when the denominator is 0 or the result does not fit.
int MulDiv(int number, int numerator, int denominator);

struct DialogBaseUnits
{
    int x = 0;
    int y = 0;
};

// base x = (width of "A…Za…z" / 26 + 1) / 2, base y = the font's height.
DialogBaseUnits ComputeDialogBaseUnits(const QFont& font);
// pixels = x * base x / 4, y * base y / 8 (as MulDiv rounds).
QRect MapDialogRect(const QRect& dialogUnits, const DialogBaseUnits& base);
QSize MapDialogSize(int cx, int cy, const DialogBaseUnits& base);
int PixelsToDialogUnitsX(int pixels, const DialogBaseUnits& base);

// The template's font on this system: the Windows dialog faces become the desktop's own sans face.
QFont ResolveDialogFont(const char* fontName, int pointSize);

struct LayoutRule
{
    int moveX = 0;
    int moveY = 0;
    int sizeX = 0;
    int sizeY = 0;

    bool IsNone() const { return moveX == 0 && moveY == 0 && sizeX == 0 && sizeY == 0; }
};

// Where a control with `initial` rectangle goes when its host has grown from `initialHost` to
// `currentHost`. A host smaller than its initial size leaves the controls where they started.
QRect ApplyLayoutRule(const QRect& initial, const QSize& initialHost, const QSize& currentHost, const LayoutRule& rule);

// Creates the widget of one template control (not yet placed). Static texts keep their mnemonic
// marks; the dialog decides on a buddy.
QWidget* CreateDialogControl(const DialogControlTemplate& control, QWidget* parent);

class QPlainTextEdit;
namespace DarkModeTools {
class CDarkModeMFCLinkCtrl;
}
// Gives a multi-line edit the text, wrapping and scroll bars of its template control.
void InitDialogMultilineEdit(QPlainTextEdit& edit, const DialogControlTemplate& control);
// Gives a link the caption and styles of its template control; dialogs that make their own link
// class for an id use it too.
void InitDialogLinkControl(DarkModeTools::CDarkModeMFCLinkCtrl& link, const DialogControlTemplate& control);
