/*
 * Records pages in a TPageDocument and checks what comes out of them: paper and orientation,
 * replayed images, stored pictures and marks. Most tests draw between BeginPage and EndPage,
 * replay the page with PageImage, PaintPage or Replay, and compare the pixels with the same
 * drawing made directly. The drawing functions take a painter for this reason, so that one
 * function serves both the recording and the direct image. DifferentPixels allows for small
 * differences in smoothing, while the test of a reused picture compares exactly.
 */
#include "platform/print/PageDocument.h"

#include "platform/print/PageRecording.h"
#include "platform/print/RecordedPictures.h"
#include "tests/platform/print/SampleDocument.h"

#include <QPainter>

#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A pixel counts as different when its red, green and blue are off by more than 60 in sum, so
// slight differences at smoothed edges pass. Alpha is ignored, and b must be at least as large as
// a.
int DifferentPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                    + std::abs(qBlue(p) - qBlue(q))
                > 60)
                ++count;
        }
    return count;
}

TEST(PageDocument, PagesKeepThePaperTheyWereBegunOn)
{
    TPageDocument document;
    EXPECT_EQ(document.PageSize(), QSizeF(2100, 2970));
    sample::AddPages(document, 1);
    document.SetOrientation(poLandscape);
    document.SetPaperType(pLetter);
    document.SetUnits(mmLoEnglish);
    // The units are now hundredths of an inch: Letter is 8.5 by 11 inches, and lying on its side
    // it measures 1100 by 850.
    EXPECT_EQ(document.PageSize(), QSizeF(1100, 850));
    sample::AddPages(document, 1);
    document.SetCustomPaperSize(QSize(1000, 500));
    document.SetOrientation(poPortrait);
    document.BeginPage();
    document.EndPage();

    ASSERT_EQ(document.PageCount(), 3);
    EXPECT_EQ(document.PagePaperSize(0), QSize(2100, 2970));
    EXPECT_EQ(document.PageOrientation(0), poPortrait);
    // The paper size stays in tenths of a millimetre whatever the document's units: 11 inches are
    // 279.4 mm and 8.5 inches are 215.9 mm.
    EXPECT_EQ(document.PagePaperSize(1), QSize(2794, 2159));
    EXPECT_EQ(document.PageOrientation(1), poLandscape);
    EXPECT_EQ(document.Page(1).Size(), QSizeF(1100, 850));
    EXPECT_EQ(document.Page(1).UnitsPerInch(), 100);
    // The size was set under landscape and the orientation changed to portrait afterwards; the
    // custom paper is not turned by that.
    EXPECT_EQ(document.PagePaperSize(2), QSize(1000, 500));
    EXPECT_EQ(document.PaperType(), pCustom);

    document.DeletePage(0);
    // There is no page 7, and deleting it must change nothing. The count of 2 comes from the first
    // call alone.
    document.DeletePage(7);
    EXPECT_EQ(document.PageCount(), 2);
    // The landscape page was page 1 and has moved up into the place of the deleted one.
    EXPECT_EQ(document.PageOrientation(0), poLandscape);
    EXPECT_TRUE(document.PageImage(5, 96).isNull());
    document.Clear();
    EXPECT_EQ(document.PageCount(), 0);
}

