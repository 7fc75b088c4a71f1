/*
 * Lets the user edit seven text lists, one shown at a time, and fills combo boxes elsewhere from
 * the same lists. Edits are made in the list box and flagged by m_bModified; Commit copies them
 * into the array of the shown list when another list is chosen or OK is pressed. SaveLists runs on
 * OK, so until then the changes stay in this object. The combo fillers are independent of the
 * window: they build entries for a language, some with dates asked from another object, and pass
 * them to FillCombo.
 */
#include "midweek/dialogs/SMCustomizeDlg.h"

#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "services/HalvornApp.h"
#include "ui/EditTextDlg.h"
#include "ui/SortedLists.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>

namespace {

// Delete on the list clicks the Delete button.
class DeleteKeyFilter : public QObject
{
public:
    DeleteKeyFilter(QObject* parent, std::function<void()> onDelete) : QObject(parent), m_onDelete(std::move(onDelete)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The key is consumed when there is a current entry; otherwise it goes on to the list as
        // usual.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            auto* list = qobject_cast<QListWidget*>(watched);
            if (list != nullptr && list->currentRow() >= 0) {
                m_onDelete();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onDelete;
};

}  // namespace

CSMCustomizeDlg::CSMCustomizeDlg(QWidget* parent) : CDarkModeDialogEx(IDD_SM_CUSTOMIZE, parent)
{
    SetHelpTopic(CString(u"mwb-editor-customize-lists.html"));
    m_messageMap.OnCommand(IDC_CUST_HELP, [this] { OnHelp(); });
    m_messageMap.OnCommandRange(IDC_CUST_RADIO_FIRST, IDC_CUST_RADIO_FIRST + 6, [this](UINT) { OnRadio(); });
    m_messageMap.OnCommand(IDC_CUST_ADD, [this] { OnAdd(); });
    m_messageMap.OnCommand(IDC_CUST_MODIFY, [this] { OnModify(); });
    m_messageMap.OnCommand(IDC_CUST_DELETE, [this] { OnDelete(); });
    m_messageMap.OnCommand(IDC_CUST_DELETE_ALL, [this] { OnDeleteAll(); });
    m_messageMap.OnControl(LBN_DBLCLK, IDC_CUST_LIST, [this] { OnModify(); });
    m_messageMap.OnControl(LBN_SELCHANGE, IDC_CUST_LIST, [this] { UpdateButtons(); });
    m_editText = [this](CString& text, bool material) {
        CEditTextDlg editor(this);
        editor.m_nInsertDateMode = 2;
        // For material texts the editor hides its insert-date function.
        editor.m_bHideInsertDate = material;
        editor.m_strText = text;
        if (editor.DoModal() != IDOK) {
            return false;
        }
        text = editor.m_strText;
        return true;
    };
}

QListWidget* CSMCustomizeDlg::GetListBox() const { return GetDlgItemAs<QListWidget>(IDC_CUST_LIST); }

std::array<COleDateTime, 3> CSMCustomizeDlg::AskDates(QObject* dateSource)
{
    // The current time is the fallback for each date, used when there is nobody to ask or when a
    // request is not answered.
    std::array<COleDateTime, 3> dates{COleDateTime::GetCurrentTime(), COleDateTime::GetCurrentTime(),
                                      COleDateTime::GetCurrentTime()};
    CHalvornApp* app = AfxGetHalvornApp();
    if (dateSource == nullptr || app == nullptr) {
        return dates;
    }
    for (WPARAM i = 0; i < 3; ++i) {
        // The message carries the index of the wanted date and the address to write it to, so it
        // has to be sent, not posted: the array is local.
        SendMessage(dateSource, app->UWM_GET_DATE, i, reinterpret_cast<LPARAM>(&dates[i]));
    }
    return dates;
}

void CSMCustomizeDlg::FillCombo(QComboBox* combo, const std::vector<CustomListEntry>& entries, bool keepText, int limit)
{
    if (combo == nullptr) {
        return;
    }
    // Taken before clear(), which would lose it.
    const QString text = combo->currentText();
    combo->clear();
    for (const CustomListEntry& e : entries) {
        combo->addItem(e.text.ToQString(), static_cast<qlonglong>(e.data));
    }
    // An editable combo gets its text back even if no entry matches. A fixed one can only select
    // an entry, so a text that has gone from the list gives -1, no selection.
    if (keepText) {
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            combo->setCurrentIndex(combo->findText(text));
        }
    }
    // The open list is as wide as its widest entry plus a scroll bar.
    int widest = 0;
    const QFontMetrics metrics(combo->font());
    for (const CustomListEntry& e : entries) {
        widest = std::max(widest, metrics.horizontalAdvance(e.text.ToQString()));
    }
    if (QAbstractItemView* view = combo->view()) {
        // With a widest text of 200 pixels and a scroll bar of 16, the minimum is 200 + 16 + 8 =
        // 224.
        view->setMinimumWidth(widest + combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    }
    // Only an editable combo has a line edit. Qt cuts a text that is already longer than the
    // limit.
    if (QLineEdit* edit = combo->lineEdit()) {
        edit->setMaxLength(limit);
    }
}

void CSMCustomizeDlg::FillNotesCombo(int language, QComboBox* combo, bool keepText, QObject* dateSource)
{
    FillCombo(combo, NotesEntries(language, AskDates(dateSource)), keepText, kCustomListTextLimit);
}

void CSMCustomizeDlg::FillThemesCombo(int language, QComboBox* combo, bool keepText, QObject* dateSource)
{
    FillCombo(combo, ThemesEntries(language, AskDates(dateSource)), keepText, kCustomListTextLimit);
}

void CSMCustomizeDlg::FillMethodsCombo(int language, QComboBox* combo, bool keepText)
{
    FillCombo(combo, MethodsEntries(language), keepText, kCustomListTextLimit);
}

void CSMCustomizeDlg::FillStudentMethodsCombo(int language, QComboBox* combo)
{
    FillCombo(combo, StudentMethodsEntries(language), false, kCustomListTextLimit);
}

void CSMCustomizeDlg::FillMaterialCombo(int language, QComboBox* combo)
{
    // Checked here as well as in FillCombo, because the combo is read before that call.
    if (combo == nullptr) {
        return;
    }
    // The present entries with their data are an input of MaterialEntries, so they are collected
    // before FillCombo clears the combo.
    std::vector<CustomListEntry> existing;
    for (int i = 0; i < combo->count(); ++i) {
        existing.push_back({CString(combo->itemText(i)), static_cast<LPARAM>(combo->itemData(i).toLongLong())});
    }
    FillCombo(combo, MaterialEntries(language, existing), true, kMaterialListTextLimit);
}

BOOL CSMCustomizeDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    if (QListWidget* list = GetListBox()) {
        // The list is the filter's parent and deletes it.
        list->installEventFilter(new DeleteKeyFilter(list, [this] { OnDelete(); }));
    }
    CheckRadioButton(IDC_CUST_RADIO_FIRST, IDC_CUST_RADIO_FIRST + 6, IDC_CUST_RADIO_FIRST);
    ShowList(0);
    if (QListWidget* list = GetListBox(); list && list->count() > 0) {
        list->setCurrentRow(0);
    }
    UpdateButtons();
    return TRUE;
}

// Pending edits must be committed before m_nSelectedList changes, or they would land in the newly
// chosen list. An index outside the range, such as the -1 from OnRadio, shows the current list
// again.
void CSMCustomizeDlg::ShowList(int index)
{
    if (m_bModified) {
        Commit();
    }
    if (index >= 0 && index < kCustomisedListCount) {
        m_nSelectedList = index;
    }
    QListWidget* list = GetListBox();
    list->clear();
    const CStringArray& entries = List(m_nSelectedList);
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        list->addItem(entries[i].ToQString());
    }
    m_bModified = false;
}

