/*
 * Shows named values in a two-column tree and edits them in place, with one editor widget open at
 * a time. Property objects hold the values and turn them into text and back; the grid owns the
 * top-level ones, gives them rows and stores a raw property pointer in the row. An edit starts in
 * EditItem, which asks the property for a widget, and ends in EndEditItem, which reads the widget
 * back, removes it, refreshes the row and reports a changed value. Click, selection, focus and key
 * handlers lead to these two, which share m_pEditing and m_pEditor.
 */
#include "ui/PropertyGrid.h"

#include "platform/afx/MessageBox.h"
#include "ui/DarkModeColorDialog.h"
#include "ui/DarkModeEditBrowseCtrl.h"
#include "ui/DarkModeTools.h"
#include "ui/EditEx.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role under which AttachTree stores the property pointer and PropertyOf reads it back.
constexpr int kPropertyRole = Qt::UserRole + 1;

// Prefers the name, and otherwise builds upper-case hex. The channels are fetched one by one
// because a COLORREF keeps red in its lowest byte, and each is padded to two digits: an unnamed
// RGB(18, 10, 255) gives #120AFF.
QString ColourText(COLORREF colour)
{
    const CString name = HtmlColourName(colour);
    if (!name.IsEmpty()) {
        return name.ToQString();
    }
    return QStringLiteral("#%1%2%3")
        .arg(GetRValue(colour), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(colour), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(colour), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The colour editor: the colour as text (a name or #RRGGBB) and, when asked, an "Other" button.
class ColourEditor : public QWidget
{
public:
    ColourEditor(QWidget* parent, const QString& text, const QString& otherText,
                 std::function<bool(QWidget*, COLORREF&)> picker, std::function<void()> commit)
        : QWidget(parent)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        m_pEdit = new QLineEdit(text, this);
        layout->addWidget(m_pEdit, 1);
        // EditItem sets the focus on the whole widget; the proxy passes it to the text field.
        setFocusProxy(m_pEdit);
        if (!otherText.isEmpty()) {
            auto* other = new QPushButton(otherText, this);
            // Without this a click on the button would take the focus away from the text field.
            other->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(other);
            QObject::connect(other, &QPushButton::clicked, this, [this, picker, commit] {
                COLORREF colour = 0;
                HtmlColourFromName(CString(m_pEdit->text()), colour);
                bool chosen = false;
                if (picker) {
                    chosen = picker(this, colour);
                } else {
                    DarkModeTools::CDarkModeColorDialog dialog(colour, 0, this);
                    chosen = dialog.DoModal() == IDOK;
                    colour = dialog.GetColor();
                }
                if (chosen) {
                    // The text has to be set before the commit, because the commit ends the edit
                    // by reading the value back from this field.
                    m_pEdit->setText(ColourText(colour));
                    commit();
                }
            });
        }
    }
    QLineEdit* Edit() const { return m_pEdit; }

private:
    QLineEdit* m_pEdit = nullptr;
};

// A limit on typing only: a stored text longer than the limit is shown whole and never cut, but
// may not grow.
void LimitTyping(QLineEdit* edit, int limit)
{
    // Holds the last accepted text. It is shared so that it lives as long as the connection that
    // captures it.
    auto last = std::make_shared<QString>(edit->text());
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, last, limit](const QString& text) {
        // Only growth beyond the limit is refused. With limit 5 and a stored text of 8 characters,
        // deleting one is accepted (7), but typing it again is refused, as 8 is over 5 and over 7.
        // A refused paste is dropped whole, not shortened.
        if (text.size() > limit && text.size() > last->size()) {
            // Moves the cursor back by the number of characters gained: one typed at position 3
            // leaves it at 4, and 4 - 1 puts it back at 3. setText does not emit textEdited, so
            // restoring the text does not re-enter this handler.
            const int cursor = edit->cursorPosition() - static_cast<int>(text.size() - last->size());
            edit->setText(*last);
            edit->setCursorPosition(std::max(0, cursor));
            return;
        }
        *last = text;
    });
}

// Gives the current text of an in-place editor whatever its widget type, so that TextToValue can
// work on plain text. An unknown widget gives an empty string.
QString EditorText(QWidget* editor)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        return combo->currentText();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        return edit->text();
    }
    // ColourEditor has no Q_OBJECT macro, so qobject_cast cannot be used for it.
    if (auto* colour = dynamic_cast<ColourEditor*>(editor)) {
        return colour->Edit()->text();
    }
    return QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Properties

