#pragma once
// "Import Talk": the home talk and the away talks of one week, taken from the other talks program's
// database.
#include "databases/core/SiblingTalks.h"
#include "platform/afx/OleDateTime.h"
#include "ui/DarkModeDialogEx.h"

#include <vector>

struct PublicTalkInfo;
class CComboBox;

namespace DarkModeTools {
class CDarkModeCheckListBox;
}

class CPublicTalkImportDlg : public DarkModeTools::CDarkModeDialogEx
{
public:
    // Connects to the database; the reader tells the user itself when it cannot.
    explicit CPublicTalkImportDlg(QWidget* parent = nullptr);

    // Any day of the week being edited, set before the window opens: the talks of its
    // Monday-to-Sunday week are chosen at the start.
    COleDateTime m_weekDate;

    // After IDOK: the chosen home talk (or none) and the ticked away talks read into the record,
    // each with its meeting time. False, the record unchanged, when the database failed (told).
    // Raises _com_error when the tools library fails.
    bool FillPublicTalkInfo(PublicTalkInfo& record);

    // The database id of the chosen home talk, -1 for none.
    int GetChosenHomeTalk() const { return m_nHomeTalk; }
    const std::vector<int>& GetChosenAwayTalks() const { return m_awayTalks; }
    // The talks could be listed: OK means something only then.
    bool IsDatabaseRead() const { return m_bDatabaseRead; }

    CComboBox* HomeTalkList() const;
    DarkModeTools::CDarkModeCheckListBox* AwayTalkList() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void FillTalkLists();

    CKVDXDatabase m_database;
    int m_nHomeTalk = -1;
    std::vector<int> m_awayTalks;
    bool m_bDatabaseRead = false;
};
