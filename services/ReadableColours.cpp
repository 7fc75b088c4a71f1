/*
 * Measures the contrast between two colours and picks or adjusts a text colour until it reaches
 * kReadableContrast. Both choosing functions rest on ContrastRatio, which compares the luminances
 * of its two colours in either order.
 */
#include "services/ReadableColours.h"

#include <algorithm>
#include <cmath>

double RelativeLuminance(COLORREF colour)
{
    const auto channel = [](BYTE value) {
        const double s = value / 255.0;
        // Undoes the sRGB curve, since the weights below apply to linear light; they add up to 1,
        // so white gives 1.
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(colour)) + 0.7152 * channel(GetGValue(colour)) + 0.0722 * channel(GetBValue(colour));
}

double ContrastRatio(COLORREF a, COLORREF b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF ReadableTextColour(COLORREF background, COLORREF preferred)
{
    if (ContrastRatio(preferred, background) >= kReadableContrast)
        return preferred;
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    // The two ratios multiply to 21, so the better one is at least about 4.58 and passes the
    // limit.
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

COLORREF ReadableColourOn(COLORREF colour, COLORREF background)
{
    const COLORREF flags = colour & 0xFF000000;
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    const bool lighten = ContrastRatio(white, background) >= ContrastRatio(black, background);
    int r = GetRValue(colour);
    int g = GetGValue(colour);
    int b = GetBValue(colour);
    for (int step = 0; step < 20 && ContrastRatio(RGB(r, g, b), background) < kReadableContrast; ++step) {
        // A fifth of the way to white (or black) each step.
        const auto move = [lighten](int& c) { c += lighten ? (255 - c + 4) / 5 : -((c + 4) / 5); };
        move(r);
        move(g);
        move(b);
    }
    const COLORREF shown = RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
    return flags | (ContrastRatio(shown, background) >= kReadableContrast ? shown : ReadableTextColour(background, shown));
}
