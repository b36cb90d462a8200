/*
 * Checks loading, fitting, sizing and saving of bitmaps against pictures whose size, colours and
 * marks are known beforehand. Tests on the PictureFolder fixture load from a freshly written
 * temporary folder, by path or through an opened QFile, then compare size, transparency flag and
 * chosen pixels. The other tests build their input in memory, and the saving ones read their files
 * back. The picture error handler and metafile reader outlast a single load, so a test that
 * installs one keeps the previous value and puts it back.
 */
#include "source/foundation/graphics/UBitmap32Utils.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/Metafile.h"
#include "tests/platform/graphics/PictureFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// A folder of generated pictures in every format, with broken ones among them.
class PictureFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body. That covers the assert inside
        // Write too, although it returns only from Write itself.
        ASSERT_TRUE(FDir.isValid());
        const QImage marked = MarkedPicture(100, 50);
        Write("marked.png", Encode(marked, "png"));
        Write("alpha.png", Encode(AlphaPicture(40, 40), "png"));
        Write("marked.jpg", Encode(marked, "jpeg", 95));
        Write("MARKED.JPEG", Encode(marked, "jpeg", 95));
        Write("turned6.jpg", JpegWithOrientation(marked, 6));
        Write("turned3.jpg", JpegWithOrientation(marked, 3));
        Write("turned8.jpg", JpegWithOrientation(marked, 8));
        Write("marked.bmp", Encode(marked, "bmp"));
        Write("marked.gif", Encode(marked, "gif"));
        Write("square.png", Encode(MarkedPicture(283, 283), "png"));
        Write("wide.svg", SvgSquare(200, 100));
        // Four leading bytes and 100 zeros hold no drawing. The file loads as nothing among the
        // broken pictures, but as a picture once a test installs a reader that ignores the bytes.
        Write("drawing.wmf", QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(100, '\0'));
        Write("cut.png", Encode(marked, "png").left(200));
        Write("cut.jpg", Encode(marked, "jpeg").left(300));
        Write("empty.png", QByteArray());
        Write("garbage.bmp", QByteArray(400, 'g'));
        // At four bytes a pixel the claimed size would need 40 GB, so the loader has to refuse it.
        Write("huge.png", PngClaimingSize(100000, 100000));
        Write("broken.svg", QByteArray("<svg><rect"));
        Write("notes.txt", QByteArray("hello"));
    }

    void Write(const char* name, const QByteArray& bytes)
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }

    std::unique_ptr<TBitmap32> Load(const char* name, bool& transparent, bool showErrors = false)
    {
        transparent = false;
        return LoadImageFileToBitmap32(
            Path(name), false, clWhite32, false, showErrors, transparent);
    }

    // gtest makes a new fixture object for each test, and QTemporaryDir deletes its folder when
    // destroyed, so tests share no files.
    QTemporaryDir FDir;
};

bool IsRed(TColor32 c)
{
    // Bounds instead of an exact colour, because JPEG is lossy and may return red as, say, 254, 0,
    // 0.
    return RedComponent(c) > 200 && GreenComponent(c) < 60 && BlueComponent(c) < 60;
}

} // namespace

// Raster pictures keep their own size, while the SVG comes out as 283 x 283 and counts as
// transparent.
TEST_F(PictureFolder, EveryGoodPictureLoadsAtItsSize)
{
    const struct
    {
        const char* name;
        QSize size;
        bool transparent;
    } cases[] = {
        { "marked.png", { 100, 50 }, false },
        { "alpha.png", { 40, 40 }, true },
        { "marked.jpg", { 100, 50 }, false },
        { "MARKED.JPEG", { 100, 50 }, false },
        { "marked.bmp", { 100, 50 }, false },
        { "marked.gif", { 100, 50 }, false },
        { "wide.svg", { 283, 283 }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool transparent = false;
        const auto b = Load(c.name, transparent);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Size(), c.size);
        EXPECT_EQ(transparent, c.transparent);
        EXPECT_EQ(b->Resampler(), TResamplerKind::rkLanczos);
    }
}

