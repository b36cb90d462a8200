/*
 * Feeds pictures built in memory to the decoders, the SVG renderer and the encoders, then reads
 * single pixels, sizes and flags of the results. Colours are compared exactly where nothing is
 * lost on the way and with loose bounds where JPEG is among the formats. Bad picture data has to
 * end in EImageError and an unreadable file in EFileError, so callers can tell the two apart. The
 * file tests work in a temporary directory that goes away with the test.
 */
#include "platform/graphics/ImageCodec.h"

#include "tests/platform/graphics/PictureFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fixtures;

TEST(ImageCodec, DecodesEveryRasterFormat)
{
    const QImage picture = MarkedPicture(40, 20);
    // One set of bounds serves all four formats. JPEG changes colours slightly, so exact values
    // would fail there.
    for (const char* format : { "png", "jpeg", "bmp", "gif" }) {
        SCOPED_TRACE(format);
        const TDecodedImage d = DecodeRasterImage(Encode(picture, format));
        EXPECT_EQ(d.Bitmap.Size(), QSize(40, 20));
        EXPECT_EQ(d.Bitmap.Image().format(), QImage::Format_ARGB32);
        EXPECT_GT(RedComponent(d.Bitmap.Pixel(2, 2)), 200);
        EXPECT_LT(GreenComponent(d.Bitmap.Pixel(2, 2)), 60);
        EXPECT_GT(GreenComponent(d.Bitmap.Pixel(30, 15)), 200);
    }
}

TEST(ImageCodec, ReportsAlphaOnlyWhenThePictureHasIt)
{
    // Both files are PNG, so the flag cannot be derived from the format alone.
    EXPECT_TRUE(DecodeRasterImage(Encode(AlphaPicture(8, 8), "png")).HasAlpha);
    EXPECT_FALSE(DecodeRasterImage(Encode(MarkedPicture(8, 8), "png")).HasAlpha);
}

TEST(ImageCodec, BrokenPicturesRaiseAClearError)
{
    const QByteArray png = Encode(MarkedPicture(64, 64), "png");
    const QByteArray jpeg = Encode(MarkedPicture(64, 64), "jpeg");
    const QByteArray gif = Encode(MarkedPicture(64, 64), "gif");
    // The cases fail at different depths: no data, no known format, a signature without a header,
    // and valid headers whose pixel data stops halfway.
    const struct
    {
        const char* name;
        QByteArray data;
    } cases[] = {
        { "empty", QByteArray() },
        { "garbage", QByteArray(500, 'x') },
        { "png cut off", png.left(png.size() / 2) },
        { "png signature only", png.left(8) },
        { "jpeg cut off", jpeg.left(jpeg.size() / 2) },
        { "gif cut off", gif.left(gif.size() / 2) },
        { "zero-sized png", PngClaimingSize(0, 10) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A decoder that returned the rows it had read so far would fail here: a cut-off picture
        // is an error, not a partial result.
        EXPECT_THROW((void)DecodeRasterImage(c.data), EImageError);
    }
}

TEST(ImageCodec, HugeSizeInAHeaderIsRefusedBeforeDecoding)
{
    // Caught by hand because the message is checked too, which EXPECT_THROW cannot do.
    try {
        (void)DecodeRasterImage(PngClaimingSize(100000, 100000));
        FAIL() << "no error";
    } catch (const EImageError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("too large"))) << e.what();
    }
    // A limit on the area alone would not refuse this size: 20001 x 1 is only 20001 pixels.
    EXPECT_THROW((void)DecodeRasterImage(PngClaimingSize(20001, 1)), EImageError);
    EXPECT_THROW(CheckDecodeSize(10000, 10000), EImageError); // 100 Mpx
    // 12 million pixels, an ordinary photo, must still pass.
    EXPECT_NO_THROW(CheckDecodeSize(4000, 3000));
}

