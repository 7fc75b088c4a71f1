/*
 * Fixes the numbers by which six dialogs and their controls are known, and declares one accessor
 * function per dialog. The template that places a control and the code that handles it meet only
 * through these constants, so a number is changed here and nowhere else. The accessors return
 * const references, so a caller reads a shared description and does not own it.
 */
#pragma once
// The template editor's dialogs: the Script Editor, its find and replace dialogs, the indentation
// settings, the choice of a CSS file and the Script Builder.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_SCINTILLA_EDITOR = 88;
inline constexpr UINT IDD_SCINTILLA_FIND = 7092;
inline constexpr UINT IDD_SCINTILLA_REPLACE = 7093;
inline constexpr UINT IDD_SCINTILLA_INDENT = 7267;
inline constexpr UINT IDD_SELECT_CSS_FILE = 7095;
inline constexpr UINT IDD_SCRIPT_BUILDER = 6326;

// The log viewer's IDC_LOG_EDITOR has the same number. That is no clash, because a control id has
// to be unique only within its own dialog.
inline constexpr int IDC_SCINTILLA = 7090;
inline constexpr int IDC_FIND_WRAP_AROUND = 1042;
inline constexpr int IDC_FIND_REGEX = 7094;

inline constexpr int IDC_INDENT_TAB_SIZE = 7268;
inline constexpr int IDC_INDENT_INDENT_SIZE = 7269;
inline constexpr int IDC_INDENT_USE_TABS = 7270;
inline constexpr int IDC_INDENT_CONVERT = 7271;

inline constexpr int IDC_CSS_FILE_LIST = 7096;

inline constexpr int IDC_SB_SCHEDULE_TYPE_LABEL = 1264;
inline constexpr int IDC_SB_SCHEDULE_TYPE = 237;
inline constexpr int IDC_SB_MODE = 1007;
// This lies above 32767, so it must be handled as an unsigned 16-bit id; narrowed to a signed
// short it would turn into -30073.
inline constexpr int IDC_SB_DUTIES = 35463;
inline constexpr int IDC_SB_ORDER = 2053;
inline constexpr int IDC_SB_ORDER_LABEL = 2055;
inline constexpr int IDC_SB_RESET = 218;
inline constexpr int IDC_SB_HELP = 1087;
inline constexpr int IDC_SB_TAB_PLACE = 7286;
inline constexpr int IDC_SB_TABS = 7285;
inline constexpr int IDC_SB_TAB_CSS = 7315;
inline constexpr int IDC_SB_TAB_XSL = 7316;

const DialogTemplate& ScintillaEditorDialogTemplate();
const DialogTemplate& ScintillaFindDialogTemplate();
const DialogTemplate& ScintillaReplaceDialogTemplate();
const DialogTemplate& ScintillaIndentDialogTemplate();
const DialogTemplate& SelectCssFileDialogTemplate();
const DialogTemplate& ScriptBuilderDialogTemplate();
