#pragma once
// Text that reads on a background the program paints itself (a marked cell, a tinted row): the
// contrast of two colours as the accessibility guidelines for the web measure it, and the text
// colour that follows the background.
#include "platform/afx/Types.h"

// The least contrast at which text of the usual size reads.
inline constexpr double kReadableContrast = 4.5;

// Relative luminance of a colour (its top byte ignored): 0 for black to 1 for white.
double RelativeLuminance(COLORREF colour);
// Contrast of two colours, 1 (none) to 21 (black on white).
double ContrastRatio(COLORREF a, COLORREF b);
// The text colour for a background: the preferred one (the look's own text colour) where it reads
// there, otherwise black or white, whichever reads better.
COLORREF ReadableTextColour(COLORREF background, COLORREF preferred);
// A colour that marks something (a user's talk colour, a flagged name) made to read on a
// background with its hue kept: lightened step by step on a dark background, darkened on a light
// one; black or white where no step reads. The flags in the top byte stay.
COLORREF ReadableColourOn(COLORREF colour, COLORREF background);
