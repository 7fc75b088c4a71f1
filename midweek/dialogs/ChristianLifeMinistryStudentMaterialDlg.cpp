/*
 * Edits a week's student items and videos through m_form, a plain copy of the values between the
 * week and the controls. Opening fills the lists, loads the form, shows it with ToControls and
 * then keeps what the controls give back in m_shown. Commands that rework the form read the
 * controls with FromControls, change the form and show it again, so that entries not yet saved
 * survive. OnOK reads the controls once more and writes to the week only if something differs from
 * m_shown.
 */
#include "midweek/dialogs/ChristianLifeMinistryStudentMaterialDlg.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/core/StudentsForm.h"
#include "midweek/dialogs/SMCustomizeDlg.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "services/HalvornApp.h"
#include "services/StudyPoints.h"
#include "ui/CheckListHelpers.h"
#include "ui/EditEx.h"
#include "ui/TTComboBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kArabic = 29;
// Item data that marks an entry of a method list as a video; UpdateStudyEnabled switches the study
// box off for it.
constexpr LPARAM kVideoMethod = 4;

void SetChecked(QAbstractButton* button, bool on)
{
    if (button != nullptr) {
        button->setChecked(on);
    }
}

// A missing button counts as not checked, so callers need no null test.
bool IsChecked(const QAbstractButton* button) { return button != nullptr && button->isChecked(); }

// The first entry that begins with the text, or that equals it when `exact`.
int FindEntry(const QComboBox* combo, const QString& text, bool exact)
{
    // Every entry begins with an empty text, so without this test a search by beginning would pick
    // the first one.
    if (text.isEmpty()) {
        return -1;
    }
    return combo->findText(text, exact ? (Qt::MatchExactly | Qt::MatchCaseSensitive)
                                       : (Qt::MatchStartsWith | Qt::MatchCaseSensitive));
}

void ShowText(QComboBox* combo, const CString& value, bool exact)
{
    if (combo == nullptr) {
        return;
    }
    const QString text = value.ToQString();
    // An empty value leaves a fixed list as it is (the first video time starts at its first entry).
    if (text.isEmpty() && !combo->isEditable()) {
        return;
    }
    // The first match wins: in a list from 1 to 10 the value "1" finds "1" before "10". Without a
    // match the index becomes -1, and an editable box then takes the value as free text, so that
    // an unlisted value is not lost.
    combo->setCurrentIndex(FindEntry(combo, text, exact));
    if (combo->isEditable() && combo->currentIndex() < 0) {
        combo->setEditText(text);
    }
}

}  // namespace

CChristianLifeMinistryStudentMaterialDlg::CChristianLifeMinistryStudentMaterialDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_STUDENT_MATERIAL, parent)
{
    SetHelpTopic(CString(u"mwb-editor-review-questions.html"));
    m_messageMap.OnCommand(IDC_MAT_HELP, [this] { OnHelp(); });
    QMenu* reset = m_menu.addMenu(QStringLiteral("Reset Week"));
    const std::pair<UINT, const char16_t*> commands[] = {
        {ID_RESET_INITIAL_CALL_VIDEO, u"Initial Call Video"},
        {ID_RESET_RETURN_VISIT_VIDEO, u"Return Visit Video"},
        {ID_RESET_DEFAULT, u"Default"},
        {ID_RESET_VIDEO_BEFORE, u"Other Video (before Student Item)"},
        {ID_RESET_VIDEO_AFTER, u"Other Video (after Student Item)"},
    };
    for (const auto& [id, text] : commands) {
        QAction* action = reset->addAction(CString(text).ToQString());
        // The id is copied into the lambda, because the loop's binding is gone by the time the
        // action fires.
        connect(action, &QAction::triggered, this, [this, command = id] { ResetWeek(command); });
    }
}

