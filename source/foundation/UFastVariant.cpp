/*
 * Implements a small tagged value and the typed rules the key/value tables build on. AsInteger,
 * AsDouble and AsString do the conversions and raise EVariantError when one is impossible;
 * ConvertTo picks one of them by type code. SameValue and Compare work on values as they are,
 * whereas CompareFastKey applies the order of a given key type. FastVarFromText and FastVarToText
 * carry values to and from their text form.
 */
#include "source/foundation/UFastVariant.h"

#include "source/foundation/UDelphi.h"

#include <cmath>
#include <limits>

namespace {

// Stands in for integer and date text that cannot be read, so all such texts become one and the
// same key, equal to that of the text "2147483647".
constexpr std::int32_t NotANumberKey = std::numeric_limits<std::int32_t>::max();

bool FitsInt32(double value)
{
    // Both limits are exact in a double. NaN fails both comparisons and is refused.
    return value >= -2147483648.0 && value <= 2147483647.0;
}

int Sign(double d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

} // namespace

TFastVariant TFastVariant::Null()
{
    TFastVariant v;
    v.FKind = Kind::Null;
    return v;
}

TFastVariant TFastVariant::FromDate(double days)
{
    // The constructor tags a double as Kind::Double, so the kind is changed afterwards.
    TFastVariant v(days);
    v.FKind = Kind::Date;
    return v;
}

const char* TFastVariant::KindName() const
{
    switch (FKind) {
    case Kind::Empty:
        return "Empty";
    case Kind::Null:
        return "Null";
    case Kind::Integer:
        return "Integer";
    case Kind::Double:
        return "Double";
    case Kind::Date:
        return "Date";
    case Kind::String:
        return "String";
    }
    return "?";
}

void TFastVariant::ThrowCannotConvert(const char* to) const
{
    throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                            .arg(QString::fromLatin1(KindName()), QString::fromLatin1(to)));
}

std::int32_t TFastVariant::AsInteger() const
{
    switch (FKind) {
    case Kind::Empty:
        return 0;
    case Kind::Integer:
        return FInt;
    case Kind::Double:
    case Kind::Date:
        // The range is tested on the rounded number: 2147483647.4 rounds to 2147483647 and passes,
        // 2147483647.5 rounds to 2147483648 and raises. Without the test the cast to 32 bits could
        // not hold the result.
        if (!std::isfinite(FDouble) || !FitsInt32(std::nearbyint(FDouble)))
            throw EVariantError(
                QStringLiteral("Overflow while converting variant of type (%1) into type (Integer)")
                    .arg(QString::fromLatin1(KindName())));
        return std::int32_t(Delphi::Round(FDouble));
    case Kind::String: {
        int value = 0;
        if (Delphi::TryStrToInt(FString, value))
            return value;
        double d = 0;
        // Reached when the text is no 32-bit integer. "2.5" gives 2 (half to even); "3000000000"
        // reads as a number but does not fit, so it ends in the conversion error below, not the
        // overflow one.
        if (Delphi::TryStrToFloat(FString, d) && std::isfinite(d) && FitsInt32(std::nearbyint(d)))
            return std::int32_t(Delphi::Round(d));
        break;
    }
    case Kind::Null:
        break;
    }
    ThrowCannotConvert("Integer");
}

double TFastVariant::AsDouble() const
{
    switch (FKind) {
    case Kind::Empty:
        return 0;
    case Kind::Integer:
        return FInt;
    case Kind::Double:
    case Kind::Date:
        return FDouble;
    case Kind::String: {
        double d = 0;
        if (Delphi::TryStrToFloat(FString, d))
            return d;
        break;
    }
    case Kind::Null:
        break;
    }
    ThrowCannotConvert("Double");
}

QString TFastVariant::AsString() const
{
    switch (FKind) {
    case Kind::Empty:
        return {};
    case Kind::Integer:
        return QString::number(FInt);
    case Kind::Double:
    case Kind::Date:
        return Delphi::FloatToStr(FDouble);
    case Kind::String:
        return FString;
    case Kind::Null:
        break;
    }
    ThrowCannotConvert("String");
}

// A value already of the wanted kind is returned unchanged. Null raises for the integer, double,
// date and text codes, so it can only be kept under varVariant. A double converted to a date keeps
// its fraction; whole days matter only in CompareFastKey and the text form.
TFastVariant TFastVariant::ConvertTo(std::uint16_t typeCode) const
{
    switch (typeCode) {
    case varInteger:
        return FKind == Kind::Integer ? *this : TFastVariant(AsInteger());
    case varDouble:
        return FKind == Kind::Double ? *this : TFastVariant(AsDouble());
    case varDate:
        return FKind == Kind::Date ? *this : FromDate(AsDouble());
    case varOleStr:
    case varString:
        return FKind == Kind::String ? *this : TFastVariant(AsString());
    default:
        return *this;
    }
}

