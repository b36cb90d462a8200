#include "source/foundation/UDelphi.h"

#include "platform/base/UException.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cmath>
#include <limits>

using namespace Delphi;

TEST(DelphiRound, TiesGoToTheEvenNeighbour)
{
    const struct
    {
        double value;
        std::int64_t expected;
    } cases[] = {
        { 0.5, 0 },
        { 1.5, 2 },
        { 2.5, 2 },
        { 3.5, 4 },
        { -0.5, 0 },
        { -1.5, -2 },
        { -2.5, -2 },
        { 2.4999, 2 },
        { 2.5001, 3 },
        { -2.6, -3 },
        { 0.0, 0 },
        { 1e15 + 0.5, 1000000000000000 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.value), c.expected) << c.value;
    EXPECT_EQ(Round(std::nan("")), 0);
    EXPECT_EQ(Round(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Round(-1e300), std::numeric_limits<std::int64_t>::min());
}

TEST(DelphiTrunc, GoesTowardZero)
{
    EXPECT_EQ(Trunc(2.9), 2);
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_EQ(Trunc(-0.1), 0);
    EXPECT_EQ(DivInt(-7, 2), -3);
    EXPECT_EQ(ModInt(-7, 2), -1);
    EXPECT_EQ(DivInt(std::numeric_limits<std::int64_t>::min(), -1),
        std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW((void)DivInt(1, 0), EConvertError);
}

TEST(DelphiMulDiv, RoundsHalfAwayFromZeroAndReportsOverflow)
{
    const struct
    {
        int a, b, c, expected;
    } cases[] = {
        { 10, 3, 4, 8 }, // 7.5 -> 8
        { -10, 3, 4, -8 }, // -7.5 -> -8
        { 10, -3, 4, -8 },
        { 10, 3, -4, -8 },
        { 5, 1, 2, 3 }, // 2.5 -> 3
        { 7, 1, 3, 2 }, // 2.33 -> 2
        { 96, 144, 96, 144 },
        { 2000000000, 2, 2, 2000000000 }, // 64-bit intermediate
        { 1, 1, 0, -1 }, // division by zero
        { 2000000000, 4, 2, -1 }, // result does not fit
        { std::numeric_limits<int>::min(), 1, -1, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(DelphiFloatToStr, FifteenSignificantDigitsWithDotAlways)
{
    const struct
    {
        double value;
        const char* expected;
    } cases[] = {
        { 0.0, "0" },
        { -0.0, "0" },
        { 1.0, "1" },
        { 1.5, "1.5" },
        { -0.25, "-0.25" },
        { 0.1, "0.1" },
        { 1.0 / 3.0, "0.333333333333333" },
        { 2.0 / 3.0, "0.666666666666667" },
        { 0.1 + 0.2, "0.3" },
        { 123456789012345.0, "123456789012345" },
        { 999999999999999.0, "999999999999999" },
        { 1e15, "1E15" },
        { 1234567890123456.0, "1.23456789012346E15" },
        { 0.0001, "0.0001" },
        { 0.00001, "1E-5" },
        { 1.5e-7, "1.5E-7" },
        { -2.5e20, "-2.5E20" },
        { 100.0, "100" },
        { 12.345, "12.345" },
        { std::numeric_limits<double>::infinity(), "INF" },
        { -std::numeric_limits<double>::infinity(), "-INF" },
        { std::nan(""), "NAN" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromLatin1(c.expected)) << c.expected;
}

TEST(DelphiNumbers, IgnoreTheProcessLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    const QLocale savedQt;
    // A locale with ',' as decimal separator, when the system has one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(FloatToStr(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(FloatToText(1234.5, 2), QStringLiteral("1234.50"));
    EXPECT_EQ(Format(QStringLiteral("%.2f"), { 3.14159 }), QStringLiteral("3.14"));
    EXPECT_DOUBLE_EQ(StrToFloatDef(u"2.75", 0), 2.75);
    std::setlocale(LC_NUMERIC, saved.c_str());
    QLocale::setDefault(savedQt);
}

TEST(DelphiFloatToText, FixedDecimalsHalfAwayFromZero)
{
    EXPECT_EQ(FloatToText(2.5, 2), QStringLiteral("2.50"));
    EXPECT_EQ(FloatToText(0.125, 2), QStringLiteral("0.13"));
    EXPECT_EQ(FloatToText(-0.125, 2), QStringLiteral("-0.13"));
    EXPECT_EQ(FloatToText(2.5, 0), QStringLiteral("3"));
    EXPECT_EQ(FloatToText(9.999, 2), QStringLiteral("10.00"));
    EXPECT_EQ(FloatToText(-0.001, 2), QStringLiteral("0.00"));
    EXPECT_EQ(FloatToText(1e20, 1), QStringLiteral("100000000000000000000.0"));
    EXPECT_EQ(FloatToText(0.0, 3), QStringLiteral("0.000"));
}

TEST(DelphiStrToFloat, AcceptsOnlyDotNumbers)
{
    const struct
    {
        const char16_t* text;
        bool ok;
        double value;
    } cases[] = {
        { u"1.5", true, 1.5 },
        { u"  -12.5e3 ", true, -12500 },
        { u"+.5", true, 0.5 },
        { u"5.", true, 5 },
        { u"1E-5", true, 1e-5 },
        { u"0", true, 0 },
        { u"1,5", false, 0 },
        { u"", false, 0 },
        { u".", false, 0 },
        { u"1e", false, 0 },
        { u"0x10", false, 0 },
        { u"INF", false, 0 },
        { u"1.5x", false, 0 },
        { u"1e999", false, 0 },
        { u"1e-999", true, 0 },
    };
    for (const auto& c : cases) {
        double v = -99;
        EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << QString::fromUtf16(c.text).toStdString();
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << QString::fromUtf16(c.text).toStdString();
        }
    }
    EXPECT_DOUBLE_EQ(StrToFloatDef(u"x", 7.5), 7.5);
    EXPECT_THROW((void)StrToFloat(u"abc"), EConvertError);
    // What FloatToStr writes reads back to the same 15 digits.
    for (double v : { 1.0 / 3.0, 123.456, -9.87654321e-12, 6.02214076e23 })
        EXPECT_EQ(FloatToStr(StrToFloat(FloatToStr(v))), FloatToStr(v));
}

TEST(DelphiStrToInt, DecimalAndHexForms)
{
    const struct
    {
        const char16_t* text;
        bool ok;
        int value;
    } cases[] = {
        { u"42", true, 42 },
        { u" 42", true, 42 },
        { u"-17", true, -17 },
        { u"+5", true, 5 },
        { u"$1F", true, 31 },
        { u"0x1f", true, 31 },
        { u"x10", true, 16 },
        { u"-$10", true, -16 },
        { u"$FFFFFFFF", true, -1 },
        { u"2147483647", true, 2147483647 },
        { u"-2147483648", true, -2147483647 - 1 },
        { u"2147483648", false, 0 },
        { u"12x", false, 0 },
        { u"42 ", false, 0 },
        { u"", false, 0 },
        { u"$", false, 0 },
        { u"1.0", false, 0 },
    };
    for (const auto& c : cases) {
        int v = -99;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << QString::fromUtf16(c.text).toStdString();
        if (c.ok) {
            EXPECT_EQ(v, c.value) << QString::fromUtf16(c.text).toStdString();
        }
    }
    EXPECT_EQ(StrToIntDef(u"nope", 5), 5);
    EXPECT_THROW((void)StrToInt(u"nope"), EConvertError);
    std::int64_t big = 0;
    EXPECT_TRUE(TryStrToInt64(u"9223372036854775807", big));
    EXPECT_EQ(big, std::numeric_limits<std::int64_t>::max());
    EXPECT_FALSE(TryStrToInt64(u"9223372036854775808", big));
    EXPECT_EQ(IntToHex(255, 4), QStringLiteral("00FF"));
    EXPECT_EQ(IntToHex(0xABCDEF, 2), QStringLiteral("ABCDEF"));
}

TEST(DelphiFormat, SpecifiersOfTranslatedTexts)
{
    const struct
    {
        const char16_t* format;
        std::initializer_list<FormatArg> args;
        const char16_t* expected;
    } cases[] = {
        { u"Could not open %s", { QStringLiteral("a.txt") }, u"Could not open a.txt" },
        { u"%d of %d", { 3, 10 }, u"3 of 10" },
        { u"%.2f cm", { 2.5 }, u"2.50 cm" },
        { u"%.2f", { 1.005 }, u"1.00" }, // 1.005 is 1.00499999... in binary
        { u"%.2f", { 0.125 }, u"0.13" },
        { u"%f", { 2 }, u"2.00" },
        { u"100%%", {}, u"100%" },
        { u"%5d|%-5d|", { 42, 42 }, u"   42|42   |" },
        { u"%.3d", { 7 }, u"007" },
        { u"%.3d", { -7 }, u"-007" },
        { u"%x", { 255 }, u"FF" },
        { u"%.4x", { 255 }, u"00FF" },
        { u"%x", { -1 }, u"FFFFFFFF" },
        { u"%u", { -1 }, u"4294967295" },
        { u"%1:s %0:s", { QStringLiteral("world"), QStringLiteral("hello") }, u"hello world" },
        { u"%.3s", { QStringLiteral("abcdef") }, u"abc" },
        { u"%*d", { 4, 7 }, u"   7" },
        { u"%n", { 1234567.891 }, u"1,234,567.89" },
        { u"%e", { 1234.5 }, u"1.23450000000000E+003" },
        { u"%.3e", { -0.00012345 }, u"-1.23E-004" },
        { u"%g", { 0.5 }, u"0.5" },
        { u"%s: %d%%", { QStringLiteral("Völlig"), 50 }, u"Völlig: 50%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(QString::fromUtf16(c.format), c.args), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.format).toStdString();
}

TEST(DelphiFormat, MismatchRaisesConversionError)
{
    EXPECT_THROW((void)Format(QStringLiteral("%d"), { 1.5 }), EConvertError);
    EXPECT_THROW((void)Format(QStringLiteral("%s"), { 3 }), EConvertError);
    EXPECT_THROW((void)Format(QStringLiteral("%d %d"), { 3 }), EConvertError);
    EXPECT_THROW((void)Format(QStringLiteral("%q"), { 3 }), EConvertError);
    EXPECT_THROW((void)Format(QStringLiteral("50%"), {}), EConvertError);
    try {
        (void)Format(QStringLiteral("%d"), { QStringLiteral("x") });
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Format '%d' invalid or incompatible with argument"));
    }
}

TEST(DelphiTrim, RemovesControlCharactersAndBlanksOnly)
{
    const QString text = QStringLiteral("\t\r\n \x01 a b \x1f\x20");
    EXPECT_EQ(Trim(text), QStringLiteral("a b"));
    EXPECT_EQ(TrimLeft(text), QStringLiteral("a b \x1f "));
    EXPECT_EQ(TrimRight(QStringLiteral(" x \n")), QStringLiteral(" x"));
    // A no-break space is not a blank here.
    const QString nbsp = QString(QChar(0xA0)) + QStringLiteral("a");
    EXPECT_EQ(Trim(nbsp), nbsp);
    EXPECT_EQ(Trim(QStringLiteral("   ")), QString());
}

TEST(DelphiDelimitedText, QuotesWhatNeedsItAndReadsItBack)
{
    const QChar bs(8);
    const QStringList items { QStringLiteral("plain"), QStringLiteral("with space"),
        QStringLiteral("say \"hi\""), QStringLiteral("tab\there") };
    const QString text = GetDelimitedText(items);
    EXPECT_EQ(text,
        QStringLiteral("plain") + bs + QStringLiteral("\"with space\"") + bs
            + QStringLiteral("\"say \"\"hi\"\"\"") + bs + QStringLiteral("\"tab\there\""));
    EXPECT_EQ(SetDelimitedText(text), items);
    EXPECT_EQ(GetDelimitedText({ QString() }), QStringLiteral("\"\""));
    EXPECT_EQ(SetDelimitedText(u"\"\""), QStringList { QString() });
    // Comma lists as the old string list read them: blanks split unquoted items.
    EXPECT_EQ(SetDelimitedText(u"a, b,\"c d\",", u','),
        (QStringList {
            QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c d"), QString() }));
    EXPECT_EQ(SetDelimitedText(u"a b", u',', u'"', true), QStringList { QStringLiteral("a b") });
    EXPECT_EQ(GetDelimitedText({ QStringLiteral("a b"), QStringLiteral("c") }, u',', u'"', true),
        QStringLiteral("a b,c"));
}

TEST(DelphiText, QuotedStrAndCompareText)
{
    EXPECT_EQ(QuotedStr(u"it's"), QStringLiteral("'it''s'"));
    qsizetype pos = 0;
    EXPECT_EQ(ExtractQuotedStr(u"\"a\"\"b\"rest", pos), QStringLiteral("a\"b"));
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(CompareText(u"abc", u"ABC"), 0);
    EXPECT_LT(CompareText(u"abc", u"abd"), 0);
    EXPECT_GT(CompareText(u"abcd", u"ABC"), 0);
    EXPECT_TRUE(SameText(u"Points", u"POINTS"));
    EXPECT_FALSE(SameText(u"ä", u"Ä")); // ASCII letters only
}

TEST(DelphiWindows1252, MapsTheCodePageAndMarksTheRest)
{
    const QString text = QStringLiteral("A€é‚ŸÿĀ") + QChar(0x0081) + QStringLiteral("😀");
    const QByteArray bytes = ToWindows1252(text);
    EXPECT_EQ(bytes, QByteArray("A\x80\xE9\x82\x9F\xFF?\x81?"));
    EXPECT_EQ(FromWindows1252(QByteArray("A\x80\xE9\x82\x9F\xFF\x81")),
        QStringLiteral("A€é‚Ÿÿ") + QChar(0x0081));
    // Every byte reads back to itself.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(ToWindows1252(FromWindows1252(all)), all);
    // U+0080 is not the euro sign's byte: it has no place in the code page.
    EXPECT_EQ(ToWindows1252(QString(QChar(0x80))), QByteArray("?"));
}

TEST(DelphiDates, DaysSince18991230)
{
    const struct
    {
        QDateTime dateTime;
        double value;
    } cases[] = {
        { QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0 },
        { QDateTime(QDate(1899, 12, 31), QTime(12, 0)), 1.5 },
        { QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0 },
        { QDateTime(QDate(2000, 1, 1), QTime(6, 0)), 36526.25 },
        { QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25 },
        { QDateTime(QDate(1899, 12, 28), QTime(18, 0)), -2.75 },
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(DateTimeToDouble(c.dateTime), c.value) << c.value;
        EXPECT_EQ(DoubleToDateTime(c.value), c.dateTime) << c.value;
    }
    const QDateTime withMs(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
    EXPECT_EQ(DoubleToDateTime(DateTimeToDouble(withMs)), withMs);
    EXPECT_EQ(DateTimeToDouble(QDateTime()), 0.0);
    EXPECT_DOUBLE_EQ(DateToDouble(QDate(2000, 1, 1)), 36526.0);
    EXPECT_EQ(Date(), std::floor(Now()));
}
