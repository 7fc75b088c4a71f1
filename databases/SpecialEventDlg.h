#pragma once
// "Special Event": one new event described for its caller (the manager, the midweek editor or the
// duty rota editor), which reads the members after OK and creates the event.
#include "databases/SpecialEventFormDlg.h"

class CSpecialEventDlg : public CSpecialEventFormDlg
{
    Q_OBJECT

public:
    explicit CSpecialEventDlg(QWidget* parent = nullptr);

    enum OpenedFrom { FromManager = 0, FromMidweekEditor = 1, FromDutyRotaEditor = 2 };

    BOOL m_bDateEditable = TRUE;
    int m_nOpenedFrom = FromManager;
    // Set on OK.
    int m_nFLGMenuId = 35114;

    // The event's day at 00:00 (invalid when the picked date is).
    void GetEventDate(COleDateTime& out) const;
    // The event the dialog describes, as the database keeps it.
    SpecialEventInfo MakeEvent() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void UpdateControls();
};
