#pragma once
// The window that takes Orvastel's local brothers over as publishers.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_PUBLISHERS_IMPORT = 5123;
inline constexpr int IDC_PUBIMPORT_GRID = 34377;
inline constexpr int IDC_PUBIMPORT_HELP = 9; // IDHELP

const DialogTemplate& PublishersImportDialogTemplate();
