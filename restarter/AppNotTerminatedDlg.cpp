/*
 * Asks the user what to do about a program that is still running and keeps the answer as a number
 * from 0 to 3. The constructor gives each radio button its caption's index as group id, and
 * accept() stores the checked id in m_nOption. SetApplicationName sets the question and belongs
 * before exec(), GetOption after it.
 */
#include "restarter/AppNotTerminatedDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CAppNotTerminatedDlg::CAppNotTerminatedDlg(QWidget* parent)
    : QDialog(parent), m_pMessage(new QLabel(this)), m_pOptions(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("Application Not Terminated"));
    auto* layout = new QVBoxLayout(this);
    m_pMessage->setWordWrap(true);
    layout->addWidget(m_pMessage);
    const char* const captions[] = {"Wait for it again", "Try and terminate it for me",
                                    "I've terminated it myself; check again", "Cancel trying to restart it"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(captions[i]), this);
        button->setProperty("controlId", 1000 + i);
        m_pOptions->addButton(button, i);
        layout->addWidget(button);
    }
    // One option is checked from the start, so OK pressed at once answers 0.
    m_pOptions->button(0)->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // accept and reject are virtual, so these connections reach the overrides below, which set
    // m_nOption before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CAppNotTerminatedDlg::SetApplicationName(const QString& name)
{
    m_strMessage = name;
    if (!m_strMessage.endsWith(u' ')) {
        m_strMessage += u' ';
    }
    m_strMessage += QStringLiteral("has not terminated after a reasonable amount of time. What would you like to do?");
    m_pMessage->setText(m_strMessage);
}

void CAppNotTerminatedDlg::accept()
{
    // checkedId() is -1 when no button is checked; that counts as 0.
    m_nOption = m_pOptions->checkedId() < 0 ? 0 : m_pOptions->checkedId();
    QDialog::accept();
}

void CAppNotTerminatedDlg::reject()
{
    m_nOption = 3;
    QDialog::reject();
}

#include "moc_AppNotTerminatedDlg.cpp"
