/*
 * Converts numbers, texts and dates to and from stored forms that do not depend on the locale.
 * Number output shares one path: ToDecimal18 expands a double to decimal digits, RoundDigits cuts
 * them to length, and FixedText, GeneralText or ExponentText lays them out for FloatToStr,
 * FloatToText and Format. Number input goes through the Try functions, which report failure by
 * their result; the Def variants replace a failure with a default, and StrToFloat and StrToInt
 * raise EConvertError. The only shared state is the decimal separator, which none of the
 * conversions read.
 */
#include "source/foundation/UDelphi.h"

#include "platform/base/UCodePage1252.h"

#include "platform/base/UException.h"

#include <QDate>
#include <QTime>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Delphi {

namespace {

// The largest std::int64_t, one less than this, has no exact double, so the bound is the first
// value that no longer fits.
constexpr double Int64Limit = 9223372036854775808.0; // 2^63

// Casting a NaN or out-of-range double to an integer is undefined in C++, so these cases are
// settled before the cast. -2^63 fits exactly, which is why the lower test is strict while the
// upper one includes its bound.
std::int64_t ClampToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= Int64Limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -Int64Limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// Decimal digits of a finite, non-zero value: `count` significant digits rounded half away
// from zero from an 18-digit expansion (as the old runtime did from its 80-bit value), and the
// exponent such that value = 0.d1d2d3... * 10^exponent.
struct TDecimal
{
    bool Negative = false;
    std::string Digits; // no leading zeros; may be shorter than requested after rounding
    // 1234.5 has Exponent 4 and 0.05 has -1. From 1 upwards it equals the number of integer
    // digits.
    int Exponent = 0;
};

TDecimal ToDecimal18(double value)
{
    TDecimal d;
    // The digits of printf's "%.17e", written without going through the C library's formatting.
    char buf[64];
    // to_chars writes no terminator, so one byte is held back for it; the loop below and atoi both
    // stop there.
    const std::to_chars_result written
        = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, 17);
    *written.ptr = '\0';
    const char* p = buf;
    if (*p == '-') {
        d.Negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.Digits.push_back(*p);
    int e = 0;
    if (*p == 'e')
        e = std::atoi(p + 1);
    // Scientific form has one digit before the point and TDecimal has none, so the exponent grows
    // by one: 1234.5 comes as e+03 and gives 4.
    d.Exponent = e + 1;
    return d;
}

// Keeps the digits before position `keep` (counted from the first digit; may be <= 0), rounding
// half away from zero. Trailing zeros are removed; an all-zero result gives empty Digits.
void RoundDigits(TDecimal& d, int keep)
{
    // The value is below a tenth of the last kept place, so it becomes zero: 0.004 to 1 decimal
    // has Exponent -2 and keep -1. A keep of 0 must go on, because the first digit can still round
    // up, as in 0.5 to 1.
    if (keep < 0) {
        d.Digits.clear();
        return;
    }
    if (static_cast<std::size_t>(keep) < d.Digits.size()) {
        // The first dropped digit alone decides, and it must be read before resize removes it. The
        // sign is held apart, so rounding up the digits means rounding away from zero.
        const bool up = d.Digits[keep] >= '5';
        d.Digits.resize(keep);
        if (up) {
            // The carry runs left through the nines: 9.99 kept to 2 digits goes from 99 to 00,
            // then to 100 with Exponent raised from 1 to 2, which is 10.
            int i = keep - 1;
            while (i >= 0 && d.Digits[i] == '9') {
                d.Digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                ++d.Digits[i];
            } else {
                d.Digits.insert(d.Digits.begin(), '1');
                ++d.Exponent;
            }
        }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
}

// Fixed notation with `decimals` digits after the point, from the 18-digit expansion rounded
// half away from zero. The sign is kept only for a non-zero result.
std::string FixedText(double value, int decimals, bool thousands)
{
    std::string intPart;
    // Callers bring decimals into 0..18 first; a negative count would turn into a huge string size
    // here.
    std::string fracPart(static_cast<std::size_t>(decimals), '0');
    bool negative = false;
    if (value != 0) {
        TDecimal d = ToDecimal18(value);
        // Exponent plus decimals is the position of the cut: 2.675 to 2 decimals keeps 3 digits.
        // Its expansion starts 2.67499, so it gives 2.67, while 0.125 is exact in binary and gives
        // 0.13.
        RoundDigits(d, d.Exponent + decimals);
        // Decided after rounding, so -0.001 to 2 decimals prints 0.00 without a sign.
        negative = d.Negative && !d.Digits.empty();
        for (int i = 0; i < d.Exponent; ++i)
            intPart.push_back(i < int(d.Digits.size()) ? d.Digits[i] : '0');
        for (int i = 0; i < decimals; ++i) {
            // idx is negative for zeros between the point and the first digit: with 0.05 the first
            // decimal stays 0 and the second takes Digits[0].
            const int idx = d.Exponent + i;
            if (idx >= 0 && idx < int(d.Digits.size()))
                fracPart[i] = d.Digits[idx];
        }
    }
    if (intPart.empty())
        intPart.push_back('0');
    if (thousands) {
        std::string grouped;
        const int n = int(intPart.size());
        for (int i = 0; i < n; ++i) {
            // n - i is the number of digits still to come, so 1234567 gets its commas before the 2
            // and before the 5.
            if (i > 0 && (n - i) % 3 == 0)
                grouped.push_back(',');
            grouped.push_back(intPart[i]);
        }
        intPart = grouped;
    }
    std::string result = negative ? "-" : "";
    result += intPart;
    if (decimals > 0) {
        result.push_back('.');
        result += fracPart;
    }
    return result;
}

// General format: `precision` significant digits, fixed while -3 <= exponent <= precision.
std::string GeneralText(double value, int precision)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (value == 0)
        return "0";
    TDecimal d = ToDecimal18(value);
    RoundDigits(d, precision);
    if (d.Digits.empty())
        return "0";
    std::string result = d.Negative ? "-" : "";
    // Tested after rounding, which can raise Exponent: 999999999999999.9 at 15 digits becomes 1
    // with Exponent 16 and prints as 1E15. 0.0001 has Exponent -3 and stays in fixed notation.
    if (d.Exponent > precision || d.Exponent < -3) {
        result.push_back(d.Digits[0]);
        if (d.Digits.size() > 1) {
            result.push_back('.');
            result.append(d.Digits, 1);
        }
        result.push_back('E');
        result += std::to_string(d.Exponent - 1);
    } else if (d.Exponent <= 0) {
        result += "0.";
        result.append(static_cast<std::size_t>(-d.Exponent), '0');
        result += d.Digits;
    } else {
        // RoundDigits removed the trailing zeros, so the integer part is filled up again: 1500 is
        // held as 15 with Exponent 4.
        for (int i = 0; i < d.Exponent; ++i)
            result.push_back(i < int(d.Digits.size()) ? d.Digits[i] : '0');
        if (int(d.Digits.size()) > d.Exponent) {
            result.push_back('.');
            result.append(d.Digits, d.Exponent);
        }
    }
    return result;
}

// Scientific format of %e: d.ddd (precision digits in all) E sign and at least 3 digits.
std::string ExponentText(double value, int precision)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (precision < 1)
        precision = 1;
    // ToDecimal18 supplies no more digits than this.
    if (precision > 18)
        precision = 18;
    // Starts as zeros so that trimmed places, and the value 0, still print at full length: at 4
    // digits 1234.5 gives 1.235E+003 and 0 gives 0.000E+000.
    std::string digits(static_cast<std::size_t>(precision), '0');
    int exponent = 0;
    bool negative = false;
    if (value != 0) {
        TDecimal d = ToDecimal18(value);
        RoundDigits(d, precision);
        negative = d.Negative;
        exponent = d.Exponent - 1;
        for (std::size_t i = 0; i < d.Digits.size() && i < digits.size(); ++i)
            digits[i] = d.Digits[i];
    }
    std::string result = negative ? "-" : "";
    result.push_back(digits[0]);
    if (precision > 1) {
        result.push_back('.');
        result.append(digits, 1);
    }
    result.push_back('E');
    result.push_back(exponent < 0 ? '-' : '+');
    std::string e = std::to_string(std::abs(exponent));
    while (e.size() < 3)
        e.insert(e.begin(), '0');
    result += e;
    return result;
}

