/*
 * Writes unsaved changes to a separate file and remembers where they went, so that the user can be
 * told later. KeepWorkAside has the caller's writer try beside the document first and then in the
 * data folder, and a success adds the path to a profile entry. TakeKeptWorkNotice turns that entry
 * into a message and clears it. If both attempts fail, only the log says so.
 */
#include "ui/CloseRequestAware.h"

#include "platform/afx/OleDateTime.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr UINT IDS_UNSAVED_WORK_KEPT = 47662;
constexpr const char16_t* kKeptSection = u"Options";
constexpr const char16_t* kKeptEntry = u"UnsavedWorkKept";

// The next start tells the user; the log alone is read by nobody after a logout.
void RecordKeptWork(const CString& path)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;
    // Several documents may be kept before the notice is read, so paths are appended, one to a
    // line, instead of replacing the last.
    QString kept = app->GetProfileString(kKeptSection, kKeptEntry).ToQString();
    if (!kept.isEmpty())
        kept += u'\n';
    kept += QDir::toNativeSeparators(path.ToQString());
    app->WriteProfileString(kKeptSection, kKeptEntry, CString(kept));
}

bool WriteAside(const CString& beside, const std::function<bool(const CString& path, CString& error)>& write,
                CString& aside, CString& error)
{
    // aside is set before the write, so it names a real copy only when the result is true.
    aside = CString(FreeNameBeside(beside.ToQString(), QStringLiteral("unsaved"), COleDateTime::GetCurrentTime()));
    return write(aside, error);
}

}  // namespace

void KeepWorkAside(const CString& documentPath, const CString& newName,
                   const std::function<bool(const CString& path, CString& error)>& write)
{
    const CString data = GetAppDataFolder();
    // A document without a path takes newName in the data folder; the two are joined as they are,
    // so the folder text must bring its own separator.
    const CString beside = documentPath.IsEmpty() ? data + newName : documentPath;
    CString aside;
    CString error;
    if (WriteAside(beside, write, aside, error)) {
        qInfo("unsaved changes of %s are kept in %s", qPrintable(beside.ToQString()), qPrintable(aside.ToQString()));
        RecordKeptWork(aside);
        return;
    }
    // A folder the user may read but not write (a shared folder, a protected stick): the data
    // folder keeps the work under the document's own name instead.
    const QString name = QFileInfo(beside.ToQString()).fileName();
    // When the first attempt was already in the data folder, a second one there is skipped.
    const bool inData = QFileInfo(beside.ToQString()).absolutePath() == QDir(data.ToQString()).absolutePath();
    CString fallback;
    CString fallbackError;
    if (!inData && !name.isEmpty() && WriteAside(data + CString(name), write, fallback, fallbackError)) {
        qWarning("unsaved changes of %s could not be kept beside it (%s); they are kept in %s",
                 qPrintable(beside.ToQString()), qPrintable(error.ToQString()), qPrintable(fallback.ToQString()));
        RecordKeptWork(fallback);
        return;
    }
    qWarning("unsaved changes of %s could not be kept: %s%s%s", qPrintable(beside.ToQString()), qPrintable(error.ToQString()),
             fallbackError.IsEmpty() ? "" : "; in the data folder: ", qPrintable(fallbackError.ToQString()));
}

CString TakeKeptWorkNotice()
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return CString();
    const CString kept = app->GetProfileString(kKeptSection, kKeptEntry);
    if (kept.IsEmpty())
        return CString();
    // Clearing the entry here means each kept path is reported once; the next call returns an
    // empty text.
    app->WriteProfileString(kKeptSection, kKeptEntry, nullptr);
    CString text;
    text.Format(LoadText(IDS_UNSAVED_WORK_KEPT), kept.GetString());
    return text;
}
