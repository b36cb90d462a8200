#include "platform/graphics/WmfMetafile.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/MetafileWorker.h"
#include "tests/platform/graphics/MetafileFixtures.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstdint>

using namespace metafiletest;

namespace {

// A placeable WMF of 100 x 50 units: a white background and a red rectangle over its left
// half, drawn with a green pen.
QByteArray RedRectangle()
{
    TWmfWriter w;
    w.Record(WmfSetWindowOrg, { 0, 0 }); // y, x
    w.Record(WmfSetWindowExt, { 50, 100 }); // y, x
    w.Record(WmfCreateBrush, { 0, 0x00FF, 0x0000, 0 }); // solid, red
    w.Record(WmfSelectObject, { 0 });
    w.Record(WmfCreatePen, { 0, 1, 0, 0xFF00, 0x0000 }); // solid, 1, green
    w.Record(WmfSelectObject, { 1 });
    w.Record(WmfRectangle, { 50, 50, 0, 0 }); // bottom, right, top, left
    return w.Placeable(100, 50);
}

// About a hundred bytes: one line across a picture of 100 x 100 units with a pen 1000 units
// wide. libwmf stamps a pen of that width along every pixel of the line, which takes minutes.
QByteArray ThickPenLine()
{
    TWmfWriter w;
    w.Record(WmfSetWindowExt, { 100, 100 });
    w.Record(WmfCreatePen, { 0, 1000, 0, 0x00FF, 0x0000 }); // solid, 1000, red
    w.Record(WmfSelectObject, { 0 });
    w.Record(WmfMoveTo, { 50, 0 }); // y, x
    w.Record(WmfLineTo, { 50, 100 });
    return w.Placeable(100, 100);
}

std::uint32_t Rgb(const TBitmap32& bitmap, int x, int y)
{
    return Raw(bitmap.Pixel(x, y)) & 0xFFFFFF;
}

// The width of the first pen the prepared bytes create.
int FirstPenWidth(const QByteArray& wmf)
{
    const qsizetype pen = wmf.indexOf(QByteArray::fromHex("fa02"));
    return pen < 0 ? -1 : qFromLittleEndian<std::int16_t>(wmf.constData() + pen + 4);
}

} // namespace

TEST(WmfMetafile, DrawsThePictureIntoTheRectangle)
{
    const std::unique_ptr<IMetafile> wmf = ReadMetafile(RedRectangle());
    ASSERT_NE(wmf, nullptr);
    EXPECT_EQ(wmf->NaturalSize(), QSize(100, 50));
    TBitmap32 bitmap(200, 100, clWhite32);
    wmf->Render(bitmap, QRect(0, 0, 200, 100));
    EXPECT_EQ(Rgb(bitmap, 50, 50), 0xFF0000U) << std::hex << Rgb(bitmap, 50, 50);
    EXPECT_EQ(Rgb(bitmap, 150, 50), 0xFFFFFFU) << std::hex << Rgb(bitmap, 150, 50);
}

TEST(WmfMetafile, WithoutPlaceableHeaderTheDrawingIsThePicture)
{
    TWmfWriter w;
    w.Record(WmfCreateBrush, { 0, 0x00FF, 0x0000, 0 });
    w.Record(WmfSelectObject, { 0 });
    w.Record(WmfRectangle, { 40, 90, 20, 30 }); // 60 x 20 units
    const std::unique_ptr<IMetafile> wmf = ReadMetafile(w.Standard());
    const QSize size = wmf->NaturalSize();
    EXPECT_NEAR(size.width(), 60, 2);
    EXPECT_NEAR(size.height(), 20, 2);
    TBitmap32 bitmap(size.width(), size.height(), clWhite32);
    wmf->Render(bitmap, bitmap.BoundsRect());
    EXPECT_EQ(Rgb(bitmap, size.width() / 2, size.height() / 2), 0xFF0000U);
}

TEST(WmfMetafile, BlackenedPictureDrawsBlack)
{
    const std::unique_ptr<IMetafile> wmf = ReadMetafile(RedRectangle());
    wmf->Blacken();
    TBitmap32 bitmap(100, 50, clWhite32);
    wmf->Render(bitmap, QRect(0, 0, 100, 50));
    EXPECT_EQ(Rgb(bitmap, 25, 25), 0x000000U) << std::hex << Rgb(bitmap, 25, 25);
}

TEST(WmfMetafile, AThickPenIsHeldToThePictureAndTheLineStillDraws)
{
    const QByteArray hostile = ThickPenLine();
    EXPECT_LE(hostile.size(), 110);
    EXPECT_EQ(FirstPenWidth(hostile), 1000);
    const QByteArray prepared = PrepareWmfForDrawing(hostile);
    EXPECT_EQ(prepared.size(), hostile.size());
    EXPECT_EQ(FirstPenWidth(prepared), 100 / 8);

    // Drawn as the picture loaders draw it (566 pixels): a red band of an eighth of the
    // picture across its middle, white above and below.
    const std::unique_ptr<IMetafile> wmf = ReadMetafile(hostile);
    TBitmap32 bitmap(566, 566, clWhite32);
    wmf->Render(bitmap, bitmap.BoundsRect());
    EXPECT_EQ(Rgb(bitmap, 283, 283), 0xFF0000U) << std::hex << Rgb(bitmap, 283, 283);
    EXPECT_EQ(Rgb(bitmap, 283, 283 - 25), 0xFF0000U);
    EXPECT_EQ(Rgb(bitmap, 283, 150), 0xFFFFFFU);
    EXPECT_EQ(Rgb(bitmap, 283, 420), 0xFFFFFFU);
}

