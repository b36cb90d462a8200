/*
 * Fixes the text form in which a sheet item keeps its look and content: ten code characters, then
 * a free section for text, clock, photo and the like. A second string holds what one character
 * cannot, such as an exact colour. The tests send values through the static writers and readers of
 * TSemioSheetItem, comparing the literal code as well as what is read back. Writers change the
 * given strings in place, so within a test later expectations often build on earlier calls. Short,
 * empty or unknown codes are included to fix the defaults.
 */
#include "source/sheets/USemioSheetItem.h"

#include "source/sheets/UExtraInfoEx.h"
#include "source/foundation/UGuoidFactory.h"

#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

using Item = TSemioSheetItem;

TEST(SemioSheetItem, ExtraInfoIsCompletedByItemKind)
{
    // The default code depends on the item number: 5 starts with "1", which reads as a border,
    // 1000005 starts with "0", which reads as none, and a text item gets no code at all.
    EXPECT_EQ(TSemioSheetItem(5, {}, {}, {}).GetExtraInfo(), u"1000000200");
    EXPECT_EQ(TSemioSheetItem(1000005, {}, {}, {}).GetExtraInfo(), u"0000000200");
    EXPECT_EQ(TSemioSheetItem(SEMIONR_TEXT, {}, {}, {}).GetExtraInfo(), u"");
    const TSemioSheetItem item(7, u"seven"_s, {}, u"ex"_s);
    const auto clone = item.Clone();
    EXPECT_EQ(clone->nr, 7);
    EXPECT_EQ(clone->Name, u"seven");
    EXPECT_EQ(clone->GetExtraInfo(), u"1000000200");
    EXPECT_EQ(clone->ExtraInfoEx(), u"ex");
}

TEST(SemioSheetItem, BorderCodes)
{
    struct TCase
    {
        const char16_t* Text;
        TSemioItemBorder Expected;
    };
    // The first character decides, but only in a code that is long enough: "0000000200" reads as
    // no border, while a lone "0" falls back to the default, a border.
    const TCase cases[] = { { u"", pbBorder }, { u"0", pbBorder }, { u"0000000200", pbNone },
        { u"3000000200", pbBorder }, { u"4000000200", pbWhiteBackgroundBorder },
        { u"2000000200", pbWhiteBackground }, { u"x1", pbBorder } };
    for (const TCase& c : cases)
        EXPECT_EQ(Item::SemioTextGetBorder(QString::fromUtf16(c.Text)), c.Expected)
            << QString::fromUtf16(c.Text).toStdString();

    // Switching the border keeps the white background: 2 becomes 4 and goes back to 2, while a
    // plain 1 becomes 0.
    QString text = u"2000000200"_s;
    Item::SemioTextSetBorder(text, true);
    EXPECT_EQ(text, u"4000000200");
    Item::SemioTextSetBorder(text, false);
    EXPECT_EQ(text, u"2000000200");
    text = u"1000000200"_s;
    Item::SemioTextSetBorder(text, false);
    EXPECT_EQ(text, u"0000000200");
}

