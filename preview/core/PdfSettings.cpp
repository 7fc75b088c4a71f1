/*
 * Keeps the PDF settings in the application's profile and derives the page's usable width and
 * orientation from them. Load and Save name the same entries separately, so a renamed entry must
 * change in both.
 */
#include "preview/core/PdfSettings.h"

#include "services/HalvornApp.h"

namespace {

constexpr const char16_t* kSection = u"PDFSettings";

// A value out of range gives the fallback, not the nearest limit: a stored scale of 250 becomes
// 100, not 200.
int ReadInRange(CHalvornApp* app, const char16_t* entry, int fallback, int low, int high)
{
    const int value = app->GetProfileInt(kSection, entry, fallback);
    return value < low || value > high ? fallback : value;
}

}  // namespace

PdfSettings PdfSettings::Load()
{
    PdfSettings settings;
    CHalvornApp* app = AfxGetHalvornApp();
    if (app == nullptr)
        return settings;
    settings.orientation = ReadInRange(app, u"Layout", 0, 0, 1);
    settings.paperSize = ReadInRange(app, u"PaperSize", 0, 0, 1);
    settings.scale = ReadInRange(app, u"ScaleFactor", 100, ScaleMin, ScaleMax);
    settings.marginTop = ReadInRange(app, u"MarginTop", 20, MarginMin, MarginMax);
    settings.marginBottom = ReadInRange(app, u"MarginBottom", 20, MarginMin, MarginMax);
    settings.marginLeft = ReadInRange(app, u"MarginLeft", 20, MarginMin, MarginMax);
    settings.marginRight = ReadInRange(app, u"MarginRight", 20, MarginMin, MarginMax);
    return settings;
}

bool PdfSettings::Save() const
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (app == nullptr)
        return false;
    bool ok = app->WriteProfileInt(kSection, u"Layout", orientation);
    // The write stands to the left of &&, so it runs even after an earlier one failed, and ok
    // still remembers that failure.
    ok = app->WriteProfileInt(kSection, u"PaperSize", paperSize) && ok;
    ok = app->WriteProfileInt(kSection, u"ScaleFactor", scale) && ok;
    ok = app->WriteProfileInt(kSection, u"MarginTop", marginTop) && ok;
    ok = app->WriteProfileInt(kSection, u"MarginBottom", marginBottom) && ok;
    ok = app->WriteProfileInt(kSection, u"MarginLeft", marginLeft) && ok;
    ok = app->WriteProfileInt(kSection, u"MarginRight", marginRight) && ok;
    return ok;
}

double PdfSettings::PageWidthMm() const { return paperSize == 1 ? 215.9 : 210.0; }
double PdfSettings::PageHeightMm() const { return paperSize == 1 ? 279.4 : 297.0; }

double PdfSettings::PrintableWidthPx(bool landscape) const
{
    const double across = (landscape ? PageHeightMm() : PageWidthMm()) - marginLeft - marginRight;
    // A4 portrait with side margins of 20 leaves 170 mm, about 642.5 px at 100 percent and twice
    // that at 50. The scale must not be 0 here; Load gives at least 10.
    return across / 25.4 * 96.0 / ScaleFactor();
}

bool PdfSettings::LandscapeFor(double contentWidthPx) const
{
    // Half a pixel for the rounding of the engine's layout.
    return IsLandscape() || contentWidthPx > PrintableWidthPx(false) + 0.5;
}
