/*
 * Builds the CSV text of a rota in memory and then writes it to a file in one go. The column
 * filter is applied once, before the rows, so the heading record and the data records share one
 * list of columns. Text from the grid passes through the field quoting on its way out, and a
 * failed write comes back as a message.
 */
#include "rota/editor/core/ScheduleCsv.h"

#include "platform/afx/Exceptions.h"
#include "rota/editor/core/DutyRota.h"
#include "services/TextFile.h"

#include <algorithm>

bool IsCsvColumn(const CDutyRota& rota, int col)
{
    if (col == 0)
        return true;
    // An empty print list means no choice was made, so it lets the duty columns through.
    const int id = rota.GetColumnAssignment(col);
    return id == 0 || rota.m_vecPrintColumns.empty()
           || std::find(rota.m_vecPrintColumns.begin(), rota.m_vecPrintColumns.end(), id) != rota.m_vecPrintColumns.end();
}

CString CsvField(const CString& text)
{
    QString value = text.ToQString();
    // The pair goes first: handled singly, one CR LF would leave two spaces.
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!value.isEmpty()) {
        const QChar first = value.front();
        if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') || first == QLatin1Char('@'))
            value.prepend(QLatin1Char('\''));
    }
    // A cell holding say "hi" comes out as "say ""hi""" once the outer quotes are added.
    value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return CString(QLatin1Char('"') + value + QLatin1Char('"'));
}

CString BuildScheduleCsv(const CDutyRota& rota)
{
    std::vector<int> columns;
    for (int c = 0; c < rota.GetColumnCount(); ++c) {
        if (IsCsvColumn(rota, c))
            columns.push_back(c);
    }
    CString out;
    for (int r = 0; r < rota.GetRowCount(); ++r) {
        // Every record has the heading record's fields: the notes and an event's text fill the
        // first field they can, the others stay empty.
        std::vector<CString> fields;
        if (rota.IsNotesRow(r)) {
            fields.assign(columns.size(), CString());
            // Index 0 exists whenever the rota has a column, because IsCsvColumn accepts column 0.
            fields[0] = rota.GetItemText(r, 0);
        } else if (r > 0 && rota.HeadsEventMerge(r)) {
            fields.assign(columns.size(), CString());
            fields[0] = rota.GetItemText(r, 0);
            if (fields.size() > 1)
                fields[1] = rota.GetItemText(r, 1);
        } else {
            for (int c : columns)
                fields.push_back(rota.GetItemText(r, c));
        }
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += u",";
            out += CsvField(fields[i]);
        }
        out += u"\r\n";
    }
    return out;
}

bool ExportScheduleCsv(const CDutyRota& rota, const CString& path, CString& error)
{
    const CString text = BuildScheduleCsv(rota);
    try {
        CTextFileWrite writer(path, CTextFileBase::UTF_8);
        if (!writer.IsOpen()) {
            error.FormatMessage(LoadText(46311), path.GetString());
            return false;
        }
        writer.WriteText(text);
        // Closing inside the try lets a failure at this last step be reported too.
        writer.Close();
    } catch (CException& e) {
        error = CString(e.ErrorText());
        return false;
    }
    return true;
}
