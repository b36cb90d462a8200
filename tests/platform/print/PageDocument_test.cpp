#include "platform/print/PageDocument.h"

#include "platform/print/PageRecording.h"
#include "platform/print/RecordedPictures.h"
#include "tests/platform/print/SampleDocument.h"

#include <QPainter>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(document.PageSize(), QSizeF(1100, 850));
    sample::AddPages(document, 1);
    document.SetCustomPaperSize(QSize(1000, 500));
    document.SetOrientation(poPortrait);
    document.BeginPage();
    document.EndPage();

    ASSERT_EQ(document.PageCount(), 3);
    EXPECT_EQ(document.PagePaperSize(0), QSize(2100, 2970));
    EXPECT_EQ(document.PageOrientation(0), poPortrait);
    EXPECT_EQ(document.PagePaperSize(1), QSize(2794, 2159));
    EXPECT_EQ(document.PageOrientation(1), poLandscape);
    EXPECT_EQ(document.Page(1).Size(), QSizeF(1100, 850));
    EXPECT_EQ(document.Page(1).UnitsPerInch(), 100);
    EXPECT_EQ(document.PagePaperSize(2), QSize(1000, 500));
    EXPECT_EQ(document.PaperType(), pCustom);

    document.DeletePage(0);
    document.DeletePage(7);
    EXPECT_EQ(document.PageCount(), 2);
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
    ASSERT_EQ(replayed.size(), QSize(1050, 1485));
    EXPECT_EQ(replayed.dotsPerMeterX(), 5000);

    // Drawn directly in tenths of a millimetre: a 254 dpi device shown at half the size.
    QImage direct(replayed.size(), QImage::Format_ARGB32);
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
    EXPECT_LT(DifferentPixels(replayed, direct), replayed.width() * replayed.height() / 1000);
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
    page.fillRect(QRectF(-1000, -1000, 5000, 5000), Qt::black);
    page.setClipRect(QRectF(-500, -500, 4000, 4000));
    page.fillRect(QRectF(-1000, -1000, 5000, 5000), Qt::blue);
    document.EndPage();

    QImage image(200, 150, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::green, 7));
    document.PaintPage(0, painter, QRectF(0, 0, 100, 141));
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
            item.setBrush(QColor::fromHsv((n * 29) % 360, 220, 210));
            item.drawEllipse(QRectF(10 + n % 40, 30, 250 - n % 40, 220));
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
        const QImage picture = pictures[std::size_t(firstItem + i) % pictures.size()].copy();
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
    EXPECT_EQ(pictures.Count(), 120);
    EXPECT_LE(pictures.UnpackedBytes(), TRecordedPictures::DefaultUnpackedBudget);
    EXPECT_LT(pictures.PackedBytes(), 120 * 283 * 283 * 4 / 10);

    // Pages whose pictures were packed replay as they were drawn.
    for (const int page : { 0, 9 }) {
        const QImage replayed = document.PageImage(page, 40);
        QImage direct(replayed.size(), QImage::Format_ARGB32);
        direct.fill(Qt::white);
        QPainter painter(&direct);
        painter.setRenderHints(
            QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(replayed.width() / 2100.0, replayed.height() / 2970.0);
        DrawItemsPage(painter, page * 36, 36);
        painter.end();
        EXPECT_EQ(DifferentPixels(replayed, direct), 0) << "page " << page;
    }
}

} // namespace
