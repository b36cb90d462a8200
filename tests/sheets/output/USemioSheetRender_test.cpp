/*
 * Checks how semio numbers and their code strings become bitmaps, by sampling single pixels of 283
 * x 283 images. The fixture fills process-wide services and a two-entry catalogue backed by a
 * temporary folder, then puts the defaults back so that tests don't affect one another. Some tests
 * run ColorizeBitmap on a prepared plain bitmap, which isolates one step; others go through
 * CreateSemio or the drag loaders. CreateSemio is called in two forms, with explicit settings or
 * with a sheet, and several tests pin down where the two differ.
 */
#include "source/sheets/output/USemioSheetRender.h"

#include "source/sheets/USemioSheet.h"
#include "source/sheets/output/UUtilsSemio.h"
#include "source/symbols/USemioDragDrop.h"
#include "source/symbols/USemios.h"
#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

class SemioSheetRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheettest::ResetServices();
        // The reset has to come before SimpleTextMode is set, since assigning a fresh object drops
        // every hook installed earlier.
        SemioRenderServices() = TSemioRenderServices();
        SemioRenderServices().SimpleTextMode = [] { return false; };
        // A failed ASSERT here skips the test body, but TearDown still runs, so the globals are
        // restored either way.
        ASSERT_TRUE(FDir.isValid());
        SemioCatalogueContext().SemioDir = FDir.path();
        QImage picture(100, 100, QImage::Format_ARGB32);
        picture.fill(QColor(0, 0, 0));
        ASSERT_TRUE(picture.save(FDir.filePath(u"dark.png"_s)));
        auto semios = std::make_unique<TSemios>();
        // Number 7 has a real file in the temporary folder; number 8 names a file that is never
        // written, for the missing-picture case.
        semios->AddSemio(7, u"dark"_s, u"dark.png"_s, false, 0);
        semios->AddSemio(8, u"missing"_s, u"missing.png"_s, false, 0);
        SetGlobalSemios(std::move(semios));
    }
    void TearDown() override
    {
        SetGlobalSemios(nullptr);
        SemioCatalogueContext() = TSemioCatalogueContext();
        SemioRenderServices() = TSemioRenderServices();
        sheettest::ResetServices();
    }

    // Starts from ten zeros and lets the setters edit the code and its extra text in place. The
    // extra text is dropped unless ex is given, so a test that depends on it must pass ex and hand
    // the result on to the renderer.
    static QString Code(TSemioItemColorize colorize, TColor32 selected = clWhite32,
        TSemioItemBeforeColorize operation = piNone, QString* ex = nullptr)
    {
        QString text = u"0000000000"_s;
        QString textEx;
        TSemioSheetItem::SemioSetColorize(text, textEx, colorize, selected);
        TSemioSheetItem::SemioSetBeforeColorize(text, textEx, operation, QString());
        if (ex)
            *ex = textEx;
        return text;
    }

    QTemporaryDir FDir;
};

// Compares each channel separately with an inclusive tolerance; alpha is ignored, so a match says
// nothing about transparency.
bool Near(TColor32 c, int r, int g, int b, int tolerance = 1)
{
    return std::abs(RedComponent(c) - r) <= tolerance
        && std::abs(GreenComponent(c) - g) <= tolerance
        && std::abs(BlueComponent(c) - b) <= tolerance;
}

} // namespace

TEST_F(SemioSheetRenderTest, ImageOperationComesBeforeTheColouring)
{
    QString ex;
    const QString code = Code(pcSelectedColor, Color32FromRaw(0xFF400000), piNegative, &ex);
    TBitmap32 bitmap(283, 283, clWhite32);
    TSemioSheetRender::ColorizeBitmap(7, code, ex, bitmap, {}, {}, 0, true);
    // white -> negative black -> coloured (0x40, 0, 0); the other order would give black.
    EXPECT_TRUE(Near(bitmap.Pixel(100, 100), 0x40, 0, 0, 0));
}

