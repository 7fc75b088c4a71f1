#pragma once
// Small pictures beside menu items: bitmaps with a solid key background that is replaced by the
// menu's own colour (which differs in dark mode), with softened edges and an optional faded
// variant; and three helpers of controls (PNG or bitmap pictures, combo drop width, clipboard).
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QImage>

#include <map>

class QAbstractButton;
class QComboBox;
class QIcon;
class QMenu;

enum class RecolourMode { Replace, Blend };

// The key colour is the bottom-left pixel. Replace: key pixels become the colour; Blend: key pixels
// become the colour and all others the average of themselves and it. Then inner pixels beside the
// colour both horizontally and vertically are softened to their average with it. A null image
// stays as it is.
void RecolourBitmapBackground(QImage& image, RecolourMode mode, COLORREF colour);
// The menu colour of a look, and of this run (the look of the run decides it).
COLORREF MenuBackgroundColour(bool dark);
COLORREF GetMenuBackgroundColour();
void ApplyMenuBackgroundToBitmap(QImage& image);

// The program's bitmap resources (key background) and PNG resources (with transparency); null for
// an unknown id or 0.
QImage LoadBitmapResource(UINT id);
QImage LoadDrawnPng(UINT id);
// The PNG of that id, else the bitmap of that id; null when neither exists.
QImage LoadPngBitmap(UINT id);
// A bitmap resource as the picture of a button, its key colour showing the button's face through;
// null for an unknown id.
QIcon BitmapButtonIcon(UINT id);
// Gives the button that picture in place of its caption (the caption stays when the bitmap is
// unknown, so the button never goes blank).
void SetButtonBitmap(QAbstractButton* button, UINT id);
// The picture of the buttons that install template files, for the window's look.
inline constexpr UINT kInstallTemplatesBitmap = 20301;
inline constexpr UINT kInstallTemplatesBitmapDark = 20302;

// A window's pictures of its menu items, by item; they live as long as the window.
using MenuBitmapCache = std::map<UINT, QImage>;
// Decorates an item (command id, or with byPosition the position in the high 16 bits of item) with
// a bitmap resource in the menu's colour, faded when asked. Nothing for a null menu or a bitmap
// that does not load.
void SetMenuItemBitmap(MenuBitmapCache& cache, QMenu* menu, UINT item, WORD bitmapId, bool byPosition, bool faded);

// Widens (never narrows) the drop-down list of a combo box to its widest item.
void SetComboDropWidth(QComboBox* combo);
// The width SetComboDropWidth asks for.
int ComboDropWidthFor(const QComboBox* combo);
// Puts the text on the clipboard as Unicode text.
void CopyTextToClipboard(const CString& text);