QChar GDecimalSeparator = u'.';

// Tabs, line breaks and #0 count as blank; a no-break space does not.
bool IsBlank(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

// Working from the floor keeps diff non-negative for negative values too, and a tie moves up just
// when the floor is odd: -2.5 has floor -3 and goes to -2, 2.5 has floor 2 and stays. An infinity
// makes diff NaN, fails both tests and is clamped.
std::int64_t Round(double value)
{
    if (std::isnan(value))
        return 0;
    double f = std::floor(value);
    const double diff = value - f;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0))
        f += 1;
    return ClampToInt64(f);
}

std::int64_t Trunc(double value)
{
    return ClampToInt64(std::trunc(value));
}

int MulDiv(int value, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    // Two 32-bit factors give at most 2^62 in size, so neither the product nor the doubled
    // remainder below can overflow.
    const std::int64_t product = std::int64_t(value) * numerator;
    std::int64_t q = product / denominator;
    const std::int64_t r = product % denominator;
    // Moves away from zero once twice the remainder reaches the denominator: 5 * 1 / 2 has q 2 and
    // r 1 and becomes 3. The direction comes from the operands' signs because q can be 0, as in -1
    // * 1 / 2, which gives -1.
    if (2 * (r < 0 ? -r : r) >= (denominator < 0 ? -std::int64_t(denominator) : denominator))
        q += ((product < 0) != (denominator < 0)) ? -1 : 1;
    if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min())
        return -1;
    return int(q);
}

