#pragma once
// Dialog templates as data: a dialog's caption, size in dialog units, font and controls (id, kind,
// caption, rectangle and resize rule). The tables live in resources/dialogs, one file per area; each
// file registers its templates, so FindDialogTemplate knows every template linked into the program.
#include "platform/afx/Types.h"

#include <vector>

// The id of a dialog control that has none.
inline constexpr int IDC_STATIC = -1;

enum class DlgCtrl : unsigned char {
    PushButton,
    DefPushButton,
    CheckBox,      // automatic check box
    ThreeState,    // automatic three-state check box
    RadioButton,   // automatic radio button
    GroupBox,
    LText,         // static text, left aligned
    RText,
    CText,
    Edit,
    ComboBox,      // drop-down list
    ComboBoxEdit,  // drop-down with an edit field
    ListBox,
    CheckListBox,
    ListView,      // report-style list
    TreeView,
    DateTimePicker,
    MonthCalendar,
    Progress,
    Slider,
    Spin,
    Picture,       // icon or bitmap
    Frame,         // etched or black frame
    EtchedHorz,
    EtchedVert,
    Tab,
    Link,
    EditBrowse,
    MenuButton,
    Custom,        // a place the dialog fills with a widget of its own
};

// Control styles (only those the program's templates use).
namespace DlgStyle {
inline constexpr unsigned Group = 1u << 0;        // starts a group (radio buttons, tab order)
inline constexpr unsigned Disabled = 1u << 1;
inline constexpr unsigned Hidden = 1u << 2;
inline constexpr unsigned Multiline = 1u << 3;
inline constexpr unsigned ReadOnly = 1u << 4;
inline constexpr unsigned Password = 1u << 5;
inline constexpr unsigned Number = 1u << 6;
inline constexpr unsigned VScroll = 1u << 7;
inline constexpr unsigned HScroll = 1u << 8;
inline constexpr unsigned LeftText = 1u << 9;     // caption left of the check box glyph
inline constexpr unsigned Sort = 1u << 10;
inline constexpr unsigned MultipleSel = 1u << 11;
inline constexpr unsigned NoWrap = 1u << 12;      // static text on one line
inline constexpr unsigned WantReturn = 1u << 13;
inline constexpr unsigned Vertical = 1u << 14;    // slider, progress bar
inline constexpr unsigned Border = 1u << 15;
inline constexpr unsigned CenterImage = 1u << 16; // static text centred vertically
inline constexpr unsigned NoTabStop = 1u << 17;
inline constexpr unsigned PushLike = 1u << 18;
inline constexpr unsigned NoHeader = 1u << 19;    // list view without column header
inline constexpr unsigned ExtendedSel = 1u << 20;
inline constexpr unsigned Uppercase = 1u << 21;
inline constexpr unsigned AlwaysUnderline = 1u << 22;  // link
}  // namespace DlgStyle

// Dialog (window) styles.
namespace DlgFrame {
inline constexpr unsigned Resizable = 1u << 0;    // thick frame
inline constexpr unsigned MinimizeBox = 1u << 1;
inline constexpr unsigned MaximizeBox = 1u << 2;
inline constexpr unsigned Child = 1u << 3;        // a page or a pane inside another window
inline constexpr unsigned HScroll = 1u << 4;
inline constexpr unsigned VScroll = 1u << 5;
inline constexpr unsigned NoSysMenu = 1u << 6;
}  // namespace DlgFrame

struct DialogControlTemplate
{
    int id = -1;
    DlgCtrl kind = DlgCtrl::LText;
    const char* caption = "";  // UTF-8
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    unsigned style = 0;
    // Resize rule: percentages of the dialog's growth by which the control moves and grows.
    int moveX = 0;
    int moveY = 0;
    int sizeX = 0;
    int sizeY = 0;
};

struct DialogTemplate
{
    UINT id = 0;
    const char* caption = "";  // UTF-8
    int cx = 0;
    int cy = 0;
    const char* fontName = "MS Shell Dlg";
    int pointSize = 8;
    unsigned style = 0;
    std::vector<DialogControlTemplate> controls;
};


// The program's template of that id, or null.
const DialogTemplate* FindDialogTemplate(UINT id);

// Adds a template accessor to the table FindDialogTemplate searches. Use REGISTER_DIALOG_TEMPLATE
// beside the accessor's definition.
using DialogTemplateAccessor = const DialogTemplate& (*)();
bool RegisterDialogTemplate(DialogTemplateAccessor accessor);
// Every registered template, in the order they were registered.
const std::vector<DialogTemplateAccessor>& AllDialogTemplates();

#define REGISTER_DIALOG_TEMPLATE(accessor) \
    [[maybe_unused]] static const bool g_registered_##accessor = RegisterDialogTemplate(&accessor)