TEST(SemioSheetItem, CodeWritersStartFromTheDefaultCode)
{
    QString text;
    QString textEx;
    Item::SemioSetColorize(text, textEx, pcOrange, Color32FromRaw(0xFF123456));
    // The second character holds the colour choice, "k" for orange. The exact colour travels in
    // textEx and is read back beside it.
    EXPECT_EQ(text, u"1k00000200");
    TColor32 color {};
    EXPECT_EQ(Item::SemioGetColorize(text, textEx, color), pcOrange);
    EXPECT_EQ(color, Color32FromRaw(0xFF123456));

    // Too short to be a code, so the writer replaces it with the default before setting the fade
    // in the ninth character; the "2" is lost.
    text = u"12"_s;
    Item::SemioTextSetFade(text, pf3);
    EXPECT_EQ(text, u"1000000230");
    EXPECT_EQ(Item::SemioTextGetFade(text), pf3);
    // Step 3 takes away 30 percent and leaves 70.
    EXPECT_EQ(FadeOpacityPercent(pf3), 70);

    Item::SemioTextSetAlignment(text, taCenter);
    EXPECT_EQ(Item::SemioTextGetAlignment(text), taCenter);
    QString replace;
    // The replacement rules share textEx with the colours, so each writer must leave the entries
    // of the others in place.
    Item::SemioSetBeforeColorize(text, textEx, piRotate180, u"rules"_s);
    EXPECT_EQ(Item::SemioGetBeforeColorize(text, textEx, replace), piRotate180);
    EXPECT_EQ(replace, u"rules");
    Item::SemioTextSetBackground(text, textEx, pcSelectedColor, Color32FromRaw(0xFF010203));
    EXPECT_EQ(Item::SemioTextGetBackground(text), pcSelectedColor);
    EXPECT_EQ(Item::SemioTextGetBackgroundColor32(text, textEx), Color32FromRaw(0xFF010203));
}

TEST(SemioSheetItem, UnknownCodeCharactersReadAsDefaults)
{
    // None of these characters is a known value at the places read below, so each reader has to
    // fall back to its default.
    const QString text = u"9zzz9zzzzz"_s;
    TColor32 c {};
    QString r;
    EXPECT_EQ(Item::SemioGetColorize(text, {}, c), pcNone);
    EXPECT_EQ(Item::SemioGetBeforeColorize(text, {}, r), piNone);
    EXPECT_EQ(Item::SemioTextGetBackground(text), pcNone);
    EXPECT_EQ(Item::SemioTextGetAlignment(text), taLeftJustify);
    EXPECT_EQ(Item::SemioTextGetFade(u"1"_s), pfNone);
}

TEST(SemioSheetItem, BackgroundColours)
{
    TColor32 c {};
    EXPECT_EQ(Item::SemioTextGetBackgroundColor32(u"1000000200"_s, {}), Color32FromRaw(0x00FFFFFF));
    // The flag before the output colour decides whether a missing background still counts: with
    // false the result is false, with true it is white with alpha 0.
    EXPECT_FALSE(Item::Color32Background(u"1000000200"_s, {}, false, c));
    EXPECT_TRUE(Item::Color32Background(u"1000000200"_s, {}, true, c));
    EXPECT_EQ(c, Color32FromRaw(0x00FFFFFF));
    // The background is the fourth character; here "3" gives opaque black.
    EXPECT_TRUE(Item::Color32Background(u"1003000200"_s, {}, false, c));
    EXPECT_EQ(c, Color32FromRaw(0xFF000000)); // good
    EXPECT_EQ(Item::SemioTextGetBackgroundColor32(u"1004000200"_s, {}), Color32FromRaw(0xFFFFFFFF));
    EXPECT_EQ(Item::SemioTextGetBackgroundColor32(u"100d000200"_s, {}), Color32FromRaw(0xFFFFFF00));
}

TEST(SemioSheetItem, OwnBorder)
{
    // These starting values act as the caller's defaults: without an own border the width,
    // rounding and colour stay as they are.
    int width = 2;
    int round = 4;
    TSemioItemBorderStyle style = psSolid;
    TColor32 color = Color32FromRaw(0xFF000000);
    TExtraInfoEx ex;
    ex.SetBorderStyle(psDot);
    Item::SemioGetBorderInfo(u"1000000200"_s, ex.GetAsString(), width, round, style, color);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(round, 4);
    EXPECT_EQ(style, psDot); // taken even without an own border
    EXPECT_EQ(color, Color32FromRaw(0xFF000000));

    QString text;
    QString textEx;
    Item::SemioSetBorderInfo(text, textEx, 99, 32, psDashDot, Color32FromRaw(0xFF7F0000));
    // Reading from the sixth character: "6" is the maroon entry, "3" is rounding 32, and "u" is 30
    // when digits are followed by letters, the clamped form of 99.
    EXPECT_EQ(text, u"1000063u00"); // maroon, rounding 32, width clamped to 30
    Item::SemioGetBorderInfo(text, textEx, width, round, style, color);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(round, 32);
    EXPECT_EQ(style, psDashDot);
    EXPECT_EQ(color, Color32FromRaw(0xFF7F0000));

    Item::SemioSetBorderInfo(text, textEx, 5, 20, psSolid, Color32FromRaw(0xFF010101));
    // This colour has no table entry, so "j" marks it as a chosen colour with its value in textEx.
    // Rounding 20 is not on offer and is stored as "0", which reads back as 0.
    EXPECT_EQ(text, u"10000j0500");
    Item::SemioGetBorderInfo(text, textEx, width, round, style, color);
    EXPECT_EQ(round, 0);
    EXPECT_EQ(color, Color32FromRaw(0xFF010101));
}