CMFCPropertyGridProperty::CMFCPropertyGridProperty(const CString& groupName, DWORD_PTR data)
    : m_kind(Kind::Group), m_strName(groupName), m_dwData(data)
{
}

// Derives the kind from the variant's type and normalises the value to match: integer types are
// stored as int, and types without a case here become text, so a double 1.5 is kept as "1.5".
// m_kind has no default, so every branch must set it.
CMFCPropertyGridProperty::CMFCPropertyGridProperty(const CString& name, const QVariant& value,
                                                   const CString& description, DWORD_PTR data)
    : m_strName(name), m_strDescription(description), m_value(value), m_dwData(data)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        m_kind = Kind::Bool;
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        m_kind = Kind::Integer;
        m_value = value.toInt();
        break;
    default:
        m_kind = Kind::Text;
        m_value = value.toString();
        break;
    }
}

// Stores the value as given, without the conversion of the public constructor. The derived class
// must pass the form its kind works with: a QString for texts and paths, a qulonglong for colours.
CMFCPropertyGridProperty::CMFCPropertyGridProperty(const CString& name, Kind kind, const QVariant& value,
                                                   const CString& description, DWORD_PTR data)
    : m_kind(kind), m_strName(name), m_strDescription(description), m_value(value), m_dwData(data)
{
}

CMFCPropertyGridProperty::~CMFCPropertyGridProperty() = default;

BOOL CMFCPropertyGridProperty::AddSubItem(CMFCPropertyGridProperty* item)
{
    // Ownership is taken before the checks, so the early return also deletes a refused item.
    std::unique_ptr<CMFCPropertyGridProperty> owned(item);
    if (item == nullptr || !IsGroup()) {
        return FALSE;
    }
    item->m_pParent = this;
    m_subItems.push_back(std::move(owned));
    // A group already shown in a grid gets the new row at once. Otherwise the row is made later,
    // when AddProperty walks down the whole branch.
    if (m_pWndList != nullptr) {
        m_pWndList->AttachTree(item, m_pItem);
    }
    return TRUE;
}

CMFCPropertyGridProperty* CMFCPropertyGridProperty::GetSubItem(int index) const
{
    if (index < 0 || index >= GetSubItemsCount()) {
        return nullptr;
    }
    return m_subItems[static_cast<std::size_t>(index)].get();
}

void CMFCPropertyGridProperty::SetName(const CString& name)
{
    m_strName = name;
    Refresh();
}

// The variant is stored without conversion to the kind, so callers should pass the type the kind
// holds. Only the row is redrawn; an editor already open on the property keeps its own text.
void CMFCPropertyGridProperty::SetValue(const QVariant& value)
{
    m_value = value;
    Refresh();
}

// Used for the row text and to fill the editors of the base class, so its result must be readable
// by TextToValue. The default branch serves texts and paths.
CString CMFCPropertyGridProperty::FormatProperty() const
{
    switch (m_kind) {
    case Kind::Group:
        return CString();
    case Kind::Bool: {
        const bool on = m_value.toBool();
        // The labels belong to the grid; the fixed words serve a property that is not attached
        // yet.
        if (m_pWndList != nullptr) {
            return on ? m_pWndList->GetTrueText() : m_pWndList->GetFalseText();
        }
        return CString(on ? u"True" : u"False");
    }
    case Kind::Integer:
        return CString(QString::number(m_value.toInt()));
    default:
        return CString(m_value.toString());
    }
}

// The reverse of FormatProperty. On false, value is left untouched, so the caller keeps the old
// one.
bool CMFCPropertyGridProperty::TextToValue(const CString& text, QVariant& value) const
{
    switch (m_kind) {
    case Kind::Bool: {
        const CString trueText = m_pWndList != nullptr ? m_pWndList->GetTrueText() : CString(u"True");
        const CString falseText = m_pWndList != nullptr ? m_pWndList->GetFalseText() : CString(u"False");
        // The text must equal one of the labels currently shown; other words for yes or no are
        // refused.
        if (text == trueText) {
            value = true;
        } else if (text == falseText) {
            value = false;
        } else {
            return false;
        }
        return true;
    }
    case Kind::Integer: {
        bool ok = false;
        // Surrounding blanks are ignored: " 42 " gives 42, while "4x", an empty text or a number
        // outside the int range fails.
        const int number = text.ToQString().trimmed().toInt(&ok);
        if (!ok) {
            return false;
        }
        value = number;
        return true;
    }
    case Kind::Group:
        return false;
    default:
        value = text.ToQString();
        return true;
    }
}

// Besides greying the row, this decides whether CreateInPlaceEdit gives an editor the next time it
// is asked.
void CMFCPropertyGridProperty::Enable(BOOL enable)
{
    m_bEnabled = enable;
    Refresh();
}

