/*
 * Holds a GUID with its 32-digit hex and 22-character Base64 texts, and converts between them. The
 * setters check their input and then go through SetAsGuid, the one place that stores the value and
 * marks it valid. The texts are made on first request and kept until the value changes. The free
 * functions at the end handle the hyphenated form and reuse the hex parser.
 */
#include "source/foundation/UGuidID.h"

#include "platform/base/UException.h"
#include "source/foundation/UGuoidFactory.h"

#include <QUuid>

namespace {

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

EConvertError InvalidGuid(const QString& text)
{
    return EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
}

} // namespace

TGuidID::TGuidID(const QString& hexText)
{
    SetAsString(hexText);
}

TGuidID TGuidID::CreateBase64(const QString& base64Text)
{
    TGuidID id;
    id.SetAsBase64String(base64Text);
    return id;
}

TGuidID TGuidID::CreateNew()
{
    TGuidID id;
    id.Renew();
    return id;
}

void TGuidID::Renew()
{
    SetAsGuid(TGuid::FromQUuid(QUuid::createUuid()));
}

// Reading an id that holds no value raises instead of returning a default GUID. AsGuid and both
// text getters rely on this.
void TGuidID::CheckValid() const
{
    if (!FIsValid)
        throw Exception(QStringLiteral("GuidId is not valid"));
}

TGuid TGuidID::AsGuid() const
{
    CheckValid();
    return FValue;
}

void TGuidID::SetAsGuid(const TGuid& value)
{
    FValue = value;
    // Both kept texts belong to the old value; left in place, AsString and AsBase64String would go
    // on returning them.
    FAsString.clear();
    FAsBase64String.clear();
    FIsValid = true;
}

QString TGuidID::AsString() const
{
    CheckValid();
    if (FAsString.isEmpty()) {
        // Padding keeps leading zeros: a Data2 of 0x1A must give "001A". Without it the text would
        // be shorter than the 32 digits SetAsString demands.
        QString s = QString::number(FValue.Data1, 16).rightJustified(8, u'0')
            + QString::number(FValue.Data2, 16).rightJustified(4, u'0')
            + QString::number(FValue.Data3, 16).rightJustified(4, u'0');
        for (std::uint8_t b : FValue.Data4)
            s += QString::number(b, 16).rightJustified(2, u'0');
        FAsString = s.toUpper();
    }
    return FAsString;
}

void TGuidID::SetAsString(const QString& text)
{
    // Has to come before byteAt, which reads fixed positions and does not check for the -1
    // HexValue gives for other characters. A refused text leaves the id as it was.
    if (!IsValidGuidIDString(text))
        throw InvalidGuid(text);
    auto byteAt = [&](int index) {
        return std::uint8_t(HexValue(text[2 * index]) << 4 | HexValue(text[2 * index + 1]));
    };
    TGuid g;
    // The digits are read from the highest byte down, so a text starting "0A1B2C3D" gives Data1 =
    // 0x0A1B2C3D, matching the order AsString writes.
    g.Data1 = std::uint32_t(byteAt(0)) << 24 | std::uint32_t(byteAt(1)) << 16
        | std::uint32_t(byteAt(2)) << 8 | byteAt(3);
    g.Data2 = std::uint16_t(byteAt(4) << 8 | byteAt(5));
    g.Data3 = std::uint16_t(byteAt(6) << 8 | byteAt(7));
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = byteAt(8 + i);
    SetAsGuid(g);
}

QString TGuidID::AsBase64String() const
{
    CheckValid();
    if (FAsBase64String.isEmpty())
        FAsBase64String = TGuoidFactory::Encode(FValue).ToString();
    return FAsBase64String;
}

void TGuidID::SetAsBase64String(const QString& text)
{
    if (text.size() != 22)
        throw InvalidGuid(text);
    // Applies only once AsBase64String has filled the kept text, since SetAsGuid empties it.
    if (FIsValid && text == FAsBase64String)
        return;
    // 16 bytes take 22 Base64 characters plus two of padding; the stored form leaves the "==" out,
    // so it is put back for decoding.
    const auto decoded = QByteArray::fromBase64Encoding(
        (text + QStringLiteral("==")).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 16 || !IsValidBase64String(text))
        throw InvalidGuid(text);
    SetAsGuid(TGuid::FromBytes(reinterpret_cast<const std::uint8_t*>(decoded.decoded.constData())));
}

// Raises when either id holds no value; two such ids do not count as equal.
bool TGuidID::Equals(const TGuidID& other) const
{
    return AsGuid() == other.AsGuid();
}

bool TGuidID::IsValidGuidIDString(const QString& text)
{
    if (text.size() != 32)
        return false;
    for (QChar c : text)
        if (HexValue(c) < 0)
            return false;
    return true;
}

bool TGuidID::IsValidBase64String(const QString& text)
{
    return text.size() == 22 && TGuoidFactory::IsBase64String(QStringView(text));
}

QString GuidToText(const TGuid& guid)
{
    QString text = TGuoidFactory::AsString(guid);
    // Takes 36 characters after the first, the length TryTextToGuid accepts without braces.
    return text.mid(1, 36);
}

// Accepts 36 characters, or 38 with braces. guid is written only on success.
bool TryTextToGuid(QStringView text, TGuid& guid)
{
    if (text.size() == 38) {
        if (text.front() != u'{' || text.back() != u'}')
            return false;
        text = text.mid(1, 36);
    }
    if (text.size() != 36)
        return false;
    QString digits;
    digits.reserve(32);
    for (qsizetype i = 0; i < 36; ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        // Refuses both a missing hyphen at these four positions and a hyphen anywhere else, so
        // exactly 32 characters remain for the hex check.
        if (hyphen != (text[i] == u'-'))
            return false;
        if (!hyphen)
            digits += text[i];
    }
    if (!TGuidID::IsValidGuidIDString(digits))
        return false;
    guid = TGuidID(digits).AsGuid();
    return true;
}

TGuid TextToGuid(QStringView text)
{
    TGuid guid;
    if (!TryTextToGuid(text, guid))
        throw InvalidGuid(text.toString());
    return guid;
}