TEST(SemioSheetItem, ColourTableLookups)
{
    // Black and white give the code for a freely chosen colour, while maroon and silver find their
    // own entries.
    EXPECT_EQ(Item::Color32ToColorizeColor(Color32FromRaw(0xFFFFFFFF)), pcSelectedColor);
    EXPECT_EQ(Item::Color32ToColorizeColor(Color32FromRaw(0xFF000000)), pcSelectedColor);
    EXPECT_EQ(Item::Color32ToColorizeColor(Color32FromRaw(0xFF7F0000)), pcMaroon);
    EXPECT_EQ(Item::Color32ToColorizeColor(Color32FromRaw(0xFFC0C0C0)), pcSilver);
    EXPECT_EQ(Item::ColorizeColorToColor32(pcPink), Color32FromRaw(0xFFFFC0CB));
    // The character is the position in the list of roundings: 128 is the last of ten and gives
    // "9", and an unlisted 20 gives "0".
    EXPECT_EQ(Item::BorderRoundString(20), u'0');
    EXPECT_EQ(Item::BorderRoundString(128), u'9');
}

TEST(SemioSheetItem, TextClockTimerAndEmojiSections)
{
    QString text = u"1000000200old text"_s;
    // The new text replaces the whole section after the ten code characters, however long the old
    // one was.
    Item::SemioTextSetText(text, u"abc"_s);
    EXPECT_EQ(text, u"1000000200abc");
    text = u"123"_s;
    Item::SemioTextSetText(text, u"שלום\r\n你好"_s);
    EXPECT_EQ(Item::SemioTextGetText(text), u"שלום\r\n你好");

    // 15 is the default, both for a missing section and for one that is no number.
    EXPECT_EQ(Item::SemioTextGetTimer(u"1000000200"_s), 15);
    EXPECT_EQ(Item::SemioTextGetTimer(u"10000002007"_s), 7);
    EXPECT_EQ(Item::SemioTextGetTimer(u"1000000200seven"_s), 15);

    QString clock;
    // The time is a fraction of a day: 13:45:10 is 49510 seconds of 86400, about 0.573.
    Item::SemioTextSetClock(clock, (13 * 3600 + 45 * 60 + 10) / 86400.0);
    EXPECT_EQ(clock, u"100000020013:45:10");
    EXPECT_NEAR(Item::SemioTextGetClock(clock), (13 * 3600 + 45 * 60 + 10) / 86400.0, 1e-9);
    // Unreadable text has no fixed result to compare with, so only the range is checked.
    const double now = Item::SemioTextGetClock(u"1000000200bogus"_s);
    EXPECT_GE(now, 0.0);
    EXPECT_LT(now, 1.0); // the time of day only

    QString emoji;
    Item::SemioTextSetEmoji(emoji, u":smile:"_s);
    EXPECT_EQ(Item::SemioTextGetEmoji(emoji), u":smile:");
}