TEST(PageDocument, ReplayDrawsWhatWasDrawnDirectly)
{
    TPageDocument document;
    sample::AddPages(document, 1);
    EXPECT_GT(document.Page(0).OperationCount(), 5);
    const QImage replayed = document.PageImage(0, 127);
    // 127 dpi are 5 pixels per millimetre, so 210 by 297 mm give 1050 by 1485 pixels, and one
    // pixel covers two page units.
    ASSERT_EQ(replayed.size(), QSize(1050, 1485));
    EXPECT_EQ(replayed.dotsPerMeterX(), 5000);

    // Drawn directly in tenths of a millimetre: a 254 dpi device shown at half the size.
    QImage direct(replayed.size(), QImage::Format_ARGB32);
    // 10000 dots per metre make one dot a tenth of a millimetre, the unit of the page, so that
    // fonts sized in points come out as large as in the recording.
    direct.setDotsPerMeterX(10000);
    direct.setDotsPerMeterY(10000);
    direct.fill(Qt::white);
    {
        QPainter painter(&direct);
        painter.setRenderHints(
            QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(0.5, 0.5);
        sample::DrawPage(painter, QSizeF(2100, 2970), 1);
    }
    // Red rectangle, green circle, the heading's ink where it was drawn.
    EXPECT_EQ(replayed.pixel(250, 550), qRgb(255, 0, 0));
    EXPECT_EQ(replayed.pixel(550, 550), qRgb(0, 160, 0));
    // At most about one pixel in a thousand may differ, here 1559 of 1559250.
    EXPECT_LT(DifferentPixels(replayed, direct), replayed.width() * replayed.height() / 1000);
    // Counts dark pixels in the area of the heading. Without this, text missing from both images
    // would go unnoticed, as the comparison above would still pass.
    int ink = 0;
    for (int y = 120; y < 152; ++y)
        for (int x = 100; x < 400; ++x)
            ink += qGray(replayed.pixel(x, y)) < 128;
    EXPECT_GT(ink, 300);
}

TEST(PageDocument, ReplayStaysInsideItsTargetAndLeavesThePainterAsItWas)
{
    TPageDocument document;
    QPainter& page = document.BeginPage();
    // Black goes far beyond the page without a clip, then blue under a clip that is itself larger
    // than the page. A recorded clip that replaced the target's limits instead of narrowing them
    // would let the blue spill out.
    page.fillRect(QRectF(-1000, -1000, 5000, 5000), Qt::black);
    page.setClipRect(QRectF(-500, -500, 4000, 4000));
    page.fillRect(QRectF(-1000, -1000, 5000, 5000), Qt::blue);
    document.EndPage();

    QImage image(200, 150, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::green, 7));
    // The target covers only the upper left part of the 200 by 150 image, which leaves a strip to
    // the right and one below it to check for spilled colour.
    document.PaintPage(0, painter, QRectF(0, 0, 100, 141));
    // The pen and the missing clip were set up by the caller, who has to find them unchanged after
    // the replay.
    EXPECT_EQ(painter.pen(), QPen(Qt::green, 7));
    EXPECT_FALSE(painter.hasClipping());
    painter.end();
    EXPECT_EQ(image.pixel(50, 70), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(150, 70), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(50, 145), qRgb(255, 255, 255));
}

TEST(PageDocument, ClosingTheOpenPageByDeletingItOrClearing)
{
    TPageDocument document;
    document.BeginPage().drawLine(0, 0, 10, 10);
    EXPECT_TRUE(document.PageOpen());
    // No EndPage comes before this: deleting the page that is still being drawn has to close it,
    // and Clear below has to do the same.
    document.DeletePage(0);
    EXPECT_FALSE(document.PageOpen());
    document.BeginPage();
    document.Clear();
    EXPECT_FALSE(document.PageOpen());
    EXPECT_EQ(document.PageCount(), 0);
}

// The pictures of a printed sheet's items (283 x 283), made once.
const std::vector<QImage>& ItemPictures()
{
    static const std::vector<QImage> pictures = [] {
        std::vector<QImage> list;
        for (int n = 0; n < 120; ++n) {
            QImage picture(283, 283, QImage::Format_ARGB32);
            picture.fill(Qt::white);
            QPainter item(&picture);
            // 29 and 360 have no common factor, so the 120 hues differ and no two pictures are
            // alike. The count of 120 stored pictures below depends on that.
            item.setBrush(QColor::fromHsv((n * 29) % 360, 220, 210));
            item.drawEllipse(QRectF(10 + n % 40, 30, 250 - n % 40, 220));
            // Painting has to be over before the picture is copied into the list.
            item.end();
            list.push_back(picture);
        }
        return list;
    }();
    return pictures;
}

