// What the item commands do to one item's texts: borders, the same-border check,
// backgrounds by item kind, fading, image operations and title patterns.

#include "source/sheets/editor/USemioSheetItemCommands.h"

#include "source/sheets/UExtraInfoEx.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Applies the editor's item commands to single items and reads the result back from the two
// extra-info texts, where borders, backgrounds, fading and colours are kept. Each Apply function
// changes the item it is given and returns whether anything changed, so a repeated call gives
// false. What a command does depends on the item's tag, which is why this helper lets a test
// choose it. The last test checks the menu tables that supply the values for such commands.
TEasySemioSheetItem Semio(const QString& extraInfo = SemioCodeDefault, int tag = 5)
{
    return { tag, u"name"_s, extraInfo, QString() };
}

TEST(SemioSheetItemCommandsTest, TitlePatternsCountTheChosenItemsAndTheirPositions)
{
    // The chosen items at positions 4 and 7.
    EXPECT_EQ(ChangeTitlePattern(u"Item #j# of #l#"_s, 0, 4), u"Item 1 of 5"_s);
    // The second argument is the zero-based place among the chosen items and the third the
    // zero-based position in the sheet. #j# and #l# count from one, so 1 and 7 become 2 and 8.
    EXPECT_EQ(ChangeTitlePattern(u"Item #j# of #l#"_s, 1, 7), u"Item 2 of 8"_s);
    // #i# and #k# give the same two numbers without adding one, and a placeholder may occur more
    // than once.
    EXPECT_EQ(ChangeTitlePattern(u"#i#/#k# #i#"_s, 2, 9), u"2/9 2"_s);
    // A placeholder that is not known stays in the title as it was typed.
    EXPECT_EQ(ChangeTitlePattern(u"plain #x#"_s, 3, 1), u"plain #x#"_s);
}

TEST(SemioSheetItemCommandsTest, BorderIsWrittenAndReportsChangesOnlyOnce)
{
    TEasySemioSheetItem item = Semio();
    const TItemBorder border { true, 7, 16, psDash, Color32FromRaw(0xFF112233) };
    EXPECT_TRUE(ApplyItemBorder(item, border));
    EXPECT_TRUE(ItemBorderOn(item));
    TItemBorder read;
    TSemioSheetItem::SemioGetBorderInfo(
        item.ExtraInfo, item.ExtraInfoEx, read.Width, read.Round, read.Style, read.Color);
    // SemioGetBorderInfo returns width, rounding, style and colour but not the switch, which
    // ItemBorderOn has already confirmed. It is set by hand so that the whole struct can be
    // compared.
    read.On = true;
    EXPECT_EQ(read, border);
    // The same border again leaves the texts as they are, so no change is reported.
    EXPECT_FALSE(ApplyItemBorder(item, border));
    EXPECT_TRUE(ApplyItemBorderSwitch(item, false));
    EXPECT_FALSE(ItemBorderOn(item));
    EXPECT_FALSE(ApplyItemBorderSwitch(item, false));
}

TEST(SemioSheetItemCommandsTest, SameBorderComparesEachItemWithTheFirst)
{
    const TItemBorder thin { true, 2, 0, psSolid, Color32FromRaw(0xFF000000) };
    // Each variant differs from the thin border in exactly one field, so a comparison that skipped
    // the width, the style or the switch would fail one of the checks below.
    TItemBorder thick = thin;
    thick.Width = 6;
    TItemBorder dotted = thin;
    dotted.Style = psDot;
    TItemBorder off = thin;
    off.On = false;
    auto item = [](const TItemBorder& border) {
        TEasySemioSheetItem result = Semio();
        ApplyItemBorder(result, border);
        return result;
    };
    // No items and a single item both count as equal, since there is nothing to differ from.
    EXPECT_TRUE(AllItemsHaveSameBorder({}));
    EXPECT_TRUE(AllItemsHaveSameBorder({ item(thick) }));
    EXPECT_TRUE(AllItemsHaveSameBorder({ item(thin), item(thin), item(thin) }));
    // The odd one stands last, so the comparison has to go on after two equal items.
    EXPECT_FALSE(AllItemsHaveSameBorder({ item(thin), item(thin), item(thick) }));
    EXPECT_FALSE(AllItemsHaveSameBorder({ item(thin), item(dotted) }));
    EXPECT_FALSE(AllItemsHaveSameBorder({ item(thin), item(off) }));
    // An item without border values of its own reads as the item before it.
    const TEasySemioSheetItem bare { SEMIONR_SPACE, u" "_s, QString(), QString() };
    // With empty texts the border still reads as on. Otherwise the switch alone would make the
    // bare item differ, and the checks below would say nothing about its missing values.
    ASSERT_TRUE(ItemBorderOn(bare));
    EXPECT_TRUE(AllItemsHaveSameBorder({ item(thick), bare, item(thick) }));
    // The bare item takes over width 6 from the item before it, so the thin item with width 2 is
    // still found to differ.
    EXPECT_FALSE(AllItemsHaveSameBorder({ item(thick), bare, item(thin) }));
}