TEST_F(SemioSheetRenderTest, ColouringAppliesToPicturesNotToTexts)
{
    struct TCase
    {
        int Nr;
        bool Coloured;
    };
    // The bitmap starts black and the colour is red: a skipped colouring leaves black, an applied
    // one must move at least one channel by more than 1. Number 7 represents ordinary catalogue
    // pictures.
    for (const TCase c : { TCase { SEMIONR_TEXT, false }, TCase { SEMIONR_HTML, false },
             TCase { SEMIONR_SPACE, false }, TCase { SEMIONR_PHOTO, true },
             TCase { SEMIONR_CLOCK, true }, TCase { 7, true } }) {
        TBitmap32 bitmap(283, 283, clBlack32);
        TSemioSheetRender::ColorizeBitmap(c.Nr, Code(pcRed), QString(), bitmap, {}, {}, 0, true);
        EXPECT_EQ(Near(bitmap.Pixel(5, 5), 0, 0, 0, 0), !c.Coloured) << c.Nr;
    }
}

TEST_F(SemioSheetRenderTest, GoodMarkIsBlendedAtOpacity200)
{
    TBitmap32 mark(283, 283, clRed32);
    // The hook hands out a pointer to a local bitmap, so mark must outlive the ColorizeBitmap
    // call; TearDown later discards the hook.
    SemioRenderServices().GoodMark = [&mark] { return &mark; };
    TBitmap32 bitmap(283, 283, clWhite32);
    TSemioSheetRender::ColorizeBitmap(7, Code(pcGood), QString(), bitmap, {}, {}, 0, true);
    // Red over white at 200 of 255 leaves 255 * 55 / 255 = 55 in green and blue. Red would stay at
    // 255, and the tolerance of 1 around 254 allows for rounding.
    EXPECT_TRUE(Near(bitmap.Pixel(9, 9), 254, 55, 55)) << std::hex << Raw(bitmap.Pixel(9, 9));
}

TEST_F(SemioSheetRenderTest, FadeStepFiveIsHalfwayToWhite)
{
    QString code = Code(pcNone);
    TSemioSheetItem::SemioTextSetFade(code, pf5);
    TBitmap32 bitmap(283, 283, clBlack32);
    TSemioSheetRender::ColorizeBitmap(7, code, QString(), bitmap, {}, {}, 0, true);
    // Halfway from 0 to 255 is 127.5; the tolerance accepts 126 to 130.
    EXPECT_TRUE(Near(bitmap.Pixel(50, 50), 128, 128, 128, 2))
        << std::hex << Raw(bitmap.Pixel(50, 50));
}

TEST_F(SemioSheetRenderTest, ShrinkLeavesTheNameBandOnTheNamedSide)
{
    struct TCase
    {
        int Shrink;
        int BandRow; // a row inside the band
        int PictureRow;
    };
    // The sign of Shrink picks the side: 20 puts the band at the top, so row 30 is background and
    // row 200 picture, while -20 puts it at the bottom, with row 250 as background and row 60 as
    // picture.
    for (const TCase c : { TCase { 20, 30, 200 }, TCase { -20, 250, 60 } }) {
        QString code = Code(pcNone);
        TSemioSheetItem::SemioTextSetBackground(code, pcYellow);
        TBitmap32 bitmap(283, 283, clBlack32);
        TSemioSheetRender::ColorizeBitmap(7, code, QString(), bitmap, {}, {}, c.Shrink, true);
        EXPECT_EQ(bitmap.Pixel(141, c.BandRow), SemioItemColorizeToColor32(pcYellow)) << c.Shrink;
        EXPECT_TRUE(Near(bitmap.Pixel(141, c.PictureRow), 0, 0, 0)) << c.Shrink;
        EXPECT_NE(bitmap.Pixel(141, 5), clBlack32) << c.Shrink; // 10 pixels on the other side
        EXPECT_NE(bitmap.Pixel(141, 278), clBlack32) << c.Shrink;
    }
}

TEST_F(SemioSheetRenderTest, QRCodeIsGreyedOnlyInTheSheetForm)
{
    QString info = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetQRCodeSemioInfo(info, u"abc"_s, clRed32);
    TSemioRenderSettings settings;
    settings.SaveInks = TSaveInks { siGreyscale };
    const auto plain
        = TSemioSheetRender::CreateSemio(SEMIONR_QRCODE, info, QString(), settings, 0, false);
    // The corner pixel belongs to the coloured part of the code, so it shows directly whether the
    // ink setting touched the red.
    EXPECT_EQ(plain->Pixel(0, 0), clRed32);

    TSemioSheet sheet;
    sheet.SetSaveInks(TSaveInks { siGreyscale });
    const auto greyed = TSemioSheetRender::CreateSemio(sheet, SEMIONR_QRCODE, info, QString(), 0);
    EXPECT_TRUE(Near(greyed->Pixel(0, 0), 60, 60, 60, 0)) << std::hex << Raw(greyed->Pixel(0, 0));
}