TEST_F(PictureFolder, BrokenMissingAndUnknownPicturesGiveNothing)
{
    std::vector<QString> errors;
    const TPictureErrorHandler previous
        = SetPictureErrorHandler([&errors](const QString& m) { errors.push_back(m); });
    // Nine names, but eight messages are expected below. drawing.wmf belongs here only while no
    // metafile reader is installed.
    for (const char* name : { "cut.png", "cut.jpg", "empty.png", "garbage.bmp", "huge.png",
             "broken.svg", "notes.txt", "drawing.wmf", "missing.png" }) {
        SCOPED_TRACE(name);
        bool transparent = false;
        EXPECT_EQ(Load(name, transparent, true), nullptr);
    }
    // The installed lambda refers to the local errors vector, so it must be replaced before that
    // vector is destroyed.
    SetPictureErrorHandler(previous);
    // Every file that exists gave a reason; the missing one is silently nothing.
    EXPECT_EQ(errors.size(), 8u);
    bool sawSize = false;
    for (const QString& e : errors)
        sawSize = sawSize || e.contains(QStringLiteral("too large"));
    EXPECT_TRUE(sawSize);
}

TEST_F(PictureFolder, PngTransparencyIsFilledWithTheGivenColour)
{
    bool transparent = false;
    // The transparent corner takes the fill colour and the opaque blue centre stays as it was. The
    // flag still reports true after the filling.
    auto b = LoadImageFileToBitmap32(
        Path("alpha.png"), false, Color32(1, 2, 3), false, false, transparent);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(transparent);
    EXPECT_EQ(b->Pixel(0, 0), Color32(1, 2, 3));
    EXPECT_EQ(b->Pixel(20, 20), Color32(0, 0, 255));
}

TEST_F(PictureFolder, JpegFromAFileIsTurnedByItsExifOrientation)
{
    // A clockwise turn of a 100 x 50 picture sends (x, y) to (49 - y, x), so the marked point (3,
    // 3) lands on (46, 3), beside the probed (45, 3). Counter-clockwise gives (y, 99 - x) = (3,
    // 96), and upside down gives (99 - x, 49 - y) = (96, 46).
    const struct
    {
        const char* name;
        QSize size;
        QPoint mark;
    } cases[] = {
        { "turned6.jpg", { 50, 100 }, { 45, 3 } }, // clockwise: the top-left mark goes top-right
        { "turned8.jpg", { 50, 100 }, { 3, 96 } }, // counter-clockwise: bottom-left
        { "turned3.jpg", { 100, 50 }, { 96, 46 } }, // upside down
        { "marked.jpg", { 100, 50 }, { 3, 3 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool transparent = false;
        const auto b = Load(c.name, transparent);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Size(), c.size);
        EXPECT_TRUE(IsRed(b->Pixel(c.mark.x(), c.mark.y())));
    }
}

// The same file becomes 50 x 100 when loaded by path. Callers that read from a stream get the
// pixels as stored.
TEST_F(PictureFolder, JpegFromAStreamIsNotTurned)
{
    QFile f(Path("turned6.jpg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    bool transparent = false;
    const auto b = LoadImageStreamToBitmap32(f, clWhite32, false, transparent);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Size(), QSize(100, 50));
    EXPECT_TRUE(IsRed(b->Pixel(3, 3)));
}

// w and h receive the size before fitting. On failure they keep the caller's values, here -7, so
// the returned pointer must be checked before they are used.
TEST_F(PictureFolder, SymbolLoadFitsAndReportsTheOriginalSize)
{
    bool transparent = false;
    int w = -1, h = -1;
    auto b = LoadSymbolFileBitmap32Ex(
        Path("marked.png"), false, clWhite32, false, false, transparent, w, h);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Size(), QSize(283, 283));
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 50);
    w = h = -7;
    EXPECT_EQ(LoadSymbolFileBitmap32Ex(
                  Path("missing.png"), false, clWhite32, false, false, transparent, w, h),
        nullptr);
    EXPECT_EQ(w, -7);
    EXPECT_EQ(h, -7);
}

