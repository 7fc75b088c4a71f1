/*
 * Edits the report style record and saves every accepted change at once, so no closing path has to
 * undo or collect anything. Handlers put colours and fonts straight into m_settings, while combo
 * and check box values wait in dialog members until ApplyControls copies them over. SaveAndNotify
 * then stores the record and tells the parent editor to refresh its preview. The sample and the
 * swatches are painted from m_settings and the rendered bitmap, so a handler changes the data
 * first and asks for a repaint after.
 */
#include "rota/reports/ExportSettingsDlg.h"

#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/DutyRotaReportTemplates.h"
#include "rota/reports/ExportDutySlipSettings.h"
#include "rota/reports/core/ReportStyleEditing.h"
#include "services/Help.h"
#include "ui/DarkModeColorDialog.h"
#include "ui/DarkModeTools.h"
#include "ui/MyFontDialog.h"

#include <QComboBox>
#include <QIcon>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace {

// These hooks serve every instance of the window. A hook that is set replaces the matching dialog;
// an empty one leaves the built-in dialog in use.
CExportSettingsDlg::ColourPrompt g_styleColourPrompt;
CExportSettingsDlg::FontPrompt g_styleFontPrompt;
std::function<INT_PTR(CExportDutySlipSettings&)> g_styleDutySlipRunner;

// Where the window paints a swatch or the sample: an empty place in the template.
class CStylePaintedFrame : public QWidget
{
public:
    // The paint functions given here capture the settings window, so a frame must not be painted
    // after that window is gone.
    CStylePaintedFrame(QWidget* parent, std::function<void(QPainter&, const QRect&)> paint)
        : QWidget(parent), m_paint(std::move(paint))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_paint(painter, rect());
    }

private:
    std::function<void(QPainter&, const QRect&)> m_paint;
};

void FillStyleCombo(QComboBox* combo, std::initializer_list<UINT> strings)
{
    if (!combo)
        return;
    combo->clear();
    for (UINT id : strings)
        combo->addItem(LoadText(id).ToQString());
}

// The entries run from 0 to 15, so an entry's index equals its number and DDX_CBIndex delivers the
// value itself: choosing "4" gives 4. A combo that already has entries is left alone.
void FillStyleNumbers(QComboBox* combo)
{
    if (!combo || combo->count() > 0)
        return;
    for (int i = 0; i <= 15; ++i)
        combo->addItem(QString::number(i));
}

// The font picker with the colour of the font beside its effects.
bool RunReportFontDialog(QWidget* parent, LOGFONTW& font, COLORREF& colour)
{
    QFont initial(font.GetFaceName().ToQString());
    // lfHeight holds points here, not pixels. The sign is dropped, so -12 and 12 both give 12
    // points, and 0 becomes 1 because QFont accepts no size below that.
    initial.setPointSize(std::max<LONG>(1, std::labs(font.lfHeight)));
    // A weight of 0 means "no preference" in a LOGFONT and is read as normal, 400. Other values
    // are held within 100 to 900, so 1000 becomes 900.
    initial.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(font.lfWeight ? font.lfWeight : 400, 100, 900)));
    initial.setItalic(font.lfItalic != 0);
    initial.setUnderline(font.lfUnderline != 0);
    initial.setStrikeOut(font.lfStrikeOut != 0);
    CMyFontDialog dialog(&initial, parent);
    COLORREF chosen = colour;
    auto* colourButton = new QPushButton(&dialog);
    // Captures chosen by reference, so each call shows the latest pick. That works because the
    // dialog runs and ends within this function, while chosen still exists.
    auto showColour = [colourButton, &chosen] {
        QPixmap swatch(24, 12);
        swatch.fill(DarkModeTools::ToQColor(chosen));
        colourButton->setIcon(QIcon(swatch));
    };
    colourButton->setText(QStringLiteral("Colour..."));
    showColour();
    QObject::connect(colourButton, &QPushButton::clicked, &dialog, [&dialog, &chosen, showColour] {
        DarkModeTools::CDarkModeColorDialog picker(chosen, 0, &dialog);
        if (picker.DoModal() == IDOK) {
            chosen = picker.GetColor();
            showColour();
        }
    });
    // The strikeout box serves only to find the group of effects. If it has no parent with a
    // layout, the button goes to the end of the dialog's own layout instead.
    QWidget* strikeout = dialog.GetStrikeoutControl();
    QWidget* effects = strikeout ? strikeout->parentWidget() : nullptr;
    if (effects && effects->layout())
        effects->layout()->addWidget(colourButton);
    else if (dialog.layout())
        dialog.layout()->addWidget(colourButton);
    // Until this point only local copies have changed, so a cancel leaves the caller's font and
    // colour as they were.
    if (dialog.DoModal() != IDOK)
        return false;
    const QFont picked = dialog.GetChosenFont();
    font.SetFaceName(dialog.GetFaceName());
    // Whole points, as the picker's tenths of a point cut down.
    font.lfHeight = dialog.GetSize() / 10;
    font.lfWeight = static_cast<LONG>(picked.weight());
    font.lfItalic = picked.italic() ? 1 : 0;
    font.lfUnderline = picked.underline() ? 1 : 0;
    colour = chosen;
    return true;
}

}  // namespace

