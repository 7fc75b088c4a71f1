#pragma once
// The settings with which a report is written as PDF: kept in the profile section "PDFSettings",
// edited in the PDF settings dialog and read by every PDF export.
#include "platform/afx/String.h"

struct PdfSettings
{
    static constexpr int ScaleMin = 10;
    static constexpr int ScaleMax = 200;
    static constexpr int MarginMin = 0;
    static constexpr int MarginMax = 20;

    int orientation = 0;  // 0 portrait, 1 landscape
    int paperSize = 0;    // 0 A4, 1 Letter
    int scale = 100;      // percent
    int marginTop = 20;   // millimetres
    int marginBottom = 20;
    int marginLeft = 20;
    int marginRight = 20;
    // Not stored: every export starts with backgrounds on.
    bool backgroundGraphics = true;

    // The stored values, each with its default when missing. A stored value outside its range (the
    // dialog never writes one) gives the default as well.
    static PdfSettings Load();
    // Writes "Layout", "PaperSize", "ScaleFactor", "MarginTop", "MarginBottom", "MarginLeft" and
    // "MarginRight" in this order; false when the profile refused a write.
    bool Save() const;

    bool IsLandscape() const { return orientation == 1; }
    // The page in millimetres, portrait: A4 210 x 297, Letter 215.9 x 279.4 (any other index is A4).
    double PageWidthMm() const;
    double PageHeightMm() const;
    double ScaleFactor() const { return scale / 100.0; }
    // How wide, in the page's CSS pixels (96 an inch), content may be to fit between the side
    // margins of the page turned either way, at the stored scale.
    double PrintableWidthPx(bool landscape) const;
    // The orientation a page whose content is contentWidthPx wide at its narrowest is written in:
    // landscape when it is stored, or when the content does not fit across a portrait page.
    bool LandscapeFor(double contentWidthPx) const;
};

inline bool operator==(const PdfSettings& a, const PdfSettings& b)
{
    return a.orientation == b.orientation && a.paperSize == b.paperSize && a.scale == b.scale
        && a.marginTop == b.marginTop && a.marginBottom == b.marginBottom && a.marginLeft == b.marginLeft
        && a.marginRight == b.marginRight && a.backgroundGraphics == b.backgroundGraphics;
}