std::int64_t DivInt(std::int64_t a, std::int64_t b)
{
    if (b == 0)
        throw EConvertError(QStringLiteral("Division by zero"));
    // The lowest 64-bit value divided by -1 does not fit and would overflow, so it is returned
    // unchanged.
    if (b == -1)
        return a == std::numeric_limits<std::int64_t>::min() ? a : -a;
    return a / b;
}

std::int64_t ModInt(std::int64_t a, std::int64_t b)
{
    if (b == 0)
        throw EConvertError(QStringLiteral("Division by zero"));
    // The remainder is 0 for any a, but computing it for the lowest value would overflow as in
    // DivInt.
    if (b == -1)
        return 0;
    return a % b;
}

QString FloatToStr(double value)
{
    // 15 digits hide the binary tail of a double: 0.1 + 0.2 prints 0.3. Doubles that differ only
    // further right print alike, so the text need not read back to the identical value.
    return QString::fromLatin1(GeneralText(value, 15));
}

// FixedText needs a finite value, so NaN and the infinities are answered first. A decimals count
// outside 0..18 is clamped, not refused.
QString FloatToText(double value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (decimals < 0)
        decimals = 0;
    if (decimals > 18)
        decimals = 18;
    return QString::fromLatin1(FixedText(value, decimals, false));
}

// Checks the grammar itself and copies accepted characters to a buffer, so from_chars never sees
// forms it would take on its own, such as inf or nan. value is written only on success.
bool TryStrToFloat(QStringView text, double& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    qsizetype end = n;
    while (end > i && IsBlank(text[end - 1]))
        --end;
    std::string buf;
    // A leading '+' is skipped without being copied, since from_chars does not accept one there.
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            buf.push_back('-');
        ++i;
    }
    int digits = 0;
    auto isDigit = [&](qsizetype k) { return k < end && text[k] >= u'0' && text[k] <= u'9'; };
    while (isDigit(i)) {
        buf.push_back(char(text[i].unicode()));
        ++i;
        ++digits;
    }
    if (i < end && text[i] == u'.') {
        buf.push_back('.');
        ++i;
        while (isDigit(i)) {
            buf.push_back(char(text[i].unicode()));
            ++i;
            ++digits;
        }
    }
    // Digits on both sides of the point are counted, so "5." and ".5" pass while "." or a lone
    // sign fails.
    if (digits == 0)
        return false;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        buf.push_back('e');
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-')) {
            buf.push_back(char(text[i].unicode()));
            ++i;
        }
        if (!isDigit(i))
            return false;
        while (isDigit(i)) {
            buf.push_back(char(text[i].unicode()));
            ++i;
        }
    }
    // Any leftover fails the whole text, for example the comma in "1,5" or a blank between digits.
    if (i != end)
        return false;
    double result = 0;
    const auto [ptr, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), result);
    if (ptr != buf.data() + buf.size())
        return false;
    // from_chars reports too large and too small with the same error, so the exponent's sign tells
    // them apart: "1e-400" reads as 0 and "1e400" fails.
    if (ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is not a number the old runtime accepted.
        const auto ePos = buf.find('e');
        if (ePos == std::string::npos || buf.compare(ePos + 1, 1, "-") != 0)
            return false;
        result = buf[0] == '-' ? -0.0 : 0.0;
    } else if (ec != std::errc()) {
        return false;
    }
    value = result;
    return true;
}

