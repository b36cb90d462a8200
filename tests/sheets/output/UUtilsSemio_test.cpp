/*
 * Draws sheet items through the bitmap functions and checks the results by size and by single
 * pixels. A typical test starts an info string from a code constant, edits it with the static
 * setters of TSemioSheetItem and hands it to a Create...Bitmap function. Photo tests also pass a
 * TOXBitmapInfos list, where a picture read from disk is kept for later draws. Helpers for
 * rectangles, style sheets and layout lengths are called directly. Hooks such as the photo folder
 * and the emoji source live in global service objects, so the fixture sets them before each test
 * and resets them after it.
 */
#include "source/sheets/output/UUtilsSemio.h"

#include "source/sheets/UExtraInfoEx.h"
#include "source/sheets/USemioSheet.h"
#include "source/foundation/graphics/UOXBitmapInfo.h"
#include "tests/sheets/SheetTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class UtilsSemioTest : public ::testing::Test
{
protected:
    // The resets come first because the hooks set afterwards would otherwise be wiped again.
    void SetUp() override
    {
        sheettest::ResetServices();
        SemioRenderServices() = TSemioRenderServices();
        SemioRenderServices().SimpleTextMode = [] { return false; };
        ASSERT_TRUE(FDir.isValid());
        // Ends in a slash because the tests append bare file names to it directly.
        FPhotoDir = FDir.path() + u"/photos/"_s;
        QDir().mkpath(FPhotoDir);
        // The hook captures this local copy by value, so it does not depend on the fixture object.
        const QString photoDir = FPhotoDir;
        SemioSheetServices().PhotoDir = [photoDir] { return photoDir; };
    }
    void TearDown() override
    {
        // The service objects outlive the fixture; without this, hooks of one test would still be
        // set in whatever runs next.
        sheettest::ResetServices();
        SemioRenderServices() = TSemioRenderServices();
    }

    // A picture whose left half is red and right half blue.
    QString WritePhoto(const QString& path, int width, int height, QColor right = Qt::blue)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // The unnamed painter is destroyed at the end of this statement, so painting has finished
        // before the image is saved. Taking width - width / 2 covers odd widths too: for 5 the
        // fill starts at 2 and is 3 wide.
        QPainter(&image).fillRect(width / 2, 0, width - width / 2, height, right);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Deletes the folder and its contents when the fixture goes; each test gets a fixture, and so
    // a folder, of its own.
    QTemporaryDir FDir;
    QString FPhotoDir;
};

QString PhotoInfo(const QString& fileName, const TRect& selection, bool keepAspect,
    const TGuoidString& id = EmptyGuoid)
{
    QString info = SemioCodePhoto;
    // The hash is left empty here; drawing the photo fills it in, together with the ID of the kept
    // picture.
    TSemioSheetItem::SemioTextSetPhoto(info, fileName, selection, id, QString(), keepAspect);
    return info;
}

} // namespace

TEST_F(UtilsSemioTest, TextItemHeightsFollowTheFactorRoundedHalfToEven)
{
    struct TCase
    {
        double Factor;
        int Height;
    };
    // 283 * 0.5 is 141.5, a tie that goes to the even 142; 283 * 0.25 is 70.75 and becomes 71.
    // Only the height follows the factor, the width stays 283.
    for (const TCase c : { TCase { 1.0, 283 }, TCase { 0.5, 142 }, TCase { 0.25, 71 } }) {
        QString info = SemioCodeDefault;
        TSemioSheetItem::SemioTextSetText(info, u"{\\rtf1 Hello}"_s);
        const auto text
            = CreateTextSemioBitmap(info, QString(), true, c.Factor, false, 2, TFontData());
        EXPECT_EQ(text->Width(), 283) << c.Factor;
        EXPECT_EQ(text->Height(), c.Height) << c.Factor;
        const auto html
            = CreateHtmlTextSemioBitmap(info, QString(), true, c.Factor, false, 2, TFontData());
        EXPECT_EQ(html->Height(), c.Height) << c.Factor;
    }
}

