#pragma once

// Making, encoding, decoding, comparing and collecting guoids. Nothing here raises except
// NewGuoidString when the system cannot make a GUID.

#include "source/foundation/UGuoid.h"

#include <QByteArrayView>
#include <QString>

class TGuoidFactory
{
public:
    TGuoidFactory() = delete;

    // A new random GUID, encoded.
    [[nodiscard]] static TGuoidString NewGuoidString();

    // The first 22 characters of the standard base64 text of the 16 bytes in memory order.
    [[nodiscard]] static TGuoidString Encode(const TGuid& guid);
    // Reverses Encode. Characters outside the standard base64 alphabet are skipped (so URL-safe
    // guoids must be normalised first); at most 16 bytes are used, missing bytes stay 0.
    [[nodiscard]] static TGuid Decode(const TGuoidString& guoid);

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
    [[nodiscard]] static QString AsString(const TGuid& guid);

    // The 16 bytes in memory order as unsigned values: -1, 0 or 1.
    [[nodiscard]] static int Compare(const TGuid& g1, const TGuid& g2);
    [[nodiscard]] static bool IsSameGuoid(const TGuid& g1, const TGuid& g2);
    [[nodiscard]] static bool IsNullGuoid(const TGuid& guid);

    // Every character is 'A'-'Z', 'a'-'z', '0'-'9', '+' or '/' (an empty text is true).
    [[nodiscard]] static bool IsBase64String(QByteArrayView text);
    [[nodiscard]] static bool IsBase64String(QStringView text);
    // Exactly 22 characters and IsBase64String.
    [[nodiscard]] static bool IsEncodedGuoid(QByteArrayView text);
    [[nodiscard]] static bool IsEncodedGuoid(QStringView text);

    // A setting name or other short key as guoid field: its first 22 characters, padded on the
    // right with '='. The QString form converts through Windows-1252 first.
    [[nodiscard]] static TGuoidString StringToGuoidString(QByteArrayView text);
    [[nodiscard]] static TGuoidString StringToGuoidString(QStringView text);

    // URL-safe form back to standard base64: '_' -> '/', '-' -> '+'.
    [[nodiscard]] static TGuoidString Normalize(const TGuoidString& guoid);

    // Appends unless an equal guoid is present.
    static void AddToArray(TGuoidStrings& list, const TGuoidString& guoid);
    // Removes every equal guoid, keeping the order of the others.
    static void RemoveFromArray(TGuoidStrings& list, const TGuoidString& guoid);
};
