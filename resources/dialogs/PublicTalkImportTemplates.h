#pragma once
// The talk import of the weekend meeting editor.
#include "resources/dialogs/DialogTemplateTypes.h"

// Import Talk (2039).
inline constexpr UINT IDD_PUBLIC_TALK_IMPORT = 2039;
inline constexpr int IDC_TALK_IMPORT_HOME = 2040;
inline constexpr int IDC_TALK_IMPORT_AWAY_STORE = 2041;
inline constexpr int IDC_TALK_IMPORT_AWAY = 6472;

const DialogTemplate& PublicTalkImportDialogTemplate();