QWidget* CChristianLifeMinistryStudentMaterialDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    // The four study boxes have to be CTTComboBox, since FillStudyList, ToControls and
    // SelectedLessons look them up as that type and use its item data.
    for (int k = 1; k <= 4; ++k) {
        if (control.id == MaterialStudyId(k)) {
            return new CTTComboBox(parent);
        }
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

QComboBox* CChristianLifeMinistryStudentMaterialDlg::Box(int id) const { return GetDlgItemAs<QComboBox>(id); }

BOOL CChristianLifeMinistryStudentMaterialDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    CHalvornApp* app = AfxGetHalvornApp();
    const int language = app != nullptr ? app->GetActiveGroupLanguage() : 0;
    // Used here only to fill the lists; it is not run as a dialog.
    CSMCustomizeDlg lists(this);
    const bool arabic = app != nullptr && app->m_nProgramLanguage == kArabic;
    for (int k = 1; k <= 4; ++k) {
        if (QComboBox* method = Box(MaterialMethodId(k))) {
            lists.FillStudentMethodsCombo(language, method);
        }
        if (QComboBox* material = Box(MaterialMaterialId(k))) {
            lists.FillMaterialCombo(language, material);
        }
        if (QComboBox* source = Box(MaterialSourceId(k))) {
            // The order matters: the form's source value is this index, and index 1 is read as a
            // lesson throughout.
            source->clear();
            source->addItem(arabic ? QStringLiteral("\u0642 \u062A") : QStringLiteral("th"));
            source->addItem(arabic ? QStringLiteral("\u0623\u0646") : QStringLiteral("lmd"));
        }
        if (QComboBox* time = Box(MaterialTimeId(k))) {
            for (int n = 1; n <= 10; ++n) {
                time->addItem(QString::number(n));
            }
        }
    }
    for (int v = 1; v <= 2; ++v) {
        if (QComboBox* time = Box(VideoTimeId(v))) {
            for (int n = 5; n <= 10; ++n) {
                time->addItem(QString::number(n));
            }
        }
    }
    if (QComboBox* time = Box(VideoTimeId(1))) {
        time->setCurrentIndex(0);
    }
    if (QComboBox* titles = Box(IDC_MAT_READING_TEACHING_LIST)) {
        // Title n lands at index n - 1, and the form stores that index, so the order has to stay.
        for (WORD n = 1; n <= 20; ++n) {
            titles->addItem(GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, n, true).ToQString());
        }
    }
    // Without a week the form keeps its initial values, and OnOK saves nothing.
    if (m_pWeek != nullptr) {
        m_form.Load(*m_pWeek);
    }
    // The form is shown before the signals are connected below, so this first filling runs none of
    // the handlers.
    ToControls();
    EnableControls();

    // Changes of the controls.
    for (int k = 1; k <= 4; ++k) {
        // clicked and activated come from the user and not from setChecked or setCurrentIndex, so
        // ToControls does not set these handlers off.
        if (auto* check = GetDlgItemAs<QAbstractButton>(MaterialItemCheckId(k))) {
            connect(check, &QAbstractButton::clicked, this, [this] { EnableControls(); });
        }
        if (QComboBox* method = Box(MaterialMethodId(k))) {
            connect(method, &QComboBox::activated, this, [this] { EnableControls(); });
            // editTextChanged also fires when code sets the text, so m_bTransferring keeps
            // ToControls from running this handler.
            connect(method, &QComboBox::editTextChanged, this, [this, k] {
                if (!m_bTransferring) {
                    UpdateStudyEnabled(k, true);
                }
            });
        }
        if (QComboBox* source = Box(MaterialSourceId(k))) {
            connect(source, &QComboBox::activated, this, [this, k] { FillStudyList(k); });
        }
        // The box has the focus and takes the keys, not its edit part.
        if (QComboBox* material = Box(MaterialMaterialId(k)); material != nullptr && material->lineEdit() != nullptr) {
            material->installEventFilter(this);
        }
    }
    for (int id : {VideoCheckId(1), VideoCheckId(2), IDC_MAT_PLACEMENT_FIRST, IDC_MAT_PLACEMENT_BEFORE,
                   IDC_MAT_PLACEMENT_AFTER}) {
        if (auto* button = GetDlgItemAs<QAbstractButton>(id)) {
            connect(button, &QAbstractButton::clicked, this, [this] {
                // Brings the form up to date with the click, including the placement.
                FromControls();
                EnableControls();
            });
        }
    }
    for (int v = 1; v <= 2; ++v) {
        for (int id : {VideoThemeId(v), VideoMaterialId(v)}) {
            if (auto* edit = GetDlgItemAs<QLineEdit>(id)) {
                edit->installEventFilter(this);
            }
        }
    }
    if (QComboBox* titles = Box(IDC_MAT_READING_TEACHING_LIST)) {
        connect(titles, &QComboBox::activated, this, [this] { EnableControls(); });
    }
    if (auto* box = GetDlgItemAs<QAbstractButton>(IDC_MAT_READING_TEACHING)) {
        connect(box, &QAbstractButton::clicked, this, [this] { OnReadingTeachingClicked(); });
    }
    if (auto* reset = GetDlgItemAs<QPushButton>(IDC_MAT_RESET_WEEK)) {
        SetupMenuButton(*reset, m_menu, false, true);
    }
    if (m_pWeek != nullptr) {
        // The starting state is read back from the controls and not taken from Load, since a
        // control may show a value differently: an empty time in a fixed list can come back as the
        // entry selected there. Opening the dialog and pressing OK therefore counts as no change.
        FromControls();
        m_shown = Shown{m_form, SelectedKinds(), SelectedLessons()};
    }
    return TRUE;
}

