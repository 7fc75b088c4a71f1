#pragma once
// "Orvastel Database": the public talk titles of the talk language with the figures the
// congregation keeps for each talk (times heard, last given, excluded from a date, a note), the
// speakers who give the selected talk and its history. Opens the report viewer, the find dialog
// and the outline correction e-mail.
#include "databases/core/PublicTalkTitles.h"
#include "databases/DatabaseFindDlg.h"
#include "ui/CloseRequestAware.h"
#include "ui/MenuBitmaps.h"
#include "ui/ResizingDialog.h"
#include "weekend/core/PublicTalksDatabase.h"
#include "weekend/TalkCombos.h"

#include <QPointer>

#include <functional>

class CComboBox;
class QListWidget;
namespace DarkModeTools {
class CDarkModeDateTimeCtrl;
}

class CPublicTalksDatabaseDlg : public CResizingDialog, public CCloseRequestAware
{
    Q_OBJECT

public:
    explicit CPublicTalksDatabaseDlg(QWidget* parent = nullptr);
    ~CPublicTalksDatabaseDlg() override;

    // Find (Ctrl+F): the databases' find dialog, modeless over this window; its requests run
    // RunFind (a new search) or OnFindNext.
    void OnEditFind();
    CMyFindDialog* GetFindDialog() const { return m_pFindDialog; }
    // Runs a new search with these criteria from the selected row; false when nothing was found.
    bool RunFind(const TalkSearch& criteria);
    bool OnFindNext();
    // Why the last search found nothing ("Cannot find …"), empty after a hit.
    const CString& GetNotFoundText() const { return m_strNotFound; }

    void FillTalkList(bool reload);
    void ShowSelectedTalk();
    void ApplyChanges();
    // The program ends on a close request: the talk's edits are applied, as Yes to the close's
    // question does.
    bool KeepUnsavedWorkAside() override;
    void OnCancelChanges();
    void OnExcludeTalk();
    void OnTalkNeverGiven();
    void OnSubmitUpdate();
    void OnReportViewer();
    int GetSelectedTalkNumber() const;
    const PublicTalkTitles& GetTalks() const { return m_talks; }
    QListWidget* TalkList() const;
    bool IsModified() const { return m_bModified; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void ReadControls();
    void WriteControls();
    void CopyTalkToMembers(const PublicTalkTitle& talk);
    void UpdatePickersFromDates();
    void UpdateEditState();
    void StartEditing();
    // Asks about unapplied changes; false when the window is to stay open.
    bool ConfirmClose();
    void ShowHit(const TalkSearchHit& hit);
    DarkModeTools::CDarkModeDateTimeCtrl* Picker(int id) const;
    void EnableControl(int id, bool on);
    // Submit Update needs a talk and the support address; without the address its tip says so.
    void EnableSubmitUpdate(bool hasTalk);

    bool m_bModified = false;
    bool m_bExcluded = false;
    bool m_bMedia = false;
    bool m_bNeverGiven = false;
    COleDateTime m_dtExcludedFrom;
    COleDateTime m_dtLastGiven;
    COleDateTime m_dtOutline;
    CString m_strCategory;
    CString m_strNote;
    CString m_strLanguage;
    CString m_strTitlesPath;
    CString m_strInfoPath;
    int m_nCategoryFilter = 0;
    int m_nTimesHeard = 0;
    int m_nSelectedRow = 0;
    PublicTalkTitles m_talks;
    MenuBitmapCache m_menuBitmaps;
    TalkSearch m_search;
    CString m_strNotFound;
    QPointer<CMyFindDialog> m_pFindDialog;
    std::vector<int> m_rows;
    bool m_bWriting = false;  // the program fills the controls: no edit starts
};