double StrToFloatDef(QStringView text, double defaultValue)
{
    double v = 0;
    return TryStrToFloat(text, v) ? v : defaultValue;
}

double StrToFloat(QStringView text)
{
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError(
            QStringLiteral("'%1' is not a valid floating point value").arg(text.toString()));
    return v;
}

// Skips leading spaces only, not the wider range of TryStrToFloat, and a trailing blank makes the
// text invalid. value is left alone on failure.
bool TryStrToInt64(QStringView text, std::int64_t& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Catches an empty text as well as a sign or hex prefix with no digits after it.
    if (i >= n)
        return false;
    std::uint64_t acc = 0;
    // A decimal magnitude may reach 2^63 because the lowest value needs it; hex may fill all 64
    // bits.
    const std::uint64_t limit
        = base == 16 ? std::numeric_limits<std::uint64_t>::max() : std::uint64_t(1) << 63;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        // Tested before multiplying, so acc cannot wrap: the digit is taken just when acc * base +
        // digit stays within limit.
        if (acc > (limit - std::uint64_t(digit)) / std::uint64_t(base))
            return false;
        acc = acc * std::uint64_t(base) + std::uint64_t(digit);
    }
    if (base == 10) {
        // A magnitude of exactly 2^63 is valid only behind a minus sign.
        if (!negative && acc > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return false;
        value = negative ? std::int64_t(0 - acc) : std::int64_t(acc);
    } else {
        // Hex digits give the bit pattern, as the old runtime read them.
        value = std::int64_t(acc);
        // A minus sign negates the pattern, so "-$1" is -1.
        if (negative)
            value = std::int64_t(0 - acc);
    }
    return true;
}

bool TryStrToInt(QStringView text, int& value)
{
    std::int64_t v = 0;
    if (!TryStrToInt64(text, v))
        return false;
    // Hex texts up to 8 digits give the 32-bit pattern ("$FFFFFFFF" is -1).
    if (v > std::numeric_limits<int>::max() && v <= 0xFFFFFFFFLL) {
        // The text has already parsed, so one of these characters can only be the hex prefix. A
        // decimal "4294967295" has none and fails.
        bool hex = false;
        for (QChar c : text)
            if (c == u'$' || c == u'x' || c == u'X')
                hex = true;
        if (!hex)
            return false;
        // Narrowing to 32 bits brings the sign back: "$80000000" becomes -2147483648.
        v = std::int64_t(std::int32_t(std::uint32_t(v)));
    }
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return false;
    value = int(v);
    return true;
}

int StrToIntDef(QStringView text, int defaultValue)
{
    int v = 0;
    return TryStrToInt(text, v) ? v : defaultValue;
}

int StrToInt(QStringView text)
{
    int v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError(
            QStringLiteral("'%1' is not a valid integer value").arg(text.toString()));
    return v;
}

QString IntToHex(std::uint64_t value, int digits)
{
    QString s = QString::number(value, 16).toUpper();
    // Only pads; a value with more digits than asked for is not cut.
    if (s.size() < digits)
        s.prepend(QString(digits - s.size(), u'0'));
    return s;
}

QChar DecimalSeparator()
{
    return GDecimalSeparator;
}

// Holds for every later DecimalSeparator call, so a caller that wants it for a while must put the
// former value back.
void SetDecimalSeparator(QChar separator)
{
    GDecimalSeparator = separator;
}

// ---- Format ------------------------------------------------------------------------------

