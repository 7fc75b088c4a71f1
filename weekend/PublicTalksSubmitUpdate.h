#pragma once
// "Submit Update": the selected talk's outline details for correction, sent to the support address
// by e-mail, over SMTP with the user's account or through the tools program's Gmail mode.
#include "databases/core/PublicTalkTitles.h"
#include "ui/DarkModeDialogEx.h"

struct CEmailSettings;

class CPublicTalksSubmitUpdate : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

protected:
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

public:
    explicit CPublicTalksSubmitUpdate(QWidget* parent = nullptr);

    CString m_strLanguage;  // the talk language code; its display name once open
    CString m_strMessage;
    int m_nTalkNumber = 0;
    PublicTalkTitle m_talk;

    // Sends the message; true when it went out (the window then closes).
    bool SendUpdate();
    bool SendUpdateWithTools(const CEmailSettings& settings);
    // What the last failed send reported (also shown to the user).
    const CString& GetLastError() const { return m_strLastError; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ReadControls();
    void UpdateSubmitState();
    int SelectedCategoryIndex() const;

    CString m_strLastError;
};