// With insertUnique, options differing only in case count as duplicates: "auto" is refused after
// "Auto". The list is copied into a combo when an editor is created, so a new option appears at
// the next edit.
BOOL CMFCPropertyGridProperty::AddOption(const CString& option, BOOL insertUnique)
{
    if (insertUnique) {
        for (const CString& existing : m_options) {
            if (existing.CompareNoCase(option) == 0) {
                return FALSE;
            }
        }
    }
    m_options.push_back(option);
    return TRUE;
}

CString CMFCPropertyGridProperty::GetOption(int index) const
{
    if (index < 0 || index >= GetOptionCount()) {
        return CString();
    }
    return m_options[static_cast<std::size_t>(index)];
}

// The state is kept even without a row, and AttachTree applies it once the row exists.
void CMFCPropertyGridProperty::Expand(BOOL expand)
{
    m_bExpanded = expand;
    if (m_pItem != nullptr) {
        m_pItem->setExpanded(expand != FALSE);
    }
}

// Picks the widget from the kind and the options: a combo for yes/no values and for properties
// with options, a line edit for the rest. A group or a disabled property gives null, which
// EditItem reports as not editable.
QWidget* CMFCPropertyGridProperty::CreateInPlaceEdit(QWidget* parent)
{
    if (IsGroup() || !m_bEnabled) {
        return nullptr;
    }
    // Kind is tested first: a yes/no property shows the two labels even if options were added to
    // it.
    if (m_kind == Kind::Bool || !m_options.empty()) {
        auto* combo = new QComboBox(parent);
        if (m_kind == Kind::Bool) {
            combo->addItem(m_pWndList != nullptr ? m_pWndList->GetTrueText().ToQString() : QStringLiteral("True"));
            combo->addItem(m_pWndList != nullptr ? m_pWndList->GetFalseText().ToQString() : QStringLiteral("False"));
        } else {
            for (const CString& option : m_options) {
                combo->addItem(option.ToQString());
            }
            // Options with edit allowed also take a typed value.
            combo->setEditable(m_bAllowEdit != FALSE);
        }
        const int index = combo->findText(FormatProperty().ToQString());
        // A stored value that is not among the options can still be shown when the combo is
        // editable, as typed text.
        if (index >= 0) {
            combo->setCurrentIndex(index);
        } else if (combo->isEditable()) {
            combo->setEditText(FormatProperty().ToQString());
        }
        return combo;
    }
    auto* edit = new QLineEdit(FormatProperty().ToQString(), parent);
    edit->setReadOnly(m_bAllowEdit == FALSE);
    if (m_kind == Kind::Integer) {
        // The validator only filters typing and lets unfinished texts such as "-" stand;
        // TextToValue refuses those when the edit ends.
        edit->setValidator(new QIntValidator(edit));
    }
    return edit;
}

// TextToValue is virtual, so a derived kind needs to override only that to have its own text
// format read back.
bool CMFCPropertyGridProperty::ReadInPlaceEdit(QWidget* editor, QVariant& value) const
{
    return TextToValue(CString(EditorText(editor)), value);
}

// Both pointers are set before Refresh, which needs the row to write to and the grid for its
// yes/no labels. The row belongs to the tree, not to the property.
void CMFCPropertyGridProperty::Attach(CMyPropertyGridCtrl* grid, QTreeWidgetItem* item)
{
    m_pWndList = grid;
    m_pItem = item;
    Refresh();
}

void CMFCPropertyGridProperty::Refresh()
{
    // Before the property is attached there is nothing to draw; Attach calls this again once the
    // row exists.
    if (m_pItem == nullptr) {
        return;
    }
    m_pItem->setText(0, m_strName.ToQString());
    m_pItem->setText(1, FormatProperty().ToQString());
    // Lets the user read a value cut off by the column width. It copies the row text, so a masked
    // password stays masked here too.
    m_pItem->setToolTip(1, m_pItem->text(1));
    m_pItem->setDisabled(m_bEnabled == FALSE);
    if (IsGroup()) {
        QFont font = m_pItem->font(0);
        font.setBold(true);
        m_pItem->setFont(0, font);
        // A group has no value, so its caption may run across both columns. The row must already
        // be in the tree for this to take effect, which is why AttachTree creates it under its
        // parent first.
        m_pItem->setFirstColumnSpanned(true);
    }
}

// ---------------------------------------------------------------------------------------------------
// Kinds

