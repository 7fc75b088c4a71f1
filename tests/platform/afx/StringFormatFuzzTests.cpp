// Random format strings, a bounded and seeded loop: Format and FormatMessage never crash, read
// past their arguments or make a result larger than its bounded fields allow.
#include "platform/afx/String.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

TEST(StringFormatFuzz, RandomFormatsStayWithinTheirBoundedFields)
{
    static const char16_t* const kPieces[] = {
        u"%", u"%%", u"-", u"+", u" ", u"#", u"0", u"*", u".", u".*", u"9", u"4096", u"4097", u"2147483647",
        u"99999999999", u"l", u"ll", u"h", u"I64", u"I32", u"I", u"d", u"i", u"u", u"x", u"X", u"o", u"c", u"C",
        u"s", u"S", u"f", u"e", u"g", u"p", u"n", u"ls", u"!", u"!d!", u"!s!", u"1", u"%1", u"%9", u"%1!d!",
        u"%1!*d!", u"text ", u"\u00e9", u"\U0001F600",
    };
    std::mt19937 random(31337);
    for (int i = 0; i < 4000; ++i) {
        CString format;
        const int pieces = 1 + static_cast<int>(random() % 12);
        for (int p = 0; p < pieces; ++p) {
            format += CString(kPieces[random() % std::size(kPieces)]);
        }
        SCOPED_TRACE(format.ToQString().toStdString());
        // Room for each bounded field (width or precision up to 4096, and each argument's own
        // text) and the literal text of the format.
        const int bound = format.GetLength() * (2 * 4096 + 64);
        CString out;
        out.Format(format, 42, INT_MIN, -1, CString(u"abc"), 2.5, 0xFFFFFFFFu, 7LL, CString(u"\U0001F600"));
        EXPECT_LE(out.GetLength(), bound);
        CString message;
        message.FormatMessage(format, CString(u"one"), 2, INT_MIN, 3.5);
        EXPECT_LE(message.GetLength(), bound);
        CString few;
        few.Format(format, 1); // fewer arguments than codes
        EXPECT_LE(few.GetLength(), bound);
    }
}