TEST(WmfMetafile, PensWithinThePictureAreLeftAsTheyAre)
{
    TWmfWriter w;
    w.Record(WmfSetWindowExt, { 400, 400 });
    w.Record(WmfCreatePen, { 0, 50, 0, 0x00FF, 0x0000 });
    w.Record(WmfSelectObject, { 0 });
    w.Record(WmfMoveTo, { 200, 0 });
    w.Record(WmfLineTo, { 200, 400 });
    const QByteArray wmf = w.Placeable(400, 400);
    EXPECT_EQ(PrepareWmfForDrawing(wmf), wmf);
}

TEST(WmfMetafile, BrokenHostileAndEnhancedMetafilesAreRefused)
{
    QByteArray emf(64, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    QByteArray garbage = RedRectangle();
    garbage.replace(40, 20, QByteArray(20, '\xFF'));

    // A header that claims a largest record of 8 GB: libwmf would allocate it.
    const QByteArray hugeRecordClaim = RedRectangle().left(22) + [] {
        TWmfWriter w;
        w.Record(WmfRectangle, { 50, 50, 0, 0 });
        return w.Standard(0x7FFFFFFFU);
    }();
    // A record whose size reaches beyond the file.
    QByteArray beyondTheEnd = RedRectangle();
    qToLittleEndian<std::uint32_t>(0x00100000U, beyondTheEnd.data() + 40);
    // A record of fewer than three words.
    QByteArray tooShort = RedRectangle();
    qToLittleEndian<std::uint32_t>(2U, tooShort.data() + 40);
    // A polygon of 1000 points in a record with room for two.
    TWmfWriter polygon;
    polygon.Record(WmfPolygon, { 1000, 0, 0, 10, 10 });
    // More records than a picture may have.
    TWmfWriter many;
    for (int i = 0; i <= MaxWmfRecords; ++i)
        many.Record(WmfMoveTo, { 0, 0 });

    const std::pair<const char*, QByteArray> cases[] = {
        { "enhanced metafile that is cut off", emf },
        { "cut header", RedRectangle().left(30) },
        { "text", QByteArray("not a metafile at all, just text") },
        { "huge largest record", hugeRecordClaim },
        { "record beyond the end", beyondTheEnd },
        { "record too short", tooShort },
        { "polygon beyond its record", polygon.Placeable(10, 10) },
        { "too many records", many.Standard() },
    };
    for (const auto& [name, data] : cases)
        EXPECT_THROW((void)ReadMetafile(data), EImageError) << name;

    // Damaged records never crash; the picture is refused or drawn as far as it goes.
    try {
        const std::unique_ptr<IMetafile> wmf = ReadMetafile(garbage);
        TBitmap32 bitmap(100, 50, clWhite32);
        wmf->Render(bitmap, QRect(0, 0, 100, 50));
    } catch (const EImageError&) { }
}

TEST(MetafileWorker, APictureBeyondTheTimeLimitIsAbandonedAndNotTriedAgain)
{
    // The thick pen as libwmf would get it without the checks: minutes of work.
    const QByteArray slow = ThickPenLine();
    const QRectF frame(0, 0, 5, 5); // 100 units at 1440 per inch, in points
    const auto previous = SetMetafileTimeLimit(std::chrono::milliseconds(300));
    EXPECT_THROW((void)DrawMetafileInWorker(
                     metafileworker::TOperation::DrawWmf, slow, frame, QSize(566, 566)),
        EImageError);
    const int started = MetafileWorkersStarted();
    try {
        (void)DrawMetafileInWorker(
            metafileworker::TOperation::DrawWmf, slow, frame, QSize(566, 566));
        ADD_FAILURE() << "drawn";
    } catch (const EImageError& e) {
        EXPECT_TRUE(e.Message().contains(u"too long")) << e.Message().toStdString();
    }
    EXPECT_EQ(MetafileWorkersStarted(), started);
    SetMetafileTimeLimit(previous);

    // The worker that was killed is not kept: the next picture still draws.
    const std::unique_ptr<IMetafile> wmf = ReadMetafile(RedRectangle());
    TBitmap32 bitmap(100, 50, clWhite32);
    wmf->Render(bitmap, bitmap.BoundsRect());
    EXPECT_EQ(Rgb(bitmap, 25, 25), 0xFF0000U);
}

TEST(MetafileWorker, AWorkerThatFinishedDrawsTheNextPictureToo)
{
    const std::unique_ptr<IMetafile> wmf = ReadMetafile(RedRectangle());
    TBitmap32 bitmap(100, 50, clWhite32);
    wmf->Render(bitmap, bitmap.BoundsRect());
    const int started = MetafileWorkersStarted();
    for (int i = 0; i < 3; ++i)
        wmf->Render(bitmap, bitmap.BoundsRect());
    EXPECT_EQ(MetafileWorkersStarted(), started);
}

TEST(MetafileWorker, WithoutTheWorkerAMetafileIsNoPicture)
{
    const std::unique_ptr<IMetafile> wmf = ReadMetafile(RedRectangle());
    const QString previous
        = SetMetafileWorkerProgram(QStringLiteral("/nonexistent/ordanix_metafile_worker"));
    TBitmap32 bitmap(100, 50, clWhite32);
    try {
        wmf->Render(bitmap, bitmap.BoundsRect());
        ADD_FAILURE() << "drawn";
    } catch (const EImageError& e) {
        EXPECT_TRUE(e.Message().contains(u"/nonexistent/")) << e.Message().toStdString();
    }
    SetMetafileWorkerProgram(previous);
    EXPECT_EQ(Rgb(bitmap, 25, 25), 0xFFFFFFU);
}
