// Every dialog template of the program, opened as it is defined, in both looks: no label, button,
// check box, tab or group-box title is cut, and no control lies outside its window.
#include "resources/dialogs/DialogTemplateTypes.h"
#include "ui/DarkModeDialogEx.h"
#include "ui/TextFitCheck.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

class DialogTemplatesFitTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(DialogTemplatesFitTest, NoTextIsCutAndNoControlLiesOutside)
{
    ScopedUiLook look(GetParam());
    const QString keep = qEnvironmentVariable("HALVORN_SCREENSHOT_DIR");
    ASSERT_FALSE(AllDialogTemplates().empty());
    for (const DialogTemplateAccessor accessor : AllDialogTemplates()) {
        const DialogTemplate& t = accessor();
        DarkModeTools::CDarkModeDialogEx dialog(t);
        ASSERT_TRUE(dialog.Create(nullptr)) << t.id;
        QCoreApplication::processEvents();
        const QStringList faults = FindCutTexts(&dialog);
        EXPECT_TRUE(faults.isEmpty()) << "template " << t.id << " \"" << t.caption << "\":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
        if (!keep.isEmpty())
            GrabImage(&dialog).save(keep + QStringLiteral("/template-%1-%2.png").arg(t.id).arg(GetParam() ? u"dark" : u"light"));
        dialog.DestroyWindow();
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, DialogTemplatesFitTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
