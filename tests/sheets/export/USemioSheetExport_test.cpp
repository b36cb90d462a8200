// The item pictures of the document exports made ahead for a whole sheet: each picture lands
// at its own item, also when many are encoded at once and some items have none.

#include "source/sheets/export/USemioSheetExport.h"

#include "source/sheets/USemioSheet.h"
#include "source/sheets/USemioSheetItem.h"
#include "tests/sheets/SheetTestSupport.h"
#include "tests/sheets/export/ExportTestSupport.h"

#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class SheetItemPngsTest : public ::testing::Test
{
protected:
    void SetUp() override { sheettest::ResetServices(); }
    void TearDown() override { sheettest::ResetServices(); }
    exporttest::TRendererScope renderer;
};

TEST_F(SheetItemPngsTest, EveryPictureBelongsToItsItem)
{
    TSemioSheet sheet;
    sheet.SetFullLoad(true);
    // More items than pictures are encoded at once, with gaps: an item without a picture, a
    // space and a photo larger than the pictures may be.
    const int count = 3 * std::max(2, QThread::idealThreadCount()) + 5;
    exporttest::AddItems(sheet, count);
    sheet.AddSemio(exporttest::MissingNr, u"missing"_s, QString(), QString(), true, false);
    sheet.AddSemio(SEMIONR_SPACE, QString(), u"0000000000"_s, QString(), true, false);
    sheet.AddSemio(exporttest::PhotoNr, u"photo"_s, QString(), QString(), true, false);

    const TSheetItemPngs pngs(sheet, pnInSymbolBottom, 0, 100);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const std::unique_ptr<TSemioSheetItem> item = sheet.GetSemioSheetItem(i);
        const auto& png = pngs.Png(i);
        ASSERT_TRUE(png.has_value());
        EXPECT_EQ(*png, SheetItemPng(sheet, *item, pnInSymbolBottom, 0, 100));
        // The square's colour tells the item (the renderer paints nr % 256 in red).
        QImage picture;
        ASSERT_TRUE(picture.loadFromData(*png, "PNG"));
        EXPECT_EQ(qRed(picture.pixel(1, 1)), (i + 1) % 256);
    }
    EXPECT_FALSE(pngs.Png(count).has_value());
    EXPECT_FALSE(pngs.Png(count + 1).has_value());
    ASSERT_TRUE(pngs.Png(count + 2).has_value());
    QImage photo;
    ASSERT_TRUE(photo.loadFromData(*pngs.Png(count + 2), "PNG"));
    EXPECT_EQ(photo.size(), QSize(100, 75));
    EXPECT_FALSE(pngs.Png(-1).has_value());
    EXPECT_FALSE(pngs.Png(count + 3).has_value());
}

} // namespace
