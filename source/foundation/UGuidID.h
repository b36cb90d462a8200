#pragma once

// One GUID value with two cached text forms: 32 upper-case hex digits (standard GUID text
// order, no braces or hyphens) and the 22-character base64 text (the guoid of that GUID).
// Reading any form of an object that has no value raises Exception "GuidId is not valid".

#include "source/foundation/UGuoid.h"

#include <QString>

class TGuidID
{
public:
    // No value; not valid.
    TGuidID() = default;
    // From 32 hex digits (see SetAsString).
    explicit TGuidID(const QString& hexText);
    [[nodiscard]] static TGuidID CreateBase64(const QString& base64Text);
    [[nodiscard]] static TGuidID CreateNew();

    // A new random value.
    void Renew();

    [[nodiscard]] bool IsValid() const { return FIsValid; }

    [[nodiscard]] TGuid AsGuid() const;
    void SetAsGuid(const TGuid& value);

    [[nodiscard]] QString AsString() const;
    // Exactly 32 hex digits of either case: 1-8 Data1, 9-12 Data2, 13-16 Data3, 17-32 Data4.
    // Anything else raises EConvertError "'%s' is not a valid GUID value"; a wrong length
    // leaves the value as it was.
    void SetAsString(const QString& text);

    [[nodiscard]] QString AsBase64String() const;
    // Exactly 22 base64 characters whose decoding (with "==") is 16 bytes, else EConvertError
    // as for SetAsString, the value left as it was.
    void SetAsBase64String(const QString& text);

    // Same value; raises like AsGuid when either is not valid.
    [[nodiscard]] bool Equals(const TGuidID& other) const;
    [[nodiscard]] QString ToString() const { return AsString(); }

    [[nodiscard]] static bool IsValidGuidIDString(const QString& text);
    [[nodiscard]] static bool IsValidBase64String(const QString& text);

private:
    void CheckValid() const;

    TGuid FValue;
    mutable QString FAsString;
    mutable QString FAsBase64String;
    bool FIsValid = false;
};

// GUID text as record names show it: "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", 36 upper-case
// characters with hyphens, no braces.
[[nodiscard]] QString GuidToText(const TGuid& guid);
// Reads that text in either case, with or without braces; false for anything else.
[[nodiscard]] bool TryTextToGuid(QStringView text, TGuid& guid);
// As TryTextToGuid; raises EConvertError "'%s' is not a valid GUID value".
[[nodiscard]] TGuid TextToGuid(QStringView text);
