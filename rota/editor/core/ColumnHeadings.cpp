/*
 * Converts column headings between a stored string with a leading alignment mark and a cell's text
 * plus format bits, and loads and saves the default headings and report title. Loading also takes
 * a snapshot, which saving compares against to write only what changed. StoreHeadingTexts works on
 * the open rota instead, copying its heading row back by duty id.
 */
#include "rota/editor/core/ColumnHeadings.h"

#include "services/AssignmentTypeList.h"
#include "services/HalvornApp.h"
#include "services/LabelsInfoXml.h"

CString HeadingOfCell(const CString& text, DWORD format)
{
    const char16_t mark = (format & HeadingFormatCentre) ? u'=' : ((format & HeadingFormatRight) ? u'>' : u'<');
    return MakeHeading(mark, text);
}

DWORD HeadingCellFormat(const CString& heading, DWORD format)
{
    const char16_t mark = HeadingAlignmentMark(heading);
    if (mark == u'>')
        format |= HeadingFormatRight;
    else if (mark == u'=')
        format |= HeadingFormatCentre;
    return format;
}

void CColumnHeadings::LoadHeadings()
{
    m_arrHeadings = LoadDutyRotaHeadings();
    m_strReportTitle = LoadDutyRotaReportTitle();
    m_arrLoadedHeadings = m_arrHeadings;
    m_strLoadedTitle = m_strReportTitle;
}

void CColumnHeadings::SaveHeadings()
{
    CHalvornApp& app = TheApp();
    const CString section = app.GetScheduleTypeSection(CString(u"Options"));
    for (std::size_t i = 0; i < m_arrHeadings.size(); ++i) {
        if (m_arrHeadings[i] != m_arrLoadedHeadings[i])
            app.WriteProfileString(section, DutyRotaHeadingRows()[i].entry, m_arrHeadings[i]);
    }
    // The title follows the same rule as the headings: an unchanged one is not written.
    if (m_strReportTitle != m_strLoadedTitle)
        app.WriteProfileString(section, u"ReportTitle", m_strReportTitle);
    // Refreshing the snapshot makes a second save write only what changed after this one.
    m_arrLoadedHeadings = m_arrHeadings;
    m_strLoadedTitle = m_strReportTitle;
}

void StoreHeadingTexts(CDutyRota& rota)
{
    if (rota.GetRowCount() < 1)
        return;
    for (int c = 0; c < rota.GetColumnCount(); ++c) {
        if (rota.IsColumnHidden(c))
            continue;
        const int alignment = rota.GetColumnAlignment(c);
        // Column alignment 2 means centre and 1 means right, so a centred "Sound" is stored as
        // "=Sound".
        const DWORD format = alignment == 2 ? HeadingFormatCentre : (alignment == 1 ? HeadingFormatRight : 0);
        const CString heading = HeadingOfCell(rota.GetItemText(0, c), format);
        const int id = rota.GetColumnAssignment(c);
        if (id >= 0 && id < AssignCustomBase) {
            // The list may be shorter than the fixed ids, so it grows before being indexed.
            if (rota.m_arrHeadings.size() < static_cast<size_t>(AssignCustomBase))
                rota.m_arrHeadings.resize(static_cast<size_t>(AssignCustomBase));
            rota.m_arrHeadings[static_cast<size_t>(id)] = heading;
        } else if (id >= AssignCustomBase
                   && id - AssignCustomBase < static_cast<int>(rota.m_arrAssignmentTypes.size())) {
            rota.m_arrAssignmentTypes[static_cast<size_t>(id - AssignCustomBase)].strHeading = heading;
        }
    }
}
