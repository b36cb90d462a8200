#pragma once

// Text and number rules that stored data depends on. Files, settings and database rows written
// by earlier versions of the program follow these rules exactly, so every unit that reads or
// writes such data uses these helpers instead of the C++ or Qt equivalents:
// - rounding is half to even (Round) or half away from zero (MulDiv), truncation toward zero;
// - numbers are written and read with '.' whatever the user's locale, never touching the
//   process locale;
// - dates are doubles holding days since 1899-12-30 (the fraction is the time of day);
// - the single-byte code page is Windows-1252, '?' for what it cannot hold;
// - Trim removes every character up to and including the blank (code 0..32).

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <variant>

// A date and time as days since 1899-12-30 00:00, local time without zone; 0 is "no date".
using TDateTime = double;

namespace Delphi {

// ---- rounding and integer arithmetic ------------------------------------------------------

// Nearest integer, ties to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2.
// Values outside the 64-bit range and NaN are clamped (NaN gives 0).
[[nodiscard]] std::int64_t Round(double value);

// Toward zero: 2.9 -> 2, -2.9 -> -2. Clamped like Round.
[[nodiscard]] std::int64_t Trunc(double value);

// value * numerator / denominator with a 64-bit intermediate, rounded half away from zero.
// Returns -1 when the denominator is 0 or the result does not fit in 32 bits.
[[nodiscard]] int MulDiv(int value, int numerator, int denominator);

// Integer division and remainder toward zero (as C++ already does; named for readers of the
// old formulas). DivInt by 0 raises EConvertError "Division by zero".
[[nodiscard]] std::int64_t DivInt(std::int64_t a, std::int64_t b);
[[nodiscard]] std::int64_t ModInt(std::int64_t a, std::int64_t b);

// ---- number text (always '.', never the process locale) ---------------------------------

// The general form with 15 significant digits: "0", "1.5", "-0.25", "123456789012345",
// "1E15", "1E-5", "1.5E-7", "INF", "-INF", "NAN". Fixed notation is used while the decimal
// exponent lies between -5 and 15.
[[nodiscard]] QString FloatToStr(double value);

// Fixed notation with exactly `decimals` digits after '.', e.g. FloatToText(2.5, 2) "2.50".
[[nodiscard]] QString FloatToText(double value, int decimals);

// Reads "  -12.5e3 " style text: optional blanks around, optional sign, digits with an optional
// '.' fraction, optional exponent. A ',' is not a decimal separator. No hex, INF or NAN.
[[nodiscard]] bool TryStrToFloat(QStringView text, double& value);
[[nodiscard]] double StrToFloatDef(QStringView text, double defaultValue);
// As TryStrToFloat; raises EConvertError "'%s' is not a valid floating point value".
[[nodiscard]] double StrToFloat(QStringView text);

// Integer reading as the old runtime did it: leading blanks, optional sign, decimal digits or
// hex digits after '$', 'x', 'X', '0x' or '0X'; nothing may follow. TryStrToInt fails when the
// value does not fit in 32 bits; TryStrToInt64 in 64 bits.
[[nodiscard]] bool TryStrToInt(QStringView text, int& value);
[[nodiscard]] bool TryStrToInt64(QStringView text, std::int64_t& value);
[[nodiscard]] int StrToIntDef(QStringView text, int defaultValue);
// Raises EConvertError "'%s' is not a valid integer value".
[[nodiscard]] int StrToInt(QStringView text);

// Upper-case hex with at least `digits` digits: IntToHex(255, 4) "00FF".
[[nodiscard]] QString IntToHex(std::uint64_t value, int digits);

// The program-wide decimal separator for numbers shown to the user ('.' at start). Stored
// number texts ignore it; CreateDecimalSeparator (UTempActions) changes it for a scope.
[[nodiscard]] QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

// ---- Format ------------------------------------------------------------------------------

// One argument of Format: an integer, a floating point number or a text.
class FormatArg
{
public:
    FormatArg(int v)
        : FValue(std::int64_t(v))
    { }
    FormatArg(unsigned v)
        : FValue(std::int64_t(v))
    { }
    FormatArg(long v)
        : FValue(std::int64_t(v))
    { }
    FormatArg(long long v)
        : FValue(std::int64_t(v))
    { }
    FormatArg(unsigned long v)
        : FValue(std::int64_t(v))
    { }
    FormatArg(unsigned long long v)
        : FValue(std::int64_t(v))
    { }
    FormatArg(double v)
        : FValue(v)
    { }
    FormatArg(const QString& v)
        : FValue(v)
    { }
    FormatArg(QStringView v)
        : FValue(v.toString())
    { }
    FormatArg(const char16_t* v)
        : FValue(QString::fromUtf16(v))
    { }
    FormatArg(const char* utf8)
        : FValue(QString::fromUtf8(utf8))
    { }