TEST(SemioSheetItem, PhotoSection)
{
    const TGuoidString id = TGuoidFactory::NewGuoidString();
    QString text;
    Item::SemioTextSetPhoto(
        text, u"/photos/ראש.jpg"_s, TRect { 1, 2, 30, 40 }, id, u"ABCDEF01"_s, false);
    TRect r;
    TGuoidString gotId;
    QString hash;
    // Starts as true, so the false expected below must have been written by the reader.
    bool keep = true;
    EXPECT_EQ(Item::SemioTextGetPhoto(text, r, gotId, hash, keep), u"/photos/ראש.jpg");
    EXPECT_EQ(r, (TRect { 1, 2, 30, 40 }));
    EXPECT_EQ(gotId, id);
    EXPECT_EQ(hash, u"ABCDEF01");
    EXPECT_FALSE(keep);

    // The fields are separated by the character \x08. Four numbers without a file name give no
    // photo. The literals are split because a digit right after \x08 would be read as part of the
    // escape.
    EXPECT_TRUE(Item::SemioTextGetPhoto(u"10000002001\x08"
                                        u"2\x08"
                                        u"3\x08"
                                        u"4"_s,
        r, gotId, hash, keep)
                    .isEmpty());
    EXPECT_EQ(Item::SemioTextGetPhoto(u"10000002005\x08"
                                      u"2\x08"
                                      u"5\x08"
                                      u"4\x08"
                                      u"f.png"_s,
                  r, gotId, hash, keep),
        u"f.png");
    // The first and third numbers are both 5, a rectangle without width, so it is dropped and Left
    // is 0. The missing id and keep fields take their defaults.
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(gotId, EmptyGuoid);
    EXPECT_TRUE(keep);
    // One coordinate that is no number makes the whole section unreadable, even though a file name
    // follows.
    EXPECT_TRUE(Item::SemioTextGetPhoto(u"1000000200x\x08"
                                        u"2\x08"
                                        u"5\x08"
                                        u"4\x08"
                                        u"f.png"_s,
        r, gotId, hash, keep)
                    .isEmpty());
}

TEST(SemioSheetItem, QRAndCorvaleSectionsKeepEveryScript)
{
    QString text;
    Item::SemioTextSetQRCodeSemioInfo(
        text, u"https://例子.测试/שלום"_s, Color32FromRaw(0xFF0000FF));
    TColor32 color {};
    EXPECT_EQ(Item::SemioTextGetQRCodeSemioInfo(text, color), u"https://例子.测试/שלום");
    EXPECT_EQ(color, Color32FromRaw(0xFF0000FF));
    EXPECT_TRUE(Item::SemioTextGetQRCodeSemioInfo(u"1000000200"_s, color).isEmpty());
    // Without a section the reader still sets the colour, to opaque black, so the blue from the
    // call before does not linger.
    EXPECT_EQ(color, Color32FromRaw(0xFF000000));

    QString corvale;
    Item::SemioTextSetCorvaleSemioInfo(corvale, u"Faces"_s, u"eyes:2;mouth:3"_s);
    QString info;
    EXPECT_EQ(Item::SemioTextGetCorvaleSemioInfo(corvale, info), u"Faces");
    EXPECT_EQ(info, u"eyes:2;mouth:3");
}

TEST(SemioSheetItem, ChoiceListsCarryTheStoredValues)
{
    // Each choice pairs a caption with the number behind it, so these checks tie positions in the
    // lists to the values.
    EXPECT_EQ(GoodWrongChoices().size(), 3);
    EXPECT_EQ(GoodWrongChoices()[2].second, int(pcWrong));
    const TItemChoices rounds = BorderRoundChoices();
    // Must hold before position 9 is read.
    ASSERT_EQ(rounds.size(), 10);
    EXPECT_EQ(rounds[9], std::make_pair(u"128"_s, 128));
    EXPECT_EQ(BorderStyleChoices()[4].second, int(psDashDotDot));
    EXPECT_EQ(TextAlignmentChoices()[1].second, int(taCenter));
}

} // namespace