CMFCPropertyGridEditProperty::CMFCPropertyGridEditProperty(const CString& name, const CString& value,
                                                           const CString& description, DWORD_PTR data)
    : CMFCPropertyGridProperty(name, Kind::Text, value.ToQString(), description, data)
{
}

// Masks one character for one: "abc" with '*' shows as "***". The stored value is unchanged.
CString CMFCPropertyGridEditProperty::FormatProperty() const
{
    const CString text = CMFCPropertyGridProperty::FormatProperty();
    if (m_nPasswordChar == 0) {
        return text;
    }
    return CString(QString(text.GetLength(), QChar(static_cast<char16_t>(m_nPasswordChar))));
}

QWidget* CMFCPropertyGridEditProperty::CreateInPlaceEdit(QWidget* parent)
{
    if (!m_bEnabled) {
        return nullptr;
    }
    // Takes the stored value and not FormatProperty, whose masked text would otherwise be read
    // back and saved as the new value.
    auto* edit = new QLineEdit(m_value.toString(), parent);
    edit->setReadOnly(m_bAllowEdit == FALSE);
    if (m_nTextLimit > 0) {
        // The cap keeps a very large unsigned limit from turning negative in the cast to int.
        LimitTyping(edit, static_cast<int>(std::min<UINT>(m_nTextLimit, 32767)));
    }
    if (m_nPasswordChar != 0) {
        // The field draws the style's own password character; m_nPasswordChar is used as such only
        // for the row text.
        edit->setEchoMode(QLineEdit::Password);
    }
    return edit;
}

// Colours are held as qulonglong here, in SetColor and in TextToValue; GetColor narrows them back
// to COLORREF.
CMFCPropertyGridColorProperty::CMFCPropertyGridColorProperty(const CString& name, COLORREF colour,
                                                             const CString& description, DWORD_PTR data)
    : CMFCPropertyGridProperty(name, Kind::Colour, static_cast<qulonglong>(colour), description, data)
{
}

COLORREF CMFCPropertyGridColorProperty::GetColor() const
{
    return static_cast<COLORREF>(m_value.toULongLong());
}

CString CMFCPropertyGridColorProperty::FormatProperty() const
{
    return CString(ColourText(GetColor()));
}