void CSMCustomizeDlg::Commit()
{
    QListWidget* list = GetListBox();
    CStringArray& entries = List(m_nSelectedList);
    // The array is rebuilt completely, so it takes over the order and any duplicates of the list
    // box.
    entries.RemoveAll();
    for (int i = 0; i < list->count(); ++i) {
        entries.Add(CString(list->item(i)->text()));
    }
}

void CSMCustomizeDlg::UpdateButtons()
{
    QListWidget* list = GetListBox();
    // In Qt an item can be current without being selected, so both are checked.
    const bool selected = list->currentRow() >= 0 && list->currentItem() != nullptr && list->currentItem()->isSelected();
    GetDlgItem(IDC_CUST_MODIFY)->setEnabled(selected);
    GetDlgItem(IDC_CUST_DELETE)->setEnabled(selected);
    GetDlgItem(IDC_CUST_DELETE_ALL)->setEnabled(list->count() >= 2);
}

void CSMCustomizeDlg::OnRadio()
{
    const int checked = GetCheckedRadioButton(IDC_CUST_RADIO_FIRST, IDC_CUST_RADIO_FIRST + 6);
    // GetCheckedRadioButton returns 0 when no button is checked; otherwise the distance from the
    // first button is the list index, 0 to 6.
    ShowList(checked == 0 ? -1 : checked - IDC_CUST_RADIO_FIRST);
    if (QListWidget* list = GetListBox(); list->count() > 0) {
        list->setCurrentRow(0);
    }
    UpdateButtons();
}

