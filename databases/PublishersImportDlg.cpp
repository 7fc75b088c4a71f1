/*
 * Offers local brothers in a modal grid and turns the ticked ones into publishers. OnInitDialog
 * fills the grid, clicks change cell images and texts in place, and OK reads the cells back with
 * ReadRows and passes them to ImportPublisherRows. The grid model is the sole store of the user's
 * choices, so filling, clicking and reading must agree on the image numbers, 1 for unticked and 2
 * for ticked. The option lists must be filled before rows are read, because drop-down texts become
 * indexes again by searching them.
 */
#include "databases/PublishersImportDlg.h"

#include "databases/core/SiblingTalks.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/SiblingImportTemplates.h"
#include "services/HalvornApp.h"
#include "ui/GridCtrl.h"
#include "ui/GridImages.h"
#include "ui/PersistentWaitCursor.h"

#include <QHeaderView>

namespace {

// The header array in FillImportGrid follows this order, and StretchColumns relies on the name
// being column 0.
enum Column { ColName = 0, ColGender, ColServing, ColAppointed, ColMidweek, ColWeekend, ColCount };

constexpr UINT kNoPublishersText = 46915;  // "No publishers found to import."

CString YesText()
{
    // The availability cells need a text even when the string resource comes back empty, hence the
    // English fallback.
    const CString yes = LoadText(104);
    return yes.IsEmpty() ? CString(u"Yes") : yes;
}

QStringList ToStringList(const CStringArray& array)
{
    QStringList list;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        list.append(array[i].ToQString());
    return list;
}

// Exact comparison, first match wins: in a list of A and B the text B gives 1, while a text that
// is not listed gives the fallback.
int IndexIn(const CStringArray& options, const CString& text, int fallback)
{
    for (INT_PTR i = 0; i < options.GetSize(); ++i) {
        if (options[i] == text)
            return static_cast<int>(i);
    }
    return fallback;
}

// Without an application object the pointer is empty, and the callers hand it on in that state.
IToolsLibraryPtr Library()
{
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->m_pToolsLibrary : IToolsLibraryPtr();
}

} // namespace

CPublishersImportDlg::CPublishersImportDlg(QWidget* parent) : CDarkModeDialogEx(IDD_PUBLISHERS_IMPORT, parent)
{
    SetHelpTopic(CString(u"hlvn-options-publishers-db.html#IMPORTING_PUBLISHERS"));
}

CGridCtrl* CPublishersImportDlg::GetGrid() const
{
    return GetDlgItemAs<CGridCtrl>(IDC_PUBIMPORT_GRID);
}

QWidget* CPublishersImportDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_PUBIMPORT_GRID)
        return new CGridCtrl(parent);
    return CDarkModeDialogEx::CreateControl(control, parent);
}

BOOL CPublishersImportDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    if (CGridCtrl* grid = GetGrid()) {
        connect(grid, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { OnGridClicked(index.row(), index.column()); });
        // The grid narrows when its scroll bar appears: the columns follow.
        grid->viewport()->installEventFilter(this);
    }
    FillImportGrid();
    // Row 0 is the header, so a count of 1 means that no name was offered; the dialog then says so
    // and ends as cancelled instead of showing an empty grid.
    if (!GetGrid() || GetGrid()->GetRowCount() <= 1) {
        AfxMessageBox(LoadText(kNoPublishersText).ToQString(), MB_ICONINFORMATION);
        EndDialog(IDCANCEL);
    }
    return TRUE;
}

void CPublishersImportDlg::FillImportGrid()
{
    CGridCtrl* grid = GetGrid();
    if (!grid)
        return;
    CStringArray names;
    {
        // The inner block limits the wait cursor and the database object to the reading of the
        // names.
        CPersistentWaitCursor wait;
        CKVDXDatabase database;
        database.GetLocalBrotherNames(names);
    }
    CGridModel* model = grid->GetModel();
    model->SetImageList(LoadCheckBoxImageList(IsDarkModeObject()));
    // Going down to zero rows first drops the rows of an earlier fill, so a second call starts
    // afresh with just the header.
    model->SetRowCount(0);
    model->SetColumnCount(ColCount);
    model->SetFixedRowCount(1);
    model->SetRowCount(1);
    static const char16_t* const headers[ColCount] = {u"Publisher",    u"Gender",           u"Serving As",
                                                      u"Appointed As", u"Available Midweek", u"Available Weekend"};
    for (int col = 0; col < ColCount; ++col)
        model->SetItemText(0, col, CString(headers[col]));
    // These lists are members because ReadRows searches them again after the user has chosen.
    BuildPublisherOptionLists(m_genders, m_servingAs, m_appointments);
    IToolsLibraryPtr library = Library();
    const std::vector<CString> offered = SelectNewPublisherNames(library, names);
    const int height = grid->verticalHeader()->defaultSectionSize() + 2;
    const CString yes = YesText();
    for (const CString& name : offered) {
        const int row = model->GetRowCount();
        model->SetRowCount(row + 1);
        model->SetItemText(row, ColName, name);
        // Image 1 is the empty check box, so a brother is imported only after a tick. The
        // availability columns below start at 2, ticked.
        model->SetItemImage(row, ColName, 1);
        model->SetItemState(row, ColName, GVIS_READONLY);
        const std::pair<int, const CStringArray*> lists[] = {
            {ColGender, &m_genders}, {ColServing, &m_servingAs}, {ColAppointed, &m_appointments}};
        for (const auto& [col, options] : lists) {
            model->SetCellKind(row, col, GridCellKind::DropDown);
            model->SetItemOptions(row, col, ToStringList(*options), true);
        }
        // The defaults are entries 0, 1 and 0, the same as the fallbacks in ReadRows; change both
        // together. A list too short for its default leaves the cell empty.
        model->SetItemText(row, ColGender, m_genders.GetSize() > 0 ? m_genders[0] : CString());
        model->SetItemText(row, ColServing, m_servingAs.GetSize() > 1 ? m_servingAs[1] : CString());
        model->SetItemText(row, ColAppointed, m_appointments.GetSize() > 0 ? m_appointments[0] : CString());
        for (const int col : {ColMidweek, ColWeekend}) {
            model->SetItemText(row, col, yes);
            model->SetItemImage(row, col, 2);
            model->SetItemState(row, col, GVIS_READONLY);
        }
        grid->SetRowHeight(row, height);
    }
    StretchColumns();
}