QString Format(const QString& format, std::initializer_list<FormatArg> args)
{
    // Builds the exception and leaves the throw to the caller, so each failing path visibly ends
    // where it is found.
    const auto fail = [&]() -> EConvertError {
        return EConvertError(
            QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
    };
    const FormatArg* argv = args.begin();
    const int argc = int(args.size());
    int next = 0;
    // Values and '*' numbers draw on the same counter in format order: "%*.*f" takes the width,
    // the precision and then the value.
    auto takeArg = [&]() -> const FormatArg& {
        if (next >= argc)
            throw fail();
        return argv[next++];
    };
    auto takeInt = [&]() -> int {
        const auto& v = takeArg().Value();
        if (!std::holds_alternative<std::int64_t>(v))
            throw fail();
        return int(std::get<std::int64_t>(v));
    };

    QString out;
    out.reserve(format.size() + 16);
    const qsizetype n = format.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = format[i];
        if (c != u'%') {
            out.append(c);
            ++i;
            continue;
        }
        ++i;
        if (i >= n)
            throw fail();
        if (format[i] == u'%') {
            out.append(u'%');
            ++i;
            continue;
        }
        // [index:] [-] [width] [.precision] type
        auto readNumber = [&](int& number) -> bool {
            // The result tells whether a number was present, with '*' counting as one. number is 0
            // when there was none.
            if (i < n && format[i] == u'*') {
                number = takeInt();
                ++i;
                return true;
            }
            bool any = false;
            number = 0;
            while (i < n && format[i] >= u'0' && format[i] <= u'9') {
                number = number * 10 + (format[i].unicode() - u'0');
                // Checked after each digit, which keeps the multiplication above within int.
                if (number > 100000)
                    throw fail();
                ++i;
                any = true;
            }
            return any;
        };
        int first = 0;
        // The first number can be an index or a width, and only a following ':' tells which:
        // "%1:5d" has index 1 and width 5, "%5d" just a width.
        bool hasFirst = readNumber(first);
        if (hasFirst && i < n && format[i] == u':') {
            if (first < 0)
                throw fail();
            // The index counts from 0 and moves the counter for later specifiers too: "%1:s %s"
            // takes arguments 1 and 2. One past the end is caught by takeArg.
            next = first;
            ++i;
            hasFirst = false;
        }
        bool leftAlign = false;
        int width = 0;
        if (hasFirst) {
            width = first;
        } else {
            if (i < n && format[i] == u'-') {
                leftAlign = true;
                ++i;
            }
            readNumber(width);
        }
        // Only '*' can bring a negative width, which asks for left alignment.
        if (width < 0) {
            leftAlign = true;
            width = -width;
        }
        int precision = -1;
        if (i < n && format[i] == u'.') {
            ++i;
            // A point without a number means 0, so "%.f" prints no decimals; -1 stands for no
            // precision given.
            if (!readNumber(precision))
                precision = 0;
        }
        if (i >= n)
            throw fail();
        const char16_t type = format[i].toLower().unicode();
        ++i;
        const auto& value = takeArg().Value();
        QString piece;
        auto asDouble = [&]() -> double {
            if (std::holds_alternative<double>(value))
                return std::get<double>(value);
            // A double holds integers exactly only up to 2^53, so larger ones can lose low digits
            // here.
            if (std::holds_alternative<std::int64_t>(value))
                return double(std::get<std::int64_t>(value));
            throw fail();
        };
        switch (type) {
        case u'd':
        case u'u':
        case u'x': {
            if (!std::holds_alternative<std::int64_t>(value))
                throw fail();
            std::int64_t v = std::get<std::int64_t>(value);
            bool negative = false;
            std::uint64_t magnitude;
            if (type == u'd') {
                negative = v < 0;
                // Negating as unsigned gives even the lowest 64-bit value a correct magnitude.
                magnitude = negative ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
            } else if (v < 0 && v >= std::numeric_limits<std::int32_t>::min()) {
                // FormatArg widens integers to 64 bits, so a negative value in the int range is
                // cut back to 32: -1 as %x gives FFFFFFFF. Values below that range print their
                // full 64-bit pattern.
                magnitude = std::uint32_t(std::int32_t(v));
            } else {
                magnitude = std::uint64_t(v);
            }
            QString digits = type == u'x' ? QString::number(magnitude, 16).toUpper()
                                          : QString::number(magnitude);
            // Zeros go in before the sign is added, so "%.5d" of -42 gives -00042.
            if (precision > digits.size())
                digits.prepend(QString(precision - digits.size(), u'0'));
            piece = negative ? u'-' + digits : digits;
            break;
        }
        case u'f':
            piece = QString::fromLatin1(
                FixedText(asDouble(), precision < 0 ? 2 : qMin(precision, 18), false));
            break;
        case u'n':
            piece = QString::fromLatin1(
                FixedText(asDouble(), precision < 0 ? 2 : qMin(precision, 18), true));
            break;
        case u'e':
            piece = QString::fromLatin1(ExponentText(asDouble(), precision < 0 ? 15 : precision));
            break;
        case u'g':
            // A precision outside 1..15 falls back to 15 instead of being clamped to the nearer
            // end.
            piece = QString::fromLatin1(
                GeneralText(asDouble(), precision < 1 || precision > 15 ? 15 : precision));
            break;
        case u's':
            if (!std::holds_alternative<QString>(value))
                throw fail();
            piece = std::get<QString>(value);
            // Precision counts UTF-16 units, not visible characters.
            if (precision >= 0 && precision < piece.size())
                piece.truncate(precision);
            break;
        default:
            throw fail();
        }
        // Width is a minimum; a longer piece is left whole.
        if (piece.size() < width) {
            const QString pad(width - piece.size(), u' ');
            piece = leftAlign ? piece + pad : pad + piece;
        }
        out.append(piece);
    }
    return out;
}

