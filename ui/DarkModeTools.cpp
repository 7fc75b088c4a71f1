/*
 * Decides between the dark and the light look and supplies the colours for both. The decision runs
 * from the stored option through DecideDarkMode() to the desktop queries, where an empty optional
 * means no opinion and hands the question to the next source. IsDarkMode() keeps the first answer
 * in two file-level variables until InitialiseDarkMode() discards it and restyles the application.
 * The two Apply functions put the resulting palette and style sheet on one window or on the whole
 * application. IsDarkModeCallback has to be set before InitialiseDarkMode(), or the light look is
 * applied.
 */
#include "ui/DarkModeTools.h"

#include "ui/UiProfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

COLORREF GetSysColor(int index)
{
    // A fixed table, so the light look does not follow the colours set on the machine. Values are
    // COLORREF with red in the low byte: 0xD77800 is blue D7, green 78, red 00, which is #0078D7
    // in a style sheet. An index that is not listed gives black.
    switch (index) {
    case COLOR_SCROLLBAR: return 0xC8C8C8;
    case COLOR_MENU: return 0xF0F0F0;
    case COLOR_WINDOW: return 0xFFFFFF;
    case COLOR_WINDOWTEXT: return 0x000000;
    case COLOR_MENUTEXT: return 0x000000;
    case COLOR_APPWORKSPACE: return 0xABABAB;
    case COLOR_HIGHLIGHT: return 0xD77800;
    case COLOR_HIGHLIGHTTEXT: return 0xFFFFFF;
    case COLOR_BTNFACE: return 0xF0F0F0;
    case COLOR_BTNSHADOW: return 0xA0A0A0;
    case COLOR_GRAYTEXT: return 0x6D6D6D;
    case COLOR_BTNTEXT: return 0x000000;
    case COLOR_3DHILIGHT: return 0xFFFFFF;
    case COLOR_3DDKSHADOW: return 0x696969;
    case COLOR_3DLIGHT: return 0xE3E3E3;
    case COLOR_INFOTEXT: return 0x000000;
    case COLOR_INFOBK: return 0xE1FFFF;
    case COLOR_HOTLIGHT: return 0xCC6600;
    default: return 0x000000;
    }
}

namespace DarkModeTools {

std::function<bool()> IsDarkModeCallback;

namespace {

bool g_darkAnswerObtained = false;
bool g_darkAnswer = false;

std::optional<bool> DarkFromGtkSettingsFile(const QString& path)
{
    if (!QFile::exists(path)) {
        return std::nullopt;
    }
    QSettings ini(path, QSettings::IniFormat);
    const QVariant prefer = ini.value(QStringLiteral("Settings/gtk-application-prefer-dark-theme"));
    // Only 1 or true settles it. Any other value falls through to the theme name, so a 0 beside a
    // theme called Adwaita-dark still gives dark.
    if (prefer.isValid()) {
        const QString text = prefer.toString().trimmed().toLower();
        if (text == QLatin1String("1") || text == QLatin1String("true")) {
            return true;
        }
    }
    const QString theme = ini.value(QStringLiteral("Settings/gtk-theme-name")).toString();
    // A theme name is a full answer either way: without dark in it the result is false, not empty,
    // and the caller asks no further source.
    if (!theme.isEmpty()) {
        return theme.contains(QLatin1String("dark"), Qt::CaseInsensitive);
    }
    return std::nullopt;
}

std::optional<bool> DarkFromKdeGlobals(const QString& path)
{
    if (!QFile::exists(path)) {
        return std::nullopt;
    }
    QSettings ini(path, QSettings::IniFormat);
    // QSettings splits the comma-separated value into a list: 35,38,41 gives three numbers with
    // lightness (41 + 35) / 2 = 38, below 128, so dark. Fewer than three parts give no answer.
    const QStringList rgb = ini.value(QStringLiteral("Colors:Window/BackgroundNormal")).toStringList();
    if (rgb.size() >= 3) {
        const QColor back(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt());
        return back.lightness() < 128;
    }
    return std::nullopt;
}

#ifndef Q_OS_WIN
std::optional<bool> DarkFromGnomeColourScheme()
{
    QProcess gsettings;
    gsettings.start(QStringLiteral("gsettings"),
                    {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                     QStringLiteral("color-scheme")});
    // The tests stop at the first failure, so a missing program ends here without a wait for its
    // end. One that starts but hangs holds the caller for about 1000 + 1000 ms, and up to 200 more
    // after the kill. It is killed and waited for because a QProcess should not be destroyed while
    // its program runs.
    if (!gsettings.waitForStarted(1000) || !gsettings.waitForFinished(1000)
        || gsettings.exitStatus() != QProcess::NormalExit || gsettings.exitCode() != 0) {
        gsettings.kill();
        gsettings.waitForFinished(200);
        return std::nullopt;
    }
    const QString value = QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed();
    // The printed value is in quotes, so it is searched rather than compared. Any third value,
    // such as default, leaves the choice to the next source.
    if (value.contains(QLatin1String("prefer-dark"))) {
        return true;
    }
    if (value.contains(QLatin1String("prefer-light"))) {
        return false;
    }
    return std::nullopt;
}
#endif

#ifdef Q_OS_WIN
std::optional<bool> DarkFromPersonalizeKey(const char* root)
{
    QSettings key(QString::fromLatin1(root)
                      + QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
                  QSettings::NativeFormat);
    const QVariant value = key.value(QStringLiteral("AppsUseLightTheme"));
    // A missing value is kept apart from 0, which means dark; read as a number it would be 0 as
    // well.
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toInt() == 0;
}
#endif

QString ConfigHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    return xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg;
}

}  // namespace

