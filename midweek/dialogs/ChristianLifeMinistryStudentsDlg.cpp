/*
 * Builds a dialog over one week record as a grid of three classes (c = 0 to 2) by four items (k =
 * 1 to 4), each cell having a student edit, an assistant edit and a study list found through ids
 * computed from c and k. OnInitDialog copies the week into the controls, while edits, info buttons
 * and a registered message come back through the message map. OnOK copies the controls into the
 * week and closes. The opener sets m_pWeek before the dialog runs; with a null week the dialog
 * opens unfilled and OK just closes it. For a video item, lists of two choices stand in for the
 * names.
 */
#include "platform/afx/MessageBox.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentsDlg.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentEdit.h"
#include "midweek/dialogs/core/StudentsForm.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "services/HalvornApp.h"
#include "ui/TTComboBox.h"

#include <QComboBox>
#include <QIcon>
#include <QTimer>

CChristianLifeMinistryStudentsDlg::CChristianLifeMinistryStudentsDlg(QWidget* parent, const COleDateTime& meetingDate)
    : CResizingDialog(CString(u"Students"), IDD_MWB_STUDENTS, parent, true, true), m_dtMeeting(meetingDate)
{
    m_bNoGrip = true;
    SetHelpTopic(CString(u"mwb-editor-section3.html#EDIT_STUDENT_ASSIGNMENTS"));
    m_messageMap.OnCommand(IDC_STU_HELP, [this] { OnHelp(); });
    for (int c = 0; c < 3; ++c) {
        for (int k = 1; k <= 4; ++k) {
            // k is captured by value, so each handler keeps its own item number; the description
            // depends on the item, not on the class.
            m_messageMap.OnCommand(static_cast<UINT>(InfoButtonId(c, k)), [this, k] { ShowDescription(k); });
            for (const int id : {StudentEditId(c, k), AssistantEditId(c, k)}) {
                m_messageMap.OnControl(EN_CHANGE, static_cast<UINT>(id), [this] { RefreshNameLists(); });
            }
        }
    }
    // The message number is a value held by the app object, so the handler can be registered only
    // when that object exists.
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        m_messageMap.OnMessage(app->UWM_UPDATE_STUDY_POINT,
                               [this](WPARAM w, LPARAM l) { return OnUpdateStudyPoint(w, l); });
    }
}

QWidget* CChristianLifeMinistryStudentsDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    // These 24 ids match 3 classes x 4 items x 2 edits. The edits have to be created as this
    // class, because GetStudentEdit and GetAssistantEdit ask for the controls by that type.
    if (control.id >= 20103 && control.id <= 20126) {
        return new CChristianLifeMinistryStudentEdit(parent);
    }
    for (int c = 0; c < 3; ++c) {
        for (int k = 1; k <= 4; ++k) {
            if (control.id == StudyListId(c, k)) {
                return new CTTComboBox(parent);
            }
        }
    }
    return CResizingDialog::CreateControl(control, parent);
}

CChristianLifeMinistryStudentEdit* CChristianLifeMinistryStudentsDlg::GetStudentEdit(int c, int k) const
{
    return GetDlgItemAs<CChristianLifeMinistryStudentEdit>(StudentEditId(c, k));
}

CChristianLifeMinistryStudentEdit* CChristianLifeMinistryStudentsDlg::GetAssistantEdit(int c, int k) const
{
    return GetDlgItemAs<CChristianLifeMinistryStudentEdit>(AssistantEditId(c, k));
}

CTTComboBox* CChristianLifeMinistryStudentsDlg::GetStudyList(int c, int k) const
{
    return GetDlgItemAs<CTTComboBox>(StudyListId(c, k));
}

QComboBox* CChristianLifeMinistryStudentsDlg::GetClassModeList(int c, int k) const
{
    return GetDlgItemAs<QComboBox>(ClassModeListId(c, k));
}

