#pragma once
// Components of other makers the program can use when they are registered on the machine. Only the
// Access automation server (component 4) is asked about; where no such registration exists (every
// platform but Windows) it reads as not present.
#include "platform/afx/String.h"

#include <map>
#include <optional>

inline constexpr int COMPONENT_ACCESS = 4;

// Component number -> major version: 0 not registered, -1 registered without a versioned name.
// Filled on first use, then never changed.
const std::map<int, int>& GetInstalledComponents();

// The version value of a ProgID given what the class registry knows: none when the ProgID is not
// registered, an empty name when its class has no ProgID, else the current (versioned) ProgID.
int ProgIdMajorVersion(const std::optional<CString>& currentProgId);
// What the class registry of this machine says about a ProgID (see above).
std::optional<CString> LookUpCurrentProgId(const CString& progId);