TEST_F(SemioSheetRenderTest, SemiosFromTheCatalogue)
{
    TSemioRenderSettings settings;
    // An unknown number yields null, unlike a known number without a file, which still yields a
    // bitmap.
    EXPECT_EQ(TSemioSheetRender::CreateSemio(12345, u"0000000000"_s, QString(), settings, 0, false),
        nullptr);
    // A known semio whose file is missing is a plain square in the background colour.
    QString code = Code(pcNone);
    TSemioSheetItem::SemioTextSetBackground(code, pcYellow);
    const auto missing = TSemioSheetRender::CreateSemio(8, code, QString(), settings, 0, false);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Pixel(141, 141), SemioItemColorizeToColor32(pcYellow));
    const auto dark
        = TSemioSheetRender::CreateSemio(7, Code(pcNone), QString(), settings, 0, false);
    ASSERT_NE(dark, nullptr);
    // The source picture is 100 x 100, so this also proves the scaling to the full semio size.
    EXPECT_EQ(dark->Size(), QSize(283, 283));
    EXPECT_TRUE(Near(dark->Pixel(141, 141), 0, 0, 0));
}

TEST_F(SemioSheetRenderTest, EmptySpaceHasAPlaceholderOnlyInTheGivenSettingsForm)
{
    TSemioSheet sheet;
    EXPECT_NE(
        TSemioSheetRender::CreateSemio(SEMIONR_SPACE, SemioCodeDefault, QString(), {}, 0, false),
        nullptr);
    EXPECT_EQ(TSemioSheetRender::CreateSemio(sheet, SEMIONR_SPACE, SemioCodeDefault, QString(), 0),
        nullptr);
}

TEST_F(SemioSheetRenderTest, SheetFormKeepsPhotosInTheSheet)
{
    QImage photo(30, 30, QImage::Format_ARGB32);
    // One uniform colour makes the final pixel comparison independent of which part of the photo
    // is cropped.
    photo.fill(Qt::green);
    ASSERT_TRUE(photo.save(FDir.filePath(u"ph.png"_s)));
    QString info = SemioCodePhoto;
    TSemioSheetItem::SemioTextSetPhoto(
        info, FDir.filePath(u"ph.png"_s), TRect { 0, 0, 10, 10 }, EmptyGuoid, QString(), false);
    TSemioSheet sheet;
    const auto picture = TSemioSheetRender::CreateSemio(sheet, SEMIONR_PHOTO, info, QString(), 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(sheet.OXBitmapInfos().Count(), 1);
    const auto plain = TSemioSheetRender::CreateSemio(SEMIONR_PHOTO, info, QString(), {}, 0, false);
    // The count must stay at 1: the settings form receives no sheet and so adds nothing to this
    // one, yet draws the same centre pixel.
    EXPECT_EQ(sheet.OXBitmapInfos().Count(), 1);
    EXPECT_EQ(plain->Pixel(141, 141), picture->Pixel(141, 141));
}

TEST_F(SemioSheetRenderTest, DraggedSemioLeavesRoomForItsNameOnTheNamedSide)
{
    TSemioSheet sheet;
    sheet.SetPrintSemioNames(pnInBorderBottom);
    QString line;
    EncodeSemioDragItem(7, u"dark"_s, u"0000000000"_s, QString(), line);
    const auto picture = TSemioSheetRender::LoadBitmapSemioFromString(sheet, line);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Size(), QSize(283, 283));
    EXPECT_TRUE(Near(picture->Pixel(141, 141), 0, 0, 0));
    // The wide tolerance works in reverse here: a pixel within 30 of black in all channels fails,
    // so a faint trace of picture in the margin isn't enough to pass.
    EXPECT_FALSE(Near(picture->Pixel(141, 5), 0, 0, 0, 30)); // 10 pixels at the top
    EXPECT_FALSE(Near(picture->Pixel(141, 250), 0, 0, 0, 30)); // the name band at the bottom
    EXPECT_FALSE(TSemioSheetRender::LoadStreamSemioFromString(sheet, line).isEmpty());
    // Text that isn't an encoded drag line gives null, so callers have to check the result.
    EXPECT_EQ(TSemioSheetRender::LoadBitmapSemioFromString(sheet, u"garbage"_s), nullptr);
}
