// The page helper: workspace sizes from the paper, objects in and out of a page, and the
// rendered page.

#include "source/creator/USemioPageHelper.h"

#include "platform/print/PageDocument.h"
#include "source/creator/UDrawObjShapes.h"
#include "source/creator/UDrawObjects3.h"
#include "source/creator/USemioPage.h"
#include "tests/creator/CreatorTestSupport.h"

#include <QImage>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PageWorkspace, EveryPixelIsAFifthOfAMillimetre)
{
    struct TCase
    {
        TPaperType Paper;
        TPrinterOrientation Orientation;
        QSize Expected;
    };
    const TCase cases[] = {
        { pA4, poPortrait, QSize(1050, 1485) },
        { pA4, poLandscape, QSize(1485, 1050) },
        { pLetter, poPortrait, QSize(1079, 1397) },
        { pA3, poPortrait, QSize(1485, 2100) },
        { pCustom, poPortrait, QSize(500, 500) },
        { pCustom, poLandscape, QSize(500, 500) },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(PaperTypeName(c.Paper).toStdString());
        EXPECT_EQ(PageWorkspaceSize(c.Paper, c.Orientation), c.Expected);
    }
}

TEST(PageWorkspace, TheMetaDataDecidesTheSizeAndCoversIt)
{
    RegisterTestClasses();
    TSemioPageHelperImage helper;
    TDrawObjectMetaData& meta = helper.GetDrawObjectMetaData();
    meta.SetPaperType(pA3);
    meta.SetPrinterOrientation(poLandscape);
    helper.UpdateWorkspaceSize();
    EXPECT_EQ(helper.WorkspaceSizeX(), 2100);
    EXPECT_EQ(helper.WorkspaceSizeY(), 1485);
    EXPECT_EQ(helper.Layers().ViewBitmapSize(), QSize(2100, 1485));
    EXPECT_EQ(meta.ControlBtnsAsFloat(), (TArrayOfFloatPoint { { 0, 0 }, { 2100, 1485 } }));
    // A custom semio is square whatever its paper says.
    helper.SetWorkspaceType(wtSemio);
    helper.UpdateWorkspaceSize();
    EXPECT_EQ(QSize(helper.WorkspaceSizeX(), helper.WorkspaceSizeY()), QSize(500, 500));
    // Only one meta data ever.
    int metas = 0;
    for (int i = 0; i < helper.Layers().Count(); ++i)
        metas += dynamic_cast<TDrawObjectMetaData*>(&helper.Layers().Items(i)) != nullptr;
    EXPECT_EQ(metas, 1);
}

