// The PDF settings and custom zoom dialogs, and installing report templates.
#include "WebTestSupport.h"

#include "platform/afx/MessageBox.h"
#include "preview/BaseEditor.h"
#include "preview/PreviewDialogs.h"
#include "resources/dialogs/PreviewDialogTemplates.h"
#include "ui/UiTestSupport.h"

#include "tests/ui/LookChecks.h"
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <zip.h>

namespace {

// These tests drive the PDF settings and custom zoom dialogs and the template installer through
// real widgets. A step that works inside a modal dialog is registered with WhenModalShown before
// DoModal blocks, and it has to close the dialog itself so that DoModal returns. The fixture
// replaces the message box handler, so boxes answer themselves and their texts collect in m_boxes,
// which the tests count to tell a refusal from an acceptance. The installer tests work on files in
// temporary folders and check both the target folder and the combo box.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler captures this, so it must not outlive the fixture; TearDown puts the
        // previous one back. Only a Yes/No box gets m_answer, and any other type is answered with
        // OK.
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT type, UINT) {
            m_boxes << text;
            RunEventLoopWhileBoxIsUp();
            return (type & MB_TYPEMASK) == MB_YESNO ? m_answer : IDOK;
        });
    }
    void TearDown() override { AfxSetMessageBoxHandler(m_previous); }

    ServicesTestEnvironment m_env;
    QStringList m_boxes;
    // Yes unless a test changes it, so a question about replacing files is agreed to by default.
    int m_answer = IDYES;
    MessageBoxHandler m_previous;
};

// The ASSERT returns from this helper only, not from the test that called it. The static_cast
// requires the widget to be a CDarkModeDialogEx.
void SetField(QWidget* dialog, int id, const QString& text)
{
    auto* edit = static_cast<DarkModeTools::CDarkModeDialogEx*>(dialog)->GetDlgItemAs<QLineEdit>(id);
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
}

void Press(QWidget* dialog, int id)
{
    auto* button = static_cast<DarkModeTools::CDarkModeDialogEx*>(dialog)->GetDlgItemAs<QPushButton>(id);
    ASSERT_NE(button, nullptr);
    button->click();
}

