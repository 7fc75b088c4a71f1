#pragma once
// Internals of the XML file functions that tests reach.
#include "platform/afx/String.h"

namespace xmlfile_detail {

// The runtime's text for an errno value (at most 260 characters).
CString ErrnoText(int error);
// An error that means another program holds the file: worth waiting for.
bool IsLockedError(int error);

// Tries to open the file for reading: 0 or the errno value. Tests replace it to simulate a file
// held by another program; null puts the real one back. Returns the previous probe.
using ReadableProbe = int (*)(const CString& path);
ReadableProbe SetReadableProbe(ReadableProbe probe);
ReadableProbe CurrentReadableProbe();

const char*& CurrentWriteTrue();
const char*& CurrentWriteFalse();

}  // namespace xmlfile_detail