QString StyleColour(COLORREF c)
{
    return ToQColor(c).name(QColor::HexRgb).toUpper();
}

bool IsDarkMode()
{
    // The desktop is asked once; a later change there shows after InitialiseDarkMode().
    if (g_darkAnswerObtained) {
        return g_darkAnswer;
    }
    // This answer is not kept, so a callback set later is still asked.
    if (!IsDarkModeCallback) {
        return false;
    }
    g_darkAnswer = IsDarkModeCallback();
    g_darkAnswerObtained = true;
    return g_darkAnswer;
}

void InitialiseDarkMode()
{
    // Without this reset IsDarkMode() below would return the old answer and a changed option would
    // have no effect.
    g_darkAnswerObtained = false;
    // The window-system preparations of the dark look (dark-capable application, dark scroll bars,
    // dark message boxes) all come with the palette and style sheet here.
    ApplyApplicationLook(IsDarkMode());
}

bool DecideDarkMode(int option, const std::function<std::optional<bool>()>& userPrefersDark,
                    const std::function<std::optional<bool>()>& machinePrefersDark)
{
    // 2 forces dark and 0 follows the desktop; the rest, such as the default 1 of
    // MakeProfileDarkModeCallback(), is light without asking the desktop.
    if (option == 2) {
        return true;
    }
    if (option != 0) {
        return false;
    }
    // The user's own choice comes first; the machine-wide value is only a default.
    if (userPrefersDark) {
        // This tests whether there is an answer, not whether it is true: a user answer of false is
        // returned here and the machine is not asked. With no user answer and a machine answer of
        // true the result is dark.
        if (const std::optional<bool> user = userPrefersDark()) {
            return *user;
        }
    }
    if (machinePrefersDark) {
        if (const std::optional<bool> machine = machinePrefersDark()) {
            return *machine;
        }
    }
    return false;
}