// The order matters here: the base call comes first, then the class-mode lists are created, and
// only then can EnableControls and the video branch look them up by id. Names and studies are
// filled in last.
BOOL CChristianLifeMinistryStudentsDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    // The class-mode lists cover the name fields of a video item.
    for (int c = 0; c < 3; ++c) {
        // Item 4 gets no class-mode list, which is why other code tests k <= 3 before asking for
        // one.
        for (int k = 1; k <= 3; ++k) {
            QWidget* student = GetDlgItem(StudentEditId(c, k));
            QWidget* assistant = GetDlgItem(AssistantEditId(c, k));
            auto* list = new QComboBox(GetClientArea());
            SetControlId(list, ClassModeListId(c, k));
            if (student != nullptr && assistant != nullptr) {
                // The rectangle runs from the student edit's top left corner to the assistant
                // edit's bottom right corner, so one list covers both fields.
                list->setGeometry(QRect(student->geometry().topLeft(), assistant->geometry().bottomRight()));
            }
            // Index 0 stands for a true ChairmanHandleSampleVideoAux flag and index 1 for false.
            // OnOK relies on the same order when it reads the lists back.
            list->addItem(LoadText(976).ToQString());
            list->addItem(LoadText(1000).ToQString());
            list->setCurrentIndex(0);
            list->hide();
        }
    }
    if (m_pWeek == nullptr) {
        return TRUE;
    }
    CChristianLifeMinistryEntry& week = *m_pWeek;
    const QIcon browse(QStringLiteral(":/images/25032.png"));
    for (int c = 0; c < 3; ++c) {
        for (int k = 1; k <= 4; ++k) {
            for (const bool student : {true, false}) {
                auto* edit = student ? GetStudentEdit(c, k) : GetAssistantEdit(c, k);
                if (edit == nullptr) {
                    continue;
                }
                // The picker type is 1 for a student field and 2 for an assistant field; the
                // student's slot also depends on the week, the assistant's on the item alone.
                edit->m_nPickerType = student ? 1 : 2;
                edit->m_nSlot = student ? StudentsForm::StudentSlot(week, k) : StudentsForm::AssistantSlot(k);
                edit->m_pHistoryLines = m_pHistoryLines;
                edit->m_dtMeeting = m_dtMeeting;
                edit->m_pWeek = m_pWeek;
                edit->EnableBrowseButton(TRUE);
                edit->m_onFocus = [this, k] { ShowDescription(k); };
            }
        }
    }
    EnableControls();
    m_nVideoItem = StudentsForm::FirstVideoItem(week);
    // EnableControls touches these lists for classes 1 and 2 only, so the ones of class 0 are
    // disabled here and merely display their first entry.
    for (int k = 1; k <= 3; ++k) {
        if (QComboBox* list = GetClassModeList(0, k)) {
            list->setEnabled(false);
        }
    }
    // 0 means that the week has no video item. Otherwise its lists are shown in all three classes
    // and the edits and study lists beneath them are hidden, not deleted, so the loops below can
    // still fill them.
    if (m_nVideoItem != 0) {
        for (int c = 0; c < 3; ++c) {
            GetClassModeList(c, m_nVideoItem)->show();
            for (QWidget* w : {static_cast<QWidget*>(GetStudentEdit(c, m_nVideoItem)),
                               static_cast<QWidget*>(GetAssistantEdit(c, m_nVideoItem)),
                               static_cast<QWidget*>(GetStudyList(c, m_nVideoItem))}) {
                if (w != nullptr) {
                    w->hide();
                }
            }
        }
        GetClassModeList(1, m_nVideoItem)->setCurrentIndex(week.ChairmanHandleSampleVideoAux1 ? 0 : 1);
        GetClassModeList(2, m_nVideoItem)->setCurrentIndex(week.ChairmanHandleSampleVideoAux2 ? 0 : 1);
    }
    for (int c = 0; c < 3; ++c) {
        for (int k = 1; k <= 4; ++k) {
            CString student;
            CString assistant;
            UINT study = 0;
            week.GetStudentItem(c, k, student, assistant, study);
            GetStudentEdit(c, k)->setText(student.ToQString());
            GetAssistantEdit(c, k)->setText(assistant.ToQString());
            GetStudyList(c, k)->FillLovePeopleLessons(static_cast<WORD>(study),
                                                      StudentsForm::IsLessonSource(week, k) ? 4 : 3);
            // Records the index after filling, as the reference by which OnOK tells an untouched
            // list from a changed one.
            m_nShownStudy[c][k - 1] = GetStudyList(c, k)->GetCurSel();
        }
    }
    for (int k = 1; k <= 4; ++k) {
        const WORD kind = StudentsForm::ItemKind(week, k);
        for (int c = 0; c < 3; ++c) {
            // The video item's fields are already hidden and are left alone. For the other items,
            // kinds 2 and 4 show no assistant field.
            if (k != m_nVideoItem) {
                GetAssistantEdit(c, k)->setVisible(kind != 2 && kind != 4);
            }
        }
    }
    // A zero timer runs once control is back in the event loop, so the first description and name
    // lists are set after this method has returned.
    QTimer::singleShot(0, this, [this] {
        ShowDescription(1);
        RefreshNameLists();
    });
    return TRUE;
}

// Needs a non-null m_pWeek, which OnInitDialog checks before calling. Names and info buttons share
// one condition, while the study list has its own.
void CChristianLifeMinistryStudentsDlg::EnableControls()
{
    const CChristianLifeMinistryEntry& week = *m_pWeek;
    for (int c = 0; c < 3; ++c) {
        for (int k = 1; k <= 4; ++k) {
            const bool names = StudentsForm::AreNamesEnabled(week, c, k);
            for (const int id : {StudentEditId(c, k), AssistantEditId(c, k), InfoButtonId(c, k)}) {
                if (QWidget* w = GetDlgItem(id)) {
                    w->setEnabled(names);
                }
            }
            GetStudyList(c, k)->setEnabled(StudentsForm::IsStudyListEnabled(week, c, k));
            if (c > 0 && k <= 3) {
                GetClassModeList(c, k)->setEnabled(names);
            }
        }
    }
    GetDlgItem(IDC_STU_STUDY_LABEL_AUX1)->setEnabled(week.AuxClass1);
    GetDlgItem(IDC_STU_STUDY_LABEL_AUX2)->setEnabled(week.AuxClass2);
}

