#pragma once
// The find and replace templates of the dark-mode layer. Other areas keep their templates in files
// of their own beside this one.
#include "resources/dialogs/DialogTemplateTypes.h"

// The find and replace dialogs of the dark-mode layer.
inline constexpr UINT IDD_FIND_TEXT = 1540;
inline constexpr UINT IDD_REPLACE_TEXT = 1541;

inline constexpr int IDC_FIND_WHAT = 0x480;
inline constexpr int IDC_REPLACE_WITH = 0x481;
inline constexpr int IDC_FIND_WHOLE_WORD = 0x410;
inline constexpr int IDC_FIND_MATCH_CASE = 0x411;
inline constexpr int IDC_FIND_UP = 0x420;
inline constexpr int IDC_FIND_DOWN = 0x421;
inline constexpr int IDC_FIND_DIRECTION = 0x430;
inline constexpr int IDC_REPLACE = 0x400;
inline constexpr int IDC_REPLACE_ALL = 0x401;
inline constexpr int IDC_FIND_HELP = 0x40E;

const DialogTemplate& FindTextDialogTemplate();
const DialogTemplate& ReplaceTextDialogTemplate();