TEST(ImageCodec, ExifOrientationIsReportedNotApplied)
{
    const QByteArray jpeg = JpegWithOrientation(MarkedPicture(40, 20), 6);
    const TDecodedImage d = DecodeRasterImage(jpeg);
    EXPECT_EQ(d.ExifOrientation, 6);
    // Orientation 6 is a quarter turn, so a decoder that applied it would give 20 x 40. Turning is
    // left to ApplyExifOrientation.
    EXPECT_EQ(d.Bitmap.Size(), QSize(40, 20));
    // A JPEG without the tag reports 1, the value for upright.
    EXPECT_EQ(DecodeRasterImage(Encode(MarkedPicture(4, 4), "jpeg")).ExifOrientation, 1);
}

TEST(ImageCodec, ExifOrientationsTurnThePictureUpright)
{
    // The red mark sits top-left in the stored picture.
    TBitmap32 b;
    b.AssignImage(MarkedPicture(40, 20));
    // The mark is followed from (1, 1) in the 40 x 20 picture. Orientation 6 turns clockwise, (x,
    // y) to (19 - y, x), which gives (18, 1); 8 turns the other way, (y, 39 - x), which gives (1,
    // 38). 3 is a half turn and 2 a left-right mirror. 9 lies outside the valid 1 to 8 and leaves
    // the picture as it is.
    const struct
    {
        int orientation;
        QSize size;
        QPoint mark; // where the red corner ends up
    } cases[] = {
        { 1, { 40, 20 }, { 1, 1 } },
        { 3, { 40, 20 }, { 38, 18 } },
        { 6, { 20, 40 }, { 18, 1 } },
        { 8, { 20, 40 }, { 1, 38 } },
        { 2, { 40, 20 }, { 38, 1 } },
        { 9, { 40, 20 }, { 1, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        // The bitmap is moved into the call, so each case needs its own copy of the source.
        auto copy = b.Clone();
        const TBitmap32 r = ApplyExifOrientation(std::move(*copy), c.orientation);
        EXPECT_EQ(r.Size(), c.size);
        EXPECT_EQ(r.Pixel(c.mark.x(), c.mark.y()), Color32(255, 0, 0));
    }
}

TEST(ImageCodec, SvgIsRenderedFittedAndCentred)
{
    TBitmap32 b(100, 100, clWhite32);
    // The scale is the smaller of 100 / 50 and 100 / 25, so 2. The square becomes 100 x 50 and,
    // centred, covers y from 25 to 75.
    RenderSvgInto(b, SvgSquare(50, 25), QRectF(0, 0, 100, 100));
    EXPECT_EQ(b.Pixel(50, 50), Color32(0, 255, 0));
    EXPECT_EQ(b.Pixel(50, 10), clWhite32); // above the 100 x 50 band
    EXPECT_EQ(b.Pixel(50, 30), Color32(0, 255, 0));
    EXPECT_EQ(b.Pixel(50, 80), clWhite32);
    EXPECT_EQ(SvgNaturalSize(SvgSquare(50, 25)), QSizeF(50, 25));
    EXPECT_THROW(RenderSvgInto(b, QByteArray("<svg broken"), QRectF(0, 0, 10, 10)), EImageError);
}

TEST(ImageCodec, EncodersRoundTrip)
{
    TBitmap32 b;
    b.AssignImage(AlphaPicture(16, 16));
    const TDecodedImage withAlpha = DecodeRasterImage(EncodePng(b, true));
    EXPECT_TRUE(withAlpha.HasAlpha);
    EXPECT_EQ(withAlpha.Bitmap.Pixel(0, 0), clTransparent32);
    EXPECT_EQ(withAlpha.Bitmap.Pixel(8, 8), Color32(0, 0, 255));
    const TDecodedImage opaque = DecodeRasterImage(EncodePng(b, false));
    EXPECT_FALSE(opaque.HasAlpha);
    // Without alpha the see-through corner has to come out fully opaque.
    EXPECT_EQ(AlphaComponent(opaque.Bitmap.Pixel(0, 0)), 255);
    EXPECT_EQ(DecodeRasterImage(EncodeBmp(b)).Bitmap.Pixel(8, 8), Color32(0, 0, 255));
    const QByteArray jpeg = EncodeJpeg(b, 90);
    // FF D8 is the marker that starts a JPEG stream.
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    // An empty bitmap is an error, not an empty file.
    EXPECT_THROW((void)EncodePng(TBitmap32(), true), EImageError);
}

TEST(ImageCodec, PngIsCompressedAtTheGivenLevel)
{
    // A plain 283 x 283 picture holds 320 KB of pixels; compressed it is a few hundred bytes.
    TBitmap32 b(283, 283, Color32(200, 40, 40));
    EXPECT_LT(EncodePng(b, true, 9).size(), 4000);
    EXPECT_LT(EncodePng(b, false).size(), 4000);
    // Level 0 stores the pixels uncompressed, so the file is larger than even three bytes a pixel:
    // 283 x 283 x 3 = 240267.
    EXPECT_GT(EncodePng(b, true, 0).size(), 283 * 283 * 3);
}

TEST(ImageCodec, ReadWholeFileRefusesMissingAndOversizedFiles)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("a.bin"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("three");
    // Closing writes out the buffered bytes; without it the read below could find an empty file.
    f.close();
    EXPECT_EQ(ReadWholeFile(name), QByteArray("three"));
    EXPECT_THROW((void)ReadWholeFile(dir.filePath(QStringLiteral("missing"))), EFileError);
    // Five bytes against a limit of two: the file is refused, not cut to size.
    EXPECT_THROW((void)ReadWholeFile(name, 2), EFileError);
}

// A picture file that is no regular file is refused at once, also through a link: a pipe would
// wait for a writer for good, a device never ends. A link to a regular file is read.
TEST(ImageCodec, ReadWholeFileReadsOnlyRegularFiles)
{
    QTemporaryDir dir;
    const QByteArray real = QFile::encodeName(dir.filePath(QStringLiteral("real.png")));
    {
        // The inner block closes the file, so its bytes are on disk before a link to it is read.
        QFile f(QString::fromLocal8Bit(real));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("picture");
    }
    const struct
    {
        const char* What;
        // Creates the file under the given name and tells whether that worked.
        std::function<bool(const QByteArray&)> Make;
        bool Read;
    } cases[] = {
        { "a pipe", [](const QByteArray& name) { return mkfifo(name.constData(), 0600) == 0; },
            false },
        { "a link to a device",
            [](const QByteArray& name) { return symlink("/dev/zero", name.constData()) == 0; },
            false },
        { "a link to a regular file",
            [&](const QByteArray& name) {
                return symlink(real.constData(), name.constData()) == 0;
            },
            true },
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // A new name for each case, since mkfifo and symlink fail on a name that exists.
        const QByteArray name
            = QFile::encodeName(dir.filePath(QStringLiteral("file%1.png").arg(++number)));
        ASSERT_TRUE(c.Make(name));
        // Read on another thread, so a hang becomes a failed check. The async policy is needed: a
        // deferred call would not start until get().
        auto reading = std::async(std::launch::async, [&] {
            try {
                // The limit of 1 MiB also bounds a read of the endless device, should it be
                // opened.
                return std::optional<QByteArray>(ReadWholeFile(QFile::decodeName(name), 1 << 20));
            } catch (const EFileError&) {
                return std::optional<QByteArray>();
            }
        });
        // Only a read that waits for a writer of the pipe needs one to end it.
        const bool answered
            = reading.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        // Opening and closing the write end gives the waiting reader its end of file. This must
        // come before get(), which would otherwise block for good; O_NONBLOCK keeps this open
        // itself from waiting.
        if (!answered)
            close(open(name.constData(), O_WRONLY | O_NONBLOCK));
        const std::optional<QByteArray> bytes = reading.get();
        EXPECT_TRUE(answered) << "the file was waited for";
        EXPECT_EQ(bytes.has_value(), c.Read);
        if (bytes && c.Read) {
            EXPECT_EQ(*bytes, QByteArray("picture"));
        }
    }
}