// Accepts what ColourText writes: first a name, then # with six hex digits. #FF8000 parses to
// 0xFF8000, which splits into 255, 128 and 0; RGB then puts red in the low byte, giving 0x0080FF.
bool CMFCPropertyGridColorProperty::TextToValue(const CString& text, QVariant& value) const
{
    COLORREF colour = 0;
    const QString t = text.ToQString().trimmed();
    if (HtmlColourFromName(CString(t), colour)) {
        value = static_cast<qulonglong>(colour);
        return true;
    }
    if (t.size() == 7 && t.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint rgb = t.mid(1).toUInt(&ok, 16);
        if (ok) {
            value = static_cast<qulonglong>(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
            return true;
        }
    }
    return false;
}

QWidget* CMFCPropertyGridColorProperty::CreateInPlaceEdit(QWidget* parent)
{
    if (!m_bEnabled) {
        return nullptr;
    }
    // The grid may be null for a property that is not attached; the commit callback then does
    // nothing.
    CMyPropertyGridCtrl* grid = GetGrid();
    // The callback runs after the picker's colour has been written into the text field, so a
    // chosen colour is stored and reported at once, without Enter.
    return new ColourEditor(parent, FormatProperty().ToQString(), m_strOther.ToQString(), m_colourPicker,
                            [grid] {
                                if (grid != nullptr) {
                                    grid->EndEditItem(true);
                                }
                            });
}

CMFCPropertyGridFileProperty::CMFCPropertyGridFileProperty(const CString& name, BOOL openFileDialog,
                                                           const CString& path, const CString& defaultExt,
                                                           const CString& filter, const CString& description,
                                                           DWORD_PTR data)
    : CMFCPropertyGridProperty(name, Kind::File, path.ToQString(), description, data),
      m_strDefaultExt(defaultExt), m_strFilter(filter)
{
}

// The type of the second argument selects the constructor: a BOOL makes a file property, a CString
// makes a folder property.
CMFCPropertyGridFileProperty::CMFCPropertyGridFileProperty(const CString& name, const CString& folder, DWORD_PTR data,
                                                           const CString& description)
    : CMFCPropertyGridProperty(name, Kind::Folder, folder.ToQString(), description, data)
{
}

QWidget* CMFCPropertyGridFileProperty::CreateInPlaceEdit(QWidget* parent)
{
    if (!m_bEnabled) {
        return nullptr;
    }
    auto* edit = new DarkModeTools::CDarkModeEditBrowseCtrl(parent);
    edit->setText(m_value.toString());
    edit->setReadOnly(m_bAllowEdit == FALSE);
    // File and folder properties share this class and this widget; only the kind set by the
    // constructor tells them apart.
    if (m_kind == Kind::Folder) {
        edit->EnableFolderBrowseButton();
    } else {
        edit->EnableFileBrowseButton(m_strDefaultExt, m_strFilter);
    }
    return edit;
}

// ---------------------------------------------------------------------------------------------------
// The grid

CMyPropertyGridCtrl::CMyPropertyGridCtrl(QWidget* parent)
    : QWidget(parent), m_strTrue(u"True"), m_strFalse(u"False")
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pTree = new QTreeWidget(this);
    m_pTree->setColumnCount(2);
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(true);
    m_pTree->setUniformRowHeights(true);
    m_pTree->setAllColumnsShowFocus(true);
    // The tree's own item editing is switched off, because the editors are opened by EditItem and
    // placed as item widgets.
    m_pTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTree->header()->setStretchLastSection(true);
    m_pTree->setIndentation(14);
    layout->addWidget(m_pTree, 1);
    m_pDescription = new QLabel(this);
    m_pDescription->setWordWrap(true);
    m_pDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pDescription->setTextFormat(Qt::PlainText);
    m_pDescription->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pDescription->setAutoFillBackground(true);
    m_pDescription->setMargin(3);
    layout->addWidget(m_pDescription);
    // Sets the label's height, so the label must exist by now.
    SetDescriptionRows(m_nDescriptionRows);

    // Starting colours come from the widget's palette. AttachTree paints group rows with them
    // until SetCustomColours replaces them.
    const QPalette pal = palette();
    m_colours.background = DarkModeTools::FromQColor(pal.color(QPalette::Base));
    m_colours.text = DarkModeTools::FromQColor(pal.color(QPalette::Text));
    m_colours.groupBackground = DarkModeTools::FromQColor(pal.color(QPalette::Button));
    m_colours.groupText = DarkModeTools::FromQColor(pal.color(QPalette::ButtonText));
    m_colours.descriptionBackground = DarkModeTools::FromQColor(pal.color(QPalette::Window));
    m_colours.descriptionText = DarkModeTools::FromQColor(pal.color(QPalette::WindowText));
    m_colours.line = DarkModeTools::FromQColor(pal.color(QPalette::Mid));

    connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
        // The view makes the edited row current itself when its editor takes the focus.
        if (m_pEditing == nullptr || now != m_pEditing->m_pItem) {
            // Moving to another row keeps what was typed, as if Enter had been pressed.
            EndEditItem(true);
        }
        UpdateDescription();
    });
    connect(m_pTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        // A single click opens the editor only in the value column; in the name column it just
        // selects. EditItem itself turns down groups and null.
        if (column == 1) {
            EditItem(PropertyOf(item));
        }
    });
    connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        CMFCPropertyGridProperty* property = PropertyOf(item);
        if (property != nullptr && !property->IsGroup()) {
            EditItem(property);
        }
    });
    // This and the next handler keep m_bExpanded in step when the user opens or closes a row.
    connect(m_pTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (CMFCPropertyGridProperty* p = PropertyOf(item)) {
            p->m_bExpanded = TRUE;
        }
    });
    connect(m_pTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (CMFCPropertyGridProperty* p = PropertyOf(item)) {
            p->m_bExpanded = FALSE;
        }
    });
    // Focus changes are watched for the whole application, since the widget taking the focus may
    // lie outside this grid.
    connect(qApp, &QApplication::focusChanged, this, &CMyPropertyGridCtrl::OnFocusChanged);
    m_pTree->installEventFilter(this);
}

// The focus connection is cut first, because destroying child widgets can move the focus and call
// back into a half-destroyed grid. An edit still open is dropped, neither stored nor reported.
CMyPropertyGridCtrl::~CMyPropertyGridCtrl()
{
    disconnect(qApp, nullptr, this, nullptr);
    m_pEditor = nullptr;
    m_pEditing = nullptr;
}

int CMyPropertyGridCtrl::AddProperty(CMFCPropertyGridProperty* property, BOOL, BOOL)
{
    if (property == nullptr) {
        return -1;
    }
    // Stored before the row is made, so the grid owns the property from here on. The two flags
    // have no effect.
    m_properties.emplace_back(property);
    AttachTree(property, nullptr);
    return GetPropertyCount() - 1;
}