void CPublishersImportDlg::StretchColumns()
{
    CGridCtrl* grid = GetGrid();
    if (!grid)
        return;
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int width = grid->viewport()->width();
    // The name gets the most room; the others share the rest.
    const int nameWidth = width * 35 / 100;
    // Integer division leaves a remainder, which the last column takes so that the columns fill
    // the viewport exactly. With a width of 601 the name gets 210 and the others 391 / 5 = 78; the
    // last gets 601 - 210 - 4 * 78 = 79.
    const int other = (width - nameWidth) / (ColCount - 1);
    grid->SetColumnWidth(ColName, nameWidth);
    for (int col = 1; col < ColCount; ++col)
        grid->SetColumnWidth(col, col == ColCount - 1 ? width - nameWidth - other * (ColCount - 2) : other);
}

bool CPublishersImportDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && GetGrid() && watched == GetGrid()->viewport())
        StretchColumns();
    return CDarkModeDialogEx::eventFilter(watched, event);
}

void CPublishersImportDlg::OnGridClicked(int row, int col)
{
    CGridCtrl* grid = GetGrid();
    // Row 0 is the header, and a click there changes nothing.
    if (!grid || row < 1 || row >= grid->GetRowCount())
        return;
    if (col != ColName && col != ColMidweek && col != ColWeekend)
        return;
    CGridModel* model = grid->GetModel();
    const bool wasTicked = model->GetItemImage(row, col) == 2;
    model->SetItemImage(row, col, wasTicked ? 1 : 2);
    // The Yes or No text is for the user alone; ReadRows goes by the image, so both have to change
    // in the same click.
    if (col != ColName)
        model->SetItemText(row, col, wasTicked ? LoadText(105) : YesText());
}

std::vector<PublisherImportRow> CPublishersImportDlg::ReadRows() const
{
    std::vector<PublisherImportRow> rows;
    const CGridCtrl* grid = GetGrid();
    if (!grid)
        return rows;
    const CGridModel* model = grid->GetModel();
    for (int row = 1; row < model->GetRowCount(); ++row) {
        PublisherImportRow r;
        r.name = model->GetItemText(row, ColName);
        // Unticked rows are returned too, with this flag false, so the result has one entry for
        // each data row.
        r.ticked = model->GetItemImage(row, ColName) == 2;
        // Turns the text of a drop-down back into its list position. The fallback covers a cell of
        // another kind and a text that matches no option.
        auto index = [&](int col, const CStringArray& options, int fallback) {
            return model->GetCellKind(row, col) == GridCellKind::DropDown
                       ? IndexIn(options, model->GetItemText(row, col), fallback)
                       : fallback;
        };
        r.gender = index(ColGender, m_genders, 0);
        r.servingAs = index(ColServing, m_servingAs, 1);
        r.appointed = index(ColAppointed, m_appointments, 0);
        r.availableMidweek = model->GetItemImage(row, ColMidweek) == 2;
        r.availableWeekend = model->GetItemImage(row, ColWeekend) == 2;
        rows.push_back(r);
    }
    return rows;
}

void CPublishersImportDlg::ImportCheckedPublishers()
{
    IToolsLibraryPtr library = Library();
    // Declared outside the try block so that a count reached before a COM error still decides the
    // result: with 3 counted and then a throw, the user sees the error and the dialog ends with
    // IDOK.
    int imported = 0;
    try {
        ImportPublisherRows(library, ReadRows(), imported);
    } catch (const _com_error& e) {
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
    }
    EndDialog(imported > 0 ? IDOK : IDCANCEL);
}

void CPublishersImportDlg::OnOK()
{
    ImportCheckedPublishers();
}
