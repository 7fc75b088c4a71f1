#include "ui/CloseRequestAware.h"

#include "platform/afx/OleDateTime.h"
#include "services/DataFolders.h"

void KeepWorkAside(const CString& documentPath, const CString& newName,
                   const std::function<bool(const CString& path, CString& error)>& write)
{
    const CString beside = documentPath.IsEmpty() ? GetAppDataFolder() + newName : documentPath;
    const CString aside(FreeNameBeside(beside.ToQString(), QStringLiteral("unsaved"), COleDateTime::GetCurrentTime()));
    CString error;
    if (write(aside, error))
        qInfo("unsaved changes of %s are kept in %s", qPrintable(beside.ToQString()), qPrintable(aside.ToQString()));
    else
        qWarning("unsaved changes of %s could not be kept: %s", qPrintable(beside.ToQString()), qPrintable(error.ToQString()));
}