// Runs when the user picks another source. The old choice belonged to the other source's list, so
// the box starts again at entry 1, the same fallback that ToControls uses.
void CChristianLifeMinistryStudentMaterialDlg::FillStudyList(int k)
{
    auto* study = GetDlgItemAs<CTTComboBox>(MaterialStudyId(k));
    QComboBox* source = Box(MaterialSourceId(k));
    if (study == nullptr || source == nullptr) {
        return;
    }
    const bool lesson = source->currentIndex() == 1;
    study->FillLovePeopleLessons(1, lesson ? 4 : 3);
    study->setCurrentIndex(1);
}

void CChristianLifeMinistryStudentMaterialDlg::ToControls()
{
    // Mutes the editTextChanged handlers until the end of the method. It has to be cleared there,
    // or typing a method would no longer update the study box.
    m_bTransferring = true;
    for (int k = 1; k <= 4; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        SetChecked(GetDlgItemAs<QAbstractButton>(MaterialItemCheckId(k)), m_form.inUse[i] != 0);
        // The first three items want the whole method text to match; the fourth takes the first
        // entry that begins with it.
        ShowText(Box(MaterialMethodId(k)), m_form.method[i], k <= 3);
        ShowText(Box(MaterialMaterialId(k)), m_form.material[i], false);
        ShowText(Box(MaterialTimeId(k)), m_form.time[i], false);
        if (QComboBox* source = Box(MaterialSourceId(k))) {
            source->setCurrentIndex(m_form.source[i]);
        }
        if (auto* study = GetDlgItemAs<CTTComboBox>(MaterialStudyId(k))) {
            const bool lesson = m_form.source[i] == 1;
            // The list is filled for the item's source before the search, because the item data is
            // built from the lesson number together with the kind of source. A lesson that is not
            // found falls back to entry 1.
            study->FillLovePeopleLessons(1, lesson ? 4 : 3);
            const int found = study->FindItemData(static_cast<DWORD_PTR>(StudyItemDataFromLesson(m_form.lesson[i], lesson)));
            study->setCurrentIndex(found >= 0 ? found : 1);
        }
    }
    SetChecked(GetDlgItemAs<QAbstractButton>(IDC_MAT_READING_TEACHING), m_form.readingTeachingBox != 0);
    if (QComboBox* titles = Box(IDC_MAT_READING_TEACHING_LIST)) {
        // An index past the end of the list becomes no selection, and EnableControls then locks OK
        // if the box is ticked.
        titles->setCurrentIndex(m_form.readingTeachingIndex < titles->count() ? m_form.readingTeachingIndex : -1);
    }
    // The position in this array is the stored placement: 0 first, 1 before, 2 after. FromControls
    // has to use the same numbers.
    const int placements[3] = {IDC_MAT_PLACEMENT_FIRST, IDC_MAT_PLACEMENT_BEFORE, IDC_MAT_PLACEMENT_AFTER};
    for (int p = 0; p < 3; ++p) {
        SetChecked(GetDlgItemAs<QAbstractButton>(placements[p]), m_form.video1.placement == p);
    }
    for (int v = 1; v <= 2; ++v) {
        const StudentMaterialVideo& video = v == 1 ? m_form.video1 : m_form.video2;
        SetChecked(GetDlgItemAs<QAbstractButton>(VideoCheckId(v)), video.included != 0);
        if (auto* theme = GetDlgItemAs<QLineEdit>(VideoThemeId(v))) {
            theme->setText(video.theme.ToQString());
        }
        if (auto* material = GetDlgItemAs<QLineEdit>(VideoMaterialId(v))) {
            material->setText(video.material.ToQString());
        }
        ShowText(Box(VideoTimeId(v)), video.time, false);
    }
    m_bTransferring = false;
}