void CExportSettingsDlg::SetColourPrompt(ColourPrompt prompt) { g_styleColourPrompt = std::move(prompt); }
void CExportSettingsDlg::SetFontPrompt(FontPrompt prompt) { g_styleFontPrompt = std::move(prompt); }
void CExportSettingsDlg::SetDutySlipRunner(std::function<INT_PTR(CExportDutySlipSettings&)> runner)
{
    g_styleDutySlipRunner = std::move(runner);
}

CExportSettingsDlg::CExportSettingsDlg(QWidget* parent)
    : CResizingDialog(u"TMBLEditorExportSettings_v2", IDD_REPORT_SETTINGS, parent, true, true)
{
    m_bNoGrip = true;
    SetHelpTopic(CString(u"tmbl-editor-settings-overview.html"));
    CMessageMap& map = m_messageMap;
    map.OnControl(CBN_SELCHANGE, IDC_RS_FONT_TO_SET, [this] { OnFontToSetChanged(); });
    map.OnCommand(IDC_RS_SELECT_FONT, [this] { OnSelectFont(); });
    map.OnControl(CBN_SELCHANGE, IDC_RS_BACKGROUND_TO_SET, [this] { OnBackgroundToSetChanged(); });
    map.OnCommand(IDC_RS_BACKGROUND_SELECT, [this] { OnSelectBackground(); });
    map.OnCommand(IDC_RS_BORDER_SELECT, [this] { OnSelectBorderColour(); });
    map.OnCommand(IDC_RS_SEPARATOR_SELECT, [this] { OnSelectSeparatorColour(); });
    // These controls share one handler: it reads all of them again, so it needn't know which one
    // changed.
    for (int id : {IDC_RS_FRAME_BORDERS, IDC_RS_GRID_LINES, IDC_RS_CELL_PADDING, IDC_RS_CELL_SPACING, IDC_RS_BORDER_SIZE,
                   IDC_RS_TABLE_WIDTH})
        map.OnControl(CBN_SELCHANGE, id, [this] { OnLayoutChanged(); });
    map.OnCommand(IDC_RS_SEPARATE_MONTHS, [this] { OnLayoutChanged(); });
    map.OnCommand(IDC_RS_REPEAT_HEADINGS, [this] { OnLayoutChanged(); });
    map.OnControl(CBN_SELCHANGE, IDC_RS_DATE_CASE, [this] { OnDateCaseChanged(); });
    map.OnCommand(IDC_RS_DUTY_SLIP, [this] { OnDutySlip(); });
    map.OnCommand(IDC_RS_CLOSE, [this] { OnClose(); });
    map.OnCommand(IDC_RS_HELP, [] { ShowHelpTopic(CString(u"tmbl-editor-settings-overview.html")); });
}

CExportSettingsDlg::~CExportSettingsDlg() = default;