// An HTML item from someone else draws the pictures written into it, never a file of the
// computer it is shown on.
TEST_F(UtilsSemioTest, AnHtmlItemDrawsOnlyThePicturesItHolds)
{
    QImage red(120, 120, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"private.png"_s);
    // The file really exists and can be read, so a count of zero below means it was not drawn, not
    // that it was missing.
    ASSERT_TRUE(red.save(file, "PNG"));
    QByteArray png;
    {
        // QBuffer writes straight into png; the inner block closes it before the bytes are used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
    }
    // Draws an item holding one image with the given source and counts the clearly red, nearly
    // opaque pixels. The limits leave room for colours softened by scaling.
    const auto redPixels = [](const QString& source) {
        QString info = SemioCodeDefault;
        TSemioSheetItem::SemioTextSetText(info, u"<p><img src=\"%1\"></p>"_s.arg(source));
        const auto picture
            = CreateHtmlTextSemioBitmap(info, QString(), true, 1.0, true, 0, TFontData());
        int count = 0;
        for (int y = 0; y < picture->Height(); ++y)
            for (int x = 0; x < picture->Width(); ++x) {
                const TColor32 p = picture->Pixel(x, y);
                count += RedComponent(p) > 200 && GreenComponent(p) < 60 && AlphaComponent(p) > 200;
            }
        return count;
    };
    // Shows that the drawing and the counting work at all; without it the two zeros below would
    // prove nothing. The image has 120 * 120 = 14400 red pixels, so 1000 leaves a wide margin.
    EXPECT_GT(redPixels(u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64())), 1000);
    EXPECT_EQ(redPixels(file), 0);
    // The same file as a URL, since a plain path and a file URL are different ways to name it.
    EXPECT_EQ(redPixels(QUrl::fromLocalFile(file).toString()), 0);
}

TEST_F(UtilsSemioTest, TextItemBackgroundCodeFillsThePicture)
{
    QString info = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetText(info, u"{\\rtf1 x}"_s);
    TSemioSheetItem::SemioTextSetBackground(info, pcGood);
    const auto good = CreateTextSemioBitmap(info, QString(), false, 1.0, true, 0, TFontData());
    // A point near the corner, away from the text, shows the background: opaque black for pcGood,
    // fully transparent for pcNone below.
    EXPECT_EQ(Raw(good->Pixel(2, 2)), 0xFF000000u);
    TSemioSheetItem::SemioTextSetBackground(info, pcNone);
    const auto none = CreateTextSemioBitmap(info, QString(), false, 1.0, true, 0, TFontData());
    EXPECT_EQ(AlphaComponent(none->Pixel(2, 2)), 0);
}

TEST_F(UtilsSemioTest, PhotoTargetsKeepTheSelectionsProportions)
{
    struct TCase
    {
        int W, H;
        bool Aspect;
        QRect Target; // left, top, right, bottom (exclusive)
    };
    // A QRect made from two points includes both corners, so the first target covers columns 71 to
    // 212 and rows 0 to 282: 142 by 283, half as wide as high like the 100 x 200 photo. Without
    // keeping the aspect, or for a square photo, the whole 283 x 283 area is used.
    const TCase cases[] = {
        { 100, 200, true, QRect(QPoint(71, 0), QPoint(212, 282)) },
        { 200, 100, true, QRect(QPoint(0, 71), QPoint(282, 212)) },
        { 100, 200, false, QRect(0, 0, 283, 283) },
        { 150, 150, true, QRect(0, 0, 283, 283) },
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PhotoTargetRect(c.W, c.H, c.Aspect), c.Target) << c.W << "x" << c.H;
}

