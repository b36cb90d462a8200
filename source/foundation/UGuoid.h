#pragma once

// Record identifiers. Every database record and every reference between records carries a
// guoid: a random GUID written as the first 22 characters of the standard base64 text of its
// 16 bytes in memory order (Data1, Data2, Data3 little-endian, then Data4). The same 22-byte
// field also holds setting names (cut to 22 characters, padded with '=').
// Guoids are bytes, not user text: they are compared as 22 raw bytes, case-sensitively.

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

// A GUID value as the Windows GUID record. ToBytes()/FromBytes() give the memory order
// (Data1, Data2, Data3 little-endian); QUuid::toRfc4122() is big-endian and differs.
struct TGuid
{
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::array<std::uint8_t, 8> Data4 {};

    [[nodiscard]] std::array<std::uint8_t, 16> ToBytes() const;
    [[nodiscard]] static TGuid FromBytes(const std::uint8_t* bytes16);
    [[nodiscard]] QUuid ToQUuid() const;
    [[nodiscard]] static TGuid FromQUuid(const QUuid& uuid);

    friend bool operator==(const TGuid&, const TGuid&) = default;
};

// Exactly 22 single-byte characters, no terminator. Default-constructed it is EmptyGuoid.
class TGuoidString
{
public:
    static constexpr std::size_t Size = 22;

    constexpr TGuoidString() { FChars.fill('A'); }

    // From exactly 22 bytes; any other length raises EConvertError
    // "'%s' is not a valid record identifier". Setting names go through
    // TGuoidFactory::StringToGuoidString instead.
    [[nodiscard]] static TGuoidString FromBytes(QByteArrayView bytes);
    // The same from text holding only single-byte characters (Latin-1).
    [[nodiscard]] static TGuoidString FromString(const QString& text);
    // The first 22 characters given, no check.
    [[nodiscard]] static TGuoidString FromRaw(const char* chars22);

    [[nodiscard]] const char* data() const { return FChars.data(); }
    [[nodiscard]] char* data() { return FChars.data(); }
    [[nodiscard]] static constexpr std::size_t size() { return Size; }
    [[nodiscard]] char operator[](std::size_t i) const { return FChars[i]; }
    [[nodiscard]] char& operator[](std::size_t i) { return FChars[i]; }
    [[nodiscard]] auto begin() const { return FChars.begin(); }
    [[nodiscard]] auto end() const { return FChars.end(); }

    // The 22 characters as they are (SQL parameters, key=value lines, JSON, file names).
    [[nodiscard]] QByteArray ToByteArray() const { return QByteArray(FChars.data(), Size); }
    [[nodiscard]] QString ToString() const { return QString::fromLatin1(FChars.data(), Size); }
    [[nodiscard]] QByteArrayView View() const { return QByteArrayView(FChars.data(), Size); }

    // Raw byte order, as the database compares CHAR(22) OCTETS.
    friend bool operator==(const TGuoidString&, const TGuoidString&) = default;
    friend std::strong_ordering operator<=>(const TGuoidString&, const TGuoidString&) = default;

private:
    std::array<char, Size> FChars {};
};

size_t qHash(const TGuoidString& key, size_t seed = 0) noexcept;

template <> struct std::hash<TGuoidString>
{
    std::size_t operator()(const TGuoidString& g) const noexcept { return qHash(g); }
};

using TGuoidStrings = QList<TGuoidString>;

// 22 times 'A': the null GUID; a record not yet stored, or no record.
inline constexpr TGuoidString EmptyGuoid {};
// 21 times 'A' and 'Q': the GUID whose last byte is 1; the root user and the version row.
extern const TGuoidString RootGuoid;

// For each of the 22 characters two upper-case hex digits, low nibble first: 'A' -> "14".
// The picture file of a custom semio is this text plus ".png".
[[nodiscard]] QString GuoidToHexString(const TGuoidString& guoid);

// For each character the hex digit of bits 0-3, then that of bits 4-7, upper case; higher bits
// of a character are ignored.
[[nodiscard]] QString StringToNibbleHex(QStringView text);
