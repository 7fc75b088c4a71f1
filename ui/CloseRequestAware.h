#pragma once
// A window holding work its close would keep or ask about (unsaved changes). When the program ends
// on a close request (a logout, the restarter) nobody is there to answer, so the window keeps that
// work (aside, where its close would ask about a document) before it ends as Cancel.
#include "platform/afx/String.h"

#include <functional>

class CCloseRequestAware
{
public:
    // True when the window has ended itself as its own close ends it (its opener keeps the changes);
    // false: it ends as Cancel.
    virtual bool KeepUnsavedWorkAside() = 0;

protected:
    ~CCloseRequestAware() = default;
};

// Writes the work through `write` beside its document, as "<name>.unsaved-<stamp>.<ext>" (the
// document's own file stays as it was), or into the data folder under `newName` for a document never
// saved; when the document's folder cannot be written, into the data folder under the document's
// name. Nobody is there to read a message, so the log says where the work went, and the next start
// says it once (TakeKeptWorkNotice).
void KeepWorkAside(const CString& documentPath, const CString& newName,
                   const std::function<bool(const CString& path, CString& error)>& write);

// Where the work kept aside since the last notice went, as a message for the start; empty when
// nothing was kept. The record is gone afterwards: the notice is given once.
CString TakeKeptWorkNotice();
