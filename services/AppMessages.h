#pragma once
// The 28 window messages the application object registers for its windows to talk through: each
// string is the message's name followed by a GUID fixed for every build.
#include "platform/afx/String.h"

inline constexpr int REGISTERED_MESSAGE_COUNT = 28;

// The message strings in registration order.
CString GetRegisteredMessageString(int index);
// The GUID of the single-instance name and of UWM_ARE_YOU_ME (underscores, no braces).
CString GetSingleInstanceGuid();
