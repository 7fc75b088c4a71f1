#pragma once
// The modeless find and find-and-replace dialog in the look of the run. Each action is sent to the
// parent as the registered "commdlg_FindReplace" message (lParam: the dialog); closing it also posts
// UM_FIND_DIALOG_CLOSED (0, 0) to the parent.
#include "ui/DarkModeDialogEx.h"

inline constexpr DWORD FR_DOWN = 0x00000001;
inline constexpr DWORD FR_WHOLEWORD = 0x00000002;
inline constexpr DWORD FR_MATCHCASE = 0x00000004;
inline constexpr DWORD FR_FINDNEXT = 0x00000008;
inline constexpr DWORD FR_REPLACE = 0x00000010;
inline constexpr DWORD FR_REPLACEALL = 0x00000020;
inline constexpr DWORD FR_DIALOGTERM = 0x00000040;
inline constexpr DWORD FR_SHOWHELP = 0x00000080;
inline constexpr DWORD FR_NOUPDOWN = 0x00000400;
inline constexpr DWORD FR_NOMATCHCASE = 0x00000800;
inline constexpr DWORD FR_NOWHOLEWORD = 0x00001000;
inline constexpr DWORD FR_HIDEUPDOWN = 0x00004000;
inline constexpr DWORD FR_HIDEMATCHCASE = 0x00008000;
inline constexpr DWORD FR_HIDEWHOLEWORD = 0x00010000;

namespace DarkModeTools {

class CDarkModeFindReplaceDialog : public CDarkModeDialogEx
{
public:
    CDarkModeFindReplaceDialog();

    BOOL Create(BOOL findDialogOnly, const CString& findWhat, const CString& replaceWith = CString(),
                DWORD flags = FR_DOWN, QWidget* parent = nullptr);

    // The dialog a "commdlg_FindReplace" message came from.
    static CDarkModeFindReplaceDialog* GetNotifier(LPARAM lParam);
    static UINT FindReplaceMessage();
    static UINT FindDialogClosedMessage();

    CString GetFindString() const;
    CString GetReplaceString() const;
    BOOL SearchDown() const { return (m_dwFlags & FR_DOWN) != 0; }
    BOOL FindNext() const { return (m_dwFlags & FR_FINDNEXT) != 0; }
    BOOL MatchCase() const { return (m_dwFlags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_dwFlags & FR_WHOLEWORD) != 0; }
    BOOL ReplaceCurrent() const { return (m_dwFlags & FR_REPLACE) != 0; }
    BOOL ReplaceAll() const { return (m_dwFlags & FR_REPLACEALL) != 0; }
    BOOL IsTerminating() const { return (m_dwFlags & FR_DIALOGTERM) != 0; }
    DWORD GetFlags() const { return m_dwFlags; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Notify(DWORD action);
    void ReadOptions();

    QWidget* m_pOwner = nullptr;
    bool m_bFindOnly = true;
    CString m_strFindWhat;
    CString m_strReplaceWith;
    DWORD m_dwFlags = FR_DOWN;
};

}  // namespace DarkModeTools