TEST_F(DialogTest, PdfSettingsRefuseValuesOutOfRange)
{
    CPDFSettingsDlg dialog;
    bool stillOpenAfterRefusals = false;
    QStringList shownValues;
    WhenModalShown([&](QWidget* w) {
        // The values are read before any field is touched, so they are the ones the dialog opens
        // with.
        auto* d = static_cast<CPDFSettingsDlg*>(w);
        shownValues << d->GetDlgItemText(IDC_PDF_SCALE).ToQString() << d->GetDlgItemText(IDC_PDF_MARGIN_TOP).ToQString()
                    << d->GetDlgItemAs<QComboBox>(IDC_PDF_PAPER_SIZE)->currentText();
        // Each value lies one step outside its range: 9 and 201 around 10 to 200, and 21 above the
        // margin limit of 20.
        const std::pair<int, const char*> bad[] = {{IDC_PDF_SCALE, "9"}, {IDC_PDF_SCALE, "201"}, {IDC_PDF_MARGIN_LEFT, "21"}};
        for (const auto& [id, value] : bad) {
            // Both fields go back to valid values first, so that only the field under test is
            // wrong. Without this the bad scale of an earlier pass would still be there when the
            // margin is tried, and the scale message could come up instead.
            SetField(w, IDC_PDF_SCALE, QStringLiteral("100"));
            SetField(w, IDC_PDF_MARGIN_LEFT, QStringLiteral("20"));
            SetField(w, id, QString::fromLatin1(value));
            Press(w, IDOK);
            Press(w, IDC_PDF_EXPORT);
        }
        // This is taken before Cancel, because afterwards the dialog is closed and visibility
        // would say nothing about the refusals.
        stillOpenAfterRefusals = w->isVisible() && !d->IsExportRequested();
        Press(w, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpenAfterRefusals);
    EXPECT_FALSE(dialog.IsExportRequested()) << "a refused export asks for nothing";
    EXPECT_EQ(shownValues, (QStringList{QStringLiteral("100"), QStringLiteral("20"), QStringLiteral("A4")}));
    // Three bad values, each tried with OK and with Export, make six boxes. The first belongs to
    // the scale and the last to the left margin.
    ASSERT_EQ(m_boxes.size(), 6);
    EXPECT_EQ(m_boxes.front(), QStringLiteral("Please enter an integer between 10 and 200."));
    EXPECT_EQ(m_boxes.back(), QStringLiteral("Please enter an integer between 0 and 20."));
    EXPECT_EQ(PdfSettings::Load(), PdfSettings{}) << "nothing stored";
}

TEST_F(DialogTest, PdfSettingsExportAndOkStoreTheValues)
{
    // Both buttons end the dialog with IDOK and store the values; only IsExportRequested tells
    // them apart.
    for (bool exportPressed : {true, false}) {
        CPDFSettingsDlg dialog;
        WhenModalShown([&](QWidget* w) {
            auto* d = static_cast<CPDFSettingsDlg*>(w);
            d->CheckRadioButton(IDC_PDF_PORTRAIT, IDC_PDF_LANDSCAPE, IDC_PDF_LANDSCAPE);
            d->GetDlgItemAs<QComboBox>(IDC_PDF_PAPER_SIZE)->setCurrentIndex(1);
            SetField(w, IDC_PDF_SCALE, QStringLiteral("200"));
            SetField(w, IDC_PDF_MARGIN_TOP, QStringLiteral("0"));
            // The arrows step within the range.
            auto* spin = d->GetDlgItemAs<CSpinButtonCtrl>(IDC_PDF_BOTTOM_SPIN);
            // The bottom margin is expected to be 20 after this step, which is the upper limit, so
            // the arrow may not carry it past the range.
            spin->Step(1);
            Press(w, exportPressed ? IDC_PDF_EXPORT : IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.IsExportRequested(), exportPressed);
        const PdfSettings stored = PdfSettings::Load();
        EXPECT_EQ(stored.orientation, 1);
        EXPECT_EQ(stored.paperSize, 1);
        EXPECT_EQ(stored.scale, 200);
        EXPECT_EQ(stored.marginTop, 0);
        EXPECT_EQ(stored.marginBottom, 20);
        // The list is not cleared between the passes, so a box in either one fails the test.
        EXPECT_TRUE(m_boxes.isEmpty());
    }
}

TEST_F(DialogTest, CustomZoomRange)
{
    struct Case
    {
        const char* text;
        bool accepted;
    };
    // The pairs sit on both sides of each limit: 24 and 501 are refused, 25 and 500 are accepted.
    for (const Case c : {Case{"24", false}, Case{"501", false}, Case{"25", true}, Case{"500", true}}) {
        m_boxes.clear();
        CCustomZoomDlg dialog;
        dialog.m_nPercentage = 150;
        QString shown;
        WhenModalShown([&](QWidget* w) {
            shown = static_cast<CCustomZoomDlg*>(w)->GetDlgItemText(IDC_ZOOM_PERCENT).ToQString();
            SetField(w, IDC_ZOOM_PERCENT, QString::fromLatin1(c.text));
            Press(w, IDOK);
            // A refused value leaves the dialog open, and DoModal would not return without this
            // Cancel. That is also why a refused case is expected to give IDCANCEL.
            if (w->isVisible())
                Press(w, IDCANCEL);
        });
        const INT_PTR result = dialog.DoModal();
        EXPECT_EQ(shown, QStringLiteral("150"));
        EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL) << c.text;
        EXPECT_EQ(m_boxes.size(), c.accepted ? 0 : 1) << c.text;
        if (c.accepted) {
            EXPECT_EQ(dialog.m_nPercentage, QByteArray(c.text).toInt());
        }
    }
}

TEST_F(DialogTest, ScreenshotsOfBothDialogs)
{
    for (bool dark : {false, true}) {
        ScopedUiLook look(dark);
        // Every text whole and the look painted, as the user checks it; the pictures stay for the eye.
        QStringList problems;
        // The problems of both dialogs are gathered and reported together, so one failure does not
        // hide the next. The closing reject lets DoModal return.
        const auto check = [dark, &problems](QWidget* w, const char* name) {
            const QImage image = GrabImage(w);
            image.save(QStringLiteral("/tmp/halvorn-%1-%2.png").arg(QLatin1String(name), dark ? "dark" : "light"));
            if (!look_checks::PaintsLook(image, dark))
                problems << QStringLiteral("%1: lightness %2").arg(QLatin1String(name)).arg(look_checks::MeanLightness(image));
            for (const QString& text : look_checks::ClippedTexts(w))
                problems << QStringLiteral("%1: %2").arg(QLatin1String(name), text);
            static_cast<QDialog*>(w)->reject();
        };
        CPDFSettingsDlg dialog;
        WhenModalShown([&check](QWidget* w) { check(w, "pdf-settings"); });
        dialog.DoModal();
        CCustomZoomDlg zoom;
        WhenModalShown([&check](QWidget* w) { check(w, "custom-zoom"); });
        zoom.DoModal();
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
}

// Writes the entry names just as given, including ones such as "../x", and returns the path, or an
// empty string when the archive could not be written.
QString MakeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : entries) {
        // The last argument of zip_source_buffer hands the buffer to libzip, which releases it
        // with free, so it has to come from malloc. It must stay alive until zip_close, where the
        // data is actually read. The extra byte keeps the request above zero for an empty entry.
        auto* buffer = static_cast<char*>(malloc(static_cast<size_t>(data.size()) + 1));
        memcpy(buffer, data.constData(), static_cast<size_t>(data.size()));
        zip_file_add(archive, name, zip_source_buffer(archive, buffer, static_cast<zip_uint64_t>(data.size()), 1), 0);
    }
    return zip_close(archive) == 0 ? path : QString();
}

TEST_F(DialogTest, ZipInstallRefusesEntriesLeavingTheFolder)
{
    QWidget owner;
    TestEditor editor(&owner);
    QTemporaryDir source;
    const QString target = m_env.DataHome() + QStringLiteral("/Halvorn/");
    // Two entries are refused for climbing out of the folder, one of them despite a fitting CongDB
    // name, and AssignHistory.XML for its name alone. The entry under sub/ is accepted, but lands
    // directly in the target folder.
    const QString zip = MakeZip(source.filePath(QStringLiteral("CongDB-Pack.zip")),
                                {{"CongDB-Mine.xsl", "<mine/>"}, {"sub/CongDB-Other.xsl", "<other/>"},
                                 {"CongDB-Mine.css", "p{}"}, {"../x", "<evil/>"}, {"../CongDB-up.xsl", "<evil/>"},
                                 {"AssignHistory.XML", "<overwrite/>"}});
    ASSERT_FALSE(zip.isEmpty());
    QComboBox combo;
    combo.addItem(QStringLiteral("CongDB"));
    EXPECT_TRUE(editor.InstallTemplateFiles(&combo, {zip}, 2, u"CongDB", CString(target)));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("CongDB-Mine.xsl")));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("CongDB-Other.xsl")));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("CongDB-Mine.css")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("AssignHistory.XML")));
    // The target is the Halvorn folder inside DataHome, so "../x" followed literally would end up
    // here.
    EXPECT_FALSE(QFileInfo::exists(m_env.DataHome() + QStringLiteral("/x")));
    EXPECT_FALSE(QFileInfo::exists(m_env.DataHome() + QStringLiteral("/CongDB-up.xsl")));
    // The combo held one item and gains the two style sheets; the css file is installed without
    // being listed. The last sheet added becomes the current one.
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("CongDB-Other"));
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].contains(QLatin1String("../x"))) << m_boxes[0].toStdString();
    EXPECT_TRUE(m_boxes[0].contains(QLatin1String("AssignHistory.XML")));

    // Installing again asks before replacing; No keeps the installed files and the combo.
    ServicesTestEnvironment::WriteBytes(target + QStringLiteral("CongDB-Mine.xsl"), "<edited/>");
    m_boxes.clear();
    m_answer = IDNO;
    EXPECT_TRUE(editor.InstallTemplateFiles(&combo, {zip}, 2, u"CongDB", CString(target)));
    QFile kept(target + QStringLiteral("CongDB-Mine.xsl"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("<edited/>"));
    EXPECT_EQ(combo.count(), 3);
    ASSERT_GE(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].contains(QLatin1String("CongDB-Mine.xsl")));
}