// Replaces the sample and the three swatches with frames painted by this window; all other
// controls come from the base class. The paint functions look at the members when a paint happens,
// not when the control is made, so they show the current values without being set up again.
QWidget* CExportSettingsDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    const int id = control.id;
    if (id == IDC_RS_SAMPLE)
        return new CStylePaintedFrame(parent, [this](QPainter& painter, const QRect&) {
            // Nothing is painted until SelectFontToSet has rendered a sample, or after OnDestroy
            // has dropped it.
            if (!m_sampleBitmap.isNull())
                painter.drawImage(0, 0, m_sampleBitmap);
        });
    if (id == IDC_RS_BACKGROUND_SWATCH || id == IDC_RS_BORDER_SWATCH || id == IDC_RS_SEPARATOR_SWATCH)
        return new CStylePaintedFrame(parent, [this, id](QPainter& painter, const QRect& rect) { PaintSwatch(id, painter, rect); });
    return CResizingDialog::CreateControl(control, parent);
}

// The combos are exchanged as indexes, with -1 for no selection. What each index means is settled
// by the order in which FillCombos adds the entries.
void CExportSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CResizingDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_RS_REPEAT_HEADINGS, m_bRepeatHeadings);
    DDX_Check(pDX, IDC_RS_SEPARATE_MONTHS, m_bSeparateMonths);
    DDX_CBIndex(pDX, IDC_RS_BACKGROUND_TO_SET, m_nBackgroundToSet);
    DDX_CBIndex(pDX, IDC_RS_DATE_CASE, m_nDateTextCase);
    DDX_CBIndex(pDX, IDC_RS_FONT_TO_SET, m_nFontToSet);
    DDX_CBIndex(pDX, IDC_RS_FRAME_BORDERS, m_nFrameBorders);
    DDX_CBIndex(pDX, IDC_RS_GRID_LINES, m_nGridBorders);
    DDX_CBIndex(pDX, IDC_RS_BORDER_SIZE, m_nBorderSize);
    DDX_CBIndex(pDX, IDC_RS_CELL_PADDING, m_nCellPadding);
    DDX_CBIndex(pDX, IDC_RS_CELL_SPACING, m_nCellSpacing);
    DDX_CBIndex(pDX, IDC_RS_TABLE_WIDTH, m_nTableWidth);
}

// Must run before UpdateData(FALSE), which can select an index only if the entry exists. Several
// of these indexes are stored in the report settings as they are, so inserting or reordering
// entries would change the meaning of settings already saved.
void CExportSettingsDlg::FillCombos()
{
    FillStyleCombo(GetDlgItemAs<QComboBox>(IDC_RS_FRAME_BORDERS), {252, 253, 254, 255, 256, 257, 258, 259});
    FillStyleCombo(GetDlgItemAs<QComboBox>(IDC_RS_GRID_LINES), {269, 270, 271, 272});
    FillStyleCombo(GetDlgItemAs<QComboBox>(IDC_RS_TABLE_WIDTH), {250, 251});
    if (auto* fonts = GetDlgItemAs<QComboBox>(IDC_RS_FONT_TO_SET)) {
        fonts->clear();
        // Entry i is font i of ReportFontOf, so the combo index can be used for the lookup
        // directly.
        for (int i = 0; i < ReportFontCount; ++i)
            fonts->addItem(LoadText(ReportFontLabel(i)).ToQString());
    }
    if (auto* backgrounds = GetDlgItemAs<QComboBox>(IDC_RS_BACKGROUND_TO_SET)) {
        backgrounds->clear();
        for (int i = 0; i < ReportBackgroundCount; ++i)
            backgrounds->addItem(LoadText(ReportBackgroundLabel(i)).ToQString(), i);
        backgrounds->setCurrentIndex(0);
    }
    FillStyleCombo(GetDlgItemAs<QComboBox>(IDC_RS_DATE_CASE), {80, 23, 170, 163});
    for (int id : {IDC_RS_CELL_PADDING, IDC_RS_CELL_SPACING, IDC_RS_BORDER_SIZE})
        FillStyleNumbers(GetDlgItemAs<QComboBox>(id));
}

