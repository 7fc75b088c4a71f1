/*
 * Supplies the colours of the template editor in a light and a dark look. LightLexerStyles picks a
 * hand-set style list for the kind of text, and ToDarkStyle converts one such style at a time
 * through hue, saturation and lightness, so no dark list has to be kept. The conversion settles
 * the back first, because the text is then measured against it. The colours around the text are
 * not converted: TemplateEditorColours holds a separate set for each look.
 */
#include "preview/core/TemplateEditorStyles.h"

#include "services/ReadableColours.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF Rgb(int r, int g, int b) { return RGB(r, g, b); }

constexpr COLORREF kDarkBack = RGB(30, 30, 30);

// The fields of an entry are style number, fore, back, bold, end-of-line fill and italic, and
// those left out take the defaults of EditorStyle. HtmlStyles starts from this list, so a change
// here shows in HTML too.
std::vector<EditorStyle> XmlStyles()
{
    const COLORREF sgml = Rgb(239, 239, 255);
    return {
        {0, Rgb(0, 0, 0)},
        {1, Rgb(0, 0, 128)}, {2, Rgb(0, 0, 128)},
        {3, Rgb(0, 128, 128)}, {4, Rgb(0, 128, 128)},
        {5, Rgb(127, 0, 127)}, {6, Rgb(127, 0, 127)}, {7, Rgb(127, 0, 127)},
        {8, Rgb(128, 0, 128)},
        {9, Rgb(128, 128, 0)},
        {10, Rgb(128, 0, 128)},
        {11, Rgb(0, 0, 128)},
        {12, Rgb(128, 0, 128), kStyleWhite, true}, {13, Rgb(128, 0, 128), kStyleWhite, true},
        {17, Rgb(128, 0, 0), Rgb(255, 240, 240), false, true},
        {18, Rgb(128, 0, 0)},
        {19, Rgb(96, 128, 96)},
        {21, Rgb(0, 0, 128), sgml}, {22, Rgb(0, 0, 128), sgml, true}, {23, Rgb(0, 102, 0), sgml},
        {24, Rgb(128, 0, 0), sgml}, {25, Rgb(153, 51, 0), sgml}, {26, Rgb(51, 102, 255), Rgb(255, 102, 102)},
        {27, Rgb(0, 0, 0), sgml}, {28, Rgb(51, 51, 51), sgml}, {29, Rgb(128, 128, 0), sgml},
        {31, Rgb(204, 204, 224), Rgb(204, 204, 224)},
    };
}

std::vector<EditorStyle> HtmlStyles()
{
    // This is a separate copy, so the red given to styles 2 and 4 does not reach XML and XSL.
    std::vector<EditorStyle> s = XmlStyles();
    // Without a list of known tags every tag and attribute is unknown: red.
    for (EditorStyle& e : s) {
        if (e.style == 2 || e.style == 4)
            e.fore = Rgb(255, 0, 0);
    }
    // Embedded JavaScript (client side), VBScript, Python and PHP.
    const COLORREF js = Rgb(240, 240, 255);
    const std::vector<EditorStyle> scripts = {
        {40, Rgb(127, 127, 0), js}, {41, Rgb(0, 0, 0), js, false, true}, {42, Rgb(0, 127, 0), js, false, true},
        {43, Rgb(0, 127, 0), js, false, true}, {44, Rgb(63, 95, 191), js}, {45, Rgb(0, 127, 127), js},
        {46, Rgb(0, 0, 0), js}, {47, Rgb(0, 0, 127), js, true}, {48, Rgb(127, 0, 127), js},
        {49, Rgb(127, 0, 127), js}, {50, Rgb(0, 0, 0), js, true}, {51, Rgb(0, 0, 0), Rgb(191, 187, 176), false, true},
        {52, Rgb(0, 63, 0), Rgb(255, 240, 240)},
        {71, Rgb(0, 0, 0), Rgb(239, 239, 255), false, true}, {72, Rgb(0, 127, 0), Rgb(239, 239, 255), false, true},
        {73, Rgb(0, 127, 127), Rgb(239, 239, 255)}, {74, Rgb(0, 0, 127), Rgb(239, 239, 255), true},
        {75, Rgb(127, 0, 127), Rgb(239, 239, 255)}, {76, Rgb(0, 0, 127), Rgb(239, 239, 255)},
        {90, Rgb(128, 128, 128), Rgb(239, 255, 239)}, {91, Rgb(0, 127, 0), Rgb(239, 255, 239)},
        {92, Rgb(0, 127, 127), Rgb(239, 255, 239)}, {93, Rgb(127, 0, 127), Rgb(239, 255, 239)},
        {95, Rgb(0, 0, 127), Rgb(239, 255, 239), true},
        {118, Rgb(0, 0, 51), Rgb(255, 248, 248), false, true}, {119, Rgb(0, 127, 0), Rgb(255, 248, 248)},
        {120, Rgb(127, 0, 127), Rgb(255, 248, 248)}, {121, Rgb(0, 0, 127), Rgb(255, 248, 248), true},
        {122, Rgb(0, 127, 127), Rgb(255, 248, 248)}, {123, Rgb(0, 0, 127), Rgb(255, 248, 248)},
        {124, Rgb(0, 127, 0), Rgb(255, 248, 248)}, {125, Rgb(0, 127, 0), Rgb(255, 248, 248)},
        {127, Rgb(0, 0, 0), Rgb(255, 248, 248)},
    };
    // The script styles begin at 40 and the XML ones end at 31, so appending gives no style number
    // twice.
    s.insert(s.end(), scripts.begin(), scripts.end());
    return s;
}