TEST_F(UtilsSemioTest, PhotoIsKeptInTheSheetAndReusedUntilReloaded)
{
    WritePhoto(FPhotoDir + u"p.png"_s, 40, 20);
    // A selection reaching the right edge counts as outside: the whole photo is used.
    QString info = PhotoInfo(u"p.png"_s, TRect { 0, 0, 40, 20 }, false);
    // Stands in for the list of pictures a sheet carries; drawing adds to it.
    TOXBitmapInfos kept;
    const auto first = CreatePhotoSemioBitmap(info, &kept, false);
    ASSERT_EQ(first->Size(), QSize(283, 283));
    ASSERT_EQ(kept.Count(), 1);
    // Column 20 lies in the red half and column 260 in the blue one, both well away from the seam
    // near column 141, where scaling may mix the colours.
    EXPECT_EQ(RedComponent(first->Pixel(20, 141)), 255);
    EXPECT_EQ(BlueComponent(first->Pixel(260, 141)), 255);
    TRect selection;
    TGuoidString id;
    QString hash;
    bool aspect = true;
    EXPECT_EQ(TSemioSheetItem::SemioTextGetPhoto(info, selection, id, hash, aspect), u"p.png"_s);
    // Drawing wrote the ID of the new entry back into info. That ID is how the next draw finds the
    // kept picture instead of the file.
    EXPECT_EQ(id, kept.Items(0).ID());
    EXPECT_EQ(selection, (TRect { 0, 0, 40, 20 }));
    EXPECT_EQ(hash.size(), 8);

    // The file changes; the kept picture is shown until a reload.
    WritePhoto(FPhotoDir + u"p.png"_s, 40, 20, Qt::green);
    const auto again = CreatePhotoSemioBitmap(info, &kept, false);
    EXPECT_EQ(BlueComponent(again->Pixel(260, 141)), 255);
    EXPECT_EQ(kept.Count(), 1);
    // The last argument asks for a reload: the file is read again and its picture is added as a
    // second entry, while the first one stays in the list.
    const auto reloaded = CreatePhotoSemioBitmap(info, &kept, true);
    EXPECT_EQ(GreenComponent(reloaded->Pixel(260, 141)), 255);
    EXPECT_EQ(kept.Count(), 2);
}

// A photo item of a sheet from elsewhere may name anything: only a regular file of a sensible
// size is read, and nothing else holds the import (a pipe named like a picture would wait for a
// writer for good, a device never ends); a link to a photo is read as the photo.
TEST_F(UtilsSemioTest, APhotoIsReadOnlyFromARegularFileOfBoundedSize)
{
    // Lies outside the photo folder, so the last case can only show its colours by following the
    // link.
    const QString photo = WritePhoto(FDir.path() + u"/real.png"_s, 40, 20);
    // The POSIX calls below need the name as bytes in the encoding of the file system.
    const auto path = [](const QString& name) { return QFile::encodeName(name); };
    // Make creates the odd file under the given path and reports success; Kept tells whether a
    // picture must end up in the list.
    const struct
    {
        const char* What;
        std::function<bool(const QString&)> Make;
        bool Kept;
    } cases[] = {
        { "a pipe", [&](const QString& name) { return mkfifo(path(name).constData(), 0600) == 0; },
            false },
        { "a link to a device",
            [&](const QString& name) { return symlink("/dev/zero", path(name).constData()) == 0; },
            false },
        { "a file beyond the cap",
            [&](const QString& name) {
                QFile file(name);
                // Resizing gives the file its length without writing the data, one byte more than
                // the cap allows.
                return file.open(QIODevice::WriteOnly) && file.resize(MaxPhotoFileBytes + 1);
            },
            false },
        { "a link to a photo",
            [&](const QString& name) {
                return symlink(path(photo).constData(), path(name).constData()) == 0;
            },
            true },
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QString name = u"photo%1.png"_s.arg(++number);
        ASSERT_TRUE(c.Make(FPhotoDir + name));
        QString info = PhotoInfo(name, TRect { 0, 0, 40, 20 }, false);
        TOXBitmapInfos kept;
        // Runs on a second thread so that a read that blocks shows up as a timeout instead of
        // hanging the whole test run.
        auto reading = std::async(
            std::launch::async, [&] { return CreatePhotoSemioBitmap(info, &kept, true); });
        // Only a read that waits for a writer of the pipe needs one to end it.
        const bool answered
            = reading.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        // Opening the pipe for writing releases a reader blocked on it, and closing it at once
        // gives that reader the end of the file. With O_NONBLOCK the open itself cannot wait.
        // Without this step, get() below would never return.
        if (!answered)
            close(open(path(FPhotoDir + name).constData(), O_WRONLY | O_NONBLOCK));
        // The thread uses info and kept by reference, so it must have ended before kept is
        // examined or either goes out of scope.
        const std::unique_ptr<TBitmap32> picture = reading.get();
        EXPECT_TRUE(answered) << "the photo was waited for";
        // A refused photo still yields a picture; only the kept list stays empty.
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(kept.Count(), c.Kept ? 1 : 0);
        if (c.Kept) {
            EXPECT_EQ(BlueComponent(picture->Pixel(260, 141)), 255);
        }
    }
}