TEST(SemioSheetItemCommandsTest, BackgroundFollowsTheItemKind)
{
    const TColor32 chosen = Color32FromRaw(0x80FF8800);
    // The field changes is the expected return value, and stored is the background code the item
    // must hold afterwards.
    struct Case
    {
        const char* what;
        int tag;
        TSemioItemColorize code;
        bool changes;
        TSemioItemColorize stored;
    };
    // White is stored as pcWrong for an ordinary item, but text and HTML items treat it as having
    // no background. They start without one, so that choice changes nothing and returns false.
    const Case cases[] = {
        { "white semio", 5, pcWrong, true, pcWrong },
        { "white text item has none", SEMIONR_TEXT, pcWrong, false, pcNone },
        { "white html item has none", SEMIONR_HTML, pcWrong, false, pcNone },
        { "red text item", SEMIONR_TEXT, pcRed, true, pcRed },
        { "chosen colour emoji", SEMIONR_EMOJI, pcSelectedColor, true, pcSelectedColor },
        { "clock untouched", SEMIONR_CLOCK, pcRed, false, pcNone },
        { "space untouched", SEMIONR_SPACE, pcRed, false, pcNone },
        { "qr code untouched", SEMIONR_QRCODE, pcWrong, false, pcNone },
    };
    for (const Case& c : cases) {
        // A new item for each case keeps the starting background at its default. A reused item
        // would carry over the previous code and spoil the expected return values.
        TEasySemioSheetItem item = Semio(SemioCodeDefault, c.tag);
        EXPECT_EQ(ApplyItemBackground(item, c.code, chosen), c.changes) << c.what;
        EXPECT_EQ(TSemioSheetItem::SemioTextGetBackground(item.ExtraInfo), c.stored) << c.what;
        // The colour passed in matters only with pcSelectedColor; the other codes name their
        // colour themselves.
        if (c.code == pcSelectedColor) {
            EXPECT_EQ(ItemBackgroundColor(item), chosen) << c.what;
        }
    }
}

TEST(SemioSheetItemCommandsTest, PhotosSwitchTheirWhiteBackgroundWithBlackAndWhiteOnly)
{
    // A photo keeps its white background inside the border code, because that one code has to
    // express both. White turns pbBorder into pbWhiteBackgroundBorder and pbNone into
    // pbWhiteBackground, while black takes the white away and leaves the border as it was. Other
    // colours are refused.
    TEasySemioSheetItem photo = Semio(SemioCodeDefault, SEMIONR_PHOTO);
    TSemioSheetItem::SemioTextSetBorder(photo.ExtraInfo, pbBorder);
    EXPECT_FALSE(ApplyItemBackground(photo, pcRed, Color32FromRaw(0)));
    EXPECT_TRUE(ApplyItemBackground(photo, pcWrong, Color32FromRaw(0)));
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBorder(photo.ExtraInfo), pbWhiteBackgroundBorder);
    EXPECT_TRUE(ApplyItemBackground(photo, pcGood, Color32FromRaw(0)));
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBorder(photo.ExtraInfo), pbBorder);
    TSemioSheetItem::SemioTextSetBorder(photo.ExtraInfo, pbNone);
    EXPECT_TRUE(ApplyItemBackground(photo, pcWrong, Color32FromRaw(0)));
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBorder(photo.ExtraInfo), pbWhiteBackground);
    // The ordinary background code was not used for any of this.
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBackground(photo.ExtraInfo), pcNone);
}