// Copies the controls into the form. A missing list or edit field leaves its form value as it was,
// while a missing check box is stored as 0.
void CChristianLifeMinistryStudentMaterialDlg::FromControls()
{
    const std::array<WORD, 4> lessons = SelectedLessons();
    for (int k = 1; k <= 4; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        m_form.inUse[i] = IsChecked(GetDlgItemAs<QAbstractButton>(MaterialItemCheckId(k))) ? 1 : 0;
        if (QComboBox* method = Box(MaterialMethodId(k))) {
            m_form.method[i] = CString(method->currentText());
        }
        if (QComboBox* material = Box(MaterialMaterialId(k))) {
            m_form.material[i] = CString(material->currentText());
        }
        if (QComboBox* time = Box(MaterialTimeId(k))) {
            m_form.time[i] = CString(time->currentText());
        }
        if (QComboBox* source = Box(MaterialSourceId(k))) {
            // Only index 1 gives 1; no selection at all counts as 0.
            m_form.source[i] = source->currentIndex() == 1 ? 1 : 0;
        }
        m_form.lesson[i] = lessons[i];
    }
    m_form.readingTeachingBox = IsChecked(GetDlgItemAs<QAbstractButton>(IDC_MAT_READING_TEACHING)) ? 1 : 0;
    if (QComboBox* titles = Box(IDC_MAT_READING_TEACHING_LIST)) {
        m_form.readingTeachingIndex = titles->currentIndex();
    }
    // If none of the three buttons is checked, the form keeps its earlier placement.
    if (IsChecked(GetDlgItemAs<QAbstractButton>(IDC_MAT_PLACEMENT_BEFORE))) {
        m_form.video1.placement = 1;
    } else if (IsChecked(GetDlgItemAs<QAbstractButton>(IDC_MAT_PLACEMENT_AFTER))) {
        m_form.video1.placement = 2;
    } else if (IsChecked(GetDlgItemAs<QAbstractButton>(IDC_MAT_PLACEMENT_FIRST))) {
        m_form.video1.placement = 0;
    }
    for (int v = 1; v <= 2; ++v) {
        StudentMaterialVideo& video = v == 1 ? m_form.video1 : m_form.video2;
        video.included = IsChecked(GetDlgItemAs<QAbstractButton>(VideoCheckId(v))) ? 1 : 0;
        if (auto* theme = GetDlgItemAs<QLineEdit>(VideoThemeId(v))) {
            video.theme = CString(theme->text());
        }
        if (auto* material = GetDlgItemAs<QLineEdit>(VideoMaterialId(v))) {
            video.material = CString(material->text());
        }
        if (QComboBox* time = Box(VideoTimeId(v))) {
            video.time = CString(time->currentText());
        }
    }
}

// Gives the kind of each item's method from the list entry behind it. An item without a method box
// keeps the 3 set here.
std::array<WORD, 4> CChristianLifeMinistryStudentMaterialDlg::SelectedKinds() const
{
    std::array<WORD, 4> kinds{3, 3, 3, 3};
    for (int k = 1; k <= 4; ++k) {
        if (const QComboBox* method = Box(MaterialMethodId(k))) {
            // An editable box keeps its index while the user types. If the entry "Call" is changed
            // to "Call 2", the index still points to "Call", but the texts differ and the item is
            // passed on with index -1 and data 0.
            int index = method->currentIndex();
            // A typed text that differs from the selected entry is no selection.
            if (index >= 0 && method->itemText(index) != method->currentText()) {
                index = -1;
            }
            kinds[static_cast<size_t>(k - 1)] =
                MethodItemKind(index, index >= 0 ? method->itemData(index).toLongLong() : 0);
        }
    }
    return kinds;
}

// Gives the lesson number of each item, or 0 where the study box is missing or has no selection.
std::array<WORD, 4> CChristianLifeMinistryStudentMaterialDlg::SelectedLessons() const
{
    std::array<WORD, 4> lessons{0, 0, 0, 0};
    for (int k = 1; k <= 4; ++k) {
        const auto* study = GetDlgItemAs<CTTComboBox>(MaterialStudyId(k));
        const QComboBox* source = Box(MaterialSourceId(k));
        if (study != nullptr && study->currentIndex() >= 0) {
            // The same item data is decoded by the source chosen beside it, the reverse of
            // StudyItemDataFromLesson in ToControls, so the two boxes have to be read together.
            lessons[static_cast<size_t>(k - 1)] = StudentsForm::StudyValueFromItemData(
                static_cast<LPARAM>(study->GetItemData(study->currentIndex())),
                source != nullptr && source->currentIndex() == 1);
        }
    }
    return lessons;
}