// Makes the row for a property and then, recursively, for its sub-items. Called for a new
// top-level property and for a sub-item added to a group already shown.
void CMyPropertyGridCtrl::AttachTree(CMFCPropertyGridProperty* property, QTreeWidgetItem* parentItem)
{
    auto* item = parentItem != nullptr ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_pTree);
    // The pointer must be a CMFCPropertyGridProperty* when it becomes void*, because PropertyOf
    // casts back to exactly that type.
    item->setData(0, kPropertyRole, QVariant::fromValue(static_cast<void*>(property)));
    property->Attach(this, item);
    if (property->IsGroup()) {
        item->setBackground(0, DarkModeTools::ToQColor(m_colours.groupBackground));
        item->setBackground(1, DarkModeTools::ToQColor(m_colours.groupBackground));
        item->setForeground(0, DarkModeTools::ToQColor(m_colours.groupText));
    }
    for (int i = 0; i < property->GetSubItemsCount(); ++i) {
        AttachTree(property->GetSubItem(i), item);
    }
    // Done last, when the row is in the tree and has its children.
    item->setExpanded(property->IsExpanded() != FALSE);
}

void CMyPropertyGridCtrl::RemoveAll()
{
    // An open edit is discarded without a report, since its property is about to go.
    EndEditItem(false);
    // The rows hold raw pointers to the properties, so they are removed before the properties are
    // destroyed. Pointers the caller kept are invalid afterwards.
    m_pTree->clear();
    m_properties.clear();
    UpdateDescription();
}

CMFCPropertyGridProperty* CMyPropertyGridCtrl::GetProperty(int index) const
{
    if (index < 0 || index >= GetPropertyCount()) {
        return nullptr;
    }
    return m_properties[static_cast<std::size_t>(index)].get();
}

// A group is tested before its sub-items. The data word defaults to 0, so a search for 0 finds the
// first property that was given none.
CMFCPropertyGridProperty* CMyPropertyGridCtrl::FindItemByData(DWORD_PTR data) const
{
    std::function<CMFCPropertyGridProperty*(CMFCPropertyGridProperty*)> find =
        [&](CMFCPropertyGridProperty* p) -> CMFCPropertyGridProperty* {
        if (p->GetData() == data) {
            return p;
        }
        for (int i = 0; i < p->GetSubItemsCount(); ++i) {
            if (CMFCPropertyGridProperty* found = find(p->GetSubItem(i))) {
                return found;
            }
        }
        return nullptr;
    };
    for (const auto& p : m_properties) {
        if (CMFCPropertyGridProperty* found = find(p.get())) {
            return found;
        }
    }
    return nullptr;
}

void CMyPropertyGridCtrl::ExpandAll(BOOL expand)
{
    std::function<void(CMFCPropertyGridProperty*)> walk = [&](CMFCPropertyGridProperty* p) {
        if (p->IsGroup()) {
            p->Expand(expand);
        }
        for (int i = 0; i < p->GetSubItemsCount(); ++i) {
            walk(p->GetSubItem(i));
        }
    };
    for (const auto& p : m_properties) {
        walk(p.get());
    }
}

// Rows are redrawn with the new words while the stored values stay plain booleans. Call it with no
// yes/no editor open: its list keeps the old words, which TextToValue would no longer match.
void CMyPropertyGridCtrl::SetBoolLabels(const CString& trueText, const CString& falseText)
{
    m_strTrue = trueText;
    m_strFalse = falseText;
    std::function<void(CMFCPropertyGridProperty*)> walk = [&](CMFCPropertyGridProperty* p) {
        p->Refresh();
        for (int i = 0; i < p->GetSubItemsCount(); ++i) {
            walk(p->GetSubItem(i));
        }
    };
    for (const auto& p : m_properties) {
        walk(p.get());
    }
}

void CMyPropertyGridCtrl::EnableDescriptionArea(BOOL enable)
{
    m_pDescription->setVisible(enable != FALSE);
}

void CMyPropertyGridCtrl::SetDescriptionRows(int rows)
{
    m_nDescriptionRows = std::max(1, rows);
    // Rows times line height plus 8 pixels: three rows of a 16-pixel font give 56. Zero or
    // negative rows count as one.
    m_pDescription->setFixedHeight(m_pDescription->fontMetrics().height() * m_nDescriptionRows + 8);
}

void CMyPropertyGridCtrl::SetLeftColumnWidth(int width)
{
    m_pTree->setColumnWidth(0, std::max(1, width));
}

int CMyPropertyGridCtrl::GetLeftColumnWidth() const
{
    return m_pTree->columnWidth(0);
}

