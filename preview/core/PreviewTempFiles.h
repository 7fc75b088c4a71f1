#pragma once
// The working files of a report window's preview: five unique names in the per-user data folder,
// removed when the window goes, and, after a crash, removed at the next start once they are a day old.
#include "platform/afx/String.h"

#include <QDateTime>

struct PreviewTempFiles
{
    CString previewHtml;    // "EXP….HTML": the page the browser shows
    CString previewXml;     // "MWE….XML": the report data of the transform
    CString secondXml;      // "MWP….XML": the midweek editor's first preview tab
    CString referenceXml;   // "MWM….XML": while a referenced schedule is open
    CString referenceHtml;  // "MWM….HTML"

    // Five fresh files in the folder, created empty and private so no other process can take the names.
    static PreviewTempFiles MakeIn(const CString& folder);
    // Deletes those of the five files that exist; failures are ignored.
    void Remove() const;
};

// A name the preview files are made with: "EXP", "MWE", "MWP" or "MWM", four hexadecimal digits, and
// ".HTML", ".XML" or the ".TMP" of the name request (any letter case of the extension); also the
// other pages made for the browser host in that folder, "ABR….htm" and "CHG….xml".
bool IsPreviewTempFileName(const QString& fileName);

// Deletes the preview files in the folder last modified more than maxAgeSeconds before now (other
// files are never touched). Returns how many were deleted.
int RemoveStalePreviewFiles(const CString& folder, const QDateTime& now, qint64 maxAgeSeconds = 24 * 60 * 60);