// Enables the study box of item k only if the item is ticked and its method is no video. With
// `typed` the text decides and not the selected index.
void CChristianLifeMinistryStudentMaterialDlg::UpdateStudyEnabled(int k, bool typed)
{
    QComboBox* method = Box(MaterialMethodId(k));
    QWidget* study = GetDlgItem(MaterialStudyId(k));
    if (method == nullptr || study == nullptr) {
        return;
    }
    bool video = false;
    if (typed) {
        // While the user types, the current index can still be that of the earlier entry, so the
        // text is compared with each entry, ignoring case. Typing a video method's name in small
        // letters therefore also switches the study box off.
        for (int n = 0; n < method->count(); ++n) {
            if (method->itemData(n).toLongLong() == kVideoMethod
                && method->itemText(n).compare(method->currentText(), Qt::CaseInsensitive) == 0) {
                video = true;
            }
        }
    } else {
        video = method->currentIndex() >= 0 && method->currentData().toLongLong() == kVideoMethod;
    }
    study->setEnabled(IsChecked(GetDlgItemAs<QAbstractButton>(MaterialItemCheckId(k))) && !video);
}

// Sets which controls can be used from the check boxes as they stand, so it has to run after each
// change made by code as well as by the user.
void CChristianLifeMinistryStudentMaterialDlg::EnableControls()
{
    for (int v = 1; v <= 2; ++v) {
        const bool on = IsChecked(GetDlgItemAs<QAbstractButton>(VideoCheckId(v)));
        for (int id : {VideoThemeId(v), VideoMaterialId(v), VideoThemeLabelId(v), VideoMaterialLabelId(v),
                       VideoTimeId(v)}) {
            if (QWidget* w = GetDlgItem(id)) {
                w->setEnabled(on);
            }
        }
    }
    for (int k = 1; k <= 4; ++k) {
        const bool on = IsChecked(GetDlgItemAs<QAbstractButton>(MaterialItemCheckId(k)));
        for (int id : {MaterialMethodId(k), MaterialMaterialId(k), MaterialTimeId(k), MaterialSourceId(k)}) {
            if (QWidget* w = GetDlgItem(id)) {
                w->setEnabled(on);
            }
        }
        // Comes on its own because the study box depends on the method as well as on the tick.
        UpdateStudyEnabled(k, false);
    }
    if (QWidget* ok = GetDlgItem(IDOK)) {
        const QComboBox* titles = Box(IDC_MAT_READING_TEACHING_LIST);
        // OK stays locked while the reading and teaching box is ticked with no title chosen, so an
        // index of -1 cannot be saved together with a ticked box.
        ok->setEnabled(!(IsChecked(GetDlgItemAs<QAbstractButton>(IDC_MAT_READING_TEACHING)) && titles != nullptr
                         && titles->currentIndex() < 0));
    }
}

void CChristianLifeMinistryStudentMaterialDlg::OnReadingTeachingClicked()
{
    // FromControls has to come first: ToControls rewrites every control from the form, and texts
    // typed since the last reading would be lost.
    FromControls();
    m_form.SetReadingTeaching(m_form.readingTeachingBox != 0);
    ToControls();
    EnableControls();
}

void CChristianLifeMinistryStudentMaterialDlg::ResetWeek(UINT command)
{
    // The same round trip as in OnReadingTeachingClicked, so the reset works on what the controls
    // show now. The week itself does not change before OK.
    FromControls();
    m_form.ResetWeek(command);
    ToControls();
    EnableControls();
}

bool CChristianLifeMinistryStudentMaterialDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool bold = key->key() == Qt::Key_B;
        // Ctrl is tested as one bit, so Ctrl+Shift+B works like Ctrl+B.
        if ((key->modifiers() & Qt::ControlModifier) && (bold || key->key() == Qt::Key_I)) {
            // The filter sits on combo boxes as well as on plain edit fields, so the line edit is
            // looked up from the watched control. Returning true keeps the key from the control.
            WrapLineEditSelection(LineEditOfControl(watched), CString(bold ? u"b" : u"i"));
            return true;
        }
    }
    return CDarkModeDialogEx::eventFilter(watched, event);
}

void CChristianLifeMinistryStudentMaterialDlg::OnOK()
{
    if (m_pWeek != nullptr) {
        FromControls();
        const std::array<WORD, 4> kinds = SelectedKinds();
        const std::array<WORD, 4> lessons = SelectedLessons();
        // The kinds are compared separately because they come from the list entries and are not
        // copied into the form. A change that was undone by hand before OK equals the starting
        // state, and the week is left untouched.
        if (!(m_form == m_shown.form && kinds == m_shown.kinds && lessons == m_shown.lessons)) {
            m_form.Save(*m_pWeek, kinds, lessons);
        }
    }
    EndDialog(IDOK);
}

#include "moc_ChristianLifeMinistryStudentMaterialDlg.cpp"