// ---- text --------------------------------------------------------------------------------

QString Trim(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    // Stopping at b leaves length 0 for a text made only of blanks.
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.mid(b, e - b).toString();
}

QString TrimLeft(QStringView text)
{
    qsizetype b = 0;
    while (b < text.size() && IsBlank(text[b]))
        ++b;
    return text.mid(b).toString();
}

QString TrimRight(QStringView text)
{
    qsizetype e = text.size();
    while (e > 0 && IsBlank(text[e - 1]))
        --e;
    return text.left(e).toString();
}

QString QuotedStr(QStringView text, QChar quote)
{
    QString out;
    out.reserve(text.size() + 2);
    out.append(quote);
    for (QChar c : text) {
        out.append(c);
        if (c == quote)
            out.append(c);
    }
    out.append(quote);
    return out;
}

// With "a""b"c and pos 0 the result is a"b and pos becomes 6, the index of c. This lets
// SetDelimitedText carry on right behind the item.
QString ExtractQuotedStr(QStringView text, qsizetype& pos, QChar quote)
{
    if (pos < 0 || pos >= text.size() || text[pos] != quote)
        return QString();
    QString out;
    qsizetype i = pos + 1;
    while (i < text.size()) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                out.append(quote);
                i += 2;
                continue;
            }
            ++i;
            pos = i;
            return out;
        }
        out.append(text[i]);
        ++i;
    }
    // The closing quote is missing: what was read so far is the result.
    pos = i;
    return out;
}

QString GetDelimitedText(
    const QStringList& items, QChar delimiter, QChar quote, bool strictDelimiter)
{
    // An empty text reads back as an empty list, so one empty item needs the quotes to survive a
    // round trip.
    if (items.size() == 1 && items.front().isEmpty())
        return QString(2, quote);
    QString out;
    for (qsizetype k = 0; k < items.size(); ++k) {
        const QString& s = items[k];
        bool needsQuote = false;
        // Strict mode writes items as they are, so callers must keep the delimiter out of them or
        // they read back split.
        if (!strictDelimiter) {
            for (QChar c : s) {
                if (c.unicode() <= 32 || c == quote || c == delimiter) {
                    needsQuote = true;
                    break;
                }
            }
        }
        out += needsQuote ? QuotedStr(s, quote) : s;
        if (k + 1 < items.size())
            out.append(delimiter);
    }
    return out;
}

