#pragma once
// The program's one version, set by the build (the project version). The About box, the splash, the
// update check and the system information all read it here.
#include "platform/afx/String.h"

// "major.minor.patch" as the build gives it.
CString GetProgramVersion();
// The same with four parts, as the update server publishes versions ("25.4.3.0").
CString GetProgramVersionFull();
