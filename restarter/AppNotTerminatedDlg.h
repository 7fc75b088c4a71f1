#pragma once
// "Application Not Terminated": what to do about a program that has not ended in time.
#include <QDialog>

class QButtonGroup;
class QLabel;

class CAppNotTerminatedDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAppNotTerminatedDlg(QWidget* parent = nullptr);

    // The name, a blank unless it ends in one, and the question.
    void SetApplicationName(const QString& name);
    QString GetMessageText() const { return m_strMessage; }
    // The chosen option 0 to 3; Cancel, Escape and the close box choose 3.
    int GetOption() const { return m_nOption; }
    // The option buttons, by index (tests).
    QButtonGroup* GetOptionButtons() const { return m_pOptions; }

    void accept() override;
    void reject() override;

private:
    QString m_strMessage;
    int m_nOption = 0;
    QLabel* m_pMessage;
    QButtonGroup* m_pOptions;
};