std::optional<bool> DesktopUserPrefersDark()
{
#ifdef Q_OS_WIN
    return DarkFromPersonalizeKey("HKEY_CURRENT_USER");
#else
    const QString gtkTheme = qEnvironmentVariable("GTK_THEME");
    // A set GTK_THEME decides alone: Adwaita:dark and Adwaita-dark give true, plain Adwaita gives
    // false, and no other source is read.
    if (!gtkTheme.isEmpty()) {
        return gtkTheme.endsWith(QLatin1String(":dark"), Qt::CaseInsensitive)
               || gtkTheme.contains(QLatin1String("-dark"), Qt::CaseInsensitive);
    }
    // From here on the first source with an opinion wins, so a GNOME setting hides a KDE colour
    // file and that hides a GTK file.
    if (const std::optional<bool> gnome = DarkFromGnomeColourScheme()) {
        return gnome;
    }
    const QString config = ConfigHome();
    if (const std::optional<bool> kde = DarkFromKdeGlobals(config + QStringLiteral("/kdeglobals"))) {
        return kde;
    }
    if (const std::optional<bool> gtk = DarkFromGtkSettingsFile(config + QStringLiteral("/gtk-3.0/settings.ini"))) {
        return gtk;
    }
    // Last resort: the palette the platform theme handed to the application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        const QPalette platform = QGuiApplication::palette();
        const QColor window = platform.color(QPalette::Window);
        const QColor text = platform.color(QPalette::WindowText);
        // Dark means a background darker than its text, such as lightness 40 under 230. Equal
        // values tell nothing and give no answer.
        if (window.isValid() && text.isValid() && window.lightness() != text.lightness()) {
            return window.lightness() < text.lightness();
        }
    }
    return std::nullopt;
#endif
}

std::optional<bool> DesktopMachinePrefersDark()
{
#ifdef Q_OS_WIN
    return DarkFromPersonalizeKey("HKEY_LOCAL_MACHINE");
#else
    if (const std::optional<bool> kde = DarkFromKdeGlobals(QStringLiteral("/etc/xdg/kdeglobals"))) {
        return kde;
    }
    return DarkFromGtkSettingsFile(QStringLiteral("/etc/gtk-3.0/settings.ini"));
#endif
}

std::function<bool()> MakeProfileDarkModeCallback()
{
    return [] {
        // The option is read when the callback runs, not when it is made, so InitialiseDarkMode()
        // picks up a changed setting. A setting that was not stored counts as 1, the light look.
        const int option = GetUiProfile()->GetProfileInt(CString(u"Options"), CString(u"Theme_UseDarkMode"), 1);
        return DecideDarkMode(option, &DesktopUserPrefersDark, &DesktopMachinePrefersDark);
    };
}

QPalette DarkPalette()
{
    const QColor text = ToQColor(DarkTextColour);
    const QColor back = ToQColor(DarkBackgroundColour);
    const QColor control = ToQColor(DarkControlBackgroundColour);
    const QColor grey = ToQColor(GetSysColor(COLOR_GRAYTEXT));

    QPalette p;
    // Sets the three groups alike first; the Disabled lines after the loop replace some of these
    // colours and would be overwritten if they stood before it.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, back);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, control);
        p.setColor(group, QPalette::AlternateBase, control);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, control);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, QColor(Qt::white));
        p.setColor(group, QPalette::ToolTipBase, control);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::PlaceholderText, ToQColor(DarkDimmedTextColour));
        p.setColor(group, QPalette::Light, ToQColor(DarkButtonFrameColour));
        p.setColor(group, QPalette::Midlight, ToQColor(DarkGroupFrameColour));
        p.setColor(group, QPalette::Mid, ToQColor(DarkGroupFrameColour));
        p.setColor(group, QPalette::Dark, ToQColor(DarkerBackgroundColour));
        p.setColor(group, QPalette::Shadow, QColor(Qt::black));
        p.setColor(group, QPalette::Highlight, ToQColor(GetSysColor(COLOR_HIGHLIGHT)));
        p.setColor(group, QPalette::HighlightedText, ToQColor(GetSysColor(COLOR_HIGHLIGHTTEXT)));
        p.setColor(group, QPalette::Link, ToQColor(DarkAccentTextColour));
        p.setColor(group, QPalette::LinkVisited, ToQColor(DarkAccentTextColour));
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, grey);
    p.setColor(QPalette::Disabled, QPalette::Text, grey);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, grey);
    // A disabled edit box takes the colours of a static text: the dialog's background.
    p.setColor(QPalette::Disabled, QPalette::Base, back);
    return p;
}