TEST_F(UtilsSemioTest, PhotoWithoutFileOrKeptPictureIsTheClearedBackground)
{
    QString info = PhotoInfo(u"gone.png"_s, TRect { 0, 0, 10, 10 }, true);
    TSemioSheetItem::SemioTextSetBorder(info, pbNone);
    // With no list and no file there is nothing to draw, so the middle pixel shows the cleared
    // colour: opaque black without a border, white for pbWhiteBackground.
    EXPECT_EQ(Raw(CreatePhotoSemioBitmap(info, nullptr, false)->Pixel(141, 141)), 0xFF000000u);
    TSemioSheetItem::SemioTextSetBorder(info, pbWhiteBackground);
    EXPECT_EQ(Raw(CreatePhotoSemioBitmap(info, nullptr, false)->Pixel(141, 141)), 0xFFFFFFFFu);
}

TEST_F(UtilsSemioTest, PhotosAreCopiedIntoThePhotoFolderUnderAFreeName)
{
    const QString outside = FDir.path() + u"/in"_s;
    QDir().mkpath(outside);
    QString name = WritePhoto(outside + u"/kid.png"_s, 8, 8);
    // The argument goes in as a path and comes back as the bare name under which the photo folder
    // holds the picture.
    ASSERT_TRUE(CopyPhotoToPhotoDir(name));
    EXPECT_EQ(name, u"kid.png"_s);
    EXPECT_TRUE(QFile::exists(FPhotoDir + u"kid.png"_s));

    // The same file again keeps the name; another picture of the same name gets photo_0.
    name = outside + u"/kid.png"_s;
    ASSERT_TRUE(CopyPhotoToPhotoDir(name));
    EXPECT_EQ(name, u"kid.png"_s);
    const QString other = FDir.path() + u"/other"_s;
    QDir().mkpath(other);
    // The size is the same as before but the right half is green, so only the content tells the
    // two pictures apart.
    name = WritePhoto(other + u"/kid.png"_s, 8, 8, Qt::green);
    ASSERT_TRUE(CopyPhotoToPhotoDir(name));
    EXPECT_EQ(name, u"photo_0.png"_s);
    EXPECT_TRUE(QFile::exists(FPhotoDir + u"photo_0.png"_s));

    // A file in the photo folder is reduced to its bare name; a missing one stays as it is.
    name = FPhotoDir + u"kid.png"_s;
    ASSERT_TRUE(CopyPhotoToPhotoDir(name));
    EXPECT_EQ(name, u"kid.png"_s);
    name = u"/nowhere/x.png"_s;
    // A file that does not exist is no failure: the call returns true and leaves the path alone.
    ASSERT_TRUE(CopyPhotoToPhotoDir(name));
    EXPECT_EQ(name, u"/nowhere/x.png"_s);
}