    const std::variant<std::int64_t, double, QString>& Value() const { return FValue; }

private:
    std::variant<std::int64_t, double, QString> FValue;
};

// The old runtime's Format, used with translated texts:
//   %[index:][-][width][.precision]type, type one of d u e f g n s x (either case), "%%".
// '*' takes width or precision from the arguments. %f/%n/%m default to 2 decimals, %e/%g to 15
// significant digits; numbers always use '.', %n groups thousands with ','. %d with a
// precision pads with zeros; %s with a precision cuts the text.
// An integer may stand where a floating point number is asked for (not the other way round).
// A type that does not fit its argument, a missing argument or a bad specifier raises
// EConvertError "Format '%s' invalid or incompatible with argument".
[[nodiscard]] QString Format(const QString& format, std::initializer_list<FormatArg> args);

// ---- text --------------------------------------------------------------------------------

// Removes leading and/or trailing characters with code 0..32 (not other Unicode blanks).
[[nodiscard]] QString Trim(QStringView text);
[[nodiscard]] QString TrimLeft(QStringView text);
[[nodiscard]] QString TrimRight(QStringView text);

// 'abc' with every quote doubled: QuotedStr("it's") is "'it''s'".
[[nodiscard]] QString QuotedStr(QStringView text, QChar quote = u'\'');
// Reads a quoted text starting at pos (which must hold the quote), undoubling quotes; pos moves
// past the closing quote (or to the end when it is missing). A text not starting with the
// quote gives "" and leaves pos.
[[nodiscard]] QString ExtractQuotedStr(QStringView text, qsizetype& pos, QChar quote = u'"');

// The string list's DelimitedText. Writing: items are joined with the delimiter; unless
// strict, an item holding a character up to ' ', the quote or the delimiter is quoted (quotes
// doubled); a single empty item gives two quote characters. Reading: the old parser, blanks
// (code 1..32) around items skipped unless strict; quoted items are unquoted.
// The sheet and settings formats use the delimiter chr(8) and the quote '"'.
[[nodiscard]] QString GetDelimitedText(const QStringList& items, QChar delimiter = QChar(8),
    QChar quote = u'"', bool strictDelimiter = false);
[[nodiscard]] QStringList SetDelimitedText(
    QStringView text, QChar delimiter = QChar(8), QChar quote = u'"', bool strictDelimiter = false);

// Case-insensitive comparison of ASCII letters only, as the old SameText/CompareText.
[[nodiscard]] int CompareText(QStringView a, QStringView b);
[[nodiscard]] bool SameText(QStringView a, QStringView b);

// ---- Windows-1252 ------------------------------------------------------------------------

// Each character to its Windows-1252 byte; characters it cannot hold become '?'. The five
// unassigned bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D map to and from U+0081 etc.
[[nodiscard]] QByteArray ToWindows1252(QStringView text);
[[nodiscard]] QString FromWindows1252(QByteArrayView bytes);

// ---- dates -------------------------------------------------------------------------------

// Local date and time <-> days since 1899-12-30 (the time as the fraction; for dates before
// 1899-12-30 the fraction still counts forward from midnight: -1.25 is 1899-12-29 06:00).
// Milliseconds are kept to the nearest millisecond. An invalid QDateTime gives 0.
[[nodiscard]] TDateTime DateTimeToDouble(const QDateTime& dateTime);
[[nodiscard]] QDateTime DoubleToDateTime(TDateTime value);
[[nodiscard]] TDateTime DateToDouble(QDate date);
[[nodiscard]] TDateTime Now();
[[nodiscard]] TDateTime Date(); // today at 00:00

} // namespace Delphi