QPalette LightPalette()
{
    const QColor face = ToQColor(GetSysColor(COLOR_BTNFACE));
    const QColor text = ToQColor(GetSysColor(COLOR_WINDOWTEXT));
    const QColor grey = ToQColor(GetSysColor(COLOR_GRAYTEXT));

    QPalette p;
    // Disabled gets the normal colours here and its own text and field colours after the loop, so
    // that order has to stay.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, face);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, ToQColor(GetSysColor(COLOR_WINDOW)));
        p.setColor(group, QPalette::AlternateBase, ToQColor(0xF7F7F7));
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, face);
        p.setColor(group, QPalette::ButtonText, ToQColor(GetSysColor(COLOR_BTNTEXT)));
        p.setColor(group, QPalette::BrightText, QColor(Qt::white));
        p.setColor(group, QPalette::ToolTipBase, ToQColor(GetSysColor(COLOR_INFOBK)));
        p.setColor(group, QPalette::ToolTipText, ToQColor(GetSysColor(COLOR_INFOTEXT)));
        p.setColor(group, QPalette::PlaceholderText, grey);
        p.setColor(group, QPalette::Light, ToQColor(GetSysColor(COLOR_3DHILIGHT)));
        p.setColor(group, QPalette::Midlight, ToQColor(GetSysColor(COLOR_3DLIGHT)));
        p.setColor(group, QPalette::Mid, ToQColor(GetSysColor(COLOR_3DSHADOW)));
        p.setColor(group, QPalette::Dark, ToQColor(GetSysColor(COLOR_3DDKSHADOW)));
        p.setColor(group, QPalette::Shadow, QColor(Qt::black));
        p.setColor(group, QPalette::Highlight, ToQColor(GetSysColor(COLOR_HIGHLIGHT)));
        p.setColor(group, QPalette::HighlightedText, ToQColor(GetSysColor(COLOR_HIGHLIGHTTEXT)));
        p.setColor(group, QPalette::Link, ToQColor(GetSysColor(COLOR_HOTLIGHT)));
        p.setColor(group, QPalette::LinkVisited, ToQColor(GetSysColor(COLOR_HOTLIGHT)));
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, grey);
    p.setColor(QPalette::Disabled, QPalette::Text, grey);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, grey);
    // A disabled edit box shows the face of the window, not the white field of one that takes typing.
    p.setColor(QPalette::Disabled, QPalette::Base, face);
    return p;
}

