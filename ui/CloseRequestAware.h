#pragma once
// A window holding work its close would ask about (unsaved changes). When the program ends on a
// close request (a logout, the restarter) nobody is there to answer, so the window keeps that work
// aside before it ends as Cancel.
#include "platform/afx/String.h"

#include <functional>

class CCloseRequestAware
{
public:
    virtual void KeepUnsavedWorkAside() = 0;

protected:
    ~CCloseRequestAware() = default;
};

// Writes the work through `write` beside its document, as "<name>.unsaved-<stamp>.<ext>" (the
// document's own file stays as it was), or into the data folder under `newName` for a document never
// saved. Nobody is there to read a message, so the log says where the work went.
void KeepWorkAside(const CString& documentPath, const CString& newName,
                   const std::function<bool(const CString& path, CString& error)>& write);
