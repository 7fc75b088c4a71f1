/*
 * Fills a property grid from the stored settings and, on OK, writes the grid's values back.
 * OnInitDialog creates the properties and leaves OnOK two ways to find them again: colours and
 * labels by their position in m_colours and m_labels, the remaining values by the data number
 * given to each property. Positions and numbers therefore have to match the key arrays in OnOK.
 * Changes stay in the grid until OK; the one reaction before that is enabling the number of
 * meetings.
 */
#include "databases/DatabaseOptionsDlg.h"

#include "databases/core/DatabaseOptions.h"
#include "databases/core/SiblingTalks.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/LabelsInfoXml.h"
#include "services/Languages.h"
#include "ui/PropertyGrid.h"

#include <QTreeWidget>

#include <algorithm>

namespace {

// The index is the `kind` used throughout: entry n belongs to kMemoLabelGroups[n] and m_labels[n].
// The same prefix is used to load and to save the labels, so changing one loses touch with the
// labels already stored.
constexpr const char16_t* kMemoLabelPrefixes[3] = {u"Cong", u"TalkCoord", u"Speaker"};
constexpr UINT kMemoLabelGroups[3] = {6390, 6391, 6392};
// Entries 0 to 4 go with memo 1 to 5, and entry 5 with the notes caption, which is why 1290 stands
// last.
constexpr UINT kMemoLabelDefaultIds[6] = {1291, 1292, 1293, 1294, 1295, 1290};

constexpr UINT kSiblingDatabaseName = 9895;         // "Database"
constexpr UINT kSiblingDatabaseDescription = 9896;  // what the file is for
constexpr UINT kSiblingDatabaseFilter = 9897;       // the file chooser's filter
// Lies outside the 1 to 3 that the loop in OnOK covers, because the path is saved through
// CKVDXDatabase and not under an "Options" key.
constexpr DWORD_PTR kSiblingDatabaseData = 4;

CString OptionText(UINT id) { return LoadText(id); }

}  // namespace

CDatabaseOptionsDlg::CDatabaseOptionsDlg(QWidget* parent) : CDarkModeDialogEx(DatabaseOptionsDialogTemplate(), parent)
{
    SetHelpTopic(u"hlvn-database-options.html");
    m_messageMap.OnCommand(IDC_DBOPT_HELP, [this] { OnHelp(); });
}

QWidget* CDatabaseOptionsDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    // Puts the grid in place of the template's control and keeps the pointer; OnInitDialog
    // dereferences m_pGrid right after the base class call, so the control has to exist by then.
    if (control.id == IDC_DBOPT_GRID) {
        m_pGrid = new CMyPropertyGridCtrl(parent);
        return m_pGrid;
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

BOOL CDatabaseOptionsDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    CHalvornApp* app = AfxGetHalvornApp();
    CMyPropertyGridCtrl& grid = *m_pGrid;
    grid.SetDescriptionRows(5);
    grid.EnableDescriptionArea(TRUE);
    grid.SetBoolLabels(OptionText(104), OptionText(105));

    auto* colours = new CMFCPropertyGridProperty(OptionText(6387));
    auto* special = new CMFCPropertyGridProperty(OptionText(6388));
    auto* other = new CMFCPropertyGridProperty(OptionText(6394));
    // Creates a colour property and also appends it to m_colours, so the order of the calls below
    // decides under which key OnOK stores each colour.
    const auto colour = [this](UINT name, int value, UINT description) {
        auto* p = new CMFCPropertyGridColorProperty(OptionText(name), static_cast<COLORREF>(value), OptionText(description));
        p->EnableOtherButton(OptionText(6386));
        m_colours.push_back(p);
        return p;
    };
    special->AddSubItem(colour(6382, GetAssignedTalkTextColour(), 6383));
    special->AddSubItem(colour(6384, GetFavouriteTalkTextColour(), 6385));
    other->AddSubItem(colour(6395, GetMinisterialServantTextColour(), 6396));
    colours->AddSubItem(special);
    colours->AddSubItem(other);
    grid.AddProperty(colours);

    auto* labels = new CMFCPropertyGridProperty(OptionText(6389));
    for (int kind = 0; kind < 3; ++kind) {
        auto* sub = new CMFCPropertyGridProperty(OptionText(kMemoLabelGroups[kind]));
        const std::array<CString, 6> current = GetMemoLabels(CString(kMemoLabelPrefixes[kind]));
        for (int i = 0; i < 6; ++i) {
            // The caption is looked up by name: i = 0 gives IDS_STR_MEMO1, i = 4 gives
            // IDS_STR_MEMO5 and i = 5 gives IDS_STR_NOTES.
            const CString name = GetLabelText(u"SMLabels",
                                              CString(i < 5 ? QStringLiteral("IDS_STR_MEMO%1").arg(i + 1)
                                                            : QStringLiteral("IDS_STR_NOTES")),
                                              OptionText(kMemoLabelDefaultIds[i]));
            auto* p = new CMFCPropertyGridEditProperty(name, current[static_cast<std::size_t>(i)], OptionText(1012));
            p->m_nTextLimit = 50;
            sub->AddSubItem(p);
            m_labels[kind].push_back(p);
        }
        labels->AddSubItem(sub);
    }
    grid.AddProperty(labels);

    // Without an application object the fallback is used, so the grid can still be filled.
    const auto option = [app](const char16_t* key, int fallback) {
        return app ? app->GetProfileInt(u"Options", key, fallback) : fallback;
    };
    auto* talks = new CMFCPropertyGridProperty(OptionText(7147));
    auto* defaults = new CMFCPropertyGridProperty(OptionText(7148));
    // The comparison makes the value a bool, which gives OnOK the type it stores as 1 or 0. Data
    // number 3 leads to the key in dataKeys[3].
    defaults->AddSubItem(new CMFCPropertyGridProperty(
        OptionText(7140), QVariant(option(u"PublicTalks_DefaultConfirmedStatus", 1) != 0), OptionText(7149), 3));
    talks->AddSubItem(defaults);
    grid.AddProperty(talks);

    auto* startup = new CMFCPropertyGridProperty(OptionText(7139));
    auto* confirmed = new CMFCPropertyGridProperty(OptionText(7140));
    confirmed->AddSubItem(
        new CMFCPropertyGridProperty(OptionText(7141), QVariant(option(u"Startup_ConfirmExchange", 0) != 0), OptionText(7142), 1));
    // A stored number outside the choices is brought into range: 0 becomes 1 and 9 becomes 4.
    auto* meetings = new CMFCPropertyGridProperty(
        OptionText(7143), QVariant(std::clamp(option(u"Startup_ConfirmExchangeNumMeetings", 1), 1, 4)), OptionText(7144), 2);
    for (const char16_t* n : {u"1", u"2", u"3", u"4"})
        meetings->AddOption(CString(n));
    meetings->AllowEdit(FALSE);
    confirmed->AddSubItem(meetings);
    startup->AddSubItem(confirmed);
    grid.AddProperty(startup);

    // Where Orvastel's database is, for a computer on which Orvastel itself is not installed.
    auto* orvastel = new CMFCPropertyGridProperty(OptionText(7178));
    orvastel->AddSubItem(new CMFCPropertyGridFileProperty(OptionText(kSiblingDatabaseName), TRUE,
                                                          CKVDXDatabase::GetChosenDatabasePath(), CString(u"mdb"),
                                                          OptionText(kSiblingDatabaseFilter),
                                                          OptionText(kSiblingDatabaseDescription), kSiblingDatabaseData));
    grid.AddProperty(orvastel);
    grid.ExpandAll(TRUE);
    grid.SetLeftColumnWidth(grid.width() / 3);

    // Data number 1 is the confirmation check box; changes to other properties need no reaction.
    grid.m_onPropertyChanged = [this](CMFCPropertyGridProperty* p) {
        if (p && p->GetData() == 1)
            UpdateNumberOfMeetings();
    };
    // The handler above reacts to later changes, so the state that belongs to the loaded value is
    // set here.
    UpdateNumberOfMeetings();
    return TRUE;
}