TEST(PageHelper, APagesObjectsGoThroughTheLayersUnchangedAndRenderAsItsPicture)
{
    RegisterTestClasses();
    TLayerCollection source;
    source.SetViewBitmapSize(QSize(1050, 1485));
    source.Add<TDrawObjectMetaData>();
    auto& rectangle = source.Add<TDrawObjRectangle>();
    rectangle.SetFillColors({ clRed32 });
    rectangle.SetBorderWidth(0);
    rectangle.SetLocation(
        QRectF(100, 200, rectangle.Location().width(), rectangle.Location().height()));
    source.Add<TDrawObjStar>();
    // As a stored page holds it: read once, the store's grid has settled every point.
    const QByteArray drawing = Rewritten(StoreOf(source));

    TSemioPage page;
    page.SetPageMem(drawing);
    TSemioPageHelperImage helper;
    ASSERT_TRUE(helper.LoadSemioPageIntoImage(page));
    EXPECT_EQ(helper.Layers().Count(), 3);
    EXPECT_EQ(QSize(helper.WorkspaceSizeX(), helper.WorkspaceSizeY()), QSize(1050, 1485));
    // A page read to be printed or stored paints no picture of its background for a screen; it
    // is painted when the page is first shown.
    const TDrawObjectMetaData& meta = helper.GetDrawObjectMetaData();
    EXPECT_TRUE(meta.Bitmap().Empty());

    TSemioPage written;
    helper.SaveSemioPageFromImage(written);
    EXPECT_EQ(written.PageMem().toStdString(), drawing.toStdString());
    const QImage picture = written.PrintPNG();
    ASSERT_EQ(picture.size(), QSize(1050, 1485));
    const QPointF centre = rectangle.Location().center();
    EXPECT_EQ(QColor(picture.pixel(centre.toPoint())), QColor(Qt::red));
    // The page's own colour around it.
    EXPECT_EQ(picture.pixel(1000, 1400), 0xFFFFFFFFu);
    // The picture the page was handed is the one its stored bytes hold, and the page shows the
    // same once its preview was made and it reads the bytes again.
    const QImage stored = QImage::fromData(written.PrintPNGData(), "PNG");
    EXPECT_EQ(stored.convertToFormat(QImage::Format_ARGB32),
        picture.convertToFormat(QImage::Format_ARGB32));
    written.CreatePreviewBitmap();
    // The list's preview is the picture smoothly scaled to it.
    const QImage preview = written.PreviewPng();
    ASSERT_FALSE(preview.isNull());
    EXPECT_LT(preview.width(), picture.width());
    EXPECT_EQ(preview.convertToFormat(QImage::Format_ARGB32),
        picture.scaled(preview.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(written.PrintPNG().convertToFormat(QImage::Format_ARGB32),
        picture.convertToFormat(QImage::Format_ARGB32));
    // New bytes are read, not the picture handed in before.
    helper.SaveSemioPageFromImage(written);
    written.SetPrintPNGData(QByteArray());
    EXPECT_TRUE(written.PrintPNG().isNull());

    // A page printed alone is one page.
    TPageDocument document;
    helper.Print(document, true);
    EXPECT_EQ(document.PageCount(), 1);

    // Shown, the page's background is painted in the page's colour.
    helper.Layers().SetViewport(0.5, QPoint());
    helper.Layers().PrepareToPaint();
    ASSERT_FALSE(meta.Bitmap().Empty());
    EXPECT_EQ(meta.Bitmap().Image().pixel(10, 10), 0xFFFFFFFFu);
}

// A page's stored picture reads back pixel for pixel; an opaque page is kept without an alpha
// channel, one that lets anything show through keeps it.
TEST(PageHelper, APagesPictureIsStoredAsItIsDrawnWithAlphaOnlyWhereItShowsThrough)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TBitmap32&)> Draw;
        bool Alpha;
    };
    const TCase cases[] = {
        { "a white page", [](TBitmap32&) {}, false },
        { "a page with pictures",
            [](TBitmap32& page) {
                page.FillRect(QRect(10, 20, 300, 40), clRed32);
                page.FillRect(QRect(500, 900, 40, 300), TColor32 { 0xFF1E90FFu });
            },
            false },
        { "one see-through pixel",
            [](TBitmap32& page) { page.SetPixel(1049, 1484, clTransparentWhite32); }, true },
        { "a half see-through band",
            [](TBitmap32& page) {
                page.FillRect(QRect(0, 700, 1050, 10), TColor32 { 0x80FF0000u });
            },
            true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap32 page(1050, 1485, clWhite32);
        c.Draw(page);
        const QByteArray png = PagePicturePng(page);
        ASSERT_GT(png.size(), 26);
        // The header's colour type: 2 for RGB, 6 for RGB with alpha.
        EXPECT_EQ(int(png.at(25)), c.Alpha ? 6 : 2);
        const QImage read = QImage::fromData(png, "PNG");
        ASSERT_EQ(read.size(), page.Size());
        EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32), page.Image());
    }
}

TEST(PageHelper, ADamagedDrawingKeepsWhatWasReadAndSaysSo)
{
    RegisterTestClasses();
    TLayerCollection source;
    source.Add<TDrawObjRectangle>();
    QByteArray drawing = StoreOf(source);
    drawing.append("[TNoSuchClass]\nLeft=1\n\n");
    TSemioPage page;
    page.SetPageMem(drawing);
    TSemioPageHelperImage helper;
    TStoreReadReport report;
    EXPECT_FALSE(helper.LoadSemioPageIntoImage(page, &report));
    EXPECT_FALSE(report.Complete());
    // The rectangle and the meta data the page needs.
    EXPECT_EQ(helper.Layers().Count(), 2);
}
