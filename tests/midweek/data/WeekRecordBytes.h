#pragma once
// Test-only: the bytes of a week record, emitted item by item from the published byte tables, so
// that the loader is checked against the format itself and not against our own writer.
#include "support/HexFixture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace week_bytes {

// A date-time as the archive holds it.
struct DateBytes
{
    int32_t status = 0;
    double date = 0.0;
};

class ByteWriter
{
public:
    ByteWriter& U8(uint8_t v)
    {
        m_bytes.append(static_cast<char>(v));
        return *this;
    }
    ByteWriter& Bool(bool v) { return U8(v ? 1 : 0); }
    ByteWriter& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    ByteWriter& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    ByteWriter& Double(double d)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &d, 8);
        U32(static_cast<uint32_t>(bits));
        return U32(static_cast<uint32_t>(bits >> 32));
    }
    ByteWriter& Date(const DateBytes& d) { return U32(static_cast<uint32_t>(d.status)).Double(d.date); }
    // FF FE FF, the length (one byte below 255, else FF and a u16), the UTF-16 units.
    ByteWriter& Text(const QString& s)
    {
        U8(0xFF).U16(0xFFFE);
        if (s.size() < 255)
            U8(static_cast<uint8_t>(s.size()));
        else
            U8(0xFF).U16(static_cast<uint16_t>(s.size()));
        for (QChar c : s)
            U16(c.unicode());
        return *this;
    }
    ByteWriter& Count(uint32_t n) { return n < 0xFFFF ? U16(static_cast<uint16_t>(n)) : U16(0xFFFF).U32(n); }
    ByteWriter& TextArray(const QStringList& list)
    {
        Count(static_cast<uint32_t>(list.size()));
        for (const QString& s : list)
            Text(s);
        return *this;
    }
    ByteWriter& WordArray(std::initializer_list<uint16_t> words) { return WordArray(std::vector<uint16_t>(words)); }
    ByteWriter& WordArray(const std::vector<uint16_t>& words)
    {
        Count(static_cast<uint32_t>(words.size()));
        for (uint16_t w : words)
            U16(w);
        return *this;
    }
    // u32 count, then the texts.
    ByteWriter& TextList(const QStringList& list)
    {
        U32(static_cast<uint32_t>(list.size()));
        for (const QString& s : list)
            Text(s);
        return *this;
    }
    // A class written for the first time: FFFF, schema, name length, the 8-bit name.
    ByteWriter& NewClassTag(uint16_t schema, const char* name)
    {
        U16(0xFFFF).U16(schema).U16(static_cast<uint16_t>(std::strlen(name)));
        m_bytes.append(name);
        return *this;
    }
    ByteWriter& ClassIndexTag(uint16_t index) { return U16(0x8000 | index); }
    ByteWriter& Raw(const QByteArray& bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }

    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

using test_support::LoadHexFixture;
using test_support::ParseHexText;

}  // namespace week_bytes