std::vector<EditorStyle> CssStyles()
{
    return {
        {0, Rgb(0, 0, 0)}, {1, Rgb(0, 0, 127)}, {2, Rgb(128, 0, 0)}, {3, Rgb(128, 0, 128)},
        {4, Rgb(255, 0, 0)}, {5, Rgb(0, 0, 0)}, {6, Rgb(0, 64, 128)}, {7, Rgb(255, 0, 0)},
        {8, Rgb(127, 0, 127)}, {9, Rgb(0, 127, 0)}, {10, Rgb(0, 128, 128)}, {11, Rgb(255, 128, 0), kStyleWhite, true},
        {12, Rgb(0, 0, 255)}, {13, Rgb(127, 0, 127)}, {14, Rgb(127, 0, 127)}, {15, Rgb(0, 64, 128)},
        {16, Rgb(128, 0, 0)}, {17, Rgb(0, 64, 128)}, {18, Rgb(128, 0, 128)}, {19, Rgb(0, 64, 128)},
        {20, Rgb(128, 0, 128)}, {21, Rgb(128, 0, 128)}, {22, Rgb(0, 0, 255)}, {23, Rgb(221, 153, 0)},
    };
}

std::vector<EditorStyle> JsonStyles()
{
    const COLORREF red = Rgb(255, 0, 0);
    return {
        {0, kStyleWhite, kStyleWhite}, {1, Rgb(0, 127, 127)}, {2, Rgb(127, 0, 0)},
        {3, kStyleWhite, red, false, true}, {4, Rgb(136, 10, 232)}, {5, Rgb(11, 152, 46)},
        {6, Rgb(5, 187, 174), kStyleWhite, false, false, true}, {7, Rgb(5, 187, 174), kStyleWhite, false, false, true},
        {8, Rgb(24, 100, 74)}, {9, Rgb(0, 0, 255)}, {10, Rgb(209, 55, 193)},
        {11, Rgb(11, 206, 167), kStyleWhite, true}, {12, Rgb(236, 40, 6)}, {13, kStyleWhite, red},
    };
}

struct Hsl
{
    float h = 0;  // 0 to 1
    float s = 0;
    float l = 0;
};

// Converts to hue, saturation and lightness, each from 0 to 1. For RGB(0, 0, 128) the largest part
// is 0.502 and the smallest 0, so lightness is 0.251, saturation 0.502 / 0.502 = 1 and hue (0 + 4)
// / 6 = 0.667.
Hsl ToHsl(COLORREF c)
{
    const float r = GetRValue(c) / 255.f, g = GetGValue(c) / 255.f, b = GetBValue(c) / 255.f;
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    Hsl out;
    out.l = (hi + lo) / 2;
    const float d = hi - lo;
    // A grey has no hue, and leaving here also avoids dividing by zero below.
    if (d <= 0)
        return out;
    out.s = out.l > 0.5f ? d / (2 - hi - lo) : d / (hi + lo);
    // The largest part sets the base 0, 2 or 4; adding 6 when red leads and green is below blue
    // keeps the hue from going negative.
    float h = hi == r ? (g - b) / d + (g < b ? 6 : 0) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
    out.h = h / 6;
    return out;
}

