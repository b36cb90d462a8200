#pragma once

// The variant values of the key/value tables with variant keys and values
// (TFastKeyValuesVV, TFastKeyValuesV, TFastKeyValuesVVV): a small tagged value that follows
// the old variant rules the stored tables depend on, and nothing more. QVariant is not used
// here because its conversions and comparisons differ.
//
// Conversions (ConvertTo), raising EVariantError when a value cannot be converted:
//   to integer  from a double or date: rounded half to even, and it must fit in 32 bits;
//               from text: an integer text, else a number text rounded; Empty gives 0.
//   to double   from an integer or date: its value; from text: a number text ('.'); Empty 0.
//   to date     as to double (days since 1899-12-30).
//   to text     integer in decimal, double and date as Delphi::FloatToStr, Empty "".
//   Null converts to nothing but Null itself and "any".

#include "platform/base/UException.h"

#include <QString>

#include <cstdint>

class EVariantError : public EConvertError
{
public:
    using EConvertError::EConvertError;
};

// The type codes a table can be made with.
enum TFastVarType : std::uint16_t
{
    varEmpty = 0,
    varNull = 1,
    varInteger = 3,
    varDouble = 5,
    varDate = 7,
    varOleStr = 8, // wide string
    varVariant = 12, // any variant: stored as given
    varString = 256,
};

class TFastVariant
{
public:
    enum class Kind : std::uint8_t
    {
        Empty,
        Null,
        Integer,
        Double,
        Date,
        String
    };

    TFastVariant() = default;
    TFastVariant(std::int32_t value)
        : FKind(Kind::Integer)
        , FInt(value)
    { }
    TFastVariant(double value)
        : FKind(Kind::Double)
        , FDouble(value)
    { }
    TFastVariant(const QString& value)
        : FKind(Kind::String)
        , FString(value)
    { }
    TFastVariant(const char16_t* value)
        : FKind(Kind::String)
        , FString(QString::fromUtf16(value))
    { }

    [[nodiscard]] static TFastVariant Null();
    [[nodiscard]] static TFastVariant FromDate(double days);

    [[nodiscard]] Kind GetKind() const { return FKind; }
    [[nodiscard]] bool IsNull() const { return FKind == Kind::Null; }
    [[nodiscard]] bool IsEmpty() const { return FKind == Kind::Empty; }
    [[nodiscard]] bool IsNumber() const
    {
        return FKind == Kind::Integer || FKind == Kind::Double || FKind == Kind::Date;
    }
    [[nodiscard]] bool IsString() const { return FKind == Kind::String; }

    [[nodiscard]] std::int32_t AsInteger() const;
    [[nodiscard]] double AsDouble() const;
    [[nodiscard]] QString AsString() const;

    // The value converted to a table type code; varVariant returns it unchanged.
    [[nodiscard]] TFastVariant ConvertTo(std::uint16_t typeCode) const;

    // Same kind and value (integers, doubles and dates compare by number; Null equals Null).
    [[nodiscard]] bool SameValue(const TFastVariant& other) const;
    friend bool operator==(const TFastVariant& a, const TFastVariant& b) { return a.SameValue(b); }

    // Order of values of any kind: Empty and Null first, then numbers by value, then texts
    // (case-sensitive, by UTF-16 code units).
    [[nodiscard]] static int Compare(const TFastVariant& a, const TFastVariant& b);

private:
    [[noreturn]] void ThrowCannotConvert(const char* to) const;
    [[nodiscard]] const char* KindName() const;

    Kind FKind = Kind::Empty;
    std::int32_t FInt = 0;
    double FDouble = 0;
    QString FString;
};

// Whether the type code is one a table accepts.
[[nodiscard]] bool IsSupportedFastVarType(std::uint16_t typeCode);
// The value absent keys give: 0 for numbers, "" for texts, Null for any (anyNull).
[[nodiscard]] TFastVariant FastVarNullValue(std::uint16_t typeCode, const TFastVariant& anyNull);
// Key order of a key type: integers directly; dates by the day difference rounded half to
// even (dates less than half a day apart are the same key); texts ignoring the case of ASCII
// letters; doubles and any by TFastVariant::Compare.
[[nodiscard]] int CompareFastKey(
    std::uint16_t typeCode, const TFastVariant& a, const TFastVariant& b);
// A key or value read from its text form, by type: integer text (2147483647 when it is none),
// number text (0 when none), date as a whole day number (2147483647 when none), texts as
// they are, any as a text.
[[nodiscard]] TFastVariant FastVarFromText(std::uint16_t typeCode, const QString& text);
// The text form: integer in decimal, double as FloatToStr, date as its day number rounded half
// to even, texts as they are, any by its own kind.
[[nodiscard]] QString FastVarToText(std::uint16_t typeCode, const TFastVariant& value);