void CSMCustomizeDlg::OnAdd()
{
    CString text;
    // List 6, the last one, holds the material texts.
    if (!m_editText(text, m_nSelectedList == 6)) {
        return;
    }
    QListWidget* list = GetListBox();
    auto* item = new QListWidgetItem(text.ToQString());
    ListBoxAddItem(*list, item);
    // Selected through the item and not a row number, because ListBoxAddItem decides where it
    // goes.
    list->setCurrentItem(item);
    m_bModified = true;
    UpdateButtons();
}

void CSMCustomizeDlg::OnModify()
{
    QListWidget* list = GetListBox();
    const int row = list->currentRow();
    if (row < 0) {
        return;
    }
    CString text(list->item(row)->text());
    if (!m_editText(text, m_nSelectedList == 6)) {
        return;
    }
    // The changed entry stays where it was until the list is shown again.
    delete list->takeItem(row);
    // The position may differ from row, so the returned one is selected.
    list->setCurrentRow(ListBoxInsertItem(*list, row, new QListWidgetItem(text.ToQString())));
    m_bModified = true;
    UpdateButtons();
}

void CSMCustomizeDlg::OnDelete()
{
    QListWidget* list = GetListBox();
    const int row = list->currentRow();
    if (row < 0) {
        return;
    }
    if (AfxMessageBox(LoadText(98).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    // takeItem hands the item over to the caller, who must delete it.
    delete list->takeItem(row);
    if (list->count() > 0) {
        // The following entry moves up and is selected. After deleting the last of five, row 4,
        // four remain and min(4, 3) selects row 3.
        list->setCurrentRow(std::min(row, list->count() - 1));
    } else {
        list->setCurrentRow(-1);
    }
    m_bModified = true;
    UpdateButtons();
}

void CSMCustomizeDlg::OnDeleteAll()
{
    if (AfxMessageBox(LoadText(98).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    GetListBox()->clear();
    m_bModified = true;
    UpdateButtons();
}

void CSMCustomizeDlg::OnOK()
{
    // Lists left earlier were committed by ShowList; the one still shown is committed here, before
    // saving.
    if (m_bModified) {
        Commit();
    }
    SaveLists();
    EndDialog(IDOK);
}

#include "moc_SMCustomizeDlg.cpp"
