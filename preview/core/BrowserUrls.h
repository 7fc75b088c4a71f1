#pragma once
// Addresses of the browser host: what a host hands to Navigate becomes a proper URL, and which
// addresses a report page may load at all.
#include "platform/afx/String.h"

#include <QStringList>
#include <QUrl>

// An address with "://" stays as it is. A local path (absolute, or a drive path such as
// C:\Temp\EXP1.HTML, backslashes allowed) becomes a file URL: "file:///" with forward slashes and
// percent-encoding; a '#' after the file name starts the anchor. Anything else gets "http://" in front.
CString NormaliseUrl(const CString& url);

// Report pages are local files built from user-editable templates: they may read only files inside
// the given folders (each an absolute path), plus data:, blob: and about: addresses. Everything on
// the network, and every other local file, is refused. ".." is resolved before the test, and a
// link inside a folder that leads outside it is refused.
bool IsPreviewUrlAllowed(const QUrl& url, const QStringList& allowedFolders);

// The text after the second '.' of a version "a.b.c.d" ("c.d"); empty when there are not two dots.
CString VersionAfterSecondDot(const CString& version);