// Builds the sheet from four pieces, and each piece starts again at %1, so a number can mean
// another colour in the next one. Each is filled in before it is appended.
QString DarkStyleSheet()
{
    // Fusion paints buttons, closed combo boxes and headers with gradients of its own; these rules
    // keep the exact colours of the dark palette there.
    QString sheet = QStringLiteral(
        "QPushButton { background-color: %1; color: %2; border: 1px solid %3; padding: 2px 6px; }"
        "QPushButton:hover { background-color: %4; }"
        "QPushButton:pressed { background-color: %5; }"
        "QPushButton:default { border: 1px solid %6; }"
        "QPushButton:disabled { color: %7; border-color: %8; }"
        "QComboBox { background-color: %1; color: %2; border: 1px solid %3; padding: 1px 4px; }"
        "QComboBox:disabled { color: %7; border-color: %8; }"
        "QComboBox QAbstractItemView { background-color: %1; color: %2; selection-background-color: %6; }"
        "QHeaderView::section { background-color: %1; color: %2; border: none;"
        " border-right: 1px solid %8; border-bottom: 1px solid %8; padding: 2px 4px; }"
        "QSlider::groove:horizontal { background: %9; height: 4px; }"
        "QSlider::groove:vertical { background: %9; width: 4px; }"
        "QSlider::handle:horizontal { background: %6; width: 8px; margin: -7px 0; }"
        "QSlider::handle:vertical { background: %6; height: 8px; margin: 0 -7px; }");
    // All nine strings go in with one arg() call and fill %1 to %9 in order, so a changed order
    // recolours the rules. %1 is the control background in buttons, combo boxes and headers alike;
    // %6 is the highlight, used for the default button, list selection and slider handles.
    sheet = sheet.arg(StyleColour(DarkControlBackgroundColour), StyleColour(DarkTextColour),
                      StyleColour(DarkButtonFrameColour), StyleColour(DarkButtonHotColour),
                      StyleColour(DarkButtonPressedColour), StyleColour(GetSysColor(COLOR_HIGHLIGHT)),
                      StyleColour(GetSysColor(COLOR_GRAYTEXT)), StyleColour(DarkGroupFrameColour),
                      StyleColour(DarkTrackbarChannelColour));
    // The dark visual manager's tool bars.
    sheet += QStringLiteral(
                 "QToolBar { background-color: %1; border: none; }"
                 "QToolButton { background: transparent; color: %2; border: none; padding: 2px; }"
                 "QToolButton:hover { background-color: %3; }"
                 "QToolButton:pressed, QToolButton:checked { background-color: %4; }")
                 .arg(StyleColour(DarkToolBarBackgroundColour), StyleColour(DarkTextColour),
                      StyleColour(DarkToolButtonHotColour), StyleColour(DarkToolButtonPressedColour));
    // A button with a drop-down part (a tool button in menu-button mode) is a push button with an
    // arrow part, not a flat tool bar button; its arrow takes the text colour.
    sheet += QStringLiteral(
                 "QToolButton[popupMode=\"1\"] { background-color: %1; color: %2; border: 1px solid %3;"
                 " padding: 2px 20px 2px 6px; }"
                 "QToolButton[popupMode=\"1\"]:hover { background-color: %4; }"
                 "QToolButton[popupMode=\"1\"]:pressed { background-color: %5; }"
                 "QToolButton[popupMode=\"1\"]:disabled { color: %6; border-color: %7; }"
                 "QToolButton::menu-button { background: transparent; border: none; border-left: 1px solid %3;"
                 " width: 16px; }")
                 .arg(StyleColour(DarkControlBackgroundColour), StyleColour(DarkTextColour),
                      StyleColour(DarkButtonFrameColour), StyleColour(DarkButtonHotColour),
                      StyleColour(DarkButtonPressedColour), StyleColour(GetSysColor(COLOR_GRAYTEXT)),
                      StyleColour(DarkGroupFrameColour));
    // Popup menus.
    sheet += QStringLiteral(
                 "QMenu { background-color: %1; color: %2; border: 1px solid %3; }"
                 "QMenu::item:selected { background-color: %3; }"
                 "QMenu::item:disabled { color: %4; }"
                 "QMenu::separator { height: 1px; background: %3; margin: 3px 6px; }")
                 .arg(StyleColour(DarkMenuColour), StyleColour(DarkTextColour),
                      StyleColour(DarkMenuBarItemHotColour), StyleColour(GetSysColor(COLOR_GRAYTEXT)));
    return sheet;
}

void ApplyLookToWindow(QWidget* window, bool dark, COLORREF darkBackground)
{
    if (window == nullptr) {
        return;
    }
    // The palette goes first: the style sheet keeps the palette it finds as the window's own.
    QPalette palette = dark ? DarkPalette() : LightPalette();
    // The darkBackground argument counts in the dark look alone; the light window keeps the button
    // face colour. Without a group, setColor() changes the disabled colours too.
    if (dark) {
        palette.setColor(QPalette::Window, ToQColor(darkBackground));
    }
    window->setPalette(palette);
    // An empty sheet removes one set earlier, so a window can go from dark back to light.
    window->setStyleSheet(dark ? DarkStyleSheet() : QString());
}

void ApplyApplicationLook(bool dark)
{
    // The cast also fails for an application object without widgets, and then nothing is styled.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr) {
        return;
    }
    // Fusion draws from the palette, where a native style may use the desktop's own colours. If it
    // cannot be created the current style stays. The palette has to follow, since a change of
    // style can set the palette back. QApplication takes ownership of the style.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    QApplication::setPalette(dark ? DarkPalette() : LightPalette());
    app->setStyleSheet(dark ? DarkStyleSheet() : QString());
}

}  // namespace DarkModeTools
