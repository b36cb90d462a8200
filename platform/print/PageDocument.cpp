/*
 * Keeps a document as a list of recorded pages that can be replayed on any painter or drawn into a
 * picture. BeginPage freezes the current paper, orientation and units into a new page and hands
 * out a painter; what is drawn there lands in the page's recording until EndPage. At most one page
 * is open at a time, and it is always the last. The pages of a document share one picture store,
 * which Clear replaces.
 */
#include "platform/print/PageDocument.h"

#include "platform/base/UAssert.h"
#include "platform/graphics/LargeImage.h"
#include "platform/print/PageRecording.h"
#include "platform/print/RecordedPictures.h"

#include <QPainter>
#include <QRectF>
#include <QRegion>

#include <cmath>
#include <limits>

// Paper and orientation are copies taken when the page begins, so later changes of the document's
// settings leave finished pages as they were.
struct TPageDocument::TPage
{
    std::unique_ptr<TPageRecording> Recording;
    QSize Paper; // oriented, 0.1 mm
    TPrinterOrientation Orientation = poPortrait;
};

TPageDocument::TPageDocument()
    : FPictures(std::make_shared<TRecordedPictures>())
{ }

TPageDocument::~TPageDocument()
{
    // The painter has to end while the recording it draws on still exists.
    EndPage();
}

void TPageDocument::SetPaperType(TPaperType paper)
{
    FPaperType = paper;
}

void TPageDocument::SetCustomPaperSize(QSize tenthsMillimetre)
{
    OX_ASSERT(tenthsMillimetre.width() > 0 && tenthsMillimetre.height() > 0, return );
    FCustomPaper = tenthsMillimetre;
    FPaperType = pCustom;
}

void TPageDocument::SetPixelsPerInch(int pixelsPerInch)
{
    // Zero and negative values fall back to 96.
    FPixelsPerInch = pixelsPerInch > 0 ? pixelsPerInch : 96;
}

QSize TPageDocument::PaperSize() const
{
    QSize size
        = FPaperType == pCustom && !FCustomPaper.isEmpty() ? FCustomPaper : ::PaperSize(FPaperType);
    // Landscape swaps the sides of a custom size too: 1000 x 500 becomes 500 x 1000.
    return FOrientation == poLandscape ? size.transposed() : size;
}

QSizeF TPageDocument::PageSize() const
{
    const QSize paper = PaperSize();
    return { ConvertUnitsF(paper.width(), mmLoMetric, FUnits, FPixelsPerInch),
        ConvertUnitsF(paper.height(), mmLoMetric, FUnits, FPixelsPerInch) };
}

// The painter returned stays valid only until the page is ended, which the next BeginPage, Clear
// and the destructor also do.
QPainter& TPageDocument::BeginPage()
{
    EndPage();
    auto page = std::make_unique<TPage>();
    page->Paper = PaperSize();
    page->Orientation = FOrientation;
    page->Recording = std::make_unique<TPageRecording>(
        PageSize(), UnitsPerInch(FUnits, FPixelsPerInch), FPictures);
    FPainter = std::make_unique<QPainter>(&page->Recording->Device());
    FPages.push_back(std::move(page));
    return *FPainter;
}

void TPageDocument::EndPage()
{
    // Does nothing without an open page, so the other methods can call it at any time.
    if (!FPainter)
        return;
    FPainter->end();
    FPainter.reset();
}

const TPageRecording& TPageDocument::Page(int index) const
{
    OX_ASSERT(index >= 0 && index < PageCount(), index = 0);
    return *FPages.at(std::size_t(index))->Recording;
}

QSize TPageDocument::PagePaperSize(int index) const
{
    if (index < 0 || index >= PageCount())
        return {};
    return FPages[std::size_t(index)]->Paper;
}

TPrinterOrientation TPageDocument::PageOrientation(int index) const
{
    if (index < 0 || index >= PageCount())
        return poPortrait;
    return FPages[std::size_t(index)]->Orientation;
}

void TPageDocument::DeletePage(int index)
{
    if (index < 0 || index >= PageCount())
        return;
    // A page being drawn is ended before it goes.
    if (FPainter && index == PageCount() - 1)
        EndPage();
    // Later pages move down by one, so indexes held by callers shift.
    FPages.erase(FPages.begin() + index);
}

void TPageDocument::Clear()
{
    EndPage();
    FPages.clear();
    // A new store rather than an emptied one: whoever still holds the old one keeps its content.
    FPictures = std::make_shared<TRecordedPictures>();
    FNotices.clear();
}

void TPageDocument::AddNotice(const QString& notice)
{
    if (!FNotices.contains(notice))
        FNotices.append(notice);
}

void TPageDocument::PaintPage(int index, QPainter& painter, const QRectF& target) const
{
    if (index < 0 || index >= PageCount())
        return;
    FPages[std::size_t(index)]->Recording->Replay(painter, target);
}

QImage TPageDocument::PageImage(int index, double dotsPerInch) const
{
    QImage image;
    if (!PageImage(index, dotsPerInch, image))
        return {};
    return image;
}

// Draws into the caller's picture, so that one buffer can serve page after page. When it returns
// false, the picture is unchanged.
bool TPageDocument::PageImage(int index, double dotsPerInch, QImage& picture) const
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (index < 0 || index >= PageCount() || !(dotsPerInch > 0))
        return false;
    const QSize paper = PagePaperSize(index);
    // Paper is in tenths of a millimetre, 254 to the inch. A sheet of 2100 x 2970 at 300 dots per
    // inch gives 2480 x 3508 pixels; at 2400 it would be 19843 x 28063, beyond the limit below.
    // The product is taken in double and cannot overflow.
    const double w = std::round(paper.width() / 254.0 * dotsPerInch);
    const double h = std::round(paper.height() / 254.0 * dotsPerInch);
    // A picture larger than 2^28 pixels is refused rather than allocated.
    if (w < 1 || h < 1 || w * h > double(1 << 28))
        return false;
    const QSize size { int(w), int(h) };
    // An opaque picture: drawing on it needs no conversion of its pixels to and from
    // premultiplied alpha.
    if (picture.size() != size || picture.format() != QImage::Format_RGB32) {
        QImage image = CreateLargeImage(size, QImage::Format_RGB32);
        if (image.isNull())
            return false;
        picture = std::move(image);
    }
    // An inch is 0.0254 m, so 300 dots per inch become 11811 per metre.
    const int dotsPerMeter = int(std::lround(dotsPerInch / 0.0254));
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    const QRectF target(0, 0, w, h);
    const TPageRecording& page = *FPages[std::size_t(index)]->Recording;
    QPainter painter(&picture);
    // White wherever the page's opaque pictures leave the old pixels showing.
    const QRegion background = QRegion(QRect(QPoint(0, 0), size)) - page.OpaqueCover(target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : background)
        painter.fillRect(r, Qt::white);
    // Back to normal blending before the replay, or translucent parts of the page would replace
    // the white instead of mixing with it.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    page.Replay(painter, target);
    return true;
}