QStringList SetDelimitedText(QStringView text, QChar delimiter, QChar quote, bool strictDelimiter)
{
    QStringList result;
    const qsizetype n = text.size();
    qsizetype p = 0;
    // The old parser works on a null-terminated string: a #0 ends the text.
    qsizetype end = 0;
    while (end < n && text[end].unicode() != 0)
        ++end;
    // The default delimiter chr(8) lies in the blank range itself, so without strict it is stepped
    // over here and the next pass starts on the following item.
    auto skipBlanks = [&]() {
        if (!strictDelimiter)
            while (p < end && text[p].unicode() <= 32)
                ++p;
    };
    skipBlanks();
    while (p < end) {
        QString s;
        if (text[p] == quote) {
            // The view is cut at end so that a missing closing quote cannot read beyond the #0.
            s = ExtractQuotedStr(text.left(end), p, quote);
        } else {
            const qsizetype p1 = p;
            // Unless strict, a blank ends an unquoted item just as the delimiter does: "a b" with
            // ',' gives two items.
            while (p < end && (strictDelimiter || text[p].unicode() > 32) && text[p] != delimiter)
                ++p;
            s = text.mid(p1, p - p1).toString();
        }
        result.append(s);
        skipBlanks();
        if (p < end && text[p] == delimiter) {
            // A delimiter at the very end stands before one more empty item, which the loop would
            // not reach: "a," with ',' gives "a" and "".
            if (p + 1 >= end)
                result.append(QString());
            do {
                ++p;
            } while (!strictDelimiter && p < end && text[p].unicode() <= 32);
        }
    }
    return result;
}

// Letters are folded to upper case, which matters for order: '_' (95) sorts after "a", which
// compares as 65. When one text is the start of the other, the shorter comes first.
int CompareText(QStringView a, QStringView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = a[i].unicode();
        char16_t cb = b[i].unicode();
        if (ca >= u'a' && ca <= u'z')
            ca = char16_t(ca - 32);
        if (cb >= u'a' && cb <= u'z')
            cb = char16_t(cb - 32);
        if (ca != cb)
            return int(ca) - int(cb);
    }
    return int(a.size() - b.size());
}

bool SameText(QStringView a, QStringView b)
{
    // Folding never changes a length, so unequal sizes settle the answer without a scan.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

// ---- Windows-1252 ------------------------------------------------------------------------

QByteArray ToWindows1252(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // A surrogate pair is one character in two units, so it must give a single '?'; a lone
        // surrogate below also gives one.
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            out.append('?');
            ++i;
            continue;
        }
        if (c.isSurrogate()) {
            out.append('?');
            continue;
        }
        out.append(UnicodeToCp1252(c.unicode()));
    }
    return out;
}

QString FromWindows1252(QByteArrayView bytes)
{
    // Each byte becomes exactly one UTF-16 unit, so the size is known and the loop fills every
    // uninitialized place.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // char may be signed, so without this cast bytes from 0x80 up could turn negative.
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = QChar(Cp1252ToUnicode(b));
    }
    return out;
}

// ---- dates -------------------------------------------------------------------------------

namespace {

constexpr qint64 MsecsPerDay = 86400000;

QDate Epoch()
{
    return QDate(1899, 12, 30);
}

} // namespace

TDateTime DateTimeToDouble(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0;
    // Date and clock time are taken separately, so noon is .5 even on a day shortened or
    // lengthened by a clock change.
    const qint64 days = Epoch().daysTo(dateTime.date());
    const double frac = double(dateTime.time().msecsSinceStartOfDay()) / double(MsecsPerDay);
    // Before the epoch the fraction is subtracted, so its size is still the time since midnight:
    // day -1 at 06:00 gives -1.25. DoubleToDateTime undoes this by taking the absolute fraction.
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

QDateTime DoubleToDateTime(TDateTime value)
{
    // Keeps the conversion of whole to an integer in range; the result is an invalid QDateTime,
    // not an error.
    if (!std::isfinite(value) || std::fabs(value) > 1e8)
        return QDateTime();
    const double whole = std::trunc(value);
    qint64 msecs = qint64(std::llround(std::fabs(value - whole) * double(MsecsPerDay)));
    QDate date = Epoch().addDays(qint64(whole));
    // Rounding can reach a full day, as with 1.9999999999, and QTime has no such time, so the
    // result becomes midnight of the next day. This holds for negative values too, since their
    // time also runs forward.
    if (msecs >= MsecsPerDay) {
        date = date.addDays(1);
        msecs = 0;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

TDateTime DateToDouble(QDate date)
{
    // An invalid date gives the same 0 as 1899-12-30 itself, so the two cannot be told apart
    // afterwards.
    return date.isValid() ? double(Epoch().daysTo(date)) : 0.0;
}

TDateTime Now()
{
    // Reads the local clock, so values can repeat or step back when the clock is changed.
    return DateTimeToDouble(QDateTime::currentDateTime());
}

TDateTime Date()
{
    return DateToDouble(QDate::currentDate());
}

} // namespace Delphi