TEST_F(PictureFolder, SquareLoaderFitsOnWhite)
{
    const auto b = LoadImageFileToSquareBitmap32(Path("wide.svg"), 64, false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Size(), QSize(64, 64));
    EXPECT_EQ(b->Pixel(32, 32), Color32(0, 255, 0));
    EXPECT_EQ(b->Pixel(32, 2), clWhite32);
    EXPECT_EQ(LoadImageFileToSquareBitmap32(Path("cut.png"), 64, false), nullptr);
    EXPECT_EQ(LoadImageFileToSquareBitmap32(Path("missing.png"), 64, false), nullptr);
}

TEST(StreamLoader, EmptyAndUnknownStreamsGiveNothing)
{
    QByteArray none;
    QBuffer empty(&none);
    empty.open(QIODevice::ReadOnly);
    bool transparent = false;
    EXPECT_EQ(LoadImageStreamToBitmap32(empty, clWhite32, true, transparent), nullptr);
    QByteArray text(100, 'a');
    QBuffer unknown(&text);
    unknown.open(QIODevice::ReadOnly);
    EXPECT_EQ(LoadImageStreamToBitmap32(unknown, clWhite32, true, transparent), nullptr);
    QByteArray svg = SvgSquare(10, 10);
    QBuffer svgStream(&svg);
    svgStream.open(QIODevice::ReadOnly);
    const auto b = LoadImageStreamToBitmap32(svgStream, clWhite32, false, transparent);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Size(), QSize(283, 283));
    // Unlike the load of wide.svg by path, which sets the flag, an SVG from a stream leaves it
    // false here.
    EXPECT_FALSE(transparent);
}