// A page of items, each drawn from a picture of its own (as each printed item is rendered
// anew), the pictures coming back as a sheet repeats its symbols.
void DrawItemsPage(QPainter& painter, int firstItem, int items)
{
    const std::vector<QImage>& pictures = ItemPictures();
    for (int i = 0; i < items; ++i) {
        // copy() gives each item pixel data of its own, so an equal picture can be recognised only
        // by its contents, not by shared data. The index wraps around: item 120 gets picture 0
        // again.
        const QImage picture = pictures[std::size_t(firstItem + i) % pictures.size()].copy();
        // Six items in a row, 320 units apart. 36 items fill six rows, and the last one ends at
        // 100 + 5 * 320 + 300 = 2000, inside the page width of 2100.
        painter.drawImage(QRectF(100 + (i % 6) * 320, 100 + (i / 6) * 320, 300, 300), picture);
    }
}

TEST(PageDocument, APageDocumentCostsItsDistinctPicturesPackedNotItsItems)
{
    // 10 pages of 36 items over 120 distinct pictures: 360 pictures of 313 KB when each drawn
    // item kept its own.
    TPageDocument document;
    for (int page = 0; page < 10; ++page) {
        DrawItemsPage(document.BeginPage(), page * 36, 36);
        document.EndPage();
    }
    const TRecordedPictures& pictures = document.Pictures();
    // The 360 drawn items go through the 120 pictures three times, and each picture is stored
    // once.
    EXPECT_EQ(pictures.Count(), 120);
    EXPECT_LE(pictures.UnpackedBytes(), TRecordedPictures::DefaultUnpackedBudget);
    // Unpacked, the 120 pictures would take 38442720 bytes; packed, they must stay below a tenth
    // of that.
    EXPECT_LT(pictures.PackedBytes(), 120 * 283 * 283 * 4 / 10);

    // Pages whose pictures were packed replay as they were drawn.
    for (const int page : { 0, 9 }) {
        const QImage replayed = document.PageImage(page, 40);
        QImage direct(replayed.size(), QImage::Format_ARGB32);
        direct.fill(Qt::white);
        QPainter painter(&direct);
        painter.setRenderHints(
            QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // Scaled by the real image size, not by the resolution, because the size in whole pixels
        // is rounded.
        painter.scale(replayed.width() / 2100.0, replayed.height() / 2970.0);
        DrawItemsPage(painter, page * 36, 36);
        painter.end();
        EXPECT_EQ(DifferentPixels(replayed, direct), 0) << "page " << page;
    }
}

// How a picture is drawn on a page, and whether it hides what lies beneath.
struct TPictureCase
{
    const char* Name;
    bool Opaque;
    // Changes the painter just before the picture is drawn. The caller saves and restores the
    // painter around it, so the line drawn afterwards is not affected.
    std::function<void(QPainter&)> Setup;
    QRectF Target;
    // A null rectangle stands for the whole picture and selects the drawImage call without a
    // source.
    QRectF Source;
};

QImage Picture(bool opaque)
{
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(opaque ? qRgb(20, 90, 200) : qRgba(20, 90, 200, 120));
    QPainter painter(&picture);
    painter.fillRect(QRect(5, 5, 10, 10), QColor(250, 200, 0));
    return picture;
}

// A page drawn into a picture that held another page before shows what the page drawn on a
// fresh white picture shows, pixel for pixel, whatever covers the old pixels.
TEST(PageDocument, APictureUsedAgainShowsOnlyTheNewPage)
{
    const auto none = [](QPainter&) {};
    const std::vector<TPictureCase> cases {
        { "opaque, between pixels", true, none, QRectF(101.3, 207.7, 903.1, 611.4), {} },
        { "opaque, on pixels", true, none, QRectF(100, 200, 900, 600), {} },
        { "translucent pixels", false, none, QRectF(101.3, 207.7, 903.1, 611.4), {} },
        { "opaque, half transparent", true, [](QPainter& p) { p.setOpacity(0.5); },
            QRectF(101.3, 207.7, 903.1, 611.4), {} },
        { "opaque, clipped", true, [](QPainter& p) { p.setClipRect(QRectF(300, 300, 200, 200)); },
            QRectF(101.3, 207.7, 903.1, 611.4), {} },
        { "opaque, rotated", true, [](QPainter& p) { p.rotate(10); },
            QRectF(301.3, 207.7, 903.1, 611.4), {} },
        { "opaque, multiplied", true,
            [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); },
            QRectF(101.3, 207.7, 903.1, 611.4), {} },
        { "opaque, moved and scaled", true,
            [](QPainter& p) {
                p.translate(50.5, 20.25);
                p.scale(0.8, 1.3);
            },
            QRectF(101.3, 207.7, 903.1, 611.4), {} },
        { "opaque, source beyond the picture", true, none, QRectF(101.3, 207.7, 903.1, 611.4),
            QRectF(-10, -10, 60, 50) },
    };
    for (const TPictureCase& c : cases) {
        TPageDocument document;
        QPainter& page = document.BeginPage();
        // Lies partly under the picture, so that cases which do not hide it fully, such as the
        // translucent, clipped and multiplied ones, must let it show through.
        page.fillRect(QRectF(150, 250, 300, 300), QColor(0, 160, 0));
        page.save();
        c.Setup(page);
        const QImage picture = Picture(c.Opaque);
        if (c.Source.isNull())
            page.drawImage(c.Target, picture);
        else
            page.drawImage(c.Target, picture, c.Source);
        page.restore();
        page.setPen(QPen(Qt::black, 3));
        page.drawLine(QPointF(120, 220), QPointF(990, 800));
        document.EndPage();

        // The page at 60 dpi: 210 mm give 496.06 and 297 mm give 701.57 pixels, rounded to 496 by
        // 702. The size has to equal that of PageImage below for the pixels to be comparable.
        QImage fresh(QSize(496, 702), QImage::Format_RGB32);
        fresh.fill(Qt::white);
        {
            QPainter painter(&fresh);
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                | QPainter::SmoothPixmapTransform);
            document.Page(0).Replay(painter, QRectF(0, 0, 496, 702));
        }
        QImage used(QSize(496, 702), QImage::Format_RGB32);
        // Magenta appears nowhere on the page, so an old pixel that was not covered stands out.
        used.fill(qRgb(255, 0, 255));
        ASSERT_TRUE(document.PageImage(0, 60, used)) << c.Name;
        ASSERT_EQ(used.size(), fresh.size()) << c.Name;
        int different = 0;
        // Compared without tolerance, unlike in DifferentPixels: even a faint trace of the old
        // colour at a smoothed edge must count.
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                different += used.pixel(x, y) != fresh.pixel(x, y);
        EXPECT_EQ(different, 0) << c.Name;
        // The call that returns a new image must agree with the one that fills a given image.
        EXPECT_EQ(document.PageImage(0, 60), used) << c.Name;
    }
}