CMFCPropertyGridProperty* CMyPropertyGridCtrl::PropertyOf(QTreeWidgetItem* item) const
{
    if (item == nullptr) {
        return nullptr;
    }
    return static_cast<CMFCPropertyGridProperty*>(item->data(0, kPropertyRole).value<void*>());
}

void CMyPropertyGridCtrl::SetCurSel(CMFCPropertyGridProperty* property, BOOL)
{
    // Ended explicitly, because selecting the row that is already current would not emit the
    // signal that ends the edit. A null property, or one without a row, clears the selection.
    EndEditItem(true);
    m_pTree->setCurrentItem(property != nullptr ? property->m_pItem : nullptr);
    UpdateDescription();
}

CMFCPropertyGridProperty* CMyPropertyGridCtrl::GetCurSel() const
{
    return PropertyOf(m_pTree->currentItem());
}

bool CMyPropertyGridCtrl::IsEditing() const { return m_pEditor != nullptr; }

QWidget* CMyPropertyGridCtrl::GetInPlaceEditor() const { return m_pEditor; }

bool CMyPropertyGridCtrl::EditItem(CMFCPropertyGridProperty* property)
{
    if (property == nullptr || property->m_pWndList != this || property->IsGroup()) {
        return false;
    }
    // The editor is already open, so it is left alone together with what was typed so far.
    if (m_pEditing == property && m_pEditor != nullptr) {
        return true;
    }
    // Commits an edit open on another property. Text that does not fit is dropped, and the new
    // edit still starts.
    EndEditItem(true);
    if (m_pTree->currentItem() != property->m_pItem) {
        // With the signals blocked the selection handler does not run, so the description has to
        // be updated by hand.
        QSignalBlocker block(m_pTree);
        m_pTree->setCurrentItem(property->m_pItem);
        UpdateDescription();
    }
    QWidget* editor = property->CreateInPlaceEdit(m_pTree->viewport());
    if (editor == nullptr) {
        return false;
    }
    // Both pointers are set before the widget is placed and focused: the focus can make this row
    // current, and the selection handler must recognise it as the edited one so as not to end the
    // edit.
    m_pEditing = property;
    m_pEditor = editor;
    editor->setAutoFillBackground(true);
    editor->installEventFilter(this);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->installEventFilter(this);
        if (!combo->isEditable()) {
            // With a fixed list, picking an entry finishes the edit; an editable combo waits for
            // Enter or for the selection or focus to move on.
            connect(combo, qOverload<int>(&QComboBox::activated), this, [this] { EndEditItem(true); });
        } else if (combo->lineEdit() != nullptr) {
            // Typing goes to the combo's inner line edit, so the key filter is needed there as
            // well.
            combo->lineEdit()->installEventFilter(this);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        connect(edit, &QLineEdit::returnPressed, this, [this] { EndEditItem(true); });
    } else if (auto* colour = dynamic_cast<ColourEditor*>(editor)) {
        colour->Edit()->installEventFilter(this);
        connect(colour->Edit(), &QLineEdit::returnPressed, this, [this] { EndEditItem(true); });
    }
    // The tree takes ownership of the editor here; EndEditItem gets rid of it through the tree.
    m_pTree->setItemWidget(property->m_pItem, 1, editor);
    editor->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->selectAll();
    }
    return true;
}

// Closes the editor in every case. The result is false only when the text did not fit, and then
// the property keeps its old value; with no edit open it is true.
bool CMyPropertyGridCtrl::EndEditItem(bool updateData)
{
    if (m_pEditor == nullptr || m_pEditing == nullptr) {
        return true;
    }
    CMFCPropertyGridProperty* property = m_pEditing;
    QWidget* editor = m_pEditor;
    // Cleared before anything else, since removing the widget can move the focus or selection and
    // call this method again; the nested call then returns at once.
    m_pEditing = nullptr;
    m_pEditor = nullptr;
    bool changed = false;
    bool valid = true;
    if (updateData) {
        QVariant value;
        valid = property->ReadInPlaceEdit(editor, value);
        // Only a real difference counts as a change: typing "05" over the integer 5 parses to 5
        // and is not reported.
        if (valid && value != property->m_value) {
            property->m_value = value;
            changed = true;
        }
    }
    editor->removeEventFilter(this);
    m_pTree->removeItemWidget(property->m_pItem, 1);  // deletes the editor
    property->Refresh();
    // Reported last, so the owner finds the new value in place and no edit open, and may start
    // another one.
    if (changed) {
        ReportChange(property);
    }
    return valid;
}

