/*
 * Makes random guoids and converts between GUID values and their 22-character base64 text, with
 * helpers to test, compare, pad and collect them. Encode and Decode work on the byte order of
 * TGuid::ToBytes and FromBytes, so both directions must keep using that pair. The functions hold
 * no state; the base64 tests and Decode share Base64Value as their single idea of the alphabet.
 */
#include "source/foundation/UGuoidFactory.h"

#include "source/foundation/UDelphi.h"

#include <QUuid>

#include <algorithm>

namespace {

const char Base64Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of Base64Chars; -1 marks any other character, including '=', '-' and '_'.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

TGuoidString TGuoidFactory::NewGuoidString()
{
    return Encode(TGuid::FromQUuid(QUuid::createUuid()));
}

TGuoidString TGuoidFactory::Encode(const TGuid& guid)
{
    const auto bytes = guid.ToBytes();
    // 16 bytes give 24 base64 characters; the last two are padding and are dropped.
    char text[24];
    int out = 0;
    for (int i = 0; i < 16; i += 3) {
        const std::uint32_t b0 = bytes[i];
        // The last group starts at byte 15 and has no second or third byte. With a last byte of 1,
        // v is 0x010000 and the group begins "AQ", the ending of RootGuoid.
        const std::uint32_t b1 = i + 1 < 16 ? bytes[i + 1] : 0;
        const std::uint32_t b2 = i + 2 < 16 ? bytes[i + 2] : 0;
        const std::uint32_t v = b0 << 16 | b1 << 8 | b2;
        text[out++] = Base64Chars[(v >> 18) & 63];
        text[out++] = Base64Chars[(v >> 12) & 63];
        text[out++] = Base64Chars[(v >> 6) & 63];
        text[out++] = Base64Chars[v & 63];
    }
    return TGuoidString::FromRaw(text);
}

TGuid TGuoidFactory::Decode(const TGuoidString& guoid)
{
    std::uint8_t bytes[16] = {};
    int count = 0;
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : guoid) {
        const int v = Base64Value(c);
        if (v < 0)
            continue;
        // 22 characters carry 132 bits, four more than 16 bytes need. The last four are dropped,
        // so texts ending in 'Q' (16) and 'R' (17) decode to the same GUID.
        acc = (acc << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            if (count < 16)
                bytes[count++] = std::uint8_t(acc >> bits);
            // Clears the bits already written out, so acc never holds more than 12 bits.
            acc &= (1u << bits) - 1;
        }
    }
    return TGuid::FromBytes(bytes);
}

QString TGuoidFactory::AsString(const TGuid& guid)
{
    return guid.ToQUuid().toString(QUuid::WithBraces).toUpper();
}

int TGuoidFactory::Compare(const TGuid& g1, const TGuid& g2)
{
    const auto a = g1.ToBytes();
    const auto b = g2.ToBytes();
    // This is byte order, not numeric order: Data1 0x00000100 (00 01 00 00) sorts before
    // 0x00000001 (01 00 00 00).
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

bool TGuoidFactory::IsSameGuoid(const TGuid& g1, const TGuid& g2)
{
    return Compare(g1, g2) == 0;
}

bool TGuoidFactory::IsNullGuoid(const TGuid& guid)
{
    return guid == TGuid {};
}

bool TGuoidFactory::IsBase64String(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return Base64Value(c) >= 0; });
}

bool TGuoidFactory::IsBase64String(QStringView text)
{
    // The range test must come before the cast to char, or U+0141 would be cut down to 'A' and
    // accepted.
    return std::all_of(text.begin(), text.end(),
        [](QChar c) { return c.unicode() < 128 && Base64Value(char(c.unicode())) >= 0; });
}

bool TGuoidFactory::IsEncodedGuoid(QByteArrayView text)
{
    return text.size() == qsizetype(TGuoidString::Size) && IsBase64String(text);
}

bool TGuoidFactory::IsEncodedGuoid(QStringView text)
{
    return text.size() == qsizetype(TGuoidString::Size) && IsBase64String(text);
}

TGuoidString TGuoidFactory::StringToGuoidString(QByteArrayView text)
{
    TGuoidString g;
    // Filling first leaves the padding behind a short text: "abc" is followed by 19 '='. An empty
    // text gives 22 '=', which differs from EmptyGuoid.
    std::fill(g.data(), g.data() + TGuoidString::Size, '=');
    const auto n = std::min<qsizetype>(text.size(), TGuoidString::Size);
    std::copy_n(text.data(), n, g.data());
    return g;
}

TGuoidString TGuoidFactory::StringToGuoidString(QStringView text)
{
    return StringToGuoidString(Delphi::ToWindows1252(text.left(TGuoidString::Size)));
}

TGuoidString TGuoidFactory::Normalize(const TGuoidString& guoid)
{
    TGuoidString g = guoid;
    for (std::size_t i = 0; i < TGuoidString::Size; ++i) {
        if (g[i] == '_')
            g[i] = '/';
        else if (g[i] == '-')
            g[i] = '+';
    }
    return g;
}

void TGuoidFactory::AddToArray(TGuoidStrings& list, const TGuoidString& guoid)
{
    // A linear search, so filling a list this way takes quadratic time.
    if (!list.contains(guoid))
        list.append(guoid);
}

void TGuoidFactory::RemoveFromArray(TGuoidStrings& list, const TGuoidString& guoid)
{
    list.removeAll(guoid);
}