TEST(PageDocument, APictureOfAnotherSizeIsMadeAnew)
{
    TPageDocument document;
    sample::AddPages(document, 2);
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // Shares its pixels with picture. The check of kept further down shows that drawing the page
    // leaves such a copy alone.
    const QImage kept = picture;
    ASSERT_TRUE(document.PageImage(1, 40, picture));
    // At 40 dpi the page takes 330.7 by 467.7 pixels, rounded to 331 by 468. The format changes as
    // well, from ARGB32 to RGB32.
    EXPECT_EQ(picture.size(), QSize(331, 468));
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    EXPECT_EQ(picture, document.PageImage(1, 40));
    EXPECT_EQ(kept.pixel(0, 0), qRgb(255, 0, 0));
    // The document has pages 0 and 1 only. The call reports failure, and the picture keeps its
    // size.
    EXPECT_FALSE(document.PageImage(2, 40, picture));
    EXPECT_EQ(picture.size(), QSize(331, 468));
}

} // namespace

// What a page's marks tell: each text by its characters and box around its baseline, each
// picture and line where it was drawn, through the transforms the painter had, in drawing order.
TEST(PageDocument, MarksGiveWhereTextsPicturesAndLinesWereDrawn)
{
    TPageDocument document;
    document.SetUnits(mmHiMetric);
    QPainter& painter = document.BeginPage();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(12);
    painter.setFont(font);
    // Taken from the page's painter, so the metrics are in page units, hundredths of a millimetre
    // here, and can be compared with the boxes directly.
    const QFontMetricsF metrics(painter.fontMetrics());
    painter.drawText(QPointF(1000, 2000), QStringLiteral("bed"));
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    painter.drawImage(QRect(3000, 4000, 800, 400), picture);
    // Moves what is drawn after it. The marks must hold the moved places: the line from (0, 300)
    // is expected at (500, 400).
    painter.translate(500, 100);
    painter.drawLine(QPoint(0, 300), QPoint(6000, 300));
    painter.drawText(QPointF(0, 1000), QStringLiteral("apple"));
    // A frame drawn as one polyline reads as its four lines.
    const QPoint frame[] = { { 0, 0 }, { 0, 200 }, { 300, 200 }, { 300, 0 }, { 0, 0 } };
    painter.drawPolyline(frame, 5);
    document.EndPage();

    const std::vector<TPageMark> marks = document.Page(0).Marks();
    // One text, one picture, one line, a second text and the four sides of the frame. ASSERT,
    // because the checks below index up to 7.
    ASSERT_EQ(marks.size(), 8u);
    EXPECT_EQ(marks[0].Kind, TPageMark::mkText);
    EXPECT_EQ(marks[0].Text, QStringLiteral("bed"));
    EXPECT_NEAR(marks[0].Box.left(), 1000, 1);
    // The text was placed by its baseline at 2000, so its box begins one ascent above that and is
    // ascent plus descent high.
    EXPECT_NEAR(marks[0].Box.top(), 2000 - metrics.ascent(), 1);
    EXPECT_NEAR(marks[0].Box.height(), metrics.ascent() + metrics.descent(), 1);
    EXPECT_NEAR(marks[0].Box.width(), metrics.horizontalAdvance(QStringLiteral("bed")), 1);
    EXPECT_EQ(marks[1].Kind, TPageMark::mkPicture);
    EXPECT_EQ(marks[1].Box, QRectF(3000, 4000, 800, 400));
    EXPECT_EQ(marks[2].Kind, TPageMark::mkLine);
    EXPECT_EQ(marks[2].Box, QRectF(500, 400, 6000, 0));
    EXPECT_EQ(marks[3].Text, QStringLiteral("apple"));
    EXPECT_NEAR(marks[3].Box.left(), 500, 1);
    // The baseline lies at 1000 + 100 = 1100 after the move, and the box ends one descent below
    // it.
    EXPECT_NEAR(marks[3].Box.bottom(), 1100 + metrics.descent(), 1);
    // In the order drawn: down, right, up, left. The last two sides run towards smaller
    // coordinates, yet their boxes start at the smaller corner and have positive sizes: the side
    // from (300, 200) to (300, 0) becomes 800, 100, 0, 200.
    const QRectF sides[] = { { 500, 100, 0, 200 }, { 500, 300, 300, 0 }, { 800, 100, 0, 200 },
        { 500, 100, 300, 0 } };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(marks[std::size_t(4 + i)].Kind, TPageMark::mkLine);
        EXPECT_EQ(marks[std::size_t(4 + i)].Box, sides[i]);
    }
}