void CChristianLifeMinistryStudentsDlg::ShowDescription(int item)
{
    if (m_pWeek == nullptr) {
        return;
    }
    const QComboBox* list = item <= 3 ? GetClassModeList(0, item) : nullptr;
    // isHidden reports an explicit hide, whereas isVisible would also be false while the dialog
    // itself is not yet on screen. The list of class 0 is enough to ask, since a video item shows
    // its list in all classes.
    const bool shownAsVideo = list != nullptr && !list->isHidden();
    SetDlgItemText(IDC_STU_DESCRIPTION, StudentsForm::ItemDescription(*m_pWeek, item, shownAsVideo));
}

void CChristianLifeMinistryStudentsDlg::RefreshNameLists()
{
    if (m_pWeek == nullptr) {
        return;
    }
    // The names are collected once and the same map goes to each edit of the classes in use.
    // Assistants of a kind 2 item are passed over.
    std::map<CString, int> names;
    m_pWeek->GetStudentNames(names, false);
    for (int c = 0; c < 3; ++c) {
        if (!StudentsForm::IsClassInUse(*m_pWeek, c)) {
            continue;
        }
        for (int k = 1; k <= 4; ++k) {
            GetStudentEdit(c, k)->SetAssignedNames(names);
            if (StudentsForm::ItemKind(*m_pWeek, k) != 2) {
                GetAssistantEdit(c, k)->SetAssignedNames(names);
            }
        }
    }
}

// wParam carries the address of the student edit concerned and lParam the study number. A week for
// which IsCurrentSeries is true ignores the message.
LRESULT CChristianLifeMinistryStudentsDlg::OnUpdateStudyPoint(WPARAM wParam, LPARAM lParam)
{
    if (m_pWeek == nullptr || StudentsForm::IsCurrentSeries(*m_pWeek)) {
        return 0;
    }
    for (int c = 0; c < 3; ++c) {
        for (int k = 1; k <= 4; ++k) {
            // The edit is converted to QWidget* before the comparison, so the sender must pass the
            // address as a QWidget* too.
            if (reinterpret_cast<WPARAM>(static_cast<QWidget*>(GetStudentEdit(c, k))) != wParam) {
                continue;
            }
            CTTComboBox* list = GetStudyList(c, k);
            if (lParam == 0) {
                list->SetCurSel(0);
            } else {
                CString text;
                // The number is looked up as decimal text, so 12 selects the entry that reads
                // exactly "12"; 0 selects the first entry instead. Should the search yield a
                // negative index and leave nothing selected, OnOK keeps the week's study.
                text.Format(u"%d", static_cast<int>(lParam));
                list->SetCurSel(list->FindStringExact(-1, text));
            }
            return 0;
        }
    }
    return 0;
}

void CChristianLifeMinistryStudentsDlg::OnOK()
{
    if (m_pWeek != nullptr) {
        CChristianLifeMinistryEntry& week = *m_pWeek;
        for (int k = 1; k <= 4; ++k) {
            if (k <= 3 && StudentsForm::ItemKind(week, k) == 4) {
                week.ChairmanHandleSampleVideoAux1 = GetClassModeList(1, k)->currentIndex() == 0;
                week.ChairmanHandleSampleVideoAux2 = GetClassModeList(2, k)->currentIndex() == 0;
                // A video item has no students of its own, so names and study are cleared in all
                // three classes, including anything stored there before.
                for (int c = 0; c < 3; ++c) {
                    week.SetStudentItem(c, k, CString(), CString(), 0);
                }
                continue;
            }
            const bool lesson = StudentsForm::IsLessonSource(week, k);
            for (int c = 0; c < 3; ++c) {
                CString student;
                CString assistant;
                UINT study = 0;
                // Read again for the stored study, which is the fallback value; the names written
                // below come from the edits.
                week.GetStudentItem(c, k, student, assistant, study);
                CTTComboBox* list = GetStudyList(c, k);
                // A study the list does not offer, or an entry left as shown, keeps the week's value.
                WORD value = static_cast<WORD>(study);
                // For example, a list that opened at index 5 and is still there keeps the stored
                // study, while a move to index 7 converts that entry's item data. An index below 0
                // also keeps the stored study.
                if (list->GetCurSel() >= 0 && list->GetCurSel() != m_nShownStudy[c][k - 1]) {
                    value = StudentsForm::StudyValueFromItemData(
                        static_cast<LPARAM>(list->GetItemData(list->GetCurSel())), lesson);
                }
                week.SetStudentItem(c, k, CString(GetStudentEdit(c, k)->text()), CString(GetAssistantEdit(c, k)->text()),
                                    value);
            }
        }
    }
    EndDialog(IDOK);
}

#include "moc_ChristianLifeMinistryStudentsDlg.cpp"