TEST_F(UtilsSemioTest, QRCodeModulesFillThePictureToItsEdges)
{
    QString info = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetQRCodeSemioInfo(info, u"https://example.org/ÄÖ"_s, clBlack32);
    const auto code = CreateQRCodeSemioBitmap(info);
    ASSERT_EQ(code->Size(), QSize(283, 283));
    // Quiet zone 0: the finder pattern's dark corner is the picture's corner.
    EXPECT_EQ(Raw(code->Pixel(0, 0)), 0xFF000000u);
    // A QR code has finder patterns in three corners only, so the bottom right one is not checked.
    // 283 is prime, so the modules cannot all be equally wide, yet the last column and row must
    // still be filled.
    EXPECT_EQ(Raw(code->Pixel(282, 0)), 0xFF000000u);
    EXPECT_EQ(Raw(code->Pixel(0, 282)), 0xFF000000u);
    // Modules are sharp blocks: only black and white.
    for (int x = 0; x < 283; x += 7)
        EXPECT_TRUE(
            Raw(code->Pixel(x, 141)) == 0xFF000000u || Raw(code->Pixel(x, 141)) == 0xFFFFFFFFu);
}

TEST_F(UtilsSemioTest, QRCodeWithTooMuchDataFails)
{
    QString info = SemioCodeDefault;
    // Lower-case letters need the byte mode of QR codes, which holds at most 2953 bytes, so 4000
    // cannot fit at any size.
    TSemioSheetItem::SemioTextSetQRCodeSemioInfo(info, QString(4000, u'x'), clBlack32);
    try {
        (void)CreateQRCodeSemioBitmap(info);
        // Ends the test by returning, not by throwing, so the handler below does not catch it.
        FAIL() << "no error";
    } catch (const EQRCodeError& e) {
        EXPECT_EQ(e.Message(), u"Too much data in the QR-Code"_s);
    }
}

TEST_F(UtilsSemioTest, EmptySpacePlaceholderShowsCrossSquareAndFrame)
{
    // The green background differs from the red and black shapes, so each sampled pixel tells
    // which part was drawn there.
    const auto empty = CreateEmptySemioBitmap(Color32FromRaw(0xFF00FF00));
    ASSERT_EQ(empty->Size(), QSize(283, 283));
    EXPECT_EQ(Raw(empty->Pixel(100, 141)), 0xFFFF0000u); // cross
    EXPECT_EQ(Raw(empty->Pixel(53, 100)), 0xFFFF0000u); // red square
    EXPECT_EQ(Raw(empty->Pixel(3, 100)), 0xFF000000u); // black frame
    EXPECT_EQ(Raw(empty->Pixel(20, 20)), 0xFF00FF00u); // background
}

TEST_F(UtilsSemioTest, ClockTimerAndTextBarPictureSizes)
{
    EXPECT_EQ(CreateClockSemioBitmap(SemioCodeDefault, QString())->Size(), QSize(283, 283));
    EXPECT_EQ(CreateTimeTimerSemioBitmap(SemioCodeDefault, QString())->Size(), QSize(283, 283));
    TExtraInfoEx ex(QString {});
    ex.SetBackgroundColor32(Color32FromRaw(0xFF336699));
    QString info = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetText(info, u"Morning"_s);
    // The caller chooses the width of a text bar, while the height stays 283. The background comes
    // from the extra info; with an empty one it is white, as the last check shows.
    const auto bar = CreateTextBarSemioBitmap(info, ex.GetAsString(), 900);
    EXPECT_EQ(bar->Size(), QSize(900, 283));
    EXPECT_EQ(Raw(bar->Pixel(1, 1)), 0xFF336699u);
    EXPECT_EQ(Raw(CreateTextBarSemioBitmap(info, QString(), 10)->Pixel(1, 1)), 0xFFFFFFFFu);
}