TEST_F(DialogTest, PlainTemplatesAreCopiedAndListedOnce)
{
    QWidget owner;
    TestEditor editor(&owner);
    QTemporaryDir source;
    const QString xsl = source.filePath(QStringLiteral("CongDB-Mine.xsl"));
    const QString css = source.filePath(QStringLiteral("CongDB-Mine.css"));
    const QString other = source.filePath(QStringLiteral("Reminders.XML"));
    for (const QString& path : {xsl, css, other})
        ServicesTestEnvironment::WriteBytes(path, "x");
    const QString target = m_env.DataHome() + QStringLiteral("/Halvorn/");
    QComboBox combo;
    EXPECT_TRUE(editor.InstallTemplateFiles(&combo, {xsl, css, other}, 1, u"CongDB", CString(target)));
    // Of the three files only the xsl becomes an entry: the css is copied but not listed, and
    // Reminders.XML is refused.
    EXPECT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("CongDB-Mine"));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("CongDB-Mine.css")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("Reminders.XML")));
    EXPECT_EQ(m_boxes.size(), 1);  // the refused name

    // A broken archive is reported and the rest goes on.
    m_boxes.clear();
    const QString broken = source.filePath(QStringLiteral("CongDB-Broken.zip"));
    ServicesTestEnvironment::WriteBytes(broken, "not a zip");
    combo.setCurrentIndex(-1);
    // The call still returns true for an unreadable archive; the failure shows only in the box
    // that names it.
    EXPECT_TRUE(editor.InstallTemplateFiles(&combo, {broken}, 2, u"CongDB", CString(target)));
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].contains(QLatin1String("CongDB-Broken.zip")));

    // PopulateTemplateList reads the data folder.
    CBaseEditor::PopulateTemplateList(&combo, u"CongDB*.xsl", u"");
    // The folder holds one matching sheet, which the combo already listed, so a count of 1 also
    // shows that filling the list does not double it.
    EXPECT_EQ(combo.count(), 1);
}

}  // namespace
