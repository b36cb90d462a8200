/*
 * Checks the options of the ribbon, kept as text with tabs between the fields, and the bitmap in
 * which a sheet's items stand in a row of equal squares. The ribbon works on a sheet passed by
 * pointer and reads its options at each call of ToBitmap32, so a test can change them between two
 * calls.
 */
#include "source/sheets/export/USemioSheetRibbon.h"

#include "tests/sheets/SheetTestSupport.h"
#include "tests/sheets/export/ExportTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(SemioSheetRibbonInfo, OptionsText)
{
    TSemioSheetRibbonInfo info;
    // The fields are vertical, width, remove layout and show dialog, with -1 for true and 0 for
    // false.
    EXPECT_EQ(info.AsString(), u"-1\t70\t0\t-1");
    // Three fields instead of four: the whole text is ignored and the defaults stay.
    info.SetAsString(u"0\t20\t-1"_s);
    EXPECT_EQ(info.AsString(), u"-1\t70\t0\t-1");
    info.SetAsString(u"0\t500\ttrue\tFALSE"_s);
    EXPECT_FALSE(info.IsVertical);
    // Text may set a width that SetWidth would not: 500 is kept here, while SetWidth holds values
    // between 10 and 283.
    EXPECT_EQ(info.Width(), 500);
    EXPECT_TRUE(info.RemoveLayout);
    EXPECT_FALSE(info.ShowOptionsDialog);
    info.SetAsString(u"x\tabc\t1\ty"_s);
    EXPECT_FALSE(info.IsVertical);
    EXPECT_EQ(info.Width(), 500);
    const std::pair<int, int> widths[] = { { 5, 10 }, { 300, 283 }, { 100, 100 } };
    for (const auto& [typed, stored] : widths) {
        info.SetWidth(typed);
        EXPECT_EQ(info.Width(), stored);
    }
}

TEST(SemioSheetRibbon, ItemsStackedInSquares)
{
    sheettest::ResetServices();
    exporttest::TRendererScope renderer;
    TSemioSheet sheet;
    EXPECT_EQ(TSemioSheetRibbon(&sheet).ToBitmap32(), nullptr);
    EXPECT_EQ(TSemioSheetRibbon(nullptr).ToBitmap32(), nullptr);
    sheet.AddSemio(10, u"a"_s, QString(), QString(), true, false);
    sheet.AddSemio(exporttest::MissingNr, u"b"_s, QString(), QString(), true, false);
    sheet.AddSemio(30, u"c"_s, QString(), QString(), true, false);
    TSemioSheetRibbon ribbon(&sheet);
    auto vertical = ribbon.ToBitmap32();
    ASSERT_NE(vertical, nullptr);
    // Three squares of 70 make 210. Their centres lie at 35, 105 and 175, and the missing item
    // keeps its square, left transparent.
    EXPECT_EQ(vertical->Size(), QSize(70, 210));
    EXPECT_EQ(vertical->Image().pixel(35, 35), QColor(10, 80, 160).rgba());
    EXPECT_EQ(qAlpha(vertical->Image().pixel(35, 105)), 0);
    EXPECT_EQ(vertical->Image().pixel(35, 175), QColor(30, 80, 160).rgba());
    ribbon.Info().IsVertical = false;
    EXPECT_EQ(ribbon.ToBitmap32()->Size(), QSize(210, 70));
    sheettest::ResetServices();
}

TEST(SemioSheetRibbon, RemoveLayoutRendersPlainItemsAndRestoresSaveInks)
{
    sheettest::ResetServices();
    exporttest::TRendererScope renderer;
    TSemioSheet sheet;
    QString info;
    QString infoEx;
    TSemioSheetItem::SemioTextSetBorder(info, pbBorder);
    TSemioSheetItem::SemioTextSetFade(info, pf5);
    sheet.AddSemio(10, u"a"_s, info, infoEx, true, false);
    const TSaveInks inks { siGreyscale };
    sheet.SilentSetSaveInks(inks);
    TSemioSheetRibbon ribbon(&sheet);
    ribbon.Info().RemoveLayout = true;
    ASSERT_NE(ribbon.ToBitmap32(), nullptr);
    // The item was added with a border and a fade, so finding neither in what the renderer last
    // received shows that they were removed for drawing.
    EXPECT_EQ(TSemioSheetItem::SemioTextGetBorder(renderer.LastExtraInfo), pbNone);
    EXPECT_EQ(TSemioSheetItem::SemioTextGetFade(renderer.LastExtraInfo), pfNone);
    EXPECT_EQ(sheet.SaveInks(), inks);
    sheettest::ResetServices();
}

} // namespace
