#pragma once
// "Lookup": one person's assignment history, newest first, later lines in bold. The opener fills
// one input and runs it modally.
#include "services/HistoryLookupLines.h"
#include "ui/ResizingDialog.h"

class CDemoLookupDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CDemoLookupDlg(QWidget* parent = nullptr);

    // The inputs (HistoryLookupInput): reference date, then exactly one of dates, map, record, list.
    COleDateTime& m_dtReference;
    std::vector<COleDateTime>& m_dates;
    bool& m_bDatesMode;
    std::map<COleDateTime, std::pair<CString, CString>>& m_mapEntries;
    bool& m_bMapMode;
    bool& m_bRecordMode;
    std::vector<HistoryLookupRecordEntry>& m_recordEntries;
    std::vector<HistoryLookupListEntry>& m_listEntries;
    bool& m_bListMode;

    const HistoryLookupInput& GetInput() const { return m_input; }

protected:
    BOOL OnInitDialog() override;
    void OnHelp() override {}
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    HistoryLookupInput m_input;
};
