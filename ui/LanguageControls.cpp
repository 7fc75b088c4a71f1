/*
 * Turns a dialog's text controls right to left for Arabic and fills combo boxes with translated
 * labels. The one-argument ApplyRightToLeftLayout looks up the program language and hands over to
 * the two-argument one, which does the work on the controls that exist at that moment, so it has
 * to run after they are created.
 */
#include "ui/LanguageControls.h"

#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/Languages.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeDialogEx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>

void ApplyRightToLeftLayout(QWidget* dialog)
{
    const CHalvornApp* app = AfxGetHalvornApp();
    // With no application object the language counts as English, which leaves the dialog
    // unchanged.
    ApplyRightToLeftLayout(dialog, app != nullptr ? app->m_nProgramLanguage : LANGUAGE_ENGLISH);
}

void ApplyRightToLeftLayout(QWidget* dialog, int programLanguage)
{
    if (dialog == nullptr || programLanguage != LANGUAGE_ARABIC) {
        return;
    }
    // A template dialog keeps its controls on its client area.
    QWidget* host = dialog;
    // For such a dialog the controls are grandchildren, so a direct-child search from the dialog
    // itself would miss them.
    if (auto* templated = dynamic_cast<DarkModeTools::CDarkModeDialogEx*>(dialog);
        templated != nullptr && templated->GetClientArea() != nullptr) {
        host = templated->GetClientArea();
    }
    for (QWidget* child : host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (auto* combo = qobject_cast<QComboBox*>(child)) {
            combo->setLayoutDirection(Qt::RightToLeft);
            // Only an editable combo box has a line edit; for the others this is null.
            if (QLineEdit* edit = combo->lineEdit()) {
                edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
        } else if (auto* line = qobject_cast<QLineEdit*>(child)) {
            line->setLayoutDirection(Qt::RightToLeft);
            line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(child)) {
            text->setLayoutDirection(Qt::RightToLeft);
            // This is a copy, so the changes take effect only once it is set back on the document.
            QTextOption option = text->document()->defaultTextOption();
            option.setTextDirection(Qt::RightToLeft);
            option.setAlignment(Qt::AlignRight);
            text->document()->setDefaultTextOption(option);
        } else if (auto* list = qobject_cast<QListWidget*>(child)) {
            list->setLayoutDirection(Qt::RightToLeft);
        }
    }
}

int AddLabelToCombo(QComboBox* combo, const CString& section, const CString& key)
{
    if (combo == nullptr) {
        return -1;
    }
    const CString text = GetLabelText(section, key, CString(u"<ERROR>"));
    // A sorted box may place the text anywhere, so its own returned index is used. The plain box
    // below appends: with three items already there, the new one gets index 3.
    if (auto* classic = dynamic_cast<CComboBox*>(combo)) {
        return classic->AddString(text);
    }
    combo->addItem(text.ToQString());
    return combo->count() - 1;
}
