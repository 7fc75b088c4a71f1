#pragma once
// The process-wide light/dark switch, the fixed dark palette and the look that goes with it.
//
// The look is decided once per run: the application object installs IsDarkModeCallback and then
// calls InitialiseDarkMode; every window of the dark-mode layer copies IsDarkMode() into its own flag
// when it is constructed and keeps that look while it exists.
#include "platform/afx/Types.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QPalette;
class QWidget;

// System colour indices of the few system colours the program paints with.
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_3DHILIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_HOTLIGHT = 26;

// The classic light system colours (the standard desktop scheme); black for an unknown index.
COLORREF GetSysColor(int index);

namespace DarkModeTools {

// The dark palette (COLORREF, 0x00BBGGRR), shared by every dark drawing of the program.
inline constexpr COLORREF DarkTextColour = 0xF5F5F5;
inline constexpr COLORREF DarkBackgroundColour = 0x242424;
inline constexpr COLORREF DarkerBackgroundColour = 0x191919;
inline constexpr COLORREF DarkControlBackgroundColour = 0x333333;
inline constexpr COLORREF DarkDimmedTextColour = 0x808080;
inline constexpr COLORREF DarkGroupFrameColour = 0x666666;
inline constexpr COLORREF DarkTrackbarChannelColour = 0x646464;
inline constexpr COLORREF DarkGridFixedCellColour = 0x515151;
inline constexpr COLORREF DarkGridLineColour = 0x3C3C3C;
inline constexpr COLORREF DarkAccentTextColour = 0xBC9E21;
inline constexpr COLORREF LinkHotColour = 0x03B7FF;
inline constexpr COLORREF DarkCalendarTitleColour = 0xD77800;
inline constexpr COLORREF DarkProgressBarColour = 0xCC7A00;
inline constexpr COLORREF DarkActiveTabColour = 0xD47800;
inline constexpr COLORREF DarkMenuBarBackgroundColour = 0x2B2828;
inline constexpr COLORREF DarkMenuBarItemColour = 0x302D2D;
inline constexpr COLORREF DarkMenuBarItemHotColour = 0x413C3C;
inline constexpr COLORREF DarkMenuBarItemPressedColour = 0x504B4B;
inline constexpr COLORREF DarkMenuBarItemFrameColour = 0x5F5A5A;
inline constexpr COLORREF DarkMenuBarTextColour = 0xF7F2F2;
inline constexpr COLORREF DarkMenuBarDisabledTextColour = 0x404040;
// Tool-bar buttons of the dark visual manager.
inline constexpr COLORREF DarkToolBarBackgroundColour = 0x333333;
inline constexpr COLORREF DarkToolButtonPressedColour = 0x606060;
inline constexpr COLORREF DarkToolButtonHotColour = 0x424242;
// Popup menus in dark mode (the fill colour of the dark immersive menu theme).
inline constexpr COLORREF DarkMenuColour = 0x2B2B2B;
// Borders of dark push buttons and closed combo boxes.
inline constexpr COLORREF DarkButtonFrameColour = 0x9B9B9B;
inline constexpr COLORREF DarkButtonHotColour = 0x454545;
inline constexpr COLORREF DarkButtonPressedColour = 0x666666;

inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c)
{
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}
// "#RRGGBB" for style sheets.
QString StyleColour(COLORREF c);

// Installed by the application object at start-up; empty until then.
extern std::function<bool()> IsDarkModeCallback;

// The cached answer: asks the callback on the first call after it is installed and keeps that answer.
// Without a callback the answer is light and nothing is cached.
bool IsDarkMode();

// Start-up preparation: forgets the cached answer (so the freshly installed callback is asked), then
// gives the application the chosen look (Fusion, palette, style sheet). Failures are silent.
void InitialiseDarkMode();

// The rule behind "Theme_UseDarkMode": 1 light, 2 dark, 0 follow the desktop, anything else light.
// When following the desktop the user's own choice is asked first, then the machine-wide one; a
// source that cannot say (nullopt) passes on to the next; nobody saying anything means light.
bool DecideDarkMode(int option, const std::function<std::optional<bool>()>& userPrefersDark,
                    const std::function<std::optional<bool>()>& machinePrefersDark);

// What the desktop says about dark applications for the current user (colour-scheme settings of
// the desktop, or the palette of the platform theme); nullopt when it says nothing.
std::optional<bool> DesktopUserPrefersDark();
// The machine-wide default of the desktop; nullopt when there is none.
std::optional<bool> DesktopMachinePrefersDark();

// A callback that reads "Options"/"Theme_UseDarkMode" (default 1) through the user-interface profile
// when it is first called and applies DecideDarkMode with the desktop's answers.
std::function<bool()> MakeProfileDarkModeCallback();

// The palettes of the two looks.
QPalette DarkPalette();
QPalette LightPalette();
// The style-sheet rules that the palette cannot express (buttons, closed combo boxes, headers,
// trackbar channels, tool bars); empty for the light look.
QString DarkStyleSheet();

// Gives one top-level window (and its children) the look: palette and style sheet. Dark windows
// may have another background (pages and sheets: the darker one).
void ApplyLookToWindow(QWidget* window, bool dark, COLORREF darkBackground = DarkBackgroundColour);
// Gives the whole application the look: Fusion style, palette and the style sheet.
void ApplyApplicationLook(bool dark);

}  // namespace DarkModeTools
