/*
 * Checks how the options for inserting into a Word document are stored as text and read back.
 * AsString writes eight fields separated by character 8, and SetAsString reads them in the same
 * order. The tests cover the defaults, odd field values, a text with too few fields and a round
 * trip.
 */
#include "source/sheets/output/UUtilsWordAutomation.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString Fields(const QStringList& fields)
{
    // Character 8 is the backspace, written \b in string literals.
    return fields.join(QChar(8));
}

} // namespace

TEST(WordInsertInfoTest, DefaultOptionsText)
{
    TWordApplicationInsertInfo info;
    const QStringList fields = info.AsString().split(QChar(8));
    ASSERT_EQ(fields.size(), 8);
    EXPECT_EQ(fields[0], u"Original"_s);
    EXPECT_EQ(fields[1], u"3"_s);
    EXPECT_EQ(fields[2], u"3"_s);
    EXPECT_EQ(fields[3], u"NoFloat"_s);
    EXPECT_EQ(fields[4], u"0"_s);
    EXPECT_EQ(fields[5], FontToString(info.SemioNamesFont));
    EXPECT_EQ(info.SemioNamesFont.Size, 20);
    // The colour is stored as a decimal number: 16777215 is 0xFFFFFF, white.
    EXPECT_EQ(fields[6], u"16777215"_s);
    EXPECT_EQ(fields[7], u"NoFlexSize"_s);
    EXPECT_TRUE(NewInsertInfoText(true).contains(u"Original\b100\b100\b"_s));
}

TEST(WordInsertInfoTest, ReadingFollowsTheStoredWordsExactly)
{
    const QString font = FontToString(TFontData());
    struct TCase
    {
        QStringList Fields;
        TWordSizeType Size;
        double Width;
        bool Float;
        TPrintSemioNames Names;
        bool Flex;
    };
    // Size words match in any case but must be complete, so "Pixel" falls back to the original
    // size. "Float" and "FlexSize" must match exactly. A width of "2,5" is no number and leaves
    // the default 3; a names value of "x" or 99 gives pnNone.
    const TCase cases[] = {
        { { u"pixels"_s, u"2.5"_s, u"4"_s, u"Float"_s, u"5"_s, font, u"255"_s, u"FlexSize"_s },
            wstPixels, 2.5, true, pnInBorderTop, true },
        { { u"Pixel"_s, u"2,5"_s, u"4"_s, u"float"_s, u"x"_s, font, u"255"_s, u"flexsize"_s },
            wstOriginal, 3.0, false, pnNone, false },
        { { u"INCHES"_s, u"1"_s, u"1"_s, u"NoFloat"_s, u"99"_s, font, u"?"_s, u"NoFlexSize"_s },
            wstInches, 1.0, false, pnNone, false },
    };
    for (const TCase& c : cases) {
        TWordApplicationInsertInfo info;
        info.SetAsString(Fields(c.Fields));
        EXPECT_EQ(info.SizeType, c.Size) << c.Fields[0].toStdString();
        EXPECT_DOUBLE_EQ(info.Width, c.Width);
        EXPECT_EQ(info.FloatAboveText, c.Float);
        EXPECT_EQ(info.PrintSemioNames, c.Names);
        EXPECT_EQ(info.UseFlexSize, c.Flex);
    }
}

TEST(WordInsertInfoTest, SevenFieldsChangeNothingAndTextRoundTrips)
{
    TWordApplicationInsertInfo info;
    // One field short: the whole text is ignored, even its valid first fields.
    info.SetAsString(Fields({ u"Pixels"_s, u"9"_s, u"9"_s, u"Float"_s, u"1"_s, u"a"_s, u"1"_s }));
    EXPECT_EQ(info.SizeType, wstOriginal);
    EXPECT_FALSE(info.FloatAboveText);

    info.SizeType = wstCentimeters;
    info.Width = 4.25;
    info.PrintSemioNames = pnBelowSymbol;
    info.SemioNamesBackColor = TColor { 0x123456 };
    TWordApplicationInsertInfo copy;
    copy.SetAsString(info.AsString());
    // Comparing the texts covers all eight fields at once, including those left at their defaults.
    EXPECT_EQ(copy.AsString(), info.AsString());
    EXPECT_EQ(StrToWordSizeType(u"centimeters"_s), wstCentimeters);
    EXPECT_EQ(PrintSemioNamesTexts().size(), 7);
}
