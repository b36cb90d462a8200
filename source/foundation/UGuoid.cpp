/*
 * Converts GUID values between record fields, 16 little-endian-field bytes and QUuid, and turns
 * raw characters into 22-byte record identifiers. FromString narrows text and hands it to
 * FromBytes, which checks the length before FromRaw copies; neither checks that the characters are
 * base64. The two hex writers share one digit table and put the low nibble of a character first.
 */
#include "source/foundation/UGuoid.h"

#include "platform/base/UException.h"

#include <cstring>

std::array<std::uint8_t, 16> TGuid::ToBytes() const
{
    std::array<std::uint8_t, 16> b {};
    // Shifts give the same byte order on every host: Data1 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        b[i] = std::uint8_t(Data1 >> (8 * i));
    b[4] = std::uint8_t(Data2);
    b[5] = std::uint8_t(Data2 >> 8);
    b[6] = std::uint8_t(Data3);
    b[7] = std::uint8_t(Data3 >> 8);
    for (int i = 0; i < 8; ++i)
        b[8 + i] = Data4[i];
    return b;
}

TGuid TGuid::FromBytes(const std::uint8_t* b)
{
    TGuid g;
    // Each byte is widened to unsigned 32 bits first, so that a top byte of 0x80 or more is not
    // shifted into the sign of an int.
    g.Data1 = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16
        | std::uint32_t(b[3]) << 24;
    g.Data2 = std::uint16_t(b[4] | b[5] << 8);
    g.Data3 = std::uint16_t(b[6] | b[7] << 8);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = b[8 + i];
    return g;
}

QUuid TGuid::ToQUuid() const
{
    return QUuid(Data1, Data2, Data3, Data4[0], Data4[1], Data4[2], Data4[3], Data4[4], Data4[5],
        Data4[6], Data4[7]);
}

TGuid TGuid::FromQUuid(const QUuid& uuid)
{
    TGuid g;
    g.Data1 = uuid.data1;
    g.Data2 = uuid.data2;
    g.Data3 = uuid.data3;
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = uuid.data4[i];
    return g;
}

TGuoidString TGuoidString::FromBytes(QByteArrayView bytes)
{
    if (bytes.size() != qsizetype(Size))
        throw EConvertError(QStringLiteral("'%1' is not a valid record identifier")
                                .arg(QString::fromLatin1(bytes.data(), bytes.size())));
    return FromRaw(bytes.data());
}

TGuoidString TGuoidString::FromString(const QString& text)
{
    return FromBytes(text.toLatin1());
}

TGuoidString TGuoidString::FromRaw(const char* chars22)
{
    TGuoidString g;
    // Copies exactly 22 bytes and looks for no terminator, so the caller must supply at least that
    // many.
    std::memcpy(g.FChars.data(), chars22, Size);
    return g;
}

size_t qHash(const TGuoidString& key, size_t seed) noexcept
{
    // Hashes the same 22 bytes that operator== compares, so equal identifiers hash alike.
    return qHashBits(key.data(), TGuoidString::Size, seed);
}

const TGuoidString RootGuoid = TGuoidString::FromRaw("AAAAAAAAAAAAAAAAAAAAAQ");

namespace {

const char HexDigits[] = "0123456789ABCDEF";

} // namespace

QString GuoidToHexString(const TGuoidString& guoid)
{
    QString out;
    out.reserve(44);
    for (char c : guoid) {
        const auto b = static_cast<unsigned char>(c);
        out.append(QLatin1Char(HexDigits[b & 0x0F]));
        out.append(QLatin1Char(HexDigits[(b >> 4) & 0x0F]));
    }
    return out;
}

QString StringToNibbleHex(QStringView text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Only the low 8 bits count, so U+0141 gives "14" just as 'A' does.
        out.append(QLatin1Char(HexDigits[u & 0x0F]));
        out.append(QLatin1Char(HexDigits[(u >> 4) & 0x0F]));
    }
    return out;
}
