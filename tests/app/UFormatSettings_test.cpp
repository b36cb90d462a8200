#include "source/app/UFormatSettings.h"

#include "source/foundation/UDelphi.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTime>

// The user's locale writes ',' for decimals; after the start-up fixed the formats every number
// the program writes through the locale or its own helpers uses '.'.
TEST(FormatSettingsTest, NumbersAreWrittenWithAPointUnderAGermanLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(QLocale().toString(1.5), QStringLiteral("1,5"));

    FixFormatSettings();

    EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(QLocale().toString(1234567.25, 'f', 2), QStringLiteral("1234567.25"));
    bool ok = false;
    EXPECT_DOUBLE_EQ(QLocale().toDouble(QStringLiteral("2.75"), &ok), 2.75);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Delphi::FloatToStr(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(Delphi::Format(QStringLiteral("%.2f"), { 3.14159 }), QStringLiteral("3.14"));
    EXPECT_EQ(FormatShortTime(QTime(9, 5, 59)), QStringLiteral("09:05"));
    EXPECT_EQ(FormatSettings().DecimalSeparator, QChar(u'.'));
    EXPECT_EQ(FormatSettings().ThousandSeparator, QChar(u','));
    EXPECT_EQ(FormatSettings().TimeSeparator, QChar(u':'));

    QLocale::setDefault(before);
}