// Lets the number be changed while the confirmation is checked. A disabled number keeps its value,
// and OnOK does not ask whether it is enabled.
void CDatabaseOptionsDlg::UpdateNumberOfMeetings()
{
    CMFCPropertyGridProperty* check = m_pGrid->FindItemByData(1);
    CMFCPropertyGridProperty* number = m_pGrid->FindItemByData(2);
    if (check && number)
        number->Enable(check->GetValue().toBool());
}

// Without an application object nothing is stored, but the dialog still closes.
void CDatabaseOptionsDlg::OnOK()
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (app) {
        for (int kind = 0; kind < 3; ++kind) {
            std::array<CString, 6> labels;
            // The second bound protects against a list with fewer than six properties; labels
            // without a property stay empty.
            for (std::size_t i = 0; i < labels.size() && i < m_labels[kind].size(); ++i)
                labels[i] = CString(m_labels[kind][i]->GetValue().toString());
            SaveMemoLabels(CString(kMemoLabelPrefixes[kind]), labels);
        }
        // Same order as the colour properties were created in OnInitDialog: assigned, favourite,
        // ministerial servant.
        const char16_t* keys[3] = {u"AssTextColour", u"FavTextColour", u"MinisterialServantTextColour"};
        for (std::size_t i = 0; i < m_colours.size() && i < 3; ++i)
            app->WriteProfileInt(u"Options", keys[i], static_cast<int>(m_colours[i]->GetColor()));
        // Indexed by data number. The numbers in use start at 1, so entry 0 is a placeholder that
        // the loop does not reach.
        const char16_t* dataKeys[4] = {nullptr, u"Startup_ConfirmExchange", u"Startup_ConfirmExchangeNumMeetings",
                                       u"PublicTalks_DefaultConfirmedStatus"};
        for (DWORD_PTR data = 1; data <= 3; ++data) {
            CMFCPropertyGridProperty* p = m_pGrid->FindItemByData(data);
            if (!p)
                continue;
            // The type of the value, not the property, decides how it is stored, so a new bool,
            // int or string option needs just a data number, a key and a wider loop.
            const QVariant& value = p->GetValue();
            if (value.typeId() == QMetaType::Bool)
                app->WriteProfileInt(u"Options", dataKeys[data], value.toBool() ? 1 : 0);
            else if (value.typeId() == QMetaType::Int)
                app->WriteProfileInt(u"Options", dataKeys[data], value.toInt());
            else if (value.typeId() == QMetaType::QString)
                app->WriteProfileString(u"Options", dataKeys[data], CString(value.toString()));
        }
        if (CMFCPropertyGridProperty* p = m_pGrid->FindItemByData(kSiblingDatabaseData))
            CKVDXDatabase::SetChosenDatabasePath(CString(p->GetValue().toString()));
        // Runs after the three groups of labels have been saved.
        WriteLabelsInfoXml(IsLabelsFileLanguage(app->m_nProgramLanguage));
    }
    CDarkModeDialogEx::OnOK();
}