TEST(SemioSheetItemCommandsTest, TextBarsKeepAnOpaqueBackgroundColour)
{
    TEasySemioSheetItem bar = Semio(SemioCodeDefault, SEMIONR_TEXTBAR);
    // The colour passed in is fully transparent. The bar must still get opaque white for pcNone,
    // so the argument does not leak into the stored value.
    ApplyItemBackground(bar, pcNone, Color32FromRaw(0));
    EXPECT_EQ(TExtraInfoEx(bar.ExtraInfoEx).GetBackgroundColor32(Color32FromRaw(0)),
        Color32FromRaw(0xFFFFFFFF));
    // Black is stored as a real opaque colour here, while a photo takes the same code as switching
    // its white off.
    ApplyItemBackground(bar, pcGood, Color32FromRaw(0));
    EXPECT_EQ(TExtraInfoEx(bar.ExtraInfoEx).GetBackgroundColor32(Color32FromRaw(0)),
        Color32FromRaw(0xFF000000));
    ApplyItemBackground(bar, pcRed, Color32FromRaw(0));
    EXPECT_EQ(TExtraInfoEx(bar.ExtraInfoEx).GetBackgroundColor32(Color32FromRaw(0)),
        TSemioSheetItem::ColorizeColorToColor32(pcRed));
}

TEST(SemioSheetItemCommandsTest, ColourFadeAndImageOperationKeepWhatTheyDoNotSet)
{
    TEasySemioSheetItem item = Semio();
    TExtraInfoEx ex;
    // Colours, the image operation and these rules share one extra-info text. The rules are put in
    // first so that the later commands would lose them if they rebuilt that text from nothing.
    ex.SetReplaceColorInfo(u"rules"_s);
    item.ExtraInfoEx = ex.GetAsString();
    // An item that has no chosen colour of its own reads as this default.
    EXPECT_EQ(ItemColorizeColor(item), Color32FromRaw(0xFF0000FF));
    EXPECT_TRUE(ApplyItemColorize(item, pcSelectedColor, Color32FromRaw(0xFF445566)));
    EXPECT_EQ(ItemColorizeColor(item), Color32FromRaw(0xFF445566));
    EXPECT_TRUE(ApplyItemBeforeColorize(item, piRotate180));
    QString rules;
    EXPECT_EQ(TSemioSheetItem::SemioGetBeforeColorize(item.ExtraInfo, item.ExtraInfoEx, rules),
        piRotate180);
    // The rules have now survived both a new colour and a new image operation.
    EXPECT_EQ(rules, u"rules"_s);
    EXPECT_TRUE(ApplyItemFade(item, pf3));
    EXPECT_EQ(TSemioSheetItem::SemioTextGetFade(item.ExtraInfo), pf3);
    EXPECT_FALSE(ApplyItemFade(item, pf3));
    TEasySemioSheetItem space { SEMIONR_SPACE, u" "_s, SemioCodeDefault, QString() };
    // Spaces cannot be faded: the call leaves the item alone and returns false.
    EXPECT_FALSE(ApplyItemFade(space, pf5));
}

TEST(SemioSheetItemCommandsTest, MenuEntriesCarryTheirValues)
{
    const auto& colorize = ColorizeMenuEntries();
    // The size is asserted first because the indexed reads below would be undefined on a shorter
    // table.
    ASSERT_EQ(colorize.size(), 24u);
    EXPECT_EQ(colorize[1].Tag, pcGood);
    EXPECT_EQ(colorize[5].Ask, TItemMenuEntry::separator);
    EXPECT_EQ(colorize[6].Ask, TItemMenuEntry::askPicker);
    EXPECT_EQ(colorize[7].Ask, TItemMenuEntry::askColorList);
    EXPECT_EQ(colorize.back().Tag, pcDkGray);
    const auto& background = BackgroundMenuEntries();
    EXPECT_EQ(background[3].Tag, pcGood);
    EXPECT_EQ(background[4].Tag, pcWrong);
    EXPECT_EQ(FadeOutMenuEntries().back().Tag, pf9);
    const auto& operations = BeforeColorizeMenuEntries();
    ASSERT_EQ(operations.size(), 9u);
    // Each entry's tag equals its index, so the order of this table must follow the numeric values
    // of the operations.
    for (std::size_t i = 0; i < operations.size(); ++i)
        EXPECT_EQ(operations[i].Tag, int(i));
}

} // namespace
