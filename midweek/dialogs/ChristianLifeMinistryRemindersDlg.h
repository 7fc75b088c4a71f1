#pragma once
// "Reminders": lists, adds, edits and deletes the per-week reminders. The dialog edits a store of
// its own and writes the file only on OK.
#include "midweek/dialogs/core/ReminderStore.h"
#include "ui/DarkModeDialogEx.h"

class CEditTextDlg;
class QListWidget;

class CChristianLifeMinistryRemindersDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    // Loads the data folder's "Reminders.XML" (a damaged file is kept aside by the store).
    explicit CChristianLifeMinistryRemindersDlg(QWidget* parent = nullptr);
    // The same over another file.
    CChristianLifeMinistryRemindersDlg(QWidget* parent, const CString& path);

    // The command "Reminders" of the editor and the main window: runs the dialog modally.
    static void Run(QWidget* parent);

    void OnAdd();
    void OnEdit();
    void OnDelete();

    const CReminderStore& GetStore() const { return m_store; }
    bool IsModified() const { return m_bModified; }
    QListWidget* GetList() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs the text editor; true on OK (tests answer it themselves).
    virtual bool RunTextEditor(CEditTextDlg& editor);

private:
    void SetupMessageMap();
    void UpdateButtons();
    void InsertLine(int index, int key);

    int m_nSelection = 0;
    CReminderStore m_store;
    bool m_bModified = false;
};
