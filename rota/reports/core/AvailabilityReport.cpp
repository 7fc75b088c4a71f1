/*
 * Builds an XHTML page that shows who is still free on each date of the rota, and writes it to
 * disk. BuildAvailabilityReport takes the duty groups once, then for each date collects the names
 * a group offers, removes those already in that row and lists the rest alphabetically.
 * WriteAvailabilityReport chooses the text direction and sets the program language's locale before
 * building, then saves the page and reports a failure to the user.
 */
#include "rota/reports/core/AvailabilityReport.h"

#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "rota/editor/core/DutyGroups.h"
#include "rota/editor/core/DutyRota.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/TextFile.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

CString Escape(const CString& text)
{
    return CString(text.ToQString().toHtmlEscaped());
}

// Orders names without regard to case. Names that differ only in case count as equal, and the
// stable sort leaves them in the order of the map.
struct NoCaseLess
{
    bool operator()(const CString& a, const CString& b) const { return a.CollateNoCase(b) < 0; }
};

}  // namespace

CString BuildAvailabilityReport(const CDutyRota& rota, bool rightToLeft)
{
    CString page;
    auto line = [&page](const CString& text) { page += text + CString(u"\r\n"); };
    const CString title = Escape(LoadText(117));
    line(CString(u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                 u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"));
    line(rightToLeft ? CString(u"<html dir=\"rtl\" xmlns=\"http://www.w3.org/1999/xhtml\">")
                     : CString(u"<html xmlns=\"http://www.w3.org/1999/xhtml\">"));
    line(CString(u"<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />"));
    line(CString(u"<title>") + title + CString(u"</title>"));
    line(CString(u"<style type=\"text/css\">\n<!--"));
    CString text;
    for (const char16_t* format : {u"\tp  { font-size: %dpt }", u"\ttd { font-size: %dpt }", u"\tli { font-size: %dpt }"}) {
        text.Format(CString(format), 12);
        line(text);
    }
    line(CString(u"-->\n</style>"));
    line(CString(u"</head>"));
    line(CString(u"<body style=\"background-color: #ffffff\">\n"));
    line(CString(u"<p style=\"text-align: center\"><b>") + title + CString(u"</b></p>"));

    std::vector<DutyGroup> groups;
    BuildDutyGroups(rota, groups);
    const int end = rota.GetDataRowEnd();
    // Row 0 holds the headings, so the dates start at row 1.
    for (int r = 1; r < end; ++r) {
        line(CString(u"<p><b>") + Escape(rota.GetItemText(r, 0)) + CString(u"</b></p>"));
        // Such a row keeps its date line but gets no list: either column 1 is not a valid cell or
        // a merge starts there.
        if (!rota.IsValid(r, 1) || rota.GetMergeStart(r) == 1)
            continue;
        line(CString(u"<ul>"));
        for (const DutyGroup& group : groups) {
            // Keyed by name, so someone offered by several cells of the group is listed once. It
            // is collected afresh for each group, as the names erased below must not carry over.
            std::map<CString, CString> free;
            CollectGroupOptions(rota, &group, r, free);
            // Looks at all columns after the date, not just this group's, so a person with one
            // duty that day is free for none. The cell text must equal the name exactly.
            for (int c = 1; c < rota.GetColumnCount(); ++c)
                free.erase(rota.GetItemText(r, c));
            std::vector<CString> names;
            for (const auto& entry : free)
                names.push_back(entry.first);
            std::stable_sort(names.begin(), names.end(), NoCaseLess());
            CString joined;
            for (const CString& name : names) {
                if (!joined.IsEmpty())
                    joined += CString(u", ");
                joined += Escape(name);
            }
            // A group with nobody left still gets its line, with nothing after the dash.
            line(CString(u"\t<li><b>") + Escape(group.label) + CString(u"</b> - ") + joined + CString(u"</li>"));
        }
        line(CString(u"</ul>"));
    }
    line(CString(u"</body>"));
    line(CString(u"</html>"));
    return page;
}

bool WriteAvailabilityReport(const CDutyRota& rota, const CString& path)
{
    const bool rightToLeft = AfxGetHalvornApp() && TheApp().m_nProgramLanguage == LANGUAGE_ARABIC;
    if (CHalvornApp* app = AfxGetHalvornApp())
        SetLanguageLocale(app->m_nProgramLanguage);
    const CString page = BuildAvailabilityReport(rota, rightToLeft);
    // A file that cannot be opened is turned into the same exception as a failed write, so both
    // end in the one message below.
    try {
        CTextFileWrite writer(path, CTextFileBase::UTF_8);
        if (!writer.IsOpen())
            throw CFileException(CFileException::genericException, -1, path.ToQString());
        writer.SetSyncToDisk(false);
        writer.WriteText(page);
        writer.Close();
    } catch (const CFileException& error) {
        AfxMessageBox(error.ErrorText(), MB_ICONERROR);
        return false;
    }
    return true;
}