// Numbers match across kinds, so integer 1 equals double 1.0, but a number never equals a text: 5
// and "5" differ. Empty and Null differ here, although Compare puts them level.
bool TFastVariant::SameValue(const TFastVariant& other) const
{
    if (IsNumber() && other.IsNumber()) {
        if (FKind == Kind::Integer && other.FKind == Kind::Integer)
            return FInt == other.FInt;
        return AsDouble() == other.AsDouble();
    }
    if (FKind != other.FKind)
        return false;
    return FKind != Kind::String || FString == other.FString;
}

int TFastVariant::Compare(const TFastVariant& a, const TFastVariant& b)
{
    // The rank orders the groups, so values of different groups are never converted to each other:
    // the text "5" sorts after the number 100.
    auto rank = [](const TFastVariant& v) {
        if (v.IsNumber())
            return 1;
        if (v.IsString())
            return 2;
        return 0;
    };
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 1) {
        // Integers are compared directly, because the difference of two 32-bit integers can
        // overflow.
        if (a.FKind == Kind::Integer && b.FKind == Kind::Integer)
            return a.FInt < b.FInt ? -1 : (a.FInt > b.FInt ? 1 : 0);
        return Sign(a.AsDouble() - b.AsDouble());
    }
    if (ra == 2) {
        const int c = a.FString.compare(b.FString, Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return 0;
}

bool IsSupportedFastVarType(std::uint16_t typeCode)
{
    // varEmpty and varNull are type codes too, but no table can be made with them.
    switch (typeCode) {
    case varInteger:
    case varDouble:
    case varDate:
    case varOleStr:
    case varVariant:
    case varString:
        return true;
    default:
        return false;
    }
}

TFastVariant FastVarNullValue(std::uint16_t typeCode, const TFastVariant& anyNull)
{
    switch (typeCode) {
    case varInteger:
        return TFastVariant(std::int32_t(0));
    case varDouble:
        return TFastVariant(0.0);
    case varDate:
        return TFastVariant::FromDate(0);
    case varOleStr:
    case varString:
        return TFastVariant(QString());
    default:
        return anyNull;
    }
}

// Integer, date and text keys are converted here, and a value that cannot be converted raises.
// Double and varVariant keys go to Compare as they are, so callers convert double keys beforehand.
int CompareFastKey(std::uint16_t typeCode, const TFastVariant& a, const TFastVariant& b)
{
    switch (typeCode) {
    case varInteger: {
        const std::int32_t x = a.AsInteger();
        const std::int32_t y = b.AsInteger();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case varDate: {
        // Dates 10.0 and 10.4 differ by -0.4, which rounds to 0: the same key. Exactly half a day
        // also rounds to 0, while 10.0 against 10.6 gives -1.
        const std::int64_t days = Delphi::Round(a.AsDouble() - b.AsDouble());
        return days < 0 ? -1 : (days > 0 ? 1 : 0);
    }
    case varOleStr:
    case varString: {
        const int c = Delphi::CompareText(a.AsString(), b.AsString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default:
        return TFastVariant::Compare(a, b);
    }
}

TFastVariant FastVarFromText(std::uint16_t typeCode, const QString& text)
{
    switch (typeCode) {
    case varInteger:
        return TFastVariant(std::int32_t(Delphi::StrToIntDef(text, NotANumberKey)));
    case varDouble:
        return TFastVariant(Delphi::StrToFloatDef(text, 0));
    case varDate:
        // Only a whole day number is read, so "1.5" gets the fallback. FastVarToText writes dates
        // rounded to whole days to match: 10.75 is written as "11".
        return TFastVariant::FromDate(Delphi::StrToIntDef(text, NotANumberKey));
    default:
        // Under varVariant the kind is not restored: an integer 5 written as "5" comes back as a
        // text, which is a different key from the number.
        return TFastVariant(text);
    }
}

QString FastVarToText(std::uint16_t typeCode, const TFastVariant& value)
{
    switch (typeCode) {
    case varInteger:
        return QString::number(value.AsInteger());
    case varDouble:
        return Delphi::FloatToStr(value.AsDouble());
    case varDate:
        return QString::number(Delphi::Round(value.AsDouble()));
    default:
        // AsString raises on Null, so Null is turned into an empty text first.
        return value.IsNull() ? QString() : value.AsString();
    }
}
