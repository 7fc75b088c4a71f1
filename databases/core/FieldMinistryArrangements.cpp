/*
 * Copies the weekly field ministry meetings between the tools library and a container keyed by
 * day, 0 to 6, and decides how a meeting's link may be opened. Storing replaces the library's
 * whole set and saves it, with a copy taken beforehand to put back if that fails. Library errors
 * travel as _com_error, which Check raises from a failed HRESULT.
 */
#include "databases/core/FieldMinistryArrangements.h"

#include "platform/com/ComError.h"
#include "toolslib/IToolsLibrary.h"
#include "toolslib/ToolsObjects.h"

#include <QFileInfo>
#include <QUrl>

namespace {

void Check(HRESULT hr)
{
    if (FAILED(hr))
        throw _com_error(hr);
}

// Stops at the first failure and leaves the meetings added so far in the library; clearing them is
// up to the caller.
void AddAll(ToolsLib::IToolsLibrary& library, const FieldMinistryArrangements& arrangements)
{
    for (const auto& [day, meetings] : arrangements)
        for (const FieldMinistryMeeting& m : meetings)
            Check(library.AddFieldMinistryArrangement(day, m.number, m.conductor, m.location, m.locationLink,
                                                      m.time.m_dt));
}

} // namespace

void LoadFieldMinistryArrangements(ToolsLib::IToolsLibrary& library, FieldMinistryArrangements& arrangements)
{
    // Indexing creates the entry, so a day without meetings is present with an empty list.
    // Meetings already in the container are kept and the loaded ones go after them, so pass an
    // empty one.
    for (int day = 0; day < 7; ++day)
        arrangements[day];
    for (int day = 0; day < 7; ++day) {
        int count = 0;
        Check(library.GetFieldMinistryArrangementCount(day, &count));
        for (int i = 0; i < count; ++i) {
            ToolsLib::FieldMinistryArrangementPtr arrangement;
            Check(library.GetFieldMinistryArrangement(day, i, arrangement));
            if (!arrangement)
                continue;
            FieldMinistryMeeting meeting;
            meeting.number = arrangement->GetNumber();
            meeting.conductor = arrangement->GetConductor();
            meeting.location = arrangement->GetLocation();
            meeting.locationLink = arrangement->GetLocationLink();
            meeting.time = arrangement->GetTime();
            arrangements[day].push_back(meeting);
        }
    }
}

void StoreFieldMinistryArrangements(ToolsLib::IToolsLibrary& library, const FieldMinistryArrangements& arrangements)
{
    FieldMinistryArrangements before;
    // The copy must be taken before the clearing below. If reading it fails, the exception leaves
    // with the library's meetings still in place.
    LoadFieldMinistryArrangements(library, before);
    Check(library.ClearFieldMinistryArrangements());
    try {
        AddAll(library, arrangements);
        bool saved = false;
        Check(library.SavePublisherDatabase(&saved));
        // A save can also fail by reporting false with a successful HRESULT; throwing here sends
        // that case through the same restoring code.
        if (!saved)
            throw _com_error(E_FAIL);
    } catch (const _com_error&) {
        // Not stored: the library goes back to what the file holds, or another window's save would
        // store the abandoned edits.
        library.ClearFieldMinistryArrangements();
        try {
            AddAll(library, before);
        } catch (const _com_error&) {
            // What could be put back is back; the first error is the one to report.
        }
        // The inner handler has finished by now, so this rethrows the error that stopped the
        // store, not one from putting the old meetings back.
        throw;
    }
}

// Web and mail links open directly, an existing local file needs confirmation, and everything else
// is refused.
LinkOpening ClassifyLinkToOpen(const CString& link)
{
    const QString text = link.ToQString().trimmed();
    if (text.isEmpty())
        return LinkOpening::Refused;
    // Completes what a user typed: a host name without a scheme becomes an http address and an
    // absolute path a file address, so the scheme test below covers these too.
    const QUrl url = QUrl::fromUserInput(text);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return url.isValid() ? LinkOpening::Open : LinkOpening::Refused;
    if (scheme != QLatin1String("file") || !url.isLocalFile())
        return LinkOpening::Refused;
    const QFileInfo file(url.toLocalFile());
    // Missing files and folders fail the first test.
    if (!file.isFile() || file.isExecutable())
        return LinkOpening::Refused;
    static const QStringList programs = {QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"),
                                         QStringLiteral("cmd"), QStringLiteral("msi"), QStringLiteral("ps1"),
                                         QStringLiteral("vbs"), QStringLiteral("js"),  QStringLiteral("jar"),
                                         QStringLiteral("sh"),  QStringLiteral("lnk"), QStringLiteral("scr"),
                                         QStringLiteral("desktop"), QStringLiteral("appimage")};
    // The suffix is the part after the last dot, compared in lower case, so "list.pdf.EXE" is
    // refused as exe. This also catches scripts that lack execute permission and so pass the test
    // above.
    if (programs.contains(file.suffix().toLower()))
        return LinkOpening::Refused;
    return LinkOpening::OpenAfterConfirmation;
}