// Runs the callback first and then the signal, with the same raw pointer. The callback must
// therefore leave the property alive, which rules out calling RemoveAll from it.
void CMyPropertyGridCtrl::ReportChange(CMFCPropertyGridProperty* property)
{
    if (m_onPropertyChanged) {
        m_onPropertyChanged(property);
    }
    emit propertyChanged(property);
}

// Ends the edit only when the focus lands on a widget of the same window outside this grid. Null
// means that no widget of the application has the focus, as when the user switches to another
// program.
void CMyPropertyGridCtrl::OnFocusChanged(QWidget*, QWidget* now)
{
    if (m_pEditor == nullptr) {
        return;
    }
    // A pop-up of the editor (a combo's list, a colour or file dialog) keeps the edit going.
    if (now == nullptr || now == this || isAncestorOf(now) || now->window() != window()) {
        return;
    }
    // The focus went elsewhere in the window: select the first property, which ends the edit.
    SetCurSel(GetProperty(0));
}

bool CMyPropertyGridCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // Keys pressed in the open editor. Returning true stops them here, so Escape or Enter does not
    // also reach a surrounding dialog.
    if (event->type() == QEvent::KeyPress && m_pEditor != nullptr && watched != m_pTree) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            EndEditItem(false);
            // The focus goes back to the tree so that the arrow keys move between rows again.
            m_pTree->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            EndEditItem(true);
            m_pTree->setFocus();
            return true;
        }
    }
    if (watched == m_pTree && event->type() == QEvent::KeyPress && m_pEditor == nullptr) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_F2) {
            // For a group or a disabled property no editor opens, and the key goes on to the
            // tree's usual handling.
            if (EditItem(GetCurSel())) {
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CMyPropertyGridCtrl::UpdateDescription()
{
    CMFCPropertyGridProperty* property = GetCurSel();
    if (property == nullptr) {
        m_pDescription->clear();
        return;
    }
    // Name in bold above the description, as the description pane shows it.
    m_pDescription->setTextFormat(Qt::RichText);
    // Both texts are escaped because the label reads them as HTML; a name such as "a<b" would
    // otherwise lose characters. The two-argument form of arg fills both places in one pass, so a
    // "%2" inside a name stays as it is.
    m_pDescription->setText(QStringLiteral("<b>%1</b><br>%2")
                                .arg(property->GetName().ToQString().toHtmlEscaped(),
                                     property->GetDescription().ToQString().toHtmlEscaped()));
}

// The colours are kept as well as applied, because AttachTree uses them for group rows added
// later.
void CMyPropertyGridCtrl::SetCustomColours(const DarkModeTools::PropertyGridColours& colours)
{
    m_colours = colours;
    ApplyColours();
}

void CMyPropertyGridCtrl::ApplyColours()
{
    using DarkModeTools::StyleColour;
    using DarkModeTools::ToQColor;
    QPalette pal = m_pTree->palette();
    pal.setColor(QPalette::Base, ToQColor(m_colours.background));
    pal.setColor(QPalette::Window, ToQColor(m_colours.background));
    pal.setColor(QPalette::Text, ToQColor(m_colours.text));
    pal.setColor(QPalette::WindowText, ToQColor(m_colours.text));
    // Disabled rows use a dedicated dim colour on the dark background and the system's grey text
    // otherwise. The background colour alone decides which.
    const QColor dimmed = m_colours.background == DarkModeTools::DarkerBackgroundColour
                              ? ToQColor(DarkModeTools::DarkDimmedTextColour)
                              : ToQColor(GetSysColor(COLOR_GRAYTEXT));
    pal.setColor(QPalette::Disabled, QPalette::Text, dimmed);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, dimmed);
    m_pTree->setPalette(pal);
    m_pTree->setStyleSheet(QString());
    m_pDescription->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; }")
                                      .arg(StyleColour(m_colours.descriptionBackground),
                                           StyleColour(m_colours.descriptionText), StyleColour(m_colours.line)));
    // Group rows carry their own brushes, set in AttachTree, which the palette does not change, so
    // existing ones are repainted one by one.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        CMFCPropertyGridProperty* p = PropertyOf(item);
        if (p != nullptr && p->IsGroup()) {
            item->setBackground(0, ToQColor(m_colours.groupBackground));
            item->setBackground(1, ToQColor(m_colours.groupBackground));
            item->setForeground(0, ToQColor(m_colours.groupText));
        }
        for (int i = 0; i < item->childCount(); ++i) {
            walk(item->child(i));
        }
    };
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i) {
        walk(m_pTree->topLevelItem(i));
    }
}

#include "moc_PropertyGrid.cpp"