TEST_F(UtilsSemioTest, EmojiGoesThroughTheCatalogueSeam)
{
    QString info = SemioCodeDefault;
    TSemioSheetItem::SemioTextSetEmoji(info, u"grinning"_s);
    // Without a catalogue: the background only.
    EXPECT_EQ(Raw(CreateEmojiSemioBitmap(info, clWhite32)->Pixel(141, 141)), 0xFFFFFFFFu);
    QString asked;
    // The hook stores the requested name in a local variable by reference; it is only called while
    // this test draws, and TearDown removes it.
    SemioRenderServices().EmojiSvg = [&asked](const QString& name) {
        asked = name;
        // The rectangle fills the whole view box, so the middle pixel is red once the drawing is
        // scaled to the picture.
        return QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
                          R"(<rect width="10" height="10" fill="#ff0000"/></svg>)");
    };
    const auto emoji = CreateEmojiSemioBitmap(info, clWhite32);
    EXPECT_EQ(asked, u"grinning"_s);
    EXPECT_EQ(emoji->Size(), QSize(283, 283));
    EXPECT_EQ(Raw(emoji->Pixel(141, 141)), 0xFFFF0000u);
}

TEST_F(UtilsSemioTest, HtmlStyleSheetNamesFontMarginAndColour)
{
    TFontData font;
    font.Name = u"Arial"_s;
    font.Size = 12;
    EXPECT_EQ(GetHtmlSemioCss(font, 3, Color32FromRaw(0xFF0A0B0C)),
        u"body {margin: 3 3 3 3; font-family: Arial; font-size: 12px; background-color: #0A0B0C} "
        "p {margin: 0}"_s);
    // 0x80102030 has alpha 0x80 and the colours 16, 32 and 48. A colour that is not opaque is
    // written as rgba; the check stops before the alpha so as not to fix its format.
    EXPECT_TRUE(GetHtmlSemioCss(font, 0, Color32FromRaw(0x80102030)).contains(u"rgba(16,32,48,"_s));
    EXPECT_EQ(GetEmptyHtmlText(), u"<html><body><p>&nbsp;</p></body></html>"_s);
}

TEST_F(UtilsSemioTest, LayoutLengthsAsWholeMillimetresOrTenthsOfAnInch)
{
    // Five layout units make one step of the text: 500 / 5 = 100, and back again. Text that is no
    // number reads as 0.
    EXPECT_EQ(LayoutValueToText(500, mmLoMetric), u"100"_s);
    EXPECT_EQ(TextToLayoutValue(u"100"_s, mmLoMetric), 500);
    EXPECT_EQ(TextToLayoutValue(u"abc"_s, mmLoMetric), 0);
}

TEST_F(UtilsSemioTest, TextRectangleShrinksByBorderAndMargin)
{
    struct TCase
    {
        TSemioItemBorder Border;
        int Width;
        int Scale;
        int Inset;
    };
    // The inset is the border width times the scale, then a gap of the same size but at least one
    // scaled unit, then 9 unscaled pixels. Width 2 at scale 4 gives 8 + 8 + 9 = 25, leaving 1132 -
    // 50 = 1082; width 0 still gives 0 + 4 + 9. Kinds without a border ignore the width and keep
    // only the 9.
    const TCase cases[] = {
        { pbBorder, 2, 4, 8 + 8 + 9 },
        { pbWhiteBackgroundBorder, 1, 4, 4 + 4 + 9 },
        { pbBorder, 0, 4, 0 + 4 + 9 },
        { pbBorder, 3, 1, 3 + 3 + 9 },
        { pbWhiteBackground, 5, 4, 9 },
        { pbNone, 5, 1, 9 },
    };
    for (const TCase& c : cases) {
        const QRect r = TextItemTextRect(QSize(1132, 1132), c.Border, c.Width, c.Scale);
        EXPECT_EQ(r, QRect(c.Inset, c.Inset, 1132 - 2 * c.Inset, 1132 - 2 * c.Inset))
            << c.Border << " " << c.Width << " " << c.Scale;
    }
}