TEST(FitTo283, GeometryIsExact)
{
    // A QRect built from two points includes both corners, so rows 71 to 210 are 140 rows, with 71
    // free above and 72 below. For 284 x 100, rows 92 to 190 are 99 rows with 92 free on each
    // side.
    const struct
    {
        int w, h;
        QRect target;
    } cases[] = {
        { 100, 50, QRect(QPoint(0, 71), QPoint(282, 210)) },
        { 50, 100, QRect(QPoint(71, 0), QPoint(210, 282)) },
        { 400, 400, QRect(0, 0, 283, 283) },
        { 284, 100, QRect(QPoint(0, 92), QPoint(282, 190)) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitTargetRect(c.w, c.h), c.target) << c.w << "x" << c.h;
}

TEST(FitTo283, A283SquareIsCopiedExactly)
{
    TBitmap32 b(283, 283);
    // The odd factor 7919 gives each of the 80089 pixels different low 24 bits, so a shifted copy
    // cannot pass. The largest product, 80088 * 7919 = 634216872, fits in an int, and the OR sets
    // alpha to 255.
    for (int i = 0; i < 283 * 283; ++i)
        b.Bits()[i] = 0xFF000000u | std::uint32_t(i * 7919);
    const auto fitted = FitBitmap32To283(b, clWhite32);
    ASSERT_EQ(fitted->Size(), b.Size());
    EXPECT_TRUE(std::equal(b.Bits(), b.Bits() + b.PixelCount(), fitted->Bits()));
    EXPECT_NE(fitted->Bits(), b.Bits());
}

// Probes both sides of the horizontal edges from the geometry table, 70/71 and 210/211. Columns 0
// and 282 show that no side margin is left.
TEST(FitTo283, AWidePictureFillsTheWidthCentredVertically)
{
    TBitmap32 b(100, 50, Color32(0, 0, 255));
    const auto fitted = FitBitmap32To283(b, clWhite32);
    EXPECT_EQ(fitted->Pixel(141, 70), clWhite32);
    EXPECT_EQ(fitted->Pixel(141, 71), Color32(0, 0, 255));
    EXPECT_EQ(fitted->Pixel(0, 141), Color32(0, 0, 255));
    EXPECT_EQ(fitted->Pixel(282, 141), Color32(0, 0, 255));
    EXPECT_EQ(fitted->Pixel(141, 210), Color32(0, 0, 255));
    EXPECT_EQ(fitted->Pixel(141, 211), clWhite32);
}

// The box comes first, the size to fit second. The smaller factor wins: 200 x 50 in 100 x 100 is
// scaled by 0.5. Small sizes are enlarged as well, and a zero width gives 0 x 0.
TEST(Sizing, ScaleSizeToFitRoundsHalfToEven)
{
    EXPECT_EQ(ScaleSizeToFit(QPoint(100, 100), QPoint(200, 50)), QPoint(100, 25));
    EXPECT_EQ(ScaleSizeToFit(QPoint(5, 100), QPoint(2, 1)), QPoint(5, 2)); // 2.5 -> 2
    EXPECT_EQ(ScaleSizeToFit(QPoint(7, 100), QPoint(2, 1)), QPoint(7, 4)); // 3.5 -> 4
    EXPECT_EQ(ScaleSizeToFit(QPoint(10, 10), QPoint(0, 5)), QPoint(0, 0));
}

TEST(Sizing, LimitOnlyShrinksLargerBitmaps)
{
    TBitmap32 b(400, 200, clBlack32);
    LimitBitmap32Size(b, QPoint(100, 100));
    EXPECT_EQ(b.Size(), QSize(100, 50));
    LimitBitmap32Size(b, QPoint(500, 500));
    EXPECT_EQ(b.Size(), QSize(100, 50));
}

// The longer side is halved or doubled until it lies between the limit and twice the limit: 1000
// becomes 500 for 283, and 100 goes through 200 and 400 to 800 for 566. The nearly square 1000 x
// 995 becomes a square of exactly the limit instead.
TEST(Sizing, MetafileRenderSizeHalvesThenDoubles)
{
    EXPECT_EQ(MetafileRenderSize(QSize(1000, 400), 283), QSize(500, 200));
    EXPECT_EQ(MetafileRenderSize(QSize(1000, 995), 283), QSize(283, 283));
    EXPECT_EQ(MetafileRenderSize(QSize(100, 40), 566), QSize(800, 320));
}

namespace {

// A metafile reader for the seam: a black rectangle over the whole picture.
class TRectMetafile : public IMetafile
{
public:
    explicit TRectMetafile(QSize size)
        : FSize(size)
    { }
    QSize NaturalSize() const override { return FSize; }
    void Blacken() override { }
    void Render(TBitmap32& bitmap, const QRect& rect) const override
    {
        bitmap.FillRect(rect, clBlack32);
    }

private:
    QSize FSize;
};

} // namespace

TEST_F(PictureFolder, MetafilesLoadThroughAnInstalledReader)
{
    const TMetafileReader previous = SetMetafileReader(
        [](const QByteArray&) { return std::make_unique<TRectMetafile>(QSize(1000, 400)); });
    bool transparent = false;
    auto small
        = LoadImageFileToBitmap32(Path("drawing.wmf"), true, clWhite32, true, false, transparent);
    QFile file(Path("drawing.wmf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    bool streamTransparent = false;
    auto fromStream = LoadImageStreamToBitmap32(file, clWhite32, false, streamTransparent);
    // Left installed, this reader would make drawing.wmf load in the test that expects it to fail.
    SetMetafileReader(previous);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->Size(), QSize(500, 200));
    EXPECT_TRUE(transparent);
    ASSERT_NE(fromStream, nullptr);
    EXPECT_EQ(fromStream->Size(), QSize(1000, 400)); // the limit 566: between 566 and 1132
    EXPECT_TRUE(streamTransparent);
    EXPECT_EQ(fromStream->Pixel(500, 200), clBlack32);
}

TEST(MetafileDrawing, RenderedLargerAndDrawnDownOverTheBitmap)
{
    // Draws a black band over the left half of whatever size it is given.
    class THalfMetafile : public IMetafile
    {
    public:
        QSize NaturalSize() const override { return QSize(100, 100); }
        void Blacken() override { }
        void Render(TBitmap32& bitmap, const QRect& rect) const override
        {
            LastSize = rect.size();
            bitmap.FillRect(
                QRect(rect.left(), rect.top(), rect.width() / 2, rect.height()), clBlack32);
        }
        mutable QSize LastSize;
    } metafile;
    TBitmap32 dial(40, 20, clWhite32);
    // The metafile is rendered at four times the 40 x 20 bitmap, not at its natural size. The band
    // fills 80 of the 160 columns, which shrink to columns 0 to 19, so x = 5 is black and x = 35
    // is untouched.
    DrawMetafileToBitmap32(metafile, dial);
    EXPECT_EQ(metafile.LastSize, QSize(160, 80));
    EXPECT_EQ(dial.Pixel(5, 10), clBlack32);
    EXPECT_EQ(dial.Pixel(35, 10), clWhite32); // transparent parts leave the bitmap's content
}

// An unsupported extension returns false and leaves no file behind. Only the size is compared
// after reading back, since JPEG does not keep exact colours.
TEST(Saving, ByExtensionWritesOnlyKnownFormats)
{
    QTemporaryDir dir;
    TBitmap32 b(10, 10, Color32(0, 0, 255));
    EXPECT_FALSE(SaveBitmap32ByExtension(b, dir.filePath(QStringLiteral("x.gif"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.gif"))));
    for (const char* name : { "x.bmp", "x.JPG", "x.jpeg", "x.png" }) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(SaveBitmap32ByExtension(b, path)) << name;
        bool transparent = false;
        auto back = LoadImageFileToBitmap32(path, false, clWhite32, false, false, transparent);
        ASSERT_NE(back, nullptr) << name;
        EXPECT_EQ(back->Size(), QSize(10, 10));
    }
}

TEST(Saving, PngWithAndWithoutAlpha)
{
    QTemporaryDir dir;
    TBitmap32 b(4, 4, clTransparent32);
    b.SetPixel(1, 1, Color32(255, 0, 0));
    const QString path = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(SaveBitmap32AsPngFile(b, path, true, clWhite, 0, 9));
    TDecodedImage d = DecodeRasterImage(ReadWholeFile(path));
    EXPECT_TRUE(d.HasAlpha);
    EXPECT_EQ(d.Bitmap.Pixel(1, 1), Color32(255, 0, 0));
    EXPECT_FALSE(SaveBitmap32AsPngFile(
        b, dir.filePath(QStringLiteral("no/dir/a.png")), true, clWhite, 0, 9));
    // The extension in the given name is replaced, so sheet.bmp is written as sheet.png, without
    // alpha although the bitmap has transparent pixels.
    SaveBitmap32AsOpaquePngFile(b, dir.filePath(QStringLiteral("sheet.bmp")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("sheet.png"))));
    EXPECT_FALSE(
        DecodeRasterImage(ReadWholeFile(dir.filePath(QStringLiteral("sheet.png")))).HasAlpha);
    // The encoded bytes come back in an optional. Transparency and the exact red survive here,
    // while an empty bitmap gives no value.
    const auto palette = Bitmap32ToPngImage(b, true, true, 0, 9, clWhite32);
    ASSERT_TRUE(palette.has_value());
    TDecodedImage p = DecodeRasterImage(*palette);
    EXPECT_EQ(AlphaComponent(p.Bitmap.Pixel(0, 0)), 0);
    EXPECT_EQ(p.Bitmap.Pixel(1, 1), Color32(255, 0, 0));
    EXPECT_FALSE(Bitmap32ToPngImage(TBitmap32(), false, true, 0, 9, clWhite32).has_value());
}
