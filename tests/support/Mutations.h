#pragma once
// Seeded mutations of a good sample for the readers' bounded fuzz loops: the same seed gives the
// same inputs on every run, so a failure can be replayed by its index.
#include <QByteArray>

#include <cstdlib>
#include <iterator>
#include <random>

namespace test_support {

// How many inputs a loop runs and from which seed: its own, or HALVORN_FUZZ_INPUTS and
// HALVORN_FUZZ_SEED for a long run (a README.md beside the loop records such runs).
inline int FuzzInputs(int standard)
{
    const char* text = std::getenv("HALVORN_FUZZ_INPUTS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : standard;
}

inline unsigned FuzzSeed(unsigned standard)
{
    const char* text = std::getenv("HALVORN_FUZZ_SEED");
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : standard;
}

class Mutator
{
public:
    explicit Mutator(unsigned seed) : m_random(seed) {}

    // One to four damages of the bytes: flipped, dropped, repeated or inserted runs, a cut tail,
    // large counts; for texts also the characters and numbers parsers trip on.
    QByteArray Mutate(QByteArray bytes)
    {
        // The empty piece stands for a NUL byte. No literal "\0" here: GCC may give its two zero bytes
        // to a u"" of the same unity batch, which then lies at an odd address.
        static const char* const kTextPieces[] = {
            "<", ">", "&", "\"", "'", "</", "<!--", "]]>", "<!DOCTYPE x [<!ENTITY e 'e'>]>", "&e;", "&#0;",
            "&#xFFFFFF;", "99999999999", "-2147483648", "4294967296", "1e309", "-0", "%s%n%d", "%*d", "\\", "[", "]",
            "=", "\r", "\n", "\f", "\v", "\xEF\xBB\xBF", "\xFF\xFE", "\xC0\xAF", "\xED\xA0\x80", "",
        };
        const int steps = 1 + Below(4);
        for (int i = 0; i < steps; ++i) {
            const int at = bytes.isEmpty() ? 0 : Below(static_cast<int>(bytes.size()));
            switch (Below(8)) {
            case 0:
                if (!bytes.isEmpty())
                    bytes[at] = static_cast<char>(m_random());
                break;
            case 1:
                bytes.truncate(at);
                break;
            case 2:
                bytes.remove(at, 1 + Below(32));
                break;
            case 3: // a run repeated: twin elements, keys and values
                bytes.insert(at, bytes.mid(at, 1 + Below(200)));
                break;
            case 4: {
                // One draw per statement: the order in which a compiler evaluates arguments is its own.
                const int count = 1 + Below(8);
                const char byte = static_cast<char>(m_random());
                bytes.insert(at, QByteArray(count, byte));
                break;
            }
            case 5:
                bytes.insert(at, QByteArray(1 + Below(4), char(0xFF)));
                break;
            default: {
                const char* piece = kTextPieces[Below(static_cast<int>(std::size(kTextPieces)))];
                bytes.insert(at, *piece ? QByteArray(piece) : QByteArray(1, '\0'));
                break;
            }
            }
        }
        return bytes;
    }

    // 0 .. n-1 (n > 0).
    int Below(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
    std::mt19937& Random() { return m_random; }

private:
    std::mt19937 m_random;
};

} // namespace test_support