COLORREF FromHsl(float h, float s, float l)
{
    // Gives one colour part for the hue position t. The calls below pass h plus or minus a third,
    // so t leaves the range 0 to 1 by less than one turn and a single wrap is enough.
    const auto hue = [](float p, float q, float t) {
        if (t < 0)
            t += 1;
        if (t > 1)
            t -= 1;
        if (t < 1.f / 6)
            return p + (q - p) * 6 * t;
        if (t < 0.5f)
            return q;
        if (t < 2.f / 3)
            return p + (q - p) * (2.f / 3 - t) * 6;
        return p;
    };
    l = std::clamp(l, 0.f, 1.f);
    float r = l, g = l, b = l;
    if (s > 0) {
        const float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
        const float p = 2 * l - q;
        r = hue(p, q, h + 1.f / 3);
        g = hue(p, q, h);
        b = hue(p, q, h - 1.f / 3);
    }
    const auto byte = [](float v) { return static_cast<BYTE>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return RGB(byte(r), byte(g), byte(b));
}

}  // namespace

std::vector<EditorStyle> LightLexerStyles(int kind)
{
    switch (kind) {
    case kTemplateCss:
        return CssStyles();
    case kTemplateHtml:
        return HtmlStyles();
    case kTemplateJson:
        return JsonStyles();
    default:
        return XmlStyles();
    }
}

EditorColours TemplateEditorColours(bool dark)
{
    if (!dark) {
        return {RGB(0, 0, 0), RGB(255, 255, 255), 0x00F0F0F0, RGB(0, 0, 0), RGB(0, 0, 0), RGB(211, 211, 211),
                RGB(240, 240, 240), RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 255), RGB(160, 160, 160),
                RGB(0, 0, 0), RGB(255, 255, 225)};
    }
    return {RGB(220, 220, 220), kDarkBack, RGB(45, 45, 48), RGB(230, 230, 230), RGB(160, 160, 160), RGB(51, 51, 51),
            RGB(40, 40, 40), RGB(30, 30, 30), RGB(160, 160, 160), RGB(86, 156, 214), RGB(90, 90, 90),
            RGB(230, 230, 230), RGB(60, 60, 60)};
}

EditorStyle ToDarkStyle(const EditorStyle& light)
{
    EditorStyle dark = light;
    const Hsl back = ToHsl(light.back);
    if (light.back == kStyleWhite) {
        dark.back = kDarkBack;
    } else {
        // A tinted back stays tinted, dark; a strong one (errors) stays clearly marked.
        const float l = back.l < 0.8f ? 0.32f : 0.2f;
        // With the limit at 0.8, RGB(239, 239, 255) has lightness 0.97 and goes to 0.2, while
        // RGB(255, 102, 102) has 0.7 and goes to 0.32. The saturation cap keeps a full red from
        // glaring behind the text.
        dark.back = FromHsl(back.h, std::min(back.s, 0.6f), l);
    }
    const Hsl fore = ToHsl(light.fore);
    const float h = fore.h;
    const float s = fore.s;
    // Mirrors dark text to the light side and leaves light text as it is: lightness 0.251 becomes
    // 0.749.
    float l = std::max(fore.l, 1.0f - fore.l);
    // Text just under the middle gains little from mirroring, so it gets a floor: 0.47 mirrors to
    // 0.53 and is lifted to 0.62.
    if (fore.l < 0.5f)
        l = std::max(l, 0.62f);
    // Black mirrors to 1, and the cap of 0.95 turns it into RGB(242, 242, 242) instead of pure
    // white.
    COLORREF f = FromHsl(h, s, std::min(l, 0.95f));
    // Raise the lightness until the text reads on its back.
    for (float step = 0.0f; ContrastRatio(f, dark.back) < 4.5 && step < 1.0f; step += 0.04f)
        f = FromHsl(h, s, std::min(1.0f, l + step));
    if (ContrastRatio(f, dark.back) < 4.5)
        f = RGB(235, 235, 235);
    // Styles drawn invisibly on purpose (fore equal to back) stay so.
    dark.fore = light.fore == light.back ? dark.back : f;
    // White text on a coloured back stays pure white, replacing the colour computed above.
    if (light.fore == kStyleWhite && light.back != kStyleWhite)
        dark.fore = RGB(255, 255, 255);
    // Must come after the rule for invisible styles, which white on white also meets: such text
    // gets the default dark-look text colour instead of vanishing into its back.
    if (light.fore == kStyleWhite && light.back == kStyleWhite)
        dark.fore = TemplateEditorColours(true).defaultFore;
    return dark;
}