BOOL CExportSettingsDlg::OnInitDialog()
{
    // The order matters: the combos get their entries, the record is loaded, its values go to the
    // members and then to the controls. The sample comes after the load because it shows a font of
    // m_settings, and the enabled states come last because they depend on the members.
    CResizingDialog::OnInitDialog();
    FillCombos();
    LoadReportSettings(m_settings);
    m_nCellPadding = m_settings.CellPadding;
    m_nCellSpacing = m_settings.CellSpacing;
    m_nTableWidth = m_settings.TableWidth;
    m_nFrameBorders = m_settings.FrameBorders;
    m_nGridBorders = m_settings.GridBorders;
    m_nBorderSize = m_settings.BorderSize;
    m_bSeparateMonths = m_settings.SeparateMonths;
    m_nDateTextCase = m_settings.DateTextCase;
    m_bRepeatHeadings = m_settings.RepeatHeadings;
    UpdateData(FALSE);
    PrepareSample();
    SetEnabledStates();
    return TRUE;
}

// Works out the real density from the screen's physical height: 1440 pixels over 300 mm give 1440
// / 300 * 25.4 = 121.92, cut to 121. A screen that reports no physical size gives its logical
// density, and no screen at all gives 96.
int CExportSettingsDlg::ScreenPixelsPerInch() const
{
    const QScreen* screen = this->screen();
    if (!screen)
        return 96;
    const double millimetres = screen->physicalSize().height();
    if (millimetres <= 0.0)
        return static_cast<int>(screen->logicalDotsPerInchY());
    return static_cast<int>(screen->geometry().height() / millimetres * 25.4);
}

QFont CExportSettingsDlg::MakeScreenFont(const LOGFONTW& font, int pixelsPerInch)
{
    QFont made(font.GetFaceName().ToQString());
    // The sign is turned because QFont wants a positive pixel size; a result of zero or less is
    // raised to 1.
    made.setPixelSize(std::max<int>(1, -PointsToPixelHeight(font.lfHeight, pixelsPerInch)));
    made.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(font.lfWeight ? font.lfWeight : 400, 100, 900)));
    made.setItalic(font.lfItalic != 0);
    made.setUnderline(font.lfUnderline != 0);
    made.setStrikeOut(font.lfStrikeOut != 0);
    return made;
}

void CExportSettingsDlg::PrepareSample()
{
    if (QWidget* sample = GetDlgItem(IDC_RS_SAMPLE)) {
        // The rectangle starts at 0,0 because the image is drawn in the frame's own coordinates.
        // The text area is 5 pixels smaller on each side: a sample of 200 by 60 leaves 190 by 50.
        m_rcSampleDraw = QRect(0, 0, sample->width(), sample->height());
        m_rcSampleText = m_rcSampleDraw.adjusted(5, 5, -5, -5);
    }
    SelectFontToSet();
}

// m_pFontToSet points into m_settings, whereas m_crFontColour is a copy, so this must run again
// after a font's colour changes. An index without a font keeps the previous font and colour, and
// the sample is rendered from those.
void CExportSettingsDlg::SelectFontToSet()
{
    const ReportFontField field = ReportFontOf(m_settings, m_nFontToSet);
    if (field.font) {
        m_pFontToSet = field.font;
        m_crFontColour = *field.colour;
    }
    m_sampleBitmap = RenderSample();
    RepaintControl(IDC_RS_SAMPLE);
}

bool CExportSettingsDlg::IsSampleOnBlack() const { return SampleOnBlack(m_crFontColour); }

