#pragma once
// "Import Publishers": Orvastel's local brothers who are not publishers yet, to tick and describe
// before they are added to the publisher database.
#include "databases/core/OrvastelPublishers.h"
#include "ui/DarkModeDialogEx.h"

class CGridCtrl;

class CPublishersImportDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CPublishersImportDlg(QWidget* parent = nullptr);

    void FillImportGrid();
    // OK: adds the ticked rows; closes with OK when at least one was added, else as cancelled.
    void ImportCheckedPublishers();
    // The grid's rows as the import reads them (the header row left out).
    std::vector<PublisherImportRow> ReadRows() const;
    CGridCtrl* GetGrid() const;
    // A click on a data cell: the check columns toggle.
    void OnGridClicked(int row, int col);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StretchColumns();

    CStringArray m_genders;
    CStringArray m_servingAs;
    CStringArray m_appointments;
};