// Returns a null image while no font is selected or the sample has no area.
QImage CExportSettingsDlg::RenderSample() const
{
    if (!m_pFontToSet || m_rcSampleDraw.isEmpty())
        return QImage();
    QImage image(m_rcSampleDraw.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(IsSampleOnBlack() ? Qt::black : Qt::white);
    // The one-pixel outline reaches one pixel beyond the rectangle's width and height, hence the
    // reduction by 1. Outline and fill together cover the whole image, which matters because a new
    // QImage has undefined contents.
    painter.drawRect(m_rcSampleDraw.adjusted(0, 0, -1, -1));
    painter.setFont(MakeScreenFont(*m_pFontToSet, ScreenPixelsPerInch()));
    painter.setPen(DarkModeTools::ToQColor(m_crFontColour));
    painter.drawText(m_rcSampleText, Qt::AlignCenter | Qt::TextSingleLine, LoadText(1092).ToQString());
    return image;
}

// Takes the background index from the combo itself, not from m_nBackgroundToSet, so it is right
// even before an UpdateData. With no selection or no matching field the swatch stays unpainted. An
// id that is neither background nor border is treated as the separator.
void CExportSettingsDlg::PaintSwatch(int id, QPainter& painter, const QRect& rect) const
{
    COLORREF colour = 0;
    if (id == IDC_RS_BACKGROUND_SWATCH) {
        auto* combo = GetDlgItemAs<QComboBox>(IDC_RS_BACKGROUND_TO_SET);
        if (!combo || combo->currentIndex() < 0)
            return;
        // The lookup takes a mutable record because the handlers write through its result; here
        // the field is only read.
        const COLORREF* field = ReportBackgroundField(const_cast<ReportStyleSettings&>(m_settings), combo->currentIndex());
        if (!field)
            return;
        colour = *field;
    } else {
        colour = id == IDC_RS_BORDER_SWATCH ? m_settings.Border : m_settings.Separater;
    }
    painter.setPen(Qt::black);
    painter.setBrush(DarkModeTools::ToQColor(colour));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void CExportSettingsDlg::RepaintControl(int id)
{
    // update() only schedules the paint, which then reads the values as they stand at that time.
    if (QWidget* control = GetDlgItem(id))
        control->update();
}

// Works from the dialog members, not from m_settings or the controls, so they must be current:
// OnInitDialog fills them from the record and OnLayoutChanged calls UpdateData(TRUE) first.
void CExportSettingsDlg::SetEnabledStates()
{
    const ReportStyleEnables enables =
        GetReportStyleEnables(m_nFrameBorders, m_nGridBorders, m_nBorderSize, m_bSeparateMonths != 0);
    auto enable = [this](int id, bool on) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(on);
    };
    enable(IDC_RS_BORDER_SIZE, enables.size);
    enable(IDC_RS_FRAME_BORDERS, enables.borders);
    enable(IDC_RS_GRID_LINES, enables.borders);
    for (int id : {IDC_RS_SEPARATOR_SELECT, IDC_RS_SEPARATOR_LABEL, IDC_RS_REPEAT_HEADINGS})
        enable(id, enables.separator);
}

// Copies the values held by combos and check boxes into the record. Colours and fonts are missing
// here because their handlers write them to m_settings directly.
void CExportSettingsDlg::ApplyControls()
{
    UpdateData(TRUE);
    m_settings.CellPadding = m_nCellPadding;
    m_settings.CellSpacing = m_nCellSpacing;
    m_settings.TableWidth = m_nTableWidth;
    m_settings.BorderSize = m_nBorderSize;
    m_settings.FrameBorders = m_nFrameBorders;
    m_settings.GridBorders = m_nGridBorders;
    m_settings.SeparateMonths = m_bSeparateMonths;
    m_settings.DateTextCase = m_nDateTextCase;
    m_settings.RepeatHeadings = m_bRepeatHeadings;
}

void CExportSettingsDlg::SaveAndNotify()
{
    ApplyControls();
    // The style sheet is the editor's choice, which may have changed since this window opened.
    ReportStyleSettings stored;
    // Only the style sheet is taken from this fresh copy; everything else in it is dropped in
    // favour of this window's values.
    LoadReportSettings(stored);
    m_settings.Stylesheet = stored.Stylesheet;
    SaveReportSettings(m_settings);
    // Sent after the save, so that an editor that reads the settings in response finds the new
    // ones. The message is registered by name, so sender and receiver must use the same text.
    // Without a parent nobody is told.
    if (QWidget* editor = parentWidget())
        SendMessage(editor, RegisterWindowMessage(CString(u"UWM_UPDATE_PREVIEW")));
}

// colour is the starting value on entry and the choice on return. A false result means no choice
// was made, and the callers then neither save nor repaint.
bool CExportSettingsDlg::PickColour(COLORREF& colour)
{
    if (g_styleColourPrompt)
        return g_styleColourPrompt(this, colour);
    DarkModeTools::CDarkModeColorDialog dialog(colour, 0, this);
    if (dialog.DoModal() != IDOK)
        return false;
    colour = dialog.GetColor();
    return true;
}

// Nothing is saved, because which font is being shown is not part of the record.
void CExportSettingsDlg::OnFontToSetChanged()
{
    UpdateData(TRUE);
    SelectFontToSet();
}

void CExportSettingsDlg::OnSelectFont()
{
    if (!m_pFontToSet)
        return;
    // The prompt works on copies, so a cancel leaves the record untouched.
    LOGFONTW font = *m_pFontToSet;
    COLORREF colour = m_crFontColour;
    const bool chosen = g_styleFontPrompt ? g_styleFontPrompt(this, font, colour) : RunReportFontDialog(this, font, colour);
    if (!chosen)
        return;
    // Looked up by index again because m_pFontToSet can still point to the previous font when the
    // current index has none; in that case nothing is written.
    const ReportFontField field = ReportFontOf(m_settings, m_nFontToSet);
    if (!field.font)
        return;
    *field.font = font;
    *field.colour = colour;
    // Renews the copied colour and the sample from the values just written.
    SelectFontToSet();
    SaveAndNotify();
}

void CExportSettingsDlg::OnBackgroundToSetChanged()
{
    UpdateData(TRUE);
    if (m_nBackgroundToSet < 0)
        return;
    RepaintControl(IDC_RS_BACKGROUND_SWATCH);
    SaveAndNotify();
}

void CExportSettingsDlg::OnSelectBackground()
{
    // Brings the index up to date before it picks the field that will be overwritten.
    UpdateData(TRUE);
    COLORREF* field = ReportBackgroundField(m_settings, m_nBackgroundToSet);
    if (!field)
        return;
    COLORREF colour = *field;
    if (!PickColour(colour))
        return;
    *field = colour;
    RepaintControl(IDC_RS_BACKGROUND_SWATCH);
    SaveAndNotify();
}

void CExportSettingsDlg::OnSelectBorderColour()
{
    COLORREF colour = m_settings.Border;
    if (!PickColour(colour))
        return;
    m_settings.Border = colour;
    RepaintControl(IDC_RS_BORDER_SWATCH);
    SaveAndNotify();
}

void CExportSettingsDlg::OnSelectSeparatorColour()
{
    COLORREF colour = m_settings.Separater;
    if (!PickColour(colour))
        return;
    m_settings.Separater = colour;
    RepaintControl(IDC_RS_SEPARATOR_SWATCH);
    SaveAndNotify();
}

void CExportSettingsDlg::OnLayoutChanged()
{
    // Has to come first, since SetEnabledStates reads the members this call fills.
    UpdateData(TRUE);
    SetEnabledStates();
    SaveAndNotify();
}

// Needs no UpdateData of its own: ApplyControls, called by the save, reads the combo.
void CExportSettingsDlg::OnDateCaseChanged() { SaveAndNotify(); }

void CExportSettingsDlg::OnDutySlip()
{
    CExportDutySlipSettings dialog(this);
    if (g_styleDutySlipRunner)
        g_styleDutySlipRunner(dialog);
    else
        dialog.DoModal();
    // The labels live apart from the record: the editor's next preview reads them anew.
    SaveAndNotify();
}

// Saves once more, then destroys the window itself without calling the base class's OnOK.
void CExportSettingsDlg::OnOK()
{
    SaveAndNotify();
    DestroyWindow();
}

void CExportSettingsDlg::OnClose()
{
    // Every change is saved already.
    DestroyWindow();
}

// Closes without taking anything back: changes made earlier have been stored and stay.
void CExportSettingsDlg::OnCancel() { DestroyWindow(); }

void CExportSettingsDlg::OnDestroy()
{
    CResizingDialog::OnDestroy();
    m_sampleBitmap = QImage();
}
